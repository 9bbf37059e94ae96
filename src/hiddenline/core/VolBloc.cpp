// The wall-block volume: corners and slabs, holes, face planes, containment and the occluder sets.
#include "hiddenline/core/VolBloc.h"

#include "foundation/BilanPers.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/FaceEnglobante.h"
#include "hiddenline/core/MasqueGlobal.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/XPlanObserver.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The source name is fixed and the line is a number given by the caller. Nothing is thrown, so
// each caller must return or carry on by itself.
void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PVolBloc", "VolBloc");
}

// Anything other than '__VI' gives '__VI', '__PA' included; Silhouettes leaves '__PA' faces out
// before asking.
std::int32_t Oppose(std::int32_t code) { return code == kVI ? kCA : kVI; }

}  // namespace

// The sizes of a block without holes. The holes are laid behind the object in the same zone, and
// each one adds to both figures.
VolBloc::VolBloc()
{
  SetTailles(kTaille, Octets<VolBloc>());
}

void VolBloc::Init(XPoint3 const* bottom, XPoint3 const* top)
{
  std::copy(bottom, bottom + 4, fBas);
  std::copy(top, top + 4, fHaut);
  // One point lying on each face: 0 is the bottom, 5 the top, and side k from 1 to 4 joins corner
  // k-1 to corner k % 4, so side 4 closes the ring from corner 3 to corner 0. Top corner i must
  // stand over bottom corner i.
  XPoint3 const starts[kNbFaces] = {fBas[0], fBas[0], fBas[1], fBas[2], fHaut[0], fHaut[0]};
  for (std::int32_t k = 0; k < kNbFaces; ++k) {
    fInt[k] = starts[k];
    fExt[k] = starts[k];
    fFaces[k] = 1;
  }
  // Four corners need not lie in one plane, while a face plane is taken through three. Each face
  // is therefore thickened over its own four corners. Epaissir starts from fInt and fExt, which is
  // why they are filled first.
  Epaissir(0, fBas[0], fBas[1], fBas[2], fBas[3]);
  Epaissir(1, fBas[0], fBas[1], fHaut[0], fHaut[1]);
  for (std::int32_t k = 2; k <= 4; ++k)
    Epaissir(k, fBas[k - 1], fBas[k % 4], fHaut[k - 1], fHaut[k % 4]);
  Epaissir(5, fHaut[0], fHaut[1], fHaut[2], fHaut[3]);
  fNb = 0;
  CalculTaille();
}

// Copies corners, slabs, face marks and fMarque but none of the holes: the copy starts as a full
// block, with its sizes counted again for that.
void VolBloc::InitForme(VolBloc const& o)
{
  std::copy(o.fBas, o.fBas + 4, fBas);
  std::copy(o.fHaut, o.fHaut + 4, fHaut);
  std::copy(o.fInt, o.fInt + kNbFaces, fInt);
  std::copy(o.fExt, o.fExt + kNbFaces, fExt);
  std::copy(o.fFaces, o.fFaces + kNbFaces, fFaces);
  fNb = 0;
  fMarque = o.fMarque;
  CalculTaille();
}

// The plane goes through three of the face's corners and faces no particular way; the opposite
// point returned with it lets the caller orient it.
void VolBloc::GetFace(XPlan& plane, std::int32_t face, XPoint3& opposite) const
{
  if (face <= 0)
    plane.Init(fBas[0], fBas[1], fBas[2]);
  else if (face >= 5)
    plane.Init(fHaut[0], fHaut[1], fHaut[2]);
  else
    plane.Init(fBas[face - 1], fBas[face % 4], fHaut[face - 1]);
  opposite = PointOppose(face);
}

XPoint3 VolBloc::PointOppose(std::int32_t face) const
{
  if (face <= 0)
    return fHaut[0];
  if (face >= 5)
    return fBas[0];
  // Side 1 joins corners 0 and 1 and gets corner 2; side 4 joins corners 3 and 0 and gets corner
  // 1. The point is never on the face itself as long as the block has thickness.
  return fBas[(face + 1) % 4];
}

