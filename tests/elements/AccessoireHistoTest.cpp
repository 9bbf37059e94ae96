// Placement history of 3-D accessories: counts along lines and grids, the axis rebuilds, frames sized
// to their opening, and the frame reversal and quarter turn brought back by four uses.
#include "AccessoireStand.h"

#include "database/Historique.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace accstand;
using blocstand::Near;

namespace {

using P = HistoPoint;

// An axis 1000 long stands for the object at its library size, so an expected axis of 2000 means
// twice that size.
const XVecteur3 kX(1000, 0, 0), kY(0, 1000, 0), kZ(0, 0, 1000);

// The expected values are written as points, so axes and steps go through here before Near
// compares them.
XPoint3 At(XVecteur3 const& v)
{
  return XPoint3(v.x, v.y, v.z);
}

// An opening 1400 wide along x, 200 deep along y and 1200 high, its corner B0 at the origin.
std::uint32_t AddOpening(BaseDD& base)
{
  // Top corner i stands directly above bottom corner i. The quarter-turn test relies on this
  // numbering, where indexes 0 to 3 are the bottom and 4 to 7 the top.
  XPoint3 bas[4] = {{0, 0, 0}, {1400, 0, 0}, {1400, 200, 0}, {0, 200, 0}};
  XPoint3 haut[4] = {{0, 0, 1200}, {1400, 0, 1200}, {1400, 200, 1200}, {0, 200, 1200}};
  return elemtest::Add<Ouv>(base, [&](Ouv& o) { o.IOuv(bas, haut, &base, nullptr, 0, 0); });
}

// A frame in that opening, by command 1750, not replayed.
std::uint32_t AddFrame(AccStand& s, std::uint32_t opening, std::uint32_t flags, double type = 3)
{
  P click = P::Pt({0, 0, 0});
  // The command finds its opening through the id carried by the clicked point, not through the
  // point's position. Passing an id that is no opening is how the refusal cases are built.
  click.id = opening;
  // The first parameter is the orientation in thousandths of a degree, so 90000 reads back as
  // 90.0. The insertion type is given both on the object and as the second parameter, so the two
  // agree before the replay.
  return s.AddAcc(
      [&](Accessoire3D& a) {
        a.FlagON(flags);
        a.SetInsertPtType(std::int16_t(type));
      },
      1750, {click}, {90000, type, 1000});
}

}  // namespace

// The usable length is divided by the spacing and rounded down, and the count is one more than
// that. Command 1701 keeps the spacing as its step, while 1709 stretches it so that the copies end
// exactly on the usable length: 1000 / 300 gives 3 gaps, hence 4 copies 1000 / 3 apart.
TEST(AccessoireHistoTest, LineCountsFollowTheSpacingTheBoxAndTheInsertionSide)
{
  struct Case {
    std::uint32_t fonction;
    double length, spacing;
    std::int16_t type;
    std::uint32_t count;
    double step;
  };
  // The library box is 400 long.
  const Case cases[] = {
      {1701, 300, 100, 0, 1, 100},           // shorter than the object: one copy
      {1701, 100400, 10, 0, 100, 10},        // ten thousand spacings: at most 100
      {1701, 1400, 500, 0, 3, 500},          // (1400 - 400) / 500 = 2
      {1709, 1000, 300, 20, 4, 1000.0 / 3},  // mid-box insertion: the whole length
      {1709, 1000, 300, 0, 3, 300},          // start side: 1000 - 400
      {1709, 1000, 300, 1, 5, 350},          // end side: 1000 + 400
      {1709, 1000, -300, 20, 4, 1000.0 / 3}, // the spacing's sign does not count
      {1709, 100, 300, 20, 1, 100},          // one copy keeps the line as its step
  };
  for (const Case& c : cases) {
    AccStand s;
    // The spacing is the fourth parameter; the three before it stay zero here.
    const std::uint32_t id =
        s.AddAcc([&](Accessoire3D& a) { a.SetInsertPtType(c.type); }, c.fonction,
                 {P::Pt({0, 0, 0}), P::Pt({c.length, 0, 0}), P::Vec(kX), P::Vec(kY), P::Vec(kZ)}, {0, 0, 0, c.spacing});
    ASSERT_EQ(s.Replay(id), 0) << c.fonction << " " << c.length;
    Accessoire3D* a = s.A(id);
    EXPECT_EQ(a->GetNbRepX(), c.count) << c.fonction << " " << c.length;
    EXPECT_NEAR(a->GetPas(0).Norme(), c.step, 1e-9) << c.fonction << " " << c.length;
    // The norm above hides the direction. This check shows that a spacing of -300 still lays the
    // copies out from the first point towards the second.
    EXPECT_GT(a->GetPas(0).x, 0.0);
    EXPECT_EQ(a->GetNbRepY(), 1u);
    EXPECT_EQ(a->GetNbRepZ(), 1u);
    // The Y step keeps the spacing as given, sign included and not stretched, even though there is
    // just one row.
    EXPECT_TRUE(Near(At(a->GetPas(1)), XPoint3(0, c.spacing, 0)));
    EXPECT_TRUE(Near(At(a->GetAxe(0)), XPoint3(1000, 0, 0)));
    EXPECT_TRUE(Near(At(a->GetAxe(1)), XPoint3(0, 1000, 0)));
  }
}

