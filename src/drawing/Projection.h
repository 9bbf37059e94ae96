// The projection kinds of a view: plan, parallel, perspective and none, with the view's working plane.
#pragma once

#include "foundation/Constructions.h"
#include "foundation/PlanProj.h"
#include "foundation/TMatrice4.h"
#include "foundation/XDroite.h"
#include "foundation/XPoint.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/Viseur.h"

#include <cstdint>
#include <optional>

class XPlan;

// Empty root of the projection kinds.
class PrmP {};

// Turns model points into a view's 2-D coordinates, carries the working plane on which clicks are
// captured, moves points along the line of sight onto either plane and builds pick volumes.
class Projection : public PrmP {
public:
  // Type codes.
  static constexpr std::int32_t kTypeRien = 0;
  static constexpr std::int32_t kTypeConique = 1;
  static constexpr std::int32_t kTypeAxo = 2;
  static constexpr std::int32_t kTypeProjectionConique = 3;
  static constexpr std::int32_t kTypeProjectionAxo = 6;
  static constexpr std::int32_t kTypeZ = 10;

  Projection() { Init(); }
  virtual ~Projection() = default;

  // Both planes z = 0 through the origin, type 0, no flag set.
  void Init();
  void InitTravail(XPoint3 const& origin, XVecteur3 const& normal) { fPlanTravail.Init(origin, normal); }
  void InitTravail(PlanProj const& plane) { fPlanTravail.Init(plane); }
  // Moves the view to a new observer and target without changing its kind or its working plane.
  virtual void NProj(XPoint3 const& observer, XPoint3 const& target) = 0;
  // Projette turns its result by angle (radians) and then adds shift.
  void SetDepRot(double angle, XVecteur2 const& shift);
  void SetNoDepRot() { fDepRot = 0; }

  std::int32_t GetType() const { return fType; }
  bool EstDeTypeAxo() const { return fAxo != 0; }
  bool EstDeTypeConique() const { return fConique != 0; }
  // The view looks straight down or up.
  virtual bool IsVerticale() const { return fType == kTypeZ; }
  XPoint3 GetCible() const { return fPlanProj.GetOrigine(); }
  // The eye point, the view vector, or no observer.
  virtual PVec3 GetObs() const;
  // Where the line of sight of a click starts.
  virtual XPoint3 GetObsClic() const = 0;
  // The line of sight through P.
  virtual XDroite GetAxeVisee(XPoint3 const& P) const = 0;

  void GetPlanTravail(XPoint3& origin, XVecteur3& normal) const;
  void GetPlanTravail(XPlan& plane) const { fPlanTravail.GetPlan(plane); }
  void GetPlanTravail(PlanProj& plane) const { plane.Init(fPlanTravail); }
  void GetPlanProj(XPoint3& origin, XVecteur3& normal) const;
  bool TravProjOrtho() const { return fPlanTravail.EstOrtho(fPlanProj); }
  bool TravProjParallele() const { return fPlanTravail.EstParallele(fPlanProj); }
  // What TravProjParallele answers once the working plane has that normal, without setting it.
  bool ProjParallele(XVecteur3 const& normal) const { return normal.EstParallele(fPlanProj.GetZ()); }
  bool TravProjEgal() const { return fPlanProj.IsEgal(fPlanTravail); }
  // The identity; the parallel kinds answer the change of frame into the projection plane.
  virtual TMatrice4 GetMatrice() const;

  // The point of the projection plane, or of the working plane, on the line of sight through P.
  virtual XPoint3 DeplaceProj(XPoint3 const& P) const = 0;
  virtual XPoint3 DeplaceTravail(XPoint3 const& P) const = 0;
  XPoint3 Trav3ToProj3(XPoint3 const& P) const { return DeplaceProj(P); }
  XPoint3 Proj3ToTrav3(XPoint3 const& P) const { return DeplaceTravail(P); }

  // The view's 2-D frame: the foot of P in the projection plane, and back.
  virtual XPoint2 Converti2D(XPoint3 const& P) const { return fPlanProj.Converti(P); }
  virtual XPoint3 DeProjette(XPoint2 const& p) const { return fPlanProj.Converti(p); }
  XPoint2 Proj3ToProj2(XPoint3 const& P) const { return Converti2D(P); }
  XPoint3 Proj2ToProj3(XPoint2 const& p) const { return DeProjette(p); }
  XPoint2 Trav3ToTrav2(XPoint3 const& P) const { return fPlanTravail.Converti(P); }
  XPoint3 Trav2ToTrav3(XPoint2 const& p) const { return fPlanTravail.Converti(p); }
  XPoint2 BDDToProj2(XPoint3 const& P) const { return Converti2D(DeplaceProj(P)); }
  XPoint2 BDDToTrav2(XPoint3 const& P) const { return Trav3ToTrav2(DeplaceTravail(P)); }
  // (x, y, 0) with (x, y) = BDDToProj2(P).
  virtual XPoint3 BDDToProj2Z0(XPoint3 const& P) const;

