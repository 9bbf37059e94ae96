// Whole hidden-line runs through the run driver on generated scenes of element doubles, checked
// against the ray-cast oracle; stops at every phase, a run too large for memory, and the progress shown.
#include "KbArretStand.h"
#include "PartitionSupport.h"
#include "RunSupport.h"
#include "VisibilityOracle.h"

#include "database/ElementDoubles.h"
#include "database/PersProc.h"
#include "database/Preference.h"
#include "drawing/KbArret.h"
#include "foundation/BilanPers.h"
#include "foundation/Messages.h"
#include "foundation/TMemo.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersArret.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PrmCoupe.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/RapportPers.h"
#include "hiddenline/core/VolFac.h"
#include "hiddenline/core/Faclip.h"
#include "platform/ScriptedDialogServer.h"
#include "platform/framework/Input.h"
#include "platform/system/Memory.h"
#include "platform/system/Registration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

using namespace elemtest;

namespace {

// The faces of each element double, by the double's piece number: records are copied bytes, so
// they keep only the number.
std::vector<oracle::Scene> gPieces;

// When an element double presses Escape, as the user would while the run works.
enum class Escape : std::uint8_t { kNever, kSizing, kFeeding, kClassifying };

// A member of a mask list that hides nothing and presses Escape when the classification reaches it.
class EscapeMember : public EqFixe {
public:
  void PartVisible(PersObj& object) override
  {
    platform::input::KeyPressed(platform::kEscapeChar);
    EqFixe::PartVisible(object);
  }
};

// An element made of planar faces: its edges as segments, its convex faces as face volumes (from
// which the engine makes their occluders) and its concave faces as occluders of their own.
class FacesDouble : public Element3D {
public:
  FacesDouble() { taille = tailleMax = sizeof(FacesDouble); }

  oracle::Scene const& Piece() const { return gPieces[piece]; }
  std::uint32_t GetType() const override { return 0x7002; }
  std::int16_t CalculEncombrement() const override
  {
    Envelope box;
    box.InitVide();
    for (oracle::Polygon const& f : Piece().faces)
      for (XPoint3 const& p : f)
        box.Ajoute(p);
    XPoint3 lo = box.GetMin();
    XPoint3 hi = box.GetMax();
    SetEncombrement(&lo, &hi);
    return 1;
  }
  std::uint64_t GetTailleSeg() const override
  {
    if (escape == Escape::kSizing)
      platform::input::KeyPressed(platform::kEscapeChar);
    std::uint64_t edges = 0;
    for (oracle::Polygon const& f : Piece().faces)
      edges += f.size();
    return edges * PersSeg::EvalueTaille() + extra;
  }
  std::uint64_t GetTailleMasqueCoupe(PrmPers&) const override { return GetTailleMasque(); }
  std::uint64_t GetTailleVolume() const override { return Piece().faces.size() * VolFac4::EvalueTaille(); }
  std::uint64_t GetTailleMasque() const override
  {
    std::uint64_t size = EqListe::EvalueTaille() + Faclip::EvalueTaille(11);
    for (oracle::Polygon const& f : Piece().faces)
      size += oracle::IsConvex(f) ? Faclip::EvalueTaille(static_cast<std::int32_t>(f.size()) + 1) : 16384;
    return size;
  }
  void CreeSeg(PrmPers& prm) const override
  {
    if (escape == Escape::kFeeding)
      platform::input::KeyPressed(platform::kEscapeChar);
    for (oracle::Polygon const& f : Piece().faces)
      for (std::size_t i = 0; i < f.size(); ++i)
        prm.GetObjet()->AjouteSeg(f[i], f[(i + 1) % f.size()], GetAttributPers());
  }
  void CreeVolume(PrmPers& prm) const override
  {
    for (oracle::Polygon const& f : Piece().faces) {
      if (!oracle::IsConvex(f))
        continue;
      if (f.size() == 4)
        prm.GetVolume()->AjouteFac4(f.data());
      else if (f.size() == 3)
        prm.GetVolume()->AjouteFac3(f.data());
    }
  }
  void CreeMasque(PrmPers& prm) const override
  {
    Element3D::CreeMasque(prm);
    for (oracle::Polygon const& f : Piece().faces)
      if (!oracle::IsConvex(f))
        oracle::AddFaceOccluder(*prm.GetMasque(), f, prm.GetObs());
    if (escape == Escape::kClassifying) {
      auto* member = prm.GetMasque()->PlaceSuivant<EscapeMember>(EqFixe::kTaille, 0);
      member->Init(kVI);
      prm.GetMasque()->AjouteLeSuivant();
    }
  }

