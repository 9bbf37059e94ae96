// Cutting by a plane: the cut element is killed and its two parts, without history, take its
// place; a wall's openings are copied into the parts they lie in and its L junctions made again.
#include "tools/FoncCouper.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/ElemParams.h"
#include "database/Param.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "elements/building/ElemRelation.h"
#include "elements/building/Ouv.h"
#include "elements/drafting/Segment3.h"
#include "foundation/Messages.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "tools/FoncRaccord.h"
#include "hiddenline/core/PersCodes.h"
#include "shell/TKuvDoc.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

constexpr std::uint32_t kMasquePick = 0x87E2;
constexpr std::uint32_t kMasqueSelection = 0x83E3;
constexpr double kLongueurNormale = 1000.0;

// An L junction of the cut wall to remake on one of its parts.
struct RaccordGarde {
  // True when the junction goes to the first part, false for the second. The faces below are the
  // ones joined on the cut wall and on the other wall, autreMur.
  bool surPremiere = false;
  std::int16_t faceMur = 0;
  std::uint32_t autreMur = 0;
  std::int16_t faceAutre = 0;
};

// The side of the eight corners with respect to the plane: '__VI', '__CA' or '__PA'.
std::int32_t Cote(const BlocGeo& solid, const XPlan& plane)
{
  XPoint3 corners[8];
  solid.GetPtBasHaut(corners, corners + 4);
  return plane.Voir(8, corners);
}

// Puts a wall-block part built in a reserved record into the database: 0 when added.
std::int16_t AjoutePartie(BaseDD& base, void* place, const Bloc& half, std::uint8_t undo)
{
  auto* part = new (place) Bloc;
  part->IBloc(const_cast<Bloc&>(half));
  // The part is a bare Bloc: its size is set to that of the class and the history flag is cleared,
  // so the record does not announce a history it has no room for.
  part->SetTailleMax(sizeof(Bloc));
  part->SetTaille(sizeof(Bloc));
  part->FlagOFF(elemflag::kHistory);
  return base.AjouterElement(part, undo, 0) == -1 ? -1 : 0;
}

// Takes the last element back out again (a part whose partner could not be made).
void RetireDernier(BaseDD& base, std::uint32_t id)
{
  if (ElemBase* e = base.GetElem(id))
    e->Tuer(0);
  base.SupprimeLastElement(id);
  base.Unlock();
}

// How many times the segment from p to q passes through the solid's surface (0, 1 or 2): the
// segment clipped by the six face planes, whose fronts lie outside.
std::int32_t Traversees(const BlocGeo& solid, const XPoint3& p, const XPoint3& q)
{
  // low and high bound the stretch of the segment still inside all faces tested so far, as
  // fractions from p to q. For a wall between x = 0 and x = 200 and a segment from x = -100 to
  // 300, low becomes 100 / 400 = 0.25 and high 300 / 400 = 0.75, so there are two crossings.
  double low = 0.0;
  double high = 1.0;
  for (std::int16_t f = 0; f < BlocGeo::kNbFaces; ++f) {
    XPlan plane;
    solid.GetPlan(plane, static_cast<std::uint32_t>(f));
    const double dp = plane.DistanceAlgebrique(p);
    const double dq = plane.DistanceAlgebrique(q);
    // Both ends in front of the same face: the segment cannot reach the solid.
    if (dp > 0 && dq > 0)
      return 0;
    if (dp > 0)
      low = std::max(low, dp / (dp - dq));
    else if (dq > 0)
      high = std::min(high, dp / (dp - dq));
  }
  if (low >= high)
    return 0;
  // An end inside the solid leaves its bound at 0 or 1 and does not count as a crossing, so a
  // segment that starts in the wall and leaves it gives 1.
  return (low > 0.0 ? 1 : 0) + (high < 1.0 ? 1 : 0);
}

