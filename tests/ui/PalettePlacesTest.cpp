// Where palettes come back: a remembered place is kept unless it is empty (a palette at the screen's
// left edge included), is forced on screen, and a palette left collapsed reopens collapsed after the
// program is quit and launched again.
#include "PaletteFixture.h"

#include "database/Preference.h"
#include "database/ViewParams.h"
#include "platform/framework/WindowSystem.h"

#include <gtest/gtest.h>

#include <optional>

namespace kuvtest {
namespace {

using platform::VPoint;
using platform::VRect;

class PalettePlacesTest : public PaletteFixture {};

TEST_F(PalettePlacesTest, RememberedPlaceIsKeptUnlessEmptyAndComesBackOnScreen)
{
  const VRect desk = platform::GetDesktopBounds();
  struct Case {
    const char* what;
    platform::CLongRect_AC place;
    std::optional<VPoint> kept;  // where the palette must stand when the place is kept
  };
  const Case cases[] = {
      {"at the left edge", {300, 0, 500, 400}, VPoint{300, 0}},
      {"beyond the screen's bottom right", {desk.bottom + 2000, desk.right + 3000, desk.bottom + 2200, desk.right + 3400},
       std::nullopt},
      {"beyond the screen's top left", {-5000, -7000, -4800, -6600}, std::nullopt},
      {"nowhere", {0, 0, 0, 0}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PalKuV* palette = doc->CreatePalWin(1003, &c.place, true);
    ASSERT_NE(palette, nullptr);
    EXPECT_TRUE(palette->IsOpen());
    const VRect frame = palette->GetFrame();
    EXPECT_TRUE(desk.Contains(frame.TopLeft()) && desk.Contains(frame.BotRight() - VPoint{1, 1})) << "on screen";
    if (c.kept) {
      // The window's border may not leave the screen: the content stands just right of it.
      EXPECT_EQ(frame.top, c.kept->v) << "a 0 in the place is a place";
      EXPECT_EQ(palette->GetStructureFrame().left, desk.left);
    } else {
      EXPECT_NE(palette->GetFrame().TopLeft(), (VPoint{300, 0}));
    }
    DiscardPalette(palette);
    application.ProcessPostedCommands();
  }
}

TEST(PalettePlacesAcrossLaunches, PaletteLeftCollapsedAtTheLeftEdgeComesBackSo)
{
  if (gPref != nullptr)
    TKuvDoc_AtExit();
  VPoint collapsedSize;
  VPoint atLeftEdge;
  {
    TApplicationKuV application;
    TKuvDoc* doc = LaunchWithNewDocument(application);
    ASSERT_NE(doc, nullptr);
    TCmdOpenPalette(TCmdOpenPalette::kOpenPalette, doc, 1003, {200, 300}, TCmdOpenPalette::kExpand).DoIt();
    TCmdOpenPalette(TCmdOpenPalette::kOpenPalette, doc, 1012, {200, 300}, TCmdOpenPalette::kExpand).DoIt();
    PalKuV* walls = doc->GetPal(1003);
    ASSERT_NE(walls, nullptr);
    // Dragged against the screen's left edge, then collapsed.
    walls->Locate({240, -50}, false);
    walls->ForceOnScreen();
    walls->MinSize();
    ASSERT_EQ(walls->GetStructureFrame().left, platform::GetDesktopBounds().left);
    atLeftEdge = walls->GetFrame().TopLeft();
    collapsedSize = walls->GetSize();
    ASSERT_NE(collapsedSize, walls->GetMaximumSize());
    ASSERT_EQ(doc->SaveGlobalsPrefsKuv(), 0);
    CloseAllAndExit(application);
  }
  TApplicationKuV application;
  application.DoInitialState();
  ASSERT_EQ(application.GetLaunchFailure(), 0);
  ASSERT_NE(gPref, nullptr);
  gPref->fRouvrirPalettes = 1;
  application.OpenNew(platform::cNew);
  application.ProcessPostedCommands();
  ASSERT_EQ(application.GetDocuments().size(), 1u);
  auto* doc = dynamic_cast<TKuvDoc*>(application.GetDocuments().front().get());
  ASSERT_NE(doc, nullptr);
  PalKuV* walls = doc->GetPal(1003);
  ASSERT_NE(walls, nullptr) << "reopened from the remembered places";
  EXPECT_EQ(walls->GetFrame().TopLeft(), atLeftEdge);
  EXPECT_EQ(walls->GetSize(), collapsedSize) << "collapsed";
  PalKuV* segments = doc->GetPal(1012);
  ASSERT_NE(segments, nullptr);
  EXPECT_EQ(segments->GetFrame().TopLeft(), (VPoint{200, 300}));
  EXPECT_EQ(segments->GetSize(), segments->GetMaximumSize()) << "expanded";

  // Later launches of this program start without remembered palettes again.
  DiscardPalette(walls);
  DiscardPalette(segments);
  application.ProcessPostedCommands();
  gPref->fRouvrirPalettes = 0;
  doc->SaveGlobalsPrefsKuv();
  CloseAllAndExit(application);
}

}  // namespace
}  // namespace kuvtest
