// Meshes: item adds and their merging, a full record, distances, boxes, the stored layouts, the
// explosion and the face-mesh replay against test filters.
#include "ElementServicesStand.h"
#include "RecordReading.h"
#include "database/BaseDD.h"
#include "database/ElementDoubles.h"
#include "database/HexFixture.h"
#include "database/Historique.h"
#include "database/KuvDocFile.h"
#include "drawing/ProcAction.h"
#include "elements/ElementKinds.h"
#include "elements/building/Bloc.h"
#include "elements/building/MultiFace.h"
#include "elements/building/Raccord.h"
#include "foundation/StreamBytes.h"
#include "elements/building/MultiFaceFiltres.h"
#include "hiddenline/core/InitPers.h"
#include "platform/system/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using recordreading::DiskSize;
using recordreading::ReadRecord;
using recordreading::Written;
using streambytes::Bytes;

namespace {

// A mesh built in a record of `room` bytes, outside any database.
struct MeshRoom {
  // The byte count is rounded up to whole 8-byte words, so a room of 57 bytes gets 8 words (64
  // bytes). The mesh is still told the exact figure, which is what the full-record test depends
  // on.
  explicit MeshRoom(std::uint32_t room = 4096) : words((room + 7) / 8)
  {
    InitPersTolerances();
    // The mesh is built in place inside words, because its points and items lie in the same block,
    // right after the object. Nothing is allocated for the mesh itself, so the destructor is
    // called by hand and there is no delete.
    mesh = new (words.data()) MultiFace;
    mesh->SetTaille(room);
    mesh->SetTailleMax(room);
    mesh->IMultiFace(nullptr, nullptr, 0, 0, 0, 0);
  }
  ~MeshRoom() { mesh->~MultiFace(); }
  // A copy would hold a pointer into the other object's words and would destroy the same mesh a
  // second time.
  MeshRoom(const MeshRoom&) = delete;
  MeshRoom& operator=(const MeshRoom&) = delete;
  MultiFace* operator->() { return mesh; }

  // The element type gives the mesh 8-byte alignment. The vector must not be resized once mesh
  // points into it.
  std::vector<std::uint64_t> words;
  MultiFace* mesh = nullptr;
};

struct Counts {
  std::uint32_t p, s, t, q;
  bool operator==(Counts const&) const = default;
};

// Gathers the four counts in one value, so that a single EXPECT_EQ shows an unexpected change in
// any of them.
Counts CountsOf(MultiFace const& m)
{
  return {m.GetNbPoint(), m.GetNbSegment(), m.GetNbFacette3(), m.GetNbFacette4()};
}

// Records what an element sends to a visitor, one line per primitive.
class Recorder : public ProcAction {
public:
  // The last argument is left out of the log; the three that are kept appear in decimal.
  void ActionPlume(std::uint32_t t, std::uint32_t e, std::uint32_t c, std::uint32_t) override
  {
    log.push_back("pen " + std::to_string(t) + " " + std::to_string(e) + " " + std::to_string(c));
  }
  // Coordinates are dropped here and in the facet calls. The log checks which primitives come and
  // in what order, while normals are kept apart for numeric checks.
  std::int32_t ActionSeg(XPoint3 const&, XPoint3 const&) override { return Log("seg"); }
  std::int32_t ActionNormal(XVecteur3 const& n) override
  {
    normals.push_back(n);
    return Log("normal");
  }
  std::int32_t ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return Log("fac3"); }
  std::int32_t ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) override
  {
    return Log("fac4");
  }
  std::int32_t Log(const char* what)
  {
    log.emplace_back(what);
    return 0;
  }
  std::vector<std::string> log;
  std::vector<XVecteur3> normals;
};

}  // namespace

