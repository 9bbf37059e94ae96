// The mesh element: record layouts, item adds, face-mesh replay, queries, drawing and explosion.
#include "elements/building/MultiFace.h"

#include "database/BaseDD.h"
#include "database/Coupe.h"
#include "database/ElemParams.h"
#include "database/ElementDialogs.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "drawing/ProcAction.h"
#include "drawing/ProcEncombrement.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "elements/building/ElemRelation.h"
#include "foundation/Constructions.h"
#include "foundation/Numeric.h"
#include "foundation/PointSet.h"
#include "foundation/TAngle.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMatrice4.h"
#include "foundation/XPlan.h"
#include "elements/building/MultiFaceFiltres.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/MaillagePers.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersSeg.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

// SetPoint and GetPoint copy points as raw bytes and the array offsets count them so; padding or a
// further member in XPoint3 would break the layout.
static_assert(sizeof(XPoint3) == MultiFace::kOctetsPoint, "points are stored as three doubles");

namespace {

constexpr std::int16_t kPasseLignes = 1;
constexpr std::int32_t kMarqueSelection = 7;
// Size of the pieces arrays that DoExplosionGreen and TraceGreen hand to CoupesGreen, whose loop
// stops at this count.
constexpr std::int32_t kMaxCoupesGreen = 5;
// Room of the scratch engine segment a masked edge is cut in.
constexpr std::size_t kOctetsSegment = 1024;

// Tells a facet whose corners have all fallen on one point. Bounds, distance and explosion skip
// such facets, which have no plane to take a normal from.
bool UnSeulPoint(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  return a == b && b == c;
}

bool UnSeulPoint(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  return UnSeulPoint(a, b, c) && c == d;
}

// Crosses two successive edges, so the corner order decides the side: (0,0,0), (1,0,0), (1,1,0)
// gives (-1,0,0) ^ (0,-1,0) = (0,0,1). For a quadrilateral the callers pass the first three
// corners.
XVecteur3 NormaleUnitaire(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  XVecteur3 n = (a - b) ^ (b - c);
  n.Normer(1.0);
  return n;
}

// Runs `piece` on every part of ab that the lists leave visible; the second list only when given
// and holding a mask. Nothing when ab is wholly hidden.
template <class Piece>
void PartiesVisibles(XPoint3 const& a, XPoint3 const& b, EqListe& premier, EqListe* second, Piece&& piece)
{
  alignas(PersElem::kAlignement) std::array<std::byte, kOctetsSegment> zone{};
  PersSeg* s = PersElem::Placer<PersSeg>(zone.data(), zone.data() + zone.size());
  if (!s)
    return;
  s->SetTaille(static_cast<std::uint32_t>(zone.size()));
  s->Init(a, b);
  s->PartVisible(premier);
  // The second cut works on what the first one left, so a piece is reported when neither list
  // hides it.
  if (!s->EstVide() && second && !second->EstVide())
    s->PartVisible(*second);
  if (s->EstVide()) {
  } else if (s->EstPlein()) {
    piece(s->GetDebut(), s->GetFin());
  } else {
    for (std::int32_t i = 0; i < s->GetNbSousElement(); ++i)
      piece(s->GetDebutSousElement(i), s->GetFinSousElement(i));
  }
  // The segment was built by placement in the local zone, so its destructor is called by hand and
  // no memory is freed.
  s->~PersSeg();
}

// What the engine's face sweep writes into the mesh being rebuilt.
class RemplissageMaillage : public MaillagePers {
public:
  explicit RemplissageMaillage(MultiFace& mesh) : fMesh(mesh) {}
  std::int32_t AjouterFacette4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) override
  {
    const std::int32_t i = fMesh.AjouterFacette4(a, b, c, d);
    return i == MultiFace::kEchec ? 0 : i;
  }
  void AddSegFiltre(XPoint3 const& a, XPoint3 const& b, EqListe& premier, EqListe& second) override
  {
    fMesh.AddSegFiltre(a, b, premier, second);
  }

private:
  MultiFace& fMesh;
};

// A mask list built in place in a work buffer; null when there is no buffer.
EqListe* ListeDansTampon(void* buffer, std::uint32_t size)
{
  if (!buffer)
    return nullptr;
  auto* start = static_cast<std::byte*>(buffer);
  EqListe* list = PersElem::Placer<EqListe>(start, start + size);
  if (list)
    list->Init(size, kCA);
  return list;
}

bool FaceValide(std::int32_t f)
{
  return f >= 0 && f <= 5;
}

}  // namespace

MultiFace::MultiFace()
{
  taille = tailleMax = sizeof(MultiFace);
  FlagOFF(kFacettesVisibles);
}

// Sets the counts and lays out the arrays; the items are filled in afterwards. If they do not fit
// in tailleMax the mesh stays empty, and the answer is still that of IElemBase, so a caller learns
// of it from the counts.
std::uint32_t MultiFace::IMultiFace(BaseDD* base, ElemParam* param, std::uint32_t p, std::uint32_t s,
                                    std::uint32_t t, std::uint32_t q)
{
  const std::uint32_t answer = IElemBase(base, param);
  fNbPoint = fNbSegment = fNbFacette3 = fNbFacette4 = 0;
  taille = sizeof(MultiFace);
  // The history header that EvalueTaille includes is taken off, as this method reserves room for
  // the items alone.
  if (EvalueTaille(p, s, t, q) - Historique::kHeaderSize > tailleMax)
    return answer;
  fNbPoint = p;
  fNbSegment = s;
  fNbFacette3 = t;
  fNbFacette4 = q;
  taille = std::uint32_t(sizeof(MultiFace)) + FinItems();
  // Clears the spare word behind the corner numbers of each facet. Points and corner numbers are
  // not set here.
  for (std::uint32_t i = 0; i < t; ++i)
    SetIndice(DebutFacettes3() + i * kOctetsFacette3 + 12, 0);
  for (std::uint32_t i = 0; i < q; ++i)
    SetIndice(DebutFacettes4() + i * kOctetsFacette4 + 16, 0);
  return answer;
}

