// 3-D accessories: placement matrices against the independent oracle (oracle_acc.py), the library
// box, the box of all copies, picking, moves, the explosion walk and the library link.
#include "AccessoireStand.h"

#include "database/ElemParams.h"
#include "foundation/TAngle.h"
#include "foundation/TMatrice4.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

using namespace accstand;
using blocstand::Near;

namespace {

// One line of the oracle file. Numbers 0 to 5 are the library box, 6 the insertion type, 7 the
// orientation, 8 to 10 the origin, 11 to 19 the three axes, 20 to 25 the first two steps, 26 and
// 27 the two indexes given to GetMatriceTrans, 28 the flags, 29 to 31 its vector, and 32 to 43 the
// expected matrix.
struct OracleRow {
  std::string name;
  std::vector<double> n;
};

std::vector<OracleRow> OracleTable()
{
  std::ifstream in(std::string(KUV_FIXTURES_DIR) + "/../elements/oracle_acc.txt");
  std::vector<OracleRow> rows;
  std::string line;
  // A file that cannot be opened gives an empty table, which the test catches by its minimum
  // number of rows.
  while (std::getline(in, line)) {
    std::istringstream words(line);
    OracleRow r;
    words >> r.name;
    double v = 0;
    // Reading stops at the end of the line or at the first word that is not a number. A damaged
    // row therefore comes out short, and the size check in the test rejects it.
    while (words >> v)
      r.n.push_back(v);
    rows.push_back(r);
  }
  return rows;
}

// Reads three numbers from index i without a bounds check, so the row's size must have been
// verified first.
XVecteur3 V(const std::vector<double>& n, std::size_t i)
{
  return XVecteur3(n[i], n[i + 1], n[i + 2]);
}

// Collects the segments an explosion sends.
class Segments : public ProcAction {
public:
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override
  {
    // Segments are kept in the order they arrive, since the explosion test identifies each copy by
    // its index.
    seg.push_back({a, b});
    return 0;
  }
  std::vector<std::pair<XPoint3, XPoint3>> seg;
};

}  // namespace

TEST(AccessoireTest, PlacementMatricesMatchTheOracle)
{
  const std::vector<OracleRow> rows = OracleTable();
  ASSERT_GE(rows.size(), 9u);
  for (const OracleRow& r : rows) {
    ASSERT_EQ(r.n.size(), 32u + 12u) << r.name;
    const std::vector<double>& n = r.n;
    // Each row needs its own stand because the box is saved in the library file. The folder is
    // named after the test, so the rows reuse one path and SaveLibrary removes the previous file
    // first.
    AccStand s(XPoint3(n[0], n[1], n[2]), XPoint3(n[3], n[4], n[5]));
    const std::uint32_t id = s.AddAcc([&](Accessoire3D& a) {
      a.SetInsertPtType(std::int16_t(n[6]));
      a.SetOrientation(n[7]);
      const XPoint3 o(n[8], n[9], n[10]);
      a.SetOrigine(&o);
      for (int k = 0; k < 3; ++k)
        a.SetAxe(k, V(n, 11 + 3 * std::size_t(k)));
      a.SetPas(0, V(n, 20));
      a.SetPas(1, V(n, 23));
      a.FlagON(std::uint32_t(n[28]));
    });
    TMatrice4 m;
    s.A(id)->GetMatriceTrans(&m, std::uint32_t(n[26]), std::uint32_t(n[27]), V(n, 29));
    // The expected values are stored row by row: element [1][3], for example, is number 32 + 4 + 3
    // = 39. Three rows of four are compared.
    for (int row = 0; row < 3; ++row)
      for (int col = 0; col < 4; ++col)
        EXPECT_NEAR(m.m[row][col], n[32 + std::size_t(4 * row + col)], 1e-6) << r.name << " [" << row << "][" << col << "]";
  }
}