void VolBloc::GetFace(XPoint3* out, std::int32_t face) const
{
  if (face <= 0) {
    std::copy(fBas, fBas + 4, out);
  } else if (face >= 5) {
    std::copy(fHaut, fHaut + 4, out);
  } else {
    // Along the bottom and back along the top, so the four points go round the face without
    // crossing.
    out[0] = fBas[face - 1];
    out[1] = fBas[face % 4];
    out[2] = fHaut[face % 4];
    out[3] = fHaut[face - 1];
  }
}

// Numbers 0 to 5 are the block's own faces; 6 and 7 are the sections made by cuts[0] and cuts[1].
// Answers 1 when out is filled, and 0 after an anomaly, when out must not be relied on.
std::int32_t VolBloc::GetFace(XPoint3* out, std::int32_t k, XPlan const* cuts, std::int32_t n) const
{
  if (k >= 0 && k < kNbFaces) {
    GetFace(out, k);
    return 1;
  }
  // With one cut, 7 is refused here because no cut stands behind it. The next test refuses a third
  // cut as well as negative numbers.
  if (k >= n + 6) {
    Anomaly(916, 100);
    return 0;
  }
  if (k >= 8 || k < 0) {
    Anomaly(917, 105);
    return 0;
  }
  XPlan const& plane = cuts[k - 6];
  // One place for each of the block's twelve edges, as a plane gives at most one crossing per edge
  // in the loop below.
  XPoint3 points[12];
  std::int32_t count = 0;
  for (std::int32_t i = 0; i < 4; ++i) {
    XPoint3 const edges[3][2] = {{fBas[i], fBas[(i + 1) % 4]}, {fBas[i], fHaut[i]}, {fHaut[i], fHaut[(i + 1) % 4]}};
    for (auto const& e : edges) {
      XPoint3 p;
      if (plane.IntersecS(e[0], e[1], p))
        points[count++] = p;
    }
  }
  // Fewer than three crossings enclose no surface.
  if (count < 3) {
    Anomaly(918, 110);
    return 0;
  }
  if (!GetFaceEnglobante(plane, out, points, count)) {
    Anomaly(919, 115);
    return 0;
  }
  return 1;
}

// Each face is kept as a slab between an inner point fInt and an outer point fExt. Of two parallel
// planes, p faces away from the block and q into it; a point beyond either one pulls that plane
// out to itself, so after the loop the slab holds all the points given.
void VolBloc::Epaissir(std::int32_t face, XPoint3 const* points, std::int32_t n)
{
  if (face < 0 || face >= kNbFaces)
    return;
  XPlan p = FacesDesCoins()[face];
  XPoint3 const opposite = PointOppose(face);
  XPlan q = p;
  p.MakeCach(opposite);
  p.AjusterCA(fExt[face]);
  q.MakeVisi(opposite);
  q.AjusterCA(fInt[face]);
  bool movedP = false;
  bool movedQ = false;
  for (std::int32_t i = 0; i < n; ++i) {
    // Empty points stand for no position and must not move a plane.
    if (points[i].EstVide())
      continue;
    if (p.Voir(points[i]) == kVI) {
      p.SetOrigine(points[i]);
      movedP = true;
    }
    if (q.Voir(points[i]) == kVI) {
      q.SetOrigine(points[i]);
      movedQ = true;
    }
  }
  // The extra step is taken once, after the loop, and only for a plane that moved: points already
  // within the slab leave both bounds exactly as they were.
  if (movedQ) {
    q.EcarterP();
    fInt[face] = q.GetOrigine();
  }
  if (movedP) {
    p.EcarterP();
    fExt[face] = p.GetOrigine();
  }
}

void VolBloc::Epaissir(std::int32_t face, XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  XPoint3 const points[4] = {a, b, c, d};
  Epaissir(face, points, 4);
}

// Looks for an edge of no length, upright, top or bottom, by exact equality. A block that is flat
// while its corners all differ is not reported.
bool VolBloc::EstVideConst() const
{
  for (std::int32_t i = 0; i < 4; ++i)
    if (fBas[i] == fHaut[i] || fHaut[i] == fHaut[(i + 1) % 4] || fBas[i] == fBas[(i + 1) % 4])
      return true;
  return false;
}