// Works in 64 bits so that large counts cannot wrap round to a small size: 4294967295 points at 24
// bytes make about 103 billion bytes, well above any 32-bit capacity.
std::uint64_t MultiFace::EvalueTaille(std::uint64_t p, std::uint64_t s, std::uint64_t t, std::uint64_t q)
{
  return sizeof(MultiFace) + kOctetsPoint * p + kOctetsSegment * s + kOctetsFacette3 * t + kOctetsFacette4 * q +
         Historique::kHeaderSize;
}

std::uint32_t MultiFace::CalculTailleMax()
{
  return BaseDD::gBuffer0Size;
}

// Changes the counts without moving an item. The array offsets follow from the counts, so items
// stored under other counts have to be set again. On -1 nothing has changed. Unlike in IMultiFace,
// the size includes a history header.
std::int16_t MultiFace::SetNbPointSegFac3Fac4(std::uint32_t p, std::uint32_t s, std::uint32_t t, std::uint32_t q)
{
  const std::uint64_t size = EvalueTaille(p, s, t, q);
  if (size > tailleMax)
    return -1;
  fNbPoint = p;
  fNbSegment = s;
  fNbFacette3 = t;
  fNbFacette4 = q;
  taille = std::uint32_t(size);
  return 0;
}

void MultiFace::SetTexture(std::uint32_t v)
{
  // The comparison is made on the 16 bits that are stored, so the stale flag is raised just when
  // the stored value changes.
  if (std::int16_t(v) != fTexture) {
    fTexture = std::int16_t(v);
    FlagON(elemflag::kListStale);
  }
}

void MultiFace::SetEpaisseur(std::uint32_t v)
{
  if (std::int16_t(v) != fEpaisseur) {
    fEpaisseur = std::int16_t(v);
    FlagON(elemflag::kListStale);
  }
}

// Items

std::uint32_t MultiFace::Indice(std::uint32_t at) const
{
  std::uint32_t v = 0;
  std::memcpy(&v, Donnees() + at, sizeof v);
  return v;
}

void MultiFace::SetIndice(std::uint32_t at, std::uint32_t v)
{
  std::memcpy(Donnees() + at, &v, sizeof v);
}

// Stores the point as given, whereas GetPoint passes it through the database's mapping. There is
// no range check: the slot must exist, as when AjouterPoint writes at fNbPoint after Ouvrir has
// made the gap.
void MultiFace::SetPoint(std::uint32_t i, XPoint3 const& p)
{
  std::memcpy(Donnees() + kOctetsPoint * i, &p, kOctetsPoint);
}

void MultiFace::SetSegment(std::uint32_t i, std::uint32_t a, std::uint32_t b)
{
  const std::uint32_t at = DebutSegments() + kOctetsSegment * i;
  SetIndice(at, a);
  SetIndice(at + 4, b);
}

void MultiFace::SetFacette3(std::uint32_t i, std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
  const std::uint32_t at = DebutFacettes3() + kOctetsFacette3 * i;
  const std::uint32_t words[4] = {a, b, c, 0};
  for (std::uint32_t k = 0; k < 4; ++k)
    SetIndice(at + 4 * k, words[k]);
}

void MultiFace::SetFacette4(std::uint32_t i, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d)
{
  const std::uint32_t at = DebutFacettes4() + kOctetsFacette4 * i;
  const std::uint32_t words[5] = {a, b, c, d, 0};
  for (std::uint32_t k = 0; k < 5; ++k)
    SetIndice(at + 4 * k, words[k]);
}

XPoint3 MultiFace::GetPoint(std::uint32_t i) const
{
  XPoint3 p;
  // Corner numbers are stored as the file gave them, so one past the end yields a default point
  // instead of a read outside the array.
  if (i >= fNbPoint)
    return p;
  std::memcpy(&p, Donnees() + kOctetsPoint * i, kOctetsPoint);
  if (fBase)
    fBase->TransformePt(&p);
  return p;
}

void MultiFace::GetSegment(std::uint32_t i, std::uint32_t& a, std::uint32_t& b) const
{
  const std::uint32_t at = DebutSegments() + kOctetsSegment * i;
  a = Indice(at);
  b = Indice(at + 4);
}

void MultiFace::GetSegment(std::uint32_t i, XPoint3& a, XPoint3& b) const
{
  std::uint32_t ia = 0, ib = 0;
  GetSegment(i, ia, ib);
  a = GetPoint(ia);
  b = GetPoint(ib);
}

void MultiFace::GetFacette3(std::uint32_t i, XPoint3& a, XPoint3& b, XPoint3& c) const
{
  const std::uint32_t at = DebutFacettes3() + kOctetsFacette3 * i;
  a = GetPoint(Indice(at));
  b = GetPoint(Indice(at + 4));
  c = GetPoint(Indice(at + 8));
}

void MultiFace::GetFacette4(std::uint32_t i, XPoint3& a, XPoint3& b, XPoint3& c, XPoint3& d) const
{
  const std::uint32_t at = DebutFacettes4() + kOctetsFacette4 * i;
  a = GetPoint(Indice(at));
  b = GetPoint(Indice(at + 4));
  c = GetPoint(Indice(at + 8));
  d = GetPoint(Indice(at + 12));
}

