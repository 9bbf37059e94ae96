// The 3-D accessory and door or window frame property dialogs.
#include "database/BaseDD.h"
#include "database/Historique.h"
#include "database/PntC.h"
#include "database/PropertyDialogs.h"
#include "drawing/TDessin.h"
#include "elements/building/Accessoire3D.h"
#include "foundation/ELBDD.h"
#include "shell/TKuvDoc.h"
#include "ui/dialogs/DialCallbacksElements.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"

namespace {

// Two property dialogs that work alike: the element's values are copied into locals, the controls
// are bound to those locals, and the element is written only after Run returns confirmed. An
// accessory without history takes its repetition values directly; one with a history has its steps
// and axes put into that history, which is then executed again. The frame dialog adds automatic
// sizes and the choice of dropping the history, and ends by marking the wall that holds the frame
// when an OpenGL drawing needs it. Both return 1 after a confirmed edit and 0 otherwise.
constexpr std::int16_t kAcc3DView = 1033;
constexpr std::int16_t kHuiView = 1052;
// Index k means the same axis here, in kAutos, in the control id tables and in GetAxe, so all of
// them must keep the order x, y, z.
constexpr std::uint32_t kFixes[3] = {Accessoire3D::kTailleFixeX, Accessoire3D::kTailleFixeY,
                                     Accessoire3D::kTailleFixeZ};
constexpr std::uint32_t kAutos[3] = {Accessoire3D::kLargeurAuto, Accessoire3D::kProfondeurAuto,
                                     Accessoire3D::kHauteurAuto};

// What the fields of the accessory dialogs take. A scale stays within a thousandth and a thousand
// times the library object (beyond, the object vanishes or fills the model); the insertion point is
// one of the picker's 28 points; the turn stays within one turn either way.
constexpr double kEchelleMin = 0.001;
constexpr double kEchelleMax = 1000.0;
constexpr double kInsertionMin = 0;
constexpr double kInsertionMax = 27;
constexpr double kAngleMin = -360.0;
constexpr double kAngleMax = 360.0;

EReel Borne(double value, double min, double max)
{
  EReel field(value);
  field.SetLimits(min, max);
  return field;
}

EShort PointInsertion(std::int16_t value)
{
  EShort field(value);
  field.SetLimits(kInsertionMin, kInsertionMax);
  return field;
}

// The three scale factors shown for the axes: their lengths over the library object's 1000.
struct Echelles {
  EReel axes[3];