// Each case gives the answer of its last add and the counts left behind. The answer alone is not
// enough: 0 is the index of a first item, but also what a facet that collapses to nothing returns,
// so the counts tell the two apart.
TEST(MultiFaceAdds, ItemsMergeTheirPointsAndDegenerateFacetsShrink)
{
  struct Case {
    const char* name;
    std::function<std::int32_t(MultiFace&)> add;
    std::int32_t answer;
    Counts after;
  };
  const XPoint3 A(0, 0, 0), B(100, 0, 0), C(100, 100, 0), D(0, 100, 0);
  // Merging compares coordinate by coordinate. The first case's offset (1.5, -1.5, 2) is about 2.9
  // long, yet no coordinate differs by more than 2, so the point merges. In the dropped triangle,
  // the third corner merges into A and the two distinct points stay in the mesh. In the
  // quadrilateral starting at (101, 99, 0), C merges into that first corner, which leaves three
  // points and one triangle.
  const std::vector<Case> cases = {
      {"a point within 2 of another is that point", [&](MultiFace& m) { m.AjouterPoint(A); return m.AjouterPoint(XPoint3(1.5, -1.5, 2)); }, 0, {1, 0, 0, 0}},
      {"a segment adds its two ends", [&](MultiFace& m) { return m.AjouterSegment(A, B); }, 0, {2, 1, 0, 0}},
      {"the same segment twice gives two segments",
       [&](MultiFace& m) { m.AjouterSegment(A, B); return m.AjouterSegment(A, B); }, 1, {2, 2, 0, 0}},
      {"a triangle with two coincident corners adds nothing", [&](MultiFace& m) { return m.AjouterFacette3(A, B, XPoint3(1, 1, 1)); }, 0, {2, 0, 0, 0}},
      {"a quadrilateral with its first corner on its third is the other three's triangle",
       [&](MultiFace& m) { return m.AjouterFacette4(XPoint3(101, 99, 0), B, C, D); }, 0, {3, 0, 1, 0}},
      {"a quadrilateral with its third corner on its fourth drops the third", [&](MultiFace& m) { return m.AjouterFacette4(A, B, C, C); }, 0, {3, 0, 1, 0}},
      {"a sound quadrilateral", [&](MultiFace& m) { return m.AjouterFacette4(A, B, C, D); }, 0, {4, 0, 0, 1}},
  };
  for (Case const& c : cases) {
    // A new mesh for each case, so indices start at 0 and no point of an earlier case can be
    // merged with.
    MeshRoom m;
    EXPECT_EQ(c.add(*m.mesh), c.answer) << c.name;
    EXPECT_EQ(CountsOf(*m.mesh), c.after) << c.name;
  }
}

TEST(MultiFaceAdds, LaterArraysMoveUpAndKeepTheirIndices)
{
  MeshRoom m;
  const XPoint3 A(0, 0, 0), B(100, 0, 0), C(100, 100, 0), D(0, 100, 0), E(50, 50, 500);
  // The quadrilateral brings four points, the triangle reuses A and B and brings E, and the
  // segment reuses E and brings one more: six points in all.
  m->AjouterFacette4(A, B, C, D);
  m->AjouterFacette3(A, B, E);
  // Adding a segment with a new point moves the triangle and quadrilateral arrays twice.
  EXPECT_EQ(m->AjouterSegment(E, XPoint3(900, 900, 900)), 0);
  XPoint3 q[4], t[3], s[2];
  // Items name their points by index, so they must still resolve to the same coordinates after
  // their arrays have moved.
  m->GetFacette4(0, q[0], q[1], q[2], q[3]);
  m->GetFacette3(0, t[0], t[1], t[2]);
  m->GetSegment(0, s[0], s[1]);
  EXPECT_EQ(q[2], C);
  EXPECT_EQ(q[3], D);
  EXPECT_EQ(t[2], E);
  EXPECT_EQ(s[1], XPoint3(900, 900, 900));
  // A point takes 24 bytes, a segment 8, a triangle 16 and a quadrilateral 20, so this mesh takes
  // 144 + 8 + 16 + 20 = 188 bytes past the object.
  EXPECT_EQ(m->GetTaille(), sizeof(MultiFace) + 6 * 24 + 8 + 16 + 20);
}

