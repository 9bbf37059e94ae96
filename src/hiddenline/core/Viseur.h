// The pick volume: a line of sight widened by a tolerance, its plane mask and its questions.
#pragma once

#include "foundation/XPoint.h"
#include "hiddenline/core/ViseurMask.h"

#include <cstdint>
#include <memory>

class Cercle;
class Contour;
class CotationA;
class CotationL;
class EqListe;
class Envelope;
class PCercle;
class Segment3;
class Texte;
class XDroite;
class XPlan;

// A line of sight from an observer through a target, widened by a tolerance, whose mask tells
// which elements it meets. Built by the projections for the pointer's point; owned by the caller.
class Viseur {
public:
  // States.
  static constexpr std::int32_t kNonInitialise = 0;
  static constexpr std::int32_t kMasquePret = 2;
  static constexpr std::int32_t kModeInconnu = 3;
  // Modes.
  static constexpr std::int32_t kAxoInfinie = 1;
  static constexpr std::int32_t kAxoDemiInfinie = 2;
  static constexpr std::int32_t kAxoFinie = 3;
  static constexpr std::int32_t kConique = 4;
  static constexpr std::int32_t kPonctuel = 5;
  static constexpr std::int32_t kToujours = 6;
  static constexpr std::int32_t kJamais = 7;
  static constexpr std::int32_t kDernierMode = kJamais;
  // The most planes a mask holds (the point sight's cube).
  static constexpr std::int32_t kMaxPlans = 6;

  // Observer and target at the origin, no mask; the state is set by Init.
  Viseur() = default;
  Viseur(Viseur&&) noexcept = default;
  Viseur& operator=(Viseur&&) noexcept = default;

  // Not set: state 0, mode 0, no mask.
  void Init();
  // A box of half-side t around P (observer at the origin).
  void SetPonctuel(XPoint3 const& P, double t);
  // A four-sided tube of half-width t around the line from A through B, open at both ends; depths
  // are measured from A.
  void SetAxoInfinie(XPoint3 const& A, XPoint3 const& B, double t);
  // The same tube from A on, and between A and B.
  void SetAxoDemiInfinie(XPoint3 const& A, XPoint3 const& B, double t);
  void SetAxoFinie(XPoint3 const& A, XPoint3 const& B, double t);
  // Four planes through the eye and the corners of the square of half-side t around P.
  void SetConique(XPoint3 const& eye, XPoint3 const& P, double t);
  // Everything in sight, nothing in sight.
  void SetToujours();
  void SetJamais();
  // Asks the engine for the mask: state 2 when made, 3 for a mode outside 1 to 7; without a
  // registered builder, or when it makes nothing, the state stays 0.
  void CalculMasque();

  bool IsReady() const { return fEtat == kMasquePret; }
  std::int32_t GetEtat() const { return fEtat; }
  std::int32_t GetMode() const { return fMode; }
  XPoint3 GetObs() const { return fObs; }
  XPoint3 GetCible() const { return fCible; }
  XVecteur3 GetDir() const { return fCible - fObs; }
  double GetTolerance() const { return fTolerance; }
  // The mask's occluder list (inside the volume '__CA'); null, with an anomaly, before it is ready.
  EqListe const* GetMasque() const;

  // The infinite line through the observer and the target.
  void GetDroite(XDroite& line) const;
  // The line of sight of the mode: a line, a ray from the observer, a segment, or an empty line.
  void GetDroiteVisee(XDroite& line) const;
  // The square of half-side the tolerance centred on the target, across the sight.
  void GetContourCible(XPoint3* corners) const;
  // The planes bounding the volume of modes 1 to 5, each facing out; answers how many (0 for the
  // other modes and for a sight that has no direction or no finite point).
  std::int32_t GetPlansMasque(XPlan* planes) const;

  // Whether the thing meets the volume. Before the mask is ready: an anomaly and true.
  bool IsInSight(XPoint3 const& p) const;
  bool IsInSight(XPoint3 const& a, XPoint3 const& b) const;
  bool IsInSight(XPoint3 const* quad) const;
  bool IsInSight(Envelope const& e) const;
  bool IsInSight(PCercle const& c) const;

