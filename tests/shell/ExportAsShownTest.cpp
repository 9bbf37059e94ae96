// The exports of a document show what its view shows: a plan's walls with their openings, a view in
// the hidden-line display without the lines it hides, and a world's openings closed by their reveals.
#include "ShellFixture.h"

#include "../platform/ScriptedDialogServer.h"
#include "database/BaseDD.h"
#include "database/ElementDoubles.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "elements/drafting/Segment3.h"
#include "hiddenline/core/InitPers.h"
#include "shell/ExportCommand.h"
#include "shell/TKuVView.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// 1 m in model units, and in plotter units at the default plot scale of 100.
constexpr double kM = 100000.0;
constexpr double kPlotM = 400.0;

// A plotted line in plotter units, with the pen it was drawn with.
struct Line {
  double x0, y0, x1, y1;
  // The pen number times 100 plus the pen width in fiftieths of a millimetre.
  int pen;
};

// The pen-down strokes of an HPGL/2 file.
std::vector<Line> Strokes(const std::string& text)
{
  std::vector<Line> lines;
  std::istringstream in(text);
  std::string row;
  int pen = 0;
  double x = 0, y = 0;
  while (std::getline(in, row)) {
    if (row.rfind("SP", 0) == 0) {
      pen = std::stoi(row.substr(2)) * 100 + pen % 100;
      continue;
    }
    if (row.rfind("PW", 0) == 0) {
      pen = (pen / 100) * 100 + static_cast<int>(std::lround(std::stod(row.substr(2)) * 50));
      continue;
    }
    if (row.rfind("PU", 0) != 0 && row.rfind("PD", 0) != 0)
      continue;
    for (std::size_t at = 0; at < row.size();) {
      const bool down = row.compare(at, 2, "PD") == 0;
      if (!down && row.compare(at, 2, "PU") != 0)
        break;
      at += 2;
      std::size_t used = 0;
      const std::string rest = row.substr(at);
      if (rest.empty() || !(std::isdigit(static_cast<unsigned char>(rest[0])) || rest[0] == '-'))
        break;
      const double nx = std::stod(rest, &used);
      at += used + 1;
      const double ny = std::stod(row.substr(at), &used);
      at += used;
      if (down)
        lines.push_back({x, y, nx, ny, pen});
      x = nx;
      y = ny;
    }
  }
  return lines;
}

class ExportAsShown : public kuvtest::ShellFixture {
protected:
  void SetUp() override
  {
    ShellFixture::SetUp();
    doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(doc->GetDessin(), nullptr);
    folder = fs::path(KUV_TEST_OUTPUT_DIR) / "export-as-shown";
    fs::create_directories(folder);
  }

  // A straight wall along x from x0 to x1 at y, `thick` deep to the north, `high` tall, with one
  // opening from a0 to a1 along x and from z0 to z1 up when a1 > a0.
  void AddWall(double x0, double x1, double y, double thick, double high, double a0 = 0, double a1 = 0,
               double z0 = 0, double z1 = 0)
  {
    BaseDD& base = *doc->GetBase();
    const auto corners = [&](double from, double to, double low, double top, XPoint3* bottom, XPoint3* up) {
      const double xs[4] = {from, to, to, from};
      const double ys[4] = {y, y, y + thick, y + thick};
      for (int i = 0; i < 4; ++i) {
        bottom[i] = {xs[i], ys[i], low};
        up[i] = {xs[i], ys[i], top};
      }
    };
    XPoint3 bottom[4], top[4];
    corners(x0, x1, 0, high, bottom, top);
    const std::uint32_t id = elemtest::Add<Bloc>(base, [&](Bloc& b) {
      b.SetPtBasHaut(bottom, top);
      b.CalculEncombrement();
    });
    if (a1 > a0) {
      corners(a0, a1, z0, z1, bottom, top);
      elemtest::Add<Ouv>(base, [&](Ouv& o) {
        o.IOuv(&base, nullptr, 0, id);
        o.SetPtBasHaut(bottom, top);
        o.CalculEncombrement();
      });
    }
    base.Unlock();
    if (ElemBase* wall = base.GetElem(id))
      wall->MiseAJourFamille(1);
    base.Unlock();
  }

