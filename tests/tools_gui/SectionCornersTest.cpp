// Walls drawn with the chained wall tool and shown in section: the hatched cut of every corner (an L
// corner, a T junction, the four mitred corners of a closed room) lies within the walls' own
// footprints, never beyond their outer faces.
#include "GuiDriver.h"
#include "shell_qt/NewDocument.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/ElemParams.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "exchange/export/ExportView.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "platform/framework/Modal.h"
#include "shell/TKuVView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kuvtest {
namespace {

// A wall's footprint: its four bottom corners as the block holds them.
using Footprint = std::vector<XPoint3>;

// Whether p lies within `slack` of the convex quadrilateral f, whichever way f turns.
bool Holds(const Footprint& f, const XPoint3& p, double slack)
{
  double turn = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const XPoint3& a = f[i];
    const XPoint3& b = f[(i + 1) % 4];
    turn += a.x * b.y - b.x * a.y;
  }
  for (std::size_t i = 0; i < 4; ++i) {
    const XPoint3& a = f[i];
    const XPoint3& b = f[(i + 1) % 4];
    const double cross = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) * (turn > 0 ? 1 : -1);
    if (cross < -slack * std::hypot(b.x - a.x, b.y - a.y))
      return false;
  }
  return true;
}

double Area(const Footprint& f)
{
  double a = 0;
  for (std::size_t i = 0; i < 4; ++i)
    a += f[i].x * f[(i + 1) % 4].y - f[(i + 1) % 4].x * f[i].y;
  return std::fabs(a) / 2;
}

// The corners of every visible piece of a face, as its hatching fills them.
struct Pieces {
  std::vector<XPoint3> corners;
  double area = 0;
  void ActionFac4(const XPoint3& a, const XPoint3& b, const XPoint3& c, const XPoint3& d)
  {
    corners.insert(corners.end(), {a, b, c, d});
  }
};

void HatchedFaces(PersGroupe& g, Pieces& out)
{
  for (PersObj* o = g.GetFirst(); o != nullptr; o = g.GetNext(o)) {
    if (o->GetType() == PersObj::kGroupe) {
      HatchedFaces(static_cast<PersGroupe&>(*o), out);
    } else if (o->GetType() == PersObj::kFace) {
      auto& f = static_cast<PersFace&>(*o);
      if (f.GetTypeFace() != kFaceHachuree)
        continue;
      out.area += f.GetAire();
      f.BalayageSousFac(out);
    }
  }
}

class SectionCornersTest : public ProgramTest {
protected:
  // The footprints of the document's walls.
  static std::vector<Footprint> Walls(TKuvDoc* doc)
  {
    std::vector<Footprint> walls;
    BaseDD& base = *doc->GetBase();
    for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
      auto* wall = dynamic_cast<Bloc*>(base.GetElem(id));
      if (wall == nullptr || wall->GetDeces() != 0)
        continue;
      XPoint3 bottom[4];
      XPoint3 top[4];
      wall->GetPtBasHaut(bottom, top);
      walls.push_back({bottom[0], bottom[1], bottom[2], bottom[3]});
    }
    base.Unlock();
    return walls;
  }
};

TEST_F(SectionCornersTest, TheHatchedCutOfEveryCornerEndsAtTheWallsOuterFaces)
{
  // 5 m walls, 20 cm thick, 2.5 m high, drawn on their axes: a closed room about the origin, an L
  // corner to its right and a T junction further right.
  const double a = 250000;
  TKuvDoc* doc = LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  FramePlanWithoutSnap(doc, a);
  XPoint2 low(-1.5 * a, -4.5 * a);
  XPoint2 high(7.5 * a, 4.5 * a);
  doc->GetDrawingView()->GetDessin()->SetScale(&low, &high, 1);
  BlocParam& settings = *doc->GetPreferences()->fBlocParam;
  settings.fWidth.Set(20000);
  settings.fHeight.Set(250000);
  settings.fAlignment = BlocParam::kCentre;
  settings.fStartJunction = BlocParam::kJunctionNone;
  settings.fEndJunction = BlocParam::kJunctionNone;
  struct Chain {
    std::int32_t startJunction;
    std::vector<std::pair<double, double>> clicks;
  };
  const Chain chains[] = {
      {BlocParam::kJunctionNone, {{-a, -a}, {a, -a}, {a, a}, {-a, a}, {-a, -a}, {-a, -a}}},
      {BlocParam::kJunctionNone, {{2 * a, -a}, {4 * a, -a}, {4 * a, a}, {4 * a, a}}},
      {BlocParam::kJunctionNone, {{5 * a, -a}, {7 * a, -a}, {7 * a, -a}}},
      {BlocParam::kJunctionT, {{6 * a, a}, {6 * a, -a}, {6 * a, -a}}},
  };
  for (const Chain& chain : chains) {
    settings.fEndJunction = chain.startJunction;
    Menu(doc, 1001);
    for (const auto& [x, y] : chain.clicks)
      PointerAt(doc, x, y);
  }
  Menu(doc, 105);
  const std::vector<Footprint> walls = Walls(doc);
  ASSERT_EQ(walls.size(), 8u);
  double footprints = 0;
  for (const Footprint& f : walls)
    footprints += Area(f);

  Menu(doc, 31041);
  doc->Tracer(doc->GetDrawingView());
  SaveViewPicture(doc, "section-corners.png");
  PersGroupe* result = ShownResult(doc->GetDrawingView()->GetDessin());
  ASSERT_NE(result, nullptr) << "the section is shown";
  Pieces pieces;
  HatchedFaces(*result, pieces);
  ASSERT_FALSE(pieces.corners.empty()) << "the cut walls are hatched";
  EXPECT_NEAR(pieces.area, footprints, footprints * 1e-3) << "the hatch covers each footprint once";
  for (const XPoint3& q : pieces.corners) {
    const bool inside = std::any_of(walls.begin(), walls.end(), [&](const Footprint& f) { return Holds(f, q, 50); });
    EXPECT_TRUE(inside) << "a hatched point beyond the walls' faces at " << q.x << ", " << q.y;
  }
}

}  // namespace
}  // namespace kuvtest
