// The one-click opening tool's preview in an OpenGL display mode under Xvfb and Mesa: the preview
// records its wall's display list again while the cross-hair's list is being compiled, and must
// leave OpenGL without an error at every pointer move.
#include "database/BaseDD.h"
#include "database/DessinServices.h"
#include "database/ElemParams.h"
#include "database/Photo.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "platform/graphics/GL.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"
#include "shell_qt/NewDocument.h"
#include "tools/FoncOuv.h"

#include <QApplication>

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>
#include <vector>

namespace kuvtest {
namespace {

// The program's display lists, with what was asked of them while it is installed: the name of
// each list started, 0 for each list ended.
class ListesEnregistrees final : public DisplayListServices {
public:
  ListesEnregistrees() : fReelles(DisplayListRegistration::Set(this)) {}
  ~ListesEnregistrees() override { DisplayListRegistration::Set(fReelles); }
  ListesEnregistrees(const ListesEnregistrees&) = delete;
  ListesEnregistrees& operator=(const ListesEnregistrees&) = delete;

  std::uint32_t GenList() override { return fReelles->GenList(); }
  void NewList(std::uint32_t name) override
  {
    recorded.push_back(name);
    fReelles->NewList(name);
  }
  void EndList() override
  {
    recorded.push_back(0);
    fReelles->EndList();
  }
  void DeleteList(std::uint32_t name) override { fReelles->DeleteList(name); }

  std::vector<std::uint32_t> recorded;

private:
  DisplayListServices* fReelles;
};

TEST(OpeningPreviewGL, EveryMoveOverAWallLeavesNoOpenGLError)
{
  ASSERT_TRUE(platform::OpenGLAvailable()) << "no OpenGL: is the test running under an X server?";
  RegisterToolMaker(1100, [](std::uint32_t c) { return std::make_unique<FoncCrOuv>(c); });
  {
    TApplicationKuV application;
    TKuvDoc* doc = LaunchWithNewDocument(application);
    ASSERT_NE(doc, nullptr);
    TKuVView* view = doc->GetDrawingView();
    BaseDD* base = doc->GetBase();
    PreferenceDoc* prefs = doc->GetPreferences();
    prefs->fTrame->fAffiche = 0;
    prefs->fTrame->fCalage = 0;
    prefs->fPrefSnap->IPrefSnap(0);
    OuvParam* settings = prefs->fOuvParam;
    settings->fWidth.Set(100);
    settings->fHeight.Set(120);
    settings->fSill.Set(80);
    base->SetBoiteVisible(0);

    // A wall 400 long and 20 thick along x through the origin, seen from above at one pixel per unit.
    XPoint3 bottom[4] = {{-200, -10, 0}, {200, -10, 0}, {200, 10, 0}, {-200, 10, 0}};
    XPoint3 top[4] = {{-200, -10, 250}, {200, -10, 250}, {200, 10, 250}, {-200, 10, 250}};
    auto* wall = new (base->GetNouveau(sizeof(Bloc))) Bloc;
    wall->SetTailleMax(sizeof(Bloc));
    wall->SetTaille(sizeof(Bloc));
    wall->IBloc(bottom, top, base, prefs->fElemParam, 0);
    base->AjouterElement(wall, 0, 0);
    base->Unlock();
    const std::uint32_t wallId = base->GetNbElem();

    TDessin* drawing = view->GetDessin();
    drawing->SetModeOpenGL(2);
    view->SetDrawArea(false);
    drawing->SetPhoto(0, Photo(XPoint3(0, 0, 0), XPoint3(0, 0, 1000), 1, 1, XPoint2(0, 0)));
    drawing->SelectPhoto(0);
    ASSERT_EQ(drawing->UseOpenGL(), 2);
    view->InvalidateAll(0, 1);
    view->Update();
    QApplication::processEvents();
    ASSERT_EQ(doc->DoMenuChoice(1100), 0);
    auto* tool = dynamic_cast<FoncCrOuv*>(doc->FonctionActive());
    ASSERT_NE(tool, nullptr);

    ASSERT_NE(DisplayListRegistration::Get(), nullptr);
    ListesEnregistrees lists;
    ASSERT_TRUE(drawing->GetSurface().glContext->MakeCurrent());
    while (glGetError() != GL_NO_ERROR) {
    }
    const platform::VPoint size = view->GetSize();
    struct Move {
      double x;
      double y;
      bool inside;
    };
    // Along the wall, then past its end (the remembered wall, the opening outside it), and back.
    const Move moves[] = {{0, 0, true}, {60, 4, true}, {-120, -4, true}, {300, 0, false}, {-30, 0, true}};
    for (const Move& m : moves) {
      SCOPED_TRACE(m.x);
      const CLongPoint_AC at{static_cast<std::int32_t>(std::lround(size.v / 2.0 - m.y)),
                             static_cast<std::int32_t>(std::lround(size.h / 2.0 + m.x))};
      lists.recorded.clear();
      view->DoReticule(at, false);
      EXPECT_EQ(tool->GetBlocMemo(), wallId) << "the preview reached the wall";
      EXPECT_EQ(tool->IsDehors(), !m.inside);
      const std::uint32_t wallList = base->GetElem(wallId)->GetIndexGL();
      base->Unlock();
      // The feedback list ended, the wall's own list recorded with the preview cut into it, and the
      // feedback list started again.
      const std::vector<std::uint32_t> around = {0, wallList, 0, base->GetReticuleDisplayList()};
      EXPECT_NE(wallList, 0u);
      EXPECT_NE(std::search(lists.recorded.begin(), lists.recorded.end(), around.begin(), around.end()),
                lists.recorded.end());
      ASSERT_TRUE(drawing->GetSurface().glContext->MakeCurrent());
      EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
      EXPECT_FALSE(base->IsLocked());
    }
    ASSERT_NE(base->GetReticuleDisplayList(), 0u);
    EXPECT_EQ(glIsList(base->GetReticuleDisplayList()), GL_TRUE);

    doc->Close(false);
    EXPECT_TRUE(application.Quit());
    application.ProcessPostedCommands();
    TKuvDoc_AtExit();
  }
  ClearToolMakers();
}

}  // namespace
}  // namespace kuvtest