// Runs the cuts of one gesture behind one undo step, taken before anything changes and given back
// when nothing was cut. The first part a gesture adds still opens a new operation, which dates the
// parts and the element they replace, but takes no second step. Answers how many elements were cut.
template <class Cuts>
std::int32_t CoupeEnUnPas(BaseDD& base, Cuts cuts)
{
  base.ReserveData();
  // The hold spans all the cuts, so those that pass undo = 1 to AjouterElement add no step to the
  // one just reserved. It must be released before the reserve is judged.
  base.SetUndoHold(1);
  const std::int32_t cut = cuts();
  base.SetUndoHold(0);
  if (cut == 0)
    base.AbandonneReserve();
  return cut;
}

}  // namespace

// Makes the two parts in first and second without changing wall, and answers 1 when both are
// valid. face receives the wall face that first gives up to the plane, or -1 when the plane leaves
// no face whole on one side.
std::int32_t CouperBloc(Bloc* wall, Bloc* first, Bloc* second, XPlan* plane, std::int16_t* face)
{
  *face = -1;
  for (std::int16_t f = 0; f < BlocGeo::kNbFaces; ++f) {
    XPoint3 four[4];
    wall->GetContourFace(f, four);
    std::int32_t sum = 0;
    for (const XPoint3& p : four)
      sum += plane->Sens(p);
    // Four equal signs add up to 4 or -4, which means that the whole face lies on one side of the
    // plane. A face the plane passes through gives a smaller sum and is skipped.
    if (sum == 4 || sum == -4) {
      *face = f;
      break;
    }
  }
  if (*face < 0)
    return 0;
  // Both parts start as full copies of the wall. In first the face found is moved onto the plane,
  // in second the opposite face, so that together they fill the original block.
  first->IBloc(*wall);
  second->IBloc(*wall);
  if (first->AjusteSurPlan(plane, *face, 1) != 1 || !first->IsCoherent())
    return 0;
  if (second->AjusteSurPlan(plane, BlocGeo::GetFaceOppose(*face), 1) != 1 || !second->IsCoherent())
    return 0;
  first->Modified();
  second->Modified();
  return 1;
}

// Copies an opening onto another wall and answers the copy still locked, or null; the caller
// unlocks. The source itself is left in place.
Ouv* CreerNewOuv(TKuvDoc& doc, std::uint32_t opening, std::uint32_t wall)
{
  BaseDD& base = *doc.GetBase();
  ElemBase* source = base.GetElem(opening);
  if (source == nullptr || source->GetType() != elemtype::kOuv)
    return nullptr;
  // Everything needed from the source is copied to local variables before the unlock, since the
  // request for a new record follows and source is not used after it.
  XPoint3 bottom[4];
  XPoint3 top[4];
  static_cast<Ouv*>(source)->GetPtBasHaut(bottom, top);
  ElemParam param;
  source->GetElemParam(&param);
  const std::uint32_t reserves[2] = {static_cast<Ouv*>(source)->GetReserve1(), static_cast<Ouv*>(source)->GetReserve2()};
  const std::uint32_t flags = source->GetFlag() & Ouv::kSansTablette;
  base.Unlock();
  void* place = base.GetNouveau(sizeof(Ouv));
  if (place == nullptr) {
    base.Unlock();
    return nullptr;
  }
  auto* copy = new (place) Ouv;
  // The id of the wall's last child is read before the copy is initialised and handed to IOuv
  // together with the wall's own id, which ties the copy to that wall.
  const std::uint32_t last = base.GetElem(wall) != nullptr ? base.GetElem(wall)->GetLastEnfantID() : 0;
  copy->IOuv(bottom, top, &base, &param, last, wall);
  copy->SetTailleMax(sizeof(Ouv));
  copy->SetTaille(sizeof(Ouv));
  copy->FlagOFF(elemflag::kHistory);
  copy->FlagON(flags);
  copy->SetReserves(reserves[0], reserves[1]);
  copy->SetPtBasHaut(bottom, top);
  if (base.AjouterElement(copy, 0, 0) == -1) {
    base.Unlock();
    return nullptr;
  }
  // A newly added element has the highest id, so the copy is fetched again through GetNbElem
  // instead of through the record it was built in.
  auto* added = static_cast<Ouv*>(base.GetElem(base.GetNbElem()));
  added->Modified();
  return added;
}

