// The pick volumes each projection kind builds for the pointer's point.
#include "drawing/Projection.h"

namespace {

// How far out the observer of an unbounded parallel sight is put.
constexpr double kLointain = 5e19;

// A fresh volume, set by set and then asked for its mask.
template <class Set>
Viseur Build(Set set)
{
  Viseur sight;
  sight.Init();
  set(sight);
  sight.CalculMasque();
  return sight;
}

// The view vector at length L. A null vector or length gives no line of sight: the volume is then
// left without a mode, so it never becomes ready.
bool Rescaled(XVecteur3 const& V, double L, XVecteur3& out)
{
  double const length = V.Norme();
  if (length == 0.0 || !(L > 0.0))
    return false;
  out = V * (L / length);
  return true;
}

}  // namespace

Viseur Projection::GetViseur(XPoint3 const& P, double t) const
{
  return Build([&](Viseur& s) { s.SetPonctuel(P, t); });
}

Viseur Projection::GetViseurProj(XPoint3 const& P, double t) const
{
  XPoint3 const Q = DeplaceProj(P);
  return Build([&](Viseur& s) { s.SetPonctuel(Q, t); });
}

Viseur Projection::GetViseurProj(XPoint3 const& P, double t, XPoint3 const&, XPoint3 const&) const
{
  return GetViseurProj(P, t);
}

Viseur ProjRien::GetViseur(XPoint3 const& P, double t) const
{
  return Build([&](Viseur& s) { s.SetPonctuel(P, t); });
}

Viseur PConique::GetViseur(XPoint3 const& P, double t) const
{
  return Build([&](Viseur& s) { s.SetConique(fObs, P, t); });
}

Viseur PConique::GetViseurProj(XPoint3 const& P, double t) const
{
  XPoint3 const Q = DeplaceProj(P);
  return Build([&](Viseur& s) { s.SetConique(fObs, Q, t); });
}

Viseur ProjAxo::GetViseur(XPoint3 const& P, double t) const
{
  bool const sighted = !fVecteur.EstVide();
  return Build([&](Viseur& s) {
    if (sighted)
      s.SetAxoInfinie(P + fVecteur, P, t);
  });
}

Viseur ProjAxo::GetViseurProj(XPoint3 const& P, double t) const
{
  XPoint3 const Q = DeplaceProj(P);
  XVecteur3 far;
  bool const sighted = Rescaled(fVecteur, kLointain, far);
  return Build([&](Viseur& s) {
    if (sighted)
      s.SetAxoInfinie(Q + far, Q, t);
  });
}

Viseur ProjAxo::GetViseurProj(XPoint3 const& P, double t, XPoint3 const& A, XPoint3 const& B) const
{
  XPoint3 const Q = DeplaceProj(P);
  XPoint3 const middle(0.5 * (A.x + B.x), 0.5 * (A.y + B.y), 0.5 * (A.z + B.z));
  double const L = (middle - Q).Norme() + (B - A).Norme();
  XVecteur3 W;
  bool const sighted = Rescaled(fVecteur, L, W);
  return Build([&](Viseur& s) {
    if (sighted)
      s.SetAxoInfinie(Q + W, Q - W, t);
  });
}
