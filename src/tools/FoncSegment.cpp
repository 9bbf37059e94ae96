// The segment tools: segments between clicks with parallel copies and fixed lengths, chains joined
// at their corners, perpendiculars, parallels and tangents to picked elements; junctions of two
// segments, moved ends, and the trim of a segment between two others.
#include "tools/FoncSegment.h"

#include "database/Action.h"
#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/DocumentServices.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Segment3.h"
#include "foundation/Messages.h"
#include "foundation/PointSet.h"
#include "foundation/XPlan.h"
#include "platform/framework/Input.h"
#include "shell/TKuvDoc.h"

#include <cmath>
#include <new>

namespace {

// Turns clicks into segment records and into junction records that act on segments. The creation
// tools gather points, shift them into parallel copies with SegmentParallele and hand them to
// ConstruitSegment, which builds a record with its history, to be added or only drawn as a
// preview. The editing tools pick existing elements and run an Action record on them; the
// junction, chain and trim tools share FaireRaccordSeg for that. Elements are reached under a
// database lock, so the tools keep ids between clicks and let go of pointers at Unlock. Where one
// undo has to cover several changes, a single snapshot is taken with or before the first.
constexpr std::uint32_t kMasqueAffiche = 0x7E0;
// Displayable elements, and the edit bits a pick for a change asks for.
constexpr std::uint32_t kMasqueModifiable = 0x87E2;
constexpr std::uint32_t kSegmentPalette = 1012;
constexpr std::int16_t kMessageRienSous = 158;
// The snapping of the trim: the general switch and element points only.
constexpr std::uint32_t kSnapPointsElement = 0x42;

PreferenceDoc* Prefs(const TKuvDoc* doc)
{
  return doc != nullptr ? doc->GetPreferences() : nullptr;
}

RaccordParam* Raccords(const TKuvDoc* doc)
{
  PreferenceDoc* prefs = Prefs(doc);
  return prefs != nullptr ? prefs->fRaccordParam : nullptr;
}

std::uint8_t HistoriqueAuto(const TKuvDoc* doc)
{
  PreferenceDoc* prefs = Prefs(doc);
  return prefs != nullptr && prefs->fPrefSnap != nullptr ? prefs->fPrefSnap->fAutoHist : 0;
}

// Wraps bare coordinates as a click point. It is used for computed places such as shifted copies
// and chain corners, which match no snapped element, so the resulting history holds fixed
// coordinates there.
PntC Libre(XPoint3 p)
{
  PntC c;
  c.Init(&p);
  return c;
}

// The cast is sound because the search asks for the segment type. The callers test for null, since
// an id kept from an earlier click may have gone with an undo, and release the lock once they are
// done with the pointer.
Segment3* SegmentVivant(BaseDD& base, std::uint32_t id)
{
  return static_cast<Segment3*>(ElementVivant(base, id, elemtype::kSegment3));
}

// Ids of 0 are skipped, so callers can pass optional elements as they are. It has to run while the
// elements still have the geometry that is on screen; Tracer is its counterpart once the change is
// made.
void Effacer(BaseDD& base, TDessin* drawing, std::initializer_list<std::uint32_t> ids)
{
  if (drawing == nullptr)
    return;
  for (std::uint32_t id : ids)
    if (ElemBase* e = id != 0 ? base.GetElem(id) : nullptr)
      e->EffaceFamille(drawing);
  base.Unlock();
}

void Tracer(BaseDD& base, TDessin* drawing, std::initializer_list<std::uint32_t> ids)
{
  if (drawing == nullptr)
    return;
  for (std::uint32_t id : ids)
    if (ElemBase* e = id != 0 ? base.GetElem(id) : nullptr)
      e->TraceFamille(drawing);
  base.Unlock();
}

}  // namespace

// --- Creation -------------------------------------------------------------------------------

FoncCrSeg::FoncCrSeg(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 2;
  fHistoPoints = 2;
  fHistoParams = command == Segment3::kLongueur || command == Segment3::kLongueurCentree ? 1 : 0;
}

SegParam* FoncCrSeg::Settings() const
{
  PreferenceDoc* prefs = Prefs(fDoc);
  return prefs != nullptr ? prefs->fSegParam : nullptr;
}

// Any value outside 1 to 3 also restarts at 1: 2 becomes 3, 3 becomes 1, and a stored 0 or 7
// becomes 1. The palette is refreshed afterwards so that it shows the new side.
void FoncCrSeg::SwapParam1()
{
  SegParam* settings = Settings();
  if (settings == nullptr)
    return;
  settings->fSegmentType = settings->fSegmentType >= 1 && settings->fSegmentType < 3 ? settings->fSegmentType + 1 : 1;
  if (DocumentServices* services = GetDocumentServices())
    services->UpdatePalKuV(fDoc, kSegmentPalette);
}

