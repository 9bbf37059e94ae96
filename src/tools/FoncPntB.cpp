// The point tools: one point at a click or along two clicks, and series of points dividing a
// stretch or a segment or arc into equal parts. Every point keeps a history that places it.
#include "tools/FoncPntB.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Segment3.h"
#include "foundation/PointSet.h"
#include "shell/TKuvDoc.h"

#include <cmath>
#include <new>

namespace {

// The snapping of the points along an element: the general switch and points on elements only.
constexpr std::uint32_t kSnapSurElement = 0x22;
constexpr double kDeuxPi = 6.283185307179586476925286766559;

// Answers null when the document or its preferences are missing. Callers test for that before they
// read a setting.
PntBParam* Reglages(const TKuvDoc* doc)
{
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  return prefs != nullptr ? prefs->fPntBParam : nullptr;
}

// The length a series along e divides: a segment's, an arc's swept length, a full circle's
// circumference; negative for any other element.
double LongueurElement(ElemBase* e)
{
  if (e->GetType() == elemtype::kSegment3) {
    auto* s = static_cast<Segment3*>(e);
    return Distance(s->GetPt1(), s->GetPt2());
  }
  if (e->GetType() != elemtype::kCercle)
    return -1.0;
  auto* arc = static_cast<Cercle*>(e);
  if (arc->EstPlein())
    return kDeuxPi * arc->GetRayon();
  // An open arc is measured from its subdivision: n steps of step radians at the radius. With
  // radius 1000, step 0.1 and n 10 the swept angle is 1 and the length 1000.
  double a1 = 0.0, a2 = 0.0, step = 0.0;
  std::uint32_t n = 0;
  XPoint3 centre;
  XVecteur3 U, V;
  arc->GetParam(a1, a2, step, n, centre, U, V);
  return arc->GetRayon() * step * double(n);
}

}  // namespace

std::uint32_t PartsPlusCourtes(double length, double step)
{
  // Written as a negation so that a step that is not a number is caught along with zero and
  // negative ones; all of them give 2 parts.
  if (!(step > 0.0))
    return 2;
  // One part more than the whole steps that fit, which keeps each part strictly shorter than the
  // step. Length 1000 with step 300 gives floor(4.33) = 4 parts of 250; length 900, an exact
  // multiple, also gives 4, of 225. A length of 0 gives 1 part.
  const double parts = std::floor((length + step) / step);
  // The range is tested on the double, before the cast, because converting a value that does not
  // fit the integer type is undefined. The negated comparison also refuses a result that is not a
  // number.
  if (!(parts >= 0.0) || parts > double(kMaxPointsSerie))
    return 0;
  return static_cast<std::uint32_t>(parts);
}

std::int16_t AjouteSeriePntB(FonctionT& tool, std::uint32_t command, std::uint32_t points, std::uint32_t first,
                             std::uint32_t last, const std::function<void(Historique&, std::uint32_t k)>& fill)
{
  BaseDD* base = tool.GetBase();
  PntBParam* settings = Reglages(tool.GetDoc());
  if (base == nullptr || settings == nullptr)
    return -1;
  TDessin* drawing = tool.GetDessin();
  Construction what;
  what.ownSize = sizeof(PntB);
  what.command = command;
  what.points = points;
  what.params = 2;
  what.keepHistory = GardeHistorique(tool.GetDoc());
  // Every point of the series has the same numbers of history points and parameters, so one size
  // serves for the whole loop.
  const std::uint32_t size = TailleAvecHistorique(what.ownSize, what.points, what.params);
  bool added = false;
  std::int16_t answer = 1;
  for (std::uint32_t k = first; k <= last; ++k) {
    // Only a record that cannot be reserved stops the series; a point that cannot be placed is
    // left out.
    if (base->GetNouveau(size) == nullptr) {
      base->Unlock();
      return -1;
    }
    // The reservation above is only a trial; ConstruitAvecHistorique makes its own. Having passed
    // the trial, a null from that call is treated as a point that could not be placed, and the
    // loop goes on.
    base->Unlock();
    ElemBase* e = ConstruitAvecHistorique(
        *base, what, [](void* place) -> ElemBase* { return new (place) PntB; },
        [&](ElemBase& element) { element.IElemBase(base, settings); },
        [&](Historique& history) { fill(history, k); });
    if (e == nullptr) {
      answer = 1;
      continue;
    }
    // The last argument asks for the undo snapshot. It stays 1 until a point has really been
    // added, then becomes 0, so one undo step covers the series even when its first points are
    // left out.
    if (AjouteEtTrace(*base, e, drawing, added ? 0 : 1))
      added = true;
    // Overwrites the 1 of an earlier failure: if point 2 of 3 is left out and point 3 is built,
    // the answer is 0.
    answer = 0;
  }
  return answer;
}

