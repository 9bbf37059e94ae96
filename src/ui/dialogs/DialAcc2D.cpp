// The 2-D symbol property dialog and the callbacks of its controls.
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/Calque.h"
#include "database/ElemD.h"
#include "database/PropertyDialogs.h"
#include "elements/building/Accessoire2D.h"
#include "drawing/AccessoireTrace.h"
#include "foundation/Messages.h"
#include "shell/TKuvDoc.h"
#include "ui/dialogs/DialCallbacksElements.h"
#include "ui/palettes/PalCallbacks.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"

#include <cstdio>
#include <numbers>
#include <string>

namespace {

// Edits a 2-D symbol through locals bound to the controls and writes them back once the dialog is
// confirmed. The kind of symbol (PDF, image or view of a library document) decides which fields
// are shown and which are stored. It lives in gEditedAccIsPdf and gEditedAccIsExt, which are set
// on opening, changed by ActionAddDocAcc2Dbis when another entry is picked, and read again after
// Run. The other actions show or hide neighbouring views or fill the scale field. Geometry comes
// last: the symbol is either fitted or rescaled about its centre.
constexpr std::int16_t kAcc2DView = 1038;
// First item of the layer-preset pop-up: the layers as the library document saved them.
constexpr std::int16_t kMsgCalquesSauves = 204;
constexpr std::uint32_t kCadre = 0x80000000;
constexpr std::uint32_t kSansTextes = 0x20000000;
constexpr std::uint32_t kCouleurUnie = 0x40000000;
constexpr std::uint32_t kRecalculAuto = 0x10000000;
// The reciprocal scales the scale field takes, from a thousand times larger to a hundred thousand
// times smaller.
constexpr double kScaleMin = 0.001;
constexpr double kScaleMax = 100000.0;

// The two sets are never shown together: a PDF shows this one, a library view the next, an image
// neither.
constexpr platform::IdentifierType kPdfIds[] = {'mdia', 'bmml', 'sta1', 'nump'};
constexpr platform::IdentifierType kVueIds[] = {'popr', 'lset', 'notx', 'fnbc', 'aclc', 'calc'};

// The parameter type fixes the table's length at 4, so adding an id to a table means changing the
// matching overload too. Ids without a view are skipped.
void ShowAll(platform::TView* in, const platform::IdentifierType (&ids)[4], bool shown)
{
  for (platform::IdentifierType id : ids)
    if (platform::TView* v = in->FindSubView(id))
      v->Show(shown, true);
}

void ShowAll(platform::TView* in, const platform::IdentifierType (&ids)[6], bool shown)
{
  for (platform::IdentifierType id : ids)
    if (platform::TView* v = in->FindSubView(id))
      v->Show(shown, true);
}

// Looks the view up from the control's parent, and does nothing when the control has no parent or
// the id is not found there.
void ShowSibling(platform::TView* control, platform::IdentifierType id, bool shown)
{
  if (platform::TView* super = control->GetSuperView())
    if (platform::TView* v = super->FindSubView(id))
      v->Show(shown, true);
}

// The kind of the library entry's file, by its suffix.
GenreSymbole GenreEntree(Liste* list, std::uint32_t id)
{
  // An entry that is missing or of another class leaves the path empty, and the kind is then
  // decided from that empty path.
  auto* entry = dynamic_cast<ElemBddListe*>(list->GetElement(id));
  std::filesystem::path file;
  if (entry != nullptr) {
    const platform::TFileName name = entry->GetFileName();
    if (name.IsValid())
      file = name.GetPath();
  }
  // The path has been copied into file, so nothing of the entry is used once the list is unlocked.
  list->Unlock();
  return GenreFichierSymbole(file);
}

std::int16_t DialAcc2D(TKuvDoc* doc, ElemListe& record)
{
  auto& acc = static_cast<Accessoire2D&>(record);
  BaseDD* base = BaseOf(doc, acc);
  acc.GetAccBase();
  DialogFrame frame(kAcc2DView, doc, gAccessoire2DEditLocation);
  platform::TWindow* window = frame.GetWindow();

  gEditedAccIsPdf = acc.IsImagePDF() ? 1 : 0;
  // PDF wins over image, so at most one of the two globals is 1.
  gEditedAccIsExt = gEditedAccIsPdf == 0 && acc.IsImageExt() ? 1 : 0;
  EULong entry(acc.GetBibID());
  // The symbol stores a single number, read as a page for a PDF and as a drawing otherwise. Each
  // field gets its own copy, and only the one that suits the final kind is written back.
  EShort page(acc.GetDessin());
  EShort drawing(acc.GetDessin());
  EShort preset(acc.GetReglageCalque());
  std::uint8_t recompute = 0;
  std::uint8_t fit = 0;
  std::uint8_t showFrame = acc.Is(kCadre) ? 1 : 0;
  // PDF symbols read these two bits as the whole page and multiply; views of a library document as
  // plain colour and no texts.
  std::uint8_t wholePage = acc.Is(kCouleurUnie) ? 1 : 0;
  std::uint8_t multiply = acc.Is(kSansTextes) ? 1 : 0;
  std::uint8_t noTexts = multiply;
  std::uint8_t plainColour = wholePage;
  std::uint8_t autoRecompute = acc.Is(kRecalculAuto) ? 1 : 0;
  const double oldScale = acc.GetEchelle();
  // The field shows the inverse of the stored scale: 0.02 appears as 50. A stored scale of 0 shows
  // as 0 and avoids the division.
  EReel reciprocal(oldScale != 0.0 ? 1.0 / oldScale : 0.0);
  // A scale of 0 would shrink the drawing to a point: the field refuses it with its alert.
  reciprocal.SetLimits(kScaleMin, kScaleMax);
  EULong colour(acc.GetCouleur(1));
  EShort texture(static_cast<std::int16_t>(acc.GetTexture()));
  EShort thickness(static_cast<std::int16_t>(acc.GetEpaisseur()));
  CommonValues common(acc);
  // Stored in radians, shown in degrees: π/2 appears as 90. The inverse conversion is made on the
  // way back.
  EReel angle(acc.GetOrientation() * 180.0 / std::numbers::pi);

  IPopMenu(window, 'popd', &entry, base != nullptr ? base->GetAcc2Liste() : nullptr, 1, gNewAsFirtsItem,
           &ActionAddDocAcc2Dbis, nullptr);
  IEdit(window, 'nump', &page, nullptr);
  IBCheckBox(window, 'mdia', &wholePage, nullptr);
  IBCheckBox(window, 'bmml', &multiply, nullptr);
  // Supplies both the drawing list and the layer presets; without it the two pop-ups are bound to
  // no list.
  BaseDD* library = base != nullptr ? base->GetAcc2Base(acc.GetBibID()) : nullptr;
  IPopMenu(window, 'popr', &drawing, library != nullptr ? library->GetDrawingListe() : nullptr, 1, kNoFirtsItem,
           nullptr, nullptr);
  if (library != nullptr)
    IPopMenu(window, 'lset', &preset, library->GetReglageCalque(), 1, GetKuvMessage(kMsgCalquesSauves),
             &ActionSelectReglageCalque, nullptr);
  else
    IPopMenu(window, 'lset', &preset, nullptr, 1, kNoFirtsItem, nullptr, nullptr);
  IBCheckBox(window, 'notx', &noTexts, nullptr);
  IBCheckBox(window, 'fnbc', &plainColour, nullptr);
  IBCheckBox(window, 'aclc', &autoRecompute, nullptr);
  IBCheckBox(window, 'calc', &recompute, nullptr);
  IBCheckBox(window, 'sfrm', &showFrame, &ActionShowFrame);
  // Sets the opening state that ActionShowFrame then maintains each time the box is clicked.
  if (showFrame == 0)
    frame.Hide('vfrm');
  IBCheckBox(window, 'fitc', &fit, &ActionFit);
  IEdit(window, 'echl', &reciprocal, nullptr);
  IPopMenu(window, 'scal', &gScalePrintIndex, nullptr, 0, kNoFirtsItem, &ActionPrintScaleSelection, nullptr);
  IColor(window, 'coul', &colour, nullptr, nullptr);
  ISelTx(window, 'txtr', &texture, nullptr, nullptr);
  ISelEp(window, 'epai', &thickness, nullptr, nullptr);
  common.Bind(frame, base);
  IEdit(window, 'angl', &angle, nullptr);

  // The same three cases as in ActionAddDocAcc2Dbis, here for the opening state; the two must stay
  // in step.
  if (gEditedAccIsPdf != 0) {
    for (platform::IdentifierType id : kVueIds)
      frame.Hide(id);
  } else {
    for (platform::IdentifierType id : kPdfIds)
      frame.Hide(id);
    if (gEditedAccIsExt != 0)
      for (platform::IdentifierType id : kVueIds)
        frame.Hide(id);
  }

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  if (base != nullptr)
    base->ReserveData();
  // The symbol's drawings are not offered here, so only its layer and reference go back.
  acc.SetCalque(static_cast<std::uint16_t>(static_cast<std::uint32_t>(common.layer)));
  acc.SetReference(common.reference);
  // Raised by a new entry, drawing, page or layer preset. Other edits do not rebuild the symbol
  // unless the 'calc' box is ticked.
  bool recalcul = false;
  if (static_cast<std::uint32_t>(entry) != acc.GetBibID()) {
    acc.SetBibID(entry);
    recalcul = true;
  }
  acc.SetOrientation(angle.Get() * std::numbers::pi / 180.0);
  // Read after Run, because picking another entry in the dialog can have changed the kind since
  // opening.
  if (gEditedAccIsPdf == 0) {
    acc.SetFlag(kSansTextes, noTexts != 0);
    acc.SetFlag(kCouleurUnie, plainColour != 0);
    acc.SetFlag(kRecalculAuto, autoRecompute != 0);
    if (static_cast<std::int16_t>(drawing) != acc.GetDessin()) {
      acc.SetDessin(drawing);
      recalcul = true;
    }
    if (static_cast<std::int16_t>(preset) != acc.GetReglageCalque()) {
      acc.SetReglageCalque(preset);
      recalcul = true;
    }
  } else {
    // The same two bits as in the other branch, taken from the PDF controls this time.
    acc.SetFlag(kCouleurUnie, wholePage != 0);
    acc.SetFlag(kSansTextes, multiply != 0);
    if (static_cast<std::int16_t>(page) != acc.GetDessin()) {
      acc.SetDessin(page);
      recalcul = true;
    }
  }
  acc.SetCouleur(colour);
  // Widened through a signed 32-bit value so that a negative number keeps its sign: −1 becomes
  // 0xFFFFFFFF and not 0x0000FFFF.
  acc.SetEpaisseur(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(thickness))));
  acc.SetTexture(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(texture))));
  acc.Modified();
  if (recalcul || recompute != 0)
    acc.RecalculPers();
  // Fitting takes the place of the typed scale, which is then ignored.
  if (fit != 0) {
    acc.FitToClip();
  } else {
    // The symbol is rescaled about the centre of its box, which stays where it was on the sheet.
    XPoint3 lo;
    XPoint3 hi;
    // The entry, drawing or angle may just have changed, so the box is computed again before its
    // centre is taken.
    acc.CalculEncombrement();
    const double typed = reciprocal.Get();
    if (acc.GetEncombrement(&lo, &hi) != 0 && oldScale != 0.0 && typed != 0.0) {
      const XPoint3 centre((lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2);
      const XPoint3 origin = acc.GetStoredOrigine();
      const double scale = 1.0 / typed;
      // The offset from origin to centre is taken back to scale 1, then to the new scale. With
      // centre 10, origin 4 and a scale going from 0.02 to 0.01, vx is 6 / 0.02 * 0.01 = 3 and the
      // origin moves to 7, which leaves the centre at 10.
      const double vx = (centre.x - origin.x) / oldScale * scale;
      const double vy = (centre.y - origin.y) / oldScale * scale;
      const XPoint3 moved(centre.x - vx, centre.y - vy, origin.z);
      acc.SetEchelle(scale);
      acc.SetOrigine(&moved);
      // The box still matches the old scale and origin until this call.
      acc.CalculEncombrement();
    }
  }
  acc.SetFlag(kCadre, showFrame != 0);
  return 1;
}

}  // namespace

