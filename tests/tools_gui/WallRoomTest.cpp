// The program end to end on the offscreen window system: the wall tool picked from the menu draws
// a closed room by clicks in the plan view (one corner typed in the click-edit dialog), the room is
// saved and read back record by record, and the plan and perspective views are saved as pictures.
#include "../platform/ScriptedDialogServer.h"
#include "GuiDriver.h"
#include "shell_qt/NewDocument.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "foundation/Unite.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/Input.h"
#include "platform/framework/Modal.h"
#include "platform/qt/QtPeers.h"
#include "shell/Fonction.h"
#include "shell/TKuVView.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace kuvtest {
namespace {

namespace fs = std::filesystem;

// What a wall record holds that its file keeps: type, id, size, colour, kind and eight corners.
struct Record {
  std::uint32_t type = 0;
  std::uint32_t id = 0;
  std::uint32_t size = 0;
  std::uint32_t colour = 0;
  std::int32_t kind = 0;
  std::vector<double> corners;
  bool operator==(const Record&) const = default;
};

std::vector<Record> Records(BaseDD& base)
{
  std::vector<Record> records;
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* e = base.GetElem(id);
    if (e == nullptr)
      continue;
    Record r{e->GetType(), e->GetID(), e->GetTaille(), e->GetCouleur(0), 0, {}};
    if (auto* wall = dynamic_cast<Bloc*>(e)) {
      r.kind = wall->GetGenre();
      for (std::uint32_t i = 0; i < 4; ++i)
        for (const XPoint3& p : {wall->StoredBas(i), wall->StoredHaut(i)})
          r.corners.insert(r.corners.end(), {p.x, p.y, p.z});
    }
    records.push_back(r);
  }
  base.Unlock();
  return records;
}

class WallRoomTest : public testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(temporary.isValid());
    folder = fs::path(temporary.path().toStdString());
    platform::SetFileDialogs(&fileDialogs);
    platform::SetModalRunner(&runner);
  }
  void TearDown() override
  {
    platform::input::SetModifiers(0);
    CloseAllAndExit(application);
    platform::SetModalRunner(nullptr);
    platform::SetFileDialogs(nullptr);
  }

  // A menu command sent to the document's drawing view, as the menu bar sends it.
  void Menu(TKuvDoc* doc, platform::CommandNumber command) { SendMenu(application, doc, command); }

  // A click of the plan view at model point (x, y): the pointer moved there, pressed and released.
  void Click(TKuvDoc* doc, double x, double y) { PointerAt(doc, x, y); }

  std::u16string Length(TKuvDoc* doc, double value)
  {
    char text[Unite::kTailleTexte];
    doc->GetBase()->GetUniteLongeur()->NumToPouce(value, text, sizeof text);
    return std::u16string(text, text + std::strlen(text));
  }

  QTemporaryDir temporary;
  fs::path folder;
  platform::ScriptedFileDialogs fileDialogs;
  platform::ScriptedModalRunner runner;
  TApplicationKuV application;
};