void FoncCrSeg::SegmentParallele(const XPoint3& p1, const XPoint3& p2, XPoint3& q1, XPoint3& q2, std::int32_t i) const
{
  // The outputs start as the clicked line itself, so each early return below yields an unshifted
  // copy rather than unset points.
  q1 = p1;
  q2 = p2;
  SegParam* settings = Settings();
  if (settings == nullptr)
    return;
  XPoint3 origin;
  XVecteur3 n(0, 0, 1);
  if (TDessin* drawing = GetDessin())
    drawing->GetPlanTravail(origin, n);
  // The cross product with the working plane's normal gives the shift direction, square to the
  // line and lying in the plane. A line along +x with normal +z gives -y, the right-hand side seen
  // along the line. It is null when the two points coincide or the line runs along the normal, and
  // the copy then stays on the line.
  XVecteur3 w = (p2 - p1) ^ n;
  if (w.EstVide())
    return;
  const double s = settings->fStep.Get();
  const auto N = static_cast<std::int32_t>(static_cast<std::uint32_t>(settings->fCount));
  double length = 0.0;
  // The side setting decides the signed distance. With a step of 10, copy 2 lies at -20 for kTypeG
  // and at 20 by default, and copy 0 is the clicked line itself in both cases.
  switch (settings->fSegmentType) {
  case SegParam::kTypeG: length = -double(i) * s; break;
  case SegParam::kTypeC:
    // Spreads the copies evenly about the clicked line. With a step of 10, three copies lie at
    // -10, 0 and 10, so the middle one is on the line; four copies lie at -15, -5, 5 and 15, so
    // none is.
    length = i < N / 2 ? -s * double(N - 2 * i - 1) / 2.0 : s * double(2 * i + 1 - N) / 2.0;
    break;
  default: length = double(i) * s; break;
  }
  if (length == 0.0)
    return;
  // Normer is given the length without its sign, and the vector is turned round afterwards for a
  // negative distance.
  w.Normer(std::fabs(length));
  if (length < 0.0)
    w = w * -1.0;
  q1 = p1 + w;
  q2 = p2 + w;
}

// The range is half open: {1, 2} makes copy 1 alone, one step off the line, while {0, count}
// starts with copy 0. For the two-click tools a count of 0, or missing settings, gives an empty
// range, so Do builds nothing and answers -1.
FoncCrSeg::Copies FoncCrSeg::CopiesFaites(bool chain) const
{
  SegParam* settings = Settings();
  const auto count = settings != nullptr ? static_cast<std::int32_t>(static_cast<std::uint32_t>(settings->fCount)) : 0;
  // One copy beside the clicked line: 1207 always, a chain whose count is 0.
  if (fCommand == Segment3::kDeuxPointsTer || (chain && count == 0))
    return {1, 2};
  return {0, count};
}

Segment3* FoncCrSeg::ConstruitSegment(std::uint32_t command, const std::vector<PntC>& points,
                                      const std::vector<double>& params) const
{
  SegParam* settings = Settings();
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  Construction what;
  what.ownSize = sizeof(Segment3);
  what.command = command;
  what.points = static_cast<std::uint32_t>(points.size());
  what.params = static_cast<std::uint32_t>(params.size());
  what.keepHistory = GardeHistorique(fDoc);
  // The record is made in three steps, each a callback: the segment is constructed in the memory
  // reserved for it, it takes its style from the settings, and its history receives the points and
  // parameters. The point and parameter counts given above must match those vectors, since they
  // size the history.
  ElemBase* e = ConstruitAvecHistorique(
      *fBase, what, [](void* place) -> ElemBase* { return new (place) Segment3; },
      [&](ElemBase& element) {
        auto& s = static_cast<Segment3&>(element);
        s.IElement3D(fBase, settings);
        s.SetTexture(static_cast<std::uint32_t>(static_cast<std::int16_t>(settings->fLineType)));
        s.SetEpaisseur(static_cast<std::uint32_t>(static_cast<std::int16_t>(settings->fThickness)));
        s.SetCouleur(static_cast<std::uint32_t>(settings->fColour));
      },
      [&](Historique& history) { RemplitHistorique(history, points, params); });
  return static_cast<Segment3*>(e);
}

void FoncCrSeg::TraceScratch(Segment3* s) const
{
  s->SetTexture(0);
  s->SetEpaisseur(0);
  TraceBrouillon(*fBase, s, GetDessin());
}

