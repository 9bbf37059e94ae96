// Accessories in hidden-line runs: every copy of the library in one block, sizes per copy, the
// library given back unlocked and unplaced, and libraries that cannot be walked.
#include "KbArretStand.h"
#include "ObjetsRunSupport.h"
#include "PartitionSupport.h"
#include "RunSupport.h"
#include "VisibilityOracle.h"
#include "VolumeSupport.h"
#include "elements/AccessoireStand.h"

#include "foundation/BilanPers.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"

#include <gtest/gtest.h>

#include <vector>

using namespace accstand;

namespace {

// The library box, copy (i, j) moved by i kPas0 + j kPas1.
const XVecteur3 kPas0(1000, 0, 0);
const XVecteur3 kPas1(0, 600, 0);

void BoxFaces(oracle::Scene& scene, XPoint3 lo, XPoint3 hi)
{
  auto p = [&](int x, int y, int z) { return XPoint3(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z); };
  scene.faces.push_back({p(0, 0, 0), p(1, 0, 0), p(1, 1, 0), p(0, 1, 0)});
  scene.faces.push_back({p(0, 0, 1), p(1, 0, 1), p(1, 1, 1), p(0, 1, 1)});
  scene.faces.push_back({p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), p(0, 0, 1)});
  scene.faces.push_back({p(0, 1, 0), p(1, 1, 0), p(1, 1, 1), p(0, 1, 1)});
  scene.faces.push_back({p(0, 0, 0), p(0, 1, 0), p(0, 1, 1), p(0, 0, 1)});
  scene.faces.push_back({p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1)});
}

bool Near(XPoint3 const& a, XPoint3 const& b) { return (a - b).Norme() < 1e-6; }

class PersAccTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_EQ(InitPers(), 0);
    RegisterKbArretForEngine();
    gBilanPers.RAZGenerale();
  }
  void TearDown() override { DeleteBufPers(); }

  std::uint32_t Grid(AccStand& s, std::uint32_t n0, std::uint32_t n1)
  {
    return s.AddAcc([&](Accessoire3D& a) {
      a.SetInsertPtType(-1);
      a.SetPas(0, kPas0);
      a.SetPas(1, kPas1);
      a.SetNbRep(n0, n1);
      a.SetCalque(3);
    });
  }

  // The library is handed back as it was found.
  static void ExpectLibraryGivenBack(AccStand& s)
  {
    BaseDD* library = s.t.base.GetAcc3Base(1);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(library->UseMatrice(), 0);
    EXPECT_FALSE(library->IsLocked());
  }

  KbArretStand stand_;
};

}  // namespace

TEST_F(PersAccTest, TwoByThreeCopiesAreSixPlacedCopiesThatTheRayCastAgreesWith)
{
  AccStand s;
  std::uint32_t const id = Grid(s, 2, 3);
  s.t.base.Unlock();
  oracle::Scene scene;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 3; ++j)
      BoxFaces(scene, kBoxLo + kPas0 * i + kPas1 * j, kBoxHi + kPas0 * i + kPas1 * j);

  oracle::Tally tally;
  for (PVec3 const& eye : {Oeil(500, -3000, 900), Oeil(-800, 700, 400), Direction(0.4, -1, 0.5)}) {
    UnCalcul run(eye);
    ASSERT_EQ(run.Go(s.t.base), 0);
    EXPECT_EQ(gBilanPers.GetEtat(), -1);
    std::vector<PersSeg*> const segments = run.Segments();
    // The diagonal of every copy is among the run's segments, hidden inside its box but at its ends.
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 3; ++j) {
        XPoint3 const lo = kBoxLo + kPas0 * i + kPas1 * j;
        XPoint3 const hi = kBoxHi + kPas0 * i + kPas1 * j;
        bool found = false;
        for (PersSeg* seg : segments)
          found = found || (Near(seg->GetDebut(), lo) && Near(seg->GetFin(), hi));
        EXPECT_TRUE(found) << "copy " << i << ", " << j;
      }
    // The plain view gives every object the accessory's layer.
    for (PersSeg* seg : segments)
      EXPECT_EQ(seg->GetAttribut().GetLayer(), 3u);
    Check(scene, eye, segments, tally);
    ExpectLibraryGivenBack(s);
  }
  EXPECT_EQ(tally.wrong, 0);
  EXPECT_GT(tally.hidden, 0);
  EXPECT_LT(double(tally.skipped) / double(tally.sampled), 0.3);
  (void)id;
}

