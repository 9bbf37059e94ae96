// The perspective dialog and the named-drawing callbacks that exchange settings with the document.
#include "database/ElemD.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "foundation/ELBDD.h"
#include "platform/framework/Controls.h"
#include "platform/framework/EditText.h"
#include "platform/system/Utf.h"
#include "shell/TKuVView.h"
#include "shell/TKuVWin.h"
#include "tools/FoncVue.h"
#include "ui/dialogs/DialPers.h"
#include "ui/frame/DialogFrame.h"
#include "DialRecordsPicture.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Plays scripted input into the perspective dialog and into a drawing record's own editor, then
// checks the stored camera, the settings and the main window. SetUp puts a known camera in photo 2
// and keeps the drawing and settings pointers got from the document, which the tests use both to
// prepare a state and to read the result. Scripts are queued before the dialog opens, since it
// runs to its end inside the call. One test opens no dialog and exchanges values through the
// global gCurElemD instead.
std::string TextOf(platform::TWindow& w, platform::IdentifierType id)
{
  auto* field = dynamic_cast<platform::TEditText*>(w.FindSubView(id));
  return field != nullptr ? platform::Utf16ToUtf8(field->GetText()) : std::string("<none>");
}

// Formats through ELBDD, so the expected texts need no unit or number of decimals written into the
// tests.
std::string LengthText(double v)
{
  ELBDD length(v);
  char text[EValue::kTailleTexte];
  length.Get(text);
  return text;
}

class DialPersTest : public kuvtest::UiTest {
protected:
  void SetUp() override
  {
    UiTest::SetUp();
    drawing = doc->GetDessin();
    ASSERT_NE(drawing, nullptr);
    XPoint3 origin(1000, 2000, 300);
    XVecteur3 normal(0, 0, 1000);
    drawing->SetPlanTravail(origin, normal);
    // The target sits on the working plane's origin, so its plane coordinates are 0, 0, 0 while
    // its world coordinates are 1000, 2000, 300. The two systems cannot be mistaken for each
    // other.
    camera.fTarget = origin;
    camera.fEye = XPoint3(1000, -8000, 1900);
    drawing->SetPhoto(2, camera);
    settings = doc->GetPreferences()->fPersParam;
  }

  void Open()
  {
    PerspectiveDialog* dialog = PerspectiveDialogRegistration::Get();
    ASSERT_NE(dialog, nullptr);
    dialog->DialEditPers(*doc);
  }

  // Reads photo 2 again at each call, so a test compares what the drawing holds now with the
  // untouched copy in camera.
  Photo Stored()
  {
    Photo p;
    drawing->GetPhoto(2, &p);
    return p;
  }

  TDessin* drawing = nullptr;
  Photo camera;
  PersParam* settings = nullptr;
};

TEST_F(DialPersTest, CameraShowsInWorkingPlaneCoordinatesAndIsStoredInWorldCoordinates)
{
  settings->fDialogByte = 0;
  std::string planeTarget[3];
  std::string worldTarget;
  // The order of steps matters: the first look reads plane coordinates, ticking 'abso' turns the
  // same field to world values, and unticking it makes the typed 50 count from the plane.
  kuvtest::ExpectDialogPictured(runner, "dialog-1024.png")
      .Inspect([&](platform::TWindow& w) {
        planeTarget[0] = TextOf(w, 'cibx');
        planeTarget[1] = TextOf(w, 'ciby');
        planeTarget[2] = TextOf(w, 'cibz');
      })
      .Check('abso', true)
      .Inspect([&](platform::TWindow& w) { worldTarget = TextOf(w, 'cibx'); })
      .Check('abso', false)
      .Type('cibz', u"50")
      .Press('okok');
  Open();
  for (const std::string& text : planeTarget)
    EXPECT_EQ(text, LengthText(0.0)) << "the target is the plane's origin";
  EXPECT_EQ(worldTarget, LengthText(1000.0));
  const Photo stored = Stored();
  ELBDD typed;
  // The expected height is parsed from the same text by ELBDD, so it follows the same unit as the
  // field. The plane's normal points along z, so the typed height adds to the origin's 300.
  typed.SetStr("50");
  EXPECT_NEAR(stored.fTarget.x, 1000.0, 1e-6);
  EXPECT_NEAR(stored.fTarget.y, 2000.0, 1e-6);
  EXPECT_NEAR(stored.fTarget.z, 300.0 + typed.Get(), 1e-6);
  // Moving the target must leave the eye where it was.
  EXPECT_NEAR(stored.fEye.y, -8000.0, 1e-6);
  EXPECT_EQ(settings->fDialogByte, 0);
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialPersTest, CancelKeepsTheCameraTheToolStoredAndTheSettings)
{
  settings->fDialogByte = 1;
  runner.ExpectDialog().Type('cibx', u"99").Check('selc', true).Press('cncl');
  Open();
  // Compared exactly, without a tolerance, because after a cancel the stored camera must not have
  // been converted and written back.
  EXPECT_EQ(Stored().fTarget.x, camera.fTarget.x);
  EXPECT_EQ(settings->fSelc, 0);
  EXPECT_EQ(settings->fDialogByte, 1);
}