std::int32_t FoncCrSeg::TraiterSegment(const PntC& a, const PntC& b, std::uint8_t snapshot)
{
  SegParam* settings = Settings();
  if (fBase == nullptr || settings == nullptr)
    return 0;
  const bool fixedLength = fCommand == Segment3::kLongueur || fCommand == Segment3::kLongueurCentree;
  // Commands other than the two fixed-length ones are recorded as a plain two-point segment. Any
  // parallel shift is already in a and b, so the history must not apply it again.
  const std::uint32_t command = fixedLength ? fCommand : Segment3::kDeuxPoints;
  std::vector<double> params;
  if (fixedLength)
    params.push_back(settings->fLength.Get());
  // A record that cannot be reserved is told apart from a history that cannot run.
  if (fBase->GetNouveau(TailleAvecHistorique(sizeof(Segment3), 2, static_cast<std::uint32_t>(params.size()))) == nullptr) {
    fBase->Unlock();
    return -1;
  }
  // The reservation above was only a trial. It is released here because ConstruitSegment reserves
  // its own record.
  fBase->Unlock();
  Segment3* s = ConstruitSegment(command, {a, b}, params);
  if (s == nullptr)
    return 0;
  if (!AjouteEtTrace(*fBase, s, GetDessin(), snapshot))
    return -1;
  // Ids count up from 1 in order of adding, so the element count is the id of the segment just
  // added.
  return static_cast<std::int32_t>(fBase->GetNbElem());
}

std::int16_t FoncCrSeg::Do()
{
  XPoint3 p1, p2;
  GetPnt3(&p1, 1);
  GetPnt3(&p2, 2);
  const PntC a = GetPntC(1);
  const PntC b = GetPntC(2);
  // The clicks are read first and the count then cleared, so that the next click starts a new
  // segment whichever way this call ends.
  fNbClics = 0;
  const Copies copies = CopiesFaites(false);
  std::int32_t last = 0;
  if (copies.count == 1 && copies.first == 0) {
    // One segment keeps the snapped points themselves, so it follows what it was snapped to.
    last = TraiterSegment(a, b, 1);
  } else {
    std::uint8_t snapshot = 1;
    for (std::int32_t i = copies.first; i < copies.count; ++i) {
      XPoint3 q1, q2;
      SegmentParallele(p1, p2, q1, q2, i);
      last = TraiterSegment(Libre(q1), Libre(q2), snapshot);
      // The whole set is one undo step, whichever copy is the first one made.
      if (last > 0)
        snapshot = 0;
    }
  }
  return last > 0 ? 0 : -1;
}

void FoncCrSeg::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  SegParam* settings = Settings();
  if (fNbClics < 1 || drawing == nullptr || settings == nullptr)
    return;
  XPoint3 p1;
  GetPnt3(&p1, 1);
  const Copies copies = CopiesFaites(false);
  const double length = settings->fLength.Get();
  for (std::int32_t i = copies.first; i < copies.count; ++i) {
    XPoint3 q1, q2;
    SegmentParallele(p1, p, q1, q2, i);
    // The preview works out the fixed lengths itself, whereas in TraiterSegment the history does
    // it from the two points and the length parameter. With length 10, a start at x = 0 and the
    // cursor at x = 4, kLongueur draws 0 to 10. The centred form takes the middle at 2 and goes 5
    // each way, from -3 to 7.
    if (fCommand == Segment3::kLongueur) {
      XVecteur3 v = q2 - q1;
      v.Normer(length);
      q2 = q1 + v;
    } else if (fCommand == Segment3::kLongueurCentree) {
      const XPoint3 m = q1 + (q2 - q1) * 0.5;
      XVecteur3 v = q2 - q1;
      v.Normer(length / 2.0);
      q1 = m + v * -1.0;
      q2 = m + v;
    }
    drawing->StartPath();
    drawing->DrawSeg(q1, q2, 1);
    drawing->EndPath();
  }
}

FoncCrSegCh::FoncCrSegCh(std::uint32_t command) : FoncCrSeg(command)
{
  fNbClicsMax = 1;
  fAcceptRepeat = 1;
  fHistoPoints = 2;
  fHistoParams = 0;
}

// fNbClicsMax doubles as the state of the tool: 1 while it waits for the first point, 2 while the
// chain grows. A click on the same place as the one before ends the chain and is not stored, so
// the chain gets no last segment of zero length.
std::int16_t FoncCrSegCh::Do()
{
  if (fNbClicsMax == 1) {
    fChaine.assign(1, GetPntC(1));
    fNbClicsMax = 2;
    return 0;
  }
  if (!IsSameClick()) {
    fChaine.push_back(GetPntC(2));
    fAcceptRepeat = 1;
    GardeDernierClic();
    return 0;
  }
  return FinirChaine();
}

