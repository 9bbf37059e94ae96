// The grid, snap, element-parameter, model-box, print, perspective and OpenGL pages of page window 1.
#include "ui/pages/PageCommon.h"
#include "ui/pages/Pages.h"
#include "ui/pages/PrefWindow.h"

#include "database/AnnexParam.h"
#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/ElemD.h"
#include "database/ElemBase.h"
#include "database/OutputParams.h"
#include "database/Param.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "foundation/ELBDD.h"
#include "platform/framework/FileNameDialogs.h"
#include "shell/TKuVPrint.h"
#include "shell/TKuvDoc.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BItems.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"
#include "widgets/PalKuV.h"
#include "widgets/PictButton.h"
#include "widgets/TKuVDrawingFlagList.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace platform;

// The print-scale choice, shared with the print palette for the whole run.
EShort gScalePrintIndex{1};

namespace {

constexpr std::uint32_t kTextFileType = 'TEXT';
constexpr std::uint32_t kPersPalette = 1019;
// Given to the hidden PrintValues view when the print page is built, and used by PrintValuesOf to
// find it again.
constexpr IdentifierType kPageValues = 'pval';
// The print scales a page takes: far beyond any plan or detail, but never zero or negative.
constexpr double kPlusPetiteEchelle = 1e-6;
constexpr double kPlusGrandeEchelle = 1e6;

// Answers null both when the document has no preferences and when they hold no perspective record,
// so callers have one pointer to test.
PersParam* Pers(TKuvDoc* doc)
{
  return PrefsOf(doc) != nullptr ? PrefsOf(doc)->fPersParam : nullptr;
}

// The print scale and origin a print page edits: the database keeps them as plain numbers, so the
// page binds these fields and copies them back.
class PrintValues : public TView {
public:
  PrintValues() = default;
  // The copy constructor is protected, so the copy is made with new inside the class;
  // std::make_unique could not reach the constructor.
  std::unique_ptr<TView> Clone() const override { return std::unique_ptr<TView>(new PrintValues(*this)); }
  EReel fScale{1.0};
  ELBDD fOriginX{0.0};
  ELBDD fOriginY{0.0};

protected:
  PrintValues(const PrintValues& other) = default;
};

// Works from any control of the page: up to its window, to the page now shown there, then down to
// the holder. The answer is null when the page shown has no such holder, and callers must test for
// it.
PrintValues* PrintValuesOf(TView* control)
{
  TView* page = ShownPage(control->GetWindow());
  return page != nullptr ? dynamic_cast<PrintValues*>(page->FindSubView(kPageValues)) : nullptr;
}

// The print scale as the page edits it: a scale is a positive factor, so the field refuses zero and
// the negatives where they are typed.
EReel PrintScaleField(double scale)
{
  EReel field(scale);
  // The limits travel with the field, so a scale assigned to the holder must come from this
  // function; a plain EReel would lose them.
  field.SetLimits(kPlusPetiteEchelle, kPlusGrandeEchelle);
  return field;
}

void ActionPrintValues(void* control)
{
  TKuvDoc* doc = PageDocument(control);
  PrintValues* values = PrintValuesOf(AsView(control));
  if (doc == nullptr || values == nullptr)
    return;
  // The scale and both origin fields share this action, which cannot tell which one was edited.
  // The scale is therefore written each time, and the origin only when it differs from the
  // document's.
  SetPrintScale(*doc, values->fScale.Get());
  // Only an origin the user changes is chosen: a changed scale keeps the drawing centred.
  const XPoint2 origin{values->fOriginX.Get(), values->fOriginY.Get()};
  // A difference in one coordinate is enough, and both are then written: with (10, 5) in the
  // document and 12 typed for x, the origin set is (12, 5).
  if (origin.x != GetPrintOrigin(*doc).x || origin.y != GetPrintOrigin(*doc).y)
    SetPrintOrigin(*doc, origin);
  doc->GetBase()->Modified(1);
}

// The document's perspective result follows a change when it shows one and recomputes by itself.
void RedrawIfHiddenLine(TKuvDoc* doc)
{
  PersParam* pers = Pers(doc);
  if (pers != nullptr && pers->fHiddenLineDisplay != 0 && pers->fRedrawOnChange != 0)
    doc->Tracer(3);
}

}  // namespace

// Grid page.

