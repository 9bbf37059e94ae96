// Holding an arrow key in the drawing view: the first press moves the view without redrawing, each
// automatic repetition redraws, the release asks for one redraw and starts a new series.
#include "NewDocument.h"
#include "drawing/TDessin.h"
#include "shell/CommandHandlers.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace kuvtest {
namespace {

// Counts redraws and records commands while an arrow key is pressed, repeated and released in a
// real document. CountingPass replaces the drawing pass, RecordingEtat catches state commands, and
// IdleTool gives the document a tool that does nothing with them. The test compares the counters
// before and after each key event, over two series.
class CountingPass : public DrawingPass {
public:
  void Trace(BaseDD&, TDessin&) override { ++traces; }
  bool FlushGL(BaseDD&, TDessin&) override { return true; }
  int traces = 0;
};

// Records the state commands that reach the end of the chain.
class RecordingEtat : public CommandHandler {
public:
  std::int16_t DoCommand(TKuvDoc&, std::int16_t command) override
  {
    // Nothing is forwarded, so a redraw command is only noted here and does not reach the drawing
    // pass.
    asked.push_back(command);
    return kCmdDone;
  }
  bool Handles(std::int16_t) const override { return true; }
  std::vector<std::int16_t> asked;
};

class IdleTool : public Fonction {
public:
  explicit IdleTool(std::uint32_t command) : Fonction(command) {}
  bool EstRepetitive() const override { return true; }
};

TEST(ArrowKeys, ASeriesRedrawsAtEachRepeatNotAtTheFirstPressAndOnceAtTheRelease)
{
  // Declared outside the block, like etat, so both outlive the application that calls them through
  // registered pointers.
  CountingPass pass;
  DrawingPassRegistration::Set(&pass);
  RegisterToolMaker(9998, [](std::uint32_t c) { return std::make_unique<IdleTool>(c); });
  RecordingEtat etat;
  {
    TApplicationKuV application;
    TKuvDoc* doc = LaunchWithNewDocument(application);
    ASSERT_NE(doc, nullptr);
    RegisterCommandHandler(HandlerSlot::Etat, &etat);
    TKuVView* view = doc->GetDrawingView();
    ASSERT_TRUE(view->IsTarget());
    ASSERT_EQ(doc->DoMenuChoice(32201), kCmdDone) << "a parallel view, whose observer turns";
    QApplication::processEvents();
    const std::string left = "\x1C";
    // The second round shows that the release ended the first series: otherwise its first press
    // would count as a repetition and redraw.
    for (int series = 0; series < 2; ++series) {
      Photo before;
      doc->GetDessin()->GetCurrentPhoto(&before);
      // The base for this series: the press must leave it unchanged, and the three repetitions
      // bring it to +1, +2 and +3.
      int traces = pass.traces;
      EXPECT_EQ(doc->BDoKeyDown(left, 0), kCmdDone);
      EXPECT_EQ(pass.traces, traces) << "the first press does not redraw";
      Photo after;
      doc->GetDessin()->GetCurrentPhoto(&after);
      EXPECT_FALSE(after.fEye == before.fEye) << "but the view turned";
      for (int repeat = 1; repeat <= 3; ++repeat) {
        doc->BDoKeyDown(left, 0);
        EXPECT_EQ(pass.traces, traces + repeat) << "each repetition redraws";
      }
      // Drops whatever the key presses sent, so the count below belongs to the release alone.
      etat.asked.clear();
      // The release is answered as not handled, yet 32228 must still have been sent exactly once.
      EXPECT_EQ(doc->BDoKeyUp(left), kCmdNotMine);
      EXPECT_EQ(std::count(etat.asked.begin(), etat.asked.end(), 32228), 1) << "one redraw at the release";
    }
    EXPECT_TRUE(application.Quit());
    application.ProcessPostedCommands();
    TKuvDoc_AtExit();
  }
  // Unregistered while etat and pass still exist, so no pointer to them is left for later tests.
  RegisterCommandHandler(HandlerSlot::Etat, nullptr);
  ClearToolMakers();
  DrawingPassRegistration::Set(nullptr);
}

}  // namespace
}  // namespace kuvtest
