// The clip frame of a two-dimensional symbol: its record part, outline, bounds and occluder list.
#include "elements/building/ClipAccessoire2D.h"

#include "database/BaseDD.h"
#include "drawing/TDessin.h"
#include "foundation/TKuvFile.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/VolClip.h"
#include "platform/system/File.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// Holds the corner points of a symbol's clip frame and serves them for storage, drawing, bounds
// and hidden-line clipping. Drawing and bounds go through Coins, which places copies of the
// corners with the base's transform, so the stored points keep their own coordinates. The occluder
// list is built inside a buffer supplied by the caller, and this check keeps that buffer's byte
// size in step with the list's budget.
static_assert(ClipAccessoire2D::kOctetsEClip == ClipAccessoire2D::kTailleEClip * PrmPers::kOctetsParTaille,
              "the buffer holds the list's budget in real bytes");

// Extra points are ignored, and missing ones leave the old corners in place.
void ClipAccessoire2D::IClipAccessoire2D(std::uint32_t n, XPoint3 const* p)
{
  for (std::uint32_t i = 0; i < std::min(n, kNbPt); ++i)
    fPts[i] = p[i];
}

void ClipAccessoire2D::IRectangle(XPoint3 const& p1, XPoint3 const& p2)
{
  // The corners go round the rectangle so that its outline does not cross itself: (0,0) and (4,3)
  // give (0,0), (0,3), (4,3), (4,0).
  const XPoint3 corners[kNbPt] = {p1, {p1.x, p2.y, p1.z}, p2, {p2.x, p1.y, p1.z}};
  IClipAccessoire2D(kNbPt, corners);
}

bool ClipAccessoire2D::RectangleValable(XPoint3 const& p1, XPoint3 const& p2)
{
  // Written so that a corner that is not a number fails too.
  return std::fabs(p2.x - p1.x) >= 1.0 && std::fabs(p2.y - p1.y) >= 1.0 && std::isfinite(p2.x - p1.x) &&
         std::isfinite(p2.y - p1.y);
}

void ClipAccessoire2D::SetPt(XPoint3 const* p, std::uint32_t i)
{
  if (i < kNbPt)
    fPts[i] = *p;
}

XPoint3 ClipAccessoire2D::GetPt(std::uint32_t i) const
{
  return i < kNbPt ? fPts[i] : XPoint3();
}

std::int16_t ClipAccessoire2D::Read(TKuvFile* file)
{
  std::int32_t count = 0;
  if (std::int16_t err = file->Read(&count); err != 0)
    return err;
  // As unsigned, a negative count is refused too.
  if (std::uint32_t(count) != kNbPt)
    return platform::kFileBadParameter;
  // Read aside first, so a failed read leaves the frame as it was.
  XPoint3 read[kNbPt];
  std::int16_t err = 0;
  for (XPoint3& p : read)
    err |= file->Read(&p, 1);
  if (err == 0)
    IClipAccessoire2D(kNbPt, read);
  return err;
}

std::int16_t ClipAccessoire2D::Write(TKuvFile* file) const
{
  const std::int32_t count = std::int32_t(kNbPt);
  std::int16_t err = file->Write(&count);
  for (XPoint3 const& p : fPts)
    err |= file->Write(&p, 1);
  return err;
}

void ClipAccessoire2D::Coins(BaseDD* base, XPoint3 (&out)[kNbPt]) const
{
  for (std::uint32_t i = 0; i < kNbPt; ++i) {
    out[i] = fPts[i];
    if (base)
      base->TransformePt(&out[i]);
  }
}

void ClipAccessoire2D::Trace(BaseDD* base, TDessin* d) const
{
  XPoint3 c[kNbPt];
  Coins(base, c);
  d->StartPath();
  d->MoveTo(&c[0]);
  // The last step wraps to corner 0 and closes the outline.
  for (std::uint32_t i = 1; i <= kNbPt; ++i)
    d->LineTo(&c[i % kNbPt]);
  d->EndPath();
}

void ClipAccessoire2D::GetEncombrement(BaseDD* base, XPoint3* min, XPoint3* max) const
{
  XPoint3 c[kNbPt];
  Coins(base, c);
  *min = *max = c[0];
  // The extremes are taken after the transform, since a rotation can change which corner is
  // outermost.
  for (XPoint3 const& p : c) {
    *min = XPoint3(std::min(min->x, p.x), std::min(min->y, p.y), std::min(min->z, p.z));
    *max = XPoint3(std::max(max->x, p.x), std::max(max->y, p.y), std::max(max->z, p.z));
  }
}

EqListe* ClipAccessoire2D::GetEClip(PVec3 const& eye, char* buffer) const
{
  auto* start = reinterpret_cast<std::byte*>(buffer);
  // The list lives in the caller's buffer, which must hold kOctetsEClip bytes and outlast it. Null
  // means it could not be placed.
  EqListe* list = PersElem::Placer<EqListe>(start, start + kOctetsEClip);
  if (!list)
    return nullptr;
  list->Init(kTailleEClip, kCA);
  list->AjouteFixe(kPA);
  VolClip volume;
  volume.Init(fPts, std::int32_t(kNbPt));
  volume.SetClip();
  volume.CalculEqV(*list, eye);
  return list;
}