// Makes a gap of n bytes at offset at by moving up all that follows, a history included. With 2
// points and 1 segment, adding a point moves the bytes from offset 48 up by 24. The caller fills
// the gap first and raises the count last, because the array offsets depend on the counts. False,
// with nothing moved, when the record would pass tailleMax or the offset lies beyond its end.
bool MultiFace::Ouvrir(std::uint32_t at, std::uint32_t n)
{
  const std::uint64_t grown = std::uint64_t(taille) + n;
  if (grown > tailleMax || taille < sizeof(MultiFace) + at)
    return false;
  unsigned char* from = Donnees() + at;
  std::memmove(from + n, from, taille - sizeof(MultiFace) - at);
  taille = std::uint32_t(grown);
  return true;
}

std::int32_t MultiFace::AjouterPoint(XPoint3 const& p)
{
  // A point close to a stored one takes that one's number, the first match winning, so that items
  // share their corners. Each add may scan all the points, so the cost of building a mesh grows
  // with the square of its points.
  for (std::uint32_t i = 0; i < fNbPoint; ++i)
    if (GetPoint(i).EstProcheDe(p))
      return std::int32_t(i);
  if (!Ouvrir(DebutSegments(), kOctetsPoint))
    return kEchec;
  SetPoint(fNbPoint, p);
  return std::int32_t(fNbPoint++);
}

std::int32_t MultiFace::AjouterSegment(XPoint3 const& a, XPoint3 const& b)
{
  // Both points go in before the gap for the segment is opened, since a new point shifts the
  // arrays behind it. If the segment then finds no room, the points stay. Equal ends are stored
  // too; bounds, distance and explosion skip them.
  const std::int32_t i0 = AjouterPoint(a);
  const std::int32_t i1 = AjouterPoint(b);
  if (i0 == kEchec || i1 == kEchec || !Ouvrir(DebutFacettes3(), kOctetsSegment))
    return kEchec;
  SetSegment(fNbSegment, std::uint32_t(i0), std::uint32_t(i1));
  return std::int32_t(fNbSegment++);
}

std::int32_t MultiFace::AjouterFacette3(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  const std::int32_t i[3] = {AjouterPoint(a), AjouterPoint(b), AjouterPoint(c)};
  if (i[0] == kEchec || i[1] == kEchec || i[2] == kEchec)
    return kEchec;
  // Fewer than three distinct corners make no triangle: nothing but the points is stored and the
  // answer is 0, not kEchec. As 0 is also the number of the first triangle, fNbFacette3 tells the
  // two cases apart.
  if (i[0] == i[1] || i[0] == i[2] || i[1] == i[2])
    return 0;
  // Taken after the points are in, because each new point moves the end of the triangles by 24
  // bytes.
  const std::uint32_t at = DebutFacettes4();
  if (!Ouvrir(at, kOctetsFacette3))
    return kEchec;
  for (std::uint32_t k = 0; k < 3; ++k)
    SetIndice(at + 4 * k, std::uint32_t(i[k]));
  SetIndice(at + 12, 0);
  return std::int32_t(fNbFacette3++);
}

std::int32_t MultiFace::AjouterFacette4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
{
  const std::int32_t i[4] = {AjouterPoint(a), AjouterPoint(b), AjouterPoint(c), AjouterPoint(d)};
  if (std::find(std::begin(i), std::end(i), kEchec) != std::end(i))
    return kEchec;
  // A quadrilateral with two corners on one point is stored as a triangle: with d on a, the
  // corners b, c and d remain. The number returned then belongs to the triangle array. A further
  // coincidence is caught by AjouterFacette3.
  if (i[0] == i[1] || i[0] == i[2] || i[0] == i[3])
    return AjouterFacette3(b, c, d);
  if (i[1] == i[2] || i[1] == i[3])
    return AjouterFacette3(a, c, d);
  if (i[2] == i[3])
    return AjouterFacette3(a, b, d);
  const std::uint32_t at = FinItems();
  if (!Ouvrir(at, kOctetsFacette4))
    return kEchec;
  for (std::uint32_t k = 0; k < 4; ++k)
    SetIndice(at + 4 * k, std::uint32_t(i[k]));
  SetIndice(at + 16, 0);
  return std::int32_t(fNbFacette4++);
}

std::int32_t MultiFace::AjoutSegmentFiltre(XPoint3 const& a, XPoint3 const& b, EqListe* masks)
{
  if (!masks || masks->EstVide()) {
    AjouterSegment(a, b);
    return 1;
  }
  // Counts the visible pieces, so 0 tells the caller that the masks hide the whole segment.
  std::int32_t pieces = 0;
  PartiesVisibles(a, b, *masks, nullptr, [&](XPoint3 const& p, XPoint3 const& q) {
    AjouterSegment(p, q);
    ++pieces;
  });
  return pieces;
}

void MultiFace::AddSegFiltre(XPoint3 const& a, XPoint3 const& b, EqListe& premier, EqListe& second)
{
  PartiesVisibles(a, b, premier, &second, [&](XPoint3 const& p, XPoint3 const& q) { AjouterSegment(p, q); });
}

// Resets the counts and the size but not tailleMax, so the mesh can grow again to the same
// capacity. The size left still counts one history header.
void MultiFace::Vider()
{
  fNbPoint = fNbSegment = fNbFacette3 = fNbFacette4 = 0;
  taille = std::uint32_t(std::min<std::uint64_t>(EvalueTaille(0, 0, 0, 0), tailleMax));
}

// Face meshes

