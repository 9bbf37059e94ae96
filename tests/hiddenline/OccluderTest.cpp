// Occluders against independent oracles: half-spaces for convex regions, crossing numbers for
// concave outlines, and the mask list's walk, building and anomalies.
#include "EngineAreaSupport.h"
#include "PartitionSupport.h"

#include "foundation/BilanPers.h"
#include "foundation/Numeric.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/EqConcave.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PCercle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

class Random {
public:
  explicit Random(unsigned seed) : engine_(seed) {}
  double Uniform(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(engine_); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(engine_); }
  XPoint3 Point(double r) { return XPoint3(Uniform(-r, r), Uniform(-r, r), Uniform(-r, r)); }
  XVecteur3 Direction()
  {
    for (;;) {
      XVecteur3 v(Uniform(-1, 1), Uniform(-1, 1), Uniform(-1, 1));
      if (v.Norme() > 0.2)
        return v;
    }
  }

private:
  std::mt19937 engine_;
};

// A mask list of view '__CA' with a global member answering '__PA', in its own area.
struct Liste {
  explicit Liste(std::size_t bytes, std::int32_t view = kCA) : area(bytes)
  {
    list = area.Place<EqListe>();
    list->Init(static_cast<std::uint32_t>(bytes), view);
    list->AjouteFixe(kPA);
  }
  EngineArea area;
  EqListe* list;
};

constexpr double kBand = 0.01;  // model units kept away from every plane in the oracles

// The half-space oracle of a region: behind all planes, in front of one, or too near to tell.
enum class Where { Inside, Outside, Near };

Where Locate(std::vector<XPlan> const& planes, XPoint3 const& p)
{
  bool near = false;
  for (XPlan const& q : planes) {
    double const d = q.DistanceAlgebrique(p);
    if (d > kBand)
      return Where::Outside;
    near = near || d > -kBand;
  }
  return near ? Where::Near : Where::Inside;
}

std::vector<XPlan> RandomRegion(Random& r, int n)
{
  std::vector<XPlan> planes;
  XPoint3 const centre = r.Point(50);
  for (int i = 0; i < n; ++i) {
    XVecteur3 const n1 = r.Direction();
    // Each plane faces away from the centre at some distance, so the region is not empty.
    planes.emplace_back(centre + n1 * (r.Uniform(5, 60) / n1.Norme()), n1);
  }
  return planes;
}

}  // namespace

TEST(FaclipOracle, PointsAndSegmentCutsMatchTheHalfSpaces)
{
  Random r(1);
  int sampled = 0;
  for (int round = 0; round < 300; ++round) {
    int const n = r.Int(1, 6);
    std::vector<XPlan> planes = RandomRegion(r, n);
    for (bool clip : {false, true}) {
      Liste l(4096);
      // A clip region keeps what is in front of its planes: the same region faces them inwards.
      std::vector<XPlan> inwards = planes;
      for (XPlan& q : inwards)
        q.Inverser();
      if (clip)
        l.list->AjouteClip(n, inwards.data());
      else
        l.list->AjouteFac(n, planes.data());
      auto* member = static_cast<Faclip*>(l.list->GetFirst());
      ASSERT_NE(member, nullptr);
      std::int32_t const inside = clip ? kVI : kCA;
      std::int32_t const outside = clip ? kCA : kVI;
      for (int k = 0; k < 20; ++k) {
        XPoint3 const p = r.Point(120);
        Where const w = Locate(planes, p);
        if (w == Where::Inside) {
          EXPECT_EQ(member->VoirP(p), inside);
        }
        if (w == Where::Outside) {
          EXPECT_EQ(member->VoirP(p), outside);
        }
      }
      XPoint3 const pq[2] = {r.Point(120), r.Point(120)};
      CoupSegE cut;
      member->Couper(pq, cut);
      CoupSegE listCut;
      l.list->Couper(pq, listCut);
      for (int s = 0; s <= 200; ++s) {
        double const t = s / 200.0;
        Where const w = Locate(planes, pq[0] + (pq[1] - pq[0]) * t);
        if (w == Where::Near)
          continue;
        ++sampled;
        bool const visible = (w == Where::Inside) == clip;
        auto const k = static_cast<std::int32_t>(t * kPosE);
        EXPECT_EQ(VisibleAt(cut, k), visible) << round << " " << s;
        if (!clip) {
          EXPECT_EQ(VisibleAt(listCut, k), visible) << round << " " << s;
        }
      }
      std::int32_t const quick = member->VoirB(pq);
      if (quick != kPA) {
        EXPECT_EQ(cut.VisibleGlobal(), quick == inside ? (clip ? kVI : kCA) : (clip ? kCA : kVI)) << round;
      }
    }
  }
  EXPECT_GT(sampled, 50000);
}