// Answers 0 when the wall has been replaced by two parts and -1 when it stays. ask = 1 reports an
// impossible cut to the user; the cuts over many elements pass 0.
std::int32_t CoupeBloc(TKuvDoc& doc, std::uint32_t wallId, XPlan* plane, std::uint8_t undo, std::uint8_t ask)
{
  BaseDD& base = *doc.GetBase();
  base.Unlock();
  // Room for both parts is checked before anything changes.
  if (base.GetNouveau(2 * sizeof(Bloc)) == nullptr) {
    base.Unlock();
    return -1;
  }
  base.Unlock();
  ElemBase* e = base.GetElem(wallId);
  if (e == nullptr || e->GetType() != elemtype::kBloc) {
    base.Unlock();
    return -1;
  }
  auto* wall = static_cast<Bloc*>(e);
  // The parts are worked out in local objects first, so a plane that cannot cut the wall is
  // refused with the database unchanged.
  Bloc first;
  Bloc second;
  std::int16_t face = -1;
  if (CouperBloc(wall, &first, &second, plane, &face) == 0) {
    base.Unlock();
    if (ask == 1)
      Question1(20);
    return -1;
  }
  if (wall->IsUsedInHistoric()) {
    base.Unlock();
    // The wall is unlocked while the user answers, and therefore fetched again before it is
    // changed. An answer other than okok leaves it as it was.
    if (Question2(424) != 'okok')
      return -1;
    wall = static_cast<Bloc*>(base.GetElem(wallId));
    wall->EffaceUtilisation();
  }
  const std::int16_t opposite = BlocGeo::GetFaceOppose(face);
  std::vector<RaccordGarde> junctions;
  for (ElemBase* c = wall->GetFirstEnfant(elemtype::kRaccordL); c != nullptr;
       c = wall->GetNextEnfant(c, elemtype::kRaccordL)) {
    auto* j = static_cast<ElemRelation*>(c);
    RaccordGarde g;
    // The relation stores the father's face as face 1 and the mother's as face 2, so which one
    // belongs to the cut wall depends on the role it has in the junction.
    if (j->GetIDMere() == wallId) {
      g.faceMur = static_cast<std::int16_t>(j->GetFace2() & 0xFF);
      g.autreMur = j->GetIDPere();
      g.faceAutre = static_cast<std::int16_t>(j->GetFace1() & 0xFF);
    } else {
      g.faceMur = static_cast<std::int16_t>(j->GetFace1() & 0xFF);
      g.autreMur = j->GetIDMere();
      g.faceAutre = static_cast<std::int16_t>(j->GetFace2() & 0xFF);
    }
    // Only junctions on the two end faces are remade. The first part had face moved onto the plane
    // and still owns the opposite one, so a junction there goes to the first part and one on face
    // goes to the second.
    if (g.faceMur != face && g.faceMur != opposite)
      continue;
    g.surPremiere = g.faceMur == opposite;
    junctions.push_back(g);
  }
  // Ids are gathered instead of pointers, because the wall is unlocked and new elements are added
  // before the openings are copied.
  std::vector<std::uint32_t> openings;
  for (Ouv* o = wall->GetFirstOuverture(); o != nullptr; o = wall->GetNextOuverture(o))
    openings.push_back(o->GetID());

  TDessin* drawing = doc.GetDessin();
  if (drawing != nullptr) {
    drawing->BeginDrawing(0);
    wall->EffaceFamille(drawing);
  }
  base.Unlock();
  void* place = base.GetNouveau(sizeof(Bloc));
  if (place == nullptr || AjoutePartie(base, place, first, undo) != 0) {
    base.Unlock();
    if (drawing != nullptr)
      drawing->EndDrawing(&base);
    return -1;
  }
  // The part just added is the last element, so its id is the element count. This must be read
  // before the second part is added.
  const std::uint32_t firstId = base.GetNbElem();
  base.Unlock();
  place = base.GetNouveau(sizeof(Bloc));
  if (place == nullptr || AjoutePartie(base, place, second, 0) != 0) {
    // Without the second part the cut is not made: the first goes again.
    base.Unlock();
    RetireDernier(base, firstId);
    if (drawing != nullptr)
      drawing->EndDrawing(&base);
    return -1;
  }
  const std::uint32_t secondId = base.GetNbElem();
  // The birth stamp of the parts is later given to the wall as its death stamp, so both sides of
  // the replacement belong to the same operation.
  const std::uint32_t stamp = base.GetElem(secondId)->GetNaissance();
  base.Unlock();

  bool replaced = false;
  // Each part keeps the L junctions its side of the wall had.
  PreferenceDoc* prefs = doc.GetPreferences();
  RaccordParam* junctionSettings = prefs != nullptr ? prefs->fRaccordParam : nullptr;
  // Without junction settings, 1 is passed, as if the setting were on.
  const std::uint8_t keep = junctionSettings != nullptr ? junctionSettings->fSrac : 1;
  for (const RaccordGarde& g : junctions) {
    std::uint8_t replacedHere = 0;
    FoncRaccordL::FaireRaccordL(&base, junctionSettings, g.surPremiere ? firstId : secondId, g.faceMur, g.autreMur,
                                g.faceAutre, keep, &replacedHere, 0);
    replaced = replaced || replacedHere != 0;
  }

  // The first part lies wholly on one side of the plane, so its side tells which part an opening
  // belongs to.
  const std::int32_t firstSide = Cote(first, *plane);
  for (std::uint32_t id : openings) {
    ElemBase* o = base.GetElem(id);
    if (o == nullptr)
      continue;
    const std::int32_t side = Cote(*static_cast<Ouv*>(o), *plane);
    base.Unlock();
    // The plane passes through the opening, so each part receives a copy with the full original
    // corners.
    if (side == kPA) {
      CreerNewOuv(doc, id, firstId);
      base.Unlock();
      CreerNewOuv(doc, id, secondId);
    } else {
      CreerNewOuv(doc, id, side == firstSide ? firstId : secondId);
    }
    base.Unlock();
  }
  // The wall's family dies only now, because CreerNewOuv reads the original openings and the
  // junctions were remade from the old ones. The parts are updated and drawn after that.
  if (ElemBase* w = base.GetElem(wallId))
    w->TuerFamille(stamp);
  for (std::uint32_t id : {firstId, secondId})
    if (ElemBase* part = base.GetElem(id)) {
      part->MiseAJourFamille(1);
      if (drawing != nullptr)
        part->TraceFamille(drawing);
    }
  base.Unlock();
  if (drawing != nullptr)
    drawing->EndDrawing(&base);
  // Compacting waits until the drawing is closed and the ids are no longer needed, and is done
  // only if remaking a junction replaced something.
  if (replaced)
    base.Compacter();
  return 0;
}

