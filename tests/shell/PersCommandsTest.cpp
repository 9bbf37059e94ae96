// The perspective and section commands: the command table, a run on the document's drawing and its
// end-of-run messages, the view light, and the result written into a new document.
#include "ShellFixture.h"

#include "../platform/ScriptedDialogServer.h"
#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/ElementDoubles.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "hiddenline/core/PersArret.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/RapportPers.h"
#include "platform/system/Memory.h"
#include "shell/TKuVView.h"
#include "conversion/PersLumiere.h"
#include "shell/TKuvDocPers.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <utility>
#include <vector>

namespace kuvtest {
namespace {

// An element that gives a run one engine segment between its two points.
class LineDouble : public Element3D {
public:
  // Both sizes cover the whole derived object, so that the two points count as part of the
  // element.
  LineDouble() { taille = tailleMax = sizeof(LineDouble); }
  std::uint32_t GetType() const override { return 0x7003; }
  std::int16_t CalculEncombrement() const override
  {
    // Sorting each axis on its own keeps lo at or below hi whichever way the segment runs: from
    // (100, 0, 0) to (0, 50, 0) the box is (0, 0, 0) to (100, 50, 0).
    XPoint3 lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    XPoint3 hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    SetEncombrement(&lo, &hi);
    return 1;
  }
  // The size announced here has to match what CreeSeg adds, which is one segment. An element
  // adding more would need a larger answer.
  std::uint64_t GetTailleSeg() const override { return PersSeg::EvalueTaille(); }
  void CreeSeg(PrmPers& prm) const override { prm.GetObjet()->AjouteSeg(a, b, GetAttributPers()); }

  XPoint3 a;
  XPoint3 b;
};

class PersCommandsTest : public ShellFixture {
protected:
  // A fatal failure here makes the test framework skip the test body, so the tests can use doc and
  // its drawing without checking them again.
  void SetUp() override
  {
    ShellFixture::SetUp();
    doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetDessin(), nullptr);
  }
  void TearDown() override
  {
    // Lifts the limit even if a test ended before doing so itself; otherwise the fixture's
    // teardown and the following tests would run short of memory.
    platform::LimitMemoryForTesting(0);
    ShellFixture::TearDown();
  }

  void AddSegment(TKuvDoc* d, XPoint3 a, XPoint3 b)
  {
    elemtest::Add<LineDouble>(*d->GetBase(), [&](LineDouble& e) {
      e.a = a;
      e.b = b;
    });
  }

  // This is the document's live record and not a copy, so a value written through it counts for
  // the next command.
  PersParam& Settings() { return *doc->GetPreferences()->fPersParam; }

  // Looks for the text anywhere in an alert. Alerts at the end of a run are posted, so the tests
  // call ProcessPostedCommands first; without it an expected absence would prove nothing.
  bool Alerted(ScriptedDialogServer& server, const std::string& text)
  {
    return std::any_of(server.asked.begin(), server.asked.end(),
                       [&](const auto& a) { return a.text.find(text) != std::string::npos; });
  }

  // Keeps the fixed words before the first placeholder, so a message can be recognised whatever
  // numbers were filled in. Without a '%' find gives npos and the whole text is returned.
  static std::string Prefix(std::int16_t message)
  {
    std::string text = GetKuvMessage(message);
    return text.substr(0, text.find('%'));
  }

