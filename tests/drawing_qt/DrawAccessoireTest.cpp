// Image and PDF symbols drawn into real images: centred on their origin, sized by the scale of the
// 2-D layer and their own, clipped by their polygon, the PDF page bounded by the page count.
#include "drawing/TDessin.h"
#include "drawing/AccessoireTrace.h"
#include "platform/graphics/Port.h"
#include "platform_qt/PdfBytes.h"

#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr platform::PackedColor kWhite = 0xFFFFFF;

// A 2-D symbol at the origin whose picture is one image pixel (or one PDF point) per device pixel
// at 1 : 1.
struct SymboleDouble : AccessoireTrace {
  std::filesystem::path fichier;
  std::uint32_t flag = 0;
  double echelle = 2.54 / 90;
  double orientation = 0;
  std::int16_t page = 1;
  std::vector<XPoint3> clip;

  std::uint32_t GetFlagElem() const override { return flag; }
  BaseDD* GetBaseTrace() const override { return nullptr; }
  std::filesystem::path GetURLFromImageExt() const override { return fichier; }
  BaseDD* GetAccBase() override { return nullptr; }
  void GetOrigine(XPoint3* p) const override { *p = XPoint3(0, 0, 0); }
  bool GetEncombrementTrace(XPoint3&, XPoint3&) const override { return false; }
  double GetEchelle() const override { return echelle; }
  double GetOrientation() const override { return orientation; }
  std::int16_t GetPage() const override { return page; }
  std::vector<XPoint3> GetClipPolygone() const override { return clip; }
};

// A 200 x 100 white image under a plan view centred on (0, 0).
class DrawAccessoireTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(dir_.isValid());
    image_ = platform::CreateOffscreenImage(200, 100);
    ASSERT_NE(image_, nullptr);
    ASSERT_EQ(d_.ITDessinDevice(nullptr, 0, 0), 0);
    d_.SetDeviceRect(DevRectReel{0, 0, 200, 100});
    d_.SelectPhoto(0);
    Echelle(1);
  }
  void Echelle(std::int32_t n)
  {
    XPoint2 origin(0, 0);
    ASSERT_EQ(d_.SetScale(&origin, n, 1, 0), 0);
    d_.SetCurrentCGContext(&image_->GetPort());
    image_->GetPort().SetFillColor(kWhite, 1);
    image_->GetPort().FillRect(platform::PortRect{0, 0, 200, 100});
  }
  std::filesystem::path Png(int w, int h)
  {
    QImage png(w, h, QImage::Format_RGB32);
    png.fill(Qt::red);
    const QString file = dir_.filePath(QStringLiteral("symbole.png"));
    EXPECT_TRUE(png.save(file));
    return file.toStdString();
  }
  // Pages of widths 40, 80 and 120 points, 20 high, painted black.
  std::filesystem::path Pdf()
  {
    const QString file = dir_.filePath(QStringLiteral("symbole.pdf"));
    QPdfWriter writer(file);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(QSizeF(40, 20), QPageSize::Point));
    QPainter painter(&writer);
    for (int w : {40, 80, 120}) {
      if (w != 40) {
        writer.setPageSize(QPageSize(QSizeF(w, 20), QPageSize::Point));
        writer.newPage();
      }
      painter.fillRect(QRectF(0, 0, w, 20), Qt::black);
    }
    painter.end();
    return file.toStdString();
  }
  // One page whose media box is 100 x 20 points with a crop box of its points 20 to 60 across,
  // the whole media box painted black.
  std::filesystem::path PdfRogne()
  {
    const std::string contenu = "0 g 0 0 100 20 re f\n";
    const std::string pdf = MakePdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 20] /CropBox [20 0 60 20] /Contents 4 0 R >>",
         "<< /Length " + std::to_string(contenu.size()) + " >>\nstream\n" + contenu + "endstream"});
    const std::filesystem::path fichier = dir_.filePath(QStringLiteral("rogne.pdf")).toStdString();
    std::FILE* f = std::fopen(fichier.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    std::fwrite(pdf.data(), 1, pdf.size(), f);
    std::fclose(f);
    return fichier;
  }
  // The painted columns of the middle row.
  std::pair<int, int> Etendue(int y = 50) const
  {
    int premier = -1, dernier = -1;
    for (int x = 0; x < 200; ++x)
      if (image_->PixelAt(x, y) != kWhite) {
        if (premier < 0)
          premier = x;
        dernier = x;
      }
    return {premier, dernier};
  }

  QTemporaryDir dir_;
  std::unique_ptr<platform::OffscreenImage> image_;
  TDessin d_;
};