std::int32_t CoupeSeg(TKuvDoc& doc, std::uint32_t segmentId, XPlan* plane, std::uint8_t undo)
{
  BaseDD& base = *doc.GetBase();
  ElemBase* e = base.GetElem(segmentId);
  if (e == nullptr || e->GetType() != elemtype::kSegment3) {
    base.Unlock();
    return -1;
  }
  auto* segment = static_cast<Segment3*>(e);
  XPoint3 p1 = segment->GetPt1();
  XPoint3 p2 = segment->GetPt2();
  ElemParam param;
  segment->GetElemParam(&param);
  const std::uint32_t thickness = segment->GetEpaisseur();
  const std::uint32_t texture = segment->GetTexture();
  const std::uint32_t colour = segment->GetCouleur(1);
  // The parts carry no history: the segment's own size.
  constexpr std::uint32_t size = sizeof(Segment3);
  base.Unlock();
  // The line is limited to the two end points, so a plane that misses the segment itself answers
  // -1 before anything is erased or added.
  XDroite line;
  line.InitFini(p1, p2);
  XPoint3 crossing;
  if (!line.Intersection(*plane, crossing))
    return -1;
  if (base.GetNouveau(2 * size) == nullptr) {
    base.Unlock();
    return -1;
  }
  base.Unlock();
  TDessin* drawing = doc.GetDessin();
  // Adds one part with the look of the original and answers its id, or 0 on failure. Ids start at
  // 1, so 0 cannot be mistaken for a part.
  auto make = [&](XPoint3 a, XPoint3 b) -> std::uint32_t {
    void* place = base.GetNouveau(size);
    if (place == nullptr) {
      base.Unlock();
      return 0;
    }
    auto* part = new (place) Segment3;
    part->ISegment3(&a, &b, &base, &param);
    part->SetCouleur(colour);
    part->SetEpaisseur(thickness);
    part->SetTexture(texture);
    part->SetTailleMax(size);
    part->SetTaille(size);
    part->FlagOFF(elemflag::kHistory);
    const bool added = base.AjouterElement(part, undo, 0) != -1;
    base.Unlock();
    return added ? base.GetNbElem() : 0;
  };
  if (drawing != nullptr) {
    drawing->BeginDrawing(0);
    if (ElemBase* s = base.GetElem(segmentId))
      s->EffaceFamille(drawing);
    base.Unlock();
  }
  const std::uint32_t firstId = make(p1, crossing);
  const std::uint32_t secondId = firstId != 0 ? make(crossing, p2) : 0;
  if (secondId == 0) {
    // The cut is made whole or not at all.
    if (firstId != 0)
      RetireDernier(base, firstId);
    // The original was erased from the drawing but is still alive, so it is simply drawn again.
    if (drawing != nullptr) {
      if (ElemBase* s = base.GetElem(segmentId))
        s->TraceFamille(drawing);
      base.Unlock();
      drawing->EndDrawing(&base);
    }
    return -1;
  }
  const std::uint32_t stamp = base.GetElem(secondId)->GetNaissance();
  if (ElemBase* s = base.GetElem(segmentId))
    s->TuerFamille(stamp);
  if (drawing != nullptr)
    for (std::uint32_t id : {firstId, secondId})
      if (ElemBase* part = base.GetElem(id))
        part->TraceFamille(drawing);
  base.Unlock();
  if (drawing != nullptr)
    drawing->EndDrawing(&base);
  return 0;
}

