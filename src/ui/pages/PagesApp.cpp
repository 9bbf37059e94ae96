// The application's preference pages (colours and interface, libraries, DWG/DXF, import) and the
// keyboard-shortcut sheet.
#include "ui/pages/PageCommon.h"
#include "ui/pages/Pages.h"
#include "ui/pages/PrefWindow.h"

#include "database/AnnexParam.h"
#include "database/BaseDD.h"
#include "database/OutputParams.h"
#include "database/Preference.h"
#include "platform/framework/Application.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/graphics/Image.h"
#include "shell/TKuvDoc.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"
#include "widgets/PictButton.h"
#include "widgets/TPdfView.h"

#include <algorithm>
#include <cmath>

using namespace platform;

// The DWG and DXF export version, for the whole run.
EShort gOdExportVersion{1};
// Where the keyboard-shortcut sheet opens in this run: the frame of the first one built.
CLongRect_AC gDialShortCutRect;

namespace {

// One number plays two parts in DialShortCut: the template the sheet is built from and the
// identifier by which a sheet already open is found.
constexpr std::int16_t kShortCutView = 1073;
constexpr IdentifierType kPdfView = 'pdff';

// A page that is not null also proves that gPref is not null, since the page is asked for only
// then. The colour and library pages rely on this and use gPref without testing it again.
TView* AppPage(std::int32_t command)
{
  return gPref != nullptr ? ShownPage(SelectPalPrefApp(command)) : nullptr;
}

// The PDF view takes the size of its page at its zoom.
void FitPdfView(TPdfView& view)
{
  // The document is owned here and freed on return. When there is none, or the view's page number
  // is outside 1..PageCount, the frame stays as it was.
  std::unique_ptr<PdfDocument> document = TPdfView::GetPDFDocument();
  if (document == nullptr || view.fPage < 1 || view.fPage > document->PageCount())
    return;
  const PdfBox box = document->MediaBox(view.fPage);
  // The zoom is kept in tenths: a value of 15 gives a factor of 1.5, so a page box 600 wide and
  // 800 high becomes 900 by 1200.
  const double zoom = static_cast<std::int32_t>(view.fZoom) / 10.0;
  const VPoint location = view.GetLocation();
  const auto height = static_cast<std::int32_t>(std::lround((box.y1 - box.y0) * zoom));
  const auto width = static_cast<std::int32_t>(std::lround((box.x1 - box.x0) * zoom));
  // The rectangle runs top, left, bottom, right. The top left corner keeps its place, and only the
  // two far sides follow the page and the zoom.
  view.SetFrame({location.v, location.h, location.v + height, location.h + width}, true);
}

}  // namespace

void SelectPalPrefCoul(std::int32_t command)
{
  TView* page = AppPage(command);
  if (page == nullptr)
    return;
  // The background colour is the one control here with an action, because ActionBGColor also
  // carries the choice into the front document. The others are bound to their gPref fields and
  // nothing more.
  IColor(page, 'coul', &gPref->fCouleurFond, ActionBGColor, nullptr);
  IColor(page, 'wpcl', &gPref->fCouleurPlanTravail, nullptr, nullptr);
  IColor(page, 'slcl', &gPref->fCouleurSelection, nullptr, nullptr);
  IColor(page, 'cbox', &gPref->fCouleurBoite, nullptr, nullptr);
  IColor(page, 'cret', &gPref->fCouleurReticule, nullptr, nullptr);
  const std::pair<IdentifierType, std::uint8_t*> boxes[] = {
      {'ispb', &gPref->fInversePictButton}, {'orgr', &gPref->fMarqueOrigine}, {'dbcp', &gPref->fDoubleClicPalette},
      {'pafo', &gPref->fFocusPalette},      {'iopt', &gPref->fInverseOption}, {'beep', &gPref->fSonManipulation},
      {'nobp', &gPref->fMuet},              {'palo', &gPref->fRouvrirPalettes}};
  for (const auto& [id, flag] : boxes)
    IBCheckBox(page, id, flag, nullptr);
  IEdit(page, 'flus', &gPref->fFlush, nullptr);
  IEdit(page, 'kbar', &gPref->fKbArret, nullptr);
  if (TView* navi = page->FindSubView('navi'))
    navi->Show(false, false);
}

void SelectPalPrefLib(std::int32_t command)
{
  TView* page = AppPage(command);
  if (page == nullptr)
    return;
  // The three buttons of a group share one field, and the number given to each is the value it
  // stands for: 0, 1 or 2 in fChemins1, and the same again in fChemins2 for the second group.
  IBRadio(page, 'appl', &gPref->fChemins1, 0, nullptr);
  IBRadio(page, 'file', &gPref->fChemins1, 1, nullptr);
  IBRadio(page, 'abso', &gPref->fChemins1, 2, nullptr);
  IBRadio(page, 'app2', &gPref->fChemins2, 0, nullptr);
  IBRadio(page, 'fil2', &gPref->fChemins2, 1, nullptr);
  IBRadio(page, 'abs2', &gPref->fChemins2, 2, nullptr);
  IBCheckBox(page, 'csav', &gPref->fSansReglages, nullptr);
  IBCheckBox(page, 'asav', &gPref->fAutoSave, nullptr);
}