FoncCrPntB::FoncCrPntB(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = command == PntB::kUnClic ? 1 : 2;
  // One click goes with one parameter, the force; two clicks go with two, the force and the
  // position along the way. CalculNewPntB must fill exactly these numbers.
  fHistoPoints = static_cast<std::uint32_t>(fNbClicsMax);
  fHistoParams = fHistoPoints;
}

PntB* FoncCrPntB::CalculNewPntB(const PntC& p)
{
  PntBParam* settings = Reglages(fDoc);
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  Construction what;
  what.ownSize = sizeof(PntB);
  what.command = fCommand;
  what.points = fHistoPoints;
  what.params = fHistoParams;
  what.keepHistory = GardeHistorique(fDoc);
  ElemBase* e = ConstruitAvecHistorique(
      *fBase, what, [](void* place) -> ElemBase* { return new (place) PntB; },
      [&](ElemBase& element) { element.IElemBase(fBase, settings); },
      [&](Historique& history) {
        history.SetParam(settings->fForce.Get(), 1);
        if (fCommand == PntB::kUnClic) {
          history.SetPntC(p, 1);
          return;
        }
        // Click 1 comes from the tool while p stands for click 2, so Reticule can pass the pointer
        // and Do the real click through the same construction.
        history.SetPntC(GetPntC(1), 1);
        history.SetPntC(p, 2);
        // The percentage is the starting choice and is replaced for the distance and division
        // commands. History parameters are doubles, hence the conversion of the count.
        double second = settings->fProportion.Get();
        if (fCommand == PntB::kDistance)
          second = settings->fPosition.Get();
        else if (fCommand == PntB::kDivision)
          second = static_cast<double>(static_cast<std::uint32_t>(settings->fCount));
        history.SetParam(second, 2);
      });
  return static_cast<PntB*>(e);
}

std::int16_t FoncCrPntB::Do()
{
  PntB* point = CalculNewPntB(GetPntC(static_cast<std::int16_t>(fNbClicsMax)));
  fNbClics = 0;
  if (point == nullptr)
    return 1;
  AjouteEtTrace(*fBase, point, GetDessin(), 1);
  return 0;
}

void FoncCrPntB::Reticule(XPoint3& p)
{
  // The draft needs a first click, so the one-click command never shows one: its Do sets the count
  // back to 0 as soon as the click is made.
  if (fNbClics >= 1 && fBase != nullptr)
    if (PntB* point = CalculNewPntB(GetLastPntC()))
      TraceBrouillon(*fBase, point, GetDessin());
  FonctionT::Reticule(p);
}

FoncSeriePntB::FoncSeriePntB(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 2;
  fHistoPoints = 2;
  fHistoParams = 2;
}

