// The picture exports: the view's image as a bitmap PICT or a JPEG file, and what the view shows
// recorded as a vector PICT.
#include "database/BaseDD.h"
#include "database/DocumentServices.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/DrawPort.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "exchange/export/ExportPict.h"
#include "exchange/export/ExportServices.h"
#include "exchange/export/ExportView.h"
#include "exchange/export/ExportWriters.h"
#include "foundation/TKuvFile.h"
#include "conversion/PersTrace.h"
#include "platform/framework/Failure.h"
#include "platform/framework/View.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/PictPort.h"

#include <algorithm>

namespace {

// The longest side of the view's image that the picture exports take.
constexpr std::int16_t kTailleImage = 2048;
// The frame of a vector picture of a drawing without an image.
constexpr int kCadreParDefaut = 1024;
// A picture file starts with a 512-byte header.
constexpr std::size_t kEnTetePict = 512;

TDessin* DocumentDrawing(TKuvDoc* doc)
{
  DocumentServices* services = GetDocumentServices();
  return services != nullptr ? services->GetDessin(doc) : nullptr;
}

std::unique_ptr<platform::OffscreenImage> ViewImage(TKuvDoc* doc)
{
  TDessin* drawing = DocumentDrawing(doc);
  return drawing != nullptr ? PreviewPict(drawing->GetSurface(), kTailleImage) : nullptr;
}

std::int16_t WriteBytes(TKuvFile* file, const std::uint8_t* bytes, std::size_t count)
{
  std::int32_t n = static_cast<std::int32_t>(count);
  return n > 0 ? file->Write(bytes, &n) : 0;
}

// The header repeats the start of the picture, zeros filling it when the picture is shorter.
std::int16_t WriteHeader(TKuvFile* file, const std::vector<std::uint8_t>& picture)
{
  std::uint8_t header[kEnTetePict] = {};
  std::copy_n(picture.begin(), std::min(picture.size(), kEnTetePict), header);
  return WriteBytes(file, header, kEnTetePict);
}

}  // namespace

std::int16_t WritePictFile(TKuvFile* file, const std::vector<std::uint8_t>& picture)
{
  std::int16_t error = WriteHeader(file, picture);
  error |= WriteBytes(file, picture.data(), picture.size());
  return error;
}

std::int16_t WritePictRecording(TKuvFile* file, BaseDD& base, ProcDessin& proc, std::uint8_t lighting)
{
  static_assert(platform::PictPort::kHeadSize == kEnTetePict);
  if (proc.GetDessin() == nullptr)
    return -1;
  std::int32_t start = 0;
  std::int16_t error = file->GetDataMark(start);
  error |= WriteHeader(file, {});
  const std::optional<std::vector<std::uint8_t>> head =
      CreatePictHandle(base, proc, [&](std::span<const std::uint8_t> piece) {
        error |= WriteBytes(file, piece.data(), piece.size());
      }, lighting);
  if (!head)
    return -1;
  std::int32_t end = 0;
  error |= file->GetDataMark(end);
  error |= file->SetDataMark(start, platform::kFromStart);
  error |= WriteHeader(file, *head);
  error |= WriteBytes(file, head->data(), head->size());
  error |= file->SetDataMark(end, platform::kFromStart);
  return error;
}

std::vector<std::uint8_t> PictOfImage(const platform::OffscreenImage& image)
{
  platform::PictPort pict(image.Width(), image.Height());
  pict.DrawImage(image, {0.0, 0.0, static_cast<double>(image.Width()), static_cast<double>(image.Height())});
  return pict.Close();
}

std::int16_t WritePICTbmpFile(BaseDD&, TKuvFile* file, TKuvDoc* doc)
{
  // Without an image there is nothing to export: an empty file would pass for a picture.
  const std::unique_ptr<platform::OffscreenImage> image = ViewImage(doc);
  if (image == nullptr)
    return -1;
  return WritePictFile(file, PictOfImage(*image));
}

std::optional<std::vector<std::uint8_t>> CreatePictHandle(BaseDD& base, ProcDessin& proc, platform::PictPort::Sink sink,
                                                          std::uint8_t lighting)
{
  TDessin* drawing = proc.GetDessin();
  if (drawing == nullptr)
    return std::nullopt;
  int width = kCadreParDefaut, height = kCadreParDefaut;
  platform::TView* view = drawing->GetSurface().port;
  if (platform::OffscreenImage* image = view != nullptr ? view->GetBackingImage() : nullptr) {
    width = image->Width();
    height = image->Height();
  }
  platform::PictPort pict(width, height, std::move(sink));
  platform::Port* previous = drawing->GetCurrentCGContext();
  drawing->SetCurrentCGContext(&pict);
  if (PersGroupe* result = ShownResult(drawing))
    TraceOrdre(*result, drawing, lighting);
  else
    DrawAsShown(base, drawing, proc);
  drawing->SetCurrentCGContext(previous);
  return pict.Close();
}

std::int16_t WritePICTvecFile(BaseDD& base, TKuvFile* file, TKuvDoc* doc)
{
  TDessin* drawing = DocumentDrawing(doc);
  if (drawing == nullptr)
    return -1;
  // The elements draw themselves as on screen, not as their explosion: a wall shows its cut by the
  // working plane and each opening its outline.
  ProcDessin proc(drawing, 3);
  std::uint8_t lighting = 0;
  if (DocumentServices* services = GetDocumentServices())
    if (PreferenceDoc* prefs = services->GetPreferences(doc); prefs != nullptr && prefs->fPersParam != nullptr)
      lighting = prefs->fPersParam->fShadowMode;
  // The picture is always recorded through the drawing path that does not use OpenGL.
  const std::int32_t modeOpenGL = drawing->GetModeOpenGL();
  drawing->SetModeOpenGL(0);
  const std::int16_t error = WritePictRecording(file, base, proc, lighting);
  drawing->SetModeOpenGL(modeOpenGL);
  return error;
}

std::int16_t WriteJPGFile(BaseDD&, TKuvFile* file, TKuvDoc* doc)
{
  const std::unique_ptr<platform::OffscreenImage> image = ViewImage(doc);
  if (image == nullptr)
    return -1;
  static int quality = kDefaultJpegQuality;
  if (ExportDialogs* dialogs = ExportDialogsRegistration::Get(); dialogs != nullptr && !dialogs->AskJpegQuality(quality))
    return platform::kUserCanceled;
  std::vector<std::uint8_t> bytes;
  if (const std::int16_t error = platform::EncodeJpeg(*image, quality, bytes); error != platform::kImageNoError)
    return error;
  return WriteBytes(file, bytes.data(), bytes.size());
}