TEST(AccessoireHistoTest, ZeroSpacingIsRefusedAndChangesNothing)
{
  for (std::uint32_t fonction : {1701u, 1709u, 1702u}) {
    AccStand s;
    // The first point is away from the origin, so a refused command that had already moved the
    // object would show up in the origin check.
    std::vector<P> points = {P::Pt({5, 5, 5}), P::Pt({1000, 0, 0}), P::Vec(kX), P::Vec(kY), P::Vec(kZ)};
    std::vector<double> params = {0, 0, 0, 0};
    // The grid command takes a third point ahead of the three vectors and a second spacing. That
    // second spacing is a valid 100, so the zero along the first direction alone must cause the
    // refusal.
    if (fonction == 1702) {
      points.insert(points.begin() + 2, P::Pt({1000, 1000, 0}));
      params.push_back(100);
    }
    const std::uint32_t id = s.AddAcc({}, fonction, points, params);
    // The flag is cleared first so that the check below sees only what the refused command does.
    s.A(id)->FlagOFF(elemflag::kModified);
    EXPECT_EQ(s.A(id)->ExecuteHisto(s.A(id)->GetHistoriquePos()), -1) << fonction;
    EXPECT_TRUE(Near(s.A(id)->GetStoredOrigine(), XPoint3(0, 0, 0))) << fonction;
    EXPECT_FALSE(s.A(id)->Is(elemflag::kModified)) << fonction;
  }
}

// Each direction of the grid subtracts its own box size: (1400 - 400) / 500 = 2 gaps give 3 copies
// along X, and (1000 - 200) / 200 = 4 gaps give 5 along Y.
TEST(AccessoireHistoTest, GridCountsTakeLengthAndDepthOfTheObject)
{
  AccStand s;
  const std::uint32_t id =
      s.AddAcc({}, 1702,
               {P::Pt({0, 0, 0}), P::Pt({1400, 0, 0}), P::Pt({1400, 1000, 0}), P::Vec(kX), P::Vec(kY), P::Vec(kZ)},
               {0, 0, 0, 500, 200});
  ASSERT_EQ(s.Replay(id), 0);
  Accessoire3D* a = s.A(id);
  EXPECT_EQ(a->GetNbRepX(), 3u);
  EXPECT_EQ(a->GetNbRepY(), 5u);
  EXPECT_TRUE(Near(At(a->GetPas(0)), XPoint3(500, 0, 0)));
  EXPECT_TRUE(Near(At(a->GetPas(1)), XPoint3(0, 200, 0)));
  // The grid is flat, so no step is set along Z.
  EXPECT_TRUE(a->GetPas(2).EstVide());
}

