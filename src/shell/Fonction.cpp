// The tool base's defaults and the registry of tool makers.
#include "shell/Fonction.h"

#include "drawing/Projection.h"
#include "foundation/Messages.h"
#include "shell/TKuVView.h"

#include <cstdio>
#include <map>

namespace {

std::map<std::uint32_t, ToolMaker>& Makers()
{
  static std::map<std::uint32_t, ToolMaker> makers;
  return makers;
}

}  // namespace

std::int16_t Fonction::IFonction(TKuvDoc* doc, std::uint32_t)
{
  fDoc = doc;
  fNbClics = 0;
  return 0;
}

std::string Fonction::GetTexte(std::uint32_t command, std::int32_t step) const
{
  return PromptOf(command, step);
}

std::string PromptOf(std::uint32_t command, std::int32_t step)
{
  // Each prompt line reads "COMMAND : STEP : TEXT"; the prompt is what follows the second colon.
  std::int16_t count = GetKuvNbFoncMessage();
  for (std::int16_t n = 1; n <= count; ++n) {
    const char* line = GetKuvFoncMessage(n);
    unsigned long c = 0;
    long s = 0;
    int used = 0;
    if (std::sscanf(line, "%lu : %ld :%n", &c, &s, &used) == 2 && used > 0 && c == command && s == step)
      return line + used;
  }
  return {};
}

void Fonction::RAZReticule()
{
  if (fView != nullptr)
    fView->KillOverlayWindow();
}

void Fonction::ShiftClicks(const XPoint3& p)
{
  fCurPt = p;
  fPrevClick = fLastClick;
  fLastClick = p;
  fPrevClickViewPt = fLastClickViewPt;
  fLastClickViewPt = fCurViewPt;
}

void Fonction::SetLastPntS(const XPoint2& viewPoint, const PntC& constrained, BaseDD* base,
                           const Projection* projection)
{
  fPntS.viewPoint = viewPoint;
  fPntS.pntC = constrained;
  XPoint3 point;
  if (fPntS.pntC.GetPt(&point, base) != 0)
    point = constrained.GetStoredPt();
  fPntS.point = point;
  fPntS.projected = projection != nullptr ? projection->Projette(point) : XPoint2(point.x, point.y);
}

void Fonction::SetLastPntS(const XPoint2& viewPoint, const XPoint3& point, BaseDD* base, const Projection* projection)
{
  PntC free;
  XPoint3 p = point;
  free.Init(&p);
  SetLastPntS(viewPoint, free, base, projection);
}

void Fonction::SetLastPntS(const XPoint2* viewPoint, const PntC* constrained, const XPoint3* point,
                           const XPoint2* projected)
{
  if (viewPoint != nullptr)
    fPntS.viewPoint = *viewPoint;
  if (constrained != nullptr)
    fPntS.pntC = *constrained;
  if (point != nullptr)
    fPntS.point = *point;
  if (projected != nullptr)
    fPntS.projected = *projected;
}

void RegisterToolMaker(std::uint32_t command, ToolMaker maker)
{
  if (maker)
    Makers()[command] = std::move(maker);
  else
    Makers().erase(command);
}

const ToolMaker* FindToolMaker(std::uint32_t command)
{
  auto it = Makers().find(command);
  return it == Makers().end() ? nullptr : &it->second;
}

void ClearToolMakers()
{
  Makers().clear();
}