// Two separate counts are kept: the budget size and the real bytes. The budget is summed in 64
// bits and held at the 32-bit maximum, so that it cannot wrap round to a small value.
void VolBloc::CalculTaille()
{
  std::uint64_t taille = kTaille;
  std::size_t octets = Octets<VolBloc>();
  for (VolTrou const* h = GetFirstTrou(); h; h = GetNextTrou(h)) {
    auto* hole = const_cast<VolTrou*>(h);
    taille += hole->GetTaille();
    octets += hole->GetOctets();
  }
  SetTailles(static_cast<std::uint32_t>(std::min<std::uint64_t>(taille, 0xFFFFFFFFu)), octets);
}

// The address is computed, not stored: the first hole begins right after the block's own bytes,
// which is only valid while the block stays in the zone where its holes were added.
VolTrou const* VolBloc::GetFirstTrou() const
{
  if (fNb <= 0)
    return nullptr;
  return reinterpret_cast<VolTrou const*>(reinterpret_cast<std::byte const*>(this) + Octets<VolBloc>());
}

VolTrou const* VolBloc::GetNextTrou(VolTrou const* hole) const
{
  auto const* first = reinterpret_cast<std::byte const*>(GetFirstTrou());
  if (!first || !hole)
    return nullptr;
  auto const* at = reinterpret_cast<std::byte const*>(hole);
  // The hole's rank comes from its distance to the first one. With three holes, the last lies two
  // strides on, rank 2, and 2 + 1 >= 3 ends the walk. This counts on all holes having the same
  // stride.
  auto const index = static_cast<std::int32_t>((at - first) / static_cast<std::ptrdiff_t>(Octets<VolTrou>()));
  if (index + 1 >= fNb)
    return nullptr;
  return reinterpret_cast<VolTrou const*>(at + Octets<VolTrou>());
}

// The common path of the three Ajoute: refuse a degenerate block, check both the budget and the
// real bytes, build the hole in the zone, let init fill it, then count it. A refusal at any point
// leaves fNb and the sizes unchanged, so a hole half made is simply not part of the block.
template <class InitHole>
void VolBloc::AjouteTrou(std::int32_t degenerate, std::int32_t noRoom, std::int32_t n, InitHole&& init)
{
  if (EstVideConst()) {
    Anomaly(degenerate, 200);
    return;
  }
  // The sizes are kept current hole by hole: recounting every hole at each addition made a wall's
  // volume cost the square of its openings.
  if (IsNotTailleDispo(VolTrou::EvalueTaille(n)) || GetOctetsDispo() < Octets<VolTrou>()) {
    Anomaly(noRoom, 205);
    return;
  }
  VolTrou* hole = Placer<VolTrou>(GetSuivant(), GetFinZone());
  if (!hole) {
    Anomaly(noRoom, 210);
    return;
  }
  // The hole begins with all the budget that remains; its size is read again by AjouteLeSuivant
  // once init has run.
  hole->SetTaille(GetTailleDispo());
  init(*hole);
  AjouteLeSuivant(*hole);
}

void VolBloc::AjouteLeSuivant(VolTrou& hole)
{
  if (hole.GetTaille() > GetTailleDispo()) {
    Anomaly(387, 220);
    return;
  }
  // Raising the count is what makes the hole reachable by GetFirstTrou and GetNextTrou, so it is
  // done only when the hole is complete and accepted.
  ++fNb;
  SetTailles(static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{GetTaille()} + hole.GetTaille(), 0xFFFFFFFFu)),
             GetOctets() + hole.GetOctets());
}

// The two codes name the failure, a degenerate block first and lack of room second. Each of the
// three forms has its own pair, which tells them apart in the record.
void VolBloc::Ajoute(XPlan const* planes, BipO const* pairs, std::int32_t n)
{
  AjouteTrou(381, 382, n, [&](VolTrou& h) {
    h.Init(pairs, n);
    h.SetTableaux(planes);
  });
}

void VolBloc::Ajoute(XPlan const* planes, std::int32_t side, BipO const* pairs, std::int32_t n)
{
  AjouteTrou(385, 386, n, [&](VolTrou& h) {
    h.Init(side, pairs, n);
    h.SetTableaux(planes);
  });
}

