// Drawing views with a backing image: drawn into outside the paint, flushed to the screen at once;
// and a control changed from inside a paint following once the paint has ended.
#include "FrameworkFixture.h"

#include "platform/framework/EditText.h"
#include "platform/framework/ViewServer.h"
#include "platform/graphics/Port.h"
#include "platform/qt/QtPeers.h"

#include <QApplication>
#include <QImage>
#include <QLineEdit>

#include <string>
#include <vector>

namespace kuvtest {
namespace {

using namespace platform;

// A view that counts its drawings, records whether they ran inside a paint, and fills the area.
class CountingView : public TView {
public:
  void Draw(Port& port, const VRect& area) override
  {
    ++draws;
    // One entry for each drawing, so a test can check all of them afterwards, including those made
    // while the window was opening.
    insidePaint.push_back(PaintScope::IsPainting());
    areas.push_back(area);
    port.SetFillColor(fill);
    port.FillRect({static_cast<double>(area.left), static_cast<double>(area.top), static_cast<double>(area.right),
                   static_cast<double>(area.bottom)});
  }
  int draws = 0;
  std::vector<bool> insidePaint;
  std::vector<VRect> areas;
  // Read as 0xRRGGBB: red 0x30, green 0x60, blue 0xC0, the colour the tests look for in the
  // grabbed picture.
  PackedColor fill = 0x3060C0;
};

class BackingImageTest : public FrameworkTest {
protected:
  void SetUp() override
  {
    FrameworkTest::SetUp();
    // The name must be known before OpenViewWindow asks for a view of that class.
    RegisterClass<CountingView>("CountingView");
    view = dynamic_cast<CountingView*>(OpenViewWindow("CountingView", 300, 200, true));
    ASSERT_NE(view, nullptr);
    // The second round handles events that were posted while the first one ran, so the opening
    // drawings are over before a test starts counting.
    QApplication::processEvents();
    QApplication::processEvents();
  }

  // grab() renders the widget through its own paint code, so this is what a repaint would show,
  // not a direct read of the backing image.
  QImage Shown() { return qt::WidgetOf(*view)->grab().toImage(); }

  CountingView* view = nullptr;
};

TEST_F(BackingImageTest, InvalidatedAreaIsDrawnOnceOutsideThePaint)
{
  ASSERT_GE(view->draws, 1) << "the first paint asks for the whole view to be drawn";
  EXPECT_EQ(view->areas.front(), view->GetExtent());
  // How many drawings the opening takes is not fixed, so the test counts from here.
  const int before = view->draws;
  view->InvalidateRect({10, 10, 20, 20});
  view->InvalidateRect({30, 40, 50, 60});
  QApplication::processEvents();
  ASSERT_EQ(view->draws, before + 1) << "two invalidations, one drawing";
  // The smaller of the first two numbers and the larger of the last two: 10 of 10 and 30, 10 of 10
  // and 40, 50 of 20 and 50, 60 of 20 and 60.
  EXPECT_EQ(view->areas.back(), (VRect{10, 10, 50, 60})) << "the union of the invalid areas";
  for (bool inside : view->insidePaint)
    EXPECT_FALSE(inside);
  EXPECT_TRUE(view->GetInvalidArea().IsEmpty());
}

TEST_F(BackingImageTest, RepaintShowsTheImageWithoutDrawingAgain)
{
  // Settles any drawing still due, which would otherwise be counted against the repaint.
  view->Update();
  const int before = view->draws;
  // repaint() paints before it returns, so the count can be compared straight away.
  qt::WidgetOf(*view)->repaint();
  EXPECT_EQ(view->draws, before);
  EXPECT_EQ(Shown().pixelColor(100, 150), QColor(0x30, 0x60, 0xC0));
}

TEST_F(BackingImageTest, DrawingAtAnyTimeIsShownByTheFlush)
{
  view->Update();
  OffscreenImage* image = view->GetBackingImage();
  ASSERT_NE(image, nullptr);
  Port& port = image->GetPort();
  port.SetFillColor(0xC03020);
  port.FillRect({0, 0, 50, 50});
  // The port was used outside any Draw call; the flush brings the new square to the widget without
  // invalidating the view.
  port.Flush();
  EXPECT_EQ(Shown().pixelColor(25, 25), QColor(0xC0, 0x30, 0x20));
  EXPECT_EQ(Shown().pixelColor(100, 150), QColor(0x30, 0x60, 0xC0));
}

TEST_F(BackingImageTest, ImageFollowsTheViewSize)
{
  view->Update();
  // Sizes are given height first: {120, 80} becomes an image 80 wide and 120 high.
  view->Resize({120, 80}, true);
  OffscreenImage* image = view->GetBackingImage();
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width(), 80);
  EXPECT_EQ(image->Height(), 120);
  // No events have run since the resize, so the invalid area is still waiting to be drawn.
  EXPECT_EQ(view->GetInvalidArea(), (VRect{0, 0, 120, 80})) << "a new image is wholly invalid";
}

// A view drawn in its paint that writes the status line while it draws.
class StatusWritingView : public TView {
public:
  void Draw(Port&, const VRect&) override
  {
    // Stays null until the test has found the control, so earlier drawings write nothing.
    if (status == nullptr)
      return;
    status->SetText(u"Drawing 3 of 12", true);
    // Reads the Qt line edit itself, since only that tells whether the new text has already
    // reached the screen control.
    shownWhileDrawing = qt::WidgetOf(*status)->findChild<QLineEdit*>()->text().toStdString();
  }
  TEditText* status = nullptr;
  std::string shownWhileDrawing;
};

TEST_F(FrameworkTest, StatusLineWrittenFromInsideAPaintFollowsWhenThePaintEnds)
{
  RegisterClass<StatusWritingView>("StatusWritingView");
  auto* document = application->AddDocument(std::make_unique<TDocument>());
  TWindow* window = TViewServer::NewWindowFromText(R"(TWindow id='WIND' loc=60,40 size=200,300 title="Plan"
{
  StatusWritingView id='VKUV' size=170,300
  TEditText id='mess' loc=175,0 size=22,300 text="Ready"
}
)",
                                                   document);
  ASSERT_NE(window, nullptr) << TViewServer::GetLastErrorLine();
  auto* view = dynamic_cast<StatusWritingView*>(window->FindSubView('VKUV'));
  view->status = dynamic_cast<TEditText*>(window->FindSubView('mess'));
  document->ShowWindows();
  QApplication::processEvents();
  // Showing the window may already have drawn the view and changed the status line, so the text is
  // put back before the paint under test.
  view->status->SetText(u"Ready", true);
  qt::WidgetOf(*view)->repaint();
  // The text held back during the paint reaches the line edit by the end of this round.
  QApplication::processEvents();
  EXPECT_EQ(view->shownWhileDrawing, "Ready") << "the control is left alone during the paint";
  EXPECT_EQ(qt::WidgetOf(*view->status)->findChild<QLineEdit*>()->text(), QString("Drawing 3 of 12"));
}

}  // namespace
}  // namespace kuvtest