void ActionModifGrid(void* control)
{
  TKuvDoc* doc = PageDocument(control);
  if (doc == nullptr)
    return;
  // The mark is set even while the grid is hidden; otherwise showing it later could use a list
  // made from the old values. The redraw below is needed only when the grid is visible.
  doc->GetBase()->SetGridListStale(1);
  if (PrefsOf(doc)->fTrame != nullptr && PrefsOf(doc)->fTrame->fAffiche != 0)
    doc->Retracer();
}

void ActionSelectFile(void* control)
{
  ActionModifGrid(control);
  TKuvDoc* doc = PageDocument(control);
  Trame* grid = doc != nullptr ? PrefsOf(doc)->fTrame : nullptr;
  if (grid == nullptr)
    return;
  TFileName file;
  // SelectFile answers 0 when a file was chosen. After a cancel the earlier path stays, and
  // LoadPointFile below is called with that path.
  if (SelectFile(file, {kTextFileType}) == 0 && file.IsValid())
    grid->SetFichierPoints(file.GetPath());
  grid->LoadPointFile();
  // Only the last part of the path is shown: for /plans/points.txt the text is points.txt, and an
  // empty path gives an empty text.
  if (auto* name = dynamic_cast<TStaticText*>(AsView(control)->GetWindow()->FindSubView('name')))
    name->SetText(grid->GetFichierPoints().filename().string(), true);
}

// The pages of this window open alike: SelectPalPref1 shows the page of the command, ShownPage
// gives its view, and the controls are then bound to fields of the document's preference record by
// address. When the page or the record is missing, nothing is bound. The record must stay in place
// as long as the page uses it.
void SelectPalPrefGrid(TKuvDoc& doc, std::int32_t command)
{
  TView* page = ShownPage(SelectPalPref1(doc, command));
  Trame* grid = PrefsOf(&doc) != nullptr ? PrefsOf(&doc)->fTrame : nullptr;
  if (page == nullptr || grid == nullptr)
    return;
  IBCheckBox(page, 'agrd', &grid->fAffiche, ActionModifGrid);
  IEdit(page, 'orix', &grid->fOrigineX, ActionModifGrid);
  IEdit(page, 'oriy', &grid->fOrigineY, ActionModifGrid);
  IEdit(page, 'rayo', &grid->fEtendue, ActionModifGrid);
  IEdit(page, 'angl', &grid->fAngle, ActionModifGrid);
  IEdit(page, 'grdx', &grid->fPasX, ActionModifGrid);
  IEdit(page, 'grdy', &grid->fPasY, ActionModifGrid);
  IEdit(page, 'grdd', &grid->fPasTriangle, ActionModifGrid);
  IEdit(page, 'grda', &grid->fPasAngle, ActionModifGrid);
  IEdit(page, 'grdr', &grid->fPasAnneau, ActionModifGrid);
  IBRadio(page, 'gri1', &grid->fType, 1, ActionModifGrid);
  IBRadio(page, 'gri2', &grid->fType, 2, ActionModifGrid);
  IBRadio(page, 'gri3', &grid->fType, 3, ActionModifGrid);
  // Type 4 takes its points from a file, so this button asks for one; ActionSelectFile begins with
  // ActionModifGrid and so does the work of the other three as well.
  IBRadio(page, 'gri4', &grid->fType, 4, ActionSelectFile);
  IColor(page, 'coul', &grid->fCouleur, nullptr, nullptr);
  if (auto* name = dynamic_cast<TStaticText*>(page->FindSubView('name')))
    name->SetText(grid->GetFichierPoints().filename().string(), false);
  doc.UpdatePictButtonState('GRID', grid->fCalage != 0);
}

// Snap page.

