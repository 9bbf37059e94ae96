// The visitors an outline's queries run over its straight sides, each overriding ActionSeg only.
#pragma once

#include "drawing/ProcAction.h"
#include "foundation/XPlan.h"

#include <cstdint>

// Accumulates the area of a planar polygon from its sides. The half norm of the sides' vector sum
// is that area in any plane, so the plane callers hand over is not needed.
class ProcCalculeSurface : public ProcAction {
public:
  ProcCalculeSurface(double* result, XPlan*) : fResultat(result) {}
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;

private:
  XVecteur3 fSomme;
  double* fResultat;
  XPoint3 fReference;
  std::uint8_t fCommence = 0;
};

// Adds the side lengths to the caller's total.
class PACalculePerimere : public ProcAction {
public:
  explicit PACalculePerimere(double* result) : fResultat(result) {}
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;

private:
  double* fResultat;
};

// Sums the signed angles the sides subtend at a point, about an axis.
class ProcActionPtIn : public ProcAction {
public:
  ProcActionPtIn(XVecteur3 const& axis, XPoint3 const& p) : fAxe(axis), fPoint(p) {}
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  double GetSomme() const { return fSomme; }

private:
  double fSomme = 0.0;
  XVecteur3 fAxe;
  XPoint3 fPoint;
};

// Clears its flag at the first side whose start is not on the plane.
class ProcActionIsPlan : public ProcAction {
public:
  explicit ProcActionIsPlan(XPlan const& plane);
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  bool GetResultat() const { return fResultat != 0; }

private:
  XPlan fPlan;
  std::uint8_t fResultat = 1;
};

// Numbers the sides and keeps the first one strictly nearest to a point.
class ProcActionCoteProche : public ProcAction {
public:
  ProcActionCoteProche(XPoint3 const& p, std::int16_t* result) : fPoint(p), fResultat(result) {}
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;

private:
  XPoint3 fPoint;
  std::int16_t* fResultat;
  std::int16_t fCompteur = 0;
  double fMeilleure = 2e20;
};