  TKuvDoc* doc = nullptr;
};

TEST_F(PersCommandsTest, CommandTable_HandlesItsOwnCommandsAndStartsTheViewpointTools)
{
  // These numbers lie inside the range of the perspective commands but belong to other handlers,
  // so the table must pass them on. The two numbers after the loop test the outside of the range.
  for (std::int16_t c = 27004; c <= 27010; ++c)
    EXPECT_EQ(doc->DoCmdPers(c), kCmdNotMine) << c;
  EXPECT_EQ(doc->DoCmdPers(26999), kCmdNotMine);
  EXPECT_EQ(doc->DoCmdPers(27015), kCmdNotMine);
  // This has to come before the fakes are registered below: the same three numbers are refused
  // without a tool maker and accepted with one.
  for (std::int16_t c : {27000, 27012, 27013})
    EXPECT_EQ(doc->DoCmdPers(c), kCmdNotMine) << "no tool registered for " << c;
  for (std::uint32_t c : {27000u, 27012u, 27013u}) {
    RegisterFake(c, false);
    EXPECT_EQ(doc->DoCmdPers(static_cast<std::int16_t>(c)), kCmdDone);
    ASSERT_NE(doc->FonctionActive(), nullptr);
    EXPECT_EQ(doc->FonctionActive()->GetCommand(), c);
  }
  // The list of makers called shows that each command built its tool once, in the order given.
  EXPECT_EQ(made, (std::vector<std::uint32_t>{27000, 27012, 27013}));
}

TEST_F(PersCommandsTest, PlainAndSectionCommands_SetTheSectionModeOrOpenTheirPageWithOption)
{
  ScriptedDialogServer server;
  AddSegment(doc, {0, 0, 0}, {100, 0, 0});
  // Starts from 1 because the plain command writes 0: if the Option path changed the setting by
  // mistake, the check below would see it.
  Settings().fSectionOn = 1;
  server.optionKey = true;
  EXPECT_EQ(doc->DoMenuChoice(27002), kCmdDone);
  EXPECT_EQ(Settings().fSectionOn, 1) << "Option changes no setting";
  EXPECT_FALSE(doc->HasPersResult()) << "and runs nothing";
  server.optionKey = false;
  // The same command without Option writes the mode and then runs. 27002 clears fSectionOn and
  // 27003 sets it, so the two calls in turn show both directions.
  EXPECT_EQ(doc->DoMenuChoice(27002), kCmdDone);
  EXPECT_EQ(Settings().fSectionOn, 0);
  EXPECT_TRUE(doc->HasPersResult());
  EXPECT_EQ(doc->DoMenuChoice(27003), kCmdDone);
  EXPECT_EQ(Settings().fSectionOn, 1);
  EXPECT_TRUE(doc->HasPersResult());
}

TEST_F(PersCommandsTest, Run_DrawsTheResultPrintsTheTimesAndRestoresTheClipType)
{
  ScriptedDialogServer server;
  AddSegment(doc, {0, 0, 0}, {100, 0, 0});
  AddSegment(doc, {0, 50, 0}, {100, 50, 0});
  TDessin* drawing = doc->GetDessin();
  // A clip type chosen beforehand lets the test see that the run puts back what it found, and
  // SetPers(0) makes the later 1 the work of this run.
  drawing->SetTypeClip(TDessin::kClipCoupe);
  drawing->SetPers(0);
  EXPECT_EQ(doc->DoCmdPers(27001), kCmdDone);
  EXPECT_TRUE(doc->HasPersResult()) << "the result block stays for the next commands";
  EXPECT_EQ(drawing->IsPers(), 1);
  EXPECT_EQ(drawing->GetTypeClip(), TDessin::kClipCoupe);
  // Searching backwards from position 0 can match only at the start, so this is a test for "begins
  // with". The text is streamed to show up on failure.
  EXPECT_EQ(StatusLine(doc).rfind(Prefix(165), 0), 0u) << StatusLine(doc);
  EXPECT_NE(StatusLine(doc).find("2 of 2"), std::string::npos) << StatusLine(doc);
  // The posted commands must run before the absence of the alert means anything.
  application->ProcessPostedCommands();
  EXPECT_FALSE(Alerted(server, Prefix(148)));
  // Any other command frees the result; 27014 and 27011 work on it.
  EXPECT_EQ(doc->DoMenuChoice(27009), kCmdNotMine);
  EXPECT_FALSE(doc->HasPersResult());
}

// The blocks released while the observer is set.
std::vector<std::pair<const char*, std::size_t>> gReleased;

TEST_F(PersCommandsTest, RunAgain_RunsIntoTheLastResultsBlockInsteadOfReleasingIt)
{
  // A view moved with hidden lines on runs at every step: the last result's block is run into
  // again rather than released and taken afresh from the system.
  ScriptedDialogServer server;
  AddSegment(doc, {0, 0, 0}, {100, 0, 0});
  AddSegment(doc, {0, 50, 0}, {100, 50, 0});
  TDessin* drawing = doc->GetDessin();
  doc->CalculPers();
  ASSERT_TRUE(doc->HasPersResult());
  ASSERT_NE(drawing->GetClipVue(), nullptr);
  // The address is kept as raw bytes because it is compared with the ranges of released blocks and
  // is not read through after the second run.
  const char* const first = reinterpret_cast<const char*>(drawing->GetClipVue()->GetPrmPers()->GetObjet());
  ASSERT_NE(first, nullptr);
  gReleased.clear();
  // The observer is a plain function pointer, so the lambda can capture nothing and has to write
  // to the global list. The previous observer is put back before the checks, which keeps releases
  // made later out of the list.
  platform::DisposeObserver const saved = platform::SetDisposeObserver(
      [](const void* bytes, std::size_t size) { gReleased.emplace_back(static_cast<const char*>(bytes), size); });
  // Clears the mark left by the first run, so that the check for 1 below speaks for the second
  // one.
  drawing->SetPers(0);
  doc->CalculPers();
  platform::SetDisposeObserver(saved);
  // The object need not stand at the start of its block, so the test asks whether its address
  // falls in the half-open range of a released block. Comparing start addresses alone could miss
  // such a release.
  EXPECT_TRUE(std::none_of(gReleased.begin(), gReleased.end(),
                           [&](auto const& block) { return first >= block.first && first < block.first + block.second; }))
      << "the last result's block is not released";
  EXPECT_EQ(reinterpret_cast<const char*>(drawing->GetClipVue()->GetPrmPers()->GetObjet()), first);
  EXPECT_EQ(drawing->IsPers(), 1) << "the new result is drawn";
  EXPECT_NE(StatusLine(doc).find("2 of 2"), std::string::npos) << StatusLine(doc);
  // Any other command still releases it.
  EXPECT_EQ(doc->DoMenuChoice(27009), kCmdNotMine);
  EXPECT_FALSE(doc->HasPersResult());
}

TEST_F(PersCommandsTest, RedrawInTheHiddenLineDisplay_ShowsARunsResultInsteadOfTheElements)
{
  ScriptedDialogServer server;
  AddSegment(doc, {0, 0, 0}, {100, 0, 0});
  TDessin* drawing = doc->GetDessin();
  TKuVView* view = doc->GetDrawingView();
  ASSERT_NE(view, nullptr);
  // The expectations hold for drawing without OpenGL, so the test stops here if the view uses it.
  ASSERT_EQ(drawing->UseOpenGL(), 0);
  drawing->SetPers(0);
  // With the setting off, a redraw must neither run the engine nor mark the drawing. The same call
  // with the setting on then does both, so the setting alone makes the difference.
  Settings().fHiddenLineDisplay = 0;
  doc->Tracer(view);
  EXPECT_FALSE(doc->HasPersResult());
  EXPECT_EQ(drawing->IsPers(), 0);

  Settings().fHiddenLineDisplay = 1;
  doc->Tracer(view);
  EXPECT_TRUE(doc->HasPersResult());
  EXPECT_EQ(drawing->IsPers(), 1);
  EXPECT_NE(StatusLine(doc).find("1 of 1"), std::string::npos) << StatusLine(doc);
}

TEST_F(PersCommandsTest, RunWithoutMemory_AlertsWithResult2AndRestoresTheClipType)
{
  ScriptedDialogServer server;
  AddSegment(doc, {0, 0, 0}, {100, 0, 0});
  TDessin* drawing = doc->GetDessin();
  // Another clip type than in the successful run, since the failing path has to restore it as
  // well.
  drawing->SetTypeClip(TDessin::kClipSection);
  drawing->SetPers(0);
  platform::LimitMemoryForTesting(1024);
  doc->CalculPers();
  // The limit is lifted before the posted alert is shown, so the alert has memory to work with.
  // Its text still reports the shortage: 1024 bytes are about 0.001 MB, printed as 0.0.
  platform::LimitMemoryForTesting(0);
  EXPECT_EQ(drawing->IsPers(), 0) << "nothing is drawn";
  EXPECT_EQ(drawing->GetTypeClip(), TDessin::kClipSection);
  application->ProcessPostedCommands();
  EXPECT_TRUE(Alerted(server, Prefix(148)));
  EXPECT_TRUE(Alerted(server, "result 2"));
  // The largest block the program could still have is the free memory, here held to 1 KB.
  EXPECT_TRUE(Alerted(server, "largest free block of memory is 0.0 MB"));
}

TEST_F(PersCommandsTest, RunStoppedByTheUser_ShowsTheStopAndPostsNoAlert)
{
  ScriptedDialogServer server;
  for (int i = 0; i < 20; ++i)
    AddSegment(doc, {0, 10.0 * i, 0}, {100, 10.0 * i, 0});
  TDessin* drawing = doc->GetDessin();
  drawing->SetTypeClip(TDessin::kClipCoupe);
  drawing->SetPers(0);
  // With this setting at 0.0 the key pressed below is noticed even in a run this short. It is
  // pressed before the run begins, so it is already waiting at the first poll.
  gPref->fKbArret.Set(0.0);
  platform::input::KeyPressed(platform::kEscapeChar);
  doc->CalculPers();
  // Drops what is left of the key press, which could otherwise stop a later run.
  platform::input::Reset();
  EXPECT_EQ(drawing->IsPers(), 0);
  EXPECT_EQ(drawing->GetTypeClip(), TDessin::kClipCoupe);
  // The whole history of the status line is searched here; the next test demands that the stop be
  // the last text.
  EXPECT_NE(std::find(server.statusTexts.begin(), server.statusTexts.end(), GetKuvMessage(174)),
            server.statusTexts.end());
  // A stop asked for by the user is not an error, so even after the posted commands have run there
  // must be no alert.
  application->ProcessPostedCommands();
  EXPECT_FALSE(Alerted(server, Prefix(148)));
}

TEST_F(PersCommandsTest, HiddenLinesCommandStopped_LeavesTheStopAsTheLastWordOnTheStatusLine)
{
  ScriptedDialogServer server;
  for (int i = 0; i < 20; ++i)
    AddSegment(doc, {0, 10.0 * i, 0}, {100, 10.0 * i, 0});
  gPref->fKbArret.Set(0.0);
  platform::input::KeyPressed(platform::kEscapeChar);
  // Goes through the menu and not directly to CalculPers, because the menu path writes the
  // command's name to the status line after the run and could cover the stop message.
  doc->DoMenuChoice(27002);
  platform::input::Reset();
  ASSERT_FALSE(server.statusTexts.empty());
  EXPECT_EQ(server.statusTexts.back(), GetKuvMessage(174)) << "the command's own name does not hide the stop";

  // A run that completes is followed by the command's name as before.
  server.statusTexts.clear();
  doc->DoMenuChoice(27002);
  ASSERT_FALSE(server.statusTexts.empty());
  EXPECT_NE(server.statusTexts.back(), GetKuvMessage(174));
}

// Records the pixel size of every plain drawing of the elements.
class RecordingPass : public DrawingPass {
public:
  void Trace(BaseDD&, TDessin& drawing) override { pixelSizes.push_back(drawing.GetPixelTaille()); }
  bool FlushGL(BaseDD&, TDessin&) override { return false; }
  std::vector<double> pixelSizes;
};

// The user presses Escape when the run first reports its progress.
class EscapeAtFirstReport : public PersProgression {
public:
  void Avance(PhasePers, std::uint32_t, std::uint32_t) override
  {
    // The key is pressed once, but the counter goes on, so a test can tell from it whether the run
    // continued after the press.
    if (reports++ == 0)
      platform::input::KeyPressed(platform::kEscapeChar);
  }
  int reports = 0;
};

TEST_F(PersCommandsTest, StoppedRedrawInTheHiddenLineDisplay_DrawsTheNewViewWithEveryLineAndSaysSo)
{
  ScriptedDialogServer server;
  // The segments are 1,000,000 long and cover 390,000 in height, so the view can be scaled around
  // a centre inside them.
  for (int i = 0; i < 40; ++i)
    AddSegment(doc, {0, 10000.0 * i, 0}, {1000000, 10000.0 * i, 0});
  TDessin* drawing = doc->GetDessin();
  TKuVView* view = doc->GetDrawingView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(drawing->UseOpenGL(), 0);
  gPref->fKbArret.Set(0.0);
  RecordingPass pass;
  // The pass is registered by address and lives on the stack, so the former one has to be put back
  // before this test returns.
  DrawingPass* const savedPass = DrawingPassRegistration::Set(&pass);
  Settings().fHiddenLineDisplay = 1;
  doc->Tracer(view);
  ASSERT_EQ(drawing->IsPers(), 1) << "the complete run is the picture";
  // No plain drawing was recorded: when the run completes, its result replaces the drawing of the
  // elements.
  EXPECT_TRUE(pass.pixelSizes.empty());

  // The view zooms in; the redraw's run is stopped at its first progress report.
  XPoint2 centre(500000, 200000);
  // Takes a scale that differs from the present one, 20 if it is 50 and otherwise 50. With an
  // unchanged scale, a picture drawn at the old one could not be told from a correct one.
  std::int32_t const zoomed = drawing->GetPixelTaille() == 50 ? 20 : 50;
  ASSERT_EQ(drawing->SetScale(&centre, 1, zoomed, 1), 0);
  ASSERT_EQ(drawing->GetPixelTaille(), zoomed);
  EscapeAtFirstReport escape;
  PersProgression* const savedProgress = platform::Registration<PersProgression>::Set(&escape);
  doc->Tracer(view);
  platform::Registration<PersProgression>::Set(savedProgress);
  platform::input::Reset();
  DrawingPassRegistration::Set(savedPass);

  EXPECT_EQ(escape.reports, 1) << "the run stops at the poll after its first report";
  EXPECT_FALSE(doc->HasPersResult());
  EXPECT_EQ(drawing->IsPers(), 0) << "the picture no longer claims to be a hidden-line picture";
  // One entry means that the fallback drew the elements a single time. None would leave the view
  // without the new picture, two would mean drawing it twice.
  ASSERT_EQ(pass.pixelSizes.size(), 1u) << "the elements are drawn once, at the view's new scale";
  EXPECT_DOUBLE_EQ(pass.pixelSizes.front(), drawing->GetPixelTaille());
  ASSERT_FALSE(server.statusTexts.empty());
  EXPECT_EQ(server.statusTexts.back(), GetKuvMessage(174)) << "the last word on the status line";
  application->ProcessPostedCommands();
  EXPECT_FALSE(Alerted(server, Prefix(148)));
}

// Whatever the person types during a run (a zoom key, an arrow, Ctrl+W, the wheel) would throw its
// picture away: the run gives way at its next poll, says it stopped, and leaves no result behind.
class KeyAtFirstReport : public PersProgression {
public:
  // Takes a plain function pointer, so the lambdas in the case table must not capture anything.
  explicit KeyAtFirstReport(void (*press)()) : fPress(press) {}
  void Avance(PhasePers, std::uint32_t, std::uint32_t) override
  {
    if (reports++ == 0)
      fPress();
  }
  int reports = 0;

private:
  void (*fPress)();
};

TEST_F(PersCommandsTest, InputDuringARun_StopsItAndTheStatusLineSaysSo)
{
  struct Case {
    const char* name;
    void (*press)();
    bool stops;
  };
  // The four fresh inputs stop the run. The last case passes true to mark the key as repeating,
  // and such a key must not stop it, or a key held down would prevent the picture from being
  // finished.
  const Case cases[] = {
      {"the zoom key", [] { platform::input::KeyPressed('>'); }, true},
      {"an arrow", [] { platform::input::KeyPressed(platform::kRightArrowChar); }, true},
      {"Ctrl+W", [] {
         platform::input::SetModifiers(platform::kCommandKey);
         platform::input::KeyPressed('w');
       }, true},
      {"a wheel turn", [] { platform::input::WheelTurned(); }, true},
      {"a key held from before, repeating", [] { platform::input::KeyPressed('>', true); }, false},
  };
  ScriptedDialogServer server;
  for (int i = 0; i < 20; ++i)
    AddSegment(doc, {0, 10.0 * i, 0}, {100, 10.0 * i, 0});
  gPref->fKbArret.Set(0.0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each case without leftover input, and clearing the texts makes back() below belong to
    // this case.
    platform::input::Reset();
    server.statusTexts.clear();
    KeyAtFirstReport key(c.press);
    PersProgression* const saved = platform::Registration<PersProgression>::Set(&key);
    doc->DoMenuChoice(27002);
    platform::Registration<PersProgression>::Set(saved);
    platform::input::Reset();
    // At least one report proves that the input was really sent; without it the case that must not
    // stop would pass for nothing.
    EXPECT_GE(key.reports, 1);
    EXPECT_EQ(doc->HasPersResult(), !c.stops);
    EXPECT_EQ(doc->GetDessin()->IsPers(), c.stops ? 0 : 1);
    ASSERT_FALSE(server.statusTexts.empty());
    // Compares two truth values, so it demands the stop message in the stopped cases and forbids
    // it in the completed one.
    EXPECT_EQ(server.statusTexts.back() == GetKuvMessage(174), c.stops) << server.statusTexts.back();
  }
  application->ProcessPostedCommands();
}

// A hidden-line picture replaced by every line (a zoom redraws the view after the run) never stays
// under a status line that says hidden lines were computed.
TEST_F(PersCommandsTest, ViewRedrawnAfterAHiddenLineRun_TheStatusLineSaysEveryLineIsShown)
{
  ScriptedDialogServer server;
  AddSegment(doc, {0, 0, 0}, {100, 0, 0});
  AddSegment(doc, {0, 50, 0}, {100, 50, 0});
  // Leftover input would stop the run, and the test needs a completed picture to replace.
  platform::input::Reset();
  doc->DoMenuChoice(27002);
  TDessin* drawing = doc->GetDessin();
  TKuVView* view = doc->GetDrawingView();
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(drawing->IsPers(), 1);
  EXPECT_EQ(StatusLine(doc), "Hidden lines computed.") << "the command's words, no number";
  // This redraw runs with the hidden-line display left as it opened, so it draws the elements,
  // clears the mark and puts message 520 in place of the earlier words.
  doc->Tracer(view);
  EXPECT_EQ(drawing->IsPers(), 0);
  EXPECT_EQ(StatusLine(doc), GetKuvMessage(520));
  // With the line emptied and the mark already at 0, a second redraw must stay silent: the message
  // belongs to the change from one picture to the other, not to every redraw.
  doc->AfficheMessage("");
  doc->Tracer(view);
  EXPECT_EQ(StatusLine(doc), "") << "a redraw of every line says nothing more";
}

TEST_F(PersCommandsTest, ViewLight_RisesFromTheHorizontalPartOfTheView)
{
  double const s45 = std::sin(M_PI / 4);
  double const c44 = std::cos(44 * M_PI / 180);
  double const s44 = std::sin(44 * M_PI / 180);
  struct Case {
    XVecteur3 vue;
    XVecteur3 attendu;
  };
  // From the east: V = (1, 0, 0), U = (0, 0, 1), S = -V x U = (0, 1, 0).
  // Straight down or up: U = (0, 1, 0), V keeps its own direction and S = -V x U = (±1, 0, 0).
  Case const cases[] = {
      {{5, 0, 3}, {s45, c44 * s45, s44 * s45}},
      {{0, 0, 1}, {c44 * s45, s44 * s45, s45}},
      {{0, 0, 40}, {c44 * s45, s44 * s45, s45}},
      {{0, 0, -2}, {-c44 * s45, s44 * s45, -s45}},
      {{1e-12, 0, 40}, {c44 * s45, s44 * s45, s45}},
  };
  for (Case const& c : cases) {
    // The lengths 1 and 40 must give the same light. The view with x = 1e-12 must count as
    // vertical: taking its tiny horizontal part as a direction would give the light from the east.
    XVecteur3 const d = DirectionLumiereVue(c.vue);
    EXPECT_NEAR(d.x, c.attendu.x, 1e-9) << c.vue.x << " " << c.vue.z;
    EXPECT_NEAR(d.y, c.attendu.y, 1e-9) << c.vue.x << " " << c.vue.z;
    EXPECT_NEAR(d.z, c.attendu.z, 1e-9) << c.vue.x << " " << c.vue.z;
    EXPECT_NEAR(d.Norme(), 1.0, 1e-9);
  }
}

TEST_F(PersCommandsTest, NewDocForPers_ComputesFirstAndMarksEveryElementOfTheResult)
{
  ScriptedDialogServer server;
  AddSegment(doc, {0, 0, 0}, {100, 0, 0});
  AddSegment(doc, {0, 50, 0}, {100, 50, 0});
  std::size_t const before = application->GetDocuments().size();
  // No run came before, so the command has to compute the result itself before it can write it.
  EXPECT_EQ(doc->DoMenuChoice(27011), kCmdDone);
  ASSERT_EQ(application->GetDocuments().size(), before + 1);
  // The new document is expected at the end of the application's list; the cast gives null if it
  // is of another kind.
  auto* result = dynamic_cast<TKuvDoc*>(application->GetDocuments().back().get());
  ASSERT_NE(result, nullptr);
  BaseDD* base = result->GetBase();
  ASSERT_EQ(base->GetNbElem(), 2u);
  // Element ids start at 1 and the last one equals the count, hence the inclusive bound.
  for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id)
    EXPECT_TRUE(base->GetElem(id)->Is(0x40)) << id;
  base->Unlock();
  EXPECT_NE(base->IsModified(), 0);
  EXPECT_FALSE(doc->HasPersResult()) << "the command always ends with the result released";
  application->ProcessPostedCommands();
  EXPECT_FALSE(Alerted(server, GetKuvMessage(151)));
}