// Builds each parallel copy as a complete chain, one segment after another. Before a new segment
// is made, the end of the one before is moved to their common corner, and the new one starts
// there. The tool's state is reset at the end even when there were too few points to build
// anything.
std::int16_t FoncCrSegCh::FinirChaine()
{
  std::int16_t answer = 0;
  RaccordParam* junctions = Raccords(fDoc);
  TDessin* drawing = GetDessin();
  if (fChaine.size() >= 2 && fBase != nullptr) {
    std::vector<XPoint3> points(fChaine.size());
    for (std::size_t j = 0; j < fChaine.size(); ++j) {
      points[j] = fChaine[j].GetStoredPt();
      fChaine[j].GetPt(&points[j], fBase);
    }
    const Copies copies = CopiesFaites(true);
    std::uint8_t snapshot = 1;
    for (std::int32_t i = copies.first; i < copies.count; ++i) {
      // Starts again at 0 for each copy, so the first segment of one parallel chain is not joined
      // to the last segment of the chain before.
      std::uint32_t previous = 0;
      for (std::size_t j = 0; j + 1 < points.size(); ++j) {
        XPoint3 a, b;
        SegmentParallele(points[j], points[j + 1], a, b, i);
        if (previous != 0)
          if (Segment3* before = SegmentVivant(*fBase, previous)) {
            // The previous segment's second end goes to the corner of the two lines.
            XPoint3 q1 = before->GetPt1(), q2 = before->GetPt2();
            Historique* h = nullptr;
            const bool withHistory = before->HasHistorique() && before->GetHistorique(&h) == 0 && h != nullptr;
            // With a history, the points the segment is rebuilt from are read in place of its
            // current ends, because those are the points the corner has to be worked out from and
            // written back to.
            if (withHistory) {
              h->GetPt(&q1, 1, fBase);
              h->GetPt(&q2, 2, fBase);
            }
            // The normal is square to the previous segment and lies in the plane of both lines, so
            // the plane through q2 holds the previous line and cuts the new one at the corner. For
            // points (0,0), (10,0), (10,10) shifted by 1, the previous copy ends at (10,-1) and
            // the new one starts at (11,0); the plane is y = -1 and the corner is (11,-1).
            const XVecteur3 u = q2 - q1;
            const XVecteur3 normal = u ^ (u ^ (b - a));
            XPoint3 k = q2;
            // Parallel segments give a null normal and have no corner, so k stays at the end of
            // the previous segment.
            if (!normal.EstVide() && (b - a) * normal != 0.0)
              k = XPlan(q2, normal).Intersection(a, b - a);
            if (drawing != nullptr)
              before->EffaceFamille(drawing);
            // A segment with a history is moved through its second point and a rerun, since an end
            // set directly would be lost the next time the history runs. Without a history the end
            // is set and the record marked as changed.
            if (withHistory) {
              h->SetPntC(Libre(k), 2);
              if (std::int16_t code = before->ExecuteHisto(h); code != 0)
                answer = code;
            } else {
              before->SetPt2(&k);
              before->Modified();
            }
            if (drawing != nullptr)
              before->Trace(drawing);
            fBase->Unlock();
            a = k;
          }
        const std::int32_t made = TraiterSegment(Libre(a), Libre(b), snapshot);
        if (made > 0) {
          // Ends are numbered from 0 here: the second end of the previous segment meets the first
          // end of the new one. The junction is run in any case, but its record is kept only when
          // fSrac is non-zero. It takes no snapshot, as the first segment added already took one
          // for the whole set.
          if (previous != 0 && junctions != nullptr)
            FoncRaccordSeg::FaireRaccordSeg(Action::kJoinL, fBase, junctions, previous, 1,
                                            static_cast<std::uint32_t>(made), 0, junctions->fSrac, 0);
          snapshot = 0;
          previous = static_cast<std::uint32_t>(made);
        }
      }
    }
  }
  fChaine.clear();
  fAcceptRepeat = 0;
  fNbClicsMax = 1;
  fNbClics = 0;
  return answer;
}

void FoncCrSegCh::DoBeforeDelete(std::int16_t command)
{
  if (fChaine.size() >= 2) {
    // As if the last point had been clicked twice.
    fPrevClickViewPt = fLastClickViewPt;
    fNbClics = 2;
    FinirChaine();
  }
  FoncCrSeg::DoBeforeDelete(command);
}