void VolBloc::Ajoute(XPlan const* planes, BipO const* pairs, std::int32_t n, PrmCoupe const& coupe)
{
  AjouteTrou(383, 384, n, [&](VolTrou& h) {
    h.Init(pairs, n);
    h.SetTableaux(planes, coupe);
  });
}

Envelope VolBloc::GetVolume()
{
  Envelope e;
  e.InitVide();
  MAJ(e);
  return e;
}

void VolBloc::MAJ(Envelope& e)
{
  e.Ajoute(4, fBas);
  e.Ajoute(4, fHaut);
  // The thickened slabs can stand out beyond the eight corners, so the outer points count too.
  e.Ajoute(kNbFaces, fExt);
}

std::uint32_t VolBloc::GetTailleMasque()
{
  auto const holes = static_cast<std::uint32_t>(std::max(fNb, 0));
  return kMasqueBloc + kMasqueTrou * holes + static_cast<std::uint32_t>(TailleMasquesDesTrous(holes));
}

// Looks at the eight corners only; neither the holes nor the thickness of the faces plays a part.
std::int32_t VolBloc::Voir(XPlan const& plane)
{
  XPoint3 const points[8] = {fBas[0], fHaut[0], fBas[1], fHaut[1], fBas[2], fHaut[2], fBas[3], fHaut[3]};
  return VoirPoints(plane, 8, points);
}

// ---- face planes ----

// A wall's conversion asks the face planes of the same solid a few dozen times (its own volume, the
// work volumes copied from it, each hole's masks): the planes of the last corners asked are kept, and
// corners equal to the last byte for byte get the very planes computed for them.
XPlan const* VolBloc::FacesDesCoins() const
{
  struct Dernieres {
    XPoint3 coins[8];
    XPlan planes[kNbFaces];
    bool valides = false;
  };
  // One set per thread, overwritten when this thread asks for other corners. The pointer returned
  // is therefore good only until the next such call, and the callers here copy the planes out at
  // once.
  thread_local Dernieres last;
  bool const same = last.valides && std::memcmp(last.coins, fBas, sizeof(fBas)) == 0 &&
                    std::memcmp(last.coins + 4, fHaut, sizeof(fHaut)) == 0;
  if (!same) {
    XPoint3 opposite;
    // The planes are kept as GetFace makes them, neither oriented nor shifted; each user does that
    // on its own copy.
    for (std::int32_t k = 0; k < kNbFaces; ++k)
      GetFace(last.planes[k], k, opposite);
    std::copy(fBas, fBas + 4, last.coins);
    std::copy(fHaut, fHaut + 4, last.coins + 4);
    last.valides = true;
  }
  return last.planes;
}

void VolBloc::CalculFaceS(XPlan* planes) const
{
  XPlan const* faces = FacesDesCoins();
  std::copy(faces, faces + kNbFaces, planes);
}

void VolBloc::MakeCachCentre(XPlan* planes) const
{
  for (std::int32_t k = 0; k < kNbFaces; ++k)
    planes[k].MakeCach(PointOppose(k));
}

void VolBloc::MakeVisiCentre(XPlan* planes) const
{
  for (std::int32_t k = 0; k < kNbFaces; ++k)
    planes[k].MakeVisi(PointOppose(k));
}

// The planes behind the occluder sets below, in a fixed order: taken from the corners, turned out
// or in, brought to the inner or outer point of their slab, then shifted. A shift of 2 is two
// EcarterP steps, whereas any negative shift is a single EcarterM. With kAucun the planes stay on
// the corners.
void VolBloc::Plans(XPlan* planes, Sens sens, Point point, std::int32_t shift) const
{
  CalculFaceS(planes);
  if (sens == Sens::kOut)
    MakeCachCentre(planes);
  else
    MakeVisiCentre(planes);
  for (std::int32_t k = 0; k < kNbFaces; ++k) {
    switch (point) {
    case Point::kIntVI: planes[k].AjusterVI(fInt[k]); break;
    case Point::kExtVI: planes[k].AjusterVI(fExt[k]); break;
    case Point::kIntCA: planes[k].AjusterCA(fInt[k]); break;
    case Point::kExtCA: planes[k].AjusterCA(fExt[k]); break;
    case Point::kAucun: break;
    }
    if (shift < 0)
      planes[k].EcarterM();
    for (std::int32_t s = 0; s < shift; ++s)
      planes[k].EcarterP();
  }
}