  explicit Echelles(const Accessoire3D& acc)
  {
    // An axis 2500 long shows as 2.5.
    for (int k = 0; k < 3; ++k)
      axes[k] = Borne(acc.GetAxe(k).Norme() / 1000.0, kEchelleMin, kEchelleMax);
  }
  // Rescales axis k to its factor; an element whose axis had no length keeps it.
  void Applique(Accessoire3D& acc, int k) const
  {
    // A factor of 0 or less would leave the axis without a direction, so it is ignored.
    if (axes[k].Get() <= 0.0)
      return;
    XVecteur3 axis = acc.GetAxe(k);
    // Only the length changes: a factor of 1.5 makes the axis 1500 long in its old direction.
    axis.Normer(1000.0 * axes[k].Get());
    acc.SetAxe(k, axis);
  }
};

void SetPntCVecteur(Historique& h, std::uint32_t i, const XVecteur3& v)
{
  // Init is given a pointer to a vector, and v is const, so it receives a local copy.
  XVecteur3 copy = v;
  PntC point;
  point.Init(&copy);
  h.SetPntC(point, i);
}

// Edits a placed accessory. The cast of record is unchecked, so this function may be registered
// only for a view whose records are Accessoire3D.
std::int16_t DialAcc3D(TKuvDoc* doc, ElemListe& record)
{
  auto& acc = static_cast<Accessoire3D&>(record);
  BaseDD* base = BaseOf(doc, acc);
  DialogFrame frame(kAcc3DView, doc, gAccessoire3DEditLocation);
  platform::TWindow* window = frame.GetWindow();

  // The controls write through the addresses of these locals, which must therefore stay in place
  // until Run has returned.
  std::uint8_t fixed[3];
  for (int k = 0; k < 3; ++k)
    fixed[k] = acc.Is(kFixes[k]) ? 1 : 0;
  std::uint8_t oneColour = acc.Is(Accessoire3D::kCouleurImposee) ? 1 : 0;
  EULong colour(acc.GetCouleur(1));
  CommonValues common(acc);
  EReel angle = Borne(acc.GetOrientation(), kAngleMin, kAngleMax);
  Echelles scales(acc);
  EULong entry(acc.GetBibID());
  EShort insertion = PointInsertion(acc.GetInsertPtType());
  EULong counts[2] = {EULong(acc.GetNbRepX()), EULong(acc.GetNbRepY())};
  ELBDD steps[2] = {ELBDD(acc.GetPas(0).Norme()), ELBDD(acc.GetPas(1).Norme())};
  // A count below 1 would leave no instance in that direction.
  for (EULong& count : counts)
    count.SetLimits(1, 1000);

  constexpr platform::IdentifierType kFixIds[3] = {'fixx', 'fixy', 'fixz'};
  constexpr platform::IdentifierType kScaleIds[3] = {'prox', 'proy', 'proz'};
  for (int k = 0; k < 3; ++k) {
    IBCheckBox(window, kFixIds[k], &fixed[k], nullptr);
    IEdit(window, kScaleIds[k], &scales.axes[k], nullptr);
  }
  IBCheckBox(window, 'mono', &oneColour, nullptr);
  IColor(window, 'coul', &colour, nullptr, nullptr);
  common.Bind(frame, base);
  IEdit(window, 'angl', &angle, nullptr);
  IPopMenu(window, 'popd', &entry, base != nullptr ? base->GetAcc3Liste() : nullptr, 1, kNoFirtsItem, nullptr,
           nullptr);
  IEdit(window, 'inse', &insertion, nullptr);

  // Which repetition fields apply: the element's own steps, or what its history places.
  const bool hasHistory = acc.HasHistorique();
  Historique* history = nullptr;
  const bool historyFound = hasHistory && acc.GetHistorique(&history) == 0 && history != nullptr;
  // 0 stands for a history that is announced but cannot be fetched.
  const std::uint32_t fonction = historyFound ? history->GetNumFonction() : 0;
  bool shown[4];  // repx, repy, pasx, pasy
  if (!hasHistory) {
    // A direction whose stored step is empty shows neither count nor step: there would be no
    // vector to rescale on the way back.
    shown[0] = shown[2] = !acc.GetPas(0).EstVide();
    shown[1] = shown[3] = !acc.GetPas(1).EstVide();
  } else {
    // Counts are hidden for every element with a history, as only the branch without history
    // writes them back.
    shown[0] = shown[1] = false;
    double value = 0;
    switch (fonction) {
      case Accessoire3D::kCreaAcces:
        shown[2] = shown[3] = false;
        break;
      case Accessoire3D::kCreaAccesLigne:
      case Accessoire3D::kCreaAccesLigneAjuste:
        shown[2] = true;
        shown[3] = false;
        // The length held by the history replaces the element's own step; if the parameter cannot
        // be read, the element's step length stays in the field.
        if (history->GetParam(&value, 4) == 0)
          steps[0].Set(value);
        break;
      case Accessoire3D::kCreaAccesPlan:
        shown[2] = shown[3] = true;
        // Parameter 4 is the first step and parameter 5 the second, the same numbers the
        // write-back below uses.
        if (history->GetParam(&value, 4) == 0)
          steps[0].Set(value);
        if (history->GetParam(&value, 5) == 0)
          steps[1].Set(value);
        break;
      default:
        shown[2] = shown[3] = true;
        break;
    }
  }
  constexpr platform::IdentifierType kRepIds[4] = {'repx', 'repy', 'pasx', 'pasy'};
  // Same order as shown and kRepIds: the loop pairs the three by index.
  EValue* repValues[4] = {&counts[0], &counts[1], &steps[0], &steps[1]};
  for (int k = 0; k < 4; ++k) {
    if (shown[k])
      IEdit(window, kRepIds[k], repValues[k], nullptr);
    else
      frame.Hide(kRepIds[k]);
  }
  // Each of these four views goes once both fields it depends on are hidden. For an accessory
  // placed along a line only shown[2] is true, so 'stay' and 'stac' are hidden while 'stax' and
  // 'stas' remain.
  if (!shown[0] && !shown[2])
    frame.Hide('stax');
  if (!shown[1] && !shown[3])
    frame.Hide('stay');
  if (!shown[2] && !shown[3])
    frame.Hide('stas');
  if (!shown[0] && !shown[1])
    frame.Hide('stac');

  frame.Run();
  // Nothing has been written to the element so far, so leaving here drops all the edits.
  if (!frame.Confirmed())
    return 0;
  if (base != nullptr)
    base->ReserveData();
  acc.SetCouleur(colour);
  common.Apply(acc, false);
  acc.SetBibID(entry);
  acc.SetInsertPtType(insertion);
  acc.SetOrientation(angle.Get());
  for (int k = 0; k < 3; ++k)
    acc.SetFlag(kFixes[k], fixed[k] != 0);
  acc.SetFlag(Accessoire3D::kCouleurImposee, oneColour != 0);
  // The axes are rescaled before the history is touched, because the loop at the end copies them
  // from the element into it.
  for (int k = 0; k < 3; ++k)
    scales.Applique(acc, k);
  if (!hasHistory) {
    acc.SetNbRep(counts[0], counts[1]);
    // A step of 0 or less keeps the stored vector. Otherwise the direction stays and the length
    // changes: (3, 4, 0) with 10 typed becomes (6, 8, 0).
    for (int k = 0; k < 2; ++k)
      if (steps[k].Get() > 0.0) {
        XVecteur3 step = acc.GetPas(k);
        step.Normer(steps[k].Get());
        acc.SetPas(k, step);
      }
    acc.Modified();
    return 1;
  }
  if (base != nullptr)
    base->ReserveData();
  // The history is fetched again after ReserveData instead of reusing the pointer obtained before
  // the dialog ran.
  if (acc.GetHistorique(&history) != 0 || history == nullptr)
    return 1;
  // Index of the first of three consecutive history points that hold the axes. It depends on the
  // creating function: for kCreaAccesPlan it is 4, so the axes go to points 4, 5 and 6.
  std::uint32_t firstAxis = 0;
  switch (history->GetNumFonction()) {
    case Accessoire3D::kCreaAcces:
      firstAxis = 2;
      break;
    case Accessoire3D::kCreaAccesLigne:
    case Accessoire3D::kCreaAccesLigneAjuste:
      history->SetParam(steps[0].Get(), 4);
      firstAxis = 3;
      break;
    case Accessoire3D::kCreaAccesPlan:
      history->SetParam(steps[1].Get(), 5);
      history->SetParam(steps[0].Get(), 4);
      firstAxis = 4;
      break;
    default:
      return 1;
  }
  // The new axes must be in the history before ExecuteHisto receives it, or it would run with the
  // old scale.
  for (std::uint32_t k = 0; k < 3; ++k)
    SetPntCVecteur(*history, firstAxis + k, acc.GetAxe(static_cast<int>(k)));
  acc.ExecuteHisto(history);
  return 1;
}

// Edits a door or window frame. Same unchecked cast and same binding to locals as DialAcc3D, but
// the history is either kept as it stands or erased, never rewritten with the typed values.
std::int16_t DialHui(TKuvDoc* doc, ElemListe& record)
{
  auto& frameAcc = static_cast<Accessoire3D&>(record);
  BaseDD* base = BaseOf(doc, frameAcc);
  DialogFrame frame(kHuiView, doc, gHuiEditLocation);
  platform::TWindow* window = frame.GetWindow();
  CommonValues common(frameAcc);
  const bool hasHistory = frameAcc.HasHistorique();
  // Starts at 1, so an element whose 'keep' box is hidden can never ask for the erasure.
  std::uint8_t keepHistory = 1;
  EULong entry(frameAcc.GetBibID());
  Echelles scales(frameAcc);
  EReel angle = Borne(frameAcc.GetOrientation(), kAngleMin, kAngleMax);
  EShort insertion = PointInsertion(frameAcc.GetInsertPtType());
  std::uint8_t autoSize[3];
  for (int k = 0; k < 3; ++k)
    autoSize[k] = frameAcc.Is(kAutos[k]) ? 1 : 0;
  std::uint8_t wallColour = frameAcc.Is(Accessoire3D::kCouleurImposee) ? 1 : 0;

  common.Bind(frame, base);
  if (hasHistory)
    IBCheckBox(window, 'keep', &keepHistory, nullptr);
  else
    frame.Hide('keep');
  IPopMenu(window, 'popd', &entry, base != nullptr ? base->GetHuiListe() : nullptr, 1, kNoFirtsItem, nullptr, nullptr);
  constexpr platform::IdentifierType kScaleIds[3] = {'dilx', 'dily', 'dilz'};
  constexpr platform::IdentifierType kAutoIds[3] = {'xaut', 'yaut', 'zaut'};
  for (int k = 0; k < 3; ++k) {
    IEdit(window, kScaleIds[k], &scales.axes[k], nullptr);
    // An automatic axis opens without its scale field, since the typed factor would not be applied
    // to it.
    if (autoSize[k] != 0)
      frame.Hide(kScaleIds[k]);
  }
  IEdit(window, 'angl', &angle, nullptr);
  IInsertPt(window, 'inpt', &insertion, nullptr, nullptr);
  for (int k = 0; k < 3; ++k)
    IBCheckBox(window, kAutoIds[k], &autoSize[k], &CalculDilatationAuto);
  IBCheckBox(window, 'bcol', &wallColour, nullptr);

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  if (base != nullptr)
    base->ReserveData();
  common.Apply(frameAcc, false);
  // Erasing needs the database for its GetNOFonc value, so without a base the history stays.
  if (hasHistory && keepHistory == 0 && base != nullptr)
    frameAcc.EffaceHist(base->GetNOFonc());
  frameAcc.SetInsertPtType(insertion);
  for (int k = 0; k < 3; ++k)
    frameAcc.SetFlag(kAutos[k], autoSize[k] != 0);
  frameAcc.SetFlag(Accessoire3D::kCouleurImposee, wallColour != 0);
  frameAcc.SetOrientation(angle.Get());
  frameAcc.SetBibID(entry);
  // Automatic axes are skipped here; CalculVecteurDirAuto is called once the flags, angle, entry
  // and typed scales are all stored.
  for (int k = 0; k < 3; ++k)
    if (autoSize[k] == 0)
      scales.Applique(frameAcc, k);
  frameAcc.CalculVecteurDirAuto();
  frameAcc.Modified();
  // A drawing shown through OpenGL rebuilds the wall's display list, which holds the frame.
  TDessin* drawing = doc != nullptr ? doc->GetDessin() : nullptr;
  if (drawing != nullptr && drawing->GetProcDessinGL(1) != nullptr && base != nullptr && frameAcc.GetIDPere() != 0) {
    // The climb goes from the frame to its opening, then to the wall. An id of 0 or an element
    // that is not found ends it with nothing marked.
    ElemBase* opening = base->GetElem(frameAcc.GetIDPere());
    if (opening != nullptr && opening->GetIDPere() != 0)
      if (ElemBase* wall = base->GetElem(opening->GetIDPere()))
        wall->FlagON(elemflag::kListStale);
  }
  return 1;
}

}  // namespace

// The dialog functions are local to this source, so this registration is the only way to reach
// them.
void RegisterAccDialogs()
{
  RegisterPropertyDialog(kAcc3DView, &DialAcc3D);
  RegisterPropertyDialog(kHuiView, &DialHui);
}
