// The drawing device and its two-dimensional layer drawing into real images: dash runs, xor frames
// that restore what they cover, non-zero fills, markers, patterns, and lines clipped (not bent) at
// the port's coordinate limit.
#include "drawing/TDessin2D.h"
#include "platform/graphics/Port.h"
#include "platform/graphics/Text.h"
#include "platform/qt/PainterPort.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr platform::PackedColor kWhite = 0xFFFFFF;
constexpr platform::PackedColor kBlack = 0x000000;

// A 200 x 100 white image with a drawing on it: device pixels equal user units, the user origin at
// the image's centre.
class DrawingPixelTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    image_ = platform::CreateOffscreenImage(200, 100);
    ASSERT_NE(image_, nullptr);
    ASSERT_EQ(d_.ITDessinDevice(nullptr, 0, 0), 0);
    d_.SetDeviceRect(DevRectReel{0, 0, 200, 100});
    XPoint2 origin(0, 0);
    ASSERT_EQ(d_.SetScale(&origin, 1, 1, 0), 0);
    d_.SetCurrentCGContext(&image_->GetPort());
  }

  bool Painted(int x, int y) const { return image_->PixelAt(x, y) != kWhite; }
  std::vector<platform::PackedColor> Pixels() const
  {
    std::vector<platform::PackedColor> pixels;
    for (int y = 0; y < image_->Height(); ++y)
      for (int x = 0; x < image_->Width(); ++x)
        pixels.push_back(image_->PixelAt(x, y));
    return pixels;
  }

  std::unique_ptr<platform::OffscreenImage> image_;
  TDessin2D d_;
};

TEST_F(DrawingPixelTest, DashesOfLineType1RunTenOnTenOff)
{
  d_.SelectPen(1, 0, kBlack);
  d_.StartPath();
  d_.MoveToRc(0, 10.5);
  d_.LineToRc(120, 10.5);
  d_.EndPath();
  for (int x = 0; x < 120; ++x)
    EXPECT_EQ(Painted(x, 10), (x / 10) % 2 == 0) << x;
  // Solid again with type 0: the port got the new dash at once.
  d_.SelectPen(0, 0, kBlack);
  d_.StartPath();
  d_.MoveToRc(0, 20.5);
  d_.LineToRc(120, 20.5);
  d_.EndPath();
  for (int x = 0; x < 120; ++x)
    EXPECT_TRUE(Painted(x, 20)) << x;
}

TEST_F(DrawingPixelTest, XorFramesRestoreThePixelsTheyCover)
{
  // Something to draw over: a red block and a diagonal.
  d_.SelectPen(0, 0, 0xFF0000);
  DevRectReel block{20, 20, 90, 70};
  d_.FillRectRc(&block);
  d_.SelectPen(0, 2, 0x0000FF);
  d_.StartPath();
  d_.MoveToRc(0, 0);
  d_.LineToRc(200, 100);
  d_.EndPath();
  const auto before = Pixels();

  Rect2 from{-10, -10, 10, 10};
  Rect2 to{-95, -45, 95, 45};
  d_.ZoomRect(&from, &to, 1);
  EXPECT_EQ(Pixels(), before);

  // One frame alone changes the picture; drawn again it is gone.
  d_.StartPath();
  d_.DrawRect(&to);
  d_.EndPath();
  EXPECT_NE(Pixels(), before);
  d_.StartPath();
  d_.DrawRect(&to);
  d_.EndPath();
  EXPECT_EQ(Pixels(), before);
}

TEST_F(DrawingPixelTest, PolygonsFillWithTheNonZeroRule)
{
  // A five-pointed star drawn in one stroke: its centre is wound twice and is filled.
  d_.SelectPen(0, 0, kBlack);
  std::vector<XPoint2> star;
  for (int i = 0; i < 5; ++i) {
    const double a = M_PI / 2 + i * 4 * M_PI / 5;
    star.emplace_back(40 * std::cos(a), 40 * std::sin(a));
  }
  d_.FillArea(star.data(), 5);
  EXPECT_TRUE(Painted(100, 50));   // the centre
  EXPECT_TRUE(Painted(100, 20));   // inside the top point
  EXPECT_FALSE(Painted(140, 90));  // outside
}

