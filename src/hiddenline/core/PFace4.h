// The engine's plain segment and four-corner face, with the checks that admit a face to the
// hidden-line computation and the constructions around it.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

class XPlan;

// A straight segment.
class PSeg {
public:
  void Init(XPoint3 const& start, XPoint3 const& end)
  {
    start_ = start;
    end_ = end;
  }
  XPoint3 GetDeb() const { return start_; }
  XPoint3 GetFin() const { return end_; }
  XVecteur3 GetDir() const { return end_ - start_; }
  // The point of the segment nearest to p.
  XPoint3 GetProche(XPoint3 const& p) const;

private:
  XPoint3 start_;
  XPoint3 end_;
};

// The bounding rectangle of n points in the frame of plane pl, into out[0..3]; answers 1 when it
// has a width and a height.
int32_t GetRectangleEnglobant(XPlan const& pl, XPoint3* out, XPoint3 const* pts, int32_t n);

// Four corners in order around the face (a triangle or a degenerate face included); its
// edges are corner i to corner i + 1 (mod 4).
class PFace4 {
public:
  PFace4() = default;

  void Init(XPoint3 const* p);
  void Init(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d);
  XPoint3 GetPoint(int32_t i) const { return corners_[i]; }
  // The parallelogram p1, p2, p3, p1 + p3 − p2; answers 0 when the points are nearly aligned (all
  // corners at the origin) or two corners nearly coincide.
  int16_t Init3Test(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3);
  // The square of side 2d centred on p across normal n.
  void InitCentre(XPoint3 const& p, XVecteur3 const& n, double d);
  // The rectangle centred on p across n whose half-extents are w along the two axes.
  void InitCentre(XPoint3 const& p, XVecteur3 const& n, XVecteur3 w);
  // The rectangle of a plane enclosing n points; true when it is not flat.
  bool InitFaceEnglobante(XPlan const& plane, XPoint3 const* p, int32_t n);
  // The same in the plane that best fits the points.
  bool InitFaceEnglobante(XPoint3 const* p, int32_t n);

  // Mean of the four corners.
  XPoint3 GetCentre() const;
  // Unit normal of the first corner triangle that is not degenerate.
  XVecteur3 GetNormal() const;
  void GetSupport(XPlan& plane) const;
  XPoint3 Projette(XPoint3 const& p) const;
  double GetAire() const;
  double GetMesureVolumePyramide(XPoint3 const& s) const;
  // Strips of width about l between the edges 3–2 and 0–1 (V) or 1–2 and 0–3 (H); at least 1, and
  // 1 for a width that is not positive.
  int32_t GetNbSousFaceV(double l) const;
  int32_t GetNbSousFaceH(double l) const;
  // Strip i of n; the outer strips reuse the face's corners exactly.
  void GetSousFaceV(PFace4& strip, int32_t i, int32_t n) const;
  void GetSousFaceH(PFace4& strip, int32_t i, int32_t n) const;

  // Nearly coincident corners: 0, 1, 2, 3 for the edges, 20 and 13 for the diagonals, −1 for none.
  int16_t GetPresqueConfondu() const;
  bool ContientAlignement() const;
  // The face is a line: every three consecutive corners exactly aligned.
  bool IsAplati() const;
  // Every corner within the plane dead band of the support plane, or no support plane at all.
  bool EstCoplanaire() const;
  // The same within 0.1 of the support plane.
  bool EstPresqueCoplanaire() const;
  bool EstPapillon() const;
  // The concave corner, −1 for a convex face, −2 (with an anomaly) for a bow tie.
  int16_t CoinConcave() const;
  bool EstConvexe() const;
  // Usable as one convex occluder.
  bool IsCoherent() const;
  // Swaps two corners of a bow tie so that its outline no longer crosses itself; answers 0
  // when nothing changed, 3 when corners 2 and 3 were swapped, 1 for corners 1 and 2.
  int16_t EnlevePapillon();
  // A corner lying inside the angle the three others make, or -1.
  int16_t CoinInterne() const;

private:
  XPoint3 const& Corner(int32_t i) const { return corners_[i & 3]; }

  XPoint3 corners_[4];
};
