// Element searches and snapping: filters, nearest element and segments, points on screen, picks
// along the line of sight, and the choice among snap candidates.
#include "database/ChercherDoubles.h"
#include "database/ChercherFiltres.h"
#include "database/DocumentDoubles.h"
#include "database/PntC.h"
#include "database/PrefRecords.h"

#include <gtest/gtest.h>

using namespace cherchertest;
using elemtest::Add;
using elemtest::TestBase;

namespace {

// Adds a Tache with the box lo-hi and the distance dist.
std::uint32_t AddTache(BaseDD& base, XPoint3 lo, XPoint3 hi, double dist, std::uint32_t type = 0x7201)
{
  // The element gets no points, so point searches find nothing on it; its box and distance alone
  // decide how it takes part.
  return Add<Tache>(base, [&](Tache& t) {
    t.lo = lo;
    t.hi = hi;
    t.dist = dist;
    t.type = type;
  });
}

// Adds a Tache of the given type with points, its box the points' box widened by pad.
std::uint32_t AddPointed(BaseDD& base, std::uint32_t type, std::vector<XPoint3> points, double pad = 0.0)
{
  // Expects one to four points: the first is read without a check, and a Tache has room for four.
  return Add<Tache>(base, [&](Tache& t) {
    t.type = type;
    t.nbPoints = std::uint32_t(points.size());
    // Starting from the first point, not from the origin, keeps the box from being stretched to
    // (0, 0, 0).
    t.lo = t.hi = points[0];
    for (std::size_t i = 0; i < points.size(); ++i) {
      t.points[i] = points[i];
      t.lo = XPoint3(std::min(t.lo.x, points[i].x), std::min(t.lo.y, points[i].y), std::min(t.lo.z, points[i].z));
      t.hi = XPoint3(std::max(t.hi.x, points[i].x), std::max(t.hi.y, points[i].y), std::max(t.hi.z, points[i].z));
    }
    // Without padding a single point gives a box of no size, whose sphere a line of sight passing
    // beside it would miss.
    t.lo = t.lo - pad;
    t.hi = t.hi + pad;
  });
}

// Turns a failed search into ID 0, so a wrong result shows up as a failed comparison and not as a
// null access.
std::uint32_t IdOf(ElemBase* e)
{
  return e ? e->GetID() : 0;
}

}  // namespace

TEST(ChercherFiltres, EachFilterKeepsOnlyItsTypes)
{
  TestBase t;
  struct Case {
    std::uint32_t type;
    const char* kept;  // one letter per filter below, in order: '1' kept, '0' excluded
  };
  // The position in this array is the position of the letter in kept. A filter added or moved here
  // needs the same change in every row below.
  const BaseDD::Filtre filters[] = {BlocSeul,   ContourSeul,     ContourPieceSeul, Acc2DSeul,       Acc3DSeul,
                                    CercleSeul, SegmentSeul,     SegmentBlocCercle, SegmentOuCercle, ElementAvecPlan,
                                    UneCotation, UneCotationL};
  // Reading a row: the circle has '1' at positions 5, 7, 8 and 9 counted from 0, so CercleSeul,
  // SegmentBlocCercle, SegmentOuCercle and ElementAvecPlan keep it. Rows can overlap: a contour
  // piece passes ContourSeul as well as ContourPieceSeul.
  const Case cases[] = {
      {elemtype::kBloc, "100000010100"},         {elemtype::kContour, "010000000100"},
      {elemtype::kContourPiece, "011000000000"}, {elemtype::kAccessoire2D, "000100000000"},
      {elemtype::kAccessoire3D, "000010000000"}, {elemtype::kCercle, "000001011100"},
      {elemtype::kSegment3, "000000111000"},     {elemtype::kCotationL, "000000000111"},
      {elemtype::kCotationA, "000000000110"},    {0x20C, "000000000010"},
      {elemtype::kTexte, "000000000100"},        {elemtype::kOuv, "000000000000"},
  };
  for (const Case& c : cases) {
    const std::uint32_t id = AddTache(t.base, {}, {}, 0, c.type);
    ElemBase* e = t.base.GetElem(id);
    // A filter returns 0 to keep an element and something else to exclude it, hence the comparison
    // with 0.
    for (std::size_t f = 0; f < std::size(filters); ++f)
      EXPECT_EQ(filters[f](e) == 0, c.kept[f] == '1') << "type " << std::hex << c.type << " filter " << f;
    // GetElem leaves the list locked; the lock is released before the next round adds another
    // element.
    t.base.Unlock();
  }
}

