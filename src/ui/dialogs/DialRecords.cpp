// The dialogs of named records, layers, layer presets, units, section definitions and library
// entries, and the objects through which the records below the shell reach them.
#include "ui/dialogs/DialRecords.h"

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/Calque.h"
#include "database/Coupe.h"
#include "database/ElemD.h"
#include "database/RecordDialogs.h"
#include "foundation/ELBDD.h"
#include "foundation/ListeDialogs.h"
#include "foundation/Messages.h"
#include "foundation/Unite.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Popup.h"
#include "shell/TKuvDoc.h"
#include "ui/dialogs/DialCallbacksStyles.h"
#include "ui/dialogs/DialEditAll.h"
#include "ui/dialogs/DialElemParam.h"
#include "ui/dialogs/DialPers.h"
#include "ui/dialogs/DialStyle.h"
#include "ui/frame/DialogFrame.h"
#include "ui/pages/Pages.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"

#include <string>

namespace {

// Runs the modal windows that edit list records, and plugs them into the interfaces through which
// lower layers ask for them. Each dialog loads the record into edit values, binds the window's
// controls to those values, runs the frame and writes back only after an accepting answer, so a
// cancelled window leaves the record as it was. The interface objects do no editing themselves:
// they answer 0 for a null record and otherwise forward to the dialog functions. Registration
// creates them once and must run before a lower layer can open a window.
constexpr std::int16_t kNameView = 1042;
constexpr std::int16_t kUnitView = 1027;
constexpr std::int16_t kSectionView = 1075;
constexpr std::int16_t kLibraryQuestionView = 1058;
// The first item of a cut plane's hatch pop-up: no hatching.
constexpr std::int16_t kMsgNoFill = 600;
constexpr std::int16_t kMsgLibraryDocument = 200;
// The plane rows of the section window, beyond the first, that the plane count shows or hides.
constexpr int kShownPlanes = 3;

// A four-character identifier whose last character is the digit i.
platform::IdentifierType WithDigit(platform::IdentifierType base, int i)
{
  // The low byte holds the last character, so it is cleared before the digit goes in: 'ofs0' with
  // i = 2 gives 'ofs2'. Only 0 to 9 yields a digit.
  return (base & 0xFFFFFF00u) | static_cast<platform::IdentifierType>('0' + i);
}

// The radio of domain j's mode k (0 to 2): 10 j + k, except for domain 0, whose radios could not
// be told from a view without identifier and take 100 + k.
platform::IdentifierType DomainRadio(int j, int k)
{
  // Domain 3 with mode 2 gives 32, and domain 0 gives 100 to 102, so the four domains of the
  // section window share no identifier.
  return static_cast<platform::IdentifierType>(j == 0 ? 100 + k : 10 * j + k);
}

// Edits a copy of the name and stores it on OK. A negative maxLength sets no limits, and
// refuseEmpty turns a confirmed empty name into the answer 0 with the record unchanged.
std::int16_t RunNameDialog(ElemListe& record, platform::VPoint& place, std::int32_t maxLength, bool refuseEmpty)
{
  char current[256] = {};
  record.GetName(current);
  EVStr name(current);
  if (maxLength >= 0)
    name.SetLimits(0, maxLength);
  DialogFrame frame(kNameView, nullptr, place);
  IEdit(frame.GetWindow(), 'name', &name, nullptr);
  frame.Run();
  if (!frame.Confirmed())
    return 0;
  if (refuseEmpty && name.GetPtr()[0] == '\0')
    return 0;
  record.SetName(name.GetPtr());
  return 1;
}

// The name dialog, which every list record opens through the record base.
class NameDialogs final : public ListeDialogs {
public:
  std::int16_t EditName(ElemListe* record) override { return record != nullptr ? DialName(*record) : 0; }
};

// Units reach their dialog here; the active document's unit stays the shell's answer.
class UnitDialogs final : public UniteServices {
public:
  // The service registered before this one is kept to answer for the active document's unit; null
  // is accepted and then gives a null unit.
  explicit UnitDialogs(UniteServices* shell) : fShell(shell) {}
  std::int16_t EditUnite(ElemUnite* record) override { return record != nullptr ? DialUnite(*record) : 0; }
  const Unite* ActiveDocumentUnite() override { return fShell != nullptr ? fShell->ActiveDocumentUnite() : nullptr; }

private:
  // Borrowed, so it must live as long as this object.
  UniteServices* fShell;
};

// The interface passes pointers while the dialogs take references, so a null record has to be
// stopped here, before it is dereferenced.
class RecordDialogsUi final : public RecordDialogs {
public:
  std::int16_t EditCoupe(TKuvDoc* doc, ElemCoupe* record) override
  {
    return record != nullptr ? DialCoupe(doc, *record) : 0;
  }
  std::int16_t EditElemD(TKuvDoc* doc, ElemD* record) override
  {
    return record != nullptr ? DialElemD(doc, *record) : 0;
  }
  std::int16_t EditElemD2(TKuvDoc* doc, ElemD* record) override
  {
    return record != nullptr ? DialElemD2(doc, *record) : 0;
  }
  std::uint32_t QuestionBddListe(TKuvDoc* doc, ElemBddListe* entry) override
  {
    return entry != nullptr ? DialQuestionBddListe(doc, *entry) : 0;
  }
};

// Control names end in the plane's index, so plane 1 uses 'ofs1', 'cop1' and so on. The controls
// work on the addresses given here, so plane must stay in place until the window has run.
void BindPlane(platform::TWindow* w, CoupeParam::PlanCoupe& plane, int i, Liste* hatches, const char* noFill)
{
  IEdit(w, WithDigit('ofs0', i), &plane.fOffset, nullptr);
  IColor(w, WithDigit('cop0', i), &plane.fColour, nullptr, &plane.fColourOn);
  ISelEp(w, WithDigit('epp0', i), &plane.fThickness, nullptr, &plane.fThicknessOn);
  ISelTx(w, WithDigit('txp0', i), &plane.fLineType, nullptr, &plane.fLineTypeOn);
  IPopMenu(w, WithDigit('lmn0', i), &plane.fHatch, hatches, 0, noFill, nullptr, nullptr);
  IBCheckBox(w, WithDigit('hid0', i), &plane.fCutLines, nullptr);
}

void BindDomain(platform::TWindow* w, CoupeParam::Domaine& domain, int j)
{
  IColor(w, WithDigit('coi0', j), &domain.fColour, nullptr, &domain.fColourOn);
  ISelEp(w, WithDigit('epi0', j), &domain.fThickness, nullptr, &domain.fThicknessOn);
  ISelTx(w, WithDigit('txi0', j), &domain.fLineType, nullptr, &domain.fLineTypeOn);
  // The three radios share one field and stand for the values 1 to 3: in domain 2, radio 21 means
  // mode 2.
  for (int k = 0; k < 3; ++k)
    IBRadio(w, DomainRadio(j, k), &domain.fMode, k + 1, nullptr);
}

}  // namespace