TEST(MultiFaceAdds, AFullRecordAnswersTheFailureValueAndAddsNoItemOnAFailedPoint)
{
  // Room for the object, one point and one segment.
  MeshRoom m(sizeof(MultiFace) + 24 + 24 + 8);
  // The 56 bytes past the object take two points of 24 bytes and one segment of 8. After these two
  // points 8 bytes are left, too few for a third point.
  EXPECT_EQ(m->AjouterPoint(XPoint3(0, 0, 0)), 0);
  EXPECT_EQ(m->AjouterPoint(XPoint3(10, 0, 0)), 1);
  // Point 0 is found again, the new point does not fit: no segment may name a point that is not there.
  EXPECT_EQ(m->AjouterPoint(XPoint3(20, 0, 0)), MultiFace::kEchec);
  EXPECT_EQ(m->AjouterSegment(XPoint3(0, 0, 0), XPoint3(20, 0, 0)), MultiFace::kEchec);
  EXPECT_EQ(CountsOf(*m.mesh), (Counts{2, 0, 0, 0}));
  // Both ends are found among the existing points, so the segment needs just its own 8 bytes,
  // which are the last ones free.
  EXPECT_EQ(m->AjouterSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0)), 0);
  // The four corners merge into two points and no facet is left to store, so the call answers 0
  // even though the record is full.
  EXPECT_EQ(m->AjouterFacette4(XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(0, 0, 0), XPoint3(10, 0, 0)), 0);
  // Equal segments are not merged, so this one needs 8 more bytes and fails.
  EXPECT_EQ(m->AjouterSegment(XPoint3(0, 0, 0), XPoint3(10, 0, 0)), MultiFace::kEchec);
  EXPECT_EQ(CountsOf(*m.mesh), (Counts{2, 1, 0, 0}));
  // Counts that do not fit are refused as a whole: the call answers -1 and the earlier counts stay
  // in force.
  EXPECT_EQ(m->SetNbPointSegFac3Fac4(100, 0, 0, 0), -1);
  EXPECT_EQ(CountsOf(*m.mesh), (Counts{2, 1, 0, 0}));
  // Emptied, the record takes its items again from the start.
  EXPECT_EQ(m->SetNbPSFMini(), 0);
  EXPECT_EQ(CountsOf(*m.mesh), (Counts{0, 0, 0, 0}));
  EXPECT_EQ(m->GetTaille(), MultiFace::EvalueTaille(0, 0, 0, 0));
  EXPECT_EQ(m->AjouterPoint(XPoint3(20, 0, 0)), 0);
  EXPECT_EQ(CountsOf(*m.mesh), (Counts{1, 0, 0, 0}));
}

// A segment or facet edge counts as an endless line, and a point inside a facet is at distance 0.
// At (900, 900) the line x + y = 1000 is (1800 - 1000) / sqrt(2), about 566, away; the triangle's
// two other lines are at 900 and the segment's line at 1100, so the hypotenuse gives the result.
TEST(MultiFaceQueries, DistanceMeasuresLinesAndInsides)
{
  MeshRoom m;
  m->AjouterFacette3(XPoint3(0, 0, 0), XPoint3(1000, 0, 0), XPoint3(0, 1000, 0));
  m->AjouterSegment(XPoint3(0, 2000, 0), XPoint3(1000, 2000, 0));
  struct Case {
    const char* name;
    XPoint3 p;
    double want;
  } const cases[] = {
      {"inside the triangle, in its plane", {200, 200, 0}, 0.0},
      {"beyond the segment's end, on its line", {5000, 2000, 0}, 0.0},
      {"outside every face, nearest the hypotenuse's line", {900, 900, 0}, 800.0 / std::sqrt(2.0)},
  };
  for (Case const& c : cases) {
    // DistPtElem takes a pointer to a point that is not const, so the constant case is copied
    // first.
    XPoint3 p = c.p;
    EXPECT_NEAR(m->DistPtElem(&p), c.want, 1e-9) << c.name;
  }
  XPoint3 inside(250, 250, 0), corners[4] = {{0, 0, 0}, {1000, 0, 0}, {1000, 1000, 0}, {0, 1000, 0}};
  EXPECT_TRUE(MultiFace::FaceContient(inside, corners, 4));
  EXPECT_FALSE(MultiFace::FaceContient(XPoint3(1500, 250, 0), corners, 4));
}

