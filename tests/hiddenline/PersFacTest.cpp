// Engine facets and faces: their sizes, placement in areas, copies, face data, and the group's
// facet and face builders.
#include "EngineObjectSupport.h"
#include "PartitionSupport.h"

#include "foundation/BilanPers.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr XPoint3 kCarre[4] = {XPoint3(0, 0, 0), XPoint3(100, 0, 0), XPoint3(100, 100, 0), XPoint3(0, 100, 0)};

// Hides the facet with k thin slabs across x, so that its partition needs many words.
void Decouper(PersSur& s, int k)
{
  // The mask list lives in this local area and is gone on return; callers then read what
  // PartVisible left in the surface.
  EngineArea area(1 << 16);
  auto* list = area.Place<EqListe>();
  list->Init(1u << 16, kCA);
  list->AjouteFixe(kPA);
  for (int i = 0; i < k; ++i) {
    // Slab i lies between two opposed planes at x = a and a + 1. With k = 12 they start at 5,
    // 12.5, 20 and so on up to 87.5, so they stay apart inside the 100-wide square and each hides
    // 1 * 100 = 100 of its area. Above k = 90 they would overlap.
    double const a = 5 + 90.0 * i / k;
    XPlan const planes[2] = {XPlan(XPoint3(a, 0, 0), XVecteur3(-1, 0, 0)),
                             XPlan(XPoint3(a + 1, 0, 0), XVecteur3(1, 0, 0))};
    list->AjouteFac(2, planes);
  }
  s.PartVisible(*list);
}

}  // namespace

TEST(PersFacSizes, TheBudgetsOfFacetsAndFaces)
{
  // 208 is the smallest partition, 16 + 4 * 48; 192 and 412 are what a facet and a face cost
  // without it.
  EXPECT_EQ(PersFac::EvalueTaille(), 192u + 208u);
  EXPECT_EQ(PersFace::EvalueTaille(), 412u + 208u);
  EngineArea area(1 << 14);
  auto* fac = area.Place<PersFac>();
  fac->SetTaille(1 << 14);
  EXPECT_EQ(fac->GetTailleMini(), 400u);
  fac->Init(kCarre, Couleur(1));
  EXPECT_EQ(fac->GetTaille(), 400u) << "a whole partition counts its 48 minimum words";
  EXPECT_EQ(fac->GetTailleCopie(), 400u);
  EXPECT_EQ(fac->GetType(), PersObj::kFacette);

  EngineArea faceArea(1 << 14);
  auto* face = faceArea.Place<PersFace>();
  face->SetTaille(1 << 14);
  face->Init(kCarre);
  EXPECT_EQ(face->GetTaille(), 620u);
  EXPECT_EQ(face->GetType(), PersObj::kFace);

  // A partition of n words: 192 + 16 + 4n.
  std::vector<char> store(1 << 20);
  // The overflow store is shared by all facets and points at a local vector. It is set before the
  // cuts that may need it and cleared at the end, or later cuts could write to freed memory.
  CoupFac::InitSurplu(store.data(), store.size());
  Decouper(*fac, 12);
  std::int32_t const words = fac->GetCoupFac().GetNbCoupure();
  ASSERT_GT(words, 48);
  EXPECT_EQ(fac->GetTaille(), 400u) << "cutting leaves the size word alone";
  // The stored size does not follow the cut by itself; it has to be computed again before it
  // reflects the words beyond the first 48.
  fac->CalculTaille();
  EXPECT_EQ(fac->GetTaille(), 192u + 16u + 4u * static_cast<std::uint32_t>(words));
  EXPECT_EQ(fac->GetTailleCopie(), fac->GetTaille());
  fac->SetVraieTaille();
  EXPECT_EQ(fac->GetTailleMax(), fac->GetTaille());
  EXPECT_TRUE(area.GuardsIntact());
  CoupFac::InitSurplu(nullptr, 0);
}