TEST(ChercherFiltres, FramesAreNotAccessoriesAndVisibleWantsTopLevelDisplayedElements)
{
  TestBase t;
  const std::uint32_t frame = AddTache(t.base, {}, {}, 0, elemtype::kAccessoire3D);
  const std::uint32_t child = AddTache(t.base, {}, {}, 0);
  const std::uint32_t hidden = AddTache(t.base, {}, {}, 0);
  const std::uint32_t opening = AddTache(t.base, {}, {}, 0, elemtype::kOuv);
  // With this bit set, Acc3DSeul refuses a 3D accessory that it keeps in the table above. Visible
  // still accepts it, as the check below shows.
  t.base.GetElem(frame)->FlagON(0x80000000u);
  t.base.GetElem(child)->SetIDPere(frame);
  t.base.GetElem(hidden)->FlagOFF(elemflag::kNotHidden);
  // The opening has a father and is not displayable in the clip, yet Visible keeps it. The plain
  // child above is refused for having a father, so openings are treated apart.
  t.base.GetElem(opening)->SetIDPere(frame);
  t.base.GetElem(opening)->FlagOFF(elemflag::kDisplayableInClip);
  EXPECT_NE(Acc3DSeul(t.base.GetElem(frame)), 0);
  EXPECT_EQ(Visible(t.base.GetElem(frame)), 0);
  EXPECT_NE(Visible(t.base.GetElem(child)), 0);
  EXPECT_NE(Visible(t.base.GetElem(hidden)), 0);
  EXPECT_EQ(Visible(t.base.GetElem(opening)), 0);
  t.base.Unlock();
}

TEST(ChercherUn, NearestElementWithinTheWidenedBoxLaterWinningATie)
{
  TestBase t;
  const XPoint3 origin(0, 0, 0);
  // This box and the next two all hold the origin, so the distances 4, 2 and 2 alone decide among
  // them.
  const std::uint32_t far = AddTache(t.base, {-1, -1, -1}, {1, 1, 1}, 4.0);
  const std::uint32_t tieFirst = AddTache(t.base, {-1, -1, -1}, {1, 1, 1}, 2.0);
  const std::uint32_t tieLater = AddTache(t.base, {-1, -1, -1}, {1, 1, 1}, 2.0);
  // Distance 0 but its box lies beyond the tolerance on z: never measured.
  AddTache(t.base, {-1, -1, 5.01}, {1, 1, 6}, 0.0);
  // Its box reaches exactly to tol: measured, but at distance 3 it loses.
  const std::uint32_t edge = AddTache(t.base, {5, -1, -1}, {6, 1, 1}, 3.0);
  XPoint3 p = origin;
  EXPECT_EQ(IdOf(t.base.ChercherUn(&p, 5.0, 0, nullptr)), tieLater);
  EXPECT_TRUE(t.base.IsLocked()) << "a found element is handed back locked";
  t.base.Unlock();

  // The selection flag moves to the earlier of the tied elements, so a search that ignored the
  // mask would still return the later one and fail.
  t.base.GetElem(tieLater)->FlagOFF(elemflag::kSelected);
  t.base.GetElem(tieFirst)->FlagON(elemflag::kSelected);
  // One call releases the lock after two GetElem calls: the lock is a state, not a count. The
  // check for an unlocked list further down relies on this.
  t.base.Unlock();
  EXPECT_EQ(IdOf(t.base.ChercherUn(&p, 5.0, elemflag::kSelected, nullptr)), tieFirst) << "the mask";
  t.base.Unlock();
  // The smallest distance among the candidates is 2, above this tolerance.
  EXPECT_EQ(IdOf(t.base.ChercherUn(&p, 1.5, 0, nullptr)), 0u) << "nothing nearer than tol";
  EXPECT_FALSE(t.base.IsLocked());
  // From here the boxes around the origin are 4.5 away on x, beyond the tolerance of 3, which
  // leaves the edge element. Its distance is exactly 3 and it is found, so this search includes
  // the tolerance.
  XPoint3 q(5.5, 0, 0);
  EXPECT_EQ(IdOf(t.base.ChercherUn(&q, 3.0, 0, nullptr)), edge);
  t.base.Unlock();
  (void)far;
}

