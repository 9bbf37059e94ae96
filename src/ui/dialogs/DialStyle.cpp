// The dialogs of the text, hatch and dimension styles.
#include "ui/dialogs/DialStyle.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/Preference.h"
#include "database/PropertyDialogs.h"
#include "elements/drafting/StyleCotation.h"
#include "elements/drafting/StyleHachure.h"
#include "drawing/StyleTexte.h"
#include "foundation/ELBDD.h"
#include "foundation/Fontes.h"
#include "foundation/Unite.h"
#include "platform/framework/Application.h"
#include "platform/framework/Popup.h"
#include "shell/PostedCommands.h"
#include "shell/TKuVView.h"
#include "shell/TKuVWin.h"
#include "shell/TKuvDoc.h"
#include "ui/dialogs/DialCallbacksStyles.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"

#include <array>

namespace {

// Runs the windows that edit text, hatch and dimension styles, and registers them for the layers
// that open styles. Each dialog settles which document it works for, copies the style into edit
// values, binds these to controls, and writes them back only on OK. The text and hatch dialogs
// then pass the database's elements to an update function and ask for a redraw, which must follow
// the write-back so that the elements meet the new values. The dimension dialog changes the style
// alone.
constexpr std::int16_t kStyleTexteView = 1045;
constexpr std::int16_t kStyleHachureView = 1062;
constexpr std::int16_t kStyleCotationView = 1044;
constexpr std::int32_t kCmdRedraw = 32228;

// The position of a box is the bit number handed to its control, so 'bold' is bit 0 and 'extd' bit
// 6. Reordering the list would change what each box does to a face.
constexpr std::array<platform::IdentifierType, 7> kFaceBoxes = {'bold', 'ital', 'undr', 'outl', 'shad', 'cond', 'extd'};
// Paired by index with kDimensionBoxes: 0x100 at index 3 belongs to 'cumu'. The values skip some
// bits, so an index cannot be turned into a mask, and both arrays must change together.
constexpr std::array<std::uint16_t, 7> kDimensionFlags = {0x1, 0x2, 0x4, 0x100, 0x200, 0x400, 0x1000};
constexpr std::array<platform::IdentifierType, 7> kDimensionBoxes = {'extl', 'pert', 'hort', 'cumu', 'exli', 'nord', 'ttop'};

// A style edited from a list without a document at hand belongs to the active window's document.
TKuvDoc* DocOrActive(TKuvDoc* doc)
{
  // Without an application there is no window to ask, so a null doc comes back as null. It also
  // stays null when no window is active or its document is of another class, so callers still have
  // to test the result.
  if (doc != nullptr || platform::gApplication == nullptr)
    return doc;
  platform::TWindow* active = platform::gApplication->GetActiveWindow();
  return active != nullptr ? dynamic_cast<TKuvDoc*>(active->GetDocument()) : nullptr;
}

std::string NameOf(ElemListe& record)
{
  char name[256] = {};
  record.GetName(name);
  return name;
}

// The font pop-up lists the installed fonts, row by row of the font table.
void FillFontMenu(platform::TWindow* w)
{
  platform::TView* view = w->FindSubView('pol1');
  // The signature test makes the cast below valid; a window without such a pop-up is left as it
  // is.
  if (view == nullptr || view->GetStandardSignature() != 'bpop')
    return;
  auto* menu = static_cast<platform::TPopup*>(view);
  // Items left in the menu would shift the rows, and the chosen row is later read back as a row of
  // the font table.
  menu->DeleteAllItems();
  char name[Fontes::kNameSize];
  // Font rows count from 1, so the nth item appended is font row n.
  for (std::int16_t row = 1; row <= gFontes.GetNbNames(); ++row) {
    gFontes.IndToName(row, name, sizeof name);
    menu->AppendItem(name);
  }
}

// The downcast is unchecked: the record must really be a Style, which depends on registering each
// dialog under the view number of its own kind of record.
template <class Style>
std::int16_t RunStyle(std::int16_t (*dialog)(TKuvDoc*, Style&), TKuvDoc* doc, ElemListe& record)
{
  return dialog(doc, static_cast<Style&>(record));
}

// Hatch styles are opened through an interface of their own that expects a bool, so the dialog's 1
// or 0 is converted here.
class HatchDialog final : public StyleHachureDialog {
public:
  bool Edit(TKuvDoc* doc, StyleHachure& style) override { return DialStyleHachure(doc, style) != 0; }
};

}  // namespace