void VolBloc::CalculFace(XPlan* planes) const { Plans(planes, Sens::kOut, Point::kIntVI, 0); }
void VolBloc::FaceTestTableaux(XPlan* planes) const { Plans(planes, Sens::kOut, Point::kIntVI, -1); }
void VolBloc::CalculAntiFace(XPlan* planes) const { Plans(planes, Sens::kIn, Point::kExtVI, 0); }

// ---- tests ----

std::int32_t VolBloc::IsIn(XPoint3 const& p) const
{
  XPlan planes[kNbFaces];
  CalculFaceS(planes);
  MakeCachCentre(planes);
  bool on = false;
  for (XPlan const& plane : planes) {
    std::int32_t const s = plane.Voir(p);
    if (s == kVI)
      return kVI;
    on = on || s == kPA;
  }
  return on ? kPA : kCA;
}

std::int32_t VolBloc::IsInStone(XPoint3 const& p) const
{
  std::int32_t r = IsIn(p);
  if (r == kVI)
    return kVI;
  if (fNb <= 0) {
    Anomaly(418, 300);
    return r;
  }
  for (VolTrou const* h = GetFirstTrou(); h; h = GetNextTrou(h)) {
    std::int32_t const in = h->IsIn(p);
    // Strictly inside an opening there is no stone, whatever the block said. On an opening's
    // border the answer drops to '__PA', but the walk goes on, since another hole may still
    // contain the point.
    if (in == kCA)
      return kVI;
    if (in == kPA) {
      r = kPA;
      Anomaly(419, 305);
    }
  }
  Anomaly(420, 310);
  return r;
}

// Answers 0 as soon as one plane has all four corners beyond it or almost on it, so a
// quadrilateral lying in a face gets 0 while one that crosses the block gets 1. The planes must be
// the six of the block, facing out.
std::int32_t VolBloc::IsTableau(XPlan const* planes, XPoint3 const* quad)
{
  for (std::int32_t k = 0; k < kNbFaces; ++k) {
    // The side first: it needs no square root, and a point it puts outside has a plane to measure.
    bool const outside = std::all_of(quad, quad + 4, [&](XPoint3 const& q) {
      return planes[k].Voir(q) == kVI || planes[k].ContientPresque(q);
    });
    if (outside)
      return 0;
  }
  return 1;
}

// ---- occluder sets ----

void VolBloc::CalculAirBag(EqListe& list) const
{
  XPlan planes[kNbFaces];
  Plans(planes, Sens::kOut, Point::kExtVI, 1);
  list.AjouteFac(kNbFaces, planes);
}

void VolBloc::CalculBigAirBag(EqListe& list) const
{
  XPlan planes[kNbFaces];
  Plans(planes, Sens::kOut, Point::kExtVI, 2);
  list.AjouteFac(kNbFaces, planes);
}

void VolBloc::CalculCacheExt(EqListe& list) const
{
  XPlan planes[kNbFaces];
  Plans(planes, Sens::kIn, Point::kExtVI, -1);
  list.AjouteClip(kNbFaces, planes);
}

// Turned inwards and set on the inner points, where CalculCacheExt uses the outer ones.
void VolBloc::CalculCacheFaces(EqListe& list) const
{
  XPlan planes[kNbFaces];
  Plans(planes, Sens::kIn, Point::kIntCA, 1);
  list.AjouteClip(kNbFaces, planes);
}

void VolBloc::CalculCacheAretes(EqListe& list) const
{
  XPlan planes[kNbFaces];
  Plans(planes, Sens::kIn, Point::kIntCA, 1);
  EqListe* nested = list.GetSGroupe(kVI, kPA);
  if (!nested) {
    Anomaly(650, 400);
    return;
  }
  // Each row leaves out one pair of opposite faces: 2 and 4, then 1 and 3, then bottom and top.
  // The three members are thus tubes open along each direction of the block.
  std::int32_t const members[3][4] = {{0, 5, 1, 3}, {0, 5, 2, 4}, {1, 2, 3, 4}};
  for (auto const& m : members)
    nested->AjouteClip(planes[m[0]], planes[m[1]], planes[m[2]], planes[m[3]]);
  // The nested group becomes part of the list only here, after its members are in. The other
  // methods that call GetSGroupe follow the same order, and leave the list without the group when
  // none can be had.
  list.AjouteLeSuivant();
}