  std::string Export(std::int32_t format, const std::string& name)
  {
    const fs::path path = folder / name;
    fs::remove(path);
    EXPECT_EQ(ExportToFile(*doc, format, path), 0) << name;
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  TKuvDoc* doc = nullptr;
  fs::path folder;
};

// The faces of a VRML world, each as its points in metres.
std::vector<std::vector<XPoint3>> Faces(const std::string& world)
{
  std::vector<std::vector<XPoint3>> faces;
  const std::string face = "IndexedFaceSet {coord Coordinate { point [";
  for (std::size_t at = world.find(face); at != std::string::npos; at = world.find(face, at)) {
    at += face.size();
    const std::size_t end = world.find(']', at);
    std::istringstream points(world.substr(at, end - at));
    std::vector<XPoint3> f;
    std::string point;
    while (std::getline(points, point, ',')) {
      std::istringstream xyz(point);
      XPoint3 p;
      xyz >> p.x >> p.y >> p.z;
      f.push_back(p);
    }
    faces.push_back(f);
  }
  return faces;
}

// A world of a 5 m wall with a window from 2 m to 3 m along it and from 0.9 m to 2.1 m up: besides
// its faces with the hole, the wall has a sill, a head and two jambs closing the hole.
TEST_F(ExportAsShown, AWorldClosesEachOpeningWithItsSillJambsAndHead)
{
  AddWall(0, 5 * kM, 0, 0.2 * kM, 2.5 * kM, 2 * kM, 3 * kM, 0.9 * kM, 2.1 * kM);
  const auto faces = Faces(Export(11, "wall.WRL"));
  ASSERT_FALSE(faces.empty());
  // Faces all of whose points have the coordinate at the value, and that span the wall's thickness.
  const auto closing = [&](double XPoint3::*axis, double value) {
    return std::count_if(faces.begin(), faces.end(), [&](const std::vector<XPoint3>& f) {
      double front = 1, back = 0;
      for (const XPoint3& p : f) {
        if (std::fabs(p.*axis - value) > 1e-4)
          return false;
        front = std::min(front, p.y);
        back = std::max(back, p.y);
      }
      return front < 1e-4 && back > 0.2 - 1e-4;
    });
  };
  EXPECT_GT(closing(&XPoint3::z, 0.9), 0) << "the sill";
  EXPECT_GT(closing(&XPoint3::z, 2.1), 0) << "the head";
  EXPECT_GT(closing(&XPoint3::x, 2.0), 0) << "the west jamb";
  EXPECT_GT(closing(&XPoint3::x, 3.0), 0) << "the east jamb";
}

// A plan of a 5 m wall with a 1 m window cut by the working plane at 1.2 m: the plot shows the
// window's jambs across the wall, and the cut of the wall stops at them, as on screen.
TEST_F(ExportAsShown, APlanPlotShowsTheWindowAndTheWallsCutStopsAtIt)
{
  AddWall(0, 5 * kM, 0, 0.2 * kM, 2.5 * kM, 2 * kM, 3 * kM, 0.9 * kM, 2.1 * kM);
  XPoint3 origin(0, 0, 1.2 * kM);
  XVecteur3 up(0, 0, 1);
  doc->GetDessin()->SetPlanTravail(origin, up);
  const std::vector<Line> lines = Strokes(Export(8, "plan.HPGL2"));
  ASSERT_FALSE(lines.empty());
  double left = lines[0].x0, low = lines[0].y0;
  for (const Line& l : lines) {
    left = std::min({left, l.x0, l.x1});
    low = std::min({low, l.y0, l.y1});
  }
  const auto across = [&](double at) {
    return std::count_if(lines.begin(), lines.end(), [&](const Line& l) {
      return std::fabs(l.x0 - left - at) < 2 && std::fabs(l.x1 - left - at) < 2 && std::fabs(l.y1 - l.y0) > 0.15 * kPlotM;
    });
  };
  EXPECT_GT(across(2 * kPlotM), 0) << "the window's west jamb";
  EXPECT_GT(across(3 * kPlotM), 0) << "the window's east jamb";
  // The pens that run along the wall's faces from end to end of the wall are its edges; the cut is in
  // a pen of its own and leaves the window's span free.
  std::map<int, std::vector<Line>> alongByPen;
  for (const Line& l : lines)
    if (std::fabs(l.y1 - l.y0) < 1 && std::fabs(l.x1 - l.x0) > 1)
      alongByPen[l.pen].push_back(l);
  bool cutFound = false;
  for (const auto& [pen, along] : alongByPen) {
    bool reachesWest = false, reachesEast = false, inWindow = false;
    for (const Line& l : along) {
      const double a = std::min(l.x0, l.x1) - left, b = std::max(l.x0, l.x1) - left;
      reachesWest = reachesWest || a < 1;
      reachesEast = reachesEast || b > 5 * kPlotM - 1;
      inWindow = inWindow || (b > 2 * kPlotM + 2 && a < 3 * kPlotM - 2 && !(a > 2 * kPlotM - 2 && b < 3 * kPlotM + 2));
    }
    if (reachesWest && reachesEast && !inWindow)
      cutFound = true;
  }
  EXPECT_TRUE(cutFound) << "a pen draws the wall from both its ends and breaks at the window";
}

// A line running 10 km east from the plan's origin leaves the view's window: the plot stops where the
// view's drawing stops, at the window's edge, and the plot's window spans what is plotted.
TEST_F(ExportAsShown, APlotIsCutWhereTheViewCutsItsDrawing)
{
  XPoint3 west(0, 0, 0), east(10000 * kM, 0, 0);
  BaseDD& base = *doc->GetBase();
  elemtest::Add<Segment3>(base, [&](Segment3& s) { s.ISegment3(&west, &east, &base, nullptr); });
  base.Unlock();
  doc->Tracer(doc->GetDrawingView());
  const std::vector<Line> lines = Strokes(Export(8, "cut.HPGL2"));
  ASSERT_FALSE(lines.empty()) << "the part in the window is plotted";
  double left = lines[0].x0, right = left;
  for (const Line& l : lines) {
    left = std::min({left, l.x0, l.x1});
    right = std::max({right, l.x0, l.x1});
  }
  EXPECT_GT(right - left, 0);
  // A new plan's window spans about a kilometre at its scale of 1:5000.
  EXPECT_LT(right - left, 5000 * kPlotM) << "no more of the line than the view shows";
}

// Seen from the south, a tall near wall hides a lower far wall. With the hidden-line display on,
// the plot and the vector picture leave the far wall out; with it off, the far wall's top shows.
TEST_F(ExportAsShown, AViewWithHiddenLinesRemovedExportsWithoutThem)
{
  ScriptedDialogServer server;
  ASSERT_EQ(InitPers(), 0);
  AddWall(0, 6 * kM, 0, 0.2 * kM, 3 * kM);
  AddWall(1 * kM, 5 * kM, 4 * kM, 0.2 * kM, 2 * kM);
  doc->DoMenuChoice(32206);
  TKuVView* view = doc->GetDrawingView();
  ASSERT_NE(view, nullptr);
  PersParam& settings = *doc->GetPreferences()->fPersParam;
  const auto farTop = [&](const std::string& plot) {
    const std::vector<Line> lines = Strokes(plot);
    double low = lines.empty() ? 0 : lines[0].y0, high = low;
    for (const Line& l : lines) {
      low = std::min({low, l.y0, l.y1});
      high = std::max({high, l.y0, l.y1});
    }
    // The far wall's top lies at two thirds of the near wall's height.
    const double at = low + (high - low) * 2.0 / 3.0;
    return std::count_if(lines.begin(), lines.end(), [&](const Line& l) {
      return std::fabs(l.y0 - at) < 0.05 * (high - low) && std::fabs(l.y1 - at) < 0.05 * (high - low) &&
             std::fabs(l.x1 - l.x0) > 0.3 * (high - low);
    });
  };

  settings.fHiddenLineDisplay = 0;
  doc->Tracer(view);
  ASSERT_EQ(doc->GetDessin()->IsPers(), 0);
  const std::string plotAll = Export(8, "all.HPGL2");
  const std::string pictAll = Export(6, "all.PICT");
  EXPECT_GT(farTop(plotAll), 0) << "the far wall's top is plotted when nothing is hidden";

  settings.fHiddenLineDisplay = 1;
  doc->Tracer(view);
  ASSERT_EQ(doc->GetDessin()->IsPers(), 1);
  const std::string plotVisible = Export(8, "visible.HPGL2");
  const std::string pictVisible = Export(6, "visible.PICT");
  EXPECT_EQ(farTop(plotVisible), 0) << "the hidden far wall is left out";
  EXPECT_FALSE(Strokes(plotVisible).empty()) << "the near wall is plotted";
  EXPECT_NE(pictVisible, pictAll);
  EXPECT_LT(pictVisible.size(), pictAll.size()) << "the picture holds fewer lines";

  // A tool picked afterwards frees the run's result: an export then reads nothing of it.
  doc->DoMenuChoice(1600);
  EXPECT_FALSE(Strokes(Export(8, "after-tool.HPGL2")).empty());
  EXPECT_FALSE(Export(6, "after-tool.PICT").empty());
  DeleteBufPers();
}

}  // namespace
