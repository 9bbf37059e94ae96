// Dragging the selection out of one document's drawing view and releasing it over another
// document's: a copy lands there (the source moves with Option held), shifted from the snapped
// press to the snapped release, and Undo takes it back; other tools and drops that do not qualify
// change nothing.
#include "NewDocument.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/Param.h"
#include "drawing/Segment3Trace.h"
#include "platform/framework/DragDrop.h"
#include "platform/framework/EventHandler.h"
#include "platform/framework/Input.h"
#include "platform/framework/Window.h"
#include "shell/CommandHandlers.h"
#include "shell/TKuVView.h"
#include "shell/TTrackerKuV.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kuvtest {
namespace {

constexpr double kMetre = 100000.0;
constexpr std::uint16_t kDragSelectTool = 9997;
constexpr std::uint16_t kTurnSelectTool = 9996;

using Segments = std::vector<std::pair<XPoint3, XPoint3>>;

// Stands for the selection tools: what is dropped is the database's selection, whatever the tool
// did with the press.
class SelectionTool : public Fonction {
public:
  explicit SelectionTool(std::uint32_t command) : Fonction(command) {}
  bool EstRepetitive() const override { return true; }
};

Segments SegmentsOf(TKuvDoc* doc)
{
  Segments segments;
  BaseDD* base = doc->GetBase();
  for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id)
    if (auto* s = dynamic_cast<Segment3Trace*>(base->GetElem(id)))
      segments.push_back({s->GetPt1(), s->GetPt2()});
  base->Unlock();
  return segments;
}

class DragBetweenDocumentsTest : public testing::Test {
protected:
  void SetUp() override
  {
    for (std::uint32_t command : {kDragSelectTool, kTurnSelectTool})
      RegisterToolMaker(command, [](std::uint32_t c) { return std::make_unique<SelectionTool>(c); });
    source = LaunchWithNewDocument(application);
    ASSERT_NE(source, nullptr);
    application.OpenNew(platform::cNew);
    application.ProcessPostedCommands();
    ASSERT_EQ(application.GetDocuments().size(), 2u);
    target = dynamic_cast<TKuvDoc*>(application.GetDocuments().back().get());
    ASSERT_NE(target, nullptr);
    // Side by side, the source in front as the press brings it there.
    Window(target)->Locate({40, 700}, true);
    Window(source)->Locate({40, 20}, true);
    application.BringToFront(*Window(source));
    QApplication::processEvents();

    ElemParam params;
    source->GetBase()->AjouterElement(Segment3FabriqueRegistration::Get()->Nouveau(
                                          source->GetBase(), &params, {1 * kMetre, 2 * kMetre, 0}, {4 * kMetre, 2 * kMetre, 0}),
                                      1, 0);
    wall = SegmentsOf(source).at(0);
    // Something drawn in the target before, with its own undo step.
    target->GetBase()->ReserveData();
    target->GetBase()->AjouterElement(
        Segment3FabriqueRegistration::Get()->Nouveau(target->GetBase(), &params, {0, 0, 0}, {kMetre, 0, 0}), 1, 0);
    target->GetBase()->Unlock();
    source->GetBase()->GetElem(1)->FlagON(elemflag::kSelected);
    source->GetBase()->Unlock();
  }
  void TearDown() override
  {
    platform::input::SetModifiers(0);
    CloseAllAndExit(application);
  }

  static platform::TWindow* Window(TKuvDoc* doc) { return doc->GetDrawingView()->GetWindow(); }

  // The point at fractions of the view's height and width, in its own coordinates.
  static platform::VPoint Inside(TKuVView* view, double down, double across)
  {
    platform::VPoint size = view->GetExtent().Size();
    return {static_cast<std::int32_t>(size.v * down), static_cast<std::int32_t>(size.h * across)};
  }

  // Presses in the source's drawing view at press and releases at a point of the target's drawing
  // view, following the pointer as the window system does.
  void DragAndRelease(platform::VPoint press, platform::VPoint releaseInTarget)
  {
    TKuVView* from = source->GetDrawingView();
    platform::VPoint release = from->GlobalToLocal(target->GetDrawingView()->LocalToGlobal(releaseInTarget));
    ASSERT_FALSE(from->GetExtent().Contains(release)) << "the release lies outside the source view";
    TTrackerKuV tracker(source, from, nullptr, press);
    platform::VPoint anchor = press;
    platform::VPoint previous = press;
    platform::VPoint next = press;
    tracker.TrackMouse(platform::TrackPhase::Begin, anchor, previous, next, false);
    next = release;
    tracker.TrackMouse(platform::TrackPhase::Continue, anchor, previous, next, true);
    tracker.TrackMouse(platform::TrackPhase::End, anchor, previous, next, false);
    application.ProcessPostedCommands();
  }