TEST(ChercherUn, FilterExcludingEverythingFindsNothingAndUnlocks)
{
  TestBase t;
  AddTrait(t.base, {0, 0, 0}, {10, 0, 0});
  // The point lies on the segment, at distance 0, so nothing but the filter can keep it from being
  // found.
  XPoint3 p(1, 0, 0);
  EXPECT_EQ(t.base.ChercherUn(&p, 5.0, 0, CercleSeul), nullptr);
  EXPECT_FALSE(t.base.IsLocked());
  // A list locked on entry stays locked.
  t.base.GetElem(1);
  // The search restores the lock state it met on entry when it finds nothing; it must not release
  // a lock that its caller holds.
  EXPECT_EQ(t.base.ChercherUn(&p, 5.0, 0, CercleSeul), nullptr);
  EXPECT_TRUE(t.base.IsLocked());
  t.base.Unlock();
}

TEST(ChercherDeuxSegCer, TwoNearestSegmentsOrArcsEarlierWinningATie)
{
  TestBase t;
  AddTache(t.base, {-1, -1, -1}, {1, 1, 1}, 0.0);  // not a segment: never counted
  const std::uint32_t s1 = AddTrait(t.base, {-10, 2, 0}, {10, 2, 0});
  const std::uint32_t s2 = AddTrait(t.base, {-10, -2, 0}, {10, -2, 0});
  // Added after the two tied segments and nearer than both. It has to take first place and move s1
  // to second, not just replace the current best.
  const std::uint32_t arc = AddTrait(t.base, {-10, 1, 0}, {10, 1, 0}, elemtype::kCercle);
  AddTrait(t.base, {-10, 3, 0}, {10, 3, 0});
  XPoint3 p(0, 0, 0);
  ElemBase* first = nullptr;
  ElemBase* second = nullptr;
  // The results come back nearest first. The distances are 2, 2, 1 and 3 in order of adding, so
  // the arc leads and s1 follows. Ties go the opposite way from ChercherUn, where the later
  // element wins.
  t.base.ChercherDeuxSegCer(&p, &first, &second, 5.0, 0);
  EXPECT_EQ(IdOf(first), arc);
  EXPECT_EQ(IdOf(second), s1) << "s1 and s2 tie at 2: the earlier stays";
  EXPECT_TRUE(t.base.IsLocked());
  t.base.Unlock();
  // The second pointer still holds s1 from the call before. With just the arc within 1.5 it must
  // be reset to null, not left as it was.
  t.base.ChercherDeuxSegCer(&p, &first, &second, 1.5, 0);
  EXPECT_EQ(IdOf(first), arc);
  EXPECT_EQ(second, nullptr);
  t.base.Unlock();
  (void)s2;
}

TEST(ChercherEnfant, NearestChildOfTheTypeStrictlyWithinTol)
{
  TestBase t;
  const std::uint32_t father = AddTache(t.base, {}, {}, 0.0);
  const std::uint32_t a = AddTrait(t.base, {0, 3, 0}, {10, 3, 0});
  const std::uint32_t b = AddTrait(t.base, {0, 1, 0}, {10, 1, 0});
  const std::uint32_t arc = AddTrait(t.base, {0, 0, 0}, {10, 0, 0}, elemtype::kCercle);
  ElemBase* f = t.base.GetElem(father);
  // The children are chained as a, arc, b. The arc passes through the point itself but has the
  // wrong type, so the search has to step over it and go on to b at distance 1, which beats a at
  // 3.
  f->SetIDFils(a);
  t.base.GetElem(a)->SetIDPere(father);
  t.base.GetElem(a)->SetIDFrereP(arc);
  t.base.GetElem(arc)->SetIDPere(father);
  t.base.GetElem(arc)->SetIDFrereP(b);
  t.base.GetElem(b)->SetIDPere(father);
  XPoint3 p(5, 0, 0);
  EXPECT_EQ(IdOf(t.base.ChercherEnfant(t.base.GetElem(father), &p, elemtype::kSegment3, 5.0)), b);
  t.base.Unlock();
  EXPECT_EQ(t.base.ChercherEnfant(t.base.GetElem(father), &p, elemtype::kSegment3, 1.0), nullptr) << "1 is not below 1";
  // The list is still locked although nothing was found, because the father was fetched with
  // GetElem for the call.
  t.base.Unlock();
}

