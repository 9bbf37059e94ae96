// The engine's bounding envelope.
#include "hiddenline/core/Envelope.h"

#include "foundation/PointSet.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/FaceEnglobante.h"
#include "hiddenline/core/PCercle.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersFac.h"

#include <cmath>

// Builds, widens and queries the box. Widening that has to merge two boxes goes back through
// InitMinMax, which derives the centre and half-diagonal from the corners and leaves the radius to
// the first query that needs it. Because the radius also carries the state, the plane queries
// settle full, empty and new boxes before reading coordinates, which mean nothing under those
// markers.
void Envelope::Reset(double marker)
{
  centre_.Init();
  max_.Init();
  min_.Init();
  halfDiagonal_.Init();
  radius_ = marker;
}

void Envelope::InitMinMax(XPoint3 const& min, XPoint3 const& max)
{
  centre_ = Milieu(min, max);
  max_ = max;
  min_ = min;
  halfDiagonal_ = max - centre_;
  radius_ = AMesurer(halfDiagonal_);
}

double Envelope::GetRayon() const
{
  if (radius_ == kEmpty)
    return radius_;
  if (EstReelle())
    return Rayon();
  return 0.0;
}

void Envelope::Init(XPoint3 const& p)
{
  centre_ = p;
  max_ = p;
  min_ = p;
  halfDiagonal_.Init();
  radius_ = 0.0;
}

void Envelope::Init(XPoint3 const& a, XPoint3 const& b)
{
  InitMinMax(MinLasso(a, b), MaxLasso(a, b));
}

void Envelope::Init(int32_t n, XPoint3 const* p)
{
  // No points give an empty box here, whereas Ajoute with no points leaves the box as it was.
  if (n <= 0) {
    InitVide();
    return;
  }
  InitMinMax(MinLasso(p, n), MaxLasso(p, n));
}

void Envelope::Init(XPoint3 const& p, double r)
{
  XVecteur3 const half{r, r, r};
  centre_ = p;
  max_ = p + half;
  min_ = p - half;
  halfDiagonal_ = half;
  radius_ = r;
}

void Envelope::Ajoute(int32_t n, XPoint3 const* p)
{
  if (n > 0)
    AjouteMinMax(MinLasso(p, n), MaxLasso(p, n));
}

void Envelope::AjouteMinMax(XPoint3 const& min, XPoint3 const& max)
{
  if (EstPleine())
    return;
  // Full is already ruled out, so the coordinates of an empty or new box are kept out of the merge
  // below.
  if (!EstReelle()) {
    InitMinMax(min, max);
    return;
  }
  InitMinMax(MinLasso(min_, min), MaxLasso(max_, max));
}

void Envelope::Ajoute(Envelope const& e)
{
  if (e.EstNouvelle())
    return;
  // A new box given an empty one becomes empty, while a real box given an empty one stays
  // unchanged.
  if (e.EstPleine() || EstVide() || EstNouvelle()) {
    *this = e;
    return;
  }
  if (!EstPleine() && !e.EstVide())
    AjouteMinMax(e.min_, e.max_);
}

void Envelope::Ajoute(PCercle const& c)
{
  Ajoute(c.GetVolume());
}

void Envelope::Gonfle()
{
  if (!EstReelle())
    return;
  constexpr double kThickness = 1000.0;
  bool widened = false;
  double* mins[] = {&min_.x, &min_.y, &min_.z};
  double* maxs[] = {&max_.x, &max_.y, &max_.z};
  double* halves[] = {&halfDiagonal_.x, &halfDiagonal_.y, &halfDiagonal_.z};
  for (int axis = 0; axis < 3; ++axis) {
    // Both ends move equally, so the centre holds: z from 5 to 5 becomes -995 to 1005, with
    // half-diagonal 1000.
    if (*mins[axis] != *maxs[axis])
      continue;
    *mins[axis] -= kThickness;
    *maxs[axis] += kThickness;
    *halves[axis] += kThickness;
    widened = true;
  }
  if (widened)
    radius_ = AMesurer(halfDiagonal_);
}

void Envelope::GetBasHaut(XPoint3* bottom, XPoint3* top) const
{
  double const xs[] = {min_.x, max_.x, max_.x, min_.x};
  double const ys[] = {min_.y, min_.y, max_.y, max_.y};
  for (int i = 0; i < 4; ++i) {
    bottom[i].Init(xs[i], ys[i], min_.z);
    top[i].Init(xs[i], ys[i], max_.z);
  }
}

int32_t Envelope::VisibleGlobal(XPlan const& p) const
{
  if (EstPleine())
    return kPA;
  if (!EstReelle())
    return kCA;
  return VisibleGlobalReelle(p);
}

int32_t Envelope::VisibleGlobalReelle(XPlan const& p) const
{
  double const d = p * centre_;
  if (d == 0.0)
    return kPA;
  double const spread = std::fabs(d);
  // Both bounds must reach the plane. The half-diagonal is tested first, so the radius and its
  // square root are needed only when that passes.
  if (spread <= p.GetPosDelta(halfDiagonal_) && spread <= p * Rayon())
    return kPA;
  return d > 0.0 ? kVI : kCA;
}

int32_t Envelope::VisibleCentral(XPlan const& p) const
{
  if (EstPleine())
    return kPA;
  if (!EstReelle())
    return kCA;
  return p.Voir(centre_);
}

int32_t Envelope::GrandeFaceCoupe(PersFac& f, XPlan const& p) const
{
  f.Init();
  // A full box also answers kPA, so EstReelle() has to exclude it before the corners are used.
  if (!EstReelle() || VisibleGlobal(p) != kPA)
    return 0;
  XPoint3 bottom[4];
  XPoint3 top[4];
  GetBasHaut(bottom, top);
  return GrandeFaceCoupeSolide(f, p, bottom, top);
}
