// Cutting faces by a plane: crossing points of polygons and the segment a quadrilateral gives.
#include "database/Coupe.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The horizontal plane z = 100.
Section Horizontal()
{
  Section section;
  // The normal is deliberately not of length 1, as the plane must depend on its direction alone.
  section.Init(XPoint3(0, 0, 100), XVecteur3(0, 0, 5));
  return section;
}

}  // namespace

TEST(SectionCut, PolygonGivesItsVerticesOnThePlaneAndItsStrictCrossings)
{
  struct Case {
    const char* what;
    std::vector<XPoint3> polygon;
    std::vector<XPoint3> crossings;
  };
  // Points are expected in the order met while going round the polygon, including its closing
  // edge. A vertex on the plane is given once, not once for each edge that meets there.
  const Case cases[] = {
      {"wall face crossed", {{0, 0, 0}, {400, 0, 0}, {400, 0, 250}, {0, 0, 250}}, {{400, 0, 100}, {0, 0, 100}}},
      {"wholly below", {{0, 0, 0}, {400, 0, 0}, {400, 0, 50}}, {}},
      {"edge lying in the plane", {{0, 0, 0}, {400, 0, 0}, {400, 0, 100}, {0, 0, 100}}, {{400, 0, 100}, {0, 0, 100}}},
      {"one vertex touching", {{0, 0, 0}, {400, 0, 0}, {200, 0, 100}}, {{200, 0, 100}}},
      {"vertex on the plane, opposite edge crossed",
       {{0, 0, 100}, {400, 0, 0}, {400, 0, 300}},
       {{0, 0, 100}, {400, 0, 100}}},
      {"within the dead band counts as on the plane", {{0, 0, 100.0005}, {400, 0, 0}, {400, 0, 300}},
       {{0, 0, 100.0005}, {400, 0, 100}}},
  };
  const Section section = Horizontal();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // One place per vertex is enough for these polygons; the list is then cut to the number of
    // points returned.
    std::vector<XPoint3> out(c.polygon.size());
    std::int32_t n = section.Coupe(std::int32_t(c.polygon.size()), c.polygon.data(), out.data());
    out.resize(std::size_t(n));
    ASSERT_EQ(out.size(), c.crossings.size());
    for (std::size_t i = 0; i < out.size(); ++i) {
      EXPECT_NEAR(out[i].x, c.crossings[i].x, 1e-9);
      EXPECT_NEAR(out[i].y, c.crossings[i].y, 1e-9);
      EXPECT_NEAR(out[i].z, c.crossings[i].z, 1e-9);
    }
  }
}

TEST(SectionCut, QuadrilateralGivesASegmentOnlyForTwoPoints)
{
  const Section section = Horizontal();
  ElemSec segment;
  // These defaults mark an unused segment, and the block tests below rely on them to see which
  // places were left alone.
  EXPECT_EQ(segment.fID, 0u);
  EXPECT_EQ(segment.fFace, -1);

  const XPoint3 inPlaneEdge[4] = {{0, 0, 0}, {400, 0, 0}, {400, 0, 100}, {0, 0, 100}};
  ASSERT_EQ(section.Coupe(inPlaneEdge, segment, 17, 2), 1);
  EXPECT_EQ(segment.fDebut, XPoint3(400, 0, 100));
  EXPECT_EQ(segment.fFin, XPoint3(0, 0, 100));
  EXPECT_EQ(segment.fID, 17u);
  EXPECT_EQ(segment.fFace, 2);

  // Just one corner reaches the plane, and a single point makes no segment.
  const XPoint3 touching[4] = {{0, 0, 0}, {400, 0, 0}, {400, 0, 50}, {0, 0, 100}};
  const XPoint3 below[4] = {{0, 0, 0}, {400, 0, 0}, {400, 0, 50}, {0, 0, 50}};
  for (const XPoint3* quad : {touching, below}) {
    // The ID and face passed here differ from those of the earlier cut, so the two checks below
    // show that a refused quadrilateral leaves the segment as it was.
    EXPECT_EQ(section.Coupe(quad, segment, 99, 5), 0);
    EXPECT_EQ(segment.fID, 17u);
    EXPECT_EQ(segment.fFace, 2);
  }
}

