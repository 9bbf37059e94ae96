// The program end to end on the offscreen window system: a room of walls chained by clicks (1001)
// and a window placed in one of them with the one-click opening tool (1100), shown in perspective
// from outside and saved as a picture.
#include "../platform/ScriptedDialogServer.h"
#include "GuiDriver.h"
#include "shell_qt/NewDocument.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "platform/framework/Modal.h"
#include "platform/qt/QtPeers.h"
#include "shell/Fonction.h"
#include "shell/TKuVView.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace kuvtest {
namespace {

namespace fs = std::filesystem;

class WallsOpeningsTest : public ProgramTest {
protected:
  // The pointer moved to model point (x, y) of the plan view, then pressed and released there when
  // click is set.
  void Pointer(TKuvDoc* doc, double x, double y, bool click) { PointerAt(doc, x, y, click); }
};

TEST_F(WallsOpeningsTest, RoomChainedWith1001AndAWindowPlacedWith1100)
{
  TKuvDoc* doc = LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  const double a = 200000;  // half the room's side along the walls' axes (4 m)
  FramePlanWithoutSnap(doc, a);
  PreferenceDoc* prefs = doc->GetPreferences();
  BlocParam* walls = prefs->fBlocParam;
  walls->fWidth.Set(20000);
  walls->fHeight.Set(250000);
  walls->fAlignment = BlocParam::kCentre;
  OuvParam* window = prefs->fOuvParam;
  window->fWidth.Set(120000);
  window->fHeight.Set(120000);
  window->fSill.Set(90000);

  // The chain around the room, closed on its first corner and ended by a second click there.
  Menu(doc, 1001);
  ASSERT_NE(doc->FonctionActive(), nullptr);
  ASSERT_EQ(doc->FonctionActive()->GetCommand(), 1001u);
  const double corners[][2] = {{-a, -a}, {a, -a}, {a, a}, {-a, a}, {-a, -a}, {-a, -a}};
  for (const auto& c : corners)
    Pointer(doc, c[0], c[1], true);
  BaseDD& base = *doc->GetBase();
  std::uint32_t blocks = 0;
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
    if (ElemBase* e = base.GetElem(id); e != nullptr && e->GetType() == elemtype::kBloc && e->GetDeces() == 0)
      ++blocks;
  base.Unlock();
  ASSERT_EQ(blocks, 4u) << "one wall per side";

  // The window in the middle of the south wall, its preview first.
  Menu(doc, 1100);
  ASSERT_EQ(doc->FonctionActive()->GetCommand(), 1100u);
  Pointer(doc, 0, -a, false);
  Pointer(doc, 0, -a, true);
  Ouv* opening = nullptr;
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
    if (ElemBase* e = base.GetElem(id); e != nullptr && e->GetType() == elemtype::kOuv && e->GetDeces() == 0)
      opening = static_cast<Ouv*>(e);
  ASSERT_NE(opening, nullptr) << "the window is placed";
  XPoint3 lo;
  XPoint3 hi;
  opening->CalculEncombrement();
  opening->GetEncombrement(&lo, &hi);
  EXPECT_NEAR(hi.x - lo.x, 120000, 1) << "as wide as the settings say";
  EXPECT_NEAR(lo.z, 90000, 1) << "on its sill";
  // The clicks land on whole pixels of the view, some hundred units apart.
  EXPECT_NEAR((lo.y + hi.y) / 2, -a, 1000) << "in the south wall";
  EXPECT_NEAR(hi.y - lo.y, 20000, 1) << "through its whole thickness";
  base.Unlock();

  // Seen from outside the south wall, the eye by the first click and the target by the second.
  Menu(doc, 27000);
  ASSERT_NE(doc->FonctionActive(), nullptr);
  Pointer(doc, 0.5 * a, -1.4 * a, true);
  Pointer(doc, 0, 0, true);
  Menu(doc, 32202);
  SaveViewPicture(doc, "walls-openings.png");
}

}  // namespace
}  // namespace kuvtest
