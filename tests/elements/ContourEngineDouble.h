// A stand-in for the engine's outline services: an exact brute-force polygon clipper, the shoelace
// area and a room detection that answers what the test sets.
#pragma once

#include "elements/drafting/ContourEngine.h"
#include "hiddenline/core/PersCodes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace contourtest {

// A polygon in the frame of its plane (u along the given axis, v = normal × u).
class PolygonePlan {
public:
  // Turns the polygon into plane coordinates once, so that the later tests work on plain pairs.
  // The axis should be perpendicular to the normal: both are made unit length, but v is their
  // cross product and would come out shorter otherwise.
  PolygonePlan(std::vector<XPoint3> const& polygon, XVecteur3 normal, XVecteur3 axis)
  {
    normal.Normer(1.0);
    axis.Normer(1.0);
    u_ = axis;
    v_ = normal ^ axis;
    // Coordinates are measured from the first corner; an empty polygon has none, so the default
    // point stands in and no element is read.
    origin_ = polygon.empty() ? XPoint3() : polygon[0];
    for (XPoint3 const& p : polygon)
      pts_.push_back(Plan(p));
    for (std::size_t i = 0; i < pts_.size(); ++i) {
      auto [ax, ay] = pts_[i];
      auto [bx, by] = pts_[(i + 1) % pts_.size()];
      // Box i belongs to the edge from corner i to the next, the last edge closing back on corner
      // 0. Croisements relies on this shared index.
      boxes_.push_back({std::min(ax, bx), std::max(ax, bx), std::min(ay, by), std::max(ay, by)});
    }
  }

  std::pair<double, double> Plan(XPoint3 const& p) const { return {(p - origin_) * u_, (p - origin_) * v_}; }
  bool Vide() const { return pts_.size() < 3; }

  // Even-odd ray casting along +u.
  bool Dedans(double x, double y) const
  {
    // An edge counts when its ends lie on different sides of y, with one strict comparison for
    // both, so a corner at height y is not counted twice and a horizontal edge never reaches the
    // division. For (5, 5) in a square from 0 to 10, the side x = 10 flips the answer and the side
    // x = 0 does not: inside.
    bool in = false;
    for (std::size_t i = 0, n = pts_.size(); i < n; ++i) {
      auto [ax, ay] = pts_[i];
      auto [bx, by] = pts_[(i + 1) % n];
      if ((ay > y) != (by > y) && x < ax + (y - ay) * (bx - ax) / (by - ay))
        in = !in;
    }
    return in;
  }

  // Parameters in (0, 1) where [a, b] (plane coordinates) crosses an edge.
  void Croisements(std::pair<double, double> a, std::pair<double, double> b, std::vector<double>& ts) const
  {
    // Solves a + t·d = p + s·e for each edge and appends to ts without clearing it. For (-10, 5)
    // to (30, 5) against the edge (10, 0) to (10, 10), den is 400 and t = 200 / 400 = 0.5, which
    // is x = 10.
    const double dx = b.first - a.first, dy = b.second - a.second;
    const double lox = std::min(a.first, b.first), hix = std::max(a.first, b.first);
    const double loy = std::min(a.second, b.second), hiy = std::max(a.second, b.second);
    for (std::size_t i = 0, n = pts_.size(); i < n; ++i) {
      Boite const& e = boxes_[i];
      // The strict comparisons keep boxes that merely touch, since an edge may be met exactly at
      // its end.
      if (e.hix < lox || e.lox > hix || e.hiy < loy || e.loy > hiy)
        continue;
      auto [px, py] = pts_[i];
      auto [qx, qy] = pts_[(i + 1) % n];
      const double ex = qx - px, ey = qy - py;
      const double den = dx * ey - dy * ex;
      // Parallel lines and zero-length edges have no single crossing; skipping them also avoids a
      // division by zero.
      if (den == 0.0)
        continue;
      const double t = ((px - a.first) * ey - (py - a.second) * ex) / den;
      const double s = ((px - a.first) * dy - (py - a.second) * dx) / den;
      // The segment's own ends are left out but the edge's ends are kept, so passing through a
      // polygon corner can give the same t twice. Couper has to cope with such repeats.
      if (t > 0.0 && t < 1.0 && s >= 0.0 && s <= 1.0)
        ts.push_back(t);
    }
  }

  bool Croise(std::pair<double, double> a, std::pair<double, double> b) const
  {
    std::vector<double> ts;
    Croisements(a, b, ts);
    return !ts.empty();
  }

  std::size_t Taille() const { return pts_.size(); }
  std::pair<double, double> Point(std::size_t i) const { return pts_[i]; }

private:
  struct Boite {
    double lox, hix, loy, hiy;
  };
  XVecteur3 u_, v_;
  XPoint3 origin_;
  std::vector<std::pair<double, double>> pts_;
  std::vector<Boite> boxes_;
};