TEST(AccessoireTest, LibraryBoxCornersFollowTheExtentAndAreRecomputedOnlyWhenStale)
{
  AccStand s;
  const std::uint32_t id = s.AddAcc({});
  Bloc box;
  ASSERT_EQ(s.A(id)->GetBoiteAcc(&box), 0);
  // Corner 0 is at the lowest x and highest y, and the others follow clockwise seen from above;
  // the top repeats the order. This differs from a Bloc built from two points, whose corner 0 is
  // the low corner.
  EXPECT_TRUE(blocstand::SameCorners(box, {{-100, 150, 0}, {300, 150, 0}, {300, -50, 0}, {-100, -50, 0},
                                           {-100, 150, 200}, {300, 150, 200}, {300, -50, 200}, {-100, -50, 200}}));
  // Without a library a stale box cannot be had; a fresh one keeps its cached corners.
  Accessoire3D* a = s.A(id);
  a->SetBibID(0);
  // With the stale bit off the cached corners answer and the library is not needed, so entry 0
  // does no harm here.
  a->FlagOFF(elemflag::kBoxStale);
  Bloc kept;
  EXPECT_EQ(a->GetBoiteAcc(&kept), 0);
  EXPECT_TRUE(Near(kept.StoredHaut(1), XPoint3(300, 150, 200)));
  a->FlagON(elemflag::kBoxStale);
  Bloc none;
  // The stale bit forces a recomputation, which fails without a library: the answer is 1 and the
  // eight corners are zero.
  EXPECT_EQ(a->GetBoiteAcc(&none), 1);
  EXPECT_TRUE(blocstand::SameCorners(none, std::vector<XPoint3>(8)));
}

TEST(AccessoireTest, BoxCoversTheCornerCopiesAndFallsBackToTheOrigin)
{
  AccStand s;
  const std::uint32_t id = s.AddAcc([](Accessoire3D& a) {
    a.SetInsertPtType(-1);
    a.SetPas(1, XVecteur3(0, 1000, 0));
    // Five copies 1000 apart along y put the last one 4000 further, so the top of the box goes
    // from 150 to 4150 while the low corner stays.
    a.SetNbRep(1, 5);
  });
  Accessoire3D* a = s.A(id);
  ASSERT_EQ(a->CalculEncombrement(), 1);
  XPoint3 lo, hi;
  ASSERT_EQ(a->GetEncombrement(&lo, &hi), 1);
  EXPECT_TRUE(Near(lo, XPoint3(-100, -50, 0)));
  EXPECT_TRUE(Near(hi, XPoint3(300, 4150, 200)));

  // Without a library the stored box stays and the answer is 0.
  a->SetBibID(0);
  EXPECT_EQ(a->CalculEncombrement(), 0);
  ASSERT_EQ(a->GetEncombrement(&lo, &hi), 1);
  EXPECT_TRUE(Near(hi, XPoint3(300, 4150, 200)));
}

TEST(AccessoireTest, PointsRadiusAndNearestCornerOfThePlacedBox)
{
  // A box of 200 x 100 x 50 centred on the origin keeps the expected centre and distances easy to
  // follow.
  AccStand s(XPoint3(-100, -50, -25), XPoint3(100, 50, 25));
  const std::uint32_t id = s.AddAcc([](Accessoire3D& a) { a.SetInsertPtType(-1); });
  Accessoire3D* a = s.A(id);
  XPoint3 c;
  double r = 0;
  EXPECT_EQ(a->GetCentreRayonEncombrement(&c, &r), 1);
  EXPECT_TRUE(Near(c, XPoint3(0, 0, 0)));
  // The radius is half the sum of the three sides, (200 + 100 + 50) / 2 = 175, and not half the
  // diagonal, which would be about 114.6.
  EXPECT_DOUBLE_EQ(r, 175.0);

  XPoint3 p(7, 7, 7);
  // Point 0 is the origin and the box's own points are shifted by one: 1 is bottom corner 0, 5 is
  // top corner 0, and 28 would be box point 27, one too many. A refused number leaves the caller's
  // point untouched.
  EXPECT_EQ(a->GetPt(&p, 28), -1);
  EXPECT_TRUE(Near(p, XPoint3(7, 7, 7)));
  ASSERT_EQ(a->GetPt(&p, 1), 0);
  EXPECT_TRUE(Near(p, XPoint3(-100, 50, -25)));
  ASSERT_EQ(a->GetPt(&p, 5), 0);
  EXPECT_TRUE(Near(p, XPoint3(-100, 50, 25)));
  // Equally near the origin (point 0) and top corner 0 (point 5): the lower number wins.
  XPoint3 between(-50, 25, 12.5);
  EXPECT_EQ(a->CoinProche(&between), 0);
  XPoint3 nearTop(-99, 49, 24);
  EXPECT_EQ(a->CoinProche(&nearTop), 5);

  XPoint3 inside(100, 50, 25);
  // This corner is about 114.6 from the centre, within the radius of 175, so the distance is 0.
  EXPECT_EQ(a->DistPtElem(&inside), 0.0);
  XPoint3 outside(300, 0, 0);
  // Outside the radius the answer is the distance to the centre, 300, with neither the radius nor
  // the box's extent taken off.
  EXPECT_DOUBLE_EQ(a->DistPtElem(&outside), 300.0);
  XPoint3 q;
  EXPECT_TRUE(Near(*a->PointProche(&q), XPoint3(0, 0, 0)));
}