TEST_F(PersAccTest, SizesAreOneCopyAndItsHeaderTimesTheCopies)
{
  AccStand s;
  std::uint32_t const one = Grid(s, 1, 1);
  std::uint32_t const six = Grid(s, 2, 3);
  PrmPers prm;
  prm.GetFiltre().fSeg = 1;
  prm.GetFiltre().fFac = 1;
  Accessoire3D* a = s.A(one);
  std::uint64_t const seg = a->GetTailleSeg(), fac = a->GetTailleFac(), obj = a->GetTailleObj(prm);
  std::uint64_t const vol = a->GetTailleVolume(), masque = a->GetTailleMasque();
  s.t.base.Unlock();
  // One copy: the header and what the library's box and diagonal ask.
  BaseDD* library = s.t.base.GetAcc3Base(1);
  std::uint64_t segs = 0;
  for (std::uint32_t k = 1; k <= library->GetNbElem(); ++k)
    segs += library->GetElem(k)->GetTailleSeg();
  library->Unlock();
  EXPECT_EQ(seg, PersGroupe::EvalueTaille() + segs);
  EXPECT_GE(masque, 680u);

  a = s.A(six);
  EXPECT_EQ(a->GetTailleSeg(), 6 * seg);
  EXPECT_EQ(a->GetTailleFac(), 6 * fac);
  EXPECT_EQ(a->GetTailleObj(prm), 6 * obj);
  EXPECT_EQ(a->GetTailleVolume(), 6 * vol);
  EXPECT_EQ(a->GetTailleMasque(), 6 * masque);
  s.t.base.Unlock();
  ExpectLibraryGivenBack(s);
}

TEST_F(PersAccTest, AnUnreachableLibraryAddsNothingAndReports)
{
  AccStand s;
  std::uint32_t const id = Grid(s, 2, 3);
  s.A(id)->SetBibID(7);
  s.t.base.Unlock();

  ObjetsRun run;
  run.prm.GetFiltre().fSeg = 1;
  run.prm.GetFiltre().fCer = 0;
  Accessoire3D* a = s.A(id);
  gBilanPers.RAZGenerale();
  // A run that wants no arcs asks nothing of the library and says nothing.
  a->CreeCer(run.prm);
  EXPECT_EQ(gBilanPers.GetEtat(), -1);
  a->CreeObj(run.prm);
  EXPECT_EQ(run.group->GetFirst(), nullptr);
  EXPECT_EQ(NbAnomalies(874, "Accessoire3D"), 1);
  a->CreeObjOrient(run.prm);
  EXPECT_EQ(NbAnomalies(873, "Accessoire3D"), 1);
  EXPECT_EQ(a->GetTailleSeg(), 6u * PersGroupe::EvalueTaille());
  s.t.base.Unlock();

  UnCalcul whole(Oeil(500, -3000, 900));
  EXPECT_EQ(whole.Go(s.t.base), 0);
  EXPECT_TRUE(whole.Segments().empty());
}

TEST_F(PersAccTest, ALibraryThatPlacesItselfShowsItsOwnElementsOnceAndEnds)
{
  AccStand s;
  // A library holding a segment and an accessory of its own first entry, which names the library;
  // the accessory's box is set by hand, as a library cannot be placed in itself to compute it.
  std::filesystem::path const self = TestFolder() / "self.kf01";
  {
    BaseDD library;
    ASSERT_EQ(library.IBaseDD(nullptr, 0, 1), 0);
    AddEntry(library.GetAcc3Liste(), self);
    XPoint3 const a(0, 0, 0), b(100, 0, 0);
    elemtest::Add<Segment3>(library, [&](Segment3& d) {
      d.SetPt1(&a);
      d.SetPt2(&b);
      d.CalculEncombrement();
    });
    XPoint3 const up(0, 0, 1000), top(100, 0, 1000);
    elemtest::Add<Accessoire3D>(library, [&](Accessoire3D& acc) {
      acc.SetBibID(1);
      acc.SetInsertPtType(-1);
      acc.SetOrigine(&up);
      acc.SetEncombrement(&up, &top);
      acc.FlagOFF(elemflag::kBoxStale);
    });
    library.Unlock();
    TKuvFile file('KF01', 'KUV1');
    file.Specify(self);
    ASSERT_EQ(file.CreateFile(), 0);
    ASSERT_EQ(file.OpenDataFork(platform::kWritePermission), 0);
    ASSERT_EQ(WriteKuVDocument(&library, &file, false), 0);
    ASSERT_EQ(file.CloseFile(), 0);
  }
  std::uint32_t const entry = AddEntry(s.t.base.GetAcc3Liste(), self);
  std::uint32_t const id = s.AddAcc([&](Accessoire3D& acc) {
    acc.SetBibID(entry);
    acc.SetInsertPtType(-1);
  });
  s.t.base.Unlock();

  UnCalcul run(Oeil(50, -3000, 0));
  EXPECT_EQ(run.Go(s.t.base), 0);
  // The inner copy reaches no library (the library is not loaded into itself), so it has no extent
  // and takes no part: the run ends and shows the outer segment alone.
  std::vector<PersSeg*> const segments = run.Segments();
  ASSERT_EQ(segments.size(), 1u);
  EXPECT_TRUE(Near(segments[0]->GetFin(), XPoint3(100, 0, 0)));
  BaseDD* library = s.t.base.GetAcc3Base(entry);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(library->UseMatrice(), 0);
  EXPECT_FALSE(library->IsLocked());
  (void)id;
}