std::int16_t FoncSeriePntB::Do()
{
  fNbClics = 0;
  XPoint3 a, b;
  GetPnt3(&a, 1);
  GetPnt3(&b, 2);
  // Parts is supplied by the derived tool, which may use the distance or ignore it. Zero means
  // refused and answers -1, while a single part has no inner point and ends normally with nothing
  // placed.
  const std::uint32_t n = Parts(Distance(a, b));
  if (n == 0)
    return -1;
  if (n < 2)
    return 0;
  PntBParam* settings = Reglages(fDoc);
  if (settings == nullptr)
    return -1;
  const double force = settings->fForce.Get();
  const PntC first = GetPntC(1);
  const PntC second = GetPntC(2);
  // Only inner points are placed: with n = 4, k runs from 1 to 3 and gives 25, 50 and 75 percent.
  // Each point is stored as a percentage point, not under the command of the series, so its
  // history replays it without the others.
  const std::int16_t answer =
      AjouteSeriePntB(*this, PntB::kPourcentage, 2, 1, n - 1, [&](Historique& history, std::uint32_t k) {
        history.SetPntC(first, 1);
        history.SetPntC(second, 2);
        history.SetParam(force, 1);
        history.SetParam(100.0 * double(k) / double(n), 2);
      });
  // A last point that was left out, answer 1, does not count as a failure of the tool; only a
  // stopped series does.
  return answer < 0 ? -1 : 0;
}

void FoncSeriePntB::Reticule(XPoint3& p)
{
  TDessin* drawing = GetDessin();
  PntBParam* settings = Reglages(fDoc);
  if (fNbClics >= 1 && drawing != nullptr && fBase != nullptr && settings != nullptr) {
    XPoint3 a;
    GetPnt3(&a, 1);
    const XVecteur3 d = p - a;
    // The same Parts as in Do, applied to the pointer instead of click 2, so the preview shows the
    // number of points the click would ask for. With 0 or 1 parts the loop does not run.
    const std::uint32_t n = Parts(d.Norme());
    for (std::uint32_t k = 1; k < n; ++k) {
      XPoint3 at = a + d * (double(k) / double(n));
      // A temporary outside the database and without history: it is placed directly, drawn, and
      // gone at the end of the turn.
      PntB shown;
      shown.IPntB(&at, fBase, settings, settings->fForce.Get());
      shown.Trace(drawing);
    }
  }
  FonctionT::Reticule(p);
}

std::uint32_t FoncCrNPntB::Parts(double) const
{
  PntBParam* settings = Reglages(fDoc);
  return settings != nullptr ? static_cast<std::uint32_t>(settings->fCount) : 0;
}

std::uint32_t FoncCrDPntB::Parts(double length) const
{
  PntBParam* settings = Reglages(fDoc);
  return settings != nullptr ? PartsPlusCourtes(length, settings->fPosition.Get()) : 0;
}

FoncCrNCerPntB::FoncCrNCerPntB(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 1;
  fHistoPoints = 1;
  fHistoParams = 2;
  fFiltre = SegmentOuCercle;
}

bool FoncCrNCerPntB::AvecSnapSpecial(std::uint32_t* mode)
{
  *mode = kSnapSurElement;
  return true;
}

std::int16_t FoncCrNCerPntB::Do()
{
  fNbClics = 0;
  PntBParam* settings = Reglages(fDoc);
  if (fBase == nullptr || settings == nullptr)
    return -1;
  const PntC on = GetPntC(1);
  std::uint32_t n = static_cast<std::uint32_t>(settings->fCount);
  // Only 1909 measures the element; the other command keeps the count from the settings.
  if (fCommand == 1909) {
    ElemBase* e = on.GetId1() != 0 ? fBase->GetElem(on.GetId1()) : nullptr;
    const double length = e != nullptr ? LongueurElement(e) : -1.0;
    fBase->Unlock();
    // Negative stands for no element under the click or a kind that LongueurElement does not
    // measure. A length of 0 passes.
    if (length < 0.0)
      return -1;
    n = PartsPlusCourtes(length, settings->fPosition.Get());
  }
  if (n == 0)
    return -1;
  const double force = settings->fForce.Get();
  // Both ends are included, so n parts give n + 1 points: with n = 4, k runs from 0 to 4 and gives
  // 0, 25, 50, 75 and 100 percent. The test for n = 0 above also protects this division. Unlike
  // the series between two clicks, the answer 1 is passed on unchanged.
  return AjouteSeriePntB(*this, PntB::kSurElement, 1, 0, n, [&](Historique& history, std::uint32_t k) {
    history.SetPntC(on, 1);
    history.SetParam(force, 1);
    history.SetParam(100.0 * double(k) / double(n), 2);
  });
}