TEST(AccessoireTest, TypeTwentyTurnedAQuarterPutsTheBottomCentreOnTheOrigin)
{
  AccStand s;
  const std::uint32_t id = s.AddAcc([](Accessoire3D& a) {
    a.SetInsertPtType(20);
    a.SetOrientation(90);
    const XPoint3 o(1000, 2000, 300);
    a.SetOrigine(&o);
  });
  XPoint3 p;
  // Insertion type 20 corresponds to point 21 here, because GetPt keeps number 0 for the origin.
  // The library's bottom centre is (100, 50, 0), which is the pivot of the turn.
  ASSERT_EQ(s.A(id)->GetPt(&p, 21), 0);
  EXPECT_TRUE(Near(p, XPoint3(1000, 2000, 300)));
  // Bottom corner 1 (300, 150) lies 200 along x and 100 along y from the pivot; a quarter turn
  // brings it to -100 along x and 200 along y.
  ASSERT_EQ(s.A(id)->GetPt(&p, 2), 0);
  EXPECT_TRUE(Near(p, XPoint3(900, 2200, 300)));
}

TEST(AccessoireTest, GetOrigineAnswersThroughTheDatabasePlacement)
{
  AccStand s;
  const std::uint32_t id = s.AddAcc([](Accessoire3D& a) {
    const XPoint3 o(10, 20, 30);
    a.SetOrigine(&o);
  });
  TMatrice4 m;
  m.InitTranslate(1000, 0, 0);
  s.t.base.SetMatrice(&m, nullptr);
  s.t.base.SetUseMatrice(1);
  XPoint3 p;
  s.A(id)->GetOrigine(&p);
  EXPECT_TRUE(Near(p, XPoint3(1010, 20, 30)));
  // The placement changes what GetOrigine answers (10 + 1000 along x), while the stored origin
  // keeps its own value.
  EXPECT_TRUE(Near(s.A(id)->GetStoredOrigine(), XPoint3(10, 20, 30)));
  s.t.base.SetUseMatrice(0);
}

TEST(AccessoireTest, DirectMoveCarriesOriginAxesAndStepsButNotTheThirdVector)
{
  AccStand s;
  const std::uint32_t id = s.AddAcc([](Accessoire3D& a) {
    const XPoint3 o(100, 0, 0);
    a.SetOrigine(&o);
    a.SetPas(0, XVecteur3(500, 0, 0));
    a.SetPas(2, XVecteur3(0, 0, 7));
  });
  TMatrice4 m;
  m.SetRot(XPoint3(0, 0, 0), XVecteur3(0, 0, 1), TAngle(kPi / 2, 0));
  TMatrice4 t;
  t.InitTranslate(0, 0, 50);
  // A quarter turn about z is combined with a lift of 50. The origin (100, 0, 0) turns to (0, 100,
  // 0) and then rises to (0, 100, 50).
  t.ProdMat(&m);
  Accessoire3D* a = s.A(id);
  EXPECT_EQ(a->ModifierElem(&t, 1), 1);
  EXPECT_TRUE(Near(a->GetStoredOrigine(), XPoint3(0, 100, 50)));
  // Axes and steps are directions, so they turn but must not pick up the lift of 50: the default
  // axis (1000, 0, 0) becomes (0, 1000, 0).
  EXPECT_TRUE(Near(XPoint3() + a->GetAxe(0), XPoint3(0, 1000, 0)));
  EXPECT_TRUE(Near(XPoint3() + a->GetAxe(1), XPoint3(-1000, 0, 0)));
  EXPECT_TRUE(Near(XPoint3() + a->GetAxe(2), XPoint3(0, 0, 1000)));
  EXPECT_TRUE(Near(XPoint3() + a->GetPas(0), XPoint3(0, 500, 0)));
  EXPECT_TRUE(Near(XPoint3() + a->GetPas(2), XPoint3(0, 0, 7)));
  EXPECT_TRUE(a->Is(elemflag::kBoxStale));
}