TEST(FaclipQuestions, EdgeCasesOfPointsAndSegmentsOnPlanes)
{
  // The box 0 < x, y, z < 10 as a face occluder: fronts outwards.
  XPlan const planes[] = {XPlan(XPoint3(0, 0, 0), XVecteur3(-1, 0, 0)), XPlan(XPoint3(10, 0, 0), XVecteur3(1, 0, 0)),
                          XPlan(XPoint3(0, 0, 0), XVecteur3(0, -1, 0)), XPlan(XPoint3(0, 10, 0), XVecteur3(0, 1, 0))};
  Liste l(2048);
  l.list->AjouteFac(4, planes);
  auto const& box = *l.list->GetFirst();
  EXPECT_EQ(box.VoirP(XPoint3(0, 5, 0)), kPA) << "on one plane, behind the others";
  EXPECT_EQ(box.VoirP(XPoint3(-1, 0, 0)), kVI) << "in front of one plane though on another";
  XPoint3 const endOnPlane[2] = {XPoint3(0, 5, 0), XPoint3(5, 5, 0)};
  EXPECT_EQ(box.VoirB(endOnPlane), kCA);
  XPoint3 const bothOnPlane[2] = {XPoint3(0, 2, 0), XPoint3(0, 8, 0)};
  EXPECT_EQ(box.VoirB(bothOnPlane), kVI);
  XPoint3 const crossing[2] = {XPoint3(5, 5, 0), XPoint3(20, 5, 0)};
  EXPECT_EQ(box.VoirB(crossing), kPA);
  CoupSegE cut;
  box.Couper(crossing, cut);
  EXPECT_EQ(cut.VisibleGlobal(), kPA);
  EXPECT_FALSE(VisibleAt(cut, kPosE / 6));
  EXPECT_TRUE(VisibleAt(cut, kPosE / 2));
}

namespace {

using Outline = std::vector<XPoint3>;

// Crossing-number test in the plane z = 0.
bool InsidePolygon(Outline const& o, double x, double y)
{
  bool inside = false;
  for (std::size_t i = 0, j = o.size() - 1; i < o.size(); j = i++) {
    if ((o[i].y > y) != (o[j].y > y) && x < (o[j].x - o[i].x) * (y - o[i].y) / (o[j].y - o[i].y) + o[i].x)
      inside = !inside;
  }
  return inside;
}

// Too near an edge, or on a line along `sweep` through a corner, to tell.
bool Ambiguous(Outline const& o, XPoint3 const& p, XVecteur3 const& sweep)
{
  XVecteur3 across(-sweep.y, sweep.x, 0);
  across.Normer(1.0);
  for (std::size_t i = 0; i < o.size(); ++i) {
    XPoint3 const& a = o[i];
    XPoint3 const& b = o[(i + 1) % o.size()];
    if (std::fabs((p - a) * across) < kBand)
      return true;
    XVecteur3 const e = b - a;
    double const t = std::clamp(((p - a) * e) / (e * e), 0.0, 1.0);
    XPoint3 const f = a + e * t;
    if (std::hypot(p.x - f.x, p.y - f.y) < kBand)
      return true;
  }
  return false;
}

Outline const kL = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 30, 0), XPoint3(30, 30, 0),
                    XPoint3(30, 100, 0), XPoint3(0, 100, 0)};
