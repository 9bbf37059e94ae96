// The program end to end on the offscreen window system: four walls drawn by clicks, the room they
// enclose found automatically with its label, and a dimension along one wall, all from the menus;
// the plan view is saved as a picture.
#include "../platform/ScriptedDialogServer.h"
#include "GuiDriver.h"
#include "shell_qt/NewDocument.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/ElemParams.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "elements/drafting/CotationL.h"
#include "elements/drafting/Salle.h"
#include "elements/drafting/Texte.h"
#include "platform/framework/Modal.h"
#include "platform/qt/QtPeers.h"
#include "shell/TKuVView.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kuvtest {
namespace {

namespace fs = std::filesystem;

// The value texts a dimension emits: each one's baseline start and height vector.
class ValueTexts : public ProcAction {
public:
  std::int32_t ActionTxt(XPoint3 const& origin, XVecteur3 const& h, XVecteur3 const&, double, double,
                         const char*) override
  {
    texts.push_back({origin, h});
    return 0;
  }
  std::vector<std::pair<XPoint3, XVecteur3>> texts;
};

class RoomDimensionTest : public ProgramTest {
protected:
  // A click of the plan view at model point (x, y): the pointer moved there, pressed and released.
  void Click(TKuvDoc* doc, double x, double y) { PointerAt(doc, x, y); }

  // The live elements by type.
  std::map<std::uint32_t, int> Kinds(BaseDD& base)
  {
    std::map<std::uint32_t, int> kinds;
    for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
      if (ElemBase* e = base.GetElem(id); e != nullptr && !e->Is(elemflag::kKilled))
        ++kinds[e->GetType()];
    base.Unlock();
    return kinds;
  }
};

TEST_F(RoomDimensionTest, AutomaticRoomInFourWallsWithItsLabelAndADimensionAlongAWall)
{
  TKuvDoc* doc = LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  const double a = 200000;  // half the room's outer side (4 m)
  const double w = 20000;   // wall thickness (20 cm)
  FramePlanWithoutSnap(doc, a);
  // The label in the text style the dimensions use (25.4 cm), readable at this scale.
  constexpr std::uint32_t kLabelStyle = 6;
  doc->GetPreferences()->fTexteParam->fStyle.Set(kLabelStyle);

  Menu(doc, 1003);
  const double walls[4][4][2] = {
      {{-a, -a}, {a, -a}, {a, -a + w}, {-a, -a + w}},
      {{a - w, -a + w}, {a, -a + w}, {a, a - w}, {a - w, a - w}},
      {{-a, a - w}, {a, a - w}, {a, a}, {-a, a}},
      {{-a, -a + w}, {-a + w, -a + w}, {-a + w, a - w}, {-a, a - w}},
  };
  for (const auto& wall : walls)
    for (const auto& corner : wall)
      Click(doc, corner[0], corner[1]);

  // The room found around a click inside, within the rectangle reaching past the walls, then its
  // label placed at the centre.
  Menu(doc, 1608);
  ASSERT_NE(doc->FonctionActive(), nullptr);
  ASSERT_EQ(doc->FonctionActive()->GetCommand(), 1608u);
  Click(doc, 0, 0);
  Click(doc, 1.4 * a, 1.4 * a);
  Click(doc, -0.3 * a, 0);

  // The dimension of the south wall's outer face, its line below the wall.
  Menu(doc, 1500);
  ASSERT_EQ(doc->FonctionActive()->GetCommand(), 1500u);
  Click(doc, -a, -a);
  Click(doc, a, -a);
  Click(doc, 0, -1.25 * a);

  const std::map<std::uint32_t, int> kinds = Kinds(*doc->GetBase());
  EXPECT_EQ(kinds.at(elemtype::kBloc), 4);
  EXPECT_EQ(kinds.count(elemtype::kContourPiece), 1u) << "the room inside the walls";
  EXPECT_EQ(kinds.count(elemtype::kTexte), 1u) << "its label";
  ASSERT_EQ(kinds.count(elemtype::kCotationL), 1u);
  {
    // Clicks land on whole pixels of the view: lengths within a pixel or two.
    const double pixel = 3 * a / doc->GetDrawingView()->GetSize().h;
    BaseDD& base = *doc->GetBase();
    for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
      ElemBase* e = base.GetElem(id);
      if (auto* room = dynamic_cast<ContourPiece*>(e)) {
        // The inside of the walls: (2a - 2w) squared, in square metres of 1e10 units.
        EXPECT_NEAR(room->GetValeurSurface(), (2 * a - 2 * w) * (2 * a - 2 * w) / 1e10, 8 * pixel * 2 * a / 1e10);
      } else if (auto* dimension = dynamic_cast<CotationL*>(e)) {
        SousCotL span;
        ASSERT_EQ(dimension->GetSousCotL(1, &span), 0);
        EXPECT_NEAR(span.longueur, 2 * a, 2 * pixel);
        // The value's letters rise from their baseline just above the line at -1.25a and stay clear
        // of the wall's face at -a.
        ValueTexts values;
        dimension->DoExplosion(values);
        ASSERT_EQ(values.texts.size(), 1u);
        const double baseline = values.texts[0].first.y;
        const double height = values.texts[0].second.Norme();
        EXPECT_GT(baseline, -1.25 * a + 2 * pixel) << "the value does not touch its dimension line";
        EXPECT_LT(baseline, -1.25 * a + height) << "the value lies beside its dimension line";
        EXPECT_LT(baseline + height, -a) << "the value stays off the wall";
      } else if (auto* label = dynamic_cast<Texte*>(e)) {
        // The label is laid out in its style's height, several lines of it.
        XPoint3 lo, hi;
        label->GetEncombrement(&lo, &hi);
        EXPECT_EQ(label->GetStyleIndex(), kLabelStyle);
        EXPECT_GT(hi.y - lo.y, 25400.0);
      }
    }
    base.Unlock();
  }

  Menu(doc, 32200);
  SaveViewPicture(doc, "room-dimension.png");
}

}  // namespace
}  // namespace kuvtest