TEST(AccessoireTest, ExplosionWalksEveryCopyAndGivesTheLibraryItsPlacementBack)
{
  AccStand s;
  const std::uint32_t id = s.AddAcc([](Accessoire3D& a) {
    a.SetInsertPtType(-1);
    a.SetPas(0, XVecteur3(1000, 0, 0));
    a.SetPas(1, XVecteur3(0, 0, 500));
    a.SetNbRep(2, 3);
  });
  Segments seg;
  EXPECT_EQ(s.A(id)->DoExplosion(seg), 0);
  // The library's diagonal once per copy, copy (i, j) moved by (1000 i, 0, 500 j).
  ASSERT_EQ(seg.seg.size(), 6u);
  EXPECT_TRUE(Near(seg.seg[0].first, XPoint3(-100, -50, 0)));
  // The second index runs fastest: segment 1 is copy (0, 1), moved by 500 along z, and segment 5
  // is copy (1, 2), moved by 1000 along both x and z.
  EXPECT_TRUE(Near(seg.seg[1].first, XPoint3(-100, -50, 500)));
  EXPECT_TRUE(Near(seg.seg[5].first, XPoint3(900, -50, 1000)));
  EXPECT_TRUE(Near(seg.seg[5].second, XPoint3(1300, 150, 1200)));
  BaseDD* library = s.t.base.GetAcc3Base(1);
  ASSERT_NE(library, nullptr);
  // The walk places the library anew for each copy, so both the placement and the lock must be
  // gone when it ends.
  EXPECT_EQ(library->UseMatrice(), 0);
  EXPECT_FALSE(library->IsLocked());

  // No library: nothing is walked.
  s.A(id)->SetBibID(0);
  Segments none;
  s.A(id)->DoExplosion(none);
  EXPECT_TRUE(none.seg.empty());
}

TEST(AccessoireTest, FrameBitSwitchesTheLibraryListWithTheSameEntry)
{
  AccStand s;
  const std::filesystem::path other = TestFolder() / "frame.kf01";
  SaveLibrary(other, XPoint3(0, 0, 0), XPoint3(10, 10, 10));
  AddEntry(s.t.base.GetHuiListe(), other);
  const std::uint32_t id = s.AddAcc([](Accessoire3D& a) { a.SetBibID(2); });
  // Without the frame bit entry 2 is looked up in the 3-D list, which holds a single entry.
  // Setting the bit sends the same number to the frame list, where the second file was added.
  EXPECT_EQ(s.A(id)->GetAccBase(), nullptr);
  s.A(id)->FlagON(Accessoire::kHuisserie);
  EXPECT_EQ(s.A(id)->GetAccBase(), s.t.base.GetHuiBase(2));
  EXPECT_NE(s.A(id)->GetAccBase(), nullptr);
  EXPECT_EQ(s.A(id)->GetNbElem(), 2u);
  ElemBase* first = s.A(id)->GetElem(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetType(), elemtype::kBloc);
  // GetElem on the accessory locks its library, and Libere gives that lock back. The element is
  // therefore examined before this call.
  s.A(id)->Libere();
  EXPECT_FALSE(s.t.base.GetHuiBase(2)->IsLocked());
}