TEST_F(WallRoomTest, FourWallsByClicksSaveReopenAndShowInPlanAndPerspective)
{
  TKuvDoc* doc = LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  // The plan shows the room with a margin around it.
  const double a = 200000;  // half the room's outer side (4 m)
  const double w = 20000;   // wall thickness (20 cm)
  FramePlanWithoutSnap(doc, a);

  // The four-corner wall tool from its menu; each wall is four clicks of its outline.
  Menu(doc, 1003);
  ASSERT_NE(doc->FonctionActive(), nullptr);
  ASSERT_EQ(doc->FonctionActive()->GetCommand(), 1003u);
  const double walls[4][4][2] = {
      {{-a, -a}, {a, -a}, {a, -a + w}, {-a, -a + w}},
      {{a - w, -a + w}, {a, -a + w}, {a, a - w}, {a - w, a - w}},
      {{-a, a - w}, {a, a - w}, {a, a}, {-a, a}},
      {{-a, -a + w}, {-a + w, -a + w}, {-a + w, a - w}, {-a, a - w}},
  };
  for (int k = 0; k < 4; ++k)
    for (int c = 0; c < 4; ++c) {
      const bool typed = k == 3 && c == 2;
      if (!typed) {
        Click(doc, walls[k][c][0], walls[k][c][1]);
        continue;
      }
      // The third corner of the last wall typed in the click-edit dialog: its offset from the
      // second corner, entered with the Control key held on the press.
      runner.ExpectDialog().Type('xxxx', Length(doc, 0)).Type('yyyy', Length(doc, 2 * a - 2 * w)).Press('okok');
      platform::input::SetModifiers(platform::kControlKey);
      Click(doc, 0, 0);
      platform::input::SetModifiers(0);
    }
  EXPECT_EQ(runner.CountDialogsRun(), 1u);
  EXPECT_TRUE(runner.GetProblems().empty());
  const std::vector<Record> drawn = Records(*doc->GetBase());
  ASSERT_EQ(drawn.size(), 4u);
  for (const Record& r : drawn)
    EXPECT_EQ(r.type, elemtype::kBloc);
  {
    // The typed corner lies where a click would have put it.
    auto* last = static_cast<Bloc*>(doc->GetBase()->GetElem(4));
    const XPoint3 clicked = last->StoredBas(1);
    const XPoint3 typedCorner = last->StoredBas(2);
    doc->GetBase()->Unlock();
    EXPECT_NEAR(typedCorner.x, clicked.x, 1e-6);
    EXPECT_NEAR(typedCorner.y, clicked.y + 2 * a - 2 * w, 1e-6);
  }
  // The plan view chosen again from its command, which draws the model anew.
  Menu(doc, 32200);
  SaveViewPicture(doc, "plan-view.png");

  fileDialogs.AnswerPutFile(folder / "room.kf01");
  Menu(doc, platform::cSaveAs);
  ASSERT_TRUE(fs::exists(folder / "room.kf01"));
  Menu(doc, platform::cClose);
  ASSERT_TRUE(application.GetDocuments().empty());
  fileDialogs.AnswerChooseFiles({folder / "room.kf01"});
  Menu(nullptr, platform::cOpen);
  ASSERT_EQ(application.GetDocuments().size(), 1u);
  TKuvDoc* opened = dynamic_cast<TKuvDoc*>(application.GetDocuments().front().get());
  ASSERT_NE(opened, nullptr);
  const std::vector<Record> read = Records(*opened->GetBase());
  ASSERT_EQ(read.size(), drawn.size());
  for (std::size_t i = 0; i < read.size(); ++i)
    EXPECT_EQ(read[i], drawn[i]) << "record " << i + 1 << " reads back as it was drawn";

  // The perspective camera by two clicks (eye outside the room's south-west corner, target at its centre),
  // then the perspective view.
  FramePlanWithoutSnap(opened, a);
  Menu(opened, 27000);
  ASSERT_NE(opened->FonctionActive(), nullptr);
  Click(opened, -1.4 * a, -1.2 * a);
  Click(opened, 0, 0);
  Menu(opened, 32202);
  SaveViewPicture(opened, "perspective-view.png");
}

TEST_F(WallRoomTest, WalkToolClickedInAPerspective_StepsTheEyeTowardsTheClickedPlace)
{
  TKuvDoc* doc = LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  const double a = 200000;
  FramePlanWithoutSnap(doc, a);
  Menu(doc, 27000);
  Click(doc, 0, 0);
  Click(doc, -1.4 * a, -1.2 * a);
  Menu(doc, 32202);
  TDessin* drawing = doc->GetDrawingView()->GetDessin();
  ASSERT_NE(drawing->GetProj(), nullptr);
  const XPoint3 eye = drawing->GetObsClic();
  XPoint3 target;
  XVecteur3 normal;
  drawing->GetPlanProj(target, normal);
  const ProjParam& settings = *doc->GetPreferences()->fProjParam;
  ASSERT_NE(settings.fHori, 0) << "the walk keeps the eye's height by default";
  const double step = settings.fStep.Get();
  ASSERT_GT(step, 0.0);

  // The tool from its command, a click where the target is seen: the eye steps that far towards
  // it, at its own height, and the tool stays for the next step.
  Menu(doc, 32219);
  ASSERT_NE(doc->FonctionActive(), nullptr);
  ASSERT_EQ(doc->FonctionActive()->GetCommand(), 32219u);
  const XPoint2 seen = drawing->Projette(target);
  Click(doc, seen.x, seen.y);
  const XPoint3 moved = drawing->GetObsClic();
  const XVecteur3 travel(moved.x - eye.x, moved.y - eye.y, moved.z - eye.z);
  EXPECT_NEAR(std::hypot(travel.x, travel.y), step, 1.0);
  EXPECT_NEAR(travel.z, 0.0, 1.0);
  EXPECT_GT(travel.x * (target.x - eye.x) + travel.y * (target.y - eye.y), 0.0) << "towards the clicked place";
  ASSERT_NE(doc->FonctionActive(), nullptr);
  EXPECT_EQ(doc->FonctionActive()->GetCommand(), 32219u);
  SaveViewPicture(doc, "walk-tool-step.png");
}

}  // namespace
}  // namespace kuvtest
