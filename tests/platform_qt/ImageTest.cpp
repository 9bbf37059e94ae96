// PDF documents (page count, media and crop boxes, page drawing), JPEG and PNG pictures, JPEG
// encoding, and unreadable files answered with errors.
#include "platform/graphics/Image.h"
#include "platform/qt/PdfBoxes.h"
#include "platform_qt/PdfBytes.h"

#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using platform::PdfBox;
using platform::PdfBoxKind;

// Can be called by any test in any order: a folder that already exists is left as it is.
fs::path OutputFolder()
{
  const fs::path folder = fs::path(KUV_TEST_OUTPUT_DIR) / "image";
  fs::create_directories(folder);
  return folder;
}

void WriteFile(const fs::path& file, std::string_view bytes)
{
  // Binary mode keeps the bytes as given, with no line-end conversion, and trunc drops what an
  // earlier run left. The file is closed on return, so it can be opened for reading straight
  // afterwards.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Stream(std::string_view content)
{
  // The length counts the content alone, without the line ends around it: "0 g" gives /Length 3.
  return "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + std::string(content) + "\nendstream";
}

// One page: media box 200 x 100, crop box its right half; a black square at x 120..160, y 20..60 and
// a mid-grey square at x 170..190, y 20..60 (PDF coordinates).
std::string CroppedPagePdf()
{
  // Objects are numbered by their place in the list, from 1, so "4 0 R" is the stream. The media
  // box stands on the page tree node and the page inherits it, while the crop box is the page's
  // own.
  return MakePdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 /MediaBox [0 0 200 100] >>",
      "<< /Type /Page /Parent 2 0 R /CropBox [100 0 200 100] /Contents 4 0 R /Resources << >> >>",
      Stream("0 g 120 20 40 40 re f 0.5 g 170 20 20 40 re f"),
  });
}

// The text in the last argument tells which box failed, since the line reported lies in this
// helper.
void ExpectBox(const PdfBox& box, double x0, double y0, double x1, double y1, const char* what)
{
  EXPECT_DOUBLE_EQ(box.x0, x0) << what;
  EXPECT_DOUBLE_EQ(box.y0, y0) << what;
  EXPECT_DOUBLE_EQ(box.x1, x1) << what;
  EXPECT_DOUBLE_EQ(box.y1, y1) << what;
}

TEST(PdfBoxes, InheritedFromThePageTreeAndCropClippedToMedia)
{
  // Page 1 has no boxes of its own and takes both from the tree, page 2 replaces the media box,
  // and page 3 replaces both. Page 3's media box is object 6, the last entry.
  const std::string pdf = MakePdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 /MediaBox [0 0 300 200] /CropBox [10 10 290 190] >>",
      "<< /Type /Page /Parent 2 0 R >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 50] >>",           // the inherited crop is clipped
      "<< /Type /Page /Parent 2 0 R /CropBox [250 -20 400 100] /MediaBox 6 0 R >>",
      "[0 0 300 200]",  // a box given by reference
  });
  const auto pages = platform::qt::ReadPdfPageBoxes(pdf);
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->size(), 3u);
  ExpectBox((*pages)[0].media, 0, 0, 300, 200, "page 1 media");
  ExpectBox((*pages)[0].crop, 10, 10, 290, 190, "page 1 crop");
  ExpectBox((*pages)[1].media, 0, 0, 100, 50, "page 2 media");
  // The inherited crop 10 10 290 190 cut to the media box 0 0 100 50 leaves 10 10 100 50.
  ExpectBox((*pages)[1].crop, 10, 10, 100, 50, "page 2 crop");
  // The crop 250 -20 400 100 reaches past the media box below and to the right; cut to 0 0 300 200
  // it becomes 250 0 300 100.
  ExpectBox((*pages)[2].crop, 250, 0, 300, 100, "page 3 crop");
}