void VolBloc::CalculMasqueFiltre(EqListe* list) const
{
  if (!list)
    return;
  if (EstVideConst()) {
    Anomaly(405, 410);
    return;
  }
  XPlan planes[kNbFaces];
  Plans(planes, Sens::kOut, Point::kIntVI, -1);
  // Turned round only after the anchoring and the step, which are made with the planes facing out;
  // asking Plans for inward planes would take both from the other side.
  for (XPlan& plane : planes)
    plane.Inverser();
  list->AjouteClip(kNbFaces, planes);
}

void VolBloc::MasqueFiltreRaccord(EqListe* list) const
{
  if (!list)
    return;
  if (EstVideConst()) {
    Anomaly(404, 420);
    return;
  }
  XPlan planes[kNbFaces];
  Plans(planes, Sens::kIn, Point::kIntVI, 1);
  XPlan kept[kNbFaces];
  std::int32_t n = 0;
  // Keeps the faces whose mark is 0. Init sets all marks to 1, so a block fresh from it adds
  // nothing here; CalculEqCS takes exactly the other faces.
  for (std::int32_t k = 0; k < kNbFaces; ++k)
    if (!fFaces[k])
      kept[n++] = planes[k];
  if (n > 0)
    list->AjouteClip(n, kept);
}

// All six faces whatever their marks, on the bare corners and moved one step, unlike CalculEqCS.
void VolBloc::CalculEqCFiltre(EqListe& list) const
{
  XPlan planes[kNbFaces];
  Plans(planes, Sens::kIn, Point::kAucun, -1);
  list.AjouteClip(kNbFaces, planes);
}

void VolBloc::CalculEqCS(EqListe& list) const
{
  XPlan planes[kNbFaces];
  Plans(planes, Sens::kIn, Point::kAucun, 0);
  XPlan kept[kNbFaces];
  std::int32_t n = 0;
  for (std::int32_t k = 0; k < kNbFaces; ++k)
    if (fFaces[k])
      kept[n++] = planes[k];
  if (n > 0)
    list.AjouteClip(n, kept);
}

// The block's marked faces and each hole's share go into the same list side by side, without a
// nested group.
void VolBloc::CalculEqC(EqListe& list) const
{
  CalculEqCS(list);
  for (VolTrou const* h = GetFirstTrou(); h; h = GetNextTrou(h))
    h->CalculEqCS(list);
}

// The block's part of CalculAntiEqLarge, built from the same planes as CalculCacheExt and
// independent of any observer.
void VolBloc::CalculAntiEqSLarge(EqListe& list) const
{
  XPlan planes[kNbFaces];
  Plans(planes, Sens::kIn, Point::kExtVI, -1);
  list.AjouteClip(kNbFaces, planes);
}

// A solid block needs only its convex member. With holes, the block and what each opening
// contributes must be judged together, hence the nested group with the block placed first.
void VolBloc::CalculAutoCache(EqListe& list) const
{
  if (EstVideConst()) {
    Anomaly(561, 430);
    return;
  }
  XPlan planes[kNbFaces];
  Plans(planes, Sens::kOut, Point::kExtCA, 0);
  if (fNb <= 0) {
    list.AjouteFac(kNbFaces, planes);
    return;
  }
  EqListe* nested = list.GetSGroupe(kVI, kPA);
  if (!nested) {
    Anomaly(562, 435);
    return;
  }
  nested->AjouteFac(kNbFaces, planes);
  for (VolTrou const* h = GetFirstTrou(); h; h = GetNextTrou(h))
    h->GetEqTrou2(*nested);
  list.AjouteLeSuivant();
}