void FoncCrSegCh::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (fChaine.empty() || drawing == nullptr || fBase == nullptr)
    return;
  std::vector<XPoint3> points(fChaine.size());
  for (std::size_t j = 0; j < fChaine.size(); ++j) {
    points[j] = fChaine[j].GetStoredPt();
    fChaine[j].GetPt(&points[j], fBase);
  }
  const Copies copies = CopiesFaites(true);
  // When only the copy beside the line is made, the legs already clicked are drawn shifted like
  // it. Otherwise they are drawn once, on the clicked line, and the parallel copies show only on
  // the leg that follows the cursor.
  const std::int32_t fixedCopy = copies.first == 1 ? 1 : -1;
  drawing->StartPath();
  for (std::size_t j = 0; j + 1 < points.size(); ++j) {
    XPoint3 a = points[j], b = points[j + 1];
    if (fixedCopy > 0)
      SegmentParallele(points[j], points[j + 1], a, b, fixedCopy);
    drawing->DrawSeg(a, b, 1);
  }
  for (std::int32_t i = copies.first; i < copies.count; ++i) {
    XPoint3 a, b;
    SegmentParallele(points.back(), p, a, b, i);
    drawing->DrawSeg(a, b, 1);
  }
  drawing->EndPath();
}

FoncCrSegPerPar::FoncCrSegPerPar(std::uint32_t command) : FoncCrSeg(command)
{
  fNbClicsMax = 1;
  fAcceptRepeat = 1;
}

Segment3* FoncCrSegPerPar::CalculnewSegment(const PntC& p)
{
  // The order of the points is that of the history: the picked segment, the start of the new one,
  // then the point that sets its end. Click 2 must therefore exist, which is why Reticule waits
  // for two clicks.
  return ConstruitSegment(fCommand, {fRef, GetPntC(2), p}, {});
}

std::int16_t FoncCrSegPerPar::Do()
{
  if (fNbClicsMax == 1) {
    XPoint3 p;
    GetPnt3(&p, 1);
    // The reference is only read, so any displayed segment will do; the tools that change what
    // they pick search with kMasqueModifiable instead.
    const std::uint32_t id = ChercheElement(p, kMasqueAffiche, SegmentSeul);
    if (id == 0) {
      fNbClics = 0;
      return -1;
    }
    fRef = PointSurElement(p, id);
    fNbClicsMax = 3;
    return 0;
  }
  if (Segment3* s = CalculnewSegment(GetPntC(3)))
    AjouteEtTrace(*fBase, s, GetDessin(), 1);
  // The pick stays click 1: each further pair of clicks makes another segment.
  fNbClics = 1;
  return 0;
}

void FoncCrSegPerPar::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClicsMax == 3 && fNbClics >= 2 && fBase != nullptr)
    if (Segment3* s = CalculnewSegment(GetLastPntC()))
      TraceScratch(s);
}

FoncCrSegTang::FoncCrSegTang(std::uint32_t command) : FoncCrSeg(command)
{
  fNbClicsMax = 1;
}

Segment3* FoncCrSegTang::CalculnewSegment(const PntC& p)
{
  return ConstruitSegment(Segment3::kTangente, {fRef, p}, {});
}

std::int16_t FoncCrSegTang::Do()
{
  if (fNbClicsMax == 1) {
    XPoint3 p;
    GetPnt3(&p, 1);
    const std::uint32_t id = ChercheElement(p, kMasqueAffiche, CercleSeul);
    if (id == 0) {
      fNbClics = 0;
      return -1;
    }
    fRef = PointSurElement(p, id);
    fNbClicsMax = 2;
    return 0;
  }
  if (Segment3* s = CalculnewSegment(GetPntC(2)))
    AjouteEtTrace(*fBase, s, GetDessin(), 1);
  // Unlike the perpendicular and parallel tool, which keeps its reference, this one asks for a new
  // arc after each segment, whether or not one could be built.
  fNbClics = 0;
  fNbClicsMax = 1;
  return 0;
}

void FoncCrSegTang::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClicsMax == 2 && fBase != nullptr)
    if (Segment3* s = CalculnewSegment(GetLastPntC()))
      TraceScratch(s);
}

// --- Editing ----------------------------------------------------------------------------------

std::int16_t FoncRaccordSeg::FaireRaccordSeg(std::uint32_t command, BaseDD* base, RaccordParam* param, std::uint32_t id1,
                                             std::int16_t end1, std::uint32_t id2, std::int16_t end2, std::uint8_t add,
                                             std::uint8_t snapshot)
{
  if (base == nullptr)
    return -1;
  // The number of history parameters follows the command. A T junction moves only the first
  // element and needs its end; an L junction needs the end of both; any other command stores none.
  const std::uint32_t count = command == Action::kJoinT ? 1 : command == Action::kJoinL ? 2 : 0;
  const std::uint32_t size = TailleAvecHistorique(sizeof(Action), 0, count);
  void* place = size != 0 ? base->GetNouveau(size) : nullptr;
  if (place == nullptr) {
    base->Unlock();
    return -1;
  }
  auto* action = new (place) Action;
  // The record is larger than the Action object, because the history lies behind it in the same
  // memory. Its sizes are therefore set by hand, before GetNewHistorique uses that room.
  action->SetTailleMax(size);
  action->SetTaille(size);
  action->IAction(base, param, id1, id2);
  Historique* h = nullptr;
  if (std::int16_t code = action->GetNewHistorique(&h, command, 0, count); code != 0 || h == nullptr) {
    base->Unlock();
    return code != 0 ? code : -1;
  }
  if (count >= 1)
    h->SetParam(double(end1), 1);
  if (count >= 2)
    h->SetParam(double(end2), 2);
  // The junction is run before the record is added. With add at 0 the elements are still changed,
  // but no record of it stays; on failure nothing is added.
  const std::int16_t answer = action->ExecuteHistos();
  if (answer == 0 && add != 0 && base->AjouterElement(action, snapshot, 0) != -1) {
    for (std::uint32_t id : {id1, id2})
      if (ElemBase* e = base->GetElem(id))
        e->MiseAJourFamille(1);
  }
  base->Unlock();
  return answer;
}