TEST(PdfBoxes, PagesPackedInACompressedObjectStream)
{
  // Objects 3 and 4 live in object stream 5, deflated, as writers of newer files do.
  const std::string page3 = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 50 60] >> ";
  const std::string page4 = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 70 80] >>";
  // Pairs of object number and offset, the offsets counted from the end of this header. The first
  // page text is 54 bytes long, so the header reads "3 0 4 54 " and is 9 bytes long; object 4 then
  // starts at byte 9 + 54 = 63.
  const std::string header = "3 0 4 " + std::to_string(page3.size()) + " ";
  const std::size_t first = header.size();
  const std::string packed = header + page3 + page4;
  // An upper limit for the deflated size. The same variable goes into compress as the room
  // available and comes back as the number of bytes written.
  uLongf size = compressBound(packed.size());
  std::string deflated(size, '\0');
  ASSERT_EQ(compress(reinterpret_cast<Bytef*>(deflated.data()), &size, reinterpret_cast<const Bytef*>(packed.data()),
                     packed.size()),
            Z_OK);
  // Drops the unused tail, which would otherwise end up in the stream and in its /Length.
  deflated.resize(size);
  // The two nulls hold places 3 and 4 so that the object stream becomes number 5. The pages must
  // come from the stream and not from these nulls.
  const std::string pdf = MakePdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
      "null",
      "null",
      "<< /Type /ObjStm /N 2 /First " + std::to_string(first) + " /Filter /FlateDecode /Length " +
          std::to_string(deflated.size()) + " >>\nstream\n" + deflated + "\nendstream",
  });
  const auto pages = platform::qt::ReadPdfPageBoxes(pdf);
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->size(), 2u);
  ExpectBox((*pages)[0].media, 0, 0, 50, 60, "packed page 1");
  ExpectBox((*pages)[1].media, 0, 0, 70, 80, "packed page 2");
}

TEST(PdfBoxes, BrokenTreesEndWithoutHanging)
{
  struct Case {
    const char* name;
    std::string bytes;
    int pages;  // -1: no page tree found
  };
  // An empty page list and no page tree are different answers: 0 means a catalog was read but gave
  // no pages, -1 that nothing was returned. In the first case the tree node lists itself as a
  // child; that entry is passed over and the real page still counts. The 100000 open brackets
  // would exhaust the stack of a reader that recursed once for each of them.
  const std::vector<Case> cases = {
      {"page tree loops on itself",
       MakePdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [2 0 R 3 0 R] >>",
                "<< /Type /Page /Parent 2 0 R >>"}),
       1},
      {"no catalog", MakePdf({"<< /Type /Pages /Kids [] >>"}), -1},
      {"garbage", std::string("%PDF-1.4\n1 0 obj << /Type /Catalog /Pages [[[[[[[[[[ 0 obj ((( <<\n"), 0},
      {"empty", std::string(), -1},
      {"deep nesting", "1 0 obj << /Type /Catalog /Pages " + std::string(100000, '[') + " >>", 0},
  };
  for (const Case& c : cases) {
    const auto pages = platform::qt::ReadPdfPageBoxes(c.bytes);
    EXPECT_EQ(pages ? static_cast<int>(pages->size()) : -1, c.pages) << c.name;
  }
}

TEST(PdfBoxes, InputsThatOnceCrashedReadCleanly)
{
  // Counts the inputs read, so that a folder without matching files fails the test instead of
  // passing it unnoticed.
  int replayed = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(KUV_FIXTURES_DIR) / "pdfboxes")) {
    if (!entry.path().filename().string().starts_with("crash-"))
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // What is read from these files does not matter; the call only has to return without throwing.
    EXPECT_NO_THROW(platform::qt::ReadPdfPageBoxes(bytes)) << entry.path();
    ++replayed;
  }
  EXPECT_GT(replayed, 0) << "the kept inputs were found";
}