void VolBloc::CalculEqTS(EqListe& list, std::int16_t kind) const
{
  XPlan planes[kNbFaces];
  Plans(planes, Sens::kOut, Point::kExtCA, 1);
  std::int32_t const* chosen = nullptr;
  static constexpr std::int32_t kAcross[4] = {0, 5, 1, 3};
  static constexpr std::int32_t kAlong[4] = {0, 5, 2, 4};
  static constexpr std::int32_t kLaterales[4] = {1, 2, 3, 4};
  // Kinds 1 and 3 keep sides 1 and 3 and leave the tube open through sides 2 and 4; kinds 0 and 2
  // do the reverse; kinds 4 and 5 keep the four sides and open it through bottom and top. Another
  // kind adds nothing.
  if (kind == 1 || kind == 3)
    chosen = kAcross;
  else if (kind == 0 || kind == 2)
    chosen = kAlong;
  else if (kind == 4 || kind == 5)
    chosen = kLaterales;
  if (!chosen)
    return;
  list.AjouteFac(planes[chosen[0]], planes[chosen[1]], planes[chosen[2]], planes[chosen[3]]);
}

void VolBloc::CalculEqT(EqListe& list, std::int16_t kind) const
{
  if (EstVideConst()) {
    Anomaly(392, 440);
    return;
  }
  EqListe* nested = list.GetSGroupe(kVI, kPA);
  if (!nested) {
    Anomaly(393, 445);
    return;
  }
  CalculEqTS(*nested, kind);
  list.AjouteLeSuivant();
}

// The first two points are an edge of side k: bottom for j = 0, upright at corner k-1 for j = 1,
// top otherwise. The last two are the edge diagonally across the block, used to orient the plane.
// For k = 1 and j = 0 that is bottom 0 and 1 against top 2 and 3.
void VolBloc::Arete(std::int32_t k, std::int32_t j, XPoint3* four) const
{
  if (j == 0) {
    four[0] = fBas[k - 1];
    four[1] = fBas[k % 4];
    four[2] = fHaut[(k + 1) % 4];
    four[3] = fHaut[(k + 2) % 4];
  } else if (j == 1) {
    four[0] = fBas[k - 1];
    four[1] = fHaut[k - 1];
    four[2] = fBas[(k + 1) % 4];
    four[3] = fHaut[(k + 1) % 4];
  } else {
    four[0] = fHaut[k - 1];
    four[1] = fHaut[k % 4];
    four[2] = fBas[(k + 1) % 4];
    four[3] = fBas[(k + 2) % 4];
  }
}

// Adds a plane through the observer for each edge of the block's outline, meaning an edge between
// a face turned to the observer and one turned away. The new planes go after the count already in
// out, and the new total is returned. Looking at three edges per side covers the twelve edges once
// each, as a side's other upright is left to the next side.
std::int32_t VolBloc::Silhouettes(XPlan* out, std::int32_t count, std::int32_t const* s, PVec3 const& observer,
                                  std::int32_t tag) const
{
  for (std::int32_t k = 1; k <= 4; ++k) {
    // A face seen edge-on is on neither side. As a neighbour it is passed over as well, since
    // Oppose never gives '__PA'.
    if (s[k] == kPA)
      continue;
    for (std::int32_t j = 0; j < 3 && count < kMaxPlans; ++j) {
      if (s[Voisine(k, j)] != Oppose(s[k]))
        continue;
      XPoint3 e[4];
      Arete(k, j, e);
      XPlan edge;
      ::Init(edge, e[0], e[1], observer, e[2], e[3], tag);
      // An edge in line with the observer defines no plane and is dropped.
      if (!edge.EstVide())
        out[count++] = edge;
    }
  }
  return count;
}

// The region hidden behind the solid block. Faces turned to the observer or seen edge-on are kept,
// those turned away are dropped, so that the region runs on behind the block, and the outline
// planes close it sideways. The array must hold kMaxPlans.
std::int32_t VolBloc::CalculVEqPlans(XPlan* out, PVec3 const& observer) const
{
  XPlan planes[kNbFaces];
  Plans(planes, Sens::kOut, Point::kIntVI, 0);
  std::int32_t s[kNbFaces];
  std::int32_t count = 0;
  for (std::int32_t k = 0; k < kNbFaces; ++k) {
    s[k] = ::Voir(planes[k], observer);
    if (s[k] != kCA)
      out[count++] = planes[k];
  }
  return Silhouettes(out, count, s, observer, kCA);
}