bool MultiFace::TestSegIntersection(XPlan const& a, XPlan const& b, XPoint3 const& p0, XPoint3 const& p1)
{
  // An edge qualifies when it runs along the line where the two planes meet, so both of its ends
  // must be less than one unit from both planes. Parallel planes share no such line.
  if (a.Distance(p0) >= 1.0 || a.Distance(p1) >= 1.0 || b.Distance(p0) >= 1.0 || b.Distance(p1) >= 1.0)
    return false;
  if (a.EstParallele(b))
    return false;
  XVecteur3 na = a.GetNormal(), nb = b.GetNormal();
  // With both normals 1000 long, the cross product measures 1000000 times the sine of the angle
  // between the planes, so the limit of 1e-6 refuses sines up to 1e-12.
  na.Normer(1000.0);
  nb.Normer(1000.0);
  return (na ^ nb).Norme() > 1e-6;
}

namespace {

// The side and end faces a junction word names on its block: h and its opposite, l and its opposite.
struct FacesRaccord {
  std::int16_t h, hOpp, l, lOpp;
};

// The low byte is the end face and the high byte the side face: 0x0204 names end 4 and side 2.
// When the answer is false, out may be unfilled or hold a face that does not exist.
bool FacesDuMot(std::int16_t word, FacesRaccord& out)
{
  const std::int16_t own = std::int16_t(word & 0xFF);
  const std::int16_t h = std::int16_t((word >> 8) & 0xFF);
  if (!FaceValide(own) || !FaceValide(h))
    return false;
  out.h = h;
  out.hOpp = BlocGeo::GetFaceOppose(h);
  std::int16_t lateral[4] = {};
  BlocGeo::GetFaceLateral(own, lateral);
  const auto libre = [&](std::int16_t f) { return f != out.h && f != out.hOpp; };
  // l is the first face around the end that is neither h nor its opposite. If the first two are
  // that pair, the third is free.
  out.l = libre(lateral[0]) ? lateral[0] : libre(lateral[1]) ? lateral[1] : lateral[2];
  out.lOpp = BlocGeo::GetFaceOppose(out.l);
  return FaceValide(out.hOpp) && FaceValide(out.l) && FaceValide(out.lOpp);
}

}  // namespace

// Adds the contour edges along which the block meets another in an L junction. Planes of the two
// blocks are compared in pairs, and an edge lying on the line common to a pair is cut by the masks
// and stored.
void MultiFace::AjoutSegments(EqListe* masks, std::uint32_t blockId)
{
  ElemBase* e = Element(blockId);
  if (!e || e->GetType() != elemtype::kBloc || !FaceValide(fTypeMF))
    return;
  const auto* block = static_cast<const Bloc*>(e);
  XPoint3 c[4];
  block->GetContourFace(fTypeMF, c);
  XPlan plansA[6];
  for (std::uint32_t f = 0; f < 6; ++f)
    block->GetPlan(plansA[f], f);
  std::uint32_t steps = WalkBound();
  for (ElemBase* child = block->GetFirstEnfant(elemtype::kRaccordL); child && steps > 0;
       child = block->GetNextEnfant(child, elemtype::kRaccordL), --steps) {
    const auto* j = static_cast<const ElemRelation*>(child);
    std::int16_t own = 0, other = 0;
    std::uint32_t otherId = 0;
    // The junction counts when its end face on this block is the face of the mesh. The block may
    // be the father or the mother, so own and other are taken from the matching sides.
    if ((j->GetFace1() & 0xFF) == fTypeMF && j->GetIDPere() == blockId) {
      own = j->GetFace1();
      other = j->GetFace2();
      otherId = j->GetIDMere();
    } else if ((j->GetFace2() & 0xFF) == fTypeMF && j->GetIDMere() == blockId) {
      own = j->GetFace2();
      other = j->GetFace1();
      otherId = j->GetIDPere();
    } else {
      continue;
    }
    ElemBase* o = otherId ? Element(otherId) : nullptr;
    FacesRaccord A{}, B{};
    if (!o || o->GetType() != elemtype::kBloc || !FacesDuMot(own, A) || !FacesDuMot(other, B))
      continue;
    XPlan plansB[6];
    for (std::uint32_t f = 0; f < 6; ++f)
      o->GetPlan(plansB[f], f);
    // The h sides are paired like with like. The l faces are tried in all four combinations, since
    // each is just the first free face of its own block and tells nothing about the other's
    // direction.
    const std::int16_t paires[6][2] = {{A.h, B.h}, {A.hOpp, B.hOpp}, {A.l, B.l},
                                        {A.lOpp, B.l}, {A.lOpp, B.lOpp}, {A.l, B.lOpp}};
    for (std::uint32_t i = 0; i < 4; ++i) {
      const XPoint3 p0 = c[i], p1 = c[(i + 1) % 4];
      for (auto const& paire : paires)
        if (TestSegIntersection(plansA[paire[0]], plansB[paire[1]], p0, p1))
          AjoutSegmentFiltre(p0, p1, masks);
    }
  }
}

