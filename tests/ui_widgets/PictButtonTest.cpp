// Picture buttons and small icons: registration, alternate pictures, binding, radios, diamonds and
// arrows, the small icons' commands, drawing and cloning.
#include "WidgetFixture.h"

#include "drawing/RecordingPort.h"

#include "platform/framework/Application.h"

namespace kuvtest {
namespace {

using namespace platform;

// Covers picture buttons, their radio, diamond and arrow variants, and small icons, all made from
// one window description. The tests call the mouse and modifier entry points directly and read
// back the picture, help number or command that results, since those numbers are how a control
// shows its state. Callbacks are recorded in file globals and commands in the document's list,
// which separates controls that call back from those that send. Modifier keys, the mouse button
// and host flags are shared input state that each test sets before acting.
constexpr const char* kButtons = R"(TWindow id='butw' loc=60,60 size=100,200
{
  TPictButton id='p270' loc=4,4 size=20,20 pict=27002
  TPictButton id='p100' loc=4,24 size=20,20 pict=1000 ref=0x00051003
  'pctd' id='diam' loc=4,44 size=24,24 pict=3000
  'pcta' id='arro' loc=4,68 size=24,24 pict=3020
  'ptbr' id='radi' loc=30,4 size=20,20 pict=1300
  'ptbs' id='stat' loc=30,24 size=20,20 pict=1119
  BSmallIcon id='icon' loc=30,44 size=16,16 icon=2001
  TCheckBox id='chek' loc=60,4 size=16,80 title="On"
}
)";

// The window is made from the description but not opened here. Only the small icon's click test
// opens it, because its events pass through the window.
class PictButtonTest : public WidgetTest {
protected:
  void SetUp() override
  {
    WidgetTest::SetUp();
    window = TViewServer::NewWindowFromText(kButtons, document);
    ASSERT_NE(window, nullptr);
  }