std::int32_t CoupeCer(TKuvDoc&, std::uint32_t, XPlan*)
{
  // -2 stands for an element that is left alone: CoupeLigne counts 0 as cut and -1 as failed, and
  // takes no notice of this value.
  return -2;
}

void CouperElement(TKuvDoc& doc)
{
  BaseDD& base = *doc.GetBase();
  TDessin* drawing = doc.GetDessin();
  XPlan plane;
  if (drawing != nullptr)
    drawing->GetPlanTravail(plane);
  // Fixed before the loop, because each cut appends parts at the end and the loop would otherwise
  // go on to cut those as well.
  const std::uint32_t count = base.GetNbElem();
  std::int32_t attempts = 0;
  const std::int32_t cut = CoupeEnUnPas(base, [&] {
    std::int32_t made = 0;
    for (std::uint32_t id = 1; id <= count; ++id) {
      ElemBase* e = base.GetElem(id);
      // Only wall blocks can be cut by a plane; other selected elements stay whole and are not counted.
      if (e == nullptr || e->GetDeces() != 0 || !e->Is(kMasqueSelection) || e->GetType() != elemtype::kBloc)
        continue;
      base.Unlock();
      // undo is 1 until a first cut succeeds and 0 from then on, so a failed first attempt does
      // not leave the later ones without an operation of their own.
      if (CoupeBloc(doc, id, &plane, made == 0 ? 1 : 0, 0) == 0)
        ++made;
      ++attempts;
    }
    base.Unlock();
    return made;
  });
  // Of 3 walls with 2 cut, message 327 receives 2 and 3; with all 3 cut, message 328 receives 3.
  // Testing 0 first keeps an empty selection, 0 of 0, from being announced as a full success.
  if (cut == 0)
    PrintMessage(GetKuvMessage(327), 0, attempts);
  else if (cut == attempts)
    PrintMessage(GetKuvMessage(328), cut);
  else
    PrintMessage(GetKuvMessage(327), cut, attempts);
}