// The user presses Escape when the engine asks for the k-th time whether to stop; the program's own
// poll then answers.
class StopAtPoll : public PersArret {
public:
  // Does not own the real poll, which may be null; a null one answers "go on".
  StopAtPoll(PersArret* real, long k) : real_(real), k_(k) {}
  bool KbArret() override
  {
    // Counts from 1 and compares for equality, so the key is pressed once at most. It is pressed
    // before the real poll is asked, which lets that same poll see it.
    if (++polls == k_)
      platform::input::KeyPressed(platform::kEscapeChar);
    return real_ != nullptr && real_->KbArret();
  }
  long polls = 0;

private:
  PersArret* real_;
  long k_;
};

TEST_F(PersCommandsTest, NewDocForPers_AfterAStoppedRunRecomputesOrWritesNothing)
{
  ScriptedDialogServer server;
  for (int i = 0; i < 40; ++i)
    AddSegment(doc, {0, 10000.0 * i, 0}, {1000000, 10000.0 * i, 0});
  PersArret* const saved = platform::Registration<PersArret>::Get();
  gPref->fKbArret.Set(0.0);
  // With LONG_MAX the key is not pressed in practice, so this object serves to count the polls of
  // a complete run.
  StopAtPoll never(saved, LONG_MAX);
  platform::Registration<PersArret>::Set(&never);
  doc->CalculPers();
  long const polls = never.polls;
  // At least 3 also keeps polls / 3 at 1 or more; a poll number of 0 would not be reached, as
  // counting starts at 1. With 9 polls the cases stop at 1, 3 and 6.
  ASSERT_GE(polls, 3) << "the run asks for a stop while feeding and while classifying";
  // Frees the complete result, so that the first case does not start with something to reuse.
  doc->LibereMemoirePers();
  struct Case {
    const char* when;
    long poll;
  };
  Case const cases[] = {{"at the first poll", 1}, {"a third of the way", polls / 3}, {"two thirds of the way", 2 * polls / 3}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.when);
    StopAtPoll stop(saved, c.poll);
    platform::Registration<PersArret>::Set(&stop);
    doc->CalculPers();
    // Takes the Escape away before the next command, whose run would otherwise stop on it too.
    platform::input::Reset();
    EXPECT_FALSE(doc->HasPersResult()) << "a stopped run leaves nothing to reuse";
    std::size_t const before = application->GetDocuments().size();
    // 27011 after the stop runs again; this time nobody stops it and the whole result is written.
    platform::Registration<PersArret>::Set(&never);
    EXPECT_EQ(doc->DoMenuChoice(27011), kCmdDone);
    ASSERT_EQ(application->GetDocuments().size(), before + 1);
    auto* result = dynamic_cast<TKuvDoc*>(application->GetDocuments().back().get());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetBase()->GetNbElem(), 40u);
    result->GetBase()->Unlock();
    // A 27011 whose own run is stopped writes no document.
    StopAtPoll again(saved, c.poll);
    platform::Registration<PersArret>::Set(&again);
    std::size_t const count = application->GetDocuments().size();
    // The command still answers kCmdDone, since it was handled; the unchanged number of documents
    // shows that nothing was written.
    EXPECT_EQ(doc->DoMenuChoice(27011), kCmdDone);
    platform::input::Reset();
    EXPECT_EQ(application->GetDocuments().size(), count);
    EXPECT_FALSE(doc->HasPersResult());
  }
  // The registered polls are locals of this test, so the program's own one has to be back before
  // it ends.
  platform::Registration<PersArret>::Set(saved);
}

