// The keyboard-shortcut sheet shipped in the program: embedded as made, readable as a PDF, and its
// pages drawn with text on them (saved under test-output/ui/ for the team to look at).
#include "platform/graphics/Image.h"
#include "platform/graphics/Port.h"
#include "platform/system/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Compares the PDF built into the program byte for byte with its source file, then opens the
// source, not the built-in copy, and draws each page over white into an off-screen image where
// dark pixels are counted. The byte comparison is what makes the page checks hold for the built-in
// copy too.
TEST(ShortcutSheetTest, EmbeddedSheetIsAReadablePdfWithTextOnEveryPage)
{
  const fs::path source = fs::path(KUV_FIXTURES_DIR).parent_path().parent_path() / "resources/shortcuts/Raccourci.pdf";
  std::ifstream in(source, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration. A file that can't
  // be opened yields an empty vector.
  const std::vector<unsigned char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto embedded = platform::GetResource('pdf ', 1);
  ASSERT_TRUE(embedded.has_value());
  EXPECT_EQ(std::vector<unsigned char>(embedded->begin(), embedded->end()), file);

  std::int16_t error = 0;
  auto document = platform::OpenPdfDocument(source, error);
  ASSERT_NE(document, nullptr) << error;
  ASSERT_GE(document->PageCount(), 1);
  const fs::path folder = fs::path(KUV_TEST_OUTPUT_DIR) / "ui";
  fs::create_directories(folder);
  for (int page = 1; page <= document->PageCount(); ++page) {
    EXPECT_NEAR(document->MediaBox(page).Width(), 595.0, 0.5);
    auto image = platform::CreateOffscreenImage(595, 842);
    ASSERT_NE(image, nullptr);
    image->GetPort().SetFillColor(0xFFFFFF);
    image->GetPort().FillRect({0, 0, 595, 842});
    ASSERT_EQ(document->DrawPage(image->GetPort(), page, platform::PdfBoxKind::Media, false), platform::kImageNoError);
    int dark = 0;
    // Looks at every second pixel both ways, 421 rows of 298, and counts those whose lowest byte,
    // the blue one, is under 0x80.
    for (int y = 0; y < 842; y += 2)
      for (int x = 0; x < 595; x += 2)
        dark += (image->PixelAt(x, y) & 0xFF) < 0x80 ? 1 : 0;
    EXPECT_GT(dark, 100) << "page " << page << " shows its text";
    image->SavePNG(folder / ("shortcut-sheet-" + std::to_string(page) + ".png"));
  }
}

}  // namespace
