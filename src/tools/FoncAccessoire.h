// The 3-D accessory tools: placing the current library object at one click, in a row, in a grid, by
// two or three points (1700-1705, 1709), swapping a placed accessory's library (1706, 1707) and
// opening the library document of a placed accessory or 2-D symbol (1708, 2106).
#pragma once

#include "tools/FonctionT.h"

#include <cstdint>
#include <vector>

class Acc3Param;
class Accessoire3D;
class Liste;

// Places one accessory of the current 3-D library entry at a click (1700); the base of every tool
// that builds an accessory from its clicks, the settings and a construction history.
class FoncPoseAcc : public FonctionT {
public:
  explicit FoncPoseAcc(std::uint32_t command);
  // The accessory the last click would place, drawn as boxes while one click is missing.
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // The insertion point type one step forward (SwapParam1) or back (SwapParam2) in its cycle.
  void SwapParam1() override;
  void SwapParam2() override;
  // The accessory built with last standing for the last click, its history run, the database
  // locked; null with the database unlocked. Reserved, never added.
  virtual Accessoire3D* CalculNewAcc(const PntC& last);

protected:
  // The accessory settings of the document; null without preferences.
  Acc3Param* Settings() const;
  // Whether the current 3-D library entry has its library loaded.
  bool BibliothequeChargee() const;
  // Reserves and builds an accessory of the current entry whose history has that command, points
  // and parameters; as CalculNewAcc answers.
  Accessoire3D* Construit(std::uint32_t command, const std::vector<PntC>& points, const std::vector<double>& params);
  // The working plane's X and Y axes and their cross product, rescaled to the settings' scales.
  std::vector<PntC> AxesPlan() const;
  // The X, Y and Z scales × 1000.
  std::vector<double> LongueursAxes() const;
  // Angle × 1000, insertion point type and keep-vertical switch.
  std::vector<double> ParamsCommuns() const;
  // The row of copies from first to last (1701 or 1709).
  Accessoire3D* ConstruitLigne(std::uint32_t command, const PntC& first, const PntC& last);
  // The built accessory drawn box-only, then dropped.
  void TraceBoites(Accessoire3D* acc);
  // Refreshes the 3-D accessory palette.
  void MiseAJourPalette() const;
};

// The insertion point type after type in the cycle of all 28 types (backwards when back); a type
// outside -1 … 26 is answered unchanged.
std::int16_t TypeInsertionSuivant(std::int16_t type, bool back);

// A row of copies along the line of two clicks (1701), or fitted to it (1709).
class FoncPoseAccLigne : public FoncPoseAcc {
public:
  explicit FoncPoseAccLigne(std::uint32_t command);
  Accessoire3D* CalculNewAcc(const PntC& last) override;
};

// A grid of copies along the first and second lines of three clicks (1702).
class FoncPoseAccPlan : public FoncPoseAcc {
public:
  explicit FoncPoseAccPlan(std::uint32_t command);
  // After one click the first row, after two the whole grid, both as boxes.
  void Reticule(XPoint3& p) override;
  Accessoire3D* CalculNewAcc(const PntC& last) override;
};

// One object stretched from the first click to the second, upright on the working plane (1703).
class FoncPoseAcc2Pt : public FoncPoseAcc {
public:
  explicit FoncPoseAcc2Pt(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  Accessoire3D* CalculNewAcc(const PntC& last) override;
};

// One object spanning the first two clicks, turned towards the third (1704), whose width also
// follows the third click (1705).
class FoncPose1Acc3Pt : public FoncPoseAcc {
public:
  explicit FoncPose1Acc3Pt(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  Accessoire3D* CalculNewAcc(const PntC& last) override;
};

// Gives the 3-D accessory under the pointer the next library entry (1707) or the next one of the
// same folder (1706); the previous one with the Option key.
class FoncPermuteAcc : public FonctionT {
public:
  explicit FoncPermuteAcc(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

  std::uint32_t GetElemChoisi() const { return fElem; }

private:
  std::uint32_t fElem = 0;
};

// The entry reached from entry current by stepping through the library list in its sorted order:
// one step (sameFolder false), or until an entry of the same folder (sameFolder true), backwards
// when back. 0 when the list has no sorted entry or current is not among them.
std::uint32_t EntreeVoisine(Liste& list, std::uint32_t current, bool sameFolder, bool back);

// Opens the library document of the 3-D accessory last under the pointer, else of the one at the
// click (1708).
class FoncOpenAcc : public FonctionT {
public:
  explicit FoncOpenAcc(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

  std::uint32_t GetElemChoisi() const { return fElem; }

protected:
  // The library list the picked kind places from.
  virtual Liste* ListeBibliotheque() const;

  std::uint32_t fMasque;
  Filtre fExclusion;
  std::int16_t fMessageAbsent;
  std::uint32_t fElem = 0;
};

// The same for the 2-D symbols of a layout (2106).
class FoncOpenAcc2D : public FoncOpenAcc {
public:
  explicit FoncOpenAcc2D(std::uint32_t command);

protected:
  Liste* ListeBibliotheque() const override;
};
