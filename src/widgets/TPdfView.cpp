// The shortcut sheet's page view and the folding disclosure triangle.
#include "widgets/TPdfView.h"

#include "platform/framework/Window.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Port.h"
#include "platform/system/Folders.h"
#include "platform/system/Resources.h"

#include <fstream>

using namespace platform;

// Paints one page of a PDF kept as a program resource, and folds or unfolds a companion view under
// a triangle. Each Draw fetches the document anew through GetPDFDocument, which keeps a copy of
// the resource in the cache folder, and paints nothing when the document, page or scale cannot be
// used. The triangle records the companion's open size in DoPostCreate before its first
// ChangeSize. Later folds take the companion's height, the window's change of height and the shift
// of the views below from that stored size.
TPdfView::TPdfView() : fZoom(10)
{
  fZoom.SetLimits(5, 20);
}

std::unique_ptr<TView> TPdfView::Clone() const
{
  return std::unique_ptr<TView>(new TPdfView(*this));
}

Signature TPdfView::GetStandardSignature() const
{
  return 'vpdf';
}

std::unique_ptr<PdfDocument> TPdfView::GetPDFDocument()
{
  auto bytes = GetResource(FourCC("pdf "), kSheetResource);
  if (!bytes)
    return nullptr;
  // The PDF reader opens files: the sheet is written once into the cache folder.
  std::error_code error;
  std::filesystem::path folder = CacheFolder();
  std::filesystem::create_directories(folder, error);
  std::filesystem::path file = folder / "Raccourci.pdf";
  // A copy cut short by a failed write has another size than the resource, so the next call writes
  // it again.
  if (!std::filesystem::exists(file, error) || std::filesystem::file_size(file, error) != bytes->size()) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes->data()), static_cast<std::streamsize>(bytes->size()));
    if (!out)
      return nullptr;
  }
  std::int16_t code = 0;
  return OpenPdfDocument(file, code);
}

double TPdfView::GetScale()
{
  std::int32_t zoom = static_cast<std::int32_t>(fZoom);
  // This repeats the constructor's limits after the conversion to an integer: 15 gives 1.5, while
  // 4 or 21 gives 0, which Draw takes as a reason to paint nothing.
  if (zoom < 5 || zoom > 20)
    return 0.0;
  return zoom / 10.0;
}

void TPdfView::Draw(Port& port, const VRect&)
{
  double s = GetScale();
  std::unique_ptr<PdfDocument> document = GetPDFDocument();
  // The null test comes first because PageCount is asked of the document; pages count from 1.
  if (document == nullptr || s <= 0.0 || fPage < 1 || fPage > document->PageCount())
    return;
  PdfBox box = document->MediaBox(fPage);
  port.Save();
  port.Scale(s, s);
  port.SetFillColor(0xFFFFFF);
  // A PDF page has no background of its own, so white goes down first; filled after Scale, it
  // grows with the page.
  port.FillRect({0, 0, box.x1 - box.x0, box.y1 - box.y0});
  document->DrawPage(port, fPage, PdfBoxKind::Media, false);
  port.Restore();
}

std::unique_ptr<TView> TKuVDisclosureTriangle::Clone() const
{
  return std::unique_ptr<TView>(new TKuVDisclosureTriangle(*this));
}

Signature TKuVDisclosureTriangle::GetStandardSignature() const
{
  return 'bdit';
}

TView* TKuVDisclosureTriangle::GetCompanion() const
{
  TView* super = GetSuperView();
  if (super == nullptr)
    return nullptr;
  return super->FindSubView(GetIdentifier() + 1);
}

void TKuVDisclosureTriangle::DoPostCreate(TDocument* document)
{
  TDisclosureTriangle::DoPostCreate(document);
  if (TView* companion = GetCompanion()) {
    // The size is taken while the companion is still unfolded; after ChangeSize(false) its height
    // would be 0 and could not be restored.
    fOpenSize = companion->GetSize();
    if (!IsDisclosed())
      ChangeSize(false);
  }
}

void TKuVDisclosureTriangle::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  TDisclosureTriangle::DoEvent(eventNumber, source, event);
  if (eventNumber == mDisclosureHit)
    ChangeSize(IsDisclosed());
}

void TKuVDisclosureTriangle::ChangeSize(bool open)
{
  TView* companion = GetCompanion();
  if (companion == nullptr)
    return;
  // With an open size of 120 high and 300 wide, folding gives d = -120 and a new size of {0, 300};
  // opening gives d = 120 and {120, 300}.
  std::int32_t d = open ? fOpenSize.v : -fOpenSize.v;
  VPoint newSize = open ? fOpenSize : VPoint{0, fOpenSize.h};
  TWindow* window = GetWindow();
  if (window != nullptr)
    window->Resize({window->GetSize().v + d, window->GetSize().h}, true);
  if (!companion->GetSubViews().empty()) {
    TView* panel = companion->GetSubViews().front().get();
    if (!panel->GetSubViews().empty()) {
      TView* content = panel->GetSubViews().front().get();
      // Folded controls are pushed far to the right, out of reach of clicks and the keyboard.
      for (const auto& sub : content->GetSubViews()) {
        sub->Show(open, true);
        // The two shifts cancel out: a control at 40 goes to 1040 when folded and back to 40 when
        // opened.
        sub->Locate(sub->GetLocation() + VPoint{0, open ? -kPushAway : kPushAway}, true);
      }
      content->ViewEnable(open, true);
      content->Show(open, true);
    }
  }
  // Siblings whose top is strictly greater than this move by d, so a view level with the
  // companion, such as a triangle beside it, stays in place.
  std::int32_t top = companion->GetLocation().v;
  companion->Resize(newSize, true);
  if (TView* super = companion->GetSuperView())
    for (const auto& sub : super->GetSubViews())
      if (sub.get() != companion && sub->GetLocation().v > top)
        sub->Locate(sub->GetLocation() + VPoint{d, 0}, true);
  if (window != nullptr)
    window->Invalidate();
}