TEST(AccessoireHistoTest, AxesPlacementAppliesTheVerticalOption)
{
  struct Case {
    XVecteur3 z;
    double vertical;
    XPoint3 x, y, zWant;
  };
  // Straightening keeps the length of the tilted Z: the root of 500² + 500², about 707.1.
  const double l = std::sqrt(2.0) * 500;
  // The option is read from the low byte of the third parameter, so 257 (256 + 1) acts like 1
  // while 256 acts like 0. In the horizontal case all three axes take the 800 of the given Z, and
  // the new Z points up.
  const Case cases[] = {
      {XVecteur3(0, 500, 500), 1, {1000, 0, 0}, {0, 1000, 0}, {0, 0, l}},   // tilted: made vertical
      {XVecteur3(0, 800, 0), 257, {800, 0, 0}, {0, 800, 0}, {0, 0, 800}},   // horizontal: it becomes Y
      {XVecteur3(0, 500, 500), 256, {1000, 0, 0}, {0, 1000, 0}, {0, 500, 500}},  // low byte 0: no option
  };
  for (const Case& c : cases) {
    AccStand s;
    // The frame flag is set beforehand so that the check at the end of the loop proves the replay
    // clears it.
    const std::uint32_t id = s.AddAcc([](Accessoire3D& a) { a.FlagON(Accessoire::kHuisserie); }, 1700,
                                      {P::Pt({1, 2, 3}), P::Vec(kX), P::Vec(kY), P::Vec(c.z)}, {45000, 0, c.vertical});
    ASSERT_EQ(s.Replay(id), 0) << c.vertical;
    Accessoire3D* a = s.A(id);
    EXPECT_TRUE(Near(At(a->GetAxe(0)), c.x, 1e-9)) << c.vertical;
    EXPECT_TRUE(Near(At(a->GetAxe(1)), c.y, 1e-9)) << c.vertical;
    EXPECT_TRUE(Near(At(a->GetAxe(2)), c.zWant, 1e-9)) << c.vertical;
    EXPECT_TRUE(Near(a->GetStoredOrigine(), XPoint3(1, 2, 3)));
    EXPECT_EQ(a->GetOrientation(), 45.0);
    EXPECT_FALSE(a->Is(Accessoire::kHuisserie));
  }
  AccStand s;
  // A null X vector gives no direction to build on, and the replay answers 1.
  const std::uint32_t flat =
      s.AddAcc({}, 1700, {P::Pt({0, 0, 0}), P::Vec({0, 0, 0}), P::Vec(kY), P::Vec(kZ)}, {0, 0, 0});
  EXPECT_EQ(s.Replay(flat), 1);
}

// X runs from the first point to the second, and Y is at right angles to X and Z: with X along +y
// and Z up, Y points along -x. The 2000 between the points sets only the direction, since the
// lengths come from parameters four to six.
TEST(AccessoireHistoTest, TwoPointPlacementScalesToTheLengthsOrToTheZVector)
{
  AccStand s;
  const std::vector<P> points = {P::Pt({0, 0, 0}), P::Pt({0, 2000, 0}), P::Vec({0, 0, 500})};
  const std::uint32_t full = s.AddAcc({}, 1703, points, {0, 0, 0, 100, 200, 300});
  const std::uint32_t shortOne = s.AddAcc({}, 1703, points, {0, 0, 0, 100});
  // Two identical points define no X direction, so this one must be refused even though its
  // lengths are complete.
  const std::uint32_t still = s.AddAcc({}, 1703, {P::Pt({7, 7, 7}), P::Pt({7, 7, 7}), P::Vec({0, 0, 500})},
                                       {0, 0, 0, 100, 200, 300});
  ASSERT_EQ(s.Replay(full), 0);
  EXPECT_TRUE(Near(At(s.A(full)->GetAxe(0)), XPoint3(0, 100, 0)));
  EXPECT_TRUE(Near(At(s.A(full)->GetAxe(1)), XPoint3(-200, 0, 0)));
  EXPECT_TRUE(Near(At(s.A(full)->GetAxe(2)), XPoint3(0, 0, 300)));
  // Missing lengths: the read code is answered and every axis takes |Z|.
  EXPECT_NE(s.Replay(shortOne), 0);
  // The one length that was given, 100, is dropped as well: X takes the 500 of the Z vector like
  // the other axes.
  EXPECT_TRUE(Near(At(s.A(shortOne)->GetAxe(0)), XPoint3(0, 500, 0)));
  EXPECT_TRUE(Near(At(s.A(shortOne)->GetAxe(1)), XPoint3(-500, 0, 0)));
  EXPECT_EQ(s.Replay(still), 1);
}