class ClipExact : public ContourClip {
public:
  ClipExact(std::vector<XPoint3> const& polygon, XVecteur3 const& normal, XVecteur3 const& axis)
      : poly_(polygon, normal, axis)
  {
  }
  bool EstVide() const override { return poly_.Vide(); }
  // Answers in three steps: a side that crosses the polygon means partly covered, then a polygon
  // corner inside the quadrilateral means the same. With neither, the whole quadrilateral lies on
  // one side and its first corner can speak for it.
  std::int32_t ExactVoir(XPoint3 const (&quad)[4]) const override
  {
    std::pair<double, double> q[4];
    for (int i = 0; i < 4; ++i)
      q[i] = poly_.Plan(quad[i]);
    for (int i = 0; i < 4; ++i)
      if (poly_.Croise(q[i], q[(i + 1) % 4]))
        return kPA;
    // A polygon corner inside the quadrilateral makes it partly covered.
    for (std::size_t k = 0; k < poly_.Taille(); ++k) {
      auto [x, y] = poly_.Point(k);
      bool in = false;
      for (int i = 0; i < 4; ++i) {
        auto [ax, ay] = q[i];
        auto [bx, by] = q[(i + 1) % 4];
        if ((ay > y) != (by > y) && x < ax + (y - ay) * (bx - ax) / (by - ay))
          in = !in;
      }
      if (in)
        return kPA;
    }
    return poly_.Dedans(q[0].first, q[0].second) ? kVI : kCA;
  }
  // Gives the parts of [a, b] inside the polygon as consecutive pairs of points, start then end;
  // earlier contents of pieces are dropped.
  void Couper(XPoint3 const& a, XPoint3 const& b, std::vector<XPoint3>& pieces) const override
  {
    pieces.clear();
    const auto pa = poly_.Plan(a), pb = poly_.Plan(b);
    // Adding 0 and 1 makes the sorted parameters cover the full segment, even when nothing is
    // crossed.
    std::vector<double> ts{0.0, 1.0};
    poly_.Croisements(pa, pb, ts);
    std::sort(ts.begin(), ts.end());
    double start = -1.0;
    for (std::size_t i = 0; i + 1 < ts.size(); ++i) {
      // No crossing lies strictly between two neighbouring parameters, so the midpoint decides for
      // the interval. With 0, 0.25, 0.75, 1 and the middle inside, start becomes 0.25 and the
      // piece is closed at 0.75.
      const double m = (ts[i] + ts[i + 1]) / 2;
      const bool in = ts[i + 1] > ts[i] &&
                      poly_.Dedans(pa.first + m * (pb.first - pa.first), pa.second + m * (pb.second - pa.second));
      if (in && start < 0)
        start = ts[i];
      // An empty interval from a repeated parameter counts as outside but must not close the open
      // piece, hence the second length comparison; neighbouring inside intervals are thus merged.
      if (!in && start >= 0 && ts[i + 1] > ts[i]) {
        pieces.push_back(a + (b - a) * start);
        pieces.push_back(a + (b - a) * ts[i]);
        start = -1.0;
      }
    }
    // A piece still open after the last interval runs to the end of the segment and takes b
    // itself, without rounding.
    if (start >= 0) {
      pieces.push_back(a + (b - a) * start);
      pieces.push_back(b);
    }
  }

private:
  PolygonePlan poly_;
};

// The engine stand-in, registered for its lifetime.
class MoteurContour : public ContourEngine {
public:
  MoteurContour() { previous_ = ContourEngineRegistration::Set(this); }
  ~MoteurContour() override { ContourEngineRegistration::Set(previous_); }
  MoteurContour(const MoteurContour&) = delete;
  MoteurContour& operator=(const MoteurContour&) = delete;

  std::unique_ptr<ContourClip> GetClip(std::vector<XPoint3> const& polygon, XVecteur3 const& normal,
                                       XVecteur3 const& axis) override
  {
    // Counts the requests, so that a caller can prove a fill was given up before any clip region
    // was built.
    ++clips;
    return std::make_unique<ClipExact>(polygon, normal, axis);
  }
  bool GetAire(std::vector<XPoint3> const& polygon, double& area) override
  {
    if (polygon.size() < 3)
      return false;
    // Half the length of the summed cross products is the area in whatever plane the polygon lies,
    // without a sign for its direction. A square of side 10 with a corner at the origin sums to
    // 200, hence 100. With fewer than three points, area is left untouched.
    XVecteur3 sum;
    for (std::size_t i = 0; i < polygon.size(); ++i)
      sum += (polygon[i] - XPoint3()) ^ (polygon[(i + 1) % polygon.size()] - XPoint3());
    area = sum.Norme() / 2;
    return true;
  }
  std::int16_t GenererSurface(BaseDD&, XPoint3 const& seed, XVecteur3 const& normal, XVecteur3 const& size,
                              std::uint32_t max, std::vector<XPoint3>& points, double& area) override
  {
    // The arguments are recorded for inspection, and the answer is whatever was stored in
    // detection and reponseDetection beforehand; nothing is computed from the seed.
    graine = seed;
    normale = normal;
    taille = size;
    maximum = max;
    points = detection;
    area = 0;
    return reponseDetection;
  }

  int clips = 0;
  std::vector<XPoint3> detection;
  std::int16_t reponseDetection = 0;
  XPoint3 graine;
  XVecteur3 normale, taille;
  std::uint32_t maximum = 0;

private:
  ContourEngine* previous_ = nullptr;
};

}  // namespace contourtest