TEST(PdfDocument, PagesAndBoxesOfAWrittenDocument)
{
  const fs::path file = OutputFolder() / "two-pages.pdf";
  {
    // The painter is declared after the writer and so is destroyed first, at the end of this
    // block. Both must be gone before the file is opened below, as the document is completed only
    // then.
    QPdfWriter writer(QString::fromStdString(file.string()));
    // At 72 dots per inch one painter unit is one PDF point, so the 100 x 50 rectangle covers a
    // quarter of the 200 x 100 page.
    writer.setResolution(72);
    writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.fillRect(QRectF(0, 0, 100, 50), Qt::black);
    writer.newPage();
    painter.fillRect(QRectF(0, 0, 10, 10), Qt::black);
  }
  // Preset to 1 so that a call which leaves the error untouched is noticed.
  std::int16_t error = 1;
  auto document = platform::OpenPdfDocument(file, error);
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(error, platform::kImageNoError);
  EXPECT_EQ(document->PageCount(), 2);
  // Pages are counted from 1, so 0 and 3 are both out of range for this document.
  for (int page : {1, 2}) {
    // Half a point of tolerance allows for rounding of the page size in the written file.
    EXPECT_NEAR(document->MediaBox(page).Width(), 200.0, 0.5);
    EXPECT_NEAR(document->MediaBox(page).Height(), 100.0, 0.5);
    EXPECT_NEAR(document->CropBox(page).Width(), 200.0, 0.5);
  }
  // A page that does not exist gives a box of zeros; only drawing it, further down, gives an
  // error.
  ExpectBox(document->MediaBox(3), 0, 0, 0, 0, "no page 3");
  ExpectBox(document->MediaBox(0), 0, 0, 0, 0, "no page 0");

  auto image = platform::CreateOffscreenImage(200, 100);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(document->DrawPage(image->GetPort(), 1, PdfBoxKind::Media, false), platform::kImageNoError);
  // The low byte is the blue channel, enough to tell black from white.
  EXPECT_LT(image->PixelAt(20, 20) & 0xFF, 0x40);    // inside the black quarter
  EXPECT_EQ(image->PixelAt(150, 80), 0xFFFFFFu);     // the page paints only its marks
  EXPECT_EQ(document->DrawPage(image->GetPort(), 3, PdfBoxKind::Media, false), platform::kImageUnreadable);
}

class CroppedPageTest : public ::testing::Test {
 protected:
  void SetUp() override
  {
    const fs::path file = OutputFolder() / "cropped.pdf";
    // Written anew for each test, so no test depends on another having run.
    WriteFile(file, CroppedPagePdf());
    std::int16_t error = 0;
    document_ = platform::OpenPdfDocument(file, error);
    ASSERT_NE(document_, nullptr) << error;
    image_ = platform::CreateOffscreenImage(200, 100);
    ASSERT_NE(image_, nullptr);
  }

  // Looks at the blue channel only. The limit 0x40 lets black pass but not the mid-grey square,
  // whose value is about 0x80.
  bool Dark(int x, int y) const { return (image_->PixelAt(x, y) & 0xFF) < 0x40; }

  std::unique_ptr<platform::PdfDocument> document_;
  std::unique_ptr<platform::OffscreenImage> image_;
};

TEST_F(CroppedPageTest, BoxesComeFromTheFile)
{
  ExpectBox(document_->MediaBox(1), 0, 0, 200, 100, "media");
  ExpectBox(document_->CropBox(1), 100, 0, 200, 100, "crop");
}

TEST_F(CroppedPageTest, ChosenBoxPlacesThePage)
{
  // The black square is 20..60 from the crop box's left, 40..80 from the top.
  struct Case {
    PdfBoxKind kind;
    int squareX, blankX;
  };
  // The square's middle is at x 140 on the full page and at 140 - 100 = 40 when the crop box's
  // left edge becomes the origin, so each case's blank spot is the other's square.
  for (const Case& c : {Case{PdfBoxKind::Crop, 40, 140}, Case{PdfBoxKind::Media, 140, 40}}) {
    // Drawing a page does not clear what lies beneath, so the marks of the previous case must be
    // wiped first.
    image_->Fill(0xFFFFFF);
    ASSERT_EQ(document_->DrawPage(image_->GetPort(), 1, c.kind, false), platform::kImageNoError);
    EXPECT_TRUE(Dark(c.squareX, 60)) << static_cast<int>(c.kind);
    EXPECT_FALSE(Dark(c.blankX, 60)) << static_cast<int>(c.kind);
    // PDF y runs upwards: y 20 to 60 on a page 100 high is 40 to 80 from the top. Row 20 would be
    // black if the page were drawn upside down.
    EXPECT_FALSE(Dark(c.squareX, 20)) << static_cast<int>(c.kind);
  }
}