  std::uint32_t piece = 0;
  Escape escape = Escape::kNever;
  // Bytes announced beyond the element's own needs.
  std::uint64_t extra = 0;
};

class RunTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_EQ(InitPers(), 0);
    gPieces.clear();
    RegisterKbArretForEngine();
    gBilanPers.RAZGenerale();
  }
  void TearDown() override
  {
    platform::LimitMemoryForTesting(0);
    DeleteBufPers();
  }

  // One element double per face group of the scene: a box's six faces make one element.
  void Load(BaseDD& base, oracle::Scene const& scene, std::size_t perElement, Escape escape = Escape::kNever, std::size_t at = 0)
  {
    for (std::size_t i = 0; i < scene.faces.size(); i += perElement) {
      oracle::Scene piece;
      for (std::size_t k = i; k < std::min(scene.faces.size(), i + perElement); ++k)
        piece.faces.push_back(scene.faces[k]);
      gPieces.push_back(piece);
      std::uint32_t const n = static_cast<std::uint32_t>(gPieces.size() - 1);
      Add<FacesDouble>(base, [&](FacesDouble& e) {
        e.piece = n;
        e.escape = n == at ? escape : Escape::kNever;
      });
    }
    base.Unlock();
  }

  TestBase t;

private:
  KbArretStand stand_;
};

std::int32_t Anomalies691()
{
  return NbAnomalies(691, "BaseDD");
}

}  // namespace

TEST_F(RunTest, GeneratedScenesRunThroughTheDriverAgreeWithTheRayCast)
{
  oracle::Tally tally;
  oracle::Generator gen(22);
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    bool const perspective = round % 2 == 0;
    oracle::Scene const scene = gen.Make();
    PVec3 const eye = gen.Observer(perspective);
    TestBase fresh;
    gPieces.clear();
    Load(fresh.base, scene, 6);
    UnCalcul run(eye);
    RapportPers report;
    report.Init();
    ASSERT_EQ(run.Go(fresh.base, 1, &report), 0);
    EXPECT_EQ(run.count, static_cast<std::int32_t>(gPieces.size()));
    Check(scene, eye, run.Segments(), tally);
  }
  std::printf("run oracle: %ld samples, %ld skipped, %ld hidden, %ld wrong\n", tally.sampled, tally.skipped,
              tally.hidden, tally.wrong);
  EXPECT_EQ(tally.wrong, 0);
  EXPECT_LT(double(tally.skipped) / double(tally.sampled), 0.05);
  EXPECT_GT(tally.hidden, tally.sampled / 5);
  EXPECT_EQ(Anomalies691(), 0);
}

// Enough elements for the feed to put their occluders into runs of runs: boxes scattered over a wide
// field and in depth, one element per face, so that an element's occluder sits in a run far from the
// objects it hides in the feed's order and on the screen, and a run dismissed by its coarse member
// while one of its members hides something shows up as a wrong sample.
TEST_F(RunTest, OccludersGatheredIntoRunsOfRunsStillHideWhatTheyCover)
{
  oracle::Tally tally;
  oracle::Generator gen(7);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    bool const perspective = round % 2 == 0;
    oracle::Scene scene;
    for (int i = 0; i < 50; ++i) {
      auto const [a, b, c] = gen.BoxEdges();
      gen.Box(scene, XPoint3(gen.U(-200, 200), gen.U(-200, 200), gen.U(-200, 200)), a, b, c);
    }
    PVec3 const eye = gen.Observer(perspective);
    TestBase fresh;
    gPieces.clear();
    Load(fresh.base, scene, 1);
    UnCalcul run(eye);
    ASSERT_EQ(run.Go(fresh.base), 0);
    ASSERT_GT(run.count, 256);
    // Every fifth segment: the ray cast of each sample against every face is what takes the time.
    std::vector<PersSeg*> sampled;
    std::vector<PersSeg*> const all = run.Segments();
    for (std::size_t i = 0; i < all.size(); i += 5)
      sampled.push_back(all[i]);
    Check(scene, eye, sampled, tally);
  }
  std::printf("runs of runs oracle: %ld samples, %ld skipped, %ld hidden, %ld wrong\n", tally.sampled,
              tally.skipped, tally.hidden, tally.wrong);
  EXPECT_EQ(tally.wrong, 0);
  EXPECT_LT(double(tally.skipped) / double(tally.sampled), 0.05);
  EXPECT_GT(tally.hidden, tally.sampled / 10);
  EXPECT_EQ(Anomalies691(), 0);
}