  // The thing's point nearest to the line of sight.
  XPoint3 GetPointProche(XPlan const& plane) const;
  XPoint3 GetPointProche(XPoint3 const& a, XPoint3 const& b) const;
  XPoint3 GetPointProche(XPoint3 const* quad) const;
  XPoint3 GetPointProche(Envelope const& e) const;
  XPoint3 GetPointProche(PCercle const& c) const;

  // The point of the line of sight (within its bounds) nearest to p; p itself for modes 5 to 7.
  XPoint3 CalculPosViseur(XPoint3 const& p) const;
  XPoint3 GetPosViseur(XPoint3 const& p) const { return CalculPosViseur(p); }
  XPoint3 GetPosViseur(XPoint3 const& a, XPoint3 const& b) const;
  XPoint3 GetPosViseur(Envelope const& e) const;
  XPoint3 GetPosViseur(PCercle const& c) const;

  // Distance from the observer to the thing's position on the sight.
  double DistanceOeil(XPoint3 const& p) const;
  double DistanceOeil(XPoint3 const& a, XPoint3 const& b) const;
  double DistanceOeil(Envelope const& e) const;
  double DistanceOeil(PCercle const& c) const;
  // Distance from the thing's nearest point to its position on the sight (0 for modes 5 to 7).
  double DistanceLat(XPoint3 const& p) const;
  double DistanceLat(XPoint3 const& a, XPoint3 const& b) const;
  double DistanceLat(Envelope const& e) const;
  double DistanceLat(PCercle const& c) const;

  // The same four questions for the element kinds that answer through the volume: a segment by its
  // two ends, a text by its frame, an arc or an angular dimension by its arc, a linear dimension by
  // its first and last points, an outline by its border around the sight's point on its plane.
  bool IsInSight(Segment3 const& s) const;
  bool IsInSight(Texte const& t) const;
  bool IsInSight(Cercle const& c) const;
  bool IsInSight(CotationA const& c) const;
  bool IsInSight(CotationL const& c) const;
  bool IsInSight(Contour const& c) const;
  XPoint3 GetPointProche(Segment3 const& s) const;
  XPoint3 GetPointProche(Texte const& t) const;
  XPoint3 GetPointProche(Cercle const& c) const;
  XPoint3 GetPointProche(CotationA const& c) const;
  XPoint3 GetPointProche(CotationL const& c) const;
  XPoint3 GetPointProche(Contour const& c) const;
  double DistanceOeil(Segment3 const& s) const;
  double DistanceOeil(Texte const& t) const;
  double DistanceOeil(Cercle const& c) const;
  double DistanceOeil(CotationA const& c) const;
  double DistanceOeil(CotationL const& c) const;
  double DistanceOeil(Contour const& c) const;
  double DistanceLat(Segment3 const& s) const;
  double DistanceLat(Texte const& t) const;
  double DistanceLat(Cercle const& c) const;
  double DistanceLat(CotationA const& c) const;
  double DistanceLat(CotationL const& c) const;
  double DistanceLat(Contour const& c) const;

private:
  // The ends of a linear dimension's whole run; the anomaly codes name the question when a point
  // cannot be read.
  void ExtremesCotation(CotationL const& c, XPoint3& a, XPoint3& b, std::int32_t first, std::int32_t last) const;
  // A tolerance that is not positive becomes the point tolerance.
  void SetMode(std::int32_t mode, XPoint3 const& observer, XPoint3 const& target, double t);
  // The list when ready; null otherwise.
  EqListe const* Liste() const;
  // The same, after recording the anomaly of a question asked before the mask is ready.
  EqListe const* ListePour(std::int32_t anomaly) const;
  bool EstLineaire() const { return fMode >= kAxoInfinie && fMode <= kConique; }
  // The axis the target square is built across.
  XVecteur3 GetAxe() const;
  XPoint3 ProchePlan(XPlan const& plane) const;
  XPoint3 ProcheSegment(XPoint3 const& a, XPoint3 const& b) const;
  double Profondeur(XPoint3 const& position) const;
  double Lateral(XPoint3 const& nearest) const;
  // Whether the polygon keeps some area once clipped to the volume.
  bool PolygoneDansVolume(std::int32_t n, XPoint3 const* polygon) const;

  std::int32_t fEtat = kNonInitialise;
  std::int32_t fMode = 0;
  XPoint3 fObs;
  XPoint3 fCible;
  double fTolerance = 0.0;
  std::unique_ptr<ViseurMasque> fMasque;
};