Outline const kU = {XPoint3(0, 0, 0), XPoint3(90, 0, 0), XPoint3(90, 80, 0), XPoint3(60, 80, 0),
                    XPoint3(60, 25, 0), XPoint3(30, 25, 0), XPoint3(30, 80, 0), XPoint3(0, 80, 0)};

}  // namespace

TEST(EqConcaveOracle, PointsAndSegmentCutsMatchTheCrossingNumber)
{
  Random r(2);
  int sampled = 0;
  for (Outline const* outline : {&kL, &kU}) {
    for (std::int32_t code : {kVI, kCA}) {
      Liste l(1 << 14);
      l.list->AjouteFaclipConcave(static_cast<std::int32_t>(outline->size()), outline->data(), code);
      auto* concave = static_cast<EqConcave*>(l.list->GetFirst());
      ASSERT_NE(concave, nullptr);
      // Edges along the sweep direction give no piece, as a ray never crosses them.
      EXPECT_GE(concave->GetNb(), static_cast<std::int32_t>(outline->size() / 2));
      XVecteur3 const sweep = XVecteur3(0, 0, 1).GetOrtho();
      std::int32_t const inside = code == kVI ? kCA : kVI;
      for (int k = 0; k < 3000; ++k) {
        XPoint3 const p(r.Uniform(-20, 120), r.Uniform(-20, 120), r.Uniform(-50, 50));
        if (Ambiguous(*outline, p, sweep))
          continue;
        EXPECT_EQ(concave->VoirP(p), InsidePolygon(*outline, p.x, p.y) ? inside : code) << p.x << " " << p.y;
      }
      for (int k = 0; k < 100; ++k) {
        XPoint3 const pq[2] = {XPoint3(r.Uniform(-20, 120), r.Uniform(-20, 120), r.Uniform(-50, 50)),
                               XPoint3(r.Uniform(-20, 120), r.Uniform(-20, 120), r.Uniform(-50, 50))};
        CoupSegE cut;
        concave->Couper(pq, cut);
        for (int s = 0; s <= 100; ++s) {
          double const t = s / 100.0;
          XPoint3 const p = pq[0] + (pq[1] - pq[0]) * t;
          if (Ambiguous(*outline, p, sweep))
            continue;
          ++sampled;
          bool const hidden = InsidePolygon(*outline, p.x, p.y) == (inside == kCA);
          EXPECT_EQ(VisibleAt(cut, static_cast<std::int32_t>(t * kPosE)), !hidden) << k << " " << s;
        }
      }
    }
  }
  EXPECT_GT(sampled, 30000);
}

TEST(EqConcaveQuestions, SegmentsAndQuadsFollowTheEvenOddRule)
{
  Liste l(1 << 14);
  l.list->AjouteFaclipConcave(static_cast<std::int32_t>(kU.size()), kU.data(), kVI);
  auto const& u = *l.list->GetFirst();
  // In the notch of the U: behind two pieces' face planes, outside the outline.
  XPoint3 const notch[2] = {XPoint3(40, 50, 0), XPoint3(50, 50, 0)};
  EXPECT_EQ(u.VoirB(notch), kVI);
  XPoint3 const notchQuad[4] = {XPoint3(40, 50, 0), XPoint3(50, 50, 0), XPoint3(50, 60, 0), XPoint3(40, 60, 0)};
  EXPECT_EQ(u.Voir4P(notchQuad), kVI);
  XPoint3 const inArm[2] = {XPoint3(10, 10, 0), XPoint3(15, 60, 0)};
  EXPECT_EQ(u.VoirB(inArm), kCA);
  XPoint3 const crossingEdge[2] = {XPoint3(45, 10, 0), XPoint3(45, 40, 0)};
  EXPECT_EQ(u.VoirB(crossingEdge), kPA);
  XPoint3 const aboveNotch[2] = {XPoint3(45, 40, 0), XPoint3(45, 70, 0)};
  EXPECT_EQ(u.VoirB(aboveNotch), kVI) << "behind two face planes: toggled twice";
}