// Rebuilds the mesh from its father block. The face's contour is cut by the filters' masks, the
// engine's sweep writes the result through RemplissageMaillage, and the L junction edges are added
// last. The mesh is emptied first, so an answer of -1 leaves it without items.
std::int16_t MultiFace::FaceDeBloc(Historique*)
{
  Vider();
  const std::uint32_t blockId = GetIDPere();
  ElemBase* e = blockId ? Element(blockId) : nullptr;
  if (!e || e->GetType() != elemtype::kBloc)
    return -1;
  auto* block = static_cast<Bloc*>(e);
  block->FlagON(elemflag::kListStale);
  SetCouleur(block->GetCouleur(1));
  ElemParam settings;
  block->GetElemParam(&settings);
  SetElemParam(&settings);

  MultiFaceFiltres* filtres = MultiFaceFiltresRegistration::Get();
  if (!filtres || !FaceValide(fTypeMF) || !BaseDD::gBuffer1Ptr)
    return -1;
  XPoint3 coins[4];
  block->GetContourFace(fTypeMF, coins);
  // Shared buffers 1 to 3 hold the face and the two lists until the end of the rebuild; other work
  // done in them meanwhile would destroy these objects.
  auto* zone = static_cast<std::byte*>(BaseDD::gBuffer1Ptr);
  PersFac* face = PersElem::Placer<PersFac>(zone, zone + BaseDD::gBuffer1Size);
  EqListe* A = ListeDansTampon(BaseDD::gBuffer2Ptr, BaseDD::gBuffer2Size);
  EqListe* B = ListeDansTampon(BaseDD::gBuffer3Ptr, BaseDD::gBuffer3Size);
  if (!face || !A || !B)
    return -1;
  face->SetTaille(BaseDD::gBuffer1Size);
  face->Init(coins);

  // List A serves three times. Its masks are applied to the face before the next filter works in
  // the same list, so these calls cannot be regrouped; the third filling goes to the sweep
  // together with B.
  filtres->CalculFiltreEnfant(*this, *A, blockId, 1);
  face->PartVisible(*A);
  filtres->CalculFiltreVoisin1(*this, *A, blockId);
  face->PartVisible(*A);
  filtres->CalculFiltreOuvSansTab(*this, *B, blockId);
  filtres->CalculFiltreVoisin2(*this, *A, blockId);
  RemplissageMaillage remplissage(*this);
  face->GetMultiFace(&remplissage, *A, *B);
  // The junction edges are cut by the masks of CalculFiltreOuv, not by those the sweep used, so B
  // is computed again after the sweep has finished with it.
  filtres->CalculFiltreOuv(*this, *B, blockId);
  AjoutSegments(B, blockId);

  face->~PersFac();
  A->~EqListe();
  B->~EqListe();
  Modified();
  return 0;
}

// Answers the element number of the face's mesh, or 0 on failure. A face that already has a mesh
// gets that one's number, so repeated calls add no duplicate.
std::uint32_t MultiFace::AjouterFaceDeBloc(BaseDD& base, std::uint32_t blockId, std::int16_t face)
{
  ElemBase* e = base.GetElem(blockId);
  if (!e || e->GetType() != elemtype::kBloc || !FaceValide(face))
    return 0;
  if (ElemBase* existing = static_cast<Bloc*>(e)->GetEnfantMultiFace(face))
    return existing->GetID();
  // The settings are copied while the block is at hand. After Unlock the pointer e is not used
  // again; the block is fetched anew by its number at the end.
  ElemParam settings;
  e->GetElemParam(&settings);
  const std::uint32_t room = CalculTailleMax();
  base.Unlock();
  void* place = base.GetNouveau(room);
  if (!place)
    return 0;
  auto* mesh = new (place) MultiFace;
  // The capacity must be set before IMultiFace, which tests against it, and the father and face
  // before ExecuteHistos, because FaceDeBloc reads both.
  mesh->SetTaille(room);
  mesh->SetTailleMax(room);
  mesh->IMultiFace(&base, &settings, 0, 0, 0, 0);
  mesh->SetIDPere(blockId);
  mesh->SetTypeMF(face);
  mesh->FlagOFF(elemflag::kOrdinary);
  mesh->FlagON(elemflag::kAttachedMesh);
  Historique* h = nullptr;
  // The mesh is filled by replaying its new history and joins the database just if that succeeds.
  // On failure it is destroyed in place, having been built in room given by the database.
  if (mesh->GetNewHistorique(&h, kFaceDeBlocRaccord, 0, 0) != 0 || mesh->ExecuteHistos() != 0 ||
      base.AjouterElement(mesh, 0, 0) == -1) {
    mesh->~MultiFace();
    base.Unlock();
    return 0;
  }
  // The mesh was added last, so its number is the element count.
  const std::uint32_t id = base.GetNbElem();
  if (ElemBase* block = base.GetElem(blockId))
    block->MiseAJourFamille(1);
  base.Unlock();
  return id;
}

// Queries

bool MultiFace::FaceContient(XPoint3 const& P, XPoint3 const* c, std::uint16_t n)
{
  if (n < 3)
    return false;
  const XVecteur3 N = (c[0] - c[1]) ^ (c[1] - c[2]);
  // Sums the signed angles under which P sees the edges; each turn round P adds 360. From the
  // centre of a square 4 x 90 = 360 gives 1, odd, so inside; from outside in the plane the angles
  // cancel to 0. If N points the other way the signs flip, and -1 is odd too. There is no plane
  // test: above the face the sum shrinks gradually, and P still counts as inside while it stays
  // over 180.
  double somme = 0.0;
  for (std::uint16_t i = 0; i < n; ++i) {
    XPoint3 const& a = c[i];
    XPoint3 const& b = c[(i + 1) % n];
    const double angle = Angle3Pt(&a, &P, &b).GetAngleDegres();
    const XVecteur3 tour = (a - P) ^ (b - P);
    somme += tour.EstDeMemeSens(N) ? angle : -angle;
  }
  return (arrondit(somme / 360.0) & 1) != 0;
}