FoncRaccordSeg::FoncRaccordSeg(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 1;
}

std::int16_t FoncRaccordSeg::Do()
{
  fNbClics = 0;
  if (fBase == nullptr)
    return -1;
  XPoint3 p;
  GetPnt3(&p, 1);
  // A successful junction leaves fId2 set. With Shift held, further segments can then be brought
  // onto the same element with one click each: after A is joined to B, a Shift-click on C joins C
  // to B at once. Without Shift the element is forgotten here.
  if (!platform::IsShiftKeyDown())
    fId2 = 0;
  // Picks kept from an earlier click may have gone with an undo since.
  if (fId1 != 0 && SegmentVivant(*fBase, fId1) == nullptr)
    fId1 = 0;
  fBase->Unlock();
  if (fId2 != 0 && ElementVivant(*fBase, fId2, 0) == nullptr)
    fId2 = 0;
  fBase->Unlock();
  if (fId1 == 0) {
    ElemBase* e = fBase->ChercherUn(&p, RayonCalage(), kMasqueModifiable, SegmentSeul);
    if (e == nullptr) {
      fBase->Unlock();
      return -1;
    }
    fId1 = e->GetID();
    fFin1 = static_cast<std::int16_t>(e->CoinProche(&p));
    fBase->Unlock();
    if (fId2 == 0)
      return 0;
    // An L junction needs a picked end on both sides, so an element kept from before is dropped
    // and the next click chooses the second segment.
    if (fCommand == Action::kJoinL) {
      fId2 = 0;
      return 0;
    }
  } else {
    ElemBase* e = fBase->ChercherUn(&p, RayonCalage(), kMasqueModifiable,
                                    fCommand == Action::kJoinT ? SegmentBlocCercle : SegmentSeul);
    if (e == nullptr) {
      fBase->Unlock();
      return -1;
    }
    fId2 = e->GetID();
    fFin2 = static_cast<std::int16_t>(e->CoinProche(&p));
    fBase->Unlock();
  }
  // Picking the same element twice cancels both picks, as it cannot be joined to itself.
  if (fId1 == fId2) {
    fId1 = fId2 = 0;
    return 0;
  }
  // One snapshot before the junction changes anything: one undo takes the whole junction back.
  fBase->ReserveData();
  TDessin* drawing = GetDessin();
  Effacer(*fBase, drawing, {fId1, fId2});
  const std::int16_t answer = FaireRaccordSeg(fCommand, fBase, Raccords(fDoc), fId1, fFin1, fId2, fFin2,
                                              GardeHistorique(fDoc) ? 1 : 0, 0);
  // A junction that could not be made changed nothing: it takes no undo step.
  if (answer != 0)
    fBase->AbandonneReserve();
  Tracer(*fBase, drawing, {fId1, fId2});
  fId1 = 0;
  if (answer != 0)
    fId2 = 0;
  return answer;
}

FoncDeformerSeg::FoncDeformerSeg(std::uint32_t command) : FoncDeformer(command) {}