void SelectPalPrefDWGDXF(std::int32_t command)
{
  TView* page = AppPage(command);
  // gPref is tested here as well, because this initializer also runs when AppPage has answered
  // null for want of a gPref.
  DWGDXFParam* exchange = gPref != nullptr ? gPref->fDWGDXF : nullptr;
  if (page == nullptr || exchange == nullptr)
    return;
  IEdit(page, 'iprm', &exchange->fIprm, nullptr);
  // The unit values run from 1 to 3 here, whereas the path choices of the library page start at 0.
  IBRadio(page, 'metr', &exchange->fUnits, 1, nullptr);
  IBRadio(page, 'engl', &exchange->fUnits, 2, nullptr);
  IBRadio(page, 'auto', &exchange->fUnits, 3, nullptr);
  // The pop-up is bound to the global variable and not to the exchange record, so the choice is
  // shared by the whole run and is not part of gPref.
  IPopMenu(page, 'exvr', &gOdExportVersion, nullptr, 0, nullptr, nullptr, nullptr);
}

void SelectPalPrefImport(std::int32_t command)
{
  TView* page = AppPage(command);
  // The same order as on the DWG/DXF page: this line must cope with a null gPref, and the test
  // below then covers the page and the record together.
  ImportParam* import = gPref != nullptr ? gPref->fImport : nullptr;
  if (page == nullptr || import == nullptr)
    return;
  IPopMenu(page, 'pol1', &import->fTextFont, nullptr, 0, nullptr, nullptr, nullptr);
  IPopMenu(page, 'pol2', &import->fDimensionFont, nullptr, 0, nullptr, nullptr, nullptr);
  const std::pair<IdentifierType, std::uint8_t*> boxes[] = {
      {'line', &import->fLines},       {'circ', &import->fCircles}, {'text', &import->fTexts},
      {'cota', &import->fDimensions},  {'acce', &import->fAccessories}, {'huis', &import->fFrames},
      {'area', &import->fAreas},       {'bloc', &import->fBlocks},  {'open', &import->fOpenings}};
  for (const auto& [id, flag] : boxes)
    IBCheckBox(page, id, flag, nullptr);
  IEdit(page, 'rapp', &import->fRatio, nullptr);
}

void ActionBGColor(void*)
{
  // The control is not used: an application page belongs to no document, so the one to recolour is
  // taken from the front window. When that window has no TKuvDoc, only the preference has changed.
  TWindow* front = gApplication != nullptr ? gApplication->GetFrontWindow() : nullptr;
  auto* doc = front != nullptr ? dynamic_cast<TKuvDoc*>(front->GetDocument()) : nullptr;
  if (doc == nullptr || gPref == nullptr)
    return;
  // The document keeps a background colour of its own. It is written before Tracer is called, so
  // the redraw comes after the new value is in place.
  doc->GetBase()->GetAnnexParam().fCouleurFond = static_cast<std::uint32_t>(gPref->fCouleurFond);
  doc->GetBase()->Modified(1);
  doc->Tracer(2);
}

void DialShortCut()
{
  TWindow* active = gApplication != nullptr ? gApplication->GetActiveWindow() : nullptr;
  if (active == nullptr)
    return;
  // One sheet at most is open: a second request brings the existing one forward and builds
  // nothing.
  if (TWindow* sheet = gApplication->GetWindowByIdentifier(kShortCutView)) {
    sheet->Select();
    return;
  }
  // The sheet goes with the active document, whose menus it keeps, but closing it leaves the
  // document as it was (its description says so).
  TWindow* sheet = TViewServer::NewTemplateWindow(kShortCutView, active->GetDocument());
  if (sheet == nullptr)
    return;
  CLongRect_AC& r = gDialShortCutRect;
  // A rectangle without height or width, such as {0, 0, 0, 0}, means that no sheet has been placed
  // in this run. The frame of the template is then kept in the global, and later sheets are set to
  // it.
  if (r.top >= r.bottom || r.left >= r.right) {
    const VRect frame = sheet->GetFrame();
    r = {frame.top, frame.left, frame.bottom, frame.right};
  }
  sheet->SetFrame({r.top, r.left, r.bottom, r.right}, false);
  if (TView* picture = sheet->FindSubView('pict'))
    picture->Show(false, false);
  if (auto* pdf = dynamic_cast<TPdfView*>(sheet->FindSubView(kPdfView))) {
    // The page is sized and the controls are bound before Open and Show, so the sheet does not
    // appear with an unfitted page.
    FitPdfView(*pdf);
    ISlider(sheet, 'echl', &pdf->fZoom, ActionPage);
    // The four buttons share one action, which tells them apart by these identifiers.
    for (IdentifierType id : {'I<<<', '<<<<', '>>>>', '>>>I'})
      IPictButton(sheet, id, 1, ActionPage);
  }
  sheet->Open();
  sheet->Show(true, true);
}

void ActionPage(void* control)
{
  TView* view = AsView(control);
  TWindow* window = view->GetWindow();
  auto* pdf = window != nullptr ? dynamic_cast<TPdfView*>(window->FindSubView(kPdfView)) : nullptr;
  if (pdf == nullptr)
    return;
  std::unique_ptr<PdfDocument> document = TPdfView::GetPDFDocument();
  // Without a document the count is taken as 1, so the four moves all end on page 1 and FitPdfView
  // then leaves the frame alone.
  const std::int32_t n = document != nullptr ? document->PageCount() : 1;
  switch (view->GetIdentifier()) {
    case '>>>>':
      // The moves stop at the ends and do not wrap: on page 5 of 5 the result is min(6, 5) = 5,
      // and going back from page 1 gives max(0, 1) = 1.
      pdf->fPage = std::min(pdf->fPage + 1, n);
      break;
    case '<<<<':
      pdf->fPage = std::max(pdf->fPage - 1, 1);
      break;
    case '>>>I':
      pdf->fPage = n;
      break;
    case 'I<<<':
      pdf->fPage = 1;
      break;
    // The zoom slider 'echl' arrives here: the page number stays, and the steps after the switch
    // fit the view to the new zoom.
    default:
      break;
  }
  // Fitted on every call, since pages of one document may differ in size.
  FitPdfView(*pdf);
  pdf->Invalidate();
}