TEST_F(CroppedPageTest, TransformScalesThePage)
{
  platform::Port& port = image_->GetPort();
  // Called before Scale, so the offset itself is not halved: a page point lands at the offset plus
  // half its position. The square then covers x 20 to 40 and y 25 to 45.
  port.Translate(10.0, 5.0);
  port.Scale(0.5, 0.5);
  ASSERT_EQ(document_->DrawPage(port, 1, PdfBoxKind::Crop, false), platform::kImageNoError);
  EXPECT_TRUE(Dark(30, 35));   // 10 + 40 / 2, 5 + 60 / 2
  EXPECT_FALSE(Dark(60, 35));  // where the square lies unscaled
}

TEST_F(CroppedPageTest, MultiplyDarkensWhatLiesBelow)
{
  struct Case {
    bool multiply;
    platform::PackedColor grey;
  };
  // Drawn plainly, the grey replaces the red. Multiplied, each channel is the product of both: red
  // 0x80 x 0xFF / 0xFF stays 0x80, green 0x80 x 0 becomes 0.
  for (const Case& c : {Case{false, 0x808080}, Case{true, 0x800000}}) {
    image_->Fill(0xFF0000);
    ASSERT_EQ(document_->DrawPage(image_->GetPort(), 1, PdfBoxKind::Crop, c.multiply), platform::kImageNoError);
    // The grey square lies at x 170 to 190 on the page, so at 70 to 90 from the crop box's left,
    // and 80 is its middle.
    const platform::PackedColor got = image_->PixelAt(80, 60);  // the grey square over red
    // Half grey may come out as 127 or 128, and blending rounds again, hence the tolerance of 3.
    EXPECT_NEAR(static_cast<int>(got >> 16), static_cast<int>(c.grey >> 16), 3) << c.multiply;
    EXPECT_NEAR(static_cast<int>((got >> 8) & 0xFF), static_cast<int>((c.grey >> 8) & 0xFF), 3) << c.multiply;
  }
}

TEST(ImageFiles, UnreadableFilesGiveErrors)
{
  const fs::path folder = OutputFolder();
  WriteFile(folder / "garbage.pdf", "this is no PDF at all");
  WriteFile(folder / "garbage.jpg", std::string(500, '\x55'));
  const std::string pdf = CroppedPagePdf();
  // Only the first 40 bytes are kept, so the start looks like a PDF but the page and its content
  // are gone. The view points into the named string, which outlives the call.
  WriteFile(folder / "truncated.pdf", std::string_view(pdf).substr(0, 40));
  // A readable picture of a kind symbols do not use.
  auto bmp = platform::CreateOffscreenImage(4, 4);
  ASSERT_NE(bmp, nullptr);
  ASSERT_TRUE(bmp->SavePNG(folder / "picture.png"));
  // Without overwrite_existing the copy would throw when the file is still there from an earlier
  // run.
  fs::copy_file(folder / "picture.png", folder / "png-named.jpg", fs::copy_options::overwrite_existing);

  struct Case {
    const char* file;
    std::int16_t pdfError;
    std::int16_t bitmapError;
  };
  const std::vector<Case> cases = {
      {"missing.pdf", platform::kImageFileNotFound, platform::kImageFileNotFound},
      {"garbage.pdf", platform::kImageUnreadable, platform::kImageUnreadable},
      {"garbage.jpg", platform::kImageUnreadable, platform::kImageUnreadable},
      {"truncated.pdf", platform::kImageUnreadable, platform::kImageUnreadable},
  };
  for (const Case& c : cases) {
    std::int16_t error = 0;
    EXPECT_EQ(platform::OpenPdfDocument(folder / c.file, error), nullptr) << c.file;
    EXPECT_EQ(error, c.pdfError) << c.file;
    // Reset between the calls, so the second check cannot pass on the error left by the first.
    error = 0;
    EXPECT_EQ(platform::LoadBitmap(folder / c.file, error), nullptr) << c.file;
    EXPECT_EQ(error, c.bitmapError) << c.file;
  }
  // The kind is found from the content, not from the name.
  std::int16_t error = 1;
  EXPECT_NE(platform::LoadBitmap(folder / "png-named.jpg", error), nullptr);
  EXPECT_EQ(error, platform::kImageNoError);
}