std::int16_t FoncDeformerSeg::Do()
{
  if (fBase == nullptr)
    return -1;
  TDessin* drawing = GetDessin();
  if (fNbClicsMax == 1) {
    XPoint3 p;
    GetPnt3(&p, 1);
    ElemBase* e = fBase->ChercherUn(&p, RayonCalage(), kMasqueModifiable, SegmentSeul);
    if (e == nullptr) {
      fNbClics = 0;
      fBase->Unlock();
      if (fDoc != nullptr)
        fDoc->AfficheMessage(GetKuvMessage(kMessageRienSous));
      return 0;
    }
    // The segment is taken off the drawing now, because Reticule shows it with its end following
    // the cursor until the second click.
    if (drawing != nullptr)
      e->EffaceFamille(drawing);
    fElemId = e->GetID();
    fNbClicsMax = 2;
    fBase->Unlock();
    return 0;
  }
  // The state is cleared before anything can fail, so each way out leaves the tool ready for a new
  // pick.
  const std::uint32_t id = fElemId;
  fElemId = 0;
  fNbClicsMax = 1;
  fNbClics = 0;
  Segment3* s = SegmentVivant(*fBase, id);
  if (s == nullptr)
    return -1;
  XPoint3 pick;
  GetPnt3(&pick, 1);
  const auto end = static_cast<std::int16_t>(s->CoinProche(&pick));
  fBase->Unlock();
  // A trial reservation, with room for one point and one parameter. If memory is short the method
  // leaves here, before a snapshot has been taken.
  const std::uint32_t size = TailleAvecHistorique(sizeof(Action), 1, 1);
  if (fBase->GetNouveau(size) == nullptr) {
    fBase->Unlock();
    return -1;
  }
  fBase->Unlock();
  // One snapshot before the change: one undo takes the moved end back.
  fBase->ReserveData();
  if (drawing != nullptr)
    if (ElemBase* e = fBase->GetElem(id))
      e->EffaceUneFamille(drawing);
  void* place = fBase->GetNouveau(size);
  if (place == nullptr) {
    fBase->Unlock();
    return -1;
  }
  auto* action = new (place) Action;
  action->SetTailleMax(size);
  action->SetTaille(size);
  action->IAction(fBase, Raccords(fDoc), id, 0);
  Historique* h = nullptr;
  if (std::int16_t code = action->GetNewHistorique(&h, fCommand, 1, 1); code != 0 || h == nullptr) {
    fBase->Unlock();
    return code != 0 ? code : -1;
  }
  h->SetPntC(GetPntC(2), 1);
  h->SetParam(double(end), 1);
  const std::int16_t answer = action->ExecuteHistos();
  if (answer == 0 && GardeHistorique(fDoc) && fBase->AjouterElement(action, 0, 0) != -1)
    if (ElemBase* e = fBase->GetElem(id))
      e->MiseAJourFamille(1);
  fBase->Unlock();
  fBase->ExecuteAllHistorique(HistoriqueAuto(fDoc));
  // Moving a shared end can change other segments as well, so the document is redrawn; for the
  // other commands redrawing this one family is enough.
  if (fCommand == Action::kMoveSharedEnd) {
    if (fDoc != nullptr)
      fDoc->Tracer(2);
  } else if (drawing != nullptr) {
    if (ElemBase* e = fBase->GetElem(id))
      e->TraceUneFamille(drawing);
  }
  fBase->Unlock();
  return answer;
}

void FoncDeformerSeg::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (fNbClics < 1 || fElemId == 0 || fBase == nullptr || drawing == nullptr)
    return;
  Segment3* s = SegmentVivant(*fBase, fElemId);
  if (s == nullptr)
    return;
  XPoint3 pick;
  GetPnt3(&pick, 1);
  const auto end = static_cast<std::int16_t>(s->CoinProche(&pick));
  XPoint3 a = s->GetPt1(), b = s->GetPt2();
  fBase->Unlock();
  XPoint3 moved = p;
  if (fCommand == Action::kExtendSegment) {
    const XVecteur3 d = b - a;
    const double dd = d * d;
    // Projects the cursor onto the segment's line, without limiting it to the segment, so the end
    // can be drawn in or out. For a segment from (0,0) to (10,0) and the cursor at (14,3), the
    // factor is 140 / 100 = 1.4 and the end goes to (14,0). A segment of zero length has no
    // direction, so its end follows the cursor.
    if (dd > 0.0)
      moved = a + d * (((p - a) * d) / dd);
  }
  (end == 0 ? a : b) = moved;
  drawing->StartPath();
  drawing->DrawSeg(a, b, 1);
  drawing->EndPath();
}

FoncTrimT::FoncTrimT(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 2;
  fFiltre = SegmentSeul;
}

bool FoncTrimT::AvecSnapSpecial(std::uint32_t* mode)
{
  *mode = kSnapPointsElement;
  return true;
}

