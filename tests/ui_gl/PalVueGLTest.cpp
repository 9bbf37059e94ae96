// The OpenGL palette on a document's drawing view under Xvfb and Mesa: the mode radios set the view's
// OpenGL display mode and ask every element to rebuild its display list; the acceleration box makes
// the view's context again and keeps the mode.
#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/ElementDoubles.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "platform/framework/Controls.h"
#include "platform/graphics/GL.h"
#include "shell/TKuvDoc.h"
#include "shell_qt/NewDocument.h"
#include "platform/system/Registration.h"
#include "widgets/BoundValue.h"
#include "widgets/PalKuV.h"
#include "ui/PalCallbacksFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

// Notes, when the document is asked to redraw, whether an element waits for its display list to be
// rebuilt (the redraw rebuilds it); then redraws as the program does.
class RedrawWatch : public paltest::ForwardingControlServices {
public:
  RedrawWatch(BoundControlServices* program, BaseDD& base, std::uint32_t element)
      : ForwardingControlServices(program), fBase(base), fElement(element)
  {
  }
  void Tracer(platform::TDocument* doc, std::int16_t level) override
  {
    staleAtRedraw = fBase.GetElem(fElement)->Is(elemflag::kListStale) && fBase.IsDisplayListStale() != 0;
    fBase.Unlock();
    ForwardingControlServices::Tracer(doc, level);
  }
  bool staleAtRedraw = false;

private:
  BaseDD& fBase;
  std::uint32_t fElement;
};

// A plain element whose display-list flag the radios set.
class Plain : public Element3D {
public:
  Plain() { taille = tailleMax = sizeof(Plain); }
  std::uint32_t GetType() const override { return 0x7101; }
};

TEST(PalVueGL, TheModeRadiosSetTheViewsModeAndRebuildEveryDisplayList)
{
  ASSERT_TRUE(platform::OpenGLAvailable()) << "no OpenGL: is the test running under an X server?";
  TApplicationKuV application;
  TKuvDoc* doc = kuvtest::LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  BaseDD& base = *doc->GetBase();
  const std::uint32_t element = elemtest::Add<Plain>(base);
  ASSERT_NE(element, 0u);
  GreenParam& green = *doc->GetPreferences()->fGreenParam;
  BoundControlServices* program = platform::Registration<BoundControlServices>::Get();
  RedrawWatch watch(program, base, element);
  platform::Registration<BoundControlServices>::Set(&watch);

  TCmdOpenPalette open(TCmdOpenPalette::kOpenPalette, doc, 1068, {60, 600}, TCmdOpenPalette::kExpand);
  open.DoIt();
  PalKuV* palette = FindPalette(doc, 1068);
  ASSERT_NE(palette, nullptr);
  TDessin* drawing = doc->GetDessin();
  ASSERT_NE(drawing, nullptr);

  struct Case {
    platform::IdentifierType radio;
    std::int32_t mode;
  };
  for (const Case& c : {Case{'face', 2}, Case{'segm', 1}, Case{'nogl', 0}}) {
    SCOPED_TRACE(c.mode);
    base.GetElem(element)->FlagOFF(elemflag::kListStale);
    base.Unlock();
    base.SetDisplayListStale(0);
    watch.staleAtRedraw = false;
    auto* radio = dynamic_cast<platform::TControl*>(palette->FindSubView(c.radio));
    ASSERT_NE(radio, nullptr);
    radio->SimulateHit();
    QApplication::processEvents();
    EXPECT_EQ(green.fOpenGLMode, c.mode);
    EXPECT_EQ(drawing->GetModeOpenGL(), c.mode);
    EXPECT_TRUE(watch.staleAtRedraw) << "every list is rebuilt by the redraw that follows";
  }
  EXPECT_EQ(drawing->GetSurface().glContext, nullptr) << "'nogl' frees the view's OpenGL context";

  auto* faces = dynamic_cast<platform::TControl*>(palette->FindSubView('face'));
  faces->SimulateHit();
  QApplication::processEvents();
  auto* acceleration = dynamic_cast<platform::TControl*>(palette->FindSubView('accl'));
  ASSERT_NE(acceleration, nullptr);
  acceleration->SimulateHit();
  QApplication::processEvents();
  EXPECT_EQ(drawing->GetModeOpenGL(), 2) << "the mode stays through the new context";
  EXPECT_NE(drawing->GetSurface().glContext, nullptr);

  platform::Registration<BoundControlServices>::Set(program);
  kuvtest::CloseAllAndExit(application);
}

}  // namespace
