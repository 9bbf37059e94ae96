// The dimension creation tools: two-point, automatic (single and triple), chained, radius and
// diameter, and angular dimensions.
#pragma once

#include "tools/FonctionT.h"

#include <cstdint>
#include <vector>

class CotationA;
class CotationL;

// The linear dimension between two clicked points, its line through a third click (1500).
class FoncCrCotation : public FonctionT {
public:
  explicit FoncCrCotation(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // The dimension with last standing for click 3: locked and answered, or null unlocked.
  CotationL* CalculNewCotation(const PntC& last);
};

// The dimension of everything the line from click 1 to click 2 crosses, its line through click 3
// (1501, 1511, 1516, 1517).
class FoncCrCotAuto : public FonctionT {
public:
  explicit FoncCrCotAuto(std::uint32_t command);
  // Refuses the tool when the store cannot give the record of a full automatic dimension.
  std::int16_t IFonction(TKuvDoc* doc, std::uint32_t cmd) override;
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  CotationL* CalculNewCotation(const PntC& last);
  // The record of an automatic dimension of the most spans with its history.
  static std::uint32_t TailleReservee();
};

// Three automatic dimensions from one pair of points, one per placing click: the spans of every
// element, those without openings, and the overall span (1512, 1518).
class FoncCrCotAuto3 : public FoncCrCotAuto {
public:
  explicit FoncCrCotAuto3(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  std::int16_t GetEtape() const { return fEtape; }

private:
  // The command the dimension of the current stage is built with.
  std::uint32_t CommandeEtape() const;

  std::int16_t fEtape = 1;
  std::uint8_t fVariante = 0;
  // Whether a dimension of the current series is already covered by an undo snapshot.
  bool fSnapshotPris = false;
};

// A chain of points clicked one by one, closed by clicking the last one again, then its line
// (1502, 1503); 1514 adds the overall dimension of the chain by a further click.
class FoncCrCotChaine : public FonctionT {
public:
  explicit FoncCrCotChaine(std::uint32_t command);
  bool ForceContrainte() const override { return fNbClicsMax == 3; }
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  CotationL* CalculNewCotation(const PntC& last);
  const std::vector<PntC>& GetChaine() const { return fChaine; }

  // The most points a chain holds: one more than the spans of a dimension.
  static constexpr std::size_t kMaxPoints = 201;

private:
  std::int16_t ChaineDo();
  std::int16_t PlaceLigne();

  std::vector<PntC> fChaine;
  // 1 while the overall dimension of a 1514 chain is still to come, 2 while it is placed, else 0.
  std::int16_t fGlobal = 0;
};

// The radius (1504, 1505) or diameter (1506, 1507) of a picked arc, its text at click 2.
class FoncCrCotRadial : public FonctionT {
public:
  explicit FoncCrCotRadial(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // Replaces the first click by a point on the arc under it; no arc drops the click.
  std::int16_t Do1() override;
  CotationL* CalculNewCotation(const PntC& last);
};

// The angle at a vertex between two clicked sides, its arc radius and text place (1508).
class FoncCrCotAngle : public FonctionT {
public:
  explicit FoncCrCotAngle(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  CotationA* CalculNewCotation(const PntC& arc, const PntC& text);
};