std::int16_t FoncCouperSelection::Do()
{
  if (fDoc != nullptr && fBase != nullptr)
    CouperElement(*fDoc);
  return 0;
}

FoncCouperBloc::FoncCouperBloc(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = command == 23010 ? 2 : 1;
}

void FoncCouperBloc::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (fNbClics == 0 || drawing == nullptr)
    return;
  XPoint3 first;
  GetPnt3(&first, 1);
  drawing->StartPath();
  drawing->DrawSeg(first, p, 1);
  drawing->EndPath();
}

std::int16_t FoncCouperBloc::CoupeLigne(const XPoint3& p, const XPoint3& q, const XVecteur3& normal)
{
  XPlan plane;
  plane.Init(p, q, normal);
  // Taken before the cuts for the same reason as in CouperElement: the new parts must not be cut
  // again by the same line.
  const std::uint32_t count = fBase->GetNbElem();
  bool failed = false;
  const std::int32_t cut = CoupeEnUnPas(*fBase, [&] {
    std::int32_t made = 0;
    for (std::uint32_t id = 1; id <= count; ++id) {
      ElemBase* e = fBase->GetElem(id);
      if (e == nullptr || e->GetDeces() != 0 || !e->Is(kMasquePick)) {
        fBase->Unlock();
        continue;
      }
      const std::uint32_t type = e->GetType();
      const std::uint8_t undo = made == 0 ? 1 : 0;
      XPoint3 a = p;
      XPoint3 b = q;
      double t[2] = {0, 0};
      std::int32_t answer = -2;
      if (type == elemtype::kBloc) {
        // The line has to enter and leave the wall between the two clicks. One that ends inside it
        // gives a single crossing, and the wall is passed over without counting as a failure.
        const bool twice = Traversees(*static_cast<Bloc*>(e), a, b) == 2;
        fBase->Unlock();
        if (twice)
          answer = CoupeBloc(*fDoc, id, &plane, undo, 0);
      } else if (type == elemtype::kSegment3) {
        const bool crosses = e->InterBip(a, b, t, 2) == 1;
        fBase->Unlock();
        if (crosses)
          answer = CoupeSeg(*fDoc, id, &plane, undo);
      } else {
        fBase->Unlock();
        if (type == elemtype::kCercle)
          answer = CoupeCer(*fDoc, id, &plane);
      }
      if (answer == 0)
        ++made;
      else if (answer == -1)
        failed = true;
    }
    fBase->Unlock();
    return made;
  });
  // The user is told only when some element refused the cut and none was cut. A line that meets
  // nothing ends quietly with 0.
  if (failed && cut == 0) {
    Question1(28);
    return -1;
  }
  return 0;
}