TEST(EqConcaveBuilding, DegenerateOutlinesBuildNothingAndAreNotCommitted)
{
  gBilanPers.RAZGenerale();
  Liste l(1 << 14);
  XPoint3 const repeated[] = {XPoint3(0, 0, 0), XPoint3(10, 3, 0), XPoint3(10, 3, 0), XPoint3(2, 11, 0)};
  l.list->AjouteFaclipConcave(4, repeated, kVI);
  EXPECT_EQ(l.list->GetFirst()->GetNb(), 3) << "the zero-length edge adds no piece";
  std::int32_t const before = l.list->GetNb();
  XPoint3 const line[] = {XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(20, 0, 0)};
  l.list->AjouteFaclipConcave(3, line, kVI);
  XPoint3 const point[] = {XPoint3(1, 1, 1), XPoint3(1, 1, 1), XPoint3(1, 1, 1)};
  l.list->AjouteFaclipConcave(3, point, kVI);
  XPoint3 const nan[] = {XPoint3(std::nan(""), 0, 0), XPoint3(10, 0, 0), XPoint3(0, 10, 0)};
  l.list->AjouteFaclipConcave(3, nan, kVI);
  EXPECT_EQ(l.list->GetNb(), before) << "empty occluders are left out";
  EXPECT_GE(NbAnomalies(0, "EqConcave"), 2);
  EXPECT_TRUE(l.area.GuardsIntact());
}

TEST(EqListeWalk, QuickAndExactAnswersFollowTheViewCode)
{
  gBilanPers.RAZGenerale();
  struct Case {
    char const* name;
    std::int32_t view;
    std::vector<std::int32_t> members;
    std::int32_t exact;
  };
  Case const cases[] = {
    {"no member", kCA, {}, kVI},
    {"no member of a list without complement", kPA, {}, kVI},
    {"one hides", kCA, {kVI, kCA}, kCA},
    {"partly then hidden", kCA, {kPA, kCA}, kCA},
    {"partly only", kCA, {kVI, kPA, kVI}, kPA},
    {"nothing hides", kCA, {kVI, kVI}, kVI},
    {"clip region", kVI, {kCA, kVI}, kVI},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Liste l(1024, c.view);
    for (std::int32_t code : c.members)
      l.list->AjouteFixe(code);
    EXPECT_EQ(l.list->ExactVoirP(XPoint3()), c.exact);
    EXPECT_EQ(l.list->VoirP(XPoint3()), c.members.empty() ? c.exact : kPA);
  }
  EXPECT_EQ(NbAnomalies(29, "EqListe"), 2);
  EXPECT_EQ(NbAnomalies(24, "EqListe"), 2);

  Liste quick(1024);
  quick.list->Init(1024u, kCA);
  quick.list->AjouteFixe(kVI);
  quick.list->AjouteFixe(kCA);
  EXPECT_EQ(quick.list->ExactVoirP(XPoint3()), kVI) << "the global member dismisses the list";
}

TEST(EqListeBuilding, RoomChecksAnomaliesAndCommits)
{
  gBilanPers.RAZGenerale();
  {
    Liste l(32 + 32 + 31);
    EXPECT_EQ(l.list->GetSGroupe(kCA), nullptr);
    EXPECT_EQ(NbAnomalies(11, "EqListe"), 1);
  }
  {
    Liste l(64 + 32);
    EqListe* nested = l.list->GetSGroupe(kCA);
    if (nested) {
      EXPECT_EQ(nested->GetTailleMax(), 32u);
      nested->AjouteFixe(kCA);
      EXPECT_EQ(nested->GetNb(), 0);
    }
  }
  Liste l(4096);
  std::uint32_t const size = l.list->GetTaille();
  EXPECT_EQ(size, 64u);
  XPlan const none[1] = {};
  l.list->AjouteFac(0, none);
  EXPECT_EQ(l.list->GetNb(), 1) << "an empty convex member is left out";
  EXPECT_EQ(l.list->GetTaille(), size);
  XPlan const planes[5] = {XPlan(XPoint3(), XVecteur3(1, 0, 0)), XPlan(XPoint3(), XVecteur3(0, 1, 0)),
                           XPlan(XPoint3(), XVecteur3(0, 0, 1)), XPlan(XPoint3(5, 5, 5), XVecteur3(-1, 0, 0)),
                           XPlan(XPoint3(5, 5, 5), XVecteur3(0, -1, 0))};
  l.list->AjouteFac(5, planes);
  EXPECT_EQ(l.list->GetTaille(), 64u + 32u + 5 * 56u);
  l.list->AjouteAlias(l.list->GetFirst());
  EXPECT_EQ(l.list->GetTaille(), 64u + 312u + 28u);
  l.list->AjouteLeSuivant();
  EXPECT_EQ(NbAnomalies(20, "EqListe"), 1) << "nothing placed at the free end";
  l.list->EnleveLeDernier();
  EXPECT_EQ(l.list->GetTaille(), 64u + 312u);
  l.list->EnleveLeDernier();
  l.list->EnleveLeDernier();
  l.list->EnleveLeDernier();
  EXPECT_EQ(NbAnomalies(569, "EqListe"), 1);
  EXPECT_EQ(l.list->GetTaille(), 32u);
  EXPECT_TRUE(l.area.GuardsIntact());
}

