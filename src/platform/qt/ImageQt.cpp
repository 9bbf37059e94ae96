// PDF pages rendered by QtPdf, JPEG and PNG pictures read by QImageReader, JPEG written by QImageWriter.
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/PainterPort.h"
#include "platform/qt/PdfBoxes.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPdfDocument>

#include <algorithm>
#include <cmath>

namespace platform::qt {

namespace {

// A rendered page never takes more than this many pixels, however far the view is zoomed in.
constexpr double kMaxRenderPixels = 16.0e6;
// A long thin page can keep within the pixel budget and still have an enormous side: 100 by 100000
// is just 10 million pixels. The side therefore has its own limit.
constexpr int kMaxRenderSide = 8192;

QString ToQString(const std::filesystem::path& file)
{
  return QString::fromStdString(file.string());
}

class QtPdfDocument : public PdfDocument {
 public:
  // The boxes are either one for each page, in page order, or an empty list, which makes Boxes
  // fall back on the renderer's page size.
  QtPdfDocument(std::unique_ptr<QPdfDocument> document, std::vector<PdfPageBoxes> boxes)
      : document_(std::move(document)), boxes_(std::move(boxes))
  {
  }

  int PageCount() const override { return document_->pageCount(); }

  PdfBox MediaBox(int page) const override { return Boxes(page).media; }
  PdfBox CropBox(int page) const override { return Boxes(page).crop; }

  // Pages count from 1. The page is drawn in the port's current units with the top left of the
  // chosen box at the origin, so the caller sets position and scale through the port's transform
  // beforehand.
  std::int16_t DrawPage(Port& port, int page, PdfBoxKind kind, bool multiply) const override
  {
    auto* painterPort = dynamic_cast<PainterPort*>(&port);
    if (!painterPort || page < 1 || page > PageCount())
      return kImageUnreadable;
    const PdfPageBoxes boxes = Boxes(page);
    const PdfBox& crop = boxes.crop;
    // Written as negated comparisons so that a NaN size is turned away along with zero and
    // negative ones.
    if (!(crop.Width() > 0.0) || !(crop.Height() > 0.0))
      return kImageUnreadable;

    QPainter* painter = painterPort->Painter();
    const QSize size = RenderSize(painter->worldTransform(), crop);
    // QPdfDocument counts pages from 0.
    const QImage image = document_->render(page - 1, size);
    if (image.isNull())
      return kImageUnreadable;

    // The renderer shows the crop box; place it where it lies in the chosen box, top down.
    QRectF target(0.0, 0.0, crop.Width(), crop.Height());
    // PDF boxes have y upwards, the port downwards. With a media box of 600 by 800 at the origin
    // and a crop box whose x0 is 50 and y1 is 770, the picture moves 50 right and 800 - 770 = 30
    // down.
    if (kind == PdfBoxKind::Media)
      target.translate(crop.x0 - boxes.media.x0, boxes.media.y1 - crop.y1);
    // The composition mode and the smoothing hint are set between save and restore, so the port's
    // later drawing does not inherit them.
    painter->save();
    painter->setCompositionMode(multiply ? QPainter::CompositionMode_Multiply : QPainter::CompositionMode_SourceOver);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(target, image);
    painter->restore();
    return kImageNoError;
  }

 private:
  PdfPageBoxes Boxes(int page) const
  {
    if (page < 1 || page > PageCount())
      return {};
    // The cast and the range test above keep the index valid; an empty list fails this test for
    // every page.
    if (static_cast<std::size_t>(page) <= boxes_.size())
      return boxes_[static_cast<std::size_t>(page) - 1];
    // The page tree could not be read: the renderer's page size stands for both boxes.
    const QSizeF size = document_->pagePointSize(page - 1);
    const PdfBox box{0.0, 0.0, size.width(), size.height()};
    return {box, box};
  }

  // Pixels enough for the port's current scale, within the rendering budget.
  static QSize RenderSize(const QTransform& transform, const PdfBox& box)
  {
    // The root of the determinant is the mean scale: 2 across and 8 down give 16 and so 4.
    // Rotation does not change it, and the absolute value allows for mirroring.
    double scale = std::sqrt(std::fabs(transform.determinant()));
    if (!std::isfinite(scale) || scale <= 0.0)
      scale = 1.0;
    double w = box.Width() * scale;
    double h = box.Height() * scale;
    // Pixels fall with the square of the divisor, hence the root: 8000 by 8000 is four times the
    // budget, so both sides are halved to 4000. The 1.0 keeps a small page from being enlarged.
    const double shrink =
        std::max({1.0, std::sqrt(w * h / kMaxRenderPixels), w / kMaxRenderSide, h / kMaxRenderSide});
    // An overflowing size gives an infinite divisor, which would leave nothing sensible to divide.
    if (!std::isfinite(shrink))
      return QSize(1, 1);
    w /= shrink;
    h /= shrink;
    return QSize(std::max(1, static_cast<int>(std::ceil(w))), std::max(1, static_cast<int>(std::ceil(h))));
  }