// The signature test guards the static cast: a view of another class under the same id is left
// alone.
void SetStaticText(platform::TView* root, std::uint32_t id, const char* text)
{
  platform::TView* view = root != nullptr ? root->FindSubView(id) : nullptr;
  if (view != nullptr && view->GetStandardSignature() == 'stat')
    static_cast<platform::TStaticText*>(view)->SetText(text, false);
}

// The record's dynamic type picks the window position and the rules. A layer refuses an empty name
// and a preset accepts one, neither with a length limit; other records are limited to 31.
std::int16_t DialName(ElemListe& record)
{
  if (dynamic_cast<ECalque*>(&record) != nullptr)
    return RunNameDialog(record, gECalqueEditLocation, -1, true);
  if (dynamic_cast<EReglageCalque*>(&record) != nullptr)
    return RunNameDialog(record, gEReglageCalqueEditLocation, -1, false);
  return RunNameDialog(record, gElemListeEditLocation, 31, false);
}

std::int16_t DialUnite(ElemUnite& record)
{
  ELBDD sample(100000.0);
  // The controls edit this shared working copy, and the record's own unit is replaced only after
  // OK.
  gTemp.IUnite(record.GetUnitePtr());
  DialogFrame frame(kUnitView, nullptr, gEditLocation);
  platform::TWindow* w = frame.GetWindow();
  // Taken by value before lengths switch to gTemp, because afterwards the current unit is the one
  // being edited.
  const Unite shown = *ELBDD::GetUnit();
  ELBDD::SetUnit(&gTemp);

  IEdit(w, 'name', &gTemp.fNom, nullptr);
  IEdit(w, 'fun0', &gTemp.fTexteFin, nullptr);
  IEdit(w, 'fun1', &gTemp.fTextePetit, nullptr);
  IEdit(w, 'fun2', &gTemp.fTexteMoyen, nullptr);
  IEdit(w, 'fun3', &gTemp.fTexteGrand, nullptr);
  IEdit(w, 'rp21', &gTemp.fPetitParMoyen, nullptr);
  IEdit(w, 'rp32', &gTemp.fMoyenParGrand, nullptr);
  IEdit(w, 'rpcu', &gTemp.fPas, nullptr);
  IEdit(w, 'frac', &gTemp.fFraction, ActionFraction);
  IBCheckBox(w, 'czr0', &gTemp.fCzr0, nullptr);
  IBCheckBox(w, 'czr1', &gTemp.fCzr1, nullptr);
  IBCheckBox(w, 'azr0', &gTemp.fAzr0, nullptr);
  IBCheckBox(w, 'azr1', &gTemp.fAzr1, nullptr);
  IBCheckBox(w, 'azr2', &gTemp.fAzr2, nullptr);
  IBCheckBox(w, 'azr3', &gTemp.fAzr3, nullptr);
  IEdit(w, 'valr', &sample, nullptr);
  IButton(w, 'tstv', ActionUpdate);
  // 'azr0' starts hidden for a non-zero fraction; later edits of that field go to ActionFraction.
  if (static_cast<std::int32_t>(gTemp.fFraction) != 0)
    frame.Hide('azr0');

  frame.Run();
  // Has to come before the answer is tested, since the cancel path returns early.
  ELBDD::SetUnit(&shown);
  if (!frame.Confirmed())
    return 0;
  *record.GetUnitePtr() = gTemp;
  return 1;
}