void SelectPalPrefSnap(TKuvDoc& doc, std::int32_t command)
{
  TView* page = ShownPage(SelectPalPref1(doc, command));
  PrefSnap* snap = PrefsOf(&doc) != nullptr ? PrefsOf(&doc)->fPrefSnap : nullptr;
  if (page == nullptr || snap == nullptr)
    return;
  IBCheckBox(page, 'flye', &snap->fFly, nullptr);
  // The pairs hold values, not addresses: the buttons are set once, as the page opens, and this
  // table does not follow later changes. They are reached through the document and not through the
  // page.
  const std::pair<IdentifierType, std::uint8_t> states[] = {
      {'HIST', snap->fHist},  {'SNAP', snap->fSnap},           {'AHIS', snap->fAutoHist},
      {'SNPZ', snap->fZSnap}, {'SNPX', snap->fXSnap},          {'SNPP', snap->fPSnap},
      {'SNPO', snap->fOSnap}, {'SNPL', snap->fLSnap},          {'SNPK', snap->fSnapExtremite},
      {'SNPI', snap->fSnapGreen1}, {'SNPY', snap->fSnapGreen2}, {'SNPV', snap->fVSnap}};
  for (const auto& [button, on] : states)
    doc.UpdatePictButtonState(button, on != 0);
}

// Element-parameter page.

void SelectPalElemParam(TKuvDoc& doc, std::int32_t command)
{
  TView* page = ShownPage(SelectPalPref1(doc, command));
  ElemParam* param = PrefsOf(&doc) != nullptr ? PrefsOf(&doc)->fElemParam : nullptr;
  if (page == nullptr || param == nullptr)
    return;
  BaseDD* base = doc.GetBase();
  // The lists to choose from belong to the database, while the choices themselves are kept in the
  // ElemParam record.
  IPopMenu(page, 'lmnu', &param->fLayer, static_cast<Liste*>(base->GetListeCalque()), 0, nullptr, nullptr,
           nullptr);
  IEdit(page, 'refe', &param->fReference, nullptr);
  IDrawingFlagList(page, 'DRAF', &param->fDrawings, static_cast<Liste*>(base->GetDrawingListe()), nullptr);
}

// Model-box page.

void ActionBoiteVisible(void* control)
{
  TKuvDoc* doc = PageDocument(control);
  BaseParam* box = PrefsOf(doc) != nullptr ? PrefsOf(doc)->fBaseParam : nullptr;
  if (box == nullptr)
    return;
  // Redrawn whether the box was switched on or off, since hiding it must also take it off the
  // drawing. The corners are left to ActionBoiteVal.
  doc->GetBase()->GetAnnexParam().fBoiteVisible = box->fVisible;
  doc->Tracer(2);
}

void ActionBoiteVal(void* control)
{
  TKuvDoc* doc = PageDocument(control);
  BaseParam* box = PrefsOf(doc) != nullptr ? PrefsOf(doc)->fBaseParam : nullptr;
  if (box == nullptr)
    return;
  // The six corner fields share this action, so the whole box is copied from the page's record to
  // the database whichever field was edited.
  AnnexParam& annex = doc->GetBase()->GetAnnexParam();
  annex.fBoiteVisible = box->fVisible;
  annex.fBoite1 = {box->fXMin.Get(), box->fYMin.Get(), box->fZMin.Get()};
  annex.fBoite2 = {box->fXMax.Get(), box->fYMax.Get(), box->fZMax.Get()};
  doc->GetBase()->Modified(1);
  // A hidden box has nothing on the drawing to bring up to date, so its new corners are stored
  // without a redraw.
  if (box->fVisible != 0)
    doc->Tracer(2);
}

void SelectPalPrefSpecial(TKuvDoc& doc, std::int32_t command)
{
  TView* page = ShownPage(SelectPalPref1(doc, command));
  BaseParam* box = PrefsOf(&doc) != nullptr ? PrefsOf(&doc)->fBaseParam : nullptr;
  if (page == nullptr || box == nullptr)
    return;
  // The page edits the BaseParam record, but the box in force is the one in the database. It is
  // copied over before the controls are bound; otherwise the page would show the record's earlier
  // values, and the first edit would write them all back.
  const AnnexParam& annex = doc.GetBase()->GetAnnexParam();
  box->fVisible = annex.fBoiteVisible;
  box->fXMin = ELBDD(annex.fBoite1.x);
  box->fYMin = ELBDD(annex.fBoite1.y);
  box->fZMin = ELBDD(annex.fBoite1.z);
  box->fXMax = ELBDD(annex.fBoite2.x);
  box->fYMax = ELBDD(annex.fBoite2.y);
  box->fZMax = ELBDD(annex.fBoite2.z);
  IBCheckBox(page, 'bvis', &box->fVisible, ActionBoiteVisible);
  const std::pair<IdentifierType, ELBDD*> corners[] = {{'xMin', &box->fXMin}, {'yMin', &box->fYMin},
                                                       {'zMin', &box->fZMin}, {'xMax', &box->fXMax},
                                                       {'yMax', &box->fYMax}, {'zMax', &box->fZMax}};
  for (const auto& [id, field] : corners)
    IEdit(page, id, field, ActionBoiteVal);
}

