// The selection manipulation tools: move, turn, mirror and scale the selection by clicks, leaving
// copies on the way for the repeating commands.
#pragma once

#include "tools/FoncSelect.h"

#include <cstdint>

// Two clicks: move (11000, 11010), mirror (11003, 11016), scale (11005, 11017, 11019, 11020).
class FoncManipulation : public FoncSelect {
public:
  explicit FoncManipulation(std::uint32_t command);

  bool AvecContrainte(XPoint2&) override { return true; }
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  std::int16_t Do0() override;
  std::int16_t Do1() override;

protected:
  // Applies the transform with the points of the clicks, then drops a selection the tool made.
  std::int16_t Applique(const XPoint3* a, const XPoint3* b, const XPoint3* c);
  // The transform with the pointer standing for the pending click.
  virtual void TransformationPointeur(const XPoint3& p);

  // Set when click 1 selected the element under it because nothing was selected.
  std::uint8_t fSelectionneParOutil = 0;
};

// Three clicks: turn about click 1 (11001, 11012), follow an arc about click 1 (11004, 11013).
class FoncManipulation3 : public FoncManipulation {
public:
  explicit FoncManipulation3(std::uint32_t command);

  std::int16_t Do() override;
  bool UseAutreGreen(XPoint3& origin, XVecteur3& normal) override;

protected:
  void TransformationPointeur(const XPoint3& p) override;
};

// One click: half-turns (11002, 11015) and preset turns (11007, 11008) about the click.
class FoncManipulation1 : public FoncManipulation {
public:
  explicit FoncManipulation1(std::uint32_t command);

  void Reticule(XPoint3& p) override { FonctionT::Reticule(p); }
  std::int16_t Do() override;
};