// The box is taken from the segments and facets, not from the point array, which may hold points
// no item uses. Answers 0 and leaves the stored box alone when there is nothing but collapsed
// items.
std::int16_t MultiFace::CalculEncombrement() const
{
  if (fNbPoint == 0)
    return 0;
  bool pris = false;
  XPoint3 lo, hi;
  const auto prendre = [&](XPoint3 const& p) {
    // The first point sets both corners, so no made-up starting value can enter the box.
    if (!pris) {
      lo = hi = p;
      pris = true;
      return;
    }
    lo = XPoint3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = XPoint3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  };
  for (std::uint32_t i = 0; i < fNbSegment; ++i) {
    XPoint3 a, b;
    GetSegment(i, a, b);
    if (a != b) {
      prendre(a);
      prendre(b);
    }
  }
  for (std::uint32_t i = 0; i < fNbFacette3; ++i) {
    XPoint3 a, b, c;
    GetFacette3(i, a, b, c);
    if (!UnSeulPoint(a, b, c))
      for (XPoint3 const& p : {a, b, c})
        prendre(p);
  }
  for (std::uint32_t i = 0; i < fNbFacette4; ++i) {
    XPoint3 a, b, c, d;
    GetFacette4(i, a, b, c, d);
    if (!UnSeulPoint(a, b, c, d))
      for (XPoint3 const& p : {a, b, c, d})
        prendre(p);
  }
  if (!pris)
    return 0;
  SetEncombrement(&lo, &hi);
  return 1;
}

// Points alone do not count: a mesh with neither segments nor facets is empty whatever its box
// says.
bool MultiFace::EstVide() const
{
  if (fNbSegment == 0 && fNbFacette3 == 0 && fNbFacette4 == 0)
    return true;
  return Element3D::EstVide();
}

// Smallest distance to the segments and facet outlines, brought down to 0 when FaceContient places
// the point in a facet. A mesh with nothing to measure answers 2e20.
double MultiFace::DistPtElem(XPoint3* p)
{
  double best = 2e20;
  const XPoint3 P = *p;
  const auto ligne = [&](XPoint3 const& a, XPoint3 const& b) {
    if (a != b)
      best = std::min(best, DisPtDroite(&a, &b, &P));
  };
  const auto face = [&](XPoint3 const* c, std::uint16_t n) {
    for (std::uint16_t i = 0; i < n; ++i)
      ligne(c[i], c[(i + 1) % n]);
    if (FaceContient(P, c, n))
      best = 0.0;
  };
  for (std::uint32_t i = 0; i < fNbSegment; ++i) {
    XPoint3 a, b;
    GetSegment(i, a, b);
    ligne(a, b);
  }
  for (std::uint32_t i = 0; i < fNbFacette3; ++i) {
    XPoint3 c[3];
    GetFacette3(i, c[0], c[1], c[2]);
    if (!UnSeulPoint(c[0], c[1], c[2]))
      face(c, 3);
  }
  for (std::uint32_t i = 0; i < fNbFacette4; ++i) {
    XPoint3 c[4];
    GetFacette4(i, c[0], c[1], c[2], c[3]);
    if (!UnSeulPoint(c[0], c[1], c[2], c[3]))
      face(c, 4);
  }
  return best;
}

XPoint3* MultiFace::PointProche(XPoint3* p)
{
  XPoint3 best;
  double d = 0.0;
  for (std::uint32_t i = 0; i < fNbPoint; ++i) {
    const XPoint3 q = GetPoint(i);
    const double di = Distance(*p, q);
    // The first point starts the search; on equal distances the earlier point is kept.
    if (i == 0 || di < d) {
      best = q;
      d = di;
    }
  }
  *p = best;
  return p;
}

std::int16_t MultiFace::GetPt(XPoint3* p, std::uint32_t n) const
{
  if (n >= fNbPoint)
    return -1;
  *p = GetPoint(n);
  return 0;
}

std::int16_t MultiFace::ModifierElem(TMatrice4* m, std::uint8_t mode)
{
  Modified();
  Historique* h = nullptr;
  // Outside mode 1, a mesh with a history has the matrix applied to that history and its stored
  // points are left as they are. In the other cases the points themselves are transformed.
  if (mode != 1 && GetHistorique(&h) == 0) {
    h->Modifier(m);
    return 1;
  }
  for (std::uint32_t i = 0; i < fNbPoint; ++i) {
    XPoint3 q = GetPoint(i);
    m->Transforme(&q, 1);
    SetPoint(i, q);
  }
  return 1;
}

// History

Historique* MultiFace::GetHistoriquePos()
{
  // The history sits right behind the items, so its address moves with each item added. A pointer
  // taken before an add has to be fetched again.
  return reinterpret_cast<Historique*>(Donnees() + FinItems());
}

std::int16_t MultiFace::ChangeTaille()
{
  Historique* h = nullptr;
  // Extra room is asked for meshes made by kFaceDeBlocRaccord alone. The size test keeps the
  // unsigned subtraction below from wrapping.
  if (GetHistorique(&h) != 0 || h->GetNumFonction() != kFaceDeBlocRaccord || taille > CalculTailleMax())
    return 0;
  return std::int16_t(CalculTailleMax() - taille);
}

// Both face commands replay through the same FaceDeBloc; a command unknown to the mesh answers -1.
std::int16_t MultiFace::ExecuteHisto(Historique* h)
{
  const std::uint32_t command = h->GetNumFonction();
  if (command == kPrisme)
    return Prisme(h);
  if (command != kFaceDeBloc && command != kFaceDeBlocRaccord)
    return -1;
  return FaceDeBloc(h);
}

// File

void MultiFace::GetName(char* name)
{
  // The caller's buffer needs ten bytes: nine letters and the terminator.
  std::strcpy(name, "MultiFace");
}

std::int16_t MultiFace::Edit(TKuvDoc* doc)
{
  ElementDialogs* dialogs = ElementDialogsRegistration::Get();
  return dialogs ? dialogs->EditMesh(doc, this) : 0;
}