TEST(Jpeg, WrittenAndReadBackAtItsSize)
{
  auto image = platform::CreateOffscreenImage(64, 48);
  ASSERT_NE(image, nullptr);
  image->GetPort().SetFillColor(0x2040C0);
  // Only the left half is coloured; the right half keeps the white of a new image, which the last
  // pixel check relies on.
  image->GetPort().FillRect(platform::PortRect{0, 0, 32, 48});

  std::vector<std::uint8_t> best;
  std::vector<std::uint8_t> worst;
  ASSERT_EQ(platform::EncodeJpeg(*image, 100, best), platform::kImageNoError);
  ASSERT_EQ(platform::EncodeJpeg(*image, -5, worst), platform::kImageNoError);  // clamped to 0
  // Stops the test here if the data is too short, since the next lines index into it.
  ASSERT_GE(best.size(), 4u);
  // 0xFF 0xD8 is the start-of-image marker that opens a JPEG stream.
  EXPECT_EQ(best[0], 0xFF);
  EXPECT_EQ(best[1], 0xD8);
  // The same picture at the lowest quality must take fewer bytes, which shows that the quality
  // value has an effect.
  EXPECT_LT(worst.size(), best.size());

  const fs::path file = OutputFolder() / "written.jpg";
  ASSERT_EQ(platform::WriteJpegFile(*image, 90, file), platform::kImageNoError);
  // No temporary file may remain beside the finished one. concat works on a copy of the path, so
  // the name used below is unchanged.
  EXPECT_FALSE(fs::exists(fs::path(file).concat(".tmp")));
  std::int16_t error = 1;
  auto bitmap = platform::LoadBitmap(file, error);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(error, platform::kImageNoError);
  EXPECT_EQ(bitmap->Width(), 64);
  EXPECT_EQ(bitmap->Height(), 48);

  // Drawn scaled to twice its size: the coloured half covers the left half.
  auto target = platform::CreateOffscreenImage(128, 96);
  ASSERT_NE(target, nullptr);
  bitmap->Draw(target->GetPort(), platform::PortRect{0, 0, 128, 96});
  // (30, 48) in the doubled picture is (15, 24) in the original, well away from the colour edge,
  // where JPEG smears.
  const platform::PackedColor left = target->PixelAt(30, 48);
  // JPEG is lossy, so the channels of 0x2040C0 are compared with a tolerance.
  EXPECT_NEAR(static_cast<int>(left & 0xFF), 0xC0, 12);
  EXPECT_NEAR(static_cast<int>(left >> 16), 0x20, 12);
  // The mask ignores the low four bits of each channel, so anything from 0xF0 to 0xFF counts as
  // white.
  EXPECT_EQ(target->PixelAt(100, 48) & 0xF0F0F0, 0xF0F0F0u);

  // A missing folder is not created; the call answers with an error.
  EXPECT_EQ(platform::WriteJpegFile(*image, 90, OutputFolder() / "no-such-folder" / "x.jpg"),
            platform::kImageUnreadable);
}

}  // namespace