  std::unique_ptr<QPdfDocument> document_;
  std::vector<PdfPageBoxes> boxes_;
};

class QtBitmap : public Bitmap {
 public:
  explicit QtBitmap(QImage image) : image_(std::move(image)) {}

  int Width() const override { return image_.width(); }
  int Height() const override { return image_.height(); }

  void Draw(Port& port, const PortRect& destination) const override
  {
    auto* painterPort = dynamic_cast<PainterPort*>(&port);
    if (!painterPort)
      return;
    QPainter* painter = painterPort->Painter();
    painter->save();
    // Follows save, so that restore also takes back the composition mode set here.
    painterPort->ApplyWriteMode();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(QPointF(destination.left, destination.top), QPointF(destination.right, destination.bottom)),
                       image_);
    painter->restore();
  }

 private:
  QImage image_;
};

}  // namespace

// Qt finds the picture's format from the bytes themselves; undecodable bytes give null.
std::unique_ptr<Bitmap> DecodeBitmapBytes(std::span<const unsigned char> bytes)
{
  QImage image;
  if (!image.loadFromData(bytes.data(), static_cast<int>(bytes.size())))
    return nullptr;
  return std::make_unique<QtBitmap>(std::move(image));
}

// The error is set on every way out. QtPdf renders from the file, while the bytes read here serve
// to find the page boxes.
std::unique_ptr<PdfDocument> OpenPdf(const std::filesystem::path& file, std::int16_t& error)
{
  QFile input(ToQString(file));
  if (!input.exists()) {
    error = kImageFileNotFound;
    return nullptr;
  }
  if (!input.open(QIODevice::ReadOnly)) {
    error = kImageUnreadable;
    return nullptr;
  }
  const QByteArray bytes = input.readAll();
  auto document = std::make_unique<QPdfDocument>();
  if (document->load(ToQString(file)) != QPdfDocument::Error::None || document->pageCount() <= 0) {
    error = kImageUnreadable;
    return nullptr;
  }
  auto boxes = ReadPdfPageBoxes(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
  // Boxes are looked up by page number, so a list of another length could pair a page with the
  // wrong box. It is dropped whole, and the document still opens.
  if (!boxes || boxes->size() != static_cast<std::size_t>(document->pageCount()))
    boxes = std::vector<PdfPageBoxes>{};
  error = kImageNoError;
  return std::make_unique<QtPdfDocument>(std::move(document), std::move(*boxes));
}

std::unique_ptr<Bitmap> OpenBitmap(const std::filesystem::path& file, std::int16_t& error)
{
  if (!QFile::exists(ToQString(file))) {
    error = kImageFileNotFound;
    return nullptr;
  }
  QImageReader reader(ToQString(file));
  // The contents decide and not the file's extension, so a PNG named .jpg is read as a PNG.
  // Formats other than the two below leave the image null and end as unreadable.
  reader.setDecideFormatFromContent(true);
  const QByteArray format = reader.format();
  QImage image;
  if (format == "jpeg" || format == "png")
    image = reader.read();
  if (image.isNull()) {
    error = kImageUnreadable;
    return nullptr;
  }
  error = kImageNoError;
  return std::make_unique<QtBitmap>(std::move(image));
}

std::int16_t EncodeJpegImage(const OffscreenImage& image, int quality, std::vector<std::uint8_t>& bytes)
{
  // Null when the image is not a QtOffscreenImage.
  const QImage* source = ImageOf(image);
  if (!source || source->isNull())
    return kImageUnreadable;
  QByteArray encoded;
  QBuffer buffer(&encoded);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "jpeg");
  writer.setQuality(std::clamp(quality, 0, 100));
  // JPEG has no transparency: what was transparent comes out white, not black.
  QImage opaque(source->size(), QImage::Format_RGB32);
  opaque.fill(Qt::white);
  {
    // The inner block ends the painter before the writer reads the picture.
    QPainter painter(&opaque);
    painter.drawImage(0, 0, *source);
  }
  if (!writer.write(opaque))
    return kImageUnreadable;
  // The caller's bytes are replaced once encoding has succeeded; the failing returns above leave
  // them as they were.
  bytes.assign(encoded.begin(), encoded.end());
  return kImageNoError;
}

}  // namespace platform::qt