TEST(EqListeBuilding, CopiesKeepMembersAndAnswers)
{
  Liste l(1 << 14);
  XPlan const planes[] = {XPlan(XPoint3(0, 0, 0), XVecteur3(-1, 0, 0)), XPlan(XPoint3(10, 0, 0), XVecteur3(1, 0, 0))};
  l.list->AjouteFac(2, planes);
  l.list->AjouteFaclipConcave(static_cast<std::int32_t>(kL.size()), kL.data(), kVI);
  Liste copy(1 << 14);
  copy.list->Ajoute(*l.list);
  auto* nested = static_cast<EqListe*>(copy.list->GetFirst());
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->GetTaille(), l.list->GetTaille());
  EXPECT_EQ(nested->GetNb(), l.list->GetNb());
  Random r(4);
  for (int k = 0; k < 500; ++k) {
    XPoint3 const p = r.Point(120);
    EXPECT_EQ(nested->ExactVoirP(p), l.list->ExactVoirP(p));
  }
  EXPECT_TRUE(copy.area.GuardsIntact());
}

// A list whose members outgrow its capacity keeps its true size and takes no more members, so that
// nothing is written over them.
TEST(EqListeBuilding, OverfullListKeepsItsSizeAndRefusesAppends)
{
  gBilanPers.RAZGenerale();
  Liste l(4096);
  l.list->AjouteFixe(kCA);
  l.list->AjouteFixe(kVI);
  l.list->SetTaille(100);
  EXPECT_EQ(l.list->GetTaille(), 128u);
  EXPECT_EQ(NbAnomalies(866, "EqListe"), 1);
  std::byte* end = l.list->GetSuivant();
  l.list->AjouteFixe(kCA);
  EXPECT_EQ(l.list->GetNb(), 3);
  EXPECT_EQ(l.list->GetSuivant(), end);
  EXPECT_EQ(NbAnomalies(16, "EqListe"), 1);
}

TEST(EqFixeAndAlias, ConstantCutsAndMissingTargets)
{
  gBilanPers.RAZGenerale();
  Liste l(1024);
  l.list->AjouteFixe(kPA);
  EqPers const& fixe = *l.list->GetFirst();
  XPoint3 const pq[2] = {XPoint3(), XPoint3(1, 0, 0)};
  CoupSegE cut;
  fixe.Couper(pq, cut);
  EXPECT_EQ(fixe.VoirB(pq), kPA);
  EXPECT_EQ(cut.VisibleGlobal(), kVI) << "'__PA' cuts to '__VI'";
  l.list->AjouteAlias(nullptr);
  EXPECT_EQ(l.list->GetNb(), 2) << "an alias without target is empty and left out";
  EngineArea area(256);
  auto* alias = area.Place<EqAlias>();
  alias->Init(nullptr);
  EXPECT_EQ(alias->VoirP(XPoint3()), kCA);
  EXPECT_EQ(alias->ExactVoirB(pq), kCA);
  EXPECT_EQ(NbAnomalies(38, "EqAlias"), 1);
  EXPECT_EQ(NbAnomalies(45, "EqAlias"), 1);
  alias->Init(l.list->GetFirst());
  EXPECT_EQ(alias->VoirP(XPoint3()), kPA);
}