namespace {

// The part of a polygon where the signed distance to the plane times side is not positive.
oracle::Polygon Garde(oracle::Polygon const& f, XPlan const& plane, double side)
{
  oracle::Polygon out;
  for (std::size_t i = 0; i < f.size(); ++i) {
    XPoint3 const& a = f[i];
    XPoint3 const& b = f[(i + 1) % f.size()];
    double const da = side * plane.DistanceAlgebrique(a);
    double const db = side * plane.DistanceAlgebrique(b);
    if (da <= 0)
      out.push_back(a);
    if ((da < 0 && db > 0) || (da > 0 && db < 0))
      out.push_back(a + (b - a) * (da / (da - db)));
  }
  return out;
}

// The three ways a run cuts: a section, a cut, and three planes of which only the domain in front of
// the last one is shown.
enum class Cut : std::uint8_t { kSection, kCoupe, kDomaines };

}  // namespace

TEST_F(RunTest, SectionRunsShowOnlyTheKeptDomainAndItsMatterHidesWhatLiesBehind)
{
  oracle::Tally tally;
  oracle::Generator gen(23);
  std::int32_t removed = 0;
  for (int round = 0; round < 24; ++round) {
    SCOPED_TRACE(round);
    bool const perspective = round % 2 == 0;
    Cut const cut = static_cast<Cut>(round % 3);
    oracle::Scene scene = gen.Make();
    // Concave outlines give their occluders only in plain runs.
    std::erase_if(scene.faces, [](oracle::Polygon const& f) { return !oracle::IsConvex(f); });
    PVec3 const eye = gen.Observer(perspective);
    XVecteur3 normal(gen.U(-1, 1), gen.U(-1, 1), gen.U(-1, 1));
    normal.Normer(1.0);
    XPlan const plane(XPoint3(gen.U(-30, 30), gen.U(-30, 30), gen.U(-30, 30)), normal);

    TestBase fresh;
    gPieces.clear();
    Load(fresh.base, scene, 6);
    UnCalcul run(eye);
    PrmCoupe& coupe = run.prm.GetCoupe();
    if (cut == Cut::kSection)
      coupe.InitSection(plane);
    else if (cut == Cut::kCoupe)
      coupe.InitCoupe(plane);
    else
      coupe.Init(plane, 10, 25);
    run.prm.SetModeCache(1);
    ASSERT_FALSE(run.prm.IsCacheSansCoupe());
    ASSERT_EQ(run.Go(fresh.base), 0);
    EXPECT_EQ(run.count, static_cast<std::int32_t>(gPieces.size()));

    // A section shows no domain, only its cut faces; a cut and the three planes keep what lies in
    // front of their last plane.
    if (cut == Cut::kSection) {
      EXPECT_TRUE(run.Segments().empty());
      continue;
    }
    XPlan last;
    coupe.GetPlan(last, coupe.GetNbPlan() - 1);
    double const side = last.Voir(last.GetOrigine() + last.GetNormal() * 10.0) == kVI ? -1.0 : 1.0;
    oracle::Scene kept;
    for (oracle::Polygon const& f : scene.faces) {
      oracle::Polygon const part = Garde(f, last, side);
      if (part.size() >= 3)
        kept.faces.push_back(part);
    }
    auto see = [&](XPoint3 const& x, long double skin) {
      double const d = side * last.DistanceAlgebrique(x);
      if (std::fabs(d) < 0.5)
        return oracle::Seen::Unsure;
      if (d > 0) {
        ++removed;
        return oracle::Seen::Hidden;
      }
      return oracle::Cast(kept, eye, x, skin);
    };
    CheckWith(see, run.Segments(), tally);
  }
  std::printf("section oracle: %ld samples, %ld skipped, %ld hidden, %ld wrong, %d in removed domains\n",
              tally.sampled, tally.skipped, tally.hidden, tally.wrong, removed);
  EXPECT_EQ(tally.wrong, 0);
  EXPECT_LT(double(tally.skipped) / double(tally.sampled), 0.05);
  EXPECT_GT(removed, tally.sampled / 5);
  EXPECT_GT(tally.hidden, tally.sampled / 3);
  EXPECT_EQ(Anomalies691(), 0);
}