std::int16_t MultiFace::ReadItems(TKuvFile* file, bool ancien)
{
  // The counts come from the file: the arrays must fit both the record's room and the largest mesh
  // before anything is copied.
  const std::uint64_t need = EvalueTaille(fNbPoint, fNbSegment, fNbFacette3, fNbFacette4);
  if (need > std::min<std::uint64_t>(tailleMax, CalculTailleMax())) {
    // The counts are cleared so that no later walk takes the refused record for a mesh with items.
    fNbPoint = fNbSegment = fNbFacette3 = fNbFacette4 = 0;
    return platform::kFileBadParameter;
  }
  std::int16_t err = 0;
  for (std::uint32_t i = 0; i < fNbPoint && err == 0; ++i) {
    XPoint3 p;
    err = file->Read(&p, 1);
    SetPoint(i, p);
  }
  const auto indice = [&]() -> std::uint32_t {
    // The old layout holds corner numbers in 16 bits. Going through uint16_t keeps those above
    // 32767: 40000 is stored as -25536 and comes back as 40000.
    if (ancien) {
      std::int16_t v = 0;
      err |= file->Read(&v);
      return std::uint16_t(v);
    }
    std::int32_t v = 0;
    err |= file->Read(&v);
    return std::uint32_t(v);
  };
  for (std::uint32_t i = 0; i < fNbSegment && err == 0; ++i) {
    // The first number is read on its own line because C++ does not fix the order in which
    // arguments are evaluated; two calls inside SetSegment could swap the ends.
    const std::uint32_t a = indice();
    SetSegment(i, a, indice());
  }
  for (std::uint32_t i = 0; i < fNbFacette3 && err == 0; ++i) {
    const std::uint32_t at = DebutFacettes3() + kOctetsFacette3 * i;
    for (std::uint32_t k = 0; k < 3; ++k)
      SetIndice(at + 4 * k, indice());
    // The spare word is not in the file, so it is cleared here.
    SetIndice(at + 12, 0);
  }
  for (std::uint32_t i = 0; i < fNbFacette4 && err == 0; ++i) {
    const std::uint32_t at = DebutFacettes4() + kOctetsFacette4 * i;
    for (std::uint32_t k = 0; k < 4; ++k)
      SetIndice(at + 4 * k, indice());
    SetIndice(at + 16, 0);
  }
  return err;
}

std::int16_t MultiFace::Read(TKuvFile* file)
{
  std::int16_t err = Element3D::Read(file);
  std::int32_t counts[4] = {};
  err |= file->Read(&fTexture);
  err |= file->Read(&fEpaisseur);
  err |= file->Read(&fTypeMF);
  for (std::int32_t& c : counts)
    err |= file->Read(&c);
  if (err != 0)
    return err;
  // A negative count becomes at least 2147483648 here. Even at 8 bytes an item that exceeds any
  // 32-bit capacity, so ReadItems refuses it.
  fNbPoint = std::uint32_t(counts[0]);
  fNbSegment = std::uint32_t(counts[1]);
  fNbFacette3 = std::uint32_t(counts[2]);
  fNbFacette4 = std::uint32_t(counts[3]);
  return ReadItems(file, false);
}

// Reads the old layout, which has no texture or thickness and holds counts and corner numbers in
// 16 bits. The two lacking values are set to 0, and ReadItems is told to widen the numbers.
std::int16_t MultiFace::Read151099(TKuvFile* file)
{
  std::int16_t err = Element3D::Read(file);
  std::int16_t counts[4] = {};
  err |= file->Read(&fTypeMF);
  for (std::int16_t& c : counts)
    err |= file->Read(&c);
  if (err != 0)
    return err;
  fTexture = fEpaisseur = 0;
  fNbPoint = std::uint16_t(counts[0]);
  fNbSegment = std::uint16_t(counts[1]);
  fNbFacette3 = std::uint16_t(counts[2]);
  fNbFacette4 = std::uint16_t(counts[3]);
  return ReadItems(file, true);
}

// The order must stay that of Read: texture, thickness, face, four counts, then points, segments,
// triangles and quadrilaterals.
std::int16_t MultiFace::Write(TKuvFile* file)
{
  std::int16_t err = Element3D::Write(file);
  err |= file->Write(&fTexture);
  err |= file->Write(&fEpaisseur);
  err |= file->Write(&fTypeMF);
  for (std::uint32_t c : {fNbPoint, fNbSegment, fNbFacette3, fNbFacette4}) {
    const std::int32_t v = std::int32_t(c);
    err |= file->Write(&v);
  }
  for (std::uint32_t i = 0; i < fNbPoint; ++i) {
    const XPoint3 p = GetPoint(i);
    err |= file->Write(&p, 1);
  }
  const auto indice = [&](std::uint32_t at) {
    const std::int32_t v = std::int32_t(Indice(at));
    err |= file->Write(&v);
  };
  // A segment is two corner numbers with no spare word, so this array is written in one run. The
  // facets are walked one by one to leave their spare word out.
  for (std::uint32_t at = DebutSegments(); at < DebutFacettes3(); at += 4)
    indice(at);
  for (std::uint32_t i = 0; i < fNbFacette3; ++i)
    for (std::uint32_t k = 0; k < 3; ++k)
      indice(DebutFacettes3() + kOctetsFacette3 * i + 4 * k);
  for (std::uint32_t i = 0; i < fNbFacette4; ++i)
    for (std::uint32_t k = 0; k < 4; ++k)
      indice(DebutFacettes4() + kOctetsFacette4 * i + 4 * k);
  return err;
}

void MultiFace::DoNeedDiskSpace(std::int32_t& total)
{
  Element3D::DoNeedDiskSpace(total);
  // Four points, four segments and one quadrilateral add 96 + 32 + 16 = 144 bytes. Facets count 12
  // and 16 bytes, without the spare word they carry in memory.
  total += kOwnDiskSize + std::int32_t(24 * fNbPoint + 8 * fNbSegment + 12 * fNbFacette3 + 16 * fNbFacette4);
}

// Drawing and explosion