TEST(ChercherPt, NearestPointOnScreenByManhattanDistanceFirstWinningATie)
{
  TestBase t;
  VueDouble vue;
  // (3, 4) is 7 away in Manhattan distance but only 5 in Euclidean; (6, 0) is 6 away.
  const std::uint32_t diagonal = AddPointed(t.base, 0x7201, {{3, 4, 0}, {50, 50, 0}}, 10.0);
  // The padding makes the box reach from -4 to 16 on x, so the vertical sight through the origin
  // meets its sphere even though the point is 6 away.
  const std::uint32_t straight = AddPointed(t.base, 0x7201, {{6, 0, 0}}, 10.0);
  // Also 6 away, but added later: here the first element keeps the tie.
  const std::uint32_t tie = AddPointed(t.base, 0x7201, {{0, -6, 0}}, 10.0);
  XPoint3 p(0, 0, 0), out;
  std::uint32_t id = 0;
  std::int16_t index = -1;
  ASSERT_EQ(t.base.ChercherPt(&p, nullptr, &out, &id, &index, 100.0), 1);
  EXPECT_EQ(id, straight);
  EXPECT_EQ(out, XPoint3(6, 0, 0));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(t.base.IsLocked());
  // The best distance is 6 and the tolerance is not included, unlike in the snapping search. On
  // failure the output is set to the pointer, so it never keeps the point of the call before.
  EXPECT_EQ(t.base.ChercherPt(&p, nullptr, &out, &id, &index, 6.0), 0) << "strictly below tol";
  EXPECT_EQ(out, p);
  (void)diagonal;
  (void)tie;
}

TEST(ChercherPt, ScansFamiliesWhoseSphereMeetsTheSightAndSkipsAttachedMeshes)
{
  TestBase t;
  VueDouble vue;
  // A family whose sphere the vertical line of sight through p misses, holding the nearest point.
  Add<Tache>(t.base, [](Tache& e) {
    // The sphere is centred 35 away with a radius of about 5.2, so the sight misses it. Its point
    // at 0.5 would win if the family were scanned, which makes a missing sphere test visible.
    e.lo = XPoint3(30, -1, -1);
    e.hi = XPoint3(40, 1, 1);
    e.nbPoints = 1;
    e.points[0] = XPoint3(0.5, 0, 0);
  });
  const std::uint32_t head = AddPointed(t.base, 0x7201, {{-5, -5, 0}, {5, 5, 0}});
  const std::uint32_t mesh = AddPointed(t.base, 0x7201, {{1, 0, 0}});
  const std::uint32_t child = AddPointed(t.base, 0x7201, {{2, 0, 0}});
  Adopt(t.base, head, mesh);
  // Adopt sets up a single child, so the second one is linked by hand as the next sibling. The
  // skipped mesh comes first, which checks that the walk continues past it.
  t.base.GetElem(mesh)->SetIDFrereP(child);
  t.base.GetElem(mesh)->FlagON(elemflag::kAttachedMesh);
  t.base.GetElem(child)->SetIDPere(head);
  t.base.Unlock();
  XPoint3 p(0, 0, 0), out;
  std::uint32_t id = 0;
  std::int16_t index = -1;
  // The distances are 1 for the mesh, 2 for the child and 10 for either point of the head. With
  // the mesh skipped, the child is nearest.
  ASSERT_EQ(t.base.ChercherPt(&p, nullptr, &out, &id, &index, 100.0), 1);
  EXPECT_EQ(id, child);
}