  // The view coordinates of P, turned and shifted when asked. Runs for every drawn vertex.
  virtual XPoint2 Projette(XPoint3 const& P) const;
  // The working-plane point seen at view point p: how a click becomes a model point.
  XPoint3 Saisie(XPoint2 const& p) const { return DeplaceTravail(DeProjette(p)); }
  void DoDepRot(XPoint2& p) const;
  // The projected segment AB as GetNbPoint points into out; answers how many were written, 0 when
  // out has room for fewer than two. Inline for the plan view that is not turned, whose 2-D frame is
  // the model's x and y: most segments drawn are drawn there.
  std::int32_t Projetter(XPoint3 const& A, XPoint3 const& B, XPoint2* out, std::int32_t capacity) const
  {
    if (IsUnturnedPlan() && capacity >= 2) {
      out[0] = XPoint2(A.x, A.y);
      out[1] = XPoint2(B.x, B.y);
      return 2;
    }
    return ProjetterVue(A, B, out, capacity);
  }

  // Whether this is the plan view not turned: a point's view coordinates are then its x and y, and
  // a segment projects into the one line between its ends.
  bool IsUnturnedPlan() const { return fType == kTypeZ && fDepRot == 0; }

  // Points needed to draw the projected segment AB, or a polyline: straight lines stay straight.
  virtual std::int32_t GetNbPoint(XPoint3 const& A, XPoint3 const& B, std::int32_t capacity) const = 0;
  virtual std::int32_t GetNombrePoint(XPoint3 const* points, std::int32_t capacity) const = 0;
  // Whether a face must be cut before it is projected: never.
  virtual std::int32_t EstACouper(XPoint3 const* points) const = 0;

  // Pick volumes through P of half-width t: along the line of sight through P, or through its point
  // of the projection plane; the four-argument form is long enough to cross the box AB.
  virtual Viseur GetViseur(XPoint3 const& P, double t) const;
  virtual Viseur GetViseurProj(XPoint3 const& P, double t) const;
  virtual Viseur GetViseurProj(XPoint3 const& P, double t, XPoint3 const& A, XPoint3 const& B) const;

protected:
  // Projetter for every view: a point at a time through Projette.
  std::int32_t ProjetterVue(XPoint3 const& A, XPoint3 const& B, XPoint2* out, std::int32_t capacity) const;

  PlanProj fPlanProj;
  PlanProj fPlanTravail;
  std::int32_t fType = kTypeRien;
  std::uint8_t fAxo = 0;
  std::uint8_t fConique = 0;
  std::uint8_t fDepRot = 0;
  XVecteur2 fDep;
  double fAngle = 0.0;
};

// No projection: points stay where they are.
class ProjRien : public Projection {
public:
  ProjRien() = default;

  void NProj(XPoint3 const&, XPoint3 const&) override {}
  bool IsVerticale() const override { return false; }
  PVec3 GetObs() const override { return PVec3(); }
  XPoint3 GetObsClic() const override { return XPoint3(); }
  XDroite GetAxeVisee(XPoint3 const& P) const override;
  XPoint3 DeplaceProj(XPoint3 const& P) const override { return P; }
  XPoint3 DeplaceTravail(XPoint3 const& P) const override { return P; }
  XPoint3 BDDToProj2Z0(XPoint3 const& P) const override { return P; }
  std::int32_t GetNbPoint(XPoint3 const&, XPoint3 const&, std::int32_t) const override { return 2; }
  std::int32_t GetNombrePoint(XPoint3 const*, std::int32_t) const override { return 2; }
  std::int32_t EstACouper(XPoint3 const*) const override { return 0; }
  Viseur GetViseur(XPoint3 const& P, double t) const override;
  Viseur GetViseurProj(XPoint3 const& P, double t) const override { return GetViseur(P, t); }
  using Projection::GetViseurProj;
};

// Perspective base: adds the eye point and its plane product with the projection plane.
class PConique : public Projection {
public:
  PConique() { Init(); }