// Face cuts read back row by row through the partition's segment walk, against the half-spaces at
// the points of the face's parallelogram: occluders hide what is behind all their planes, clip
// regions keep what is in front of all of theirs, both with up to eight planes.
TEST(FaclipOracle, FaceCutsMatchTheHalfSpaces)
{
  struct Case {
    std::int32_t inside;
    int maxPlanes;
    unsigned seed;
  };
  for (Case const& c : {Case{kCA, 5, 6}, Case{kCA, 8, 7}, Case{kVI, 8, 8}}) {
    SCOPED_TRACE(c.inside == kCA ? "occluder" : "clip");
    std::vector<char> overflow(1 << 20);
    CoupFac::InitSurplu(overflow.data(), overflow.size());
    Random r(c.seed);
    int sampled = 0;
    for (int round = 0; round < 120; ++round) {
      int const n = r.Int(1, c.maxPlanes);
      std::vector<XPlan> planes = RandomRegion(r, n);
      XPoint3 const c0 = r.Point(100);
      XVecteur3 const u = r.Direction() * 120.0;
      XVecteur3 const v = r.Direction() * 120.0;
      XPoint3 const corners[4] = {c0, c0 + u, c0 + v, c0 + u + v};
      // A clip region keeps what is in front of all its planes: the same region, faced inwards.
      std::vector<XPlan> given = planes;
      if (c.inside == kVI)
        for (XPlan& q : given)
          q.Inverser();
      Liste l(4096);
      l.list->AjouteFaclip(given.data(), n, c.inside);
      CoupFacE2 cut;
      l.list->GetFirst()->Couper(corners, cut);
      CoupFacE2 listCut;
      l.list->Couper(corners, listCut);
      for (int row = 1; row < 40; ++row) {
        std::int32_t const y = kPosE / 40 * row;
        std::int32_t const line[4] = {0, y, kPosE, y};
        CoupSegE along, listAlong;
        cut.GetSeg(along, line);
        listCut.GetSeg(listAlong, line);
        for (int col = 1; col < 40; ++col) {
          std::int32_t const x = kPosE / 40 * col;
          XPoint3 const p = c0 + u * (double(x) / kPosE) + v * (double(y) / kPosE);
          Where const w = Locate(planes, p);
          if (w == Where::Near || DistanceToCut(along, x) < kPosE / 2000)
            continue;
          ++sampled;
          bool const visible = c.inside == kCA ? w == Where::Outside : w == Where::Inside;
          EXPECT_EQ(VisibleAt(along, x), visible) << round << " " << row << " " << col;
          if (c.inside == kCA) {
            EXPECT_EQ(VisibleAt(listAlong, x), visible) << round << " " << row << " " << col;
          }
        }
      }
    }
    CoupFac::InitSurplu(nullptr, 0);
    EXPECT_GT(sampled, 100000);
  }
}

namespace {

// One piece over the edge (0,0,0)-(10,0,0) swept along z with its inside towards +y: face plane
// y = 0 facing +y, sides x = 0 and x = 10 facing inwards.
struct Piece {
  Piece() : area(2048)
  {
    concave = area.Place<EqConcave>();
    concave->Init(2048u);
    concave->SetVue(kCA, kVI);
    concave->AjouteFaceContour(XPoint3(0, 0, 0), XPoint3(10, 0, 0), XVecteur3(0, 0, 1), XVecteur3(0, 1, 0));
  }
  EqPers const& Get() const { return *concave->GetFirst(); }
  EngineArea area;
  EqConcave* concave;
};

}  // namespace