std::int32_t MultiFace::DoExplosion(ProcAction& p) const
{
  // A mesh attached to a block's face hands nothing to the processor.
  if (Is(elemflag::kAttachedMesh))
    return 0;
  p.ActionPlume(GetTexture(), GetEpaisseur(), GetCouleur(p.GetOwnColours() ? 1 : 0), GetPattern());
  for (std::uint32_t i = 0; i < fNbSegment; ++i) {
    XPoint3 a, b;
    GetSegment(i, a, b);
    if (a != b)
      p.ActionSeg(a, b);
  }
  for (std::uint32_t i = 0; i < fNbFacette3; ++i) {
    XPoint3 a, b, c;
    GetFacette3(i, a, b, c);
    if (UnSeulPoint(a, b, c))
      continue;
    // The normal is sent before its facet, and a collapsed facet sends neither.
    p.ActionNormal(NormaleUnitaire(a, b, c));
    p.ActionFac3(a, b, c);
  }
  for (std::uint32_t i = 0; i < fNbFacette4; ++i) {
    XPoint3 a, b, c, d;
    GetFacette4(i, a, b, c, d);
    if (UnSeulPoint(a, b, c, d))
      continue;
    p.ActionNormal(NormaleUnitaire(a, b, c));
    p.ActionFac4(a, b, c, d);
  }
  return 0;
}

// Cuts the quadrilaterals by the work plane and keeps the first five that give a segment;
// triangles are not cut. pieces needs room for kMaxCoupesGreen entries, and the answer tells how
// many are filled.
std::int32_t MultiFace::CoupesGreen(TDessin* d, XPoint3 (*pieces)[2]) const
{
  XPlan plane;
  d->GetPlanTravail(plane);
  Section section;
  section.Init(plane.GetOrigine(), plane.GetNormal());
  std::int32_t n = 0;
  for (std::uint32_t i = 0; i < fNbFacette4 && n < kMaxCoupesGreen; ++i) {
    XPoint3 quad[4];
    GetFacette4(i, quad[0], quad[1], quad[2], quad[3]);
    ElemSec cut;
    if (section.Coupe(quad, cut, GetID(), 0) == 1) {
      pieces[n][0] = cut.fDebut;
      pieces[n][1] = cut.fFin;
      ++n;
    }
  }
  return n;
}

std::int32_t MultiFace::DoExplosionGreen(ProcDessin& p) const
{
  TDessin* d = p.GetDessin();
  if (Is(elemflag::kAttachedMesh) || !d)
    return 0;
  XPoint3 pieces[kMaxCoupesGreen][2];
  const std::int32_t n = CoupesGreen(d, pieces);
  p.ActionPlume(0, 0, gPref ? std::uint32_t(gPref->fCouleurPlanTravail) : GetCouleur(0), GetPattern());
  for (std::int32_t i = 0; i < n; ++i)
    p.ActionSeg(pieces[i][0], pieces[i][1]);
  XPlan plane;
  d->GetPlanTravail(plane);
  for (std::uint32_t i = 0; i < fNbSegment; ++i) {
    XPoint3 a, b;
    GetSegment(i, a, b);
    // With both ends in the work plane the whole segment lies in it, so it is drawn uncut.
    if (plane.Contient(a) && plane.Contient(b))
      p.ActionSeg(a, b);
  }
  return 0;
}

std::int32_t MultiFace::CoupeGreen(TDessin* d)
{
  std::uint8_t drawn = 0;
  // The processor reports through the address of drawn, which is read after the explosion.
  PAInGreen p(d, &drawn);
  DoExplosionGreen(p);
  return drawn;
}

void MultiFace::TraceGreen(TDessin* d) const
{
  XPoint3 pieces[kMaxCoupesGreen][2];
  const std::int32_t n = CoupesGreen(d, pieces);
  // The pen in use is noted here and selected again at the end, so the caller's drawing goes on
  // unchanged.
  const std::uint32_t lineType = d->GetLineType(), colour = d->GetColor();
  const std::int32_t width = d->GetWidth();
  bool pen = true;
  // An attached mesh takes the work plane colour just when its father is found and not selected;
  // otherwise the pen already in use stays.
  if (Is(elemflag::kAttachedMesh)) {
    ElemBase* father = fIDPere ? Element(fIDPere) : nullptr;
    pen = father && !father->Is(elemflag::kSelected);
  }
  if (pen && gPref)
    d->SelectPen(0, 0, std::uint32_t(gPref->fCouleurPlanTravail));
  for (std::int32_t i = 0; i < n; ++i) {
    d->DrawSegTrav(pieces[i][0], pieces[i][1]);
    if (Is(elemflag::kSelected)) {
      d->DrawMarker(&pieces[i][0], kMarqueSelection, SelectionColour());
      d->DrawMarker(&pieces[i][1], kMarqueSelection, SelectionColour());
    }
  }
  d->SelectPen(lineType, std::uint32_t(width), colour);
}

void MultiFace::Trace(TDessin* d)
{
  if (!Is(elemflag::kDisplayableInClip))
    return;
  // An attached mesh selects no pen of its own and is drawn with the one in use.
  if (!Is(elemflag::kAttachedMesh)) {
    const bool plain = Is(elemflag::kSimplified);
    d->SelectPen(plain ? 0 : GetTexture(), plain ? 0 : GetEpaisseur(), GetCouleur(0));
  }
  const std::int16_t pass = d->GetPasse();
  // Without visible facets the drawing is limited to the line pass; the caller's pass is put back
  // right after.
  if (!Is(kFacettesVisibles))
    d->SetPasse(kPasseLignes);
  d->DrawMultiFace(*this);
  d->SetPasse(pass);
  if (d->GetTypeClip() != 1)
    TraceGreen(d);
}