TEST_F(DrawingPixelTest, MarkersAroundTheirPoint)
{
  struct Case {
    int kind;
    std::vector<std::pair<int, int>> painted;
    std::vector<std::pair<int, int>> blank;
  };
  // The point (0, 0) is the device pixel corner (100, 50).
  const Case cases[] = {
      {1, {{98, 50}, {101, 50}, {100, 48}, {100, 51}}, {{98, 48}, {102, 52}}},
      {2, {{98, 48}, {99, 49}, {101, 51}, {99, 51}}, {{100, 48}, {98, 50}}},
      {6, {{98, 48}, {101, 48}, {98, 51}, {101, 52}}, {{100, 50}}},
      {7, {{99, 49}, {100, 50}}, {{97, 50}, {103, 50}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    image_->Fill(kWhite);
    const XPoint2 p(0, 0);
    d_.StartPath();
    d_.DrawMarker(&p, c.kind, 0xFF0000);
    d_.EndPath();
    for (auto [x, y] : c.painted)
      EXPECT_EQ(image_->PixelAt(x, y), 0xFF0000u) << x << "," << y;
    for (auto [x, y] : c.blank)
      EXPECT_FALSE(Painted(x, y)) << x << "," << y;
  }
}

TEST_F(DrawingPixelTest, BrushPatternsPaintOnlyTheirBits)
{
  // Pattern 2 is a checkerboard: one pixel in two, and what lies below shows through.
  d_.SelectBrush(2, 0x00FF00);
  DevRectReel r{0, 0, 16, 16};
  d_.FillRectRc(&r);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      EXPECT_EQ(image_->PixelAt(x, y), (x + y) % 2 == 0 ? 0x00FF00u : kWhite) << x << "," << y;
  d_.SelectBrush(0, 0x00FF00);
  d_.FillRectRc(&r);
  EXPECT_EQ(image_->PixelAt(1, 0), 0x00FF00u);
}

TEST(PortLimit, ALineCrossingTheLimitKeepsItsDirection)
{
  // From (0, 0) towards (40000, 20000): y = x / 2 on the image, whatever lies beyond 16384.
  auto image = platform::CreateOffscreenImage(200, 200);
  ASSERT_NE(image, nullptr);
  platform::Port& port = image->GetPort();
  for (auto [x0, y0, x1, y1] : {std::array{0.0, 0.5, 40000.0, 20000.5}, {-40000.0, -19999.5, 40000.0, 20000.5},
                                {40000.0, 20000.5, 0.0, 0.5}}) {
    image->Fill(kWhite);
    port.BeginPath();
    port.MoveTo(x0, y0);
    port.LineTo(x1, y1);
    port.StrokePath();
    for (int x : {10, 100, 190})
      EXPECT_NE(image->PixelAt(x, x / 2), kWhite) << x0 << " " << x;
    EXPECT_EQ(image->PixelAt(150, 150), kWhite);
  }
  // Filled shapes are cut, not squeezed: a band from y = 20000 to 30000 covers nothing here.
  image->Fill(kWhite);
  port.BeginPath();
  port.MoveTo(0, 20000);
  port.LineTo(200, 20000);
  port.LineTo(200, 30000);
  port.ClosePath();
  port.FillPath();
  EXPECT_EQ(image->PixelAt(199, 199), kWhite);
}

TEST(PortLimit, PrintPortsDrawPastTheScreenLimit)
{
  // An A3 page at 1 200 dpi is 19 843 dots high: a line at y = 18 000 lies past the screen limit.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (double limit : {platform::qt::kPrintCoordinateLimit, platform::kPortCoordinateLimit}) {
    SCOPED_TRACE(limit);
    const QString file = dir.filePath(QStringLiteral("page.pdf"));
    {
      QPdfWriter writer(file);
      writer.setResolution(1200);
      writer.setPageSize(QPageSize(QPageSize::A3));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      QPainter painter(&writer);
      platform::qt::PainterPort port(&painter, limit);
      port.SetLineWidth(40.0);
      port.BeginPath();
      port.MoveTo(1000, 18000);
      port.LineTo(13000, 18000);
      port.StrokePath();
    }
    QPdfDocument pdf;
    ASSERT_EQ(pdf.load(file), QPdfDocument::Error::None);
    // At 72 points an inch the line lies at 18000 / 1200 * 72 = 1080 points, the limit at 983.
    const QImage page = pdf.render(0, QSize(842, 1191));
    ASSERT_FALSE(page.isNull());
    auto dark = [&](int y) { return qAlpha(page.pixel(400, y)) > 128 && qGray(page.pixel(400, y)) < 128; };
    const bool print = limit > platform::kPortCoordinateLimit;
    EXPECT_EQ(dark(1080), print);
    EXPECT_FALSE(dark(983));
    EXPECT_FALSE(dark(1070));
  }
}

TEST(PortLimit, TextOnAPrintedPageStaysWhereItIsPlacedPastTheScreenLimit)
{
  // An A3 page at 1 200 dpi is 19 843 dots high: its texts lie past a screen's reach of 16 384.
  platform::TextStyle style;
  style.size = 40.0;
  auto layout = platform::CreateTextLayout(u"HHH", style);
  ASSERT_NE(layout, nullptr);
  QImage target(17000, 60, QImage::Format_RGB32);
  target.fill(Qt::white);
  {
    QPainter painter(&target);
    platform::qt::PainterPort port(&painter, platform::qt::kPrintCoordinateLimit);
    platform::TextPlacement at;
    at.origin = {16600.0, 50.0};
    layout->Draw(port, 0, 3, at);
  }
  auto inkBetween = [&](int from, int to) {
    for (int x = from; x < to; ++x)
      for (int y = 0; y < target.height(); ++y)
        if (qGray(target.pixel(x, y)) < 128)
          return true;
    return false;
  };
  EXPECT_FALSE(inkBetween(16300, 16595)) << "not pulled back to the screen's limit";
  EXPECT_TRUE(inkBetween(16600, 16800));
}

TEST(PortLimit, ImagesPastTheLimitAreCutNotSqueezed)
{
  // A picture 100 pixels wide, black on its left half and red on its right, drawn 200 wide from
  // x = 0: a port that stops at x = 100 shows the picture's left half at its full scale.
  auto picture = platform::CreateOffscreenImage(100, 10);
  ASSERT_NE(picture, nullptr);
  picture->GetPort().SetFillColor(kBlack);
  picture->GetPort().FillRect({0, 0, 50, 10});
  picture->GetPort().SetFillColor(0xFF0000);
  picture->GetPort().FillRect({50, 0, 100, 10});
  struct Row {
    double limit;
    int x;
    QRgb colour;
  };
  const QRgb black = qRgb(0, 0, 0);
  const QRgb red = qRgb(255, 0, 0);
  const QRgb white = qRgb(255, 255, 255);
  const Row rows[] = {
      {100.0, 20, black}, {100.0, 75, black}, {100.0, 98, black}, {100.0, 150, white},
      {platform::qt::kPrintCoordinateLimit, 75, black}, {platform::qt::kPrintCoordinateLimit, 150, red},
      {platform::qt::kPrintCoordinateLimit, 250, white},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "limit " << row.limit << ", x " << row.x);
    QImage target(300, 10, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
      QPainter painter(&target);
      platform::qt::PainterPort port(&painter, row.limit);
      port.DrawImage(*picture, {0, 0, 200, 10});
    }
    EXPECT_EQ(target.pixel(row.x, 5), row.colour);
  }
}

}  // namespace