TEST(PersFacPlacement, APartitionGrowsOnlyIntoTheRoomOfItsArea)
{
  std::vector<char> store(1 << 20);
  CoupFac::InitSurplu(store.data(), store.size());
  for (std::size_t bytes : {std::size_t{512}, std::size_t{700}, std::size_t{1024}, std::size_t{4096}}) {
    EngineArea area(bytes);
    auto* fac = area.Place<PersFac>();
    ASSERT_NE(fac, nullptr) << bytes;
    // The budget is far above each of the four area sizes, so real room is what limits the
    // partition. Twelve slabs hide 1200 of 10000, and 8800 must remain wherever the words are
    // stored.
    fac->SetTaille(1 << 20);
    fac->Init(kCarre, Couleur(1));
    Decouper(*fac, 12);
    EXPECT_LE(fac->GetOctets(), bytes);
    EXPECT_NEAR(fac->GetAire(), 10000 - 12 * 100, 1) << "what does not fit goes to the overflow store";
    EXPECT_TRUE(area.GuardsIntact()) << bytes;
  }
  CoupFac::InitSurplu(nullptr, 0);
}

TEST(PersFacCopies, CopiesKeepGeometryColoursPartitionAndFaceData)
{
  std::vector<char> store(1 << 20);
  CoupFac::InitSurplu(store.data(), store.size());
  EngineArea area(1 << 16);
  auto* face = area.Place<PersFace>();
  face->SetTaille(1 << 15);
  face->Init(kCarre, Couleur(0x123456));
  face->LumiereSimple();
  // The kind is a dimension, yet a text is set as well: the checks on the copy show that both sets
  // of data are carried over whatever the kind.
  face->SetTypeFace(kFaceCotation);
  TMatrice4 m;
  m.InitTranslate(1, 2, 3);
  face->MAJCotation(m);
  PTexte t;
  t.Init(XPoint3(1, 1, 1), XVecteur3(0, 1, 0), XVecteur3(1, 0, 0), 2.5);
  face->MAJTexte(t);
  face->SetHachure(PHachure());
  Decouper(*face, 4);
  // The copy goes right behind its source in the same area, so the source is changed and cut
  // first, while nothing lies after it.
  PersObj* copy = face->Copie(face->GetSuivant(), 1 << 15, area.End());
  ASSERT_NE(copy, nullptr);
  auto* c = static_cast<PersFace*>(copy);
  EXPECT_EQ(c->GetTypeFace(), kFaceCotation);
  XPoint3 moved(0, 0, 0);
  c->GetCotation().GetMatrice().Transforme(&moved, 1);
  EXPECT_EQ(moved, XPoint3(1, 2, 3)) << "a copy draws with the same transform";
  EXPECT_EQ(c->GetTexte().GetTaille(), 2.5);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(c->GetCoin(k), face->GetCoin(k));
    EXPECT_EQ(c->GetCouleurCoin(k), 0x123456u);
  }
  EXPECT_NEAR(c->GetAire(), face->GetAire(), 1e-9);
  EXPECT_EQ(c->GetAttribut().GetCouleurFac(), 0x123456u);
  EXPECT_TRUE(area.GuardsIntact());
  CoupFac::InitSurplu(nullptr, 0);
}