TEST(MultiFaceQueries, BoxTakesEveryCornerAndSinglePointFacetsKeepTheOldBox)
{
  MeshRoom m;
  m->AjouterFacette4(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 50, 20), XPoint3(0, 50, -10));
  // The answer 1 means that a box was computed and stored; the degenerate mesh below gets 0.
  ASSERT_EQ(m->CalculEncombrement(), 1);
  XPoint3 lo, hi;
  m->GetEncombrement(&lo, &hi);
  EXPECT_EQ(lo, XPoint3(0, 0, -10));
  EXPECT_EQ(hi, XPoint3(100, 50, 20));
  EXPECT_FALSE(m->EstVide());

  MeshRoom degenerate;
  const XPoint3 old(1, 2, 3), oldHi(4, 5, 6);
  degenerate->SetEncombrement(&old, &oldHi);
  degenerate->AjouterPoint(XPoint3(7, 7, 7));
  // The quadrilateral is declared through the counts and its indices are written directly, since
  // AjouterFacette4 would drop a facet whose corners coincide.
  degenerate->SetNbPointSegFac3Fac4(1, 0, 0, 1);
  degenerate->SetFacette4(0, 0, 0, 0, 0);
  // All four corners are point 0, so there is no extent to take and the box set beforehand must
  // survive.
  EXPECT_EQ(degenerate->CalculEncombrement(), 0);
  degenerate->GetEncombrement(&lo, &hi);
  EXPECT_EQ(lo, old);

  MeshRoom pointsOnly;
  pointsOnly->AjouterPoint(XPoint3(0, 0, 0));
  pointsOnly->AjouterPoint(XPoint3(10, 10, 10));
  // Emptiness depends on segments and facets: a mesh with two points and no items still counts as
  // empty.
  EXPECT_TRUE(pointsOnly->EstVide());
  XPoint3 probe(9, 9, 9);
  EXPECT_EQ(*pointsOnly->PointProche(&probe), XPoint3(10, 10, 10));
  // The two points have indices 0 and 1, so index 2 is the first one out of range.
  EXPECT_EQ(pointsOnly->GetPt(&probe, 2), -1);
}

// The pen comes once, ahead of everything; then come the segments, the triangles and the
// quadrilaterals, each facet preceded by its normal. The colour 0x00112233 is logged in decimal as
// 1122867.
TEST(MultiFaceExplosion, SendsPenSegmentsAndFacetsWithUnitNormals)
{
  MeshRoom m;
  m->SetTexture(2);
  m->SetEpaisseur(3);
  m->SetCouleur(0x00112233);
  m->AjouterSegment(XPoint3(0, 0, 0), XPoint3(0, 0, 100));
  m->AjouterFacette3(XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(0, 100, 0));
  m->AjouterFacette4(XPoint3(0, 0, 0), XPoint3(0, 100, 0), XPoint3(0, 100, 100), XPoint3(0, 0, 100));
  Recorder r;
  r.SetOwnColours(true);
  m->DoExplosion(r);
  const std::vector<std::string> want = {"pen 2 3 1122867", "seg", "normal", "fac3", "normal", "fac4"};
  EXPECT_EQ(r.log, want);
  ASSERT_EQ(r.normals.size(), 2u);
  EXPECT_NEAR(r.normals[0].Norme(), 1.0, 1e-12);
  // The quadrilateral lies in the plane x = 0, so its normal runs along x. The absolute value
  // leaves the side it points to open.
  EXPECT_NEAR(std::fabs(r.normals[1].x), 1.0, 1e-12);

  // An attached mesh sends nothing at all, not even its pen.
  m->FlagON(elemflag::kAttachedMesh);
  Recorder none;
  m->DoExplosion(none);
  EXPECT_TRUE(none.log.empty());
}

TEST(MultiFaceRecords, CurrentFixtureReadsFieldByFieldAndIsWrittenBackByteForByte)
{
  const Bytes fixture = HexFixture("elements/mf_record.hex");
  ReadRecord r(fixture);
  ASSERT_EQ(r.code, 0);
  // The cast also checks that the record was rebuilt as the right class, not merely read without
  // an error.
  auto* m = dynamic_cast<MultiFace*>(r.Element());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(CountsOf(*m), (Counts{4, 1, 1, 1}));
  EXPECT_EQ(m->GetTexture(), 2u);
  EXPECT_EQ(m->GetEpaisseur(), 3u);
  EXPECT_EQ(m->GetTypeMF(), 4);
  EXPECT_EQ(m->GetCouleur(1), 0x00336699u);
  XPoint3 q[4];
  m->GetFacette4(0, q[0], q[1], q[2], q[3]);
  EXPECT_EQ(q[3], XPoint3(0, 500, 250));
  std::uint32_t a = 0, b = 0;
  m->GetSegment(0, a, b);
  EXPECT_EQ(b, 1u);
  // Writing back covers the bytes that no check above looks at. DiskSize must agree with the
  // length actually written.
  EXPECT_EQ(Written(m), fixture);
  EXPECT_EQ(DiskSize(m), std::int32_t(fixture.size()));
}