TEST_F(PersCommandsTest, EngineNotStartedAtLaunch_RunsRefuseUntilItCanStartThenCompute)
{
  // The launch step found too little memory for the engine's work zone.
  ScriptedDialogServer server;
  AddSegment(doc, {0, 0, 0}, {100, 0, 0});
  AddSegment(doc, {0, 50, 0}, {100, 50, 0});
  TDessin* drawing = doc->GetDessin();
  // Puts the engine in the state of a failed launch by releasing its zone; the null check confirms
  // it.
  DeleteBufPers();
  ASSERT_EQ(gZoneBufPers, nullptr);

  // 1024 bytes are too few to start the engine, so this run must end before any computing.
  platform::LimitMemoryForTesting(1024);
  drawing->SetPers(0);
  doc->CalculPers();
  platform::LimitMemoryForTesting(0);
  application->ProcessPostedCommands();
  EXPECT_EQ(gZoneBufPers, nullptr);
  EXPECT_EQ(drawing->IsPers(), 0) << "nothing drawn as if hidden lines were removed";
  EXPECT_FALSE(doc->HasPersResult());
  EXPECT_NE(StatusLine(doc).rfind(Prefix(165), 0), 0u) << "no word of a completed run: " << StatusLine(doc);
  // Message 544 is expected and 148 is not: an engine that cannot start is reported differently
  // from a run that fails.
  EXPECT_TRUE(Alerted(server, GetKuvMessage(544))) << "the person is told why";
  EXPECT_FALSE(Alerted(server, Prefix(148)));

  // With memory back, the next run starts the engine and computes.
  doc->CalculPers();
  EXPECT_NE(gZoneBufPers, nullptr);
  EXPECT_EQ(drawing->IsPers(), 1);
  EXPECT_EQ(StatusLine(doc).rfind(Prefix(165), 0), 0u) << StatusLine(doc);
  EXPECT_NE(StatusLine(doc).find("2 of 2"), std::string::npos) << StatusLine(doc);
}

}  // namespace
}  // namespace kuvtest
