// The wall-block tools: by four corners, by an axis, of set size by an anchor point, three-way
// nodes, and the pick-up of a block's settings.
#pragma once

#include "tools/FonctionT.h"

#include <optional>
#include <vector>

class Bloc;
class BlocParam;

// Base of the wall-block creation tools: builds a block whose history holds the tool's constrained
// points and settings, and lets the block compute its corners by running that history.
class FoncCrBloc : public FonctionT {
public:
  using FonctionT::FonctionT;
  // Builds the block with last standing for the last click: the database locked and the block
  // answered, or null with the database unlocked. The block is reserved, not added.
  virtual Bloc* CalculBloc(const PntC& last) = 0;
  // After the last click: the block with the last click's point, added with an undo snapshot.
  std::int16_t Do() override;

protected:
  // Draws the block the pointer's point would make.
  void Apercu();
  // The wall settings of the document; null without preferences.
  BlocParam* Settings() const;
  // The wall settings with the working plane's points; none without settings.
  struct Reglages {
    BlocParam* settings = nullptr;
    PntC origin;
    PntC normal;
  };
  std::optional<Reglages> Prepare() const;
  // The working plane's origin as a free point and its normal, rescaled to 1000, as a vector.
  void PointsDuPlan(PntC& origin, PntC& normal) const;
  // Builds a block with this history: the database locked and the block answered, or null with
  // the database unlocked. The block is reserved, not added.
  Bloc* ConstruitBloc(const std::vector<PntC>& points, const std::vector<double>& params) const;
  // Adds a built block (with an undo snapshot when undo is 1), draws it and unlocks the database.
  void AjouteBloc(Bloc* block, std::uint8_t undo) const;
  // Draws a preview block marked as feedback and unlocks the database.
  void TracePreview(Bloc* block) const;
};

// Four clicks give the four corners of the footprint (commands 1003 and 1024).
class FoncBloc4Pt : public FoncCrBloc {
public:
  explicit FoncBloc4Pt(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  Bloc* CalculBloc(const PntC& last) override;
};

// Two clicks give the direction of the wall axis; length, width and height come from the settings
// (1004 centred between the clicks, 1012 from the first click).
class FoncBloc2Pt : public FoncCrBloc {
public:
  explicit FoncBloc2Pt(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  // The alignment 1 → 2 → 3 → 1.
  void SwapParam1() override;
  Bloc* CalculBloc(const PntC& last) override;
};

// One click places a block of set length, width and orientation by an anchor point (1005).
class FoncBlocCentre : public FoncCrBloc {
public:
  explicit FoncBlocCentre(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  // The anchor point along its cycle 1 → 3 → 11 → 0 → 10 → 20 → 8 → 2 → 9 → 1.
  void SwapParam1() override;
  Bloc* CalculBloc(const PntC& last) override;
};

// Three clicks make three blocks meeting at the triangle's centroid (1020, 1021); the chained
// variants (1022, 1023) go on with the last two points, or after a swap with the first and last.
class FoncBloc3Pt : public FoncCrBloc {
public:
  explicit FoncBloc3Pt(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // Strip and fan exchange: flips the strip flag and swaps the kept point with slot 1.
  void SwapParam1() override;
  Bloc* CalculBloc(const PntC& last) override;
  bool IsStrip() const { return fStrip != 0; }

private:
  bool Chaine() const { return fCommand == 1022 || fCommand == 1023; }
  bool SurPlan() const { return fCommand == 1021 || fCommand == 1023; }
  std::uint32_t TailleRecord() const;
  // The history of the block at corner a of triangle (a, b, c).
  void Historique3(const PntC& a, const PntC& b, const PntC& c, std::vector<PntC>& points,
                   std::vector<double>& params) const;

  PntC fGarde;
  std::uint8_t fStrip = 1;
};

// Copies the measurements and attributes of a picked wall block into the wall settings (1002).
class FoncReprendBloc : public FonctionT {
public:
  explicit FoncReprendBloc(std::uint32_t command);
  bool EstRepetitive() const override { return false; }
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

private:
  // The wall block at p, the database locked; null when none.
  Bloc* BlocSous(XPoint3 p) const;
};