// X is 1000 * 800 / 400 = 2000 in every accepted case. Command 1704 gives Y the same scale and
// uses the third point just to choose the side, while 1705 scales Y by the distance over the box
// depth: 1000 * 300 / 200 = 1500.
TEST(AccessoireHistoTest, ThreePointPlacementScalesByTheObjectBox)
{
  struct Case {
    std::uint32_t fonction;
    std::int16_t type;
    double third;
    std::int16_t answer;
    double y;
  };
  // Lb = 400 and Db = 200; |point 2 - origin| = 800 so X is 2000 long; d = third.
  const Case cases[] = {
      {1704, 0, 300, 0, 2000},     {1704, 0, -300, 0, -2000}, {1704, 0, 0.0005, 1, 0},
      {1705, 3, 300, 0, 1500},     {1705, 0, 300, 0, -1500},  {1705, 20, 300, 0, -3000},
  };
  for (const Case& c : cases) {
    AccStand s;
    const std::uint32_t id = s.AddAcc([&](Accessoire3D& a) { a.SetInsertPtType(c.type); }, c.fonction,
                                      {P::Pt({0, 0, 0}), P::Pt({800, 0, 0}), P::Pt({800, c.third, 0}), P::Vec(kZ)},
                                      {1000, 1000, 400});
    ASSERT_EQ(s.Replay(id), c.answer) << c.fonction << " " << c.type << " " << c.third;
    if (c.answer != 0)
      continue;
    EXPECT_TRUE(Near(At(s.A(id)->GetAxe(0)), XPoint3(2000, 0, 0)));
    EXPECT_TRUE(Near(At(s.A(id)->GetAxe(1)), XPoint3(0, c.y, 0), 1e-9)) << c.fonction << " " << c.type;
    // Z has the length of the third parameter, 400, and not the 1000 of the vector passed in.
    EXPECT_TRUE(Near(At(s.A(id)->GetAxe(2)), XPoint3(0, 0, 400)));
  }
  // Without a library there is no box to scale by.
  AccStand s;
  const std::uint32_t id = s.AddAcc([](Accessoire3D& a) { a.SetBibID(0); }, 1705,
                                    {P::Pt({0, 0, 0}), P::Pt({800, 0, 0}), P::Pt({800, 300, 0}), P::Vec(kZ)},
                                    {1000, 1000, 400});
  EXPECT_EQ(s.A(id)->ExecuteHisto(s.A(id)->GetHistoriquePos()), -1);
  EXPECT_TRUE(Near(At(s.A(id)->GetAxe(0)), XPoint3(1000, 0, 0)));
}

TEST(AccessoireHistoTest, FrameTakesItsOpeningAsFatherAndIsSizedToIt)
{
  AccStand s;
  const std::uint32_t opening = AddOpening(s.t.base);
  const std::uint32_t frame = AddFrame(s, opening, Accessoire3D::kLargeurAuto | Accessoire3D::kHauteurAuto);
  const std::uint32_t reversed =
      AddFrame(s, opening, Accessoire3D::kLargeurAuto | Accessoire3D::kHauteurAuto | Accessoire3D::kRetourne);
  ASSERT_EQ(s.Replay(frame), 0);
  ASSERT_EQ(s.Replay(reversed), 0);
  Accessoire3D* a = s.A(frame);
  EXPECT_EQ(a->GetIDPere(), opening);
  EXPECT_TRUE(a->Is(Accessoire::kHuisserie));
  EXPECT_EQ(a->GetOrientation(), 90.0);
  // Width 1400 over the library's 400, height 1200 over its 200; the depth keeps the axis length.
  EXPECT_TRUE(Near(At(a->GetAxe(0)), XPoint3(3500, 0, 0)));
  EXPECT_TRUE(Near(At(a->GetAxe(1)), XPoint3(0, 1000, 0)));
  EXPECT_TRUE(Near(At(a->GetAxe(2)), XPoint3(0, 0, 6000)));
  EXPECT_TRUE(Near(At(s.A(reversed)->GetAxe(0)), XPoint3(-3500, 0, 0)));
  EXPECT_EQ(s.A(frame)->GetAccBase(), s.t.base.GetHuiBase(1));
}

// Two kinds of refusal are kept apart: a point without an opening's id answers 1, while an id that
// is absent from the base or belongs to another kind of element answers -1.
TEST(AccessoireHistoTest, FrameWithoutItsOpeningIsRefused)
{
  AccStand s;
  const std::uint32_t other = elemtest::Add<elemtest::BoxElem>(s.t.base);
  const std::uint32_t none = s.AddAcc({}, 1750, {P::Pt({0, 0, 0})}, {0, 0, 1000});
  const std::uint32_t missing = AddFrame(s, 99, 0);
  const std::uint32_t notAnOpening = AddFrame(s, other, 0);
  EXPECT_EQ(s.Replay(none), 1);
  for (std::uint32_t id : {missing, notAnOpening}) {
    s.A(id)->FlagOFF(elemflag::kModified);
    EXPECT_EQ(s.A(id)->ExecuteHisto(s.A(id)->GetHistoriquePos()), -1);
    EXPECT_FALSE(s.A(id)->Is(Accessoire::kHuisserie));
    EXPECT_TRUE(Near(At(s.A(id)->GetAxe(0)), XPoint3(1000, 0, 0)));
  }
  // The father id is stored even though the command was refused, so a refusal does not leave the
  // object wholly untouched.
  EXPECT_EQ(s.A(missing)->GetIDPere(), 99u);
}

