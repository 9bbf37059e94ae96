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
class RecordingRedraws : public ForwardingControlServices {
public:
  using ForwardingControlServices::ForwardingControlServices;
  void Tracer(platform::TDocument* doc, std::int16_t level) override
  {
    // The level is noted before forwarding, so a redraw asked for from within this one is listed
    // after it.
    levels.push_back(level);
    ForwardingControlServices::Tracer(doc, level);
  }
  std::vector<std::int16_t> levels;
};

// Every test runs with the recorder registered in place of the program's control services. The
// recorder forwards to those services, so the palettes behave as usual while their redraws are
// noted.
class PalVueTest : public PaletteTest {
protected:
  void SetUp() override
  {
    // The base set-up launches the program first, so the services fetched next are the ones in
    // place once the document exists.
    PaletteTest::SetUp();
    program = platform::Registration<BoundControlServices>::Get();
    recorder = std::make_unique<RecordingRedraws>(program);
    // The registration gets a bare pointer; the fixture keeps ownership and must put the program's
    // services back before the recorder is destroyed.
    platform::Registration<BoundControlServices>::Set(recorder.get());
  }
  void TearDown() override
  {
    // Restored before the base closes the document, so closing runs on the program's own services
    // and the registration is not left pointing at the recorder.
    platform::Registration<BoundControlServices>::Set(program);
    PaletteTest::TearDown();
  }
  BoundControlServices* program = nullptr;
  std::unique_ptr<RecordingRedraws> recorder;
};

TEST_F(PalVueTest, EachPaletteOpensWithItsTitleAndItsControlsEditTheirSettings)
{
  ProjParam& proj = *Prefs().fProjParam;
  GreenParam& green = *Prefs().fGreenParam;
  OpenGLParam& gl = *Prefs().fOpenGLParam;
  // A palette's controls need not share one structure: in 1019 'acen' edits PersParam, and in 1068
  // the three radio buttons share fOpenGLMode in GreenParam while the light controls edit
  // OpenGLParam.
  CheckPalettes({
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
        Edit('ambi', &gl.fAmbient), Edit('diff', &gl.fDiffuse), Edit(OpenGLParam::kControlSpecular, &gl.fSpecular),
        Edit('shin', &gl.fShininess), Edit('cons', &gl.fConstantAttenuation), Edit('line', &gl.fLinearAttenuation)}},
  });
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
  // Without OpenGL the list must stay empty; with faces it must hold exactly one redraw, of level
  // 3.
  for (const Case& c : {Case{GreenParam::kNoOpenGL, {}}, Case{GreenParam::kOpenGLFaces, {3}}}) {
    green.fOpenGLMode = c.mode;
    // Drops what opening the palette or the previous case may have recorded, so that only this
    // callback's redraws are compared.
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
  // Stored before the palette is opened, so the pop-up has an environment to offer; 0 would mean
  // it was not stored.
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
  // Plane without zoom gives level 4. Adding the zoom gives 3, and so does restoring neither, so
  // level 4 needs both fUplt set and fUzoo clear.
  for (const Case& c : {Case{1, 0, 4}, Case{1, 1, 3}, Case{0, 0, 3}}) {
    green.fUplt = c.plane;
    green.fUzoo = c.zoom;
    recorder->levels.clear();
    popup->ChooseItem(3);
    // This has to stop the test, because front() on an empty vector is undefined. Only the first
    // redraw is compared; others may follow it.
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
  // The answer is prepared before the item is chosen, since the dialog comes up during ChooseItem.
  // Its text is copied out while the window exists and compared afterwards.
  runner.ExpectDialog()
      .Inspect([&](platform::TWindow& window) {
        if (auto* stat = dynamic_cast<platform::TStaticText*>(window.FindSubView('stat')))
          asked = stat->GetText();
      })
      .Press('dele');
  // The Option key is held only for this one choice and released straight after, so that later
  // input is not taken as a deletion.
  platform::input::SetModifiers(platform::kOptionKey);
  popup->ChooseItem(3);
  platform::input::SetModifiers(0);
  EXPECT_EQ(asked, GetKuvMessage(182));
  // The deleted environment can still be fetched by its identifier; the deletion shows in
  // EstEffacable and in item 3 of the menu no longer having a record.
  EXPECT_TRUE(environments->GetElement(id)->EstEffacable());
  environments->Unlock();
  EXPECT_EQ(popup->GetRecordOfItem(3), 0u) << "the environment left the menu";
  EXPECT_TRUE(runner.GetProblems().empty());
}

}  // namespace
