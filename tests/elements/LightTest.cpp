// Lights and the sun: declinations and directions, the luminance laws, the initialisers' choice of
// laws, and the shadow pass with and without the engine's colouring.
#include "database/ViewParams.h"
#include "elements/building/Light.h"
#include "foundation/BilanPers.h"
#include "foundation/Fontes.h"
#include "foundation/Numeric.h"
#include "hiddenline/EngineObjectSupport.h"
#include "elements/building/OmbrageServices.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolPers.h"
#include "platform/graphics/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kPi = std::numbers::pi;

double Declinaison(int n)
{
  // Day 80 gives (80 + 285) / 365, a whole turn, so the declination is 0. Day 172 falls close to a
  // quarter turn further on and gives nearly asin(0.4), about 0.41.
  return std::asin(0.4 * std::sin(2 * kPi * (n + 285) / 365.0));
}

BDate Le(int month, int day, int hour = 12, int minute = 0)
{
  return BDate(2024, std::int16_t(month), std::int16_t(day), std::int16_t(hour), std::int16_t(minute), 0);
}

PersParam Reglages(int month, int day, int hour, int shadow = 75, int lit = 0)
{
  // The hour is stored one higher than the clock hour, so midnight is 1 and noon 13. The shadow
  // and lit percentages feed the attenuated and amplified settings.
  PersParam p;
  p.fSunMonth.Set(std::int16_t(month));
  p.fSunDay.Set(std::int16_t(day));
  p.fSunHour.Set(std::int16_t(hour + 1));
  p.fSunMinute.Set(1);
  p.fAttenuatedLight.Set(std::uint16_t(shadow));
  p.fAmplifiedLight.Set(std::uint16_t(lit));
  return p;
}

}  // namespace

TEST(Heliodon, DeclinationsFollowTheDayOfTheYear)
{
  struct Case {
    const char* name;
    BDate date;
    // The day number counts February as 28 days even though Le uses 2024: 21 March is 31 + 28 + 21
    // = 80, and 31 December is 365.
    int n;
  } const cases[] = {
      {"1 January", Le(1, 1), 1},
      {"21 March", Le(3, 21), 80},
      {"21 June", Le(6, 21), 172},
      {"31 December", Le(12, 31), 365},
  };
  for (Case const& c : cases)
    EXPECT_NEAR(Heliodon::GetDeclinaison(c.date), Declinaison(c.n), 1e-12) << c.name;
  // Plain figures, so that an error shared by the helper above and the tested code would still
  // show.
  EXPECT_NEAR(Heliodon::GetDeclinaison(Le(1, 1)), -0.40, 0.01);
  EXPECT_NEAR(Heliodon::GetDeclinaison(Le(6, 21)), 0.41, 0.01);
}

TEST(Heliodon, AMonthOutsideTheYearCountsAsDay80AndIsReported)
{
  for (int month : {0, 13}) {
    // The report is cleared on each pass; otherwise the state left by month 0 would satisfy the
    // check for month 13.
    gBilanPers.RAZGenerale();
    EXPECT_NEAR(Heliodon::GetDeclinaison(Le(month, 5)), Declinaison(80), 1e-12) << month;
    EXPECT_EQ(gBilanPers.GetEtat(), 1) << month;
  }
}