void ActionAddDocAcc2Dbis(void* control)
{
  auto* menu = static_cast<BPopMenu*>(control);
  Liste* list = menu->GetListe();
  if (list == nullptr)
    return;
  const std::int16_t item = menu->GetCurrentItem();
  // These two items go through Add first, so the id read next is the one current after it. An id
  // of 0 leaves the kind and the fields as they were.
  if (item == 1 || item == 2)
    menu->Add();
  const std::uint32_t id = ReadFieldUnsigned(menu->GetValCur());
  if (id == 0)
    return;
  // Both are cleared first, so a library view, which sets neither below, ends with 0 and 0.
  gEditedAccIsPdf = 0;
  gEditedAccIsExt = 0;
  platform::TView* super = menu->GetSuperView();
  if (super == nullptr)
    return;
  const GenreSymbole kind = GenreEntree(list, id);
  if (kind == GenreSymbole::kPdf) {
    gEditedAccIsPdf = 1;
    ShowAll(super, kPdfIds, true);
    ShowAll(super, kVueIds, false);
  } else if (kind == GenreSymbole::kImage) {
    gEditedAccIsExt = 1;
    ShowAll(super, kPdfIds, false);
    ShowAll(super, kVueIds, false);
  } else {
    ShowAll(super, kPdfIds, false);
    ShowAll(super, kVueIds, true);
  }
}