TEST(PersFacGroups, BuildersCommitSoundSurfacesAndCopyTheirKinds)
{
  // Anomaly counts are global, so they are cleared for the single report expected below to be this
  // test's own.
  gBilanPers.RAZGenerale();
  EngineArea area(1 << 16);
  auto* g = area.Place<PersGroupe>();
  g->Init(1u << 16);
  g->AjouteFac(kCarre, Couleur(1));
  XPoint3 const tri[3] = {XPoint3(0, 0, 10), XPoint3(50, 0, 10), XPoint3(0, 50, 10)};
  g->AjouteFac3(tri, Couleur(2));
  PTexte t;
  t.Init(XPoint3(), XVecteur3(0, 1, 0), XVecteur3(1, 0, 0), 1);
  g->AjouteFaceT(kCarre, Couleur(3), t);
  TMatrice4 m;
  m.InitTranslate(0, 0, 0);
  g->AjouteFaceC(kCarre, Couleur(4), m);
  ASSERT_EQ(g->GetNb(), 4);
  PersObj* o = g->GetFirst();
  EXPECT_EQ(o->GetType(), PersObj::kFacette);
  o = g->GetNext(o);
  EXPECT_EQ(o->GetType(), PersObj::kFacette);
  EXPECT_EQ(o->GetAttribut().GetCouleurSeg(), 2u) << "the triangle takes the attribute after its shape";
  // The triangle has two legs of 50 at a right angle, hence 50 * 50 / 2. It is also the one
  // surface at z = 10, which the volume check below relies on.
  EXPECT_NEAR(static_cast<PersFac*>(o)->GetAire(), 1250, 1e-3);
  o = g->GetNext(o);
  EXPECT_EQ(static_cast<PersFace*>(o)->GetTypeFace(), kFaceTexte);
  o = g->GetNext(o);
  EXPECT_EQ(static_cast<PersFace*>(o)->GetTypeFace(), kFaceCotation);
  EXPECT_EQ(g->GetNext(o), nullptr);
  Envelope const box = g->GetVolume();
  EXPECT_EQ(box.GetMax().z, 10);

  // A copy of the group copies every surface with its kind.
  EngineArea copyArea(1 << 16);
  auto* copy = copyArea.Place<PersGroupe>();
  // The budget is set first because the children copied by the second Init have to fit in it.
  copy->Init(1u << 16);
  copy->Init(*g);
  EXPECT_EQ(copy->GetNb(), 4);
  EXPECT_EQ(copy->GetTaille(), g->GetTaille());

  // A hidden facet is not committed; short of room the builder reports.
  auto* small = area.Place<PersGroupe>();
  // The 100 left beyond the group's own size is below the 400 a facet needs, so the budget refuses
  // it. Further down, 1000 is enough for the face's 620, and what keeps that one out is being
  // hidden.
  small->Init(PersGroupe::kTaille + 100);
  small->AjouteFac(kCarre, Couleur(1));
  EXPECT_EQ(small->GetNb(), 0);
  EXPECT_EQ(NbAnomalies(288, "PersGroupe"), 1);
  small->Init(PersGroupe::kTaille + 1000);
  // GetSFace hands out a face that is placed but not yet counted; it would join the group in
  // AjouteSuivantFace.
  PersFace* pending = small->GetSFace();
  ASSERT_NE(pending, nullptr);
  pending->Init(kCarre);
  pending->CacherTout();
  small->AjouteSuivantFace(*pending);
  EXPECT_EQ(small->GetNb(), 0);
  EXPECT_TRUE(area.GuardsIntact());
  EXPECT_TRUE(copyArea.GuardsIntact());
}

TEST(PersFacInit, DefaultsAreHiddenAtTheOriginWithPaletteColours)
{
  EngineArea area(4096);
  auto* fac = area.Place<PersFac>();
  // Neither surface gets an Init, so these checks fix the state that placement alone must leave
  // behind.
  EXPECT_TRUE(fac->EstVide());
  EXPECT_EQ(fac->VisibleGlobal(), kCA);
  EXPECT_EQ(fac->GetCoin(3), XPoint3());
  auto* face = PersElem::Placer<PersFace>(fac->GetSuivant(), area.End());
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->GetTypeFace(), kFacePlaine);
  EXPECT_TRUE(face->EstVide());
  for (int k = 1; k < 4; ++k)
    EXPECT_EQ(face->GetCouleurCoin(k), face->GetCouleurCoin(0));
}

