// A visibility oracle for the hidden-line engine: generated scenes of planar faces, the occluders the
// engine makes of them, and a brute-force ray cast in long double that says what each point sees.
#pragma once

#include "EngineAreaSupport.h"

#include "foundation/PointSet.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/EqConcave.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/XPlanObserver.h"

#include <array>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace oracle {

using Polygon = std::vector<XPoint3>;

struct Scene {
  std::vector<Polygon> faces;
};

// Long-double vectors for the ray cast.
struct V {
  long double x, y, z;
};
inline V Of(XPoint3 const& p) { return {p.x, p.y, p.z}; }
inline V Of(XVecteur3 const& p) { return {p.x, p.y, p.z}; }
inline V operator-(V a, V b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline V operator+(V a, V b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline V operator*(V a, long double k) { return {a.x * k, a.y * k, a.z * k}; }
inline long double Dot(V a, V b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline V Cross(V a, V b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline long double Norm(V a) { return std::sqrt(Dot(a, a)); }

// Newell's normal of a planar polygon, unit length.
inline V Normal(Polygon const& f)
{
  V n{0, 0, 0};
  for (std::size_t i = 0; i < f.size(); ++i) {
    V const a = Of(f[i]);
    V const b = Of(f[(i + 1) % f.size()]);
    n = n + V{(a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y)};
  }
  return n * (1.0L / Norm(n));
}

// What the ray cast says of a point.
enum class Seen { Visible, Hidden, Unsure };

// Whether a point of the face's plane lies inside it (crossing number, in the face's own frame),
// and its distance to the face's nearest border.
inline void InPolygon(Polygon const& f, V const& x, bool& inside, long double& border)
{
  V const n = Normal(f);
  V const u = Cross(n, std::fabs(n.x) < 0.9L ? V{1, 0, 0} : V{0, 1, 0});
  V const uu = u * (1.0L / Norm(u));
  V const vv = Cross(n, uu);
  long double const hx = Dot(x, uu), hy = Dot(x, vv);
  inside = false;
  border = 1e30L;
  for (std::size_t i = 0, j = f.size() - 1; i < f.size(); j = i++) {
    long double const ax = Dot(Of(f[i]), uu), ay = Dot(Of(f[i]), vv);
    long double const bx = Dot(Of(f[j]), uu), by = Dot(Of(f[j]), vv);
    if ((ay > hy) != (by > hy) && hx < (bx - ax) * (hy - ay) / (by - ay) + ax)
      inside = !inside;
    long double const ex = bx - ax, ey = by - ay;
    long double const len2 = ex * ex + ey * ey;
    long double s = len2 > 0 ? ((hx - ax) * ex + (hy - ay) * ey) / len2 : 0;
    s = std::clamp(s, 0.0L, 1.0L);
    border = std::min(border, std::hypot(hx - ax - s * ex, hy - ay - s * ey));
  }
}

// The distance from x to the nearest plane through a border of the face and the observer.
inline long double Silhouette(Polygon const& f, PVec3 const& eye, XPoint3 const& x)
{
  long double nearest = 1e30L;
  for (std::size_t i = 0; i < f.size(); ++i) {
    V const a = Of(f[i]);
    V const b = Of(f[(i + 1) % f.size()]);
    V const towards = eye.IsPoint() ? Of(eye.GetPoint()) - a : Of(eye.GetVecteur());
    V const n = Cross(b - a, towards);
    long double const length = Norm(n);
    if (length > 0)
      nearest = std::min(nearest, std::fabs(Dot(Of(x) - a, n)) / length);
  }
  return nearest;
}

// Casts the ray from x towards the observer through every face. A hit closer than `skin` to x, or on
// a face whose plane lies within `skin` of x (x just behind a face, where the engine's plane offset
// decides), within `skin` of a face's border, or with x within `skin` of the plane through a border
// and the observer is unsure.
inline Seen Cast(Scene const& scene, PVec3 const& eye, XPoint3 const& x, long double skin)
{
  V const from = Of(x);
  V dir = eye.IsPoint() ? Of(eye.GetPoint()) - from : Of(eye.GetVecteur());
  long double const reach = eye.IsPoint() ? Norm(dir) : 1e30L;
  dir = dir * (1.0L / Norm(dir));
  bool unsure = false;
  for (Polygon const& f : scene.faces) {
    V const n = Normal(f);
    long double const along = Dot(n, dir);
    // Faces through x (its own, coplanar or coincident ones) never block the ray leaving it.
    if (std::fabs(along) < 1e-12L || std::fabs(Dot(n, from - Of(f[0]))) < 1e-7L)
      continue;
    long double const t = Dot(n, Of(f[0]) - from) / along;
    if (t <= -skin || t >= reach)
      continue;
    V const hit = from + dir * t;
    bool inside = false;
    long double border = 0;
    InPolygon(f, hit, inside, border);
    if (border < skin) {
      unsure = true;
      continue;
    }
    if (!inside)
      continue;
    // Seen at a grazing angle a face's border is far from the hit in the face's plane, yet x lies
    // close to the plane through the border and the observer, which the engine offsets.
    if (Silhouette(f, eye, x) < skin) {
      unsure = true;
      continue;
    }
    // Just behind the face's plane the engine's plane offset decides, however far along a grazing
    // ray the face is met.
    if (t < skin || std::fabs(Dot(n, from - Of(f[0]))) < skin) {
      unsure = true;
      continue;
    }
    return Seen::Hidden;
  }
  return unsure ? Seen::Unsure : Seen::Visible;
}

inline bool IsConvex(Polygon const& f)
{
  V const n = Normal(f);
  for (std::size_t i = 0; i < f.size(); ++i) {
    V const a = Of(f[i]), b = Of(f[(i + 1) % f.size()]), c = Of(f[(i + 2) % f.size()]);
    if (Dot(Cross(b - a, c - b), n) < 0)
      return false;
  }
  return true;
}

// The occluder of one face as the engine builds it: the pyramid from the observer through the face,
// closed by the face's plane moved back by 0.1; a concave face as a list of view '__VI' holding the
// moved face plane and the outline's wedges from the observer.
inline void AddFaceOccluder(EqListe& list, Polygon const& f, PVec3 const& eye)
{
  XPoint3 const centre = Milieu(f.data(), static_cast<std::int32_t>(f.size()));
  XPlan face(f[0], f[1], f[2]);
  face.Init(centre, XVecteur3(double(Normal(f).x), double(Normal(f).y), double(Normal(f).z)));
  MakeVisi(face, eye);
  face.Ecarter(-0.1);
  if (IsConvex(f)) {
    std::vector<XPlan> planes{face};
    for (std::size_t i = 0; i < f.size(); ++i) {
      XPoint3 const& a = f[i];
      XPoint3 const& b = f[(i + 1) % f.size()];
      XPlan side;
      Init(side, a, b, eye);
      side.MakeCach(centre);
      planes.push_back(side);
    }
    list.AjouteFac(static_cast<std::int32_t>(planes.size()), planes.data());
    return;
  }
  EqListe* sub = list.GetSGroupe(kVI, kPA);
  if (!sub)
    return;
  sub->AjouteFac(1, &face);
  EqConcave* concave = sub->GetSEqConcave();
  if (concave) {
    XVecteur3 const n(double(Normal(f).x), double(Normal(f).y), double(Normal(f).z));
    XVecteur3 const w = n.GetOrtho();
    for (std::size_t i = 0; i < f.size(); ++i) {
      XPoint3 const& a = f[i];
      XPoint3 const& b = f[(i + 1) % f.size()];
      if (eye.IsPoint())
        concave->AjouteFaceContour(a, b, eye.GetPoint(), w);
      else
        concave->AjouteFaceContour(a, b, eye.GetVecteur(), w);
    }
    sub->AjouteLeSuivant();
  }
  list.AjouteLeSuivant();
}

// The occluders of every face of a scene in one mask list of view '__CA', in an area of its own.
struct Occluders {
  Occluders(Scene const& scene, PVec3 const& eye) : area(1 << 20)
  {
    list = area.Place<EqListe>();
    list->Init(1u << 20, kCA);
    list->AjouteFixe(kPA);
    for (Polygon const& f : scene.faces)
      AddFaceOccluder(*list, f, eye);
  }
  EngineArea area;
  EqListe* list;
};

class Generator {
public:
  explicit Generator(unsigned seed) : random_(seed) {}

  double U(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random_); }
  int I(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random_); }

  // The three edges of a box from one corner, in a random frame, each 20 to 60 long.
  std::array<XVecteur3, 3> BoxEdges()
  {
    XVecteur3 a(U(-1, 1), U(-1, 1), U(-1, 1));
    a.Normer(U(20, 60));
    XVecteur3 b = a.GetOrtho();
    b.Normer(U(20, 60));
    XVecteur3 c = a ^ b;
    c.Normer(U(20, 60));
    return {a, b, c};
  }

  // A box of six faces in a random frame.
  void Box(Scene& s, XPoint3 const& o, XVecteur3 const& a, XVecteur3 const& b, XVecteur3 const& c)
  {
    XPoint3 const p[8] = {o, o + a, o + a + b, o + b, o + c, o + a + c, o + a + b + c, o + b + c};
    int const faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    for (auto const& q : faces)
      s.faces.push_back({p[q[0]], p[q[1]], p[q[2]], p[q[3]]});
  }

  // A slab with a square window through it: frames front and back, and the four reveals.
  void Frame(Scene& s, XPoint3 const& o, double size, double hole, double depth)
  {
    double const m = (size - hole) / 2;
    auto P = [&](double x, double y, double z) { return XPoint3(o.x + x, o.y + y, o.z + z); };
    for (double z : {0.0, depth}) {
      s.faces.push_back({P(0, 0, z), P(size, 0, z), P(size, m, z), P(0, m, z)});
      s.faces.push_back({P(0, size - m, z), P(size, size - m, z), P(size, size, z), P(0, size, z)});
      s.faces.push_back({P(0, m, z), P(m, m, z), P(m, size - m, z), P(0, size - m, z)});
      s.faces.push_back({P(size - m, m, z), P(size, m, z), P(size, size - m, z), P(size - m, size - m, z)});
    }
    XPoint3 const in[4] = {P(m, m, 0), P(size - m, m, 0), P(size - m, size - m, 0), P(m, size - m, 0)};
    for (int i = 0; i < 4; ++i) {
      XPoint3 const& a = in[i];
      XPoint3 const& b = in[(i + 1) % 4];
      s.faces.push_back({a, b, P(b.x - o.x, b.y - o.y, depth), P(a.x - o.x, a.y - o.y, depth)});
    }
  }

  // An L or a U outline in a tilted plane.
  void Concave(Scene& s, XPoint3 const& o, bool u, double size)
  {
    XVecteur3 ex(U(-1, 1), U(-1, 1), U(-0.3, 0.3));
    ex.Normer(size / 100);
    XVecteur3 ey = XVecteur3(0, 0, 1) ^ ex;
    ey.Normer(size / 100);
    std::vector<std::pair<double, double>> const l = {{0, 0}, {100, 0}, {100, 30}, {30, 30}, {30, 100}, {0, 100}};
    std::vector<std::pair<double, double>> const uu = {{0, 0}, {90, 0}, {90, 80}, {60, 80},
                                                       {60, 25}, {30, 25}, {30, 80}, {0, 80}};
    Polygon f;
    for (auto [x, y] : u ? uu : l)
      f.push_back(o + ex * x + ey * y);
    s.faces.push_back(f);
  }

  Scene Make()
  {
    Scene s;
    int const boxes = I(1, 3);
    for (int i = 0; i < boxes; ++i) {
      auto const [a, b, c] = BoxEdges();
      Box(s, XPoint3(U(-60, 60), U(-60, 60), U(-60, 60)), a, b, c);
    }
    if (I(0, 1))
      Frame(s, XPoint3(U(-50, 0), U(-50, 0), U(-80, 80)), U(60, 90), U(20, 40), U(5, 20));
    Concave(s, XPoint3(U(-60, 60), U(-60, 60), U(-60, 60)), I(0, 1) == 1, U(40, 90));
    // Touching coplanar faces and a face laid twice.
    XPoint3 const t(U(-60, 60), U(-60, 60), U(-60, 60));
    s.faces.push_back({t, t + XVecteur3(30, 0, 0), t + XVecteur3(30, 30, 0), t + XVecteur3(0, 30, 0)});
    s.faces.push_back({t + XVecteur3(30, 0, 0), t + XVecteur3(60, 0, 0), t + XVecteur3(60, 30, 0),
                       t + XVecteur3(30, 30, 0)});
    s.faces.push_back(s.faces.back());
    return s;
  }

  PVec3 Observer(bool perspective)
  {
    XVecteur3 d(U(-1, 1), U(-1, 1), U(-1, 1));
    d.Normer(U(400, 800));
    PVec3 w;
    if (perspective)
      w.Init(XPoint3(d.x, d.y, d.z));
    else
      w.Init(d);
    return w;
  }

private:
  std::mt19937 random_;
};

// Samples counted by a comparison with the ray cast.
struct Tally {
  long sampled = 0;
  long skipped = 0;
  long wrong = 0;
  long hidden = 0;
};

// Compares 49 samples along a segment's partition with what `see` says of each point (a ray cast).
// A sample `see` is unsure of, or close to a cut, is left undecided; so is a sample the engine hides
// and `see` sees when `pardon` accepts it.
template <class See, class Pardon>
void SampleSegmentWith(See&& see, PersSeg const& s, Tally& tally, Pardon&& pardon)
{
  double const length = s.GetLongueur();
  if (!(length > 1.0))
    return;
  long double const skin = 0.25L;
  auto const nearCut = static_cast<std::int64_t>(kPosE * (0.25 / length));
  for (int k = 1; k < 50; ++k) {
    auto const pos = static_cast<std::int32_t>(kPosE / 50 * k);
    ++tally.sampled;
    Seen const seen = see(s.GetPoint(pos), skin);
    if (seen == Seen::Unsure || DistanceToCut(s.GetCoupSeg(), pos) < nearCut) {
      ++tally.skipped;
      continue;
    }
    bool const visible = VisibleAt(s.GetCoupSeg(), pos);
    tally.hidden += !visible;
    if (!visible && seen == Seen::Visible && pardon(pos, skin)) {
      ++tally.skipped;
      continue;
    }
    if (visible != (seen == Seen::Visible)) {
      ++tally.wrong;
      XPoint3 const at = s.GetPoint(pos);
      ADD_FAILURE() << "sample " << k << (visible ? " visible" : " hidden") << " at " << at.x << " " << at.y << " "
                    << at.z;
    }
  }
}

// The same against the ray cast through every face of the scene.
template <class Pardon>
void SampleSegment(Scene const& scene, PVec3 const& eye, PersSeg const& s, Tally& tally, Pardon&& pardon)
{
  SampleSegmentWith([&](XPoint3 const& x, long double skin) { return Cast(scene, eye, x, skin); }, s, tally,
                    pardon);
}

}  // namespace oracle
