// The pick volume: a line of sight widened by a tolerance, and its plane mask.
#pragma once

#include "foundation/XPoint.h"
#include "hiddenline/core/ViseurMask.h"

#include <cstdint>
#include <memory>

// A line of sight from an observer through a target, widened by a tolerance, whose mask tells
// which elements it meets. Built by the projections for the pointer's point; owned by the caller.
class Viseur {
public:
  // States.
  static constexpr std::int32_t kNonInitialise = 0;
  static constexpr std::int32_t kMasquePret = 2;
  static constexpr std::int32_t kModeInconnu = 3;
  // Modes the projections set.
  static constexpr std::int32_t kAxoInfinie = 1;
  static constexpr std::int32_t kConique = 4;
  static constexpr std::int32_t kPonctuel = 5;
  // The mask builder knows the modes 1 to this one.
  static constexpr std::int32_t kDernierMode = 7;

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
  // Four planes through the eye and the corners of the square of half-side t around P.
  void SetConique(XPoint3 const& eye, XPoint3 const& P, double t);
  // Asks the engine for the mask: state 2 when made, 3 for a mode outside 1 to 7; without a
  // registered builder, or when it makes nothing, the state stays 0.
  void CalculMasque();

  bool IsReady() const { return fEtat == kMasquePret; }
  std::int32_t GetEtat() const { return fEtat; }
  std::int32_t GetMode() const { return fMode; }
  XPoint3 GetObs() const { return fObs; }
  XPoint3 GetCible() const { return fCible; }
  double GetTolerance() const { return fTolerance; }
  ViseurMasque const* GetMasque() const { return fMasque.get(); }

private:
  // A tolerance that is not positive becomes the point tolerance.
  void SetMode(std::int32_t mode, XPoint3 const& observer, XPoint3 const& target, double t);

  std::int32_t fEtat = kNonInitialise;
  std::int32_t fMode = 0;
  XPoint3 fObs;
  XPoint3 fCible;
  double fTolerance = 0.0;
  std::unique_ptr<ViseurMasque> fMasque;
};