void VolBloc::CalculVEq(EqListe& list, PVec3 const& observer) const
{
  XPlan planes[kMaxPlans];
  std::int32_t const n = CalculVEqPlans(planes, observer);
  if (n > 0)
    list.AjouteFac(n, planes);
}

void VolBloc::CalculAntiEqS(EqListe& list, PVec3 const& observer) const
{
  XPlan planes[kNbFaces];
  Plans(planes, Sens::kIn, Point::kExtVI, 0);
  std::int32_t s[kNbFaces];
  XPlan out[kMaxPlans];
  std::int32_t count = 0;
  for (std::int32_t k = 0; k < kNbFaces; ++k) {
    s[k] = ::Voir(planes[k], observer);
    // The planes face inwards here, so the answers are reversed: dropping '__VI' drops the faces
    // turned away, as CalculVEqPlans does with '__CA'. The outline planes get the opposite tag for
    // the same reason.
    if (s[k] != kVI)
      out[count++] = planes[k];
  }
  count = Silhouettes(out, count, s, observer, kVI);
  if (count > 0)
    list.AjouteClip(count, out);
}

// Without openings the block's hidden region goes straight into the list. With them, it opens a
// nested group and each hole then adds its part for the same observer, with the block passed
// along.
void VolBloc::CalculEqV(EqListe& list, PVec3 const& observer)
{
  if (EstVideConst()) {
    Anomaly(388, 500);
    return;
  }
  if (fNb <= 0) {
    CalculVEq(list, observer);
    return;
  }
  EqListe* nested = list.GetSGroupe(kVI, kPA);
  if (!nested) {
    Anomaly(389, 505);
    return;
  }
  CalculVEq(*nested, observer);
  for (VolTrou const* h = GetFirstTrou(); h; h = GetNextTrou(h))
    h->CalculEqLarge(*nested, observer, *this);
  list.AjouteLeSuivant();
}

void VolBloc::CalculAntiEq(EqListe& list, PVec3 const& observer)
{
  if (EstVideConst()) {
    Anomaly(394, 510);
    return;
  }
  // Grouped under '__CA', where CalculEqV uses '__VI', and grouped even when the block has no
  // holes.
  EqListe* nested = list.GetSGroupe(kCA, kPA);
  if (!nested) {
    Anomaly(395, 515);
    return;
  }
  CalculAntiEqS(*nested, observer);
  for (VolTrou const* h = GetFirstTrou(); h; h = GetNextTrou(h))
    h->CalculAntiEqu(*nested, observer, *this);
  list.AjouteLeSuivant();
}

void VolBloc::CalculAntiEqLarge(EqListe& list) const
{
  if (EstVideConst()) {
    Anomaly(396, 520);
    return;
  }
  EqListe* nested = list.GetSGroupe(kCA, kPA);
  if (!nested) {
    Anomaly(397, 525);
    return;
  }
  CalculAntiEqSLarge(*nested);
  // The holes' method takes an observer, but this set does not depend on one, so a freshly
  // initialised vector is passed.
  PVec3 none;
  none.Init();
  for (VolTrou const* h = GetFirstTrou(); h; h = GetNextTrou(h))
    h->CalculAntiEqLarge(*nested, none, *this);
  list.AjouteLeSuivant();
}

void VolBloc::CoupeFace(PersFac& face) const
{
  // Sized from the wall it serves, so that walls of many openings keep every hole's tube.
  std::size_t const bytes = 2 * (1024 + static_cast<std::size_t>(std::max(fNb, 0)) * 512);
  // For three holes the budget is 1024 + 3 * 512 = 2560, and the zone twice that, 5120 bytes, plus
  // the slack that lets Placer align the list. Only the halved figure is given to Init as budget.
  std::vector<std::byte> zone(bytes + PersElem::kAlignement);
  EqListe* list = PersElem::Placer<EqListe>(zone.data(), zone.data() + zone.size());
  if (!list)
    return;
  list->Init(static_cast<std::uint32_t>(bytes / 2), kCA);
  // The constant first member keeps a question from stopping before the block is looked at.
  list->AjouteFixe(kPA);
  CalculAutoCache(*list);
  // The list lives in the local zone and ends with this call, so the cut has to be completed here.
  face.PartVisible(*list);
}