  // Perspective flag, type 1, observer at the target, distance 0.
  void Init();
  bool IsVerticale() const override { return false; }
  PVec3 GetObs() const override;
  XPoint3 GetObsClic() const override { return fObs; }
  XDroite GetAxeVisee(XPoint3 const& P) const override;
  std::int32_t GetNbPoint(XPoint3 const&, XPoint3 const&, std::int32_t) const override { return 2; }
  std::int32_t GetNombrePoint(XPoint3 const* points, std::int32_t capacity) const override;
  std::int32_t EstACouper(XPoint3 const*) const override { return 0; }
  Viseur GetViseur(XPoint3 const& P, double t) const override;
  Viseur GetViseurProj(XPoint3 const& P, double t) const override;
  using Projection::GetViseurProj;

protected:
  XPoint3 fObs;
  // 1000 times the signed distance from the projection plane to the eye.
  double fDistObs = 0.0;
};

// Perspective from the observer towards the target, onto the plane through the target.
class ProjectionConique : public PConique {
public:
  // A point at or behind the eye has its factor held within ±kFacteurMax, so no such image lies
  // more than that many times as far from the eye as its point; a point in front of the eye is
  // projected exactly.
  static constexpr double kFacteurMax = 1000.0;

  ProjectionConique();

  void Init(XPoint3 const& observer, XPoint3 const& target);
  void NProj(XPoint3 const& observer, XPoint3 const& target) override;
  XPoint3 DeplaceProj(XPoint3 const& P) const override;
  XPoint3 DeplaceTravail(XPoint3 const& P) const override { return fPlanTravail.Projette(P, fObs); }
};

// Parallel base: adds the view vector, from the target towards the observer, of any length.
class ProjAxo : public Projection {
public:
  ProjAxo() { Init(); }

  // Parallel flag, type 2, view vector (0, 0, −1).
  void Init();
  bool IsVerticale() const override;
  PVec3 GetObs() const override;
  XPoint3 GetObsClic() const override { return GetCible() + fVecteur; }
  XDroite GetAxeVisee(XPoint3 const& P) const override;
  XPoint3 DeplaceTravail(XPoint3 const& P) const override { return fPlanTravail.Projette(P, fVecteur); }
  TMatrice4 GetMatrice() const override;
  std::int32_t GetNbPoint(XPoint3 const&, XPoint3 const&, std::int32_t) const override { return 2; }
  std::int32_t GetNombrePoint(XPoint3 const*, std::int32_t) const override { return 2; }
  // Never asked of a parallel view: recorded as an anomaly.
  std::int32_t EstACouper(XPoint3 const* points) const override;
  Viseur GetViseur(XPoint3 const& P, double t) const override;
  Viseur GetViseurProj(XPoint3 const& P, double t) const override;
  Viseur GetViseurProj(XPoint3 const& P, double t, XPoint3 const& A, XPoint3 const& B) const override;
  XVecteur3 GetVecteur() const { return fVecteur; }

protected:
  XVecteur3 fVecteur;
};

// Parallel projection along the view vector onto the plane through the target.
class ProjectionAxo : public ProjAxo {
public:
  ProjectionAxo();

  void Init(XVecteur3 const& vector, XPoint3 const& target);
  void Init(XPoint3 const& observer, XPoint3 const& target) { Init(observer - target, target); }
  void NProj(XPoint3 const& observer, XPoint3 const& target) override;
  XPoint3 DeplaceProj(XPoint3 const& P) const override { return fPlanProj.Projette(P, fVecteur); }
};

// Plan view, looking down the vertical. Its 2-D frame is the model's x and y wherever the target
// lies, so drawing, reading back a view point and capturing a click agree for every target.
// Final: Projetter takes its points without asking Projette.
class ProjZ final : public ProjAxo {
public:
  ProjZ() { Init(); }

  void Init() { Init(XPoint3()); }
  void Init(XPoint3 const& target);
  // Keeps the vertical; the observer plays no part.
  void NProj(XPoint3 const&, XPoint3 const& target) override { fPlanProj.Init(target, fVecteur); }
  bool IsVerticale() const override { return true; }
  XPoint3 DeplaceProj(XPoint3 const& P) const override { return {P.x, P.y, 0.0}; }
  XPoint2 Converti2D(XPoint3 const& P) const override { return {P.x, P.y}; }
  XPoint3 DeProjette(XPoint2 const& p) const override { return {p.x, p.y, 0.0}; }
  XPoint2 Projette(XPoint3 const& P) const override;
};

// The 2-D box, in view coordinates, of the eight corners of a model box as the projection maps them;
// nothing when a corner has no finite image (behind the eye of a perspective).
std::optional<Rect2> ProjectedBox(const Projection& projection, XPoint3 const& min, XPoint3 const& max);