namespace {

TEST(PixelRatio, ImagesForScaledScreensDrawSharpLinesAtTheirRatio)
{
  auto image = platform::CreateOffscreenImage(100, 50, false, 2.0);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 100);
  EXPECT_EQ(image->Height(), 50);
  EXPECT_EQ(image->PixelRatio(), 2.0);
  platform::Port& port = image->GetPort();
  EXPECT_EQ(port.Width(), 100);
  EXPECT_EQ(port.Height(), 50);

  // A one-unit line at y = 10.5 covers image rows 20 and 21, in full black: no blur.
  TDessin2D d;
  ASSERT_EQ(d.ITDessinDevice(nullptr, 0, 0), 0);
  d.SetCurrentCGContext(&port);
  d.SelectPen(0, 0, kBlack);
  d.StartPath();
  d.MoveToRc(10, 10.5);
  d.LineToRc(90, 10.5);
  d.EndPath();
  for (int y = 18; y < 24; ++y)
    EXPECT_EQ(image->PixelAt(100, y), y == 20 || y == 21 ? kBlack : kWhite) << y;
  EXPECT_EQ(image->PixelAt(179, 20), kBlack);
  EXPECT_EQ(image->PixelAt(181, 20), kWhite);

  // Ratios that make no sense draw at one pixel a unit.
  for (double ratio : {0.0, -2.0, std::nan("")}) {
    auto plain = platform::CreateOffscreenImage(10, 10, false, ratio);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->PixelRatio(), 1.0);
  }
  EXPECT_GE(platform::ScreenPixelRatio(), 1.0);
}

}  // namespace

namespace {

TEST(PainterPort, LeavesThePainterPlainForWhoeverDrawsNext)
{
  QImage image(40, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  platform::qt::PainterPort port(&painter);
  port.SetWriteMode(platform::WriteMode::Xor);
  port.BeginPath();
  port.MoveTo(0, 10.5);
  port.LineTo(40, 10.5);
  port.StrokePath();
  EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
  port.ClearRect(platform::PortRect{0, 0, 5, 5});
  EXPECT_EQ(painter.compositionMode(), QPainter::CompositionMode_SourceOver);
  // The port's own mode is kept: the same line again restores the white row.
  port.BeginPath();
  port.MoveTo(0, 10.5);
  port.LineTo(40, 10.5);
  port.StrokePath();
  painter.end();
  EXPECT_EQ(image.pixel(20, 10) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace
