// The palette window: its two sizes, what each size reaches, its screen rules, its creation and the
// open-palette command.
#include "WidgetFixture.h"

#include "platform/framework/Application.h"
#include "platform/framework/EditText.h"
#include "platform/framework/Failure.h"

namespace kuvtest {
namespace {

using namespace platform;

// Checks the palette window against the templates the fixture supplies, driven both directly and
// through the open-palette command. CreatePal gives a collapsed window that is neither built nor
// open, and TCmdOpenPalette goes on to build, open, place and size it. The size tests then swap
// between the two sizes and look at what follows from that: enabled controls, keyboard target,
// folded triangles. AdaptedLocation and MoveBounds are called with literal rectangles, so their
// results do not hang on the real screen. Closing a palette is followed by ProcessPostedCommands
// wherever the same number is opened again afterwards.
class PalKuVTest : public WidgetTest {};

// The expected sizes repeat the margin before the first button after the last one. For 1003 the
// row ends at (23, 45) and starts at (3, 5), which gives 26 by 50. The maximum adds the 4 around
// other controls and then the same margin: 100 + 4 + 3 = 107 and 110 + 4 + 5 = 119.
TEST_F(PalKuVTest, Sizes_CollapseToTheButtonRowAndExpandToTheShownControls)
{
  struct Case {
    std::int16_t number;
    VPoint minimum;
    VPoint maximum;
  };
  // 1003: buttons from (3, 5) to (23, 45), a state button beside them that the row ignores;
  // the controls below reach (100, 110), +4 below and right of each other control.
  // 1001: buttons only, diamond included. 1020: no button, so the minimum is the maximum.
  for (const Case& c : {Case{1003, {26, 50}, {107, 119}}, Case{1001, {32, 80}, {32, 80}}, Case{1020, {36, 100}, {36, 100}}}) {
    // CreatePal is called directly, so the sizes are read before any command has resized the
    // window.
    PalKuV* palette = CreatePal(PalKuV::kPaletteTemplate, c.number, document, {200, 200});
    ASSERT_NE(palette, nullptr) << c.number;
    EXPECT_EQ(palette->GetMinimumSize(), c.minimum) << c.number;
    EXPECT_EQ(palette->GetMaximumSize(), c.maximum) << c.number;
    EXPECT_EQ(palette->GetSize(), c.minimum) << "made collapsed: " << c.number;
    EXPECT_EQ(palette->GetMinSize(), c.minimum) << "resize limits: " << c.number;
    EXPECT_EQ(palette->GetMaxSize(), c.maximum) << "resize limits: " << c.number;
    // False asks for the expanded form, so the window must now have the maximum. For 1001 and 1020
    // both sizes are equal and the call changes nothing visible.
    palette->IPalKuV(false);
    EXPECT_EQ(palette->GetSize(), c.maximum) << c.number;
  }
}

TEST_F(PalKuVTest, CollapsedPalette_DisablesTheControlsItHides)
{
  PalKuV* palette = OpenPalette(1003);
  ASSERT_NE(palette, nullptr);
  // The flag says whether the control stays usable in the collapsed window. 'stat' does, although
  // it does not count towards the row's size.
  struct Case {
    IdentifierType id;
    bool collapsed;
  };
  // Expanded, every listed control must be enabled; collapsed, just those flagged in the table.
  // The identifier is unpacked into its four characters so that a failure names the control.
  auto check = [&](bool expanded) {
    for (const Case& c : {Case{'b110', true}, Case{'stat', true}, Case{'edit', false}, Case{'chek', false},
                          Case{'hide', false}, Case{'base', false}})
      EXPECT_EQ(palette->FindSubView(c.id)->IsViewEnabled(), expanded || c.collapsed)
          << std::string{char(c.id >> 24), char(c.id >> 16), char(c.id >> 8), char(c.id)} << " expanded " << expanded;
  };
  check(false);
  EXPECT_EQ(palette->FindFirstKeyboardTarget(), nullptr) << "no hidden field takes the keyboard";
  // The first swap expands and the second collapses, so the enabled states are checked in both
  // directions and not just as the window was made.
  palette->SwapSize();
  EXPECT_EQ(palette->GetSize(), palette->GetMaximumSize());
  check(true);
  EXPECT_EQ(palette->FindFirstKeyboardTarget(), palette->FindSubView('edit'));
  palette->SwapSize();
  EXPECT_EQ(palette->GetSize(), palette->GetMinimumSize());
  check(false);
}

TEST_F(PalKuVTest, ExpandingWithFocusPreference_SelectsTheFirstField)
{
  for (bool focus : {false, true}) {
    // The preference is set before the palette opens and stays in force for the whole pass.
    host.flags['pafo'] = focus;
    PalKuV* palette = OpenPalette(1003);
    ASSERT_NE(palette, nullptr);
    auto* field = Find<TEditText>(palette, 'edit');
    field->SetText(u"120", false);
    // Clearing the target first means that a focused field after MaxSize can only have been
    // focused by the expansion.
    TEventHandler::ReplaceTarget(nullptr);
    palette->MaxSize();
    EXPECT_EQ(field->IsTarget(), focus);
    // The field holds the three characters "120", so a selection of length 3 means the whole text
    // is selected; without the preference the selection stays empty.
    EXPECT_EQ(field->GetSelectionEnd() - field->GetSelectionStart(), focus ? 3 : 0);
    TEventHandler* before = TEventHandler::GetTarget();
    // With the preference on, the target here is the field itself, and it remains the target even
    // though collapsing disables it.
    palette->MinSize();
    EXPECT_EQ(TEventHandler::GetTarget(), before) << "collapsing never moves the focus";
    DiscardPalette(palette);
  }
}

TEST_F(PalKuVTest, ResizingFoldsTheTrianglesOfBase)
{
  PalKuV* palette = OpenPalette(1003);
  ASSERT_NE(palette, nullptr);
  auto* folding = Find<TDisclosureTriangle>(palette, 'tri1');
  auto* other = Find<TDisclosureTriangle>(palette, 'tri2');
  palette->MaxSize();
  EXPECT_FALSE(folding->IsDisclosed());
  EXPECT_TRUE(other->IsDisclosed()) << "only the palette's folding triangles ('bdit') fold";
  // The triangle is opened by hand so that the next two calls can be told apart: MaxSize at the
  // maximum must leave it open, while MinSize really changes the size and must fold it.
  folding->SetDisclosed(true, false);
  palette->MaxSize();
  EXPECT_TRUE(folding->IsDisclosed()) << "nothing happens at the size it already has";
  palette->MinSize();
  EXPECT_FALSE(folding->IsDisclosed());
}

// Palette 1020 has equal sizes, so two swaps must leave it as it was. Its check box must also stay
// enabled, which means that being at the minimum size is not by itself treated as being collapsed.
TEST_F(PalKuVTest, PaletteWithoutButtons_SwapsToNothing)
{
  PalKuV* palette = OpenPalette(1020);
  ASSERT_NE(palette, nullptr);
  VPoint size = palette->GetSize();
  palette->SwapSize();
  palette->SwapSize();
  EXPECT_EQ(palette->GetSize(), size);
  EXPECT_TRUE(palette->FindSubView('chek')->IsViewEnabled());
}

TEST_F(PalKuVTest, ZoomRequest_SwapsExceptOnPreferenceWindows)
{
  PalKuV* palette = OpenPalette(1003);
  ASSERT_NE(palette, nullptr);
  // The answer says whether the palette dealt with the request. True comes with a size change;
  // false must leave the size alone, which is why the loop keeps comparing with the maximum
  // reached here.
  EXPECT_TRUE(palette->HandleZoomEvent());
  EXPECT_EQ(palette->GetSize(), palette->GetMaximumSize());
  for (IdentifierType id : {IdentifierType('PRF1'), IdentifierType('PRF2'), IdentifierType('PRFA')}) {
    palette->SetIdentifier(id);
    EXPECT_FALSE(palette->HandleZoomEvent()) << "left to the window system";
    EXPECT_EQ(palette->GetSize(), palette->GetMaximumSize());
  }
}

TEST_F(PalKuVTest, ZoomBox_GivesTheKeyboardBackToTheDrawing)
{
  // The document window supplies the drawing view that is expected to take the keyboard back.
  OpenDocumentWindow();
  PalKuV* palette = OpenPalette(1003);
  ASSERT_NE(palette, nullptr);
  palette->Zoom(3);
  EXPECT_EQ(palette->GetSize(), palette->GetMinimumSize()) << "other parts do nothing";
  palette->Zoom(7);
  EXPECT_EQ(palette->GetSize(), palette->GetMaximumSize());
  EXPECT_TRUE(host.drawingView->IsTarget());
  // The palette has to be small again before the preference is tried, since only an expansion can
  // put the focus in the field.
  palette->Zoom(8);
  host.flags['pafo'] = true;
  palette->Zoom(7);
  EXPECT_TRUE(palette->FindSubView('edit')->IsTarget()) << "the field the expansion focused keeps the keyboard";
}

TEST_F(PalKuVTest, AdaptedLocation_KeepsOnlyRightHandPalettesAtTheRightEdge)
{
  // Rectangles are top, left, bottom, right. A right-hand palette shifts sideways by the screen
  // width less 1280: 1080 + (2560 - 1280) = 2360, and 1080 + (1024 - 1280) = 824. The vertical
  // place is kept even when it lies below the screen, as with 900 on a height of 768. In the last
  // row 32700 + 1280 = 33980 is cut to 32767.
  struct Case {
    VRect frame;
    VRect screen;
    VPoint location;
  };
  // Layouts assume a screen 1280 wide; a palette is laid against its right edge when its right side
  // is within 40 of it.
  const Case cases[] = {
      {{40, 4, 100, 204}, {0, 0, 768, 1024}, {40, 4}},                 // left-hand: never moved
      {{40, 4, 100, 204}, {0, 0, 1440, 2560}, {40, 4}},
      {{40, 600, 100, 1239}, {0, 0, 1440, 2560}, {40, 600}},           // 41 short of the edge
      {{40, 1080, 100, 1240}, {0, 0, 1440, 2560}, {40, 2360}},         // right-hand, wider screen
      {{900, 1080, 1000, 1276}, {0, 0, 768, 1024}, {900, 824}},        // narrower screen, any height
      {{40, 1080, 100, 1276}, {0, 0, 1024, 1280}, {40, 1080}},         // the layout's own width
      {{40, 32700, 100, 32800}, {0, 0, 768, 2560}, {40, 32767}},       // clamped
  };
  for (const Case& c : cases)
    EXPECT_EQ(PalKuV::AdaptedLocation(c.frame, c.screen), c.location) << c.frame.top << "," << c.frame.left;
}

TEST_F(PalKuVTest, MoveBounds_LetNineTenthsLeaveTheDesktopButNotAboveIt)
{
  VRect desktop{22, 0, 1000, 1280};
  // Nine tenths are taken in whole numbers: 59 gives 53 and 101 gives 90. The bounds therefore
  // reach 1000 + 53 = 1053 below, -90 on the left and 1280 + 90 = 1370 on the right, while the top
  // stays at the desktop's 22.
  EXPECT_EQ(PalKuV::MoveBounds({59, 101}, desktop), (VRect{22, -90, 1053, 1370}));
  PalKuV* palette = OpenPalette(1003);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->GetDynamicMoveBounds(), PalKuV::MoveBounds(palette->GetSize(), GetDesktopBounds()));
}

TEST_F(PalKuVTest, CreatePal_MakesACollapsedPaletteOfTheDocument)
{
  PalKuV* palette = CreatePal(PalKuV::kPaletteTemplate, 1003, document, {250, 640});
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->GetIdentifier(), 1003u);
  // The title is still empty because it comes with building; the command test below finds "Palette
  // 1003" after the builder has run.
  EXPECT_EQ(palette->GetTitle(), "");
  EXPECT_EQ(palette->GetLocation(), (VPoint{250, 640}));
  EXPECT_EQ(palette->GetSize(), palette->GetMinimumSize());
  EXPECT_FALSE(palette->IsOpen()) << "the caller builds and opens it";
  EXPECT_TRUE(builder.built.empty());
  EXPECT_EQ(palette->GetDocument(), document);
  EXPECT_EQ(FindPalette(document, 1003), palette);
  EXPECT_EQ(FindPalette(document, 1001), nullptr);
  EXPECT_EQ(host.setups, 1) << "the new buttons follow the Option key";
  EXPECT_EQ(host.activeToolShows, 1) << "and show the active tool";
}

TEST_F(PalKuVTest, CreatePal_WithoutControls_LeavesNoWindow)
{
  for (std::int16_t number : {std::int16_t(1030), std::int16_t(1099)}) {
    EXPECT_EQ(CreatePal(PalKuV::kPaletteTemplate, number, document, {}), nullptr) << number;
    // Posted commands run before the count, so a window whose removal is only posted is gone by
    // then.
    application->ProcessPostedCommands();
    EXPECT_TRUE(document->GetWindows().empty()) << number;
  }
}

TEST_F(PalKuVTest, OpenPalette_BuildsOpensAndSizesANewPalette)
{
  struct Case {
    std::int16_t mode;
    bool option;
    bool expanded;
  };
  // A new palette starts collapsed and the mode decides whether it grows. Modes 0 and 3 expand it,
  // 1 leaves it, 2 expands it only with Option held, and the unlisted 9 leaves it collapsed.
  for (const Case& c : {Case{0, false, true}, Case{1, false, false}, Case{2, false, false}, Case{2, true, true},
                        Case{3, false, true}, Case{9, false, false}}) {
    input::SetModifiers(c.option ? kOptionKey : 0);
    builder.built.clear();
    TCmdOpenPalette(TCmdOpenPalette::kOpenPalette, document, 1003, {120, 700}, c.mode).DoIt();
    PalKuV* palette = FindPalette(document, 1003);
    ASSERT_NE(palette, nullptr) << c.mode;
    EXPECT_TRUE(palette->IsOpen());
    EXPECT_EQ(palette->GetLocation(), (VPoint{120, 700}));
    EXPECT_EQ(builder.built, std::vector<std::int16_t>{1003});
    EXPECT_EQ(palette->GetTitle(), "Palette 1003");
    EXPECT_EQ(palette->GetSize(), c.expanded ? palette->GetMaximumSize() : palette->GetMinimumSize())
        << "mode " << c.mode << " option " << c.option;
    // The palette must be gone before the next mode is tried, because the command reuses an open
    // one and would not build it again.
    palette->Close();
    application->ProcessPostedCommands();
  }
}

TEST_F(PalKuVTest, OpenPaletteToPlaceFreely_MovesTheNewPaletteAtItsShownSizeOnly)
{
  // A palette opened with no place of its own (by a double-click, a command, a missing library) is
  // moved to a free place once it has the size it shows; one already open stays where the person put it.
  host.placedFreely.clear();
  // This constructor takes no location, which is what asks for a free place; the form with a point
  // keeps the point given.
  TCmdOpenPalette(TCmdOpenPalette::kOpenPalette, document, 1003, TCmdOpenPalette::kExpand).DoIt();
  PalKuV* palette = FindPalette(document, 1003);
  ASSERT_NE(palette, nullptr);
  ASSERT_EQ(host.placedFreely, (std::vector<TWindow*>{palette, palette})) << "placed before it shows and once sized";
  EXPECT_EQ(palette->GetSize(), palette->GetMaximumSize()) << "placed at its expanded size";
  TCmdOpenPalette(TCmdOpenPalette::kOpenPalette, document, 1003, TCmdOpenPalette::kExpand).DoIt();
  EXPECT_EQ(host.placedFreely.size(), 2u) << "an open palette is not moved";
  palette->Close();
  application->ProcessPostedCommands();
  TCmdOpenPalette(TCmdOpenPalette::kOpenPalette, document, 1003, {120, 700}, TCmdOpenPalette::kExpand).DoIt();
  EXPECT_EQ(host.placedFreely.size(), 2u) << "a palette reopened at its remembered place keeps it";
  FindPalette(document, 1003)->Close();
  application->ProcessPostedCommands();
}

TEST_F(PalKuVTest, OpenPalette_AlreadyOpen_ShowsTheSameWindowAndResizesIt)
{
  PalKuV* palette = OpenPalette(1003, {10, 10});
  ASSERT_NE(palette, nullptr);
  // Hiding the window first shows that the command brings back an open but hidden palette. Its new
  // location {400, 400} is ignored, while its mode still applies.
  palette->Show(false, false);
  std::size_t windows = document->GetWindows().size();
  TCmdOpenPalette(TCmdOpenPalette::kOpenPalette, document, 1003, {400, 400}, TCmdOpenPalette::kExpand).DoIt();
  EXPECT_EQ(document->GetWindows().size(), windows);
  EXPECT_EQ(FindPalette(document, 1003), palette);
  EXPECT_TRUE(palette->IsShown());
  EXPECT_EQ(palette->GetLocation(), (VPoint{10, 10}));
  EXPECT_EQ(palette->GetSize(), palette->GetMaximumSize());
  EXPECT_TRUE(builder.built.empty()) << "an open palette is not built again";
  // The palette was expanded just before, so a swap has to end at the minimum.
  TCmdOpenPalette(TCmdOpenPalette::kSwapPalette, document, 1003, {}, TCmdOpenPalette::kSwap).DoIt();
  EXPECT_EQ(palette->GetSize(), palette->GetMinimumSize());
}

TEST_F(PalKuVTest, OpenPalette_WithoutDocument_OpensOneApplicationPalette)
{
  // The same command runs twice without a document. The second run must find the first palette,
  // and that palette must not turn up in a search of the document.
  for (int i = 0; i < 2; ++i)
    TCmdOpenPalette(TCmdOpenPalette::kOpenPalette, nullptr, 1003, {80, 80}, TCmdOpenPalette::kCollapse).DoIt();
  PalKuV* palette = FindPalette(nullptr, 1003);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->GetDocument(), nullptr);
  EXPECT_EQ(application->GetWindowList().size(), 1u) << "the open one is brought forward, not made again";
  EXPECT_EQ(FindPalette(document, 1003), nullptr);
  palette->Close();
}

TEST_F(PalKuVTest, OpenPalette_NumberZeroOpensNothingAndAMissingPaletteFails)
{
  // Number 0 is a silent no-op, unlike a number whose palette cannot be made, which throws Failure
  // and must leave no window behind in the document.
  TCmdOpenPalette(TCmdOpenPalette::kOpenPalette, document, 0, {}, 0).DoIt();
  EXPECT_TRUE(document->GetWindows().empty());
  TCmdOpenPalette missing(TCmdOpenPalette::kOpenPalette, document, 1099, {}, 0);
  EXPECT_THROW(missing.DoIt(), Failure) << "the event loop shows the framework's error alert";
  application->ProcessPostedCommands();
  EXPECT_TRUE(document->GetWindows().empty());
}

TEST_F(PalKuVTest, LosingControl_HidesThePalette)
{
  PalKuV* palette = OpenPalette(1003);
  ASSERT_NE(palette, nullptr);
  // Hiding is not closing: the window must stay open while it is no longer shown.
  application->AboutToLoseControl(false);
  EXPECT_FALSE(palette->IsShown());
  EXPECT_TRUE(palette->IsOpen());
}

}  // namespace
}  // namespace kuvtest