TEST(MultiFaceRecords, OlderLayoutIsReadAndWrittenBackInTheCurrentOne)
{
  ReadRecord r(HexFixture("elements/mf_old.hex"));
  ASSERT_EQ(r.code, 0);
  auto* m = dynamic_cast<MultiFace*>(r.Element());
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetType(), elemtype::kMultiFace);
  EXPECT_EQ(CountsOf(*m), (Counts{4, 1, 1, 1}));
  EXPECT_EQ(m->GetTexture(), 0u);
  // The expected bytes come from a second fixture, because writing uses the current layout and
  // cannot reproduce the bytes that were read.
  EXPECT_EQ(Written(m), HexFixture("elements/mf_old_written.hex"));
}

TEST(MultiFaceRecords, CountsPastTheMeshLimitAreRefusedBeforeAnyCopy)
{
  // Both files declare counts that are too large and must fail as a bad parameter, which sets them
  // apart from the truncated records below, where the data simply runs out.
  for (const char* name : {"elements/mf_too_many.hex", "elements/mf_old_65535.hex"}) {
    ReadRecord r(HexFixture(name));
    EXPECT_EQ(r.code, platform::kFileBadParameter) << name;
  }
  const Bytes fixture = HexFixture("elements/mf_record.hex");
  // One cut falls at 100 bytes and the other takes away just the last byte, so a shortage at the
  // very end must be reported too.
  for (std::size_t keep : {std::size_t(100), fixture.size() - 1}) {
    ReadRecord r(Bytes(fixture.begin(), fixture.begin() + std::ptrdiff_t(keep)));
    EXPECT_EQ(r.code, platform::kFileEndOfFile) << keep;
  }
}

TEST(MultiFaceRecords, DocumentsKeepMeshesWhoseItemsOutgrowTheirDiskForm)
{
  RegisterElementKinds();
  InitPersTolerances();
  elemtest::TestBase first;
  // 100 quadrilaterals take 400 bytes more in memory than on disk.
  const std::uint32_t id = elemtest::Add<MultiFace>(first.base, [](MultiFace& m) {
    // The maximum size is raised before any item is added. The finished mesh needs 400 * 24 + 100
    // * 20 = 11600 bytes for its points and facets.
    m.SetTailleMax(std::uint32_t(MultiFace::EvalueTaille(400, 0, 0, 100)));
    m.IMultiFace(m.GetBase(), nullptr, 0, 0, 0, 0);
    for (int i = 0; i < 100; ++i) {
      const double x = 10.0 * i;
      // The facets are 5 wide and start 10 apart, so neighbours stay 5 from each other, beyond the
      // merging distance of 2. Each one therefore keeps four points of its own, which gives the
      // 400 expected after reading.
      m.AjouterFacette4(XPoint3(x, 0, 0), XPoint3(x + 5, 0, 0), XPoint3(x + 5, 0, 5), XPoint3(x, 0, 5));
    }
  }, std::uint32_t(MultiFace::EvalueTaille(400, 0, 0, 100) - sizeof(MultiFace)));
  ASSERT_NE(id, 0u);
  const Bytes saved = streambytes::Written([&](TKuvFile* file) { return WriteKuVDocument(&first.base, file, false); });

  BaseDD second;
  ASSERT_EQ(second.IBaseDD(nullptr, 0, 1), 0);
  ASSERT_EQ(streambytes::ReadFrom(saved, [&](TKuvFile* file) { return ReadKuVDocument(&second, file, nullptr); }), 0);
  auto* m = dynamic_cast<MultiFace*>(second.GetElem(id));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(CountsOf(*m), (Counts{400, 0, 0, 100}));
  XPoint3 q[4];
  m->GetFacette4(99, q[0], q[1], q[2], q[3]);
  // Facet 99 starts at x = 990, so its third corner is at (995, 0, 5).
  EXPECT_EQ(q[2], XPoint3(995, 0, 5));
  second.Unlock();
}