// Print page.

double PrintScaleOfItem(const char* text)
{
  // The answer 0 stands for "not a ratio", and ActionPrintScalePage tests for exactly this value.
  if (text == nullptr)
    return 0.0;
  const char* slash = std::strchr(text, '/');
  if (slash == nullptr)
    return 0.0;
  // strtol stops at the first character that is not a digit and gives 0 when it finds no number.
  // So "1/50" gives 50 ÷ 1 = 50, "2/1" gives 0.5, and "x/50" gives 0. Testing a for 0 also keeps
  // the division defined.
  const long a = std::strtol(text, nullptr, 10);
  const long b = std::strtol(slash + 1, nullptr, 10);
  if (a == 0 || b == 0)
    return 0.0;
  return static_cast<double>(b) / static_cast<double>(a);
}

void ActionPrintScalePage(void* control)
{
  auto* menu = dynamic_cast<TPopup*>(AsView(control));
  TKuvDoc* doc = PageDocument(control);
  if (menu == nullptr || doc == nullptr)
    return;
  const double scale = PrintScaleOfItem(menu->GetItemText(menu->GetCurrentItem()).c_str());
  // An item that is not a ratio leaves the scale of the document unchanged.
  if (scale == 0.0)
    return;
  SetPrintScale(*doc, scale);
  doc->GetBase()->Modified(1);
  // The holder has to follow the new scale: ActionPrintValues writes the holder's scale to the
  // document at each edit, so an old value left here would undo the choice when an origin is next
  // typed.
  if (PrintValues* values = PrintValuesOf(menu)) {
    values->fScale = PrintScaleField(scale);
    IEdit(menu->GetWindow(), 'echl', &values->fScale, ActionPrintValues);
  }
}

void SelectPalPrint(TKuvDoc& doc, std::int32_t command)
{
  TView* page = ShownPage(SelectPalPref1(doc, command));
  PrintingParam* print = PrefsOf(&doc) != nullptr ? PrefsOf(&doc)->fPrintingParam : nullptr;
  if (page == nullptr || print == nullptr)
    return;
  // The holder is an invisible view so that it can belong to the page: the fields bound below are
  // members of it, and they live exactly as long as the page keeps it.
  auto holder = std::make_unique<PrintValues>();
  holder->SetIdentifier(kPageValues);
  holder->Show(false, false);
  holder->fScale = PrintScaleField(GetPrintScale(doc));
  const XPoint2 origin = GetPrintOrigin(doc);
  holder->fOriginX = ELBDD(origin.x);
  holder->fOriginY = ELBDD(origin.y);
  // Ownership passes to the page and holder is empty after the move, so the binding goes through
  // the pointer AddSubView returns.
  auto* values = static_cast<PrintValues*>(page->AddSubView(std::move(holder)));
  IEdit(page, 'echl', &values->fScale, ActionPrintValues);
  IEdit(page, 'orix', &values->fOriginX, ActionPrintValues);
  IEdit(page, 'oriy', &values->fOriginY, ActionPrintValues);
  IEdit(page, 'nbph', &print->fPagesAcross, nullptr);
  IEdit(page, 'nbpv', &print->fPagesDown, nullptr);
  IBCheckBox(page, 'cadv', &print->fFrameShown, nullptr);
  IColor(page, 'coul', &print->fFrameColour, nullptr, nullptr);
  IBCheckBox(page, 'scol', &print->fColourByPen, nullptr);
  IBCheckBox(page, 'sepa', &print->fWidthsKept, nullptr);
  // The identifiers are built from three letters and a digit: i = 0 gives 'epa1' and 'col1', i = 1
  // gives 'epa2' and 'col2'. One character holds the digit, so kPens must not exceed 9.
  for (int i = 0; i < PrintingParam::kPens; ++i) {
    const auto digit = static_cast<IdentifierType>('1' + i);
    IEdit(page, ('e' << 24) | ('p' << 16) | ('a' << 8) | digit, &print->fPenWidths[i], nullptr);
    IColor(page, ('c' << 24) | ('o' << 16) | ('l' << 8) | digit, &print->fPenColours[i], nullptr, nullptr);
  }
  IPopMenu(page, 'scal', &gScalePrintIndex, nullptr, 0, nullptr, ActionPrintScalePage, nullptr);
}