namespace {

// A box of 10 units at x0, seen from far in front: the boxes of a row hide nothing of each other.
oracle::Scene Row(int n)
{
  oracle::Scene scene;
  oracle::Generator gen(1);
  for (int i = 0; i < n; ++i)
    gen.Box(scene, XPoint3(20.0 * i, 0, 0), XVecteur3(10, 0, 0), XVecteur3(0, 10, 0), XVecteur3(0, 0, 10));
  return scene;
}

PVec3 Front()
{
  PVec3 eye;
  eye.Init(XPoint3(40, -300, 60));
  return eye;
}

// Records what the run reports of its progress.
class ProgressLog : public PersProgression {
public:
  void Avance(PhasePers phase, std::uint32_t fait, std::uint32_t total) override
  {
    steps.push_back({phase, fait, total});
  }
  struct Step {
    PhasePers phase;
    std::uint32_t fait;
    std::uint32_t total;
  };
  std::vector<Step> steps;
};

}  // namespace

TEST_F(RunTest, EscapeStopsTheRunAtEachPhaseLeavingWellFormedObjects)
{
  struct Case {
    const char* what;
    Escape escape;
    bool objects;
    std::size_t fedGroups;
  };
  // Element 2 of 4 presses Escape: while sizing nothing is laid out; while feeding the elements up
  // to it are fed, later ones are not; while classifying everything is fed, but the run stops.
  Case const cases[] = {
      {"sizing", Escape::kSizing, false, 0},
      {"feeding", Escape::kFeeding, true, 3},
      {"classifying", Escape::kClassifying, true, 4},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    platform::input::Reset();
    TestBase base;
    gPieces.clear();
    Load(base.base, Row(4), 6, c.escape, 2);
    UnCalcul run(Front());
    EXPECT_EQ(run.Go(base.base), 1);
    EXPECT_EQ(run.count, 4);
    EXPECT_EQ(gKbArretStartCount, 0);
    EXPECT_EQ(run.result.HasBlock(), c.objects);
    if (!c.objects)
      continue;
    EXPECT_EQ(static_cast<std::size_t>(run.prm.GetObjet()->GetNb()), c.fedGroups);
    for (PersSeg* s : run.Segments())
      EXPECT_TRUE(WellFormed(s->GetCoupSeg()));
  }
}

TEST_F(RunTest, ARunBeyondTheMemoryAnswers2AndOneWithoutVisibilityLeavesEverythingVisible)
{
  Load(t.base, Row(3), 6);
  {
    UnCalcul run(Front());
    platform::LimitMemoryForTesting(1000);
    EXPECT_EQ(run.Go(t.base), 2);
    platform::LimitMemoryForTesting(0);
    EXPECT_EQ(run.count, 3);
    EXPECT_FALSE(run.result.HasBlock());
  }
  UnCalcul run(Front());
  EXPECT_EQ(run.Go(t.base, 0), 0);
  std::vector<PersSeg*> const segments = run.Segments();
  EXPECT_EQ(segments.size(), 3u * 24u);
  for (PersSeg* s : segments)
    EXPECT_EQ(s->GetCoupSeg().VisibleGlobal(), kVI);
}