// Random placement, commit, copy and cutting of facets, faces and arcs in areas of 0 to 8 KB: the
// children stay chained, their committed sizes add up, and nothing is written outside the area.
TEST(PersFacPlacement, RandomSequencesOfSurfacesAndArcsStayInsideTheirArea)
{
  std::vector<char> store(1 << 20);
  CoupFac::InitSurplu(store.data(), store.size());
  std::vector<char> segStore(1 << 18);
  CoupSeg::InitSurplu(segStore.data(), segStore.size());
  gBilanPers.RAZGenerale();
  std::mt19937 random(9);
  EngineArea masks(1 << 14);
  auto* list = masks.Place<EqListe>();
  list->Init(1u << 14, kCA);
  list->AjouteFixe(kPA);
  for (int i = 0; i < 6; ++i) {
    // The six slabs are 5 wide with gaps of 10: x = 10 to 15, 25 to 30, and so on up to 85 to 90.
    XPlan const planes[2] = {XPlan(XPoint3(10 + 15 * i, 0, 0), XVecteur3(-1, 0, 0)),
                             XPlan(XPoint3(15 + 15 * i, 0, 0), XVecteur3(1, 0, 0))};
    list->AjouteFac(2, planes);
  }
  long committed = 0;
  for (int round = 0; round < 200; ++round) {
    std::size_t const bytes = random() % 8193;
    EngineArea area(bytes);
    auto* g = area.Place<PersGroupe>();
    if (!g)
      continue;
    // The budget, 0 to 8999, is drawn apart from the bytes, 0 to 8192, so it can be below the
    // group's own size or above what the area holds.
    g->Init(static_cast<std::uint32_t>(random() % 9000));
    bool cut = false;
    for (int step = 0; step < 20; ++step) {
      double const d = 1 + random() % 100;
      XPoint3 const quad[4] = {XPoint3(0, 0, 0), XPoint3(d, 0, 0), XPoint3(d * 0.7, d, 0), XPoint3(0, d, 0)};
      switch (random() % 6) {
      case 0:
        g->AjouteFac(quad, Couleur(1));
        break;
      case 1:
        if (PersFace* f = g->GetSFace()) {
          f->Init(quad);
          g->AjouteSuivantFace(*f);
        }
        break;
      case 2:
        if (PersCer* c = g->GetSCer()) {
          c->Init(XPoint3(50, 0, 0), XVecteur3(0, 0, 1), d);
          c->SetCoupe(kVI);
          g->AjouteSuivantCer(*c);
        }
        break;
      case 3:
        // The source is itself a child of the group that receives the copy, so reading and writing
        // share one area.
        if (PersObj* first = g->GetFirst())
          g->Ajoute(*first);
        break;
      case 4:
        g->PartVisible(*list);
        // Cutting leaves the size words alone, so after it the children's sizes are no longer
        // compared with the group's total.
        cut = true;
        break;
      default:
        // A facet asked for and then abandoned must show up neither in the chain nor in the count.
        g->GetSFac();
        break;
      }
    }
    std::int32_t n = 0;
    std::uint32_t total = PersGroupe::kTaille;
    for (PersObj* c = g->GetFirst(); c; c = g->GetNext(c)) {
      ++n;
      total += c->GetTaille();
    }
    EXPECT_EQ(n, g->GetNb()) << round;
    committed += n;
    if (!cut) {
      EXPECT_EQ(g->GetTaille(), total) << round;
    }
    EXPECT_LE(g->GetSuivant(), static_cast<std::byte*>(area.End())) << round;
    EXPECT_TRUE(area.GuardsIntact()) << round;
  }
  // Keeps the test from passing because almost nothing was placed: 500 objects over 200 rounds is
  // an average of 2.5.
  EXPECT_GT(committed, 500) << "most areas hold some surfaces and arcs";
  CoupFac::InitSurplu(nullptr, 0);
  CoupSeg::InitSurplu(nullptr, 0);
}