namespace {

// Filters that record the order they are asked in and leave every list without masks.
class FiltresVides : public MultiFaceFiltres {
public:
  // The option is checked through the log: a value other than 1 writes "E?" and breaks the
  // expected sequence.
  void CalculFiltreEnfant(MultiFace const&, EqListe&, std::uint32_t, std::uint8_t option) override
  {
    calls += option == 1 ? "E1 " : "E? ";
  }
  void CalculFiltreVoisin1(MultiFace const&, EqListe&, std::uint32_t) override { calls += "V1 "; }
  void CalculFiltreVoisin2(MultiFace const&, EqListe&, std::uint32_t) override { calls += "V2 "; }
  void CalculFiltreOuv(MultiFace const&, EqListe&, std::uint32_t) override { calls += "O "; }
  void CalculFiltreOuvSansTab(MultiFace const&, EqListe&, std::uint32_t) override { calls += "OST "; }
  std::string calls;
};

// A block and the mesh of its face 0, linked as father and child, with a history that rebuilds the
// mesh from the block. The mesh starts without items and fills when that history is replayed.
struct FaceMeshStand : ::testing::Test {
  void SetUp() override
  {
    InitPersTolerances();
    BaseDD::OpenBuffer();
    RegisterElementKinds();
    // This local block serves to work out the eight corners, which are then given to the block
    // stored in the database.
    Bloc box(XPoint3(0, 0, 0), XPoint3(4000, 200, 2500));
    XPoint3 bas[4], haut[4];
    box.GetPtBasHaut(bas, haut);
    block = elemtest::Add<Bloc>(t.base, [&](Bloc& b) {
      b.SetPtBasHaut(bas, haut);
      b.CalculEncombrement();
    });
    // The record is created at the largest mesh size, although its counts start at zero, so that a
    // replay has room for its items. The object's own size is taken off because Add expects the
    // extra bytes alone.
    const std::uint32_t room = MultiFace::CalculTailleMax() - sizeof(MultiFace);
    mesh = elemtest::Add<MultiFace>(t.base, [&](MultiFace& m) {
      m.IMultiFace(&t.base, nullptr, 0, 0, 0, 0);
      // The type holds the number of the block's face that the mesh covers.
      m.SetTypeMF(0);
      m.SetIDPere(block);
      m.FlagON(elemflag::kAttachedMesh);
      Historique* h = nullptr;
      m.GetNewHistorique(&h, MultiFace::kFaceDeBlocRaccord, 0, 0);
    }, room);
    // Runs after the mesh has been given its father, so that the block's family takes the new
    // child in.
    t.base.GetElem(block)->MiseAJourFamille(1);
    t.base.Unlock();
  }
  // The tests register filters that are local variables. Clearing the registration keeps a pointer
  // to a destroyed object from reaching the next test.
  void TearDown() override { MultiFaceFiltresRegistration::Set(nullptr); }

  ElementServicesStand services;
  elemtest::TestBase t;
  std::uint32_t block = 0, mesh = 0;
};

}  // namespace

TEST_F(FaceMeshStand, WithoutEngineFiltersTheFaceMeshStaysEmptyAndAnswersMinusOne)
{
  MultiFaceFiltresRegistration::Set(nullptr);
  EXPECT_EQ(t.base.ExecuteHistorique(mesh), -1);
}