std::int16_t FoncTrimT::Do()
{
  fNbClics = 0;
  if (fBase == nullptr)
    return -1;
  const PntC k1 = GetPntC(1), k2 = GetPntC(2);
  const std::uint32_t seg1 = k1.GetId1(), seg2 = k2.GetId1();
  XPoint3 c1, c2;
  GetPnt3(&c1, 1);
  GetPnt3(&c2, 2);
  if (seg1 == 0 || seg2 == 0)
    return -1;
  // The segment to open is looked for halfway between the clicks. The filter answers true for what
  // is to be left out: anything but a segment, and the two clicked segments themselves. The cast
  // below relies on this.
  XPoint3 mid = c1 + (c2 - c1) * 0.5;
  TDessin* drawing = GetDessin();
  ElemBase* found = fBase->ChercherUn(&mid, RayonCalage(), kMasqueModifiable,
                                      [seg1, seg2](ElemBase* e) {
                                        const std::uint32_t id = e->GetID();
                                        return e->GetType() != elemtype::kSegment3 || id == seg1 || id == seg2;
                                      });
  if (found == nullptr) {
    fBase->Unlock();
    return -1;
  }
  auto* crossed = static_cast<Segment3*>(found);
  const std::uint32_t tId = crossed->GetID();
  ElemParam param;
  // Style and ends are copied out while the lock is held, because the crossed segment's pointer is
  // not used after Unlock and both pieces need them.
  crossed->GetElemParam(&param);
  const std::uint32_t texture = crossed->GetTexture();
  const std::uint32_t thickness = crossed->GetEpaisseur();
  const std::uint32_t colour = crossed->GetCouleur(1);
  const XPoint3 A = crossed->GetPt1(), B = crossed->GetPt2();
  fBase->Unlock();
  // Orders the ends so that P is on the side of the first click. For a segment from x = 0 to 10
  // with clicks at 3 and 7, P is at 0 and Q at 10, and the pieces run from 0 to 3 and from 10 to
  // 7.
  const bool fromA = Distance(A, c1) < Distance(A, c2);
  const XPoint3 P = fromA ? A : B, Q = fromA ? B : A;
  const std::int16_t end1 = fromA ? 2 : 1, end2 = fromA ? 1 : 2;
  const auto m1 = static_cast<std::int16_t>(k1.GetMod1()), m2 = static_cast<std::int16_t>(k2.GetMod1());
  const XVecteur3 d = Q - P;
  if (d.EstVide())
    return -1;
  // A plane through the click and square to the segment cuts it at the foot of the perpendicular,
  // so a click slightly off the line still gives a cut on it.
  const XPoint3 X1 = XPlan(c1, d).Intersection(P, d);
  const XPoint3 X2 = XPlan(c2, d).Intersection(P, d);
  // Both pieces are reserved before anything changes.
  const std::uint32_t size = sizeof(Segment3);
  if (fBase->GetNouveau(2 * size) == nullptr) {
    fBase->Unlock();
    return -1;
  }
  fBase->Unlock();
  fBase->ReserveData();
  std::uint32_t pieces[2] = {0, 0};
  const XPoint3 from[2] = {P, Q}, to[2] = {X1, X2};
  for (int k = 0; k < 2; ++k) {
    void* place = fBase->GetNouveau(size);
    if (place == nullptr) {
      fBase->Unlock();
      break;
    }
    auto* piece = new (place) Segment3;
    XPoint3 a = from[k], b = to[k];
    piece->ISegment3(&a, &b, fBase, &param);
    piece->SetTexture(texture);
    piece->SetEpaisseur(thickness);
    piece->SetCouleur(colour);
    // The record was reserved with the size of a bare segment and has no room for a history, so
    // the flag must not be carried over from the crossed segment's parameters.
    piece->FlagOFF(elemflag::kHistory);
    const bool added = fBase->AjouterElement(piece, 0, 0) != -1;
    fBase->Unlock();
    if (!added)
      break;
    pieces[k] = fBase->GetNbElem();
  }
  // The loop stops at the first failure, so a second id means that both pieces were added.
  if (pieces[1] == 0) {
    // No second piece: the first goes again, and the crossed segment stays as it was.
    if (pieces[0] != 0)
      if (ElemBase* e = fBase->GetElem(pieces[0]))
        e->Tuer(fBase->GetNOFonc() - 1);
    fBase->Unlock();
    return -1;
  }
  // The three segments are erased before the crossed one is removed and the junctions move the
  // others, while their geometry still matches the screen.
  Effacer(*fBase, drawing, {seg1, seg2, tId});
  if (ElemBase* t = fBase->GetElem(tId))
    t->Tuer(fBase->GetNOFonc() - 1);
  fBase->Unlock();
  RaccordParam* junctions = Raccords(fDoc);
  const std::uint8_t add = GardeHistorique(fDoc) ? 1 : 0;
  FoncRaccordSeg::FaireRaccordSeg(Action::kJoinL, fBase, junctions, seg1, m1, pieces[0], end1, add, 0);
  const std::int16_t answer =
      FoncRaccordSeg::FaireRaccordSeg(Action::kJoinL, fBase, junctions, seg2, m2, pieces[1], end2, add, 0);
  Tracer(*fBase, drawing, {pieces[0], pieces[1], seg1, seg2});
  return answer;
}