std::int16_t DialStyleTexte(TKuvDoc* doc, StyleTexte& style)
{
  doc = DocOrActive(doc);
  DialogFrame frame(kStyleTexteView, doc, gStyleTexteEditLocation);
  platform::TWindow* w = frame.GetWindow();
  EVStr name(NameOf(style).c_str());
  ELBDD height(style.GetHauteurTexte());
  ELBDD pitch(style.GetInterligne());
  EReel ratio;
  ratio.Set(style.GetLargeurSurHauteur());
  EShort frameType(style.GetTypeEncadrement());
  EShort attach(style.GetAttachPt());
  // Face and font row go into globals instead of locals, so they are reloaded from the style at
  // each opening and reach the style only on OK.
  gPoliceFace = style.GetFace();
  gFontes.NameToInd(style.GetPoliceName(0), &gPoliceIndex);

  IEdit(w, 'name', &name, nullptr);
  IEdit(w, 'haut', &height, nullptr);
  IEdit(w, 'inte', &pitch, nullptr);
  IEdit(w, 'honl', &ratio, nullptr);
  for (std::size_t bit = 0; bit < kFaceBoxes.size(); ++bit)
    IBCheckBoxField(w, kFaceBoxes[bit], &gPoliceFace, static_cast<std::int16_t>(bit), 2, DrawTextSample2);
  // Filled before it is bound below, because IPopMenu gets no list there and has to work with the
  // items already in the menu.
  FillFontMenu(w);
  IPopMenu(w, 'pol1', &gPoliceIndex, nullptr, 0, kNoFirtsItem, DrawTextSample2, nullptr);
  IEdit(w, 'text', &gSampleTexte, nullptr);
  // The frame type and attachment point are bound to no control, and these two views are hidden,
  // so OK writes back the values read at the start.
  frame.Hide('bord');
  frame.Hide('atch');
  // Draws the sample once for the opening values; after that the face boxes and the font pop-up
  // trigger it.
  DrawTextSample2(w);

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  style.SetHauteurTexte(height.Get());
  style.SetInterligne(pitch.Get());
  style.SetLargeurSurHauteur(ratio.Get());
  style.SetFace(gPoliceFace);
  char font[Fontes::kNameSize];
  // The style keeps its font by name, so the chosen row is translated back before it is stored.
  gFontes.IndToName(static_cast<std::int16_t>(gPoliceIndex), font, sizeof font);
  style.SetPoliceName(font, 0);
  style.SetTypeEncadrement(static_cast<std::int16_t>(frameType));
  style.SetAttachPt(static_cast<std::int16_t>(attach));
  style.SetName(name.GetPtr());
  BaseDD* base = doc != nullptr ? doc->GetBase() : nullptr;
  // Comes after the setters, so ActionSurTexte runs with the style already changed. Without a
  // database the result is 0.
  const std::uint32_t visited =
      base != nullptr
          ? base->DoToAll([](ElemListe* e, void*) { ActionSurTexte(static_cast<ElemBase*>(e)); }, nullptr)
          : 0;
  // A non-zero result implies a database and so a document, which is why doc can be dereferenced
  // here without a test of its own.
  if (visited > 0 && doc->GetMainWindow() != nullptr) {
    doc->GetMainWindow()->Invalidate();
    doc->PostCommand(new TCommandKuV(kCmdRedraw, doc));
  }
  return 1;
}

std::int16_t DialStyleHachure(TKuvDoc* doc, StyleHachure& style)
{
  doc = DocOrActive(doc);
  DialogFrame frame(kStyleHachureView, doc, gStyleHachuEditLocation);
  platform::TWindow* w = frame.GetWindow();
  EVStr name(NameOf(style).c_str());
  EAngle angle;
  angle.Set(style.GetAngle());
  ELBDD step(style.GetEspacement());
  ELBDD offset(style.GetDecalage());
  EShort thickness(style.GetEpaisseur());
  EShort lineType(style.GetTexture());
  EULong colour(style.GetCouleur(nullptr, 1));
  EULong brush(style.GetBrosse());
  // 1 stands for 'hach', 2 for 'ptrn' and 3 for a vector pattern. Only the first two have a radio
  // bound to this value.
  std::int32_t kind = style.GetKind();

  IEdit(w, 'name', &name, nullptr);
  IEdit(w, 'angl', &angle, nullptr);
  IEdit(w, 'pas_', &step, nullptr);
  IEdit(w, 'deca', &offset, nullptr);
  IColor(w, 'coul', &colour, nullptr, nullptr);
  ISelTx(w, 'txtr', &lineType, nullptr, nullptr);
  ISelEp(w, 'epai', &thickness, nullptr, nullptr);
  ISelBr(w, 'bros', &brush, nullptr, nullptr);
  IBRadio(w, 'hach', &kind, 1, ActionSelType);
  IBRadio(w, 'ptrn', &kind, 2, ActionSelType);
  // A vector pattern keeps its segments; the dialog only lets the user turn it into another kind.
  platform::TView* vector = frame.Find('patv');
  frame.Hide('patv');
  static constexpr std::array<platform::IdentifierType, 3> kKindRadios = {'hach', 'ptrn', 'patv'};
  // Keeps the array index within 0 to 2: kind 2 reads index 1, 'ptrn'. Another value matches no
  // radio, and the window keeps its initial state.
  if (kind >= 1 && kind <= 3) {
    platform::TView* radio = kind == 3 ? vector : frame.Find(kKindRadios[static_cast<std::size_t>(kind - 1)]);
    // Runs the radio's action by hand, so the window opens as if the current kind had just been
    // chosen.
    if (radio != nullptr)
      ActionSelType(radio);
  }

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  style.SetAngle(angle.Get());
  style.SetEspacement(step.Get());
  style.SetDecalage(offset.Get());
  style.SetTexture(static_cast<std::int16_t>(lineType));
  style.SetEpaisseur(static_cast<std::int16_t>(thickness));
  style.SetCouleur(static_cast<std::uint32_t>(colour));
  style.SetBrosse(static_cast<std::uint32_t>(brush));
  style.SetKind(static_cast<std::uint8_t>(kind));
  style.SetName(name.GetPtr());
  if (BaseDD* base = doc != nullptr ? doc->GetBase() : nullptr) {
    std::uint32_t id = style.GetID();
    // The lambda captures nothing, so the style's id travels through the void pointer; the local
    // outlives the walk.
    base->DoToAll([](ElemListe* e, void* styleId) { UpdateHacStyle(static_cast<ElemBase*>(e), styleId); }, &id);
    base->Modified(1);
  }
  // Unlike the text dialog, this asks for a redraw whether or not the walk met an element.
  if (TKuVView* view = doc != nullptr ? doc->GetDrawingView() : nullptr)
    view->InvalidateAll(1, 1);
  return 1;
}

