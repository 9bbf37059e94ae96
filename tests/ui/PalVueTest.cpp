// The projection, working-plane and OpenGL palettes opened from a document: their titles, each control
// on its settings field, the redraws their callbacks ask for, and the working environments' pop-up.
#include "database/BaseDD.h"
#include "database/EnvironnementTrv.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "foundation/Messages.h"
#include "platform/framework/Input.h"
#include "platform/system/Registration.h"
#include "ui/palettes/PalVue.h"
#include "PalCallbacksFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace paltest;

// Records the redraw levels asked of the document, then redraws as the program does.
class RecordingRedraws : public BoundControlServices {
public:
  explicit RecordingRedraws(BoundControlServices* program) : fProgram(program) {}
  bool GetClipType(platform::TDocument* doc, std::int16_t& type) override { return fProgram->GetClipType(doc, type); }
  void SetClipType(platform::TDocument* doc, std::int16_t type) override { fProgram->SetClipType(doc, type); }
  void RefreshClip(platform::TDocument* doc) override { fProgram->RefreshClip(doc); }
  TKuvDoc* GetKuvDoc(platform::TDocument* doc) override { return fProgram->GetKuvDoc(doc); }
  void Tracer(platform::TDocument* doc, std::int16_t level) override
  {
    levels.push_back(level);
    fProgram->Tracer(doc, level);
  }
  void UpdatePictButtonState(platform::TDocument* doc, platform::IdentifierType button, bool pressed) override
  {
    fProgram->UpdatePictButtonState(doc, button, pressed);
  }
  std::vector<std::int16_t> levels;

private:
  BoundControlServices* fProgram;
};

class PalVueTest : public PaletteTest {
protected:
  void SetUp() override
  {
    PaletteTest::SetUp();
    program = platform::Registration<BoundControlServices>::Get();
    recorder = std::make_unique<RecordingRedraws>(program);
    platform::Registration<BoundControlServices>::Set(recorder.get());
  }
  void TearDown() override
  {
    platform::Registration<BoundControlServices>::Set(program);
    PaletteTest::TearDown();
  }
  PreferenceDoc& Prefs() { return *doc->GetPreferences(); }

  BoundControlServices* program = nullptr;
  std::unique_ptr<RecordingRedraws> recorder;
};

TEST_F(PalVueTest, EachPaletteOpensWithItsTitleAndItsControlsEditTheirSettings)
{
  ProjParam& proj = *Prefs().fProjParam;
  GreenParam& green = *Prefs().fGreenParam;
  OpenGLParam& gl = *Prefs().fOpenGLParam;
  struct Case {
    std::uint32_t palette;
    std::int16_t title;
    std::vector<Control> controls;
  };
  const Case cases[] = {
      {1019, 367,
       {Edit('pas-', &proj.fStep), Edit('angl', &proj.fAngle), Check('hori', &proj.fHori), Check('enav', &proj.fEnav),
        Check('acen', &Prefs().fPersParam->fAutoCentre)}},
      {1015, 365,
       {Edit('pas-', &green.fStep), Check('uplt', &green.fUplt), Check('uplp', &green.fUplp),
        Check('uzoo', &green.fUzoo), Present('clpn', 'bra1'), Present('clpc', 'bra1'), Present('clps', 'bra1'),
        Present('popg', 'bpop')}},
      {1068, 375,
       {Radio('nogl', &green.fOpenGLMode, 0, 1), Radio('segm', &green.fOpenGLMode, 1, 2),
        Radio('face', &green.fOpenGLMode, 2, 0), Check('accl', &gl.fAcceleration), Check('slin', &gl.fSlin),
        Edit('posx', &gl.fLightX), Edit('posy', &gl.fLightY), Edit('posz', &gl.fLightZ), Check('infi', &gl.fAtInfinity),
        Edit('ambi', &gl.fAmbient), Edit('diff', &gl.fDiffuse), Edit('spec', &gl.fSpecular),
        Edit('shin', &gl.fShininess), Edit('cons', &gl.fConstantAttenuation), Edit('line', &gl.fLinearAttenuation)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.palette);
    PalKuV* palette = Open(c.palette);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette->GetTitle(), GetKuvMessage(c.title));
    Save(*palette, c.palette);
    Walk(*palette, c.palette, c.controls);
  }
}