TEST(GetPtOuv, OpeningPointsOfWallsInsideTheClipVolume)
{
  TestBase t;
  VueDouble vue;
  const std::uint32_t wall = AddPointed(t.base, elemtype::kBloc, {{0, 0, 0}, {100, 10, 0}});
  const std::uint32_t opening = AddPointed(t.base, elemtype::kOuv, {{20, 0, 0}, {30, 0, 0}, {30, 10, 0}});
  Adopt(t.base, wall, opening);
  // The opening's points are 18, 10 and 2 away on screen, so the third one, index 2, is the one
  // within the tolerance of 5.
  XPoint3 p(29, 9, 0), out;
  std::uint32_t id = 0;
  std::int16_t index = -1;
  ASSERT_EQ(t.base.GetPtOuv(&p, nullptr, &out, &id, &index, 5.0), 1);
  EXPECT_EQ(id, opening);
  EXPECT_EQ(index, 2);
  // The flag is cleared on the wall and not on the opening: a wall outside the clip volume takes
  // its openings out of the search.
  t.base.GetElem(wall)->FlagOFF(elemflag::kInClip);
  t.base.Unlock();
  EXPECT_EQ(t.base.GetPtOuv(&p, nullptr, &out, &id, &index, 5.0), 0);
  // Put back so that the failure below can come from the opening's own layer flag alone.
  t.base.GetElem(wall)->FlagON(elemflag::kInClip);
  t.base.GetElem(opening)->FlagOFF(elemflag::kLayerUnlocked);
  t.base.Unlock();
  EXPECT_EQ(t.base.GetPtOuv(&p, nullptr, &out, &id, &index, 5.0), 0) << "a locked opening";
}

TEST(GetPtOnOuv, NearestCrossingOrTheFirstHiddenOneWhenStopping)
{
  TestBase t;
  VueDouble vue;
  KindsDouble kinds;
  const std::uint32_t wall = AddTache(t.base, {}, {}, 0, elemtype::kBloc);
  const std::uint32_t near = AddTache(t.base, {}, {}, 0, elemtype::kOuv);
  const std::uint32_t wall2 = AddTache(t.base, {}, {}, 0, elemtype::kBloc);
  const std::uint32_t far = AddTache(t.base, {}, {}, 0, elemtype::kOuv);
  Adopt(t.base, wall, near);
  Adopt(t.base, wall2, far);
  // These values are returned as the face and segment of a hit on this opening. They differ from
  // the defaults, so the checks below show that they were really asked for.
  static_cast<Tache*>(t.base.GetElem(near))->face = 3;
  static_cast<Tache*>(t.base.GetElem(near))->segment = 2;
  t.base.Unlock();
  // The sight looks down: the highest crossing is the nearest.
  kinds.hits[near] = {0.0, 200.0};
  // Seen from z = 1000000 the crossings lie at 1000000 and 999800 for the near opening and at
  // 999750 for this one, so the far opening is hit first despite its name.
  kinds.hits[far] = {250.0};
  XPoint3 p(0, 0, 0), out;
  std::uint32_t id = 0;
  std::int16_t face = -1, segment = -1;
  ASSERT_EQ(t.base.GetPtOnOuv(&p, nullptr, &out, &id, &face, &segment, 0.0, 0), 1);
  EXPECT_EQ(id, far);
  EXPECT_EQ(out, XPoint3(0, 0, 250)) << "the hit lies where the sight crosses the opening, to the unit";

  // Makes the double answer that the opening is not visible at the crossing. The last argument
  // changes to 1 in the next call, which is what lets a hidden crossing end the search.
  kinds.hidden[near] = true;
  ASSERT_EQ(t.base.GetPtOnOuv(&p, nullptr, &out, &id, &face, &segment, 0.0, 1), 1);
  EXPECT_EQ(id, near) << "with stop, a crossing where the cursor is hidden ends the search";
  EXPECT_EQ(face, 3);
  EXPECT_EQ(segment, 2);
  // The crossing at height 0 is taken because it is first in the list, although the same opening
  // is also crossed nearer the eye, at 200.
  EXPECT_EQ(out, XPoint3(0, 0, 0)) << "the near opening's first crossing, though the far one is nearer";
}