void ActionShowFrame(void* control)
{
  auto* box = static_cast<platform::TCheckBox*>(control);
  ShowSibling(box, 'vfrm', box->IsOn());
}

void ActionFit(void* control)
{
  auto* box = static_cast<platform::TCheckBox*>(control);
  // Inverted compared with ActionShowFrame: ticking the box hides 'fitv'.
  ShowSibling(box, 'fitv', !box->IsOn());
}

void ActionPrintScaleSelection(void* control)
{
  auto* menu = static_cast<BPopMenu*>(control);
  const std::string text = menu->GetItemText(menu->GetCurrentItem());
  int a = 0;
  int b = 0;
  // "1/50" gives a = 1 and b = 50, so the field receives 50, the reciprocal it expects. Text of
  // another form, or a zero on either side, changes nothing.
  if (std::sscanf(text.c_str(), "%d/%d", &a, &b) != 2 || a == 0 || b == 0)
    return;
  platform::TView* super = menu->GetSuperView();
  auto* field = super != nullptr ? dynamic_cast<BEditVal*>(super->FindSubView('echl')) : nullptr;
  if (field == nullptr || field->GetValue() == nullptr)
    return;
  // The value behind the field is set before RestoreValue is called on the control.
  SetFieldReal(field->GetValue(), static_cast<double>(b) / a);
  field->RestoreValue();
}

// DialAcc2D is local to this source and is reached only through this registration.
void RegisterAcc2DDialogs()
{
  RegisterPropertyDialog(kAcc2DView, &DialAcc2D);
}