TEST_F(FaceMeshStand, UncutFaceBecomesQuadrilateralsOverTheWholeFaceAndKeepsItsHistory)
{
  FiltresVides filtres;
  MultiFaceFiltresRegistration::Set(&filtres);
  ASSERT_EQ(t.base.ExecuteHistorique(mesh), 0);
  // Pins the order in which a replay asks the filters: children, first neighbours, openings
  // without table, second neighbours, then openings.
  EXPECT_EQ(filtres.calls, "E1 V1 OST V2 O ");
  auto* m = static_cast<MultiFace*>(t.base.GetElem(mesh));
  EXPECT_GE(m->GetNbFacette4(), 1u);
  EXPECT_GE(m->GetNbSegment(), 1u);
  ASSERT_EQ(m->CalculEncombrement(), 1);
  XPoint3 lo, hi;
  m->GetEncombrement(&lo, &hi);
  XPoint3 face[4];
  static_cast<Bloc*>(t.base.GetElem(block))->GetContourFace(0, face);
  // The mesh may be cut into any number of quadrilaterals, so the test checks that its box covers
  // the face's four corners in x and z instead of counting pieces.
  for (XPoint3 const& c : face) {
    EXPECT_TRUE(c.x >= lo.x - 1e-6 && c.x <= hi.x + 1e-6 && c.z >= lo.z - 1e-6 && c.z <= hi.z + 1e-6);
  }
  Historique* h = nullptr;
  // The replay rewrites the points and items of the same record; the history stored with them must
  // still be there and keep its function number.
  ASSERT_EQ(m->GetHistorique(&h), 0);
  EXPECT_EQ(h->GetNumFonction(), MultiFace::kFaceDeBlocRaccord);
  EXPECT_EQ(m->ChangeTaille(), std::int16_t(MultiFace::CalculTailleMax() - m->GetTaille()));
  t.base.Unlock();
}

TEST(MultiFaceJunctions, AnEdgeLiesOnTwoPlanesOnlyWhereTheyMeetInALine)
{
  const XPlan floor(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  const XPlan wall(XPoint3(0, 0, 0), XVecteur3(0, 1, 0));
  const XPlan shifted(XPoint3(0, 5, 0), XVecteur3(0, 1, 0));
  // The two planes meet along the x axis. The segment's far end is 0.5 off each plane and is still
  // accepted, so the test works with a tolerance.
  EXPECT_TRUE(MultiFace::TestSegIntersection(floor, wall, XPoint3(0, 0, 0), XPoint3(100, 0.5, 0.5)));
  // These planes meet along y = 5, z = 0, which is 5 away from the segment: too far, even though
  // the segment lies in the floor.
  EXPECT_FALSE(MultiFace::TestSegIntersection(floor, shifted, XPoint3(0, 0, 0), XPoint3(100, 0, 0)));
  // A plane paired with itself has no single line of intersection, so the answer is false although
  // the segment lies in it.
  EXPECT_FALSE(MultiFace::TestSegIntersection(wall, wall, XPoint3(0, 0, 0), XPoint3(100, 0, 0)));
}

TEST_F(FaceMeshStand, AWallGetsOneMeshPerFaceAndNoneWithoutTheEngine)
{
  const std::uint32_t before = t.base.GetNbElem();
  // No filters are registered yet. The call answers 0 and, as the element count shows, leaves no
  // half-made mesh behind.
  EXPECT_EQ(MultiFace::AjouterFaceDeBloc(t.base, block, 2), 0u);
  EXPECT_EQ(t.base.GetNbElem(), before);

  FiltresVides filtres;
  MultiFaceFiltresRegistration::Set(&filtres);
  const std::uint32_t id = MultiFace::AjouterFaceDeBloc(t.base, block, 2);
  ASSERT_NE(id, 0u);
  // Asking again for a face that has a mesh gives back that mesh. Face 0 already has the one made
  // in SetUp, and an element that is not a block gets 0.
  EXPECT_EQ(MultiFace::AjouterFaceDeBloc(t.base, block, 2), id);
  EXPECT_EQ(MultiFace::AjouterFaceDeBloc(t.base, block, 0), mesh);
  EXPECT_EQ(MultiFace::AjouterFaceDeBloc(t.base, mesh, 0), 0u);
  auto* b = static_cast<Bloc*>(t.base.GetElem(block));
  ElemBase* child = b->GetEnfantMultiFace(2);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->GetID(), id);
  auto* m = static_cast<MultiFace*>(child);
  EXPECT_TRUE(m->Is(elemflag::kAttachedMesh));
  EXPECT_FALSE(m->Is(elemflag::kOrdinary));
  EXPECT_GE(m->GetNbFacette4(), 1u);
  Historique* h = nullptr;
  ASSERT_EQ(m->GetHistorique(&h), 0);
  EXPECT_EQ(h->GetNumFonction(), MultiFace::kFaceDeBlocRaccord);
  t.base.Unlock();
}