std::int16_t DialCoupe(TKuvDoc* doc, ElemCoupe& record)
{
  DialogFrame frame(kSectionView, doc, gElemCoupeEditLocation);
  platform::TWindow* w = frame.GetWindow();
  char current[256] = {};
  record.GetName(current);
  EVStr name(current);
  // A full copy of planes and domains that the controls write into; the record receives it in one
  // assignment on OK.
  CoupeParam settings(record.GetCoupeParam());
  BaseDD* base = doc != nullptr ? doc->GetBase() : nullptr;
  Liste* hatches = base != nullptr ? base->GetListeHachure() : nullptr;
  // Held in a named string because BindPlane passes on only a character pointer, which must stay
  // valid while the window is open.
  const std::string noFill = GetKuvMessage(kMsgNoFill);

  IEdit(w, 'name', &name, nullptr);
  for (int i = 0; i < kShownPlanes; ++i)
    BindPlane(w, settings.fPlans[i], i, hatches, noFill.c_str());
  // Indices 0 to 3: one domain more than the planes bound above.
  for (int j = 0; j < kShownPlanes + 1; ++j)
    BindDomain(w, settings.fDomaines[j], j);
  IPopMenu(w, 'nbpl', &settings.fPlaneCount, nullptr, 0, kNoFirtsItem, ActionPalPersUpdate, nullptr);
  // Runs the pop-up's action once by hand, so the window opens in the state that the stored plane
  // count calls for.
  if (platform::TView* count = frame.Find('nbpl'))
    ActionPalPersUpdate(count);

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  record.SetName(name.GetPtr());
  record.GetCoupeParam() = settings;
  return 1;
}

// Returns the closing command itself instead of 1 or 0, so the caller can tell the buttons apart.
// The path kind is all it changes in the entry.
std::uint32_t DialQuestionBddListe(TKuvDoc* doc, ElemBddListe& entry)
{
  DialogFrame frame(kLibraryQuestionView, doc, gElemBddListeEditLocation);
  platform::TWindow* w = frame.GetWindow();
  char name[256] = {};
  entry.GetName(name);
  std::string path = entry.GetPathName();
  // An entry without a path shows its full name on the path line, while 'name' gets the short
  // form.
  if (path.empty())
    path = name;
  SetStaticText(w, 'name', ElemBddListe::GetShortName(name).c_str());
  SetStaticText(w, 'lnam', path.c_str());
  SetStaticText(w, 'stat', GetKuvMessage(kMsgLibraryDocument));

  // The radios write to this local, so a command outside the accepted four leaves the entry's kind
  // alone.
  std::int32_t kind = entry.GetPathKind();
  IBRadio(w, 'appl', &kind, ElemBddListe::kFromApplication, nullptr);
  // The document-folder kind needs a document the path can be relative to.
  if (entry.GetReference().IsValid()) {
    IBRadio(w, 'file', &kind, ElemBddListe::kFromDocument, nullptr);
    // One of 'file' and 'nofl' is hidden in either branch, so the window does not offer both.
    frame.Hide('nofl');
  } else {
    frame.Hide('file');
  }
  IBRadio(w, 'abso', &kind, ElemBddListe::kAbsolute, nullptr);

  const platform::CommandNumber answer = frame.Run();
  if (answer == 'okok' || answer == 'repl' || answer == 'upda' || answer == 'open')
    entry.SetPathKind(static_cast<std::int16_t>(kind));
  return answer;
}

void RegisterRecordAndStyleDialogs()
{
  // Static because the registries are handed addresses, which must stay valid after this function
  // returns.
  static NameDialogs names;
  // The initialiser runs once, on the first call, and captures the unit service registered at that
  // moment. The shell's own service must therefore be registered earlier, or the active document's
  // unit is null.
  static UnitDialogs units(GetUniteServices());
  static RecordDialogsUi records;
  RegisterListeDialogs(&names);
  // A repeated call finds units already in place and does not register it again.
  if (GetUniteServices() != &units)
    RegisterUniteServices(&units);
  RegisterRecordDialogs(&records);
  RegisterStyleDialogs();
  RegisterEditAllDialog();
  RegisterElemParamDialog();
  RegisterPersDialogs();
}