TEST(GetPtOnObj, PerspectiveNeverPicksBehindTheEye)
{
  TestBase t;
  VueDouble vue;
  vue.perspective = true;
  KindsDouble kinds;
  elemtest::EditsDouble edits;
  const std::uint32_t wall = AddTache(t.base, {}, {}, 0, elemtype::kBloc);
  // Distances along the sight from the eye at z = 1000: -50 is at z = 1050, behind it, and 400 at
  // z = 600. The negative one is the smaller number, so a plain minimum would choose it.
  edits.lineHits = {-50.0, 400.0};
  XPoint3 p(0, 0, 0), out;
  std::uint32_t id = 0;
  std::int16_t face = -1, segment = -1;
  ASSERT_EQ(t.base.GetPtOnObj(&p, nullptr, &out, &id, &face, &segment, 1.0, nullptr), 1);
  EXPECT_EQ(id, wall);
  EXPECT_DOUBLE_EQ(out.z, 600.0) << "the hit 400 below the eye, not the one behind it";
  // With just a crossing behind the eye left, the pick must fail and not fall back on it.
  edits.lineHits = {-50.0};
  EXPECT_EQ(t.base.GetPtOnObj(&p, nullptr, &out, &id, &face, &segment, 1.0, nullptr), 0);

  // With the cut view on, the crossings come from cutHits and no longer from lineHits, which still
  // holds the rejected -50. A distance of 700 from the eye gives z = 300.
  vue.cut = true;
  kinds.cutHits[wall] = {700.0};
  ASSERT_EQ(t.base.GetPtOnObj(&p, nullptr, &out, &id, &face, &segment, 1.0, nullptr), 1);
  EXPECT_DOUBLE_EQ(out.z, 300.0) << "sections cutting: the cut crossings";
}

TEST(GetPtOnObj, TextOnlyInsideItsOutlineAndLinesByTheirRatio)
{
  TestBase t;
  VueDouble vue;
  KindsDouble kinds;
  const std::uint32_t text = AddTache(t.base, {}, {}, 0, elemtype::kTexte);
  // The text double compares x and y alone, so the outline is the square from 10 to 20 with its
  // borders included.
  kinds.textBoxes[text] = {XPoint3(10, 10, 0), XPoint3(20, 20, 0)};
  XPoint3 out;
  std::uint32_t id = 0;
  std::int16_t face = -1, segment = -1;
  XPoint3 inside(15, 15, 0), outside(5, 5, 0);
  ASSERT_EQ(t.base.GetPtOnObj(&inside, nullptr, &out, &id, &face, &segment, 1.0, nullptr), 1);
  EXPECT_EQ(id, text);
  EXPECT_EQ(out, inside);
  EXPECT_EQ(t.base.GetPtOnObj(&outside, nullptr, &out, &id, &face, &segment, 1.0, nullptr), 0);

  // At x = 4 the segment passes 0.5 beside the vertical sight. That is its lateral distance,
  // accepted at a tolerance of 1. The text does not compete, as the point is outside its outline.
  const std::uint32_t seg = AddTrait(t.base, {0, 0.5, 0}, {10, 0.5, 0});
  XPoint3 p(4, 0, 0);
  ASSERT_EQ(t.base.GetPtOnObj(&p, nullptr, &out, &id, &face, &segment, 1.0, nullptr), 1);
  EXPECT_EQ(id, seg);
  EXPECT_EQ(t.base.GetPtOnObj(&p, nullptr, &out, &id, &face, &segment, 0.5, nullptr), 0) << "lateral 0.5 is not below 0.5";
  // The same pick succeeded above with this tolerance and no filter, so the failure comes from
  // CercleSeul refusing a segment.
  EXPECT_EQ(t.base.GetPtOnObj(&p, nullptr, &out, &id, &face, &segment, 1.0, CercleSeul), 0) << "the filter";
}