TEST(Heliodon, SunDirectionByHourLatitudeAndNorth)
{
  // No latitude is set before the first check, which relies on a new Heliodon standing on the
  // equator.
  Heliodon sun;
  // 21 March has no declination: at noon on the equator the sun stands straight up.
  XVecteur3 d = sun.GetDirSoleil(Le(3, 21, 12), 0.7);
  // The north angle of 0.7 has no effect here, as turning about the vertical leaves a vertical
  // direction unchanged.
  EXPECT_NEAR(d.x, 0, 1e-12);
  EXPECT_NEAR(d.y, 0, 1e-12);
  EXPECT_NEAR(d.z, 1, 1e-12);
  // At 45 degrees north the noon sun is 45 degrees high in the south (minus y).
  sun.SetLatitude(kPi / 4);
  d = sun.GetDirSoleil(Le(3, 21, 12), 0);
  EXPECT_NEAR(d.y, -std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(d.z, std::sqrt(0.5), 1e-12);
  // At 18:00 the hour angle is a quarter turn: the sun sets in the west (minus x), turned by north.
  d = sun.GetDirSoleil(Le(3, 21, 18), kPi / 2);
  // With no declination the sun sets due west at this latitude too. A quarter turn then takes (-1,
  // 0) to (0, -1), which also fixes the sense in which north turns.
  EXPECT_NEAR(d.x, 0, 1e-12);
  EXPECT_NEAR(d.y, -1, 1e-12);
  EXPECT_NEAR(d.z, 0, 1e-12);
  // Midnight in winter: below the horizon.
  EXPECT_LT(sun.GetDirSoleil(Le(1, 1, 0), 0).z, 0);
}

TEST(ColorLight, LawsChangeTheColourChannelByChannel)
{
  // The colour already there and the object's own colour differ in each channel, so the checks
  // show which of the two a law starts from.
  const std::uint32_t object = 0x00FF8040, current = 0x00102030;
  const XPoint3 P(0, 0, 0);
  ColorLight law;
  law.InitNoColor();
  EXPECT_EQ(law.GetCouleur(P, current, object), current);
  law.InitObjetFixe();
  EXPECT_EQ(law.GetCouleur(P, current, object), object);
  law.InitFixe();
  law.SetCouleurGris();
  EXPECT_EQ(law.GetCouleur(P, current, object), ColorFromClut(7));
  // Three quarters of each 16-bit channel, packed back by its high byte.
  law.InitAttenue(75);
  // Attenuation works on the object's colour, not the current one: 0xFF becomes 0xBF, 0x80 becomes
  // 0x60 and 0x40 becomes 0x30.
  EXPECT_EQ(law.GetCouleur(P, current, object), 0x00BF6030u);
  law.InitAmplifie(0);
  // Amplifying by 0 changes nothing and by 100 reaches white, even for the weakest channel, 0x40.
  EXPECT_EQ(law.GetCouleur(P, current, object), object);
  law.InitAmplifie(100);
  EXPECT_EQ(law.GetCouleur(P, current, object), 0x00FFFFFFu);
  law.InitAttenue(400);
  // Four times 0x40 already passes the top of a channel, so all three must stop at 0xFF instead of
  // wrapping round.
  EXPECT_EQ(law.GetCouleur(P, current, object), 0x00FFFFFFu);
}

TEST(ColorLight, DistanceLawsKeepTheirColourNearAndClampFarAway)
{
  PVec3 source;
  source.Init(XPoint3(0, 0, 0));
  const std::uint32_t current = 0x00808080;
  for (std::uint32_t loi : {std::uint32_t(ColorLight::kUnSurX), std::uint32_t(ColorLight::kUnSurXX)}) {
    ColorLight law;
    law.InitDistance(loi, source, 100.0);
    law.SetCouleurGris();
    // At 50, inside the distance of 100, the law gives its own colour alone and does not add the
    // current one.
    EXPECT_EQ(law.GetCouleur(XPoint3(50, 0, 0), current, 0), law.GetCouleurLoi()) << loi;
    const double x = 1e6;
    // At a distance of 1000000 the factor is 1000000 / 100 = 10000 for kUnSurX, and 1000000 /
    // 10000 = 100 for kUnSurXX, which divides by the square of 100.
    const double k = loi == ColorLight::kUnSurX ? x / 100.0 : x / 1e4;
    const RGBColor own = BColor2RGBColor(law.GetCouleurLoi()), cur = BColor2RGBColor(current);
    RGBColor want;
    // The limit is applied while the value is still a double, because converting a larger one to
    // 16 bits would be undefined.
    want.red = std::uint16_t(std::min(65535.0, own.red * k + cur.red));
    want.green = std::uint16_t(std::min(65535.0, own.green * k + cur.green));
    want.blue = std::uint16_t(std::min(65535.0, own.blue * k + cur.blue));
    EXPECT_EQ(law.GetCouleur(XPoint3(x, 0, 0), current, 0), RGBColor2BColor(want)) << loi;
  }
  ColorLight unknown;
  // 9 is not one of the distance laws. It is accepted here and answered when a colour is asked
  // for, with a fixed palette colour and a report.
  unknown.InitDistance(9, source, 100.0);
  gBilanPers.RAZGenerale();
  EXPECT_EQ(unknown.GetCouleur(XPoint3(), current, 0), ColorFromClut(2));
  EXPECT_EQ(gBilanPers.GetEtat(), 1);
}

TEST(Light, InitialisersChooseTheLawsByTheLightsHeight)
{
  // Different percentages for shadow (75) and lit (20) make it visible which one a law has taken.
  PersParam p = Reglages(7, 14, 14, 75, 20);
  struct Case {
    const char* name;
    XVecteur3 d;
    std::uint32_t litLaw;
    // The vector points towards the light, so a negative z means it shines from below. Lit parts
    // are then dimmed by the shadow percentage, 75, while a level light with z = 0 still counts as
    // lighting from above.
    std::int32_t litValue;
  } const cases[] = {
      {"from above", {1, 1, 1}, ColorLight::kAmplifie, 20},
      {"level", {1, 0, 0}, ColorLight::kAmplifie, 20},
      {"from below", {1, 1, -1}, ColorLight::kAttenue, 75},
  };
  for (Case const& c : cases) {
    Light light;
    light.InitInfini(c.d, p);
    EXPECT_EQ(light.GetOmbre().GetLoi(), ColorLight::kAttenue) << c.name;
    EXPECT_EQ(light.GetOmbre().GetValeur(), 75) << c.name;
    EXPECT_EQ(light.GetEclaire().GetLoi(), c.litLaw) << c.name;
    EXPECT_EQ(light.GetEclaire().GetValeur(), c.litValue) << c.name;
    EXPECT_EQ(light.GetClipCouleur().GetCouleurLoi(), ColorFromClut(7)) << c.name;
    EXPECT_TRUE(light.GetSource().IsVecteur()) << c.name;
  }
  PersParam winterNight = Reglages(1, 1, 0);
  Light sun;
  sun.InitHeliodon(winterNight);
  EXPECT_LT(sun.GetSource().GetVecteur().z, 0);
  EXPECT_EQ(sun.GetEclaire().GetLoi(), ColorLight::kAttenue);
  // A lit percentage of 0 leaves lit parts in their own colour by day.
  PersParam summerNoon = Reglages(6, 21, 12, 75, 0);
  // The same light is initialised again, so the attenuated law left by the winter night must be
  // replaced.
  sun.InitHeliodon(summerNoon);
  EXPECT_GT(sun.GetSource().GetVecteur().z, 0);
  EXPECT_EQ(sun.GetEclaire().GetCouleur(XPoint3(), 0, 0x00123456), 0x00123456u);
}

namespace {

// The objects of a group and of its sub-groups that are not empty.
std::int32_t Objets(PersGroupe& g)
{
  // Groups are not counted themselves; they add what they hold, at whatever depth, so an empty
  // sub-group adds 0.
  std::int32_t n = 0;
  for (PersObj* o = g.GetFirst(); o; o = g.GetNext(o)) {
    if (o->GetType() == PersObj::kGroupe)
      n += Objets(*static_cast<PersGroupe*>(o));
    else if (!o->EstVide())
      ++n;
  }
  return n;
}

// Records the laws a group is coloured with and how many objects it holds.
class ColorationEnregistree : public OmbrageServices {
public:
  void Colorer(PersGroupe& g, ColorLight const& law) override
  {
    // Entries at the same index in laws and sizes come from the same call. The size is taken now,
    // as the group may change once the call has returned.
    laws.push_back(law.GetLoi());
    sizes.push_back(Objets(g));
  }
  std::vector<std::uint32_t> laws;
  std::vector<std::int32_t> sizes;
};

struct ShadowStand : ::testing::Test {
  static constexpr int kSegments = 20;
  void SetUp() override
  {
    // The tolerances are set up before any geometry is stored.
    InitPersTolerances();
    // The pass works only on results of more than 1024 bytes.
    for (int i = 0; i < kSegments; ++i)
      objects.group->AjouteSeg(XPoint3(0, 100.0 * i, 0), XPoint3(1000, 100.0 * i, 0), Plain());
    // The volume group lives inside volumeArea, so its pointer is good just as long as the area.
    // Its 65536 bytes leave half of the area's 131072 spare.
    volumes = volumeArea.Place<VolGroupe>();
    volumes->Init(1 << 16);
    light.InitInfini(XVecteur3(0, 0, 1), settings);
    // prm points at the fixture's own group, so the tests can read the outcome of the pass from
    // objects.group.
    prm.SetObjet(objects.group);
    prm.SetVolume(volumes);
  }
  // The registration is global and holds the address of a recorder local to the test body, which
  // is gone by now. Clearing it also gives the test without colouring its starting state.
  void TearDown() override { OmbrageServicesRegistration::Set(nullptr); }

  Stores stores;
  ObjetsTest objects;
  EngineArea volumeArea{1 << 17};
  VolGroupe* volumes = nullptr;
  PersParam settings;
  Light light;
  PrmPers prm;
};

}  // namespace

TEST_F(ShadowStand, WithoutTheEngineColouringTheResultGetsSimpleLighting)
{
  gBilanPers.RAZGenerale();
  light.Ombrer(prm);
  // The lack of colouring is reported, yet the objects stay in the group: lighting falls back, it
  // does not drop lines.
  EXPECT_EQ(gBilanPers.GetEtat(), 1);
  EXPECT_EQ(objects.group->GetNb(), kSegments);
}

TEST_F(ShadowStand, WithoutVolumesEverythingIsLitAndNothingShadowed)
{
  ColorationEnregistree coloration;
  OmbrageServicesRegistration::Set(&coloration);
  gBilanPers.RAZGenerale();
  light.Ombrer(prm);
  // The shadow law is passed first, then the lit law, which is the amplified one because the light
  // is overhead.
  const std::vector<std::uint32_t> laws = {ColorLight::kAttenue, ColorLight::kAmplifie};
  EXPECT_EQ(coloration.laws, laws);
  ASSERT_EQ(coloration.sizes.size(), 2u);
  // The shadow group is still handed over when it is empty, so there are two calls even with
  // nothing in shadow.
  EXPECT_EQ(coloration.sizes[0], 0);
  EXPECT_EQ(coloration.sizes[1], kSegments);
  // The lit lines must be back in the result group after the pass, none lost or doubled.
  EXPECT_EQ(Objets(*objects.group), kSegments);
}

TEST_F(ShadowStand, ARoofOverHalfTheLinesShadowsThatHalf)
{
  ColorationEnregistree coloration;
  OmbrageServicesRegistration::Set(&coloration);
  // The roof hangs at z = 100 and covers x from -10 to 500 and y from -50 to 5000. The lines run
  // from x = 0 to 1000 at y = 0 to 1900, so each one passes out from under it at x = 500.
  const XPoint3 roof[4] = {{-10, -50, 100}, {500, -50, 100}, {500, 5000, 100}, {-10, 5000, 100}};
  volumes->AjouteFac4(roof);
  light.Ombrer(prm);
  ASSERT_EQ(coloration.sizes.size(), 2u);
  // Each of the 20 lines is split at x = 500 into a shadowed piece and a lit one, so both groups
  // hold 20 objects, not 10.
  EXPECT_EQ(coloration.sizes[0], kSegments);
  EXPECT_EQ(coloration.sizes[1], kSegments);
}