// RotHui takes the number of the use, 0 to 3, and the uses must run in that order to come back to
// the start. The first reverses X and sets the flag; the second turns the orientation by 180
// degrees and changes the insertion type from 3 to 0.
TEST(AccessoireHistoTest, FourReversalsBringTheFrameBack)
{
  AccStand s;
  const std::uint32_t opening = AddOpening(s.t.base);
  const std::uint32_t frame = AddFrame(s, opening, 0, 3);
  ASSERT_EQ(s.Replay(frame), 0);
  Accessoire3D* a = s.A(frame);
  // The axis and flags are copied before the first use, as the calls change the object in place.
  const XVecteur3 x = a->GetAxe(0);
  const std::uint32_t flags = a->GetFlag();
  a->RotHui(0);
  EXPECT_TRUE(Near(At(a->GetAxe(0)), At(-x)));
  EXPECT_TRUE(a->Is(Accessoire3D::kRetourne));
  EXPECT_EQ(a->GetOrientation(), 90.0);
  a->RotHui(1);
  EXPECT_EQ(a->GetOrientation(), 270.0);
  EXPECT_EQ(a->GetInsertPtType(), 0);
  double stored = 0;
  // The new orientation is also written into the history command, so a later replay would work
  // from 270 degrees. GetParam counts from 1, so this reads the first parameter.
  ASSERT_EQ(a->GetHistoriquePos()->GetParam(&stored, 1), 0);
  EXPECT_EQ(stored, 270000.0);
  a->RotHui(2);
  a->RotHui(3);
  EXPECT_TRUE(Near(At(a->GetAxe(0)), At(x)));
  EXPECT_EQ(a->GetFlag(), flags);
  EXPECT_EQ(a->GetOrientation(), 90.0);
  EXPECT_EQ(a->GetInsertPtType(), 3);
}

TEST(AccessoireHistoTest, FourQuarterTurnsBringFrameAndOpeningBack)
{
  AccStand s;
  const std::uint32_t opening = AddOpening(s.t.base);
  const std::uint32_t frame = AddFrame(s, opening, 0, 10);
  ASSERT_EQ(s.Replay(frame), 0);
  // The corners are copied before the turn, because Rot2Hui renumbers the opening as well as
  // turning the frame.
  const std::vector<XPoint3> corners = blocstand::Corners(*static_cast<BlocGeo*>(s.t.base.GetElem(opening)));
  const XVecteur3 x = s.A(frame)->GetAxe(0), z = s.A(frame)->GetAxe(2);
  s.A(frame)->Rot2Hui(0);
  auto* o = static_cast<BlocGeo*>(s.t.base.GetElem(opening));
  // The corners turn a quarter in the wall face: bottom 0 takes old bottom 1, top 0 old bottom 0 ...
  EXPECT_TRUE(blocstand::SameCorners(*o, {corners[1], corners[5], corners[6], corners[2], corners[0], corners[4],
                                          corners[7], corners[3]}));
  // The frame's axes are exchanged together with their lengths: the new Z is the old X, and the
  // new X is the old Z reversed.
  EXPECT_TRUE(Near(At(s.A(frame)->GetAxe(2)), At(x)));
  EXPECT_TRUE(Near(At(s.A(frame)->GetAxe(0)), At(-z)));
  EXPECT_EQ(s.A(frame)->GetInsertPtType(), 15);
  // The remaining uses continue the numbering from 1, which completes the cycle of four.
  for (std::uint32_t k = 1; k < 4; ++k)
    s.A(frame)->Rot2Hui(k);
  EXPECT_TRUE(blocstand::SameCorners(*static_cast<BlocGeo*>(s.t.base.GetElem(opening)), corners));
  EXPECT_TRUE(Near(At(s.A(frame)->GetAxe(0)), At(x)));
  EXPECT_TRUE(Near(At(s.A(frame)->GetAxe(2)), At(z)));
  EXPECT_EQ(s.A(frame)->GetInsertPtType(), 10);

  // A frame whose opening is gone stays as it is.
  s.A(frame)->SetIDPere(99);
  s.A(frame)->Rot2Hui(0);
  EXPECT_TRUE(Near(At(s.A(frame)->GetAxe(0)), At(x)));
  EXPECT_EQ(s.A(frame)->GetInsertPtType(), 10);
}

// 1706 lies between handled commands (1705 and 1709), so the refusal has to come from the exact
// number and not from a range.
TEST(AccessoireHistoTest, UnknownCommandsAreNotRebuilt)
{
  AccStand s;
  const std::uint32_t id = s.AddAcc({}, 1706, {P::Pt({0, 0, 0})}, {0});
  EXPECT_EQ(s.A(id)->ExecuteHisto(s.A(id)->GetHistoriquePos()), -1);
}
