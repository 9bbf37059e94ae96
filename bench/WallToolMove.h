// A plan of walls and segments on the offscreen view, and the four-corner wall tool after three
// clicks on it: the reference move of the tool benchmarks.
#pragma once

#include "database/BaseDD.h"
#include "elements/building/Bloc.h"
#include "elements/drafting/Segment3.h"

#include "PlanViewDocument.h"

#include <cmath>
#include <new>
#include <random>
#include <vector>

namespace benchplan {

// Adds a wall block over the box from a to b, without undo.
inline void AddWallBox(BaseDD* base, const XPoint3& a, const XPoint3& b)
{
  Bloc box(a, b);
  XPoint3 bas[4];
  XPoint3 haut[4];
  box.GetPtBasHaut(bas, haut);
  auto* wall = new (base->GetNouveau(sizeof(Bloc))) Bloc;
  wall->SetTaille(sizeof(Bloc));
  wall->SetTailleMax(sizeof(Bloc));
  wall->IBloc(bas, haut, base, nullptr, 0);
  base->AjouterElement(wall, 0, 0);
  base->Unlock();
}

// Fills the plan with elements, half walls, half segments, spread over a plan a hundred views wide
// at 100 000 elements, so that the spatial index, not the count, decides what a move looks at.
inline void FillPlan(PlanViewDocument& plan, int elements, std::mt19937& rng)
{
  const Rect2& r = plan.drawing->GetUserRect();
  BaseDD* base = plan.doc->GetBase();
  const double spread = std::sqrt(elements / 1000.0);
  std::uniform_real_distribution<double> x(r.xmin * spread, r.xmax * spread);
  std::uniform_real_distribution<double> y(r.ymin * spread, r.ymax * spread);
  for (int i = 0; i < elements; ++i) {
    XPoint3 a(x(rng), y(rng), 0.0);
    if (i % 2 == 0) {
      XPoint3 b = a + XVecteur3(2000, 0, 0);
      auto* s = new (base->GetNouveau(sizeof(Segment3))) Segment3;
      s->ISegment3(&a, &b, base, nullptr);
      base->AjouterElement(s, 0, 0);
      base->Unlock();
    } else {
      AddWallBox(base, a, a + XVecteur3(2000, 200, 2500));
    }
  }
}

// A click of the view at a view point: the pointer there, the press and the release.
inline void ClickView(PlanViewDocument& plan, const CLongPoint_AC& c)
{
  plan.view->DoReticule(c, true);
  plan.doc->DoTrackMouseBegin(plan.view->GetRetPt());
  plan.doc->DoTrackMouseEnd(plan.view->GetRetPt());
  plan.view->ClearRetPending();
}

// A click of the active tool at a model point taken as it is (no snapping), anywhere in the plan;
// the tool's feedback runs first, as at a pointer move.
inline void ClickModel(PlanViewDocument& plan, XPoint3 p)
{
  Fonction* tool = plan.doc->FonctionActive();
  double dx = 0;
  double dy = 0;
  plan.drawing->UserToDeviceCoord(p.x, p.y, &dx, &dy);
  tool->SetCurViewPt(CLongPoint_AC{static_cast<std::int32_t>(std::lround(dy)), static_cast<std::int32_t>(std::lround(dx))});
  tool->SetLastPntS(XPoint2(p.x, p.y), p, plan.doc->GetBase(), plan.drawing->GetProj());
  tool->SetCurPt(p);
  tool->Reticule(p);
  plan.doc->GetBase()->Unlock();
  plan.doc->DoTrackMouseBegin(p);
  plan.doc->DoTrackMouseEnd(p);
}

constexpr int kWallMoves = 500;

// The plan with the four-corner wall tool waiting for its last corner, and random pointer moves.
struct WallToolMove : PlanViewDocument {
  explicit WallToolMove(int elements)
  {
    std::mt19937 rng(17);
    FillPlan(*this, elements, rng);
    doc->DoMenuChoice(1003);
    platform::VPoint size = view->GetSize();
    const CLongPoint_AC clicks[3] = {{size.v / 4, size.h / 4}, {size.v / 4, 3 * size.h / 4},
                                     {3 * size.v / 4, 3 * size.h / 4}};
    for (const CLongPoint_AC& c : clicks)
      ClickView(*this, c);
    moves = RandomViewPoints(view, rng, kWallMoves);
  }

  std::vector<CLongPoint_AC> moves;
};

// One pointer move of the wall tool per iteration.
inline void TimeWallToolMoves(benchmark::State& state)
{
  WallToolMove f(static_cast<int>(state.range(0)));
  TimeMoves(state, f, f.moves);
}

}  // namespace benchplan