TEST_F(PalVueTest, ALightValueRedrawsOnlyWhileAnOpenGLModeIsOn)
{
  GreenParam& green = *Prefs().fGreenParam;
  PalKuV* palette = Open(1068);
  ASSERT_NE(palette, nullptr);
  auto* ambient = dynamic_cast<BEditVal*>(palette->FindSubView('ambi'));
  ASSERT_NE(ambient, nullptr);
  struct Case {
    std::int32_t mode;
    std::vector<std::int16_t> redraws;
  };
  for (const Case& c : {Case{GreenParam::kNoOpenGL, {}}, Case{GreenParam::kOpenGLFaces, {3}}}) {
    green.fOpenGLMode = c.mode;
    recorder->levels.clear();
    ActionRedrawOpenGL(ambient);
    EXPECT_EQ(recorder->levels, c.redraws) << "mode " << c.mode;
  }
}

TEST_F(PalVueTest, RestoringAnEnvironmentRedrawsThePlaneOnlyWhenTheZoomStays)
{
  GreenParam& green = *Prefs().fGreenParam;
  EnvListe* environments = doc->GetBase()->GetListeEnvTrv();
  EnvironnementTrv kept;
  kept.IEnvironnementTrv(doc->GetDessin(), "Kept");
  ASSERT_NE(environments->StoreNamed(kept), 0u);
  PalKuV* palette = Open(1015);
  ASSERT_NE(palette, nullptr);
  auto* popup = dynamic_cast<BPopMenu*>(palette->FindSubView('popg'));
  ASSERT_NE(popup, nullptr);
  popup->RestoreValue();
  struct Case {
    std::uint8_t plane;
    std::uint8_t zoom;
    std::int16_t level;
  };
  for (const Case& c : {Case{1, 0, 4}, Case{1, 1, 3}, Case{0, 0, 3}}) {
    green.fUplt = c.plane;
    green.fUzoo = c.zoom;
    recorder->levels.clear();
    popup->ChooseItem(3);
    ASSERT_FALSE(recorder->levels.empty());
    EXPECT_EQ(recorder->levels.front(), c.level) << int(c.plane) << int(c.zoom);
    EXPECT_EQ(popup->GetCurrentItem(), 3);
  }
}

TEST_F(PalVueTest, OptionOnAnEnvironmentAsksAndDeletesIt)
{
  EnvListe* environments = doc->GetBase()->GetListeEnvTrv();
  EnvironnementTrv kept;
  kept.IEnvironnementTrv(doc->GetDessin(), "Kept");
  const std::uint32_t id = environments->StoreNamed(kept);
  ASSERT_NE(id, 0u);
  PalKuV* palette = Open(1015);
  ASSERT_NE(palette, nullptr);
  auto* popup = dynamic_cast<BPopMenu*>(palette->FindSubView('popg'));
  ASSERT_NE(popup, nullptr);
  popup->RestoreValue();

  std::string asked;
  runner.ExpectDialog()
      .Inspect([&](platform::TWindow& window) {
        if (auto* stat = dynamic_cast<platform::TStaticText*>(window.FindSubView('stat')))
          asked = stat->GetText();
      })
      .Press('dele');
  platform::input::SetModifiers(platform::kOptionKey);
  popup->ChooseItem(3);
  platform::input::SetModifiers(0);
  EXPECT_EQ(asked, GetKuvMessage(182));
  EXPECT_TRUE(environments->GetElement(id)->EstEffacable());
  environments->Unlock();
  EXPECT_EQ(popup->GetRecordOfItem(3), 0u) << "the environment left the menu";
  EXPECT_TRUE(runner.GetProblems().empty());
}

}  // namespace