TEST(AccessoireTest, PastingCarriesTheLibraryEntryOver)
{
  AccStand s;
  const std::uint32_t id = s.AddAcc({});
  s.t.base.GetElem(id)->FlagON(elemflag::kSelected);
  s.t.base.Unlock();

  // A database listing the same file second reuses its entry.
  elemtest::TestBase same;
  const std::filesystem::path other = TestFolder() / "other.kf01";
  SaveLibrary(other, XPoint3(0, 0, 0), XPoint3(10, 10, 10));
  AddEntry(same.base.GetAcc3Liste(), other);
  AddEntry(same.base.GetAcc3Liste(), s.library);
  ASSERT_EQ(s.t.base.Dupliquer(&same.base), 0);
  auto* copy = dynamic_cast<Accessoire3D*>(same.base.GetElem(same.base.GetNbElem()));
  ASSERT_NE(copy, nullptr);
  // The entry is matched by file and not by number: entry 1 of the source is listed second in the
  // target, so the copy gets 2.
  EXPECT_EQ(copy->GetBibID(), 2u);
  same.base.Unlock();

  // An entry the source does not have cannot be carried over: the first entry stands in.
  s.A(id)->SetBibID(7);
  ASSERT_EQ(s.t.base.Dupliquer(&same.base), 0);
  copy = dynamic_cast<Accessoire3D*>(same.base.GetElem(same.base.GetNbElem()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetBibID(), 1u);
  same.base.Unlock();
  // Entry 1 is put back so that the last case starts from a valid link.
  s.A(id)->SetBibID(1);

  // One without the list keeps the number.
  BaseDD bare;
  ASSERT_EQ(bare.IBaseDD(nullptr, 0, 0), 0);
  ASSERT_EQ(s.t.base.Dupliquer(&bare), 0);
  copy = dynamic_cast<Accessoire3D*>(bare.GetElem(bare.GetNbElem()));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetBibID(), 1u);
  bare.Unlock();
}

TEST(AccessoireTest, FramesInOpeningsKeepTheirHistoryWhenHistoriesAreDropped)
{
  AccStand s;
  const std::uint32_t wall = s.AddBox(XPoint3(0, 0, 0), XPoint3(5000, 200, 2500));
  const std::uint32_t opening = elemtest::Add<Ouv>(s.t.base, [&](Ouv& o) { o.IOuv(&s.t.base, nullptr, 0, wall); });
  // The family is updated after each child is added, first for the wall and later for the opening,
  // so that parents know their children.
  s.t.base.GetElem(wall)->MiseAJourFamille(1);
  const std::uint32_t frame =
      s.AddAcc([&](Accessoire3D& a) { a.SetIDPere(opening); }, 1750, {HistoPoint::Pt({0, 0, 0})}, {0, 0, 1000});
  s.t.base.GetElem(opening)->MiseAJourFamille(1);
  const std::uint32_t free = s.AddAcc({}, 1700, {HistoPoint::Pt({0, 0, 0})}, {0});
  s.t.base.Unlock();
  // The link must exist before histories are dropped, or the frame would not count as one sitting
  // in an opening.
  ASSERT_EQ(s.t.base.GetElem(opening)->GetFirstEnfant(), s.t.base.GetElem(frame));
  s.t.base.EffaceAllHist();
  // The frame bit is not set on this accessory. What sets it apart from the free one is its
  // parent, its function number and its parameters.
  EXPECT_TRUE(s.A(frame)->HasHistorique());
  EXPECT_FALSE(s.A(free)->HasHistorique());
}

TEST(AccessoireTest, SettingsRecordTakesScalesStepsAngleInsertionAndEntry)
{
  AccStand s;
  const std::uint32_t id = s.AddAcc([](Accessoire3D& a) {
    a.SetLLH(2000, 500, 1500);
    a.SetPas(0, XVecteur3(0, 300, 400));
    a.SetOrientation(12.5);
    a.SetInsertPtType(7);
    a.SetBibID(3);
    a.SetCalque(2);
  });
  Acc3Param p;
  s.A(id)->GetVElemParam(&p);
  // Scales are the lengths over 1000, so 2000, 500 and 1500 give 2.0, 0.5 and 1.5.
  EXPECT_DOUBLE_EQ(p.fScaleX.Get(), 2.0);
  EXPECT_DOUBLE_EQ(p.fScaleY.Get(), 0.5);
  EXPECT_DOUBLE_EQ(p.fScaleZ.Get(), 1.5);
  // The step is the length of the whole vector and not its x component: (0, 300, 400) gives 500.
  // The second step was never set and reads 0.
  EXPECT_DOUBLE_EQ(p.fStepX.Get(), 500.0);
  EXPECT_DOUBLE_EQ(p.fStepY.Get(), 0.0);
  EXPECT_DOUBLE_EQ(p.fAngle.Get(), 12.5);
  EXPECT_EQ(std::int16_t(p.fInsertionPoint), 7);
  EXPECT_EQ(std::uint32_t(p.fLibrary), 3u);
  EXPECT_EQ(std::uint16_t(p.fLayer), 2u);
}