std::int16_t FoncCouperBloc::CoupeTravers(XPoint3 p, const XVecteur3& normal)
{
  TDessin* drawing = GetDessin();
  const double radius = RayonCalage();
  ElemBase* e = fBase->ChercherUn(&p, radius, kMasquePick, SegmentBlocCercle);
  if (e == nullptr) {
    fBase->Unlock();
    return -1;
  }
  const std::uint32_t id = e->GetID();
  const std::uint32_t type = e->GetType();
  XPlan plane;
  bool cut = false;
  if (type == elemtype::kBloc) {
    const std::int32_t face = e->FaceProche(&p, drawing, 0);
    XPlan facePlane;
    e->GetPlan(facePlane, static_cast<std::uint32_t>(face < 0 ? 0 : face));
    XVecteur3 m = facePlane.GetNormal();
    XVecteur3 n = normal;
    m.Normer(kLongueurNormale);
    n.Normer(kLongueurNormale);
    // The product of the face normal and the working plane normal runs along the wall. For (0, 1,
    // 0) and (0, 0, 1) it points along x, and the plane through the click with that normal cuts
    // straight across.
    const XVecteur3 across = m ^ n;
    fBase->Unlock();
    // A face along the working plane has no direction across the wall.
    if (face < 0 || across.Norme() < 1e-6)
      return -1;
    plane.Init(p, across);
    cut = true;
  } else if (type == elemtype::kSegment3) {
    // The segment's own direction is the plane's normal, so the cut is square to the segment at
    // the clicked point.
    const XVecteur3 direction = static_cast<Segment3*>(e)->GetDir();
    fBase->Unlock();
    plane.Init(p, direction);
    cut = true;
  } else {
    fBase->Unlock();
  }
  if (cut)
    CoupeEnUnPas(*fBase, [&] {
      const std::int32_t answer =
          type == elemtype::kBloc ? CoupeBloc(*fDoc, id, &plane, 1, 1) : CoupeSeg(*fDoc, id, &plane, 1);
      return answer == 0 ? 1 : 0;
    });
  return 0;
}

// Cuts the one wall block under the click: for command 23001 by a plane parallel to its nearest
// face, otherwise by the working plane.
std::int16_t FoncCouperBloc::CoupeBlocSous(XPoint3 p)
{
  TDessin* drawing = GetDessin();
  const double radius = RayonCalage();
  ElemBase* e = fBase->ChercherUn(&p, radius, kMasquePick, BlocSeul);
  if (e == nullptr) {
    fBase->Unlock();
    return -1;
  }
  const std::uint32_t id = e->GetID();
  XPlan plane;
  if (fCommand == 23001) {
    const std::int32_t face = e->FaceProche(&p, drawing, 0);
    e->GetPlan(plane, static_cast<std::uint32_t>(face < 0 ? 0 : face));
    PreferenceDoc* prefs = fDoc->GetPreferences();
    const double distance = prefs->fRaccordParam != nullptr ? prefs->fRaccordParam->fCut.Get() : 10000.0;
    XVecteur3 shift = plane.GetNormal();
    shift.Normer(1.0);
    // Sens gives the side of the face on which the click lies, so the plane is shifted that way.
    // With a normal of (0, 0, 1), a side of -1 and a distance of 500, its origin moves down by 500
    // in z.
    plane.SetOrigine(plane.GetOrigine() + shift * (plane.Sens(p) * distance));
  } else if (drawing != nullptr) {
    drawing->GetPlanTravail(plane);
  }
  fBase->Unlock();
  CoupeEnUnPas(*fBase, [&] { return CoupeBloc(*fDoc, id, &plane, 1, 1) == 0 ? 1 : 0; });
  return 0;
}

std::int16_t FoncCouperBloc::Do()
{
  // Reset before the cut, so the next gesture starts at click 1 whatever the outcome.
  fNbClics = 0;
  XPoint3 p;
  GetPnt3(&p, 1);
  XPoint3 origin;
  XVecteur3 normal(0, 0, 1);
  if (TDessin* drawing = GetDessin())
    drawing->GetPlanTravail(origin, normal);
  switch (fCommand) {
  case 23010: {
    XPoint3 q;
    GetPnt3(&q, 2);
    return CoupeLigne(p, q, normal);
  }
  case 23000:
    return CoupeTravers(p, normal);
  default:
    return CoupeBlocSous(p);
  }
}