TEST(EqFaceCQuestions, SegmentsAgainstTheFacePlaneAndTheSides)
{
  Piece p;
  ASSERT_EQ(p.concave->GetNb(), 1);
  EqPers const& piece = p.Get();
  struct Case {
    char const* name;
    XPoint3 a, b;
    std::int32_t answer;
  };
  Case const cases[] = {
    {"crossing the face plane inside the sides", {5, -3, 0}, {5, 3, 0}, kPA},
    {"in front, its line meeting the face plane inside", {5, 2, 0}, {5, 6, 0}, kVI},
    {"behind, its line meeting the face plane inside", {5, -6, 0}, {5, -2, 0}, kCA},
    {"parallel to the face plane", {-50, 3, 0}, {50, 3, 0}, kND},
    {"parallel and behind", {2, -3, 0}, {8, -3, 0}, kND},
    {"meeting the face plane beyond a side", {20, -3, 0}, {20, 3, 0}, kND},
  };
  for (Case const& c : cases) {
    XPoint3 const pq[2] = {c.a, c.b};
    EXPECT_EQ(piece.VoirB(pq), c.answer) << c.name;
  }
  struct Cut {
    char const* name;
    XPoint3 a, b;
    std::int32_t whole;
  };
  Cut const cuts[] = {
    {"behind the face plane inside the sides", {2, -3, 0}, {8, -3, 0}, kCA},
    {"in front inside the sides", {2, 3, 0}, {8, 3, 0}, kVI},
    {"in front outside a side", {12, 3, 0}, {18, 3, 0}, kCA},
  };
  for (Cut const& c : cuts) {
    XPoint3 const pq[2] = {c.a, c.b};
    CoupSegE cut;
    piece.Couper(pq, cut);
    EXPECT_EQ(cut.VisibleGlobal(), c.whole) << c.name;
  }
  EXPECT_EQ(piece.VoirP(XPoint3(5, -1, 0)), kCA);
  EXPECT_EQ(piece.VoirP(XPoint3(5, 1, 0)), kVI);
  EXPECT_EQ(piece.VoirP(XPoint3(15, -1, 0)), kND) << "outside a side the piece does not decide";
}

namespace {

// The side of a point by the plane's own scalar test, and of several points by Signe of each
// product: the answers a convex occluder must give, however it takes its products.
std::int16_t SideOf(XPlan const& q, XPoint3 const& p) { return Signe(q * p); }

// Every combination of four corners whose products with the plane x = 0 (normal of length 1000)
// lie just short of, on and just past the side tests' dead band on both sides, with a corner
// that is not a number among them. The corners differ in y and z, so that a product given to the
// wrong corner shows in the chord.
std::vector<std::array<XPoint3, 4>> CornersAtTheDeadBand()
{
  double const xs[] = {-2e-6, -1e-6 * (1 + 1e-9), -1e-6, -1e-6 * (1 - 1e-9), 0.0,
                       1e-6 * (1 - 1e-9), 1e-6, 1e-6 * (1 + 1e-9), 3.0, -5.0, std::nan("")};
  constexpr int kN = sizeof(xs) / sizeof(xs[0]);
  std::vector<std::array<XPoint3, 4>> all;
  for (int a = 0; a < kN; ++a)
    for (int b = 0; b < kN; ++b)
      for (int c = 0; c < kN; ++c)
        for (int d = 0; d < kN; ++d)
          all.push_back({XPoint3(xs[a], 0, 0), XPoint3(xs[b], 70, 5), XPoint3(xs[c], 20, 90), XPoint3(xs[d], 80, 95)});
  return all;
}

}  // namespace