TEST_F(RunTest, AnElementLargerThanTheScratchAreasKeepsAllItsOccluders)
{
  // One element of 16 boxes, 96 faces: its face volumes and occluders pass the scratch areas' shares.
  oracle::Scene scene;
  oracle::Generator gen(3);
  for (int i = 0; i < 16; ++i)
    gen.Box(scene, XPoint3(15.0 * (i % 4), 15.0 * (i / 4), 0), XVecteur3(10, 0, 0), XVecteur3(0, 10, 0),
            XVecteur3(0, 0, 10));
  Load(t.base, scene, scene.faces.size());
  ASSERT_GT(t.base.GetElem(1)->FGetTailleVolume(), 10000u);
  t.base.Unlock();
  PVec3 eye;
  eye.Init(XPoint3(-150, -200, 120));
  UnCalcul run(eye);
  ASSERT_EQ(run.Go(t.base), 0);
  oracle::Tally tally;
  Check(scene, eye, run.Segments(), tally);
  EXPECT_EQ(tally.wrong, 0);
  EXPECT_GT(tally.hidden, tally.sampled / 5);
  EXPECT_EQ(NbAnomalies(332, "VolGroupe"), 0);
}

TEST_F(RunTest, EstimatesBeyondFourGigabytesAnswer2InsteadOfWrapping)
{
  Load(t.base, Row(2), 6);
  // 2^32 + a little: cut to 32 bits it would look like a small buffer.
  Get<FacesDouble>(t.base, 1)->extra = (std::uint64_t{1} << 32) + 16;
  t.base.Unlock();
  UnCalcul run(Front());
  EXPECT_EQ(run.Go(t.base), 2);
  EXPECT_GT(run.prm.GetTailleObjet(), std::uint64_t{1} << 32);
  EXPECT_FALSE(run.result.HasBlock());
}

TEST_F(RunTest, ARunWantingNothingFeedsNothingInTheSmallestBuffer)
{
  Load(t.base, Row(2), 6);
  UnCalcul run(Front());
  run.prm.GetFiltre() = PrmFiltre{};
  EXPECT_EQ(run.Go(t.base), 0);
  EXPECT_EQ(run.count, 0);
  EXPECT_EQ(run.prm.GetTailleObjet(), PrmPers::kMinObjet);
  EXPECT_EQ(run.prm.GetObjet()->GetNb(), 0);
}

TEST_F(RunTest, TheRunReportsFeedingAndClassificationUpToTheirTotals)
{
  ProgressLog log;
  PersProgression* saved = platform::Registration<PersProgression>::Get();
  platform::Registration<PersProgression>::Set(&log);
  Load(t.base, Row(5), 6);
  UnCalcul run(Front());
  EXPECT_EQ(run.Go(t.base), 0);
  platform::Registration<PersProgression>::Set(saved);

  std::vector<std::uint32_t> fed;
  std::vector<std::uint32_t> classified;
  for (ProgressLog::Step const& s : log.steps) {
    (s.phase == PhasePers::kAlimentation ? fed : classified).push_back(s.fait);
    EXPECT_EQ(s.total, 5u);
  }
  EXPECT_EQ(fed, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(classified, (std::vector<std::uint32_t>{1, 2, 3, 4, 5}));
}

TEST_F(RunTest, TheStatusLineShowsProgressAFewTimesASecondAndTheLastStep)
{
  if (!gMess)
    LoadMessageTables();
  ScriptedDialogServer dialogs;
  ProgressionStatut statut;
  for (std::uint32_t i = 1; i <= 1000; ++i)
    statut.Avance(PhasePers::kAlimentation, i, 1000);
  ASSERT_GE(dialogs.statusTexts.size(), 2u);
  EXPECT_LE(dialogs.statusTexts.size(), 10u);
  EXPECT_EQ(dialogs.statusTexts.back(), "Hidden lines: 1000 of 1000 elements fed.");
}

TEST_F(RunTest, AnEyeInsideABoxSeesOnlyThatBoxFromWithin)
{
  oracle::Scene const scene = Row(3);
  Load(t.base, scene, 6);
  PVec3 eye;
  eye.Init(XPoint3(25, 5, 5));
  UnCalcul run(eye);
  EXPECT_EQ(run.Go(t.base), 0);
  oracle::Tally tally;
  Check(scene, eye, run.Segments(), tally);
  EXPECT_EQ(tally.wrong, 0);
  EXPECT_EQ(NbAnomalies(691, "BaseDD"), 0);
}
