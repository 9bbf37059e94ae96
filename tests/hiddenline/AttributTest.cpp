// Render attributes: emptiness, copies and what each override forces.
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/PTexte.h"

#include <gtest/gtest.h>

namespace {

// Checks how a plain attribute reports itself empty and how it copies, then how a modifier
// rewrites one. Sample supplies a known attribute, LookOf reads back six of its values, and
// ExpectLook compares them one at a time so that a failure names the value. In the override table
// each case prepares a fresh modifier, applies it to a new Sample and compares the outcome.
Attribut Sample()
{
  Attribut a;
  a.Init();
  a.SetTextureSeg(3);
  a.SetEpaisFac(2);
  a.SetBrosseSeg(9);
  a.SetCouleurSeg(0x112233);
  a.SetCouleurFac(0x445566);
  a.SetLayer(7);
  a.SetId(12);
  a.SetSousId(-4);
  return a;
}

struct Look {
  std::int32_t texture, epais;
  std::uint32_t brosse, seg, fac, layer;
};

Look LookOf(Attribut const& a)
{
  // Sample writes texture, thickness and brush under one of the names Seg and Fac, and they are
  // read here under the other, so the two names must reach one value. Only the colours are kept
  // apart.
  return {a.GetTextureFac(), a.GetEpaisSeg(), a.GetBrosseFac(), a.GetCouleurSeg(), a.GetCouleurFac(), a.GetLayer()};
}

void ExpectLook(Attribut const& a, Look l)
{
  Look got = LookOf(a);
  EXPECT_EQ(got.texture, l.texture);
  EXPECT_EQ(got.epais, l.epais);
  EXPECT_EQ(got.brosse, l.brosse);
  EXPECT_EQ(got.seg, l.seg);
  EXPECT_EQ(got.fac, l.fac);
  EXPECT_EQ(got.layer, l.layer);
}

}  // namespace

TEST(Attribut, EmptyWhenTextureIsMinusOneOrThicknessNegative)
{
  struct Case {
    std::int32_t texture, epais;
    bool empty;
  };
  // The texture must be exactly -1 to count as empty, so -2 does not, while a thickness of -2 does
  // just as -1 does.
  for (Case c : {Case{-1, 0, true}, Case{0, -2, true}, Case{0, -1, true}, Case{0, 0, false}, Case{-2, 3, false}}) {
    Attribut a;
    a.Init();
    a.SetTextureSeg(c.texture);
    a.SetEpaisSeg(c.epais);
    EXPECT_EQ(a.EstVide(), c.empty) << c.texture << " " << c.epais;
  }
}

TEST(Attribut, CopyLeavesTheDrawingFlagsOfTheTarget)
{
  Attribut source = Sample();
  source.GetDFlag().SetON(5);
  Attribut target;
  target.Init(source);
  ExpectLook(target, LookOf(source));
  EXPECT_EQ(target.GetId(), 12u);
  EXPECT_EQ(target.GetSousId(), -4);
  EXPECT_FALSE(target.GetDFlag().IsOn(5));
}

TEST(ModifAttribut, EachOverrideForcesOnlyItsFlaggedValues)
{
  struct Case {
    char const* name;
    void (*setup)(ModifAttribut&);
    Look expected;
  };
  Case const cases[] = {
    {"fresh Init forces everything", [](ModifAttribut& m) { m.Init(); }, {0, 0, 0, 0, 0, 1}},
    {"grey keeps the layer",
     [](ModifAttribut& m) {
       m.Init();
       m.InitGrisaille();
     },
     {1, 5, 0, 0xAAAAAA, 0xAAAAAA, 7}},
    {"segment colour also forces the held face colour",
     [](ModifAttribut& m) {
       m.Init();
       // Init forces everything; this lifts the forcing but leaves the held zeros. Fixing the
       // segment colour then forces the held face colour 0 over Sample's 0x445566.
       m.SetFlagsVariable();
       m.SetCouleurSegFixe(0xFF0000);
     },
     {3, 2, 9, 0xFF0000, 0, 7}},
    {"texture and layer alone",
     [](ModifAttribut& m) {
       m.Init();
       m.SetFlagsVariable();
       m.SetTextureFixe(-1);
       m.SetLayerFixe(4);
     },
     {-1, 2, 9, 0x112233, 0x445566, 4}},
    {"variable again after fixed",
     [](ModifAttribut& m) {
       // Nothing below frees the brush, so the 0 held since Init still replaces Sample's 9.
       m.Init();
       m.TextureVariable();
       m.EpaisVariable();
       m.LayerVariable();
       m.CouleurVariable();
     },
     {3, 2, 0, 0x112233, 0x445566, 7}},
  };
  ModifAttribut::fGrisailleCouleur = 0xAAAAAA;
  for (Case const& c : cases) {
    ModifAttribut m;
    c.setup(m);
    Attribut a = Sample();
    m.Modifier(a);
    SCOPED_TRACE(c.name);
    ExpectLook(a, c.expected);
    EXPECT_EQ(a.GetId(), 12u);
  }
}

TEST(ModifAttribut, HidesEverythingOnlyWhenMinusOneIsForced)
{
  ModifAttribut m;
  m.Init();
  m.SetFlagsVariable();
  m.SetTextureSeg(-1);
  EXPECT_FALSE(m.CacheTout()) << "held but not forced";
  m.SetTextureFixe(-1);
  EXPECT_TRUE(m.CacheTout());
  // Freeing the texture first means that the last answer can come only from the forced thickness.
  m.TextureVariable();
  m.SetEpaisFixe(-1);
  EXPECT_TRUE(m.CacheTout());
}

TEST(ModifAttribut, CopyCarriesTheHatchAndTheFlags)
{
  auto* base = reinterpret_cast<BaseDD*>(0x1000);
  ModifAttribut m;
  m.Init();
  m.SetFlagsVariable();
  m.SetHachureFixe(6, base);
  // A forced -1 makes CacheTout on the copy depend on both the value and its flag having been
  // carried over.
  m.SetEpaisFixe(-1);
  ModifAttribut copy;
  copy.Init(m);
  EXPECT_EQ(copy.GetHachure(), 6u);
  EXPECT_EQ(copy.GetBaseHachure(), base);
  EXPECT_TRUE(copy.IsHachureFixe());
  EXPECT_TRUE(copy.CacheTout());
  PHachure h;
  h.Init(6, base);
  PHachure h2;
  h2.Init(h);
  EXPECT_EQ(h2.GetBase(), base);
  PTexte t;
  t.Init({1, 2, 3}, {0, 1, 0}, {1, 0, 0}, 5.0);
  t.Init();
  EXPECT_EQ(t.GetTaille(), 0.0);
  EXPECT_EQ(t.GetOrigine().x, 0.0);
}