TEST(FaclipSides, CornerAndEndAnswersFollowEachPointsOwnSideTestAtTheDeadBand)
{
  XPlan const q(XPoint3(0, 0, 0), XVecteur3(1, 0, 0));
  // The same plane alone and after a plane every test point lies well inside, for each view.
  XPlan const far(XPoint3(0, 1000, 0), XVecteur3(0, 1, 0));
  std::vector<char> overflow(1 << 20);
  CoupFac::InitSurplu(overflow.data(), overflow.size());
  std::vector<std::array<XPoint3, 4>> const cases = CornersAtTheDeadBand();
  for (std::int32_t inside : {kCA, kVI}) {
    for (int n : {1, 2}) {
      SCOPED_TRACE(std::string(inside == kCA ? "occluder" : "clip") + (n == 1 ? ", alone" : ", second"));
      // A clip region keeps what is in front of its planes: fronts are '__VI' for both views.
      std::vector<XPlan> given = n == 1 ? std::vector<XPlan>{q} : std::vector<XPlan>{far, q};
      if (inside == kVI)
        for (XPlan& p : given)
          p.Inverser();
      Liste l(4096);
      l.list->AjouteFaclip(given.data(), n, inside);
      auto const& region = *static_cast<Faclip const*>(l.list->GetFirst());
      XPlan const& plane = given.back();
      std::int32_t const outside = inside == kCA ? kVI : kCA;
      for (auto const& corners : cases) {
        std::int16_t s[4];
        for (int k = 0; k < 4; ++k)
          s[k] = SideOf(plane, corners[k]);
        bool const front = std::any_of(s, s + 4, [](std::int16_t v) { return v > 0; });
        bool const behind = std::any_of(s, s + 4, [](std::int16_t v) { return v < 0; });
        std::string const where = std::to_string(s[0]) + " " + std::to_string(s[1]) + " " + std::to_string(s[2]) +
                                  " " + std::to_string(s[3]) + " x0 " + std::to_string(corners[0].x);
        // The quick answer of the corners: the plane's own four-point test.
        EXPECT_EQ(region.Voir4P(corners.data()), plane.Voir(corners.data())) << where;
        // The ends of the first edge: each end by the plane's own point test.
        XPoint3 const pq[2] = {corners[0], corners[1]};
        std::int32_t const a = plane.Voir(pq[0]);
        std::int32_t const b = plane.Voir(pq[1]);
        std::int32_t const ends = a != inside && b != inside ? outside : a == outside || b == outside ? kPA : inside;
        EXPECT_EQ(region.VoirB(pq), ends) << where;
        CoupSegE edge;
        region.Couper(pq, edge);
        if (std::isnan(pq[0].x) || std::isnan(pq[1].x)) {
          EXPECT_EQ(edge.VisibleGlobal(), outside) << where << " edge";
        } else if (s[0] != 0 && s[1] != 0) {
          // Ends beyond the band: in front visible, behind hidden, and the cut between them.
          std::int32_t const wanted = s[0] > 0 && s[1] > 0 ? kVI : s[0] < 0 && s[1] < 0 ? kCA : kPA;
          EXPECT_EQ(edge.VisibleGlobal(), wanted) << where << " edge";
          EXPECT_EQ(VisibleAt(edge, 0), s[0] > 0) << where << " edge";
          EXPECT_EQ(VisibleAt(edge, kPosE - 1), s[1] > 0) << where << " edge";
        }
        // The face cut: wholly on one side when no corner is beyond the band on the other,
        // otherwise a chord with each corner on its own side, checked where every corner lies far
        // from the plane (a corner within the band is a point of the chord wherever the others
        // lie, and one just past it puts the chord nearer its corner than a sample can tell).
        CoupFacE2 cut;
        std::int32_t const whole = region.CouperGlobal(corners.data(), cut);
        if (!(front && behind)) {
          EXPECT_EQ(whole, behind ? kCA : kVI) << where;
          continue;
        }
        if (std::any_of(corners.begin(), corners.end(), [](XPoint3 const& c) { return !(std::fabs(c.x) >= 1.0); }))
          continue;
        // Opposite corners alike and unlike their neighbours: a twisted face no one chord divides.
        if (s[0] == s[3] && s[1] == s[2])
          continue;
        ASSERT_EQ(whole, kPA) << where;
        constexpr std::int32_t kNear = kPosE / 1000;
        std::int32_t const at[4][2] = {
            {kNear, kNear}, {kPosE - kNear, kNear}, {kNear, kPosE - kNear}, {kPosE - kNear, kPosE - kNear}};
        for (int k = 0; k < 4; ++k) {
          std::int32_t const line[4] = {0, at[k][1], kPosE, at[k][1]};
          CoupSegE along;
          cut.GetSeg(along, line);
          if (DistanceToCut(along, at[k][0]) > kNear / 2) {
            EXPECT_EQ(VisibleAt(along, at[k][0]), s[k] > 0) << where << " corner " << k;
          }
        }
      }
    }
  }
  CoupFac::InitSurplu(nullptr, 0);
}