TEST(SectionCut, RegularPlaneHasTheLongNormal)
{
  const Section section = Horizontal();
  EXPECT_EQ(section.GetPlan().GetOrigine(), XPoint3(0, 0, 100));
  // The normal went in with length 5 and comes out with length 1000.
  EXPECT_NEAR(section.GetPlan().GetNormal().z, 1000.0, 1e-9);
  // Half a thousandth off the plane is on it for the cut, off it for the regular plane's tests.
  EXPECT_FALSE(section.GetPlan().Contient(XPoint3(0, 0, 100.0005)));
}

namespace {

// A wall block 400 long, 200 thick and 250 high standing on z = 0.
const XPoint3 kBottom[4] = {{0, 0, 0}, {400, 0, 0}, {400, 200, 0}, {0, 200, 0}};
// Each top corner stands directly above the bottom corner of the same index.
const XPoint3 kTop[4] = {{0, 0, 250}, {400, 0, 250}, {400, 200, 250}, {0, 200, 250}};

struct Expected {
  // Going by the cases below, faces 0 to 3 are the sides, each starting at the bottom corner of
  // the same index, 4 is the bottom and 5 the top.
  std::int16_t face;
  XPoint3 start;
  XPoint3 end;
};

}  // namespace

TEST(SectionCut, BlockGivesOneSegmentPerFaceCrossedInFaceOrder)
{
  struct Case {
    const char* what;
    XPoint3 origin;
    XVecteur3 normal;
    std::vector<Expected> segments;
  };
  // Faces that are not crossed are skipped but keep their numbers: the plane x = 200 runs parallel
  // to sides 1 and 3, so its segments carry 0, 2, 4 and 5.
  const Case cases[] = {
      {"horizontal plane through the walls",
       {0, 0, 100},
       {0, 0, 1},
       {{0, {400, 0, 100}, {0, 0, 100}},
        {1, {400, 200, 100}, {400, 0, 100}},
        {2, {0, 200, 100}, {400, 200, 100}},
        {3, {0, 0, 100}, {0, 200, 100}}}},
      {"vertical plane across the block",
       {200, 0, 0},
       {1, 0, 0},
       {{0, {200, 0, 0}, {200, 0, 250}},
        {2, {200, 200, 0}, {200, 200, 250}},
        {4, {200, 0, 0}, {200, 200, 0}},
        {5, {200, 0, 250}, {200, 200, 250}}}},
      {"plane above the block", {0, 0, 300}, {0, 0, 1}, {}},
      {"plane beside the block", {-10, 0, 0}, {1, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Section section;
    section.Init(c.origin, c.normal);
    ElemSec segments[6];
    std::int32_t n = section.Coupe(kBottom, kTop, 42, segments, 6);
    // Stops here on a wrong count, because the loop below uses it to index the expected segments.
    ASSERT_EQ(n, std::int32_t(c.segments.size()));
    for (std::int32_t i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      const Expected& want = c.segments[std::size_t(i)];
      EXPECT_EQ(segments[i].fFace, want.face);
      EXPECT_EQ(segments[i].fID, 42u);
      EXPECT_EQ(segments[i].fDebut, want.start);
      EXPECT_EQ(segments[i].fFin, want.end);
    }
    // Places beyond the returned count must keep their default face.
    for (std::int32_t i = n; i < 6; ++i)
      EXPECT_EQ(segments[i].fFace, -1);
  }
}

TEST(SectionCut, BlockWithoutRoomForSixSegmentsWritesNothing)
{
  Section section;
  section.Init(XPoint3(0, 0, 100), XVecteur3(0, 0, 1));
  ElemSec segments[6];
  // Room for six is required up front, even though this plane crosses just four faces, as the last
  // call shows.
  EXPECT_EQ(section.Coupe(kBottom, kTop, 42, segments, 5), 0);
  for (const ElemSec& s : segments) {
    EXPECT_EQ(s.fFace, -1);
    EXPECT_EQ(s.fID, 0u);
  }
  EXPECT_EQ(section.Coupe(kBottom, kTop, 42, segments, 6), 4);
}
