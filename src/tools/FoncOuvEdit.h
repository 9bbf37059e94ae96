// The opening editing tools: erase (1117), property dialog (1107), settings take-over (1106) and
// the deformations of one side, a side with its opposite, or the whole opening (1101, 1102, 1122).
#pragma once

#include "elements/building/Ouv.h"
#include "tools/FonctionT.h"

#include <cstdint>

// Erases the opening under the pointer with its frames; the base of the tools that pick an opening
// with one click (the feedback keeps the picked opening up to date).
class FoncEffaceOuv : public FonctionT {
public:
  explicit FoncEffaceOuv(std::uint32_t command);
  // Snapping onto the faces of openings only.
  bool AvecSnapSpecial(std::uint32_t* mode) override;
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

  std::uint32_t GetOuvChoisie() const { return fOuv; }

protected:
  // The picked opening when it still is one, the database locked; null (unlocked) otherwise.
  Ouv* OuvChoisie() const;
  void Alerte(std::int16_t n) const;

  std::uint32_t fOuv = 0;
};

// Opens the property dialog of the picked opening (1107).
class FoncEditOuv : public FoncEffaceOuv {
public:
  explicit FoncEditOuv(std::uint32_t command);
  std::int16_t Do() override;
};

// Takes the picked opening's size, sill, switches and attributes into the opening settings (1106).
class FoncReprendOuv : public FoncEffaceOuv {
public:
  explicit FoncReprendOuv(std::uint32_t command);
  bool EstRepetitive() const override { return false; }
  std::int16_t Do() override;
};

// Lengths taken over from an opening: 10 × rint((d + 5) / 10), half-way values to the even ten.
double ArrondiReprise(double d);

// Moves a side of an opening (1101), a side with its opposite (1102), or the whole opening (1122)
// in two clicks; the change is recorded as a modification record that replays it.
class FoncDeformerOuv : public FoncEffaceOuv {
public:
  explicit FoncDeformerOuv(std::uint32_t command);
  bool AvecSnapSpecial(std::uint32_t*) override { return false; }
  void DoBeforeDelete(std::int16_t command) override;
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

private:
  std::int16_t PremierClic();
  std::int16_t SecondClic();
  // Applies the change to the target opening through a modification record; 0 or the failure.
  std::int16_t Modifie(std::uint32_t target, std::int16_t face, const PntC& first, const PntC& second);
  // The opening of wall under the pointer at q, the database locked; null when none.
  ElemBase* OuvSous(ElemBase& wall, XPoint3 q, double radius);
  // The copy moved as the pointer at p would move the opening.
  void Deforme(Ouv& copy, XPoint3 p);

  // The opening as it was at the first click, without children, for drawing.
  Ouv fCopie;
  std::uint32_t fNaissance = 0;
};