namespace {

// The face of the block whose four corners have y = 0.
std::int16_t FaceAtYZero(Bloc const& b)
{
  for (std::int16_t f = 0; f < 6; ++f) {
    XPoint3 c[4];
    b.GetContourFace(f, c);
    if (c[0].y == 0 && c[1].y == 0 && c[2].y == 0 && c[3].y == 0)
      return f;
  }
  return -1;
}

}  // namespace

TEST_F(FaceMeshStand, JunctionLinesFollowTheLJunctionsThatNameTheFaceFromTheirSide)
{
  // A second wall continues the first one's y = 0 face past its end: the first wall's top edge on
  // that face lies on its own top plane and on the second wall's y = 0 plane.
  Bloc other(XPoint3(4000, 0, 0), XPoint3(4200, 3000, 2500));
  XPoint3 bas[4], haut[4];
  other.GetPtBasHaut(bas, haut);
  const std::uint32_t second = elemtest::Add<Bloc>(t.base, [&](Bloc& b) {
    b.SetPtBasHaut(bas, haut);
    b.CalculEncombrement();
  });
  const std::int16_t fA = FaceAtYZero(*static_cast<Bloc*>(t.base.GetElem(block)));
  const std::int16_t fB = FaceAtYZero(*static_cast<Bloc*>(t.base.GetElem(second)));
  ASSERT_GE(fA, 0);
  ASSERT_GE(fB, 0);
  const std::int16_t top = 5;
  // Joins the two walls with an L junction carrying the given face words, collects the lines this
  // adds to the mesh of face fA, then detaches the junction. Each call therefore sees its own
  // junction alone.
  const auto run = [&](std::int16_t face1, std::int16_t face2) {
    static_cast<MultiFace*>(t.base.GetElem(mesh))->SetTypeMF(fA);
    const std::uint32_t j = elemtest::Add<RaccordL>(t.base, [&](RaccordL& r) {
      r.IRaccordL(&t.base, nullptr, block, second, face1, face2);
    });
    t.base.GetElem(block)->MiseAJourFamille(1);
    // A stored record has no room to grow: the lines are added to a working copy, as in a replay.
    ElemBase* stored = t.base.GetElem(mesh);
    std::vector<std::uint64_t> work(MultiFace::CalculTailleMax() / 8);
    // The object and its arrays form one block of bytes, so copying GetTaille() bytes copies the
    // whole mesh. The maximum size is then raised on the copy, and its counts are cleared so that
    // the lines read back come from AjoutSegments.
    std::memcpy(static_cast<void*>(work.data()), static_cast<const void*>(stored), stored->GetTaille());
    auto* m = reinterpret_cast<MultiFace*>(work.data());
    m->SetTailleMax(MultiFace::CalculTailleMax());
    m->SetNbPointSegFac3Fac4(0, 0, 0, 0);
    m->AjoutSegments(nullptr, block);
    std::vector<std::pair<XPoint3, XPoint3>> lines;
    for (std::uint32_t i = 0; i < m->GetNbSegment(); ++i) {
      XPoint3 a, b;
      m->GetSegment(i, a, b);
      lines.emplace_back(a, b);
    }
    ElemBase* junction = t.base.GetElem(j);
    // Without its father and mother the junction leaves the block's family at the next update.
    // Otherwise the second run would still find the lines of the first and could not come out
    // empty.
    junction->SetIDPere(0);
    junction->SetIDMere(0);
    t.base.GetElem(block)->MiseAJourFamille(1);
    t.base.Unlock();
    return lines;
  };
  // A face word packs two face numbers, one per byte. Here the low byte is the meshed face and the
  // high byte the top: with fA = 1 the word is 0x0501.
  const auto own = std::int16_t((top << 8) | fA);
  // The low byte is chosen to differ from fA, so this word does not name the meshed face there.
  // Its high byte gives the second wall's y = 0 face.
  const auto theirs = std::int16_t((fB << 8) | (fA == 1 ? 3 : 1));
  const auto named = run(own, theirs);
  const bool topEdge = std::any_of(named.begin(), named.end(), [](auto const& s) {
    return s.first.z == 2500 && s.second.z == 2500 && s.first.y == 0 && s.second.y == 0;
  });
  EXPECT_TRUE(topEdge);
  // The same face named in the second word while the block is the father: not this block's side.
  EXPECT_TRUE(run(theirs, own).empty());
}