TEST_F(DrawAccessoireTest, ImageIsCentredOnItsOriginAndFollowsTheScaleOfTheLayer)
{
  SymboleDouble s;
  s.fichier = Png(20, 10);
  d_.DrawAccessoire(s, nullptr);
  EXPECT_EQ(Etendue(), std::make_pair(90, 109));
  EXPECT_EQ(image_->PixelAt(100, 50), 0xFF0000u);
  EXPECT_EQ(image_->PixelAt(100, 44), kWhite);
  Echelle(2);
  d_.DrawAccessoire(s, nullptr);
  EXPECT_EQ(Etendue(), std::make_pair(80, 119)) << "twice the scale, twice the size";
  // A quarter turn stands the picture up: 10 wide and 20 high.
  Echelle(1);
  s.orientation = 3.14159265358979 / 2;
  d_.DrawAccessoire(s, nullptr);
  EXPECT_EQ(Etendue(), std::make_pair(95, 104));
  EXPECT_NE(image_->PixelAt(100, 41), kWhite);
}

TEST_F(DrawAccessoireTest, ClipPolygonKeepsOnlyWhatItEncloses)
{
  SymboleDouble s;
  s.fichier = Png(20, 10);
  s.flag = AccessoireTrace::kClipPolygone;
  s.clip = {XPoint3(0, -50, 0), XPoint3(50, -50, 0), XPoint3(50, 50, 0), XPoint3(0, 50, 0)};
  d_.DrawAccessoire(s, nullptr);
  EXPECT_EQ(Etendue(), std::make_pair(100, 109));
}

TEST_F(DrawAccessoireTest, PdfPageIsBoundedByThePageCount)
{
  SymboleDouble s;
  s.fichier = Pdf();
  struct Case {
    std::int16_t page;
    int demiLargeur;
  };
  const Case cases[] = {{0, 20}, {1, 20}, {2, 40}, {3, 60}, {9, 60}, {-1, 60}};
  for (const Case& c : cases) {
    Echelle(1);
    s.page = c.page;
    d_.DrawAccessoire(s, nullptr);
    EXPECT_EQ(Etendue(), std::make_pair(100 - c.demiLargeur, 99 + c.demiLargeur)) << "page " << c.page;
  }
}

TEST_F(DrawAccessoireTest, PdfShowsItsCropBoxOrItsWholeMediaBoxCentred)
{
  SymboleDouble s;
  s.fichier = PdfRogne();
  d_.DrawAccessoire(s, nullptr);
  EXPECT_EQ(Etendue(), std::make_pair(80, 119)) << "the crop box, 40 wide";
  Echelle(1);
  s.flag = AccessoireTrace::kPdfMediaBox;
  d_.DrawAccessoire(s, nullptr);
  // The media box is centred; the platform's page drawing still shows only what the crop box holds,
  // which lies 20 to 60 points into it.
  EXPECT_EQ(Etendue(), std::make_pair(70, 109)) << "the media box, 100 wide, centred";
}

TEST_F(DrawAccessoireTest, UnreadableImageDrawsNothing)
{
  SymboleDouble s;
  s.fichier = dir_.filePath(QStringLiteral("absent.png")).toStdString();
  d_.DrawAccessoire(s, nullptr);
  EXPECT_EQ(Etendue().first, -1);
}

}  // namespace