TEST_F(DialPersTest, SettingsGivenBackByANamedDrawingKeepTheirLimits)
{
  PersParam p;
  // The callbacks work on this global, so it is reset first to keep values from earlier use out of
  // the test. Month 200 must come out as 12 at most and day 0 as 1 at least, while hour 12 is in
  // range and passes unchanged.
  gCurElemD = ElemD();
  gCurElemD.fMois = 200;
  gCurElemD.fJour = 0;
  gCurElemD.fHeure = 12;
  SetPersparam(&p);
  EXPECT_LE(static_cast<std::int16_t>(p.fSunMonth), 12);
  EXPECT_GE(static_cast<std::int16_t>(p.fSunDay), 1);
  EXPECT_EQ(static_cast<std::int16_t>(p.fSunHour), 12);

  p.fSunMonth.Set(3);
  // The opposite direction: GetPersparam copies from p into the global record, where SetPersparam
  // filled p from it.
  GetPersparam(&p);
  EXPECT_EQ(gCurElemD.fMois, 3);
}

TEST_F(DialPersTest, TakeAllWithHiddenLinesOffMakesAPlainViewAndHidesTheSectionControls)
{
  // With the hidden line display off, 'gall' has to turn the record from a section into a plain
  // view.
  settings->fHiddenLineDisplay = 0;
  ElemD record;
  record.SetName("Section");
  record.fCalcul = ElemD::kCalculCoupe;
  // Each flag starts at the opposite of what is expected, so the test also fails if an Inspect
  // step never runs.
  bool sectionBefore = false;
  bool sectionAfter = true;
  bool plainOn = false;
  runner.ExpectDialog()
      .Inspect([&](platform::TWindow& w) { sectionBefore = w.FindSubView('mctp')->IsShown(); })
      .Press('gall')
      .Inspect([&](platform::TWindow& w) {
        sectionAfter = w.FindSubView('mctp')->IsShown();
        auto* radio = dynamic_cast<platform::TRadio*>(w.FindSubView('nono'));
        plainOn = radio != nullptr && radio->IsOn();
      })
      .Press('okok');
  EXPECT_EQ(record.Edit(doc), 1);
  EXPECT_TRUE(sectionBefore);
  EXPECT_FALSE(sectionAfter);
  EXPECT_TRUE(plainOn);
  EXPECT_EQ(record.fCalcul, ElemD::kCalculAucun);
  EXPECT_EQ(record.fIndexPhoto, drawing->GetIndexPhoto());
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

// The box "Show hidden lines removed" does what the View menu's items of those names do, and the
// window's switch, its bottom-bar button and the menu's ticks follow: ticked, hidden lines removed
// (even when the section was the last one-off choice); unticked, every line.
TEST_F(DialPersTest, HiddenLinesBoxShowsWhatTheViewMenuNames)
{
  struct Case {
    const char* name;
    std::int16_t before;  // the display command in force when the dialog opens
    std::uint8_t sectionAsked;
    bool tick;
    std::uint8_t display;
    std::uint8_t section;
    std::int16_t buttonPicture;  // the button shows the display and sends the next one
  };
  // In the second case ticking clears the section asked for, 1 to 0. In the last, unticking turns
  // the display off but leaves the section setting at 1.
  const Case cases[] = {
      {"ticked", 31057, 0, true, 1, 0, 31041},
      {"ticked, the section chosen last", 31057, 1, true, 1, 0, 31041},
      {"unticked from hidden lines", 31042, 0, false, 0, 0, 31042},
      {"unticked from the section", 31041, 1, false, 0, 1, 31042},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    doc->DoMenuChoice(c.before);
    // Set after the menu command, so the case's own value is the one in force when the dialog
    // opens.
    settings->fSectionOn = c.sectionAsked;
    runner.ExpectDialog().Check('ared', c.tick).Press('okok');
    Open();
    EXPECT_EQ(settings->fHiddenLineDisplay, c.display);
    EXPECT_EQ(settings->fSectionOn, c.section);
    TKuVView* view = doc->GetDrawingView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetHiddenLineDisplay(), c.display != 0);
    // The view's section switch counts only while hidden lines are removed. In the last case the
    // setting is 1 but the display is 0, so both sides are false whatever the view's switch says.
    EXPECT_EQ(view->GetHiddenLineDisplay() && view->GetHiddenLineSection(), c.display != 0 && c.section != 0);
    auto* button = dynamic_cast<platform::TPicture*>(doc->GetMainWindow()->FindSubView('PERS'));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetPictureRsrcID(), c.buttonPicture);
    EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
  }
}

}  // namespace