std::int16_t DialStyleCotation(TKuvDoc* doc, StyleCotation& style)
{
  doc = DocOrActive(doc);
  DialogFrame frame(kStyleCotationView, doc, gStyleCotationEditLocation);
  platform::TWindow* w = frame.GetWindow();
  EVStr name(NameOf(style).c_str());
  EShort ext1(style.GetExt1Type());
  EShort ext2(style.GetExt2Type());
  ELBDD extension(style.GetExtVal());
  EULong textStyle(static_cast<std::uint32_t>(style.GetStyleTexteIndex()));
  EShort unit(style.GetUniteIndex());
  // Each check box needs an address of its own, so the style's flag bits are spread over one byte
  // each while the window is open.
  std::array<std::uint8_t, kDimensionFlags.size()> flags{};
  for (std::size_t i = 0; i < flags.size(); ++i)
    flags[i] = style.Is(kDimensionFlags[i]) ? 1 : 0;
  BaseDD* base = doc != nullptr ? doc->GetBase() : nullptr;
  // Units come from the global preferences and text styles from the document's database, so either
  // list can be null without the other.
  Liste* units = gPref != nullptr ? gPref->fUnites : nullptr;

  IEdit(w, 'name', &name, nullptr);
  IBExtCot(w, 'ext1', &ext1, -1, nullptr, nullptr);
  IBExtCot(w, 'ext2', &ext2, 1, nullptr, nullptr);
  IEdit(w, 'extv', &extension, nullptr);
  IPopMenu(w, 'unit', &unit, units, 1, gCurrentAsFirtsItem, ActionUniteStyle, nullptr);
  IPopMenu(w, 'styl', &textStyle, base != nullptr ? base->GetListeStyleTxt() : nullptr, 1, gNewAsFirtsItem,
           ActionTextStyle, nullptr);
  for (std::size_t i = 0; i < flags.size(); ++i)
    IBCheckBox(w, kDimensionBoxes[i], &flags[i], nullptr);

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  style.SetUniteIndex(static_cast<std::int16_t>(unit));
  style.SetStyleTexteIndex(static_cast<std::uint32_t>(textStyle));
  style.SetExt1Type(static_cast<std::int16_t>(ext1));
  style.SetExt2Type(static_cast<std::int16_t>(ext2));
  style.SetExtVal(extension.Get());
  // Writes each flag whether ticked or not, so clearing a box reaches the style too.
  for (std::size_t i = 0; i < flags.size(); ++i)
    style.SetFlag(kDimensionFlags[i], flags[i]);
  style.SetName(name.GetPtr());
  return 1;
}

void RegisterStyleDialogs()
{
  // Static because its address is registered and has to stay valid after this function returns.
  static HatchDialog hatch;
  StyleHachureDialogRegistration::Set(&hatch);
  // Text and dimension styles are found by view number, and the lambdas adapt the general record
  // signature to the typed dialogs through RunStyle.
  RegisterPropertyDialog(kStyleTexteView, [](TKuvDoc* doc, ElemListe& r) { return RunStyle(&DialStyleTexte, doc, r); });
  RegisterPropertyDialog(kStyleCotationView,
                         [](TKuvDoc* doc, ElemListe& r) { return RunStyle(&DialStyleCotation, doc, r); });
}