// Perspective page.

void ActionPersPrefSeg(void* control)
{
  auto* box = dynamic_cast<TCheckBox*>(AsView(control));
  if (box == nullptr || box->GetWindow() == nullptr)
    return;
  // The view that depends on a box has the box's identifier plus one, which raises the last
  // letter: 'segm' governs 'segn', and in ActionPersPrefFace 'face' governs 'facf'. Renaming a box
  // therefore means renaming its view too.
  ShowView(box->GetWindow(), box->GetIdentifier() + 1, box->GetValue() != 0);
}

void ActionPersPrefFace(void* control)
{
  auto* box = dynamic_cast<TCheckBox*>(AsView(control));
  PersParam* pers = Pers(PageDocument(control));
  if (box == nullptr || pers == nullptr)
    return;
  TWindow* window = box->GetWindow();
  if (box->GetValue() != 0) {
    ShowView(window, box->GetIdentifier() + 1, true);
    // Two views follow the shadow mode: mode 0 shows neither, mode 1 shows both, and mode 2 shows
    // 'omb1' alone.
    ShowView(window, 'omb1', pers->fShadowMode != 0);
    ShowView(window, 'omb2', pers->fShadowMode == 1);
  } else {
    ShowView(window, box->GetIdentifier() + 1, false);
  }
}

void ActionModifOmbre(void* control)
{
  auto* menu = dynamic_cast<TPopup*>(AsView(control));
  TKuvDoc* doc = PageDocument(control);
  PersParam* pers = Pers(doc);
  if (menu == nullptr || pers == nullptr)
    return;
  // Menu items count from 1 and shadow modes from 0, so item 3 stores mode 2. An item outside 1..3
  // leaves the mode as it was.
  const std::int16_t item = menu->GetCurrentItem();
  if (item >= 1 && item <= 3)
    pers->fShadowMode = static_cast<std::uint8_t>(item - 1);
  // The new mode changes which shadow views are visible. ActionPersPrefFace needs the check box as
  // its control, not this menu, so the box is looked up and passed.
  if (TView* face = menu->GetWindow()->FindSubView('face'))
    ActionPersPrefFace(face);
  RedrawIfHiddenLine(doc);
}

// The bound control deals with the value itself; what is left for the sun, light and north
// controls is the redraw, under the conditions of RedrawIfHiddenLine.
void ActionHeliodon(void* control)
{
  if (TKuvDoc* doc = PageDocument(control))
    RedrawIfHiddenLine(doc);
}

void ActionAutoCenter2(void* control)
{
  if (TKuvDoc* doc = PageDocument(control))
    if (PalKuV* palette = doc->GetPal(kPersPalette))
      UpdateValue(palette, 'acen');
}

void SelectPalPrefPerspective(TKuvDoc& doc, std::int32_t command)
{
  TView* page = ShownPage(SelectPalPref1(doc, command));
  PersParam* pers = Pers(&doc);
  if (page == nullptr || pers == nullptr)
    return;
  // The pop-up needs an item number, so it is derived from the stored mode before the menu is
  // bound: mode 0 selects item 1. ActionModifOmbre makes the opposite step.
  pers->fShadowItem = EUShort(static_cast<std::uint16_t>(pers->fShadowMode + 1));
  IButton(page, 'redr', ActionPrefAffichage2);
  IBCheckBox(page, 'auto', &pers->fRedrawOnChange, nullptr);
  IBCheckBox(page, 'segm', &pers->fSegments, ActionPersPrefSeg);
  IBCheckBox(page, 'mono', &pers->fOneColour, nullptr);
  IColor(page, 'coul', &pers->fColour, nullptr, nullptr);
  IBCheckBox(page, 'face', &pers->fFaces, ActionPersPrefFace);
  IPopMenu(page, 'ombr', &pers->fShadowItem, nullptr, 0, nullptr, ActionModifOmbre, nullptr);
  IPopMenu(page, 'mnuJ', &pers->fSunDay, nullptr, 0, nullptr, ActionHeliodon, nullptr);
  IPopMenu(page, 'mnuM', &pers->fSunMonth, nullptr, 0, nullptr, ActionHeliodon, nullptr);
  IPopMenu(page, 'mnuH', &pers->fSunHour, nullptr, 0, nullptr, ActionHeliodon, nullptr);
  IPopMenu(page, 'mnuI', &pers->fSunMinute, nullptr, 0, nullptr, ActionHeliodon, nullptr);
  IEdit(page, 'lati', &pers->fLatitude, ActionHeliodon);
  IEdit(page, 'onbr', &pers->fAttenuatedLight, ActionHeliodon);
  IEdit(page, 'nord', &pers->fNorth, ActionHeliodon);
  IEdit(page, 'visi', &pers->fViewAngle, nullptr);
  IBCheckBox(page, 'selc', &pers->fSelc, nullptr);
  IBCheckBox(page, 'acen', &pers->fAutoCentre, ActionAutoCenter2);
  // The views that depend on the two boxes start as the boxes say.
  for (IdentifierType id : {'segm', 'face'})
    if (TView* box = page->FindSubView(id))
      (id == 'segm' ? ActionPersPrefSeg : ActionPersPrefFace)(box);
}