  // Where the two views snap the press and the release, asked before the drag.
  XVecteur3 SnappedOffset(platform::VPoint press, platform::VPoint release)
  {
    XPoint3 start = source->GetDrawingView()->Saisie(CLongPoint_AC{press.v, press.h}, false);
    XPoint3 drop = target->GetDrawingView()->Saisie(CLongPoint_AC{release.v, release.h}, false);
    return drop - start;
  }

  TApplicationKuV application;
  TKuvDoc* source = nullptr;
  TKuvDoc* target = nullptr;
  std::pair<XPoint3, XPoint3> wall;
};

TEST_F(DragBetweenDocumentsTest, ReleaseOverAnotherDocumentCopiesOrWithOptionMoves)
{
  for (bool option : {false, true}) {
    SCOPED_TRACE(option ? "Option held: moved" : "copied");
    ASSERT_EQ(source->DoMenuChoice(kDragSelectTool), kCmdDone);
    ASSERT_EQ(source->FonctionActive()->GetCommand(), 9997u);
    platform::VPoint press = Inside(source->GetDrawingView(), 0.25, 0.25);
    platform::VPoint release = Inside(target->GetDrawingView(), option ? 0.5 : 0.75, 0.75);
    XVecteur3 offset = SnappedOffset(press, release);
    ASSERT_GT(offset.Norme(), 0.5 * kMetre) << "the two points are apart";
    Segments before = SegmentsOf(target);
    platform::input::SetModifiers(option ? platform::kOptionKey : 0);
    DragAndRelease(press, release);
    platform::input::SetModifiers(0);

    Segments after = SegmentsOf(target);
    ASSERT_EQ(after.size(), before.size() + 1) << "one element lands in the other document";
    EXPECT_EQ(after.back().first, wall.first + offset);
    EXPECT_EQ(after.back().second, wall.second + offset);
    Segments left = SegmentsOf(source);
    if (option) {
      EXPECT_TRUE(left.empty()) << "moved out of the source";
    } else {
      ASSERT_EQ(left, Segments{wall}) << "the source keeps its element where it was";
      ElemBase* e = source->GetBase()->GetElem(1);
      EXPECT_TRUE(e != nullptr && e->Is(elemflag::kSelected)) << "and its selection";
      source->GetBase()->Unlock();
    }
    EXPECT_EQ(source->FonctionActive()->GetCommand(), 9997u) << "the source keeps its tool";

    // Undo takes back the drop, and only the drop, in each document it changed.
    target->GetBase()->Undo(target);
    EXPECT_EQ(SegmentsOf(target), before) << "undone in the target";
    if (option) {
      source->GetBase()->Undo(source);
      EXPECT_EQ(SegmentsOf(source), Segments{wall}) << "undone in the source";
    }
  }
}

TEST_F(DragBetweenDocumentsTest, OtherToolsAndDropsThatDoNotQualifyChangeNothing)
{
  const Segments targetBefore = SegmentsOf(target);
  platform::VPoint press = Inside(source->GetDrawingView(), 0.25, 0.25);
  platform::VPoint release = Inside(target->GetDrawingView(), 0.75, 0.75);

  // Another tool's drag that leaves the view is that tool's business, not a drop.
  ASSERT_EQ(source->DoMenuChoice(kTurnSelectTool), kCmdDone);
  DragAndRelease(press, release);
  EXPECT_EQ(SegmentsOf(target), targetBefore) << "turning tool";
  EXPECT_EQ(SegmentsOf(source), Segments{wall}) << "turning tool";

  // A drop carried by a drag session: refused unless it comes from another document's drawing
  // view whose active tool drags the selection.
  struct Case {
    const char* name;
    TKuvDoc* onto;
    std::int16_t tool;
  };
  const Case cases[] = {
      {"the source's tool turns the selection", target, kTurnSelectTool},
      {"dropped on its own view", source, kDragSelectTool},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(source->DoMenuChoice(c.tool), kCmdDone) << c.name;
    TKuVView* to = c.onto->GetDrawingView();
    platform::DragSession session(source->GetDrawingView());
    source->GetDrawingView()->DoAddDragContent(session);
    session.MoveTo(to->GetWindow(), to->LocalToGlobal(Inside(to, 0.75, 0.75)));
    ASSERT_EQ(session.GetTargetView(), to) << c.name << ": the view takes the drag";
    session.Drop();
    application.ProcessPostedCommands();
    EXPECT_EQ(SegmentsOf(target), targetBefore) << c.name;
    EXPECT_EQ(SegmentsOf(source), Segments{wall}) << c.name;
  }
}

}  // namespace
}  // namespace kuvtest