  TWindow* window = nullptr;
};

// The callback is a plain function pointer and can capture nothing, so its effects go into these
// globals. A test must clear the count before relying on it.
int gCalls = 0;
void* gCalledWith = nullptr;
void RecordCall(void* control)
{
  ++gCalls;
  gCalledWith = control;
}

TEST_F(PictButtonTest, Registration_NamesEachKindAndItsSignature)
{
  struct Case {
    Signature registered;
    Signature answered;
    std::int16_t kind;
  };
  // Diamonds and arrows are registered under their own signatures but answer 'pctb'. That shared
  // answer lets IPictButton bind them further down, while a radio, which answers 'ptbr', is
  // refused.
  for (const Case& c : {Case{'pctb', 'pctb', 1}, Case{'ptbs', 'ptbs', 1}, Case{'pctd', 'pctb', 2},
                        Case{'pcta', 'pctb', 2}, Case{'ptbr', 'ptbr', 2}}) {
    std::unique_ptr<TView> view = MakeViewOfSignature(c.registered);
    auto* button = dynamic_cast<TPictButton*>(view.get());
    ASSERT_NE(button, nullptr) << c.registered;
    EXPECT_EQ(button->GetStandardSignature(), c.answered);
    EXPECT_EQ(button->GetKind(), c.kind);
    EXPECT_EQ(button->GetPictureRsrcID(), -1);
    EXPECT_EQ(button->GetHelpID(), -1) << "the help identifier is the picture";
    EXPECT_EQ(button->GetSize(), (VPoint{}));
  }
  std::unique_ptr<TView> icon = MakeViewOfClass("BSmallIcon");
  ASSERT_NE(dynamic_cast<BSmallIcon*>(icon.get()), nullptr);
  EXPECT_EQ(icon->GetStandardSignature(), 'pctb');
}

TEST_F(PictButtonTest, ButtonFromDescription_TakesPaletteNumberHelpAndAlternate)
{
  auto* group = Find<TPictButton>(window, 'p100');
  // Masking 0x00051003 to its low 16 bits leaves 0x1003; the upper half plays no part in the
  // palette number.
  EXPECT_EQ(group->GetPaletteNumber(), 0x1003) << "the low 16 bits of the reference";
  EXPECT_EQ(group->GetHelpID(), 1000);
  // Having no alternate is expressed by the alternate being equal to the picture itself, not by a
  // special number.
  EXPECT_EQ(group->GetAlternatePicture(), 1000) << "no alternate";
  auto* button = Find<TPictButton>(window, 'p270');
  EXPECT_EQ(button->GetNormalPicture(), 27002);
  EXPECT_EQ(button->GetAlternatePicture(), 32191);
  EXPECT_EQ(button->GetHelpText(), "?");
  EXPECT_EQ(group->GetHelpText(), "Pick the first corner") << "the prompt of the button's tool";
}

TEST_F(PictButtonTest, AlternateTable_PairsPicturesWithTheirOptionCommand)
{
  struct Case {
    std::int32_t normal;
    std::int32_t alternate;
  };
  // The table works one way. 1100 leads to 1120, yet 1120 leads to itself, so applying it twice
  // does not bring the first picture back.
  for (const Case& c : {Case{1100, 1120}, Case{1122, 1102}, Case{27002, 32191}, Case{1012, 1004}, Case{23009, 332},
                        Case{3004, 3014}, Case{31054, 31055}, Case{2107, 2108}, Case{1120, 1120}, Case{1000, 1000}})
    EXPECT_EQ(AlternatePicture(c.normal), c.alternate) << c.normal;
}

TEST_F(PictButtonTest, SetUpPict_FollowsTheOptionKey)
{
  auto* button = Find<TPictButton>(window, 'p270');
  struct Step {
    std::uint8_t option;
    std::uint8_t changed;
    std::int16_t picture;
  };
  // The answer tells whether the picture changed, so repeating the same key state gives 0. The
  // help number has to move together with the picture.
  for (const Step& s : {Step{1, 1, 32191}, Step{1, 0, 32191}, Step{0, 1, 27002}, Step{0, 0, 27002}}) {
    EXPECT_EQ(button->SetUpPict(s.option), s.changed) << int(s.option);
    EXPECT_EQ(button->GetPictureRsrcID(), s.picture);
    EXPECT_EQ(button->GetHelpID(), s.picture);
  }
  auto* plain = Find<TPictButton>(window, 'p100');
  EXPECT_EQ(plain->SetUpPict(1), 0);
  EXPECT_EQ(plain->GetPictureRsrcID(), 1000) << "a button without alternate never changes";
}

TEST_F(PictButtonTest, Binding_FindsPictureButtonsBySignatureOnly)
{
  struct Case {
    IdentifierType id;
    int answer;
  };
  // A small icon answers 'pctb' but has no kind and callback to bind.
  for (const Case& c : {Case{'p270', 0}, Case{'diam', 0}, Case{'arro', 0}, Case{'icon', 1}, Case{'radi', 1},
                        Case{'chek', 1}, Case{'none', 1}})
    EXPECT_EQ(IPictButton(window, c.id, 1, RecordCall), c.answer)
        << std::string{char(c.id >> 24), char(c.id >> 16), char(c.id >> 8), char(c.id)};
  // The table above has bound the diamond with kind 1, replacing the 2 it is made with.
  auto* diamond = Find<TPictButton>(window, 'diam');
  EXPECT_EQ(diamond->GetKind(), 1);
  EXPECT_EQ(diamond->GetAction(), &RecordCall);
  std::int32_t choice = 0;
  EXPECT_EQ(IPictRadio(window, 'radi', &choice, 7, RecordCall), 0);
  EXPECT_EQ(IPictRadio(window, 'p270', &choice, 7, RecordCall), 1);
  EXPECT_EQ(IPictRadio(window, 'none', &choice, 7, RecordCall), 1);
  // A null window is answered with 1, just like an identifier that is not found.
  EXPECT_EQ(IPictButton(nullptr, 'p270', 1, RecordCall), 1);
}

TEST_F(PictButtonTest, RadioClick_WritesItsValueAndCallsBackWithoutPosting)
{
  auto* radio = Find<TPictRadio>(window, 'radi');
  TMouseEvent click;
  // The first click comes before any binding, so there is no variable to write and no callback to
  // make.
  radio->DoMouseCommand({2, 2}, click);
  EXPECT_EQ(application->CountPostedCommands(), 0u) << "an unbound radio does nothing";
  std::int32_t choice = 0;
  gCalls = 0;
  IPictRadio(window, 'radi', &choice, 7, RecordCall);
  radio->DoMouseCommand({2, 2}, click);
  EXPECT_EQ(choice, 7);
  EXPECT_EQ(gCalls, 1);
  EXPECT_EQ(gCalledWith, radio);
  EXPECT_EQ(application->CountPostedCommands(), 0u);
  EXPECT_TRUE(host.posted.empty());
}

TEST_F(PictButtonTest, Diamond_ShowsTheArrowUnderThePress)
{
  auto* diamond = Find<TPictButton>(window, 'diam');
  struct Case {
    VPoint press;
    bool option;
    std::int16_t picture;
  };
  // Centre (12, 12) of a 24 x 24 diamond; a press on a diagonal keeps the previous picture.
  for (const Case& c : {Case{{12, 20}, false, 3002}, Case{{12, 4}, false, 3004}, Case{{20, 12}, false, 3003},
                        Case{{4, 12}, false, 3001}, Case{{20, 20}, false, 3001}, Case{{2, 22}, false, 3001},
                        Case{{12, 20}, true, 3012}, Case{{4, 12}, true, 3011}}) {
    // Presses follow each other without a release, so the two diagonal rows inherit 3001 from the
    // row before them; reordering the table would change what they should show. A press right of
    // the centre gives 3002, left 3004, below 3003 and above 3001, and Option adds 10.
    input::SetModifiers(c.option ? kOptionKey : 0);
    VPoint anchor = c.press;
    VPoint previous = c.press;
    VPoint next = c.press;
    diamond->TrackMouse(TrackPhase::Begin, anchor, previous, next, false);
    EXPECT_EQ(diamond->GetPictureRsrcID(), c.picture) << c.press.v << "," << c.press.h;
    diamond->TrackMouse(TrackPhase::Continue, anchor, previous, next, true);
    EXPECT_EQ(diamond->GetPictureRsrcID(), c.picture) << "moves change nothing";
  }
  VPoint p{12, 20};
  // The last row left Option held, so the release shows the resting picture plus 10. Only after
  // the modifiers are cleared does a release bring back 3000.
  diamond->TrackMouse(TrackPhase::End, p, p, p, false);
  EXPECT_EQ(diamond->GetPictureRsrcID(), 3010) << "released with Option held";
  input::SetModifiers(0);
  diamond->TrackMouse(TrackPhase::End, p, p, p, false);
  EXPECT_EQ(diamond->GetPictureRsrcID(), 3000);
}

TEST_F(PictButtonTest, Arrow_ShowsTheHalfUnderThePress)
{
  auto* arrow = Find<TPictButton>(window, 'arro');
  // Option is held throughout to show that, unlike the diamond, the arrow does not react to it.
  input::SetModifiers(kOptionKey);
  struct Case {
    std::int32_t v;
    std::int16_t picture;
  };
  // The control is 24 high and the middle belongs to the upper half: 12 still gives 3022 and 13 is
  // the first to give 3021.
  for (const Case& c : {Case{0, 3022}, Case{12, 3022}, Case{13, 3021}, Case{23, 3021}}) {
    VPoint p{c.v, 5};
    arrow->TrackMouse(TrackPhase::Begin, p, p, p, false);
    EXPECT_EQ(arrow->GetPictureRsrcID(), c.picture) << c.v << ": no Option alternate";
  }
  VPoint p{5, 5};
  arrow->TrackMouse(TrackPhase::End, p, p, p, false);
  EXPECT_EQ(arrow->GetPictureRsrcID(), 3020);
}

TEST_F(PictButtonTest, SmallIcon_CommandFollowsItsIconAndTheControlKey)
{
  auto* icon = Find<BSmallIcon>(window, 'icon');
  EXPECT_EQ(icon->GetEventNumber(), 32212) << "from the description on";
  EXPECT_EQ(icon->GetHelpID(), 32212);
  struct Step {
    std::uint8_t control;
    std::uint8_t changed;
    std::int16_t icon;
    std::int32_t command;
  };
  // Control moves icon 2001 to its partner six higher, 2007, and its command from 32212 to 32232.
  // A repeated state reports no change.
  for (const Step& s : {Step{1, 1, 2007, 32232}, Step{1, 0, 2007, 32232}, Step{0, 1, 2001, 32212}, Step{0, 0, 2001, 32212}}) {
    EXPECT_EQ(icon->SetUpIcon(s.control), s.changed);
    EXPECT_EQ(icon->GetSmallIcon(), s.icon);
    EXPECT_EQ(icon->GetEventNumber(), s.command);
  }
  icon->SetSmallIcon(2004, false);
  EXPECT_EQ(icon->SetUpIcon(1), 0) << "only icons 2000 to 2003 have a second set";
  // Entry i belongs to icon 2000 + i. The commands of 2006 to 2009 are those of 2000 to 2003 plus
  // 20, while 2004 and 2005 have no partner. A number outside the range, such as 128, is its own
  // command.
  const std::int32_t commands[] = {32213, 32212, 32214, 32211, 32216, 32215, 32233, 32232, 32234, 32231};
  for (std::int16_t i = 0; i < 10; ++i)
    EXPECT_EQ(SmallIconCommand(static_cast<std::int16_t>(2000 + i)), commands[i]);
  EXPECT_EQ(SmallIconCommand(128), 128);
}

TEST_F(PictButtonTest, SmallIconClick_SendsItsCommandToTheDocumentAtOnce)
{
  window->Open();
  auto* icon = Find<BSmallIcon>(window, 'icon');
  auto press = [&](VPoint local) {
    TMouseEvent e;
    e.kind = MouseEventKind::Down;
    e.where = icon->LocalToGlobal(local);
    window->HandleMouseEvent(e);
  };
  // The press enters through the window, but the release goes to the application, which carries on
  // the tracking that the press began.
  auto release = [&](VPoint local) {
    TMouseEvent e;
    e.kind = MouseEventKind::Up;
    e.where = icon->LocalToGlobal(local);
    application->TrackMouseEvent(e);
  };
  // The button already reads as up when the press is handled, so the click is complete without a
  // release event and must still send its command once.
  input::SetMouseButton(false);
  press({4, 4});
  EXPECT_EQ(document->received, std::vector<CommandNumber>{32212}) << "a quick click sends once";
  document->received.clear();

  input::SetMouseButton(true);
  press({4, 4});
  // Each tick while the button is held sends the command, which makes two. The release inside the
  // icon must not add a third.
  application->TrackTick();
  application->TrackTick();
  release({4, 4});
  EXPECT_EQ(document->received, (std::vector<CommandNumber>{32212, 32212})) << "each step while held, not again";
  document->received.clear();

  input::SetMouseButton(true);
  press({4, 4});
  // The point (40, 40) lies outside the 16 by 16 icon and no tick has run, so nothing has been
  // sent and the release cancels the click.
  release({40, 40});
  EXPECT_TRUE(document->received.empty()) << "released outside before any step";
}

TEST_F(PictButtonTest, Draw_FramedButtonsGetABevelAndInvertWhenPressed)
{
  auto* button = Find<TPictButton>(window, 'p270');
  button->Resize({20, 20}, false);
  // Coordinates are x, y pairs half a unit inside the edge of the 20 by 20 button. The first line
  // runs up the left side and along the top, the second down the right side and back along the
  // bottom.
  const std::vector<std::vector<double>> topLeft{{0.5, 19.5, 0.5, 0.5, 19.5, 0.5}};
  const std::vector<std::vector<double>> bottomRight{{19.5, 0.5, 19.5, 19.5, 0.5, 19.5}};
  struct Case {
    bool pressed;
    bool invertPreference;
    double topLeftColour;
    double bottomRightColour;
    std::size_t inversions;
  };
  // Pressing swaps the light and dark colours of the bevel. The inversion needs both the press and
  // the preference, so only the last row expects a fill.
  for (const Case& c : {Case{false, true, 0xDEDEDE, 0x757575, 0}, Case{true, false, 0x757575, 0xDEDEDE, 0},
                        Case{true, true, 0x757575, 0xDEDEDE, 1}}) {
    host.flags['ispb'] = c.invertPreference;
    button->SetEnfonce(c.pressed);
    RecordingPort port;
    button->Draw(port, button->GetExtent());
    ASSERT_EQ(port.strokes.size(), 2u);
    EXPECT_EQ(port.strokes[0], topLeft);
    EXPECT_EQ(port.strokes[1], bottomRight);
    auto colours = port.Named("SetStrokeColor");
    ASSERT_EQ(colours.size(), 2u);
    EXPECT_EQ(colours[0].values[0], c.topLeftColour) << c.pressed;
    EXPECT_EQ(colours[1].values[0], c.bottomRightColour) << c.pressed;
    auto fills = port.Named("FillRect");
    ASSERT_EQ(fills.size(), c.inversions);
    // The inversion is a fill of the whole button in exclusive-or mode.
    if (c.inversions == 1) {
      EXPECT_EQ(fills[0].values, (std::vector<double>{0, 0, 20, 20}));
      EXPECT_EQ(port.Named("SetWriteMode").front().values[0], double(int(WriteMode::Xor)));
    }
  }
  // The inversion preference is still on from the last row and the diamond is pressed, so the lack
  // of lines and fills comes from its having no frame.
  RecordingPort plain;
  auto* diamond = Find<TPictButton>(window, 'diam');
  diamond->SetEnfonce(true);
  diamond->Draw(plain, diamond->GetExtent());
  EXPECT_TRUE(plain.strokes.empty()) << "a frameless button is its picture alone";
  EXPECT_TRUE(plain.Named("FillRect").empty());
}

TEST_F(PictButtonTest, Clone_ForgetsPressCallbackAndKindButARadioKeepsItsBinding)
{
  auto* button = Find<TPictButton>(window, 'p270');
  // Kind, callback and press are all set away from their defaults, so the copy's kind 1, null
  // callback and raised state show that they were not carried over.
  button->Init(2, RecordCall);
  button->SetEnfonce(true);
  std::unique_ptr<TView> copy = button->Clone();
  auto* copied = dynamic_cast<TPictButton*>(copy.get());
  ASSERT_NE(copied, nullptr);
  EXPECT_FALSE(copied->IsEnfonce());
  EXPECT_FALSE(copied->IsHilited());
  EXPECT_EQ(copied->GetAction(), nullptr);
  EXPECT_EQ(copied->GetKind(), 1);
  EXPECT_EQ(copied->GetPictureRsrcID(), 27002);

  std::int32_t choice = 0;
  IPictRadio(window, 'radi', &choice, 5, RecordCall);
  std::unique_ptr<TView> radioCopy = window->FindSubView('radi')->Clone();
  auto* radio = dynamic_cast<TPictRadio*>(radioCopy.get());
  ASSERT_NE(radio, nullptr);
  // The copy points at the same variable as the original, so that variable must outlive both
  // radios.
  EXPECT_EQ(radio->GetBoundValue(), &choice);
  EXPECT_EQ(radio->GetOwnValue(), 5);
  EXPECT_EQ(radio->GetRadioAction(), &RecordCall);
  EXPECT_EQ(radio->GetStandardSignature(), 'ptbr');
  // Cloning must keep the actual class; a copy made as a plain picture button would answer 'pctb'
  // here.
  EXPECT_EQ(window->FindSubView('stat')->Clone()->GetStandardSignature(), 'ptbs');
  EXPECT_EQ(window->FindSubView('icon')->Clone()->GetStandardSignature(), 'pctb');
  EXPECT_EQ(dynamic_cast<BSmallIcon&>(*window->FindSubView('icon')->Clone()).GetSmallIcon(), 2001);
}

}  // namespace
}  // namespace kuvtest