// OpenGL page.

void ActionRedraw(void* control)
{
  if (TKuvDoc* doc = PageDocument(control))
    doc->Tracer(3);
}

namespace {

// The display mode or the acceleration changed: every element's display list is rebuilt.
void ActionOpenGLMode(void* control)
{
  TKuvDoc* doc = PageDocument(control);
  if (doc == nullptr)
    return;
  BaseDD* base = doc->GetBase();
  base->SetDisplayListStale(1);
  // Element numbers run from 1 to GetNbElem inclusive, and a number for which GetElem answers null
  // is passed over. All the marks are set before the redraw, which would otherwise run with
  // elements not yet marked.
  for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id)
    if (ElemBase* e = base->GetElem(id))
      e->FlagON(elemflag::kListStale);
  // Called once the loop has finished with the element pointers; e must not be kept beyond this
  // point.
  base->Unlock();
  doc->Tracer(3);
}

}  // namespace

void SelectPalOpenGL(TKuvDoc& doc, std::int32_t command)
{
  TView* page = ShownPage(SelectPalPref1(doc, command));
  GreenParam* green = PrefsOf(&doc) != nullptr ? PrefsOf(&doc)->fGreenParam : nullptr;
  OpenGLParam* gl = PrefsOf(&doc) != nullptr ? PrefsOf(&doc)->fOpenGLParam : nullptr;
  if (page == nullptr || green == nullptr || gl == nullptr)
    return;
  IBRadio(page, 'nogl', &green->fOpenGLMode, 0, ActionOpenGLMode);
  IBRadio(page, 'segm', &green->fOpenGLMode, 1, ActionOpenGLMode);
  IBRadio(page, 'face', &green->fOpenGLMode, 2, ActionOpenGLMode);
  IBCheckBox(page, 'accl', &gl->fAcceleration, ActionOpenGLMode);
  // The box is bound as usual and then hidden, so the setting keeps its value but cannot be
  // changed from this page.
  ShowView(page, 'accl', false);
  // The settings from here on use ActionRedraw: they redraw the document but do not mark the
  // elements' display lists, which only the mode and the acceleration do.
  IBCheckBox(page, 'dirl', &gl->fDirl, ActionRedraw);
  IBCheckBox(page, 'slin', &gl->fSlin, ActionRedraw);
  IEdit(page, 'posx', &gl->fLightX, ActionRedraw);
  IEdit(page, 'posy', &gl->fLightY, ActionRedraw);
  IEdit(page, 'posz', &gl->fLightZ, ActionRedraw);
  IBCheckBox(page, 'infi', &gl->fAtInfinity, ActionRedraw);
  const std::pair<IdentifierType, EReel*> sliders[] = {
      {'ambi', &gl->fAmbient},  {'diff', &gl->fDiffuse},  {OpenGLParam::kControlSpecular, &gl->fSpecular},
      {'shin', &gl->fShininess}, {'cons', &gl->fConstantAttenuation}, {'line', &gl->fLinearAttenuation}};
  for (const auto& [id, field] : sliders)
    ISlider(page, id, field, ActionRedraw);
}
