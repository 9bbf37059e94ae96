// The arc and circle tools: each stores its clicks, picks and settings in the new arc's history and
// lets the arc compute itself by running it.
#pragma once

#include "tools/FonctionT.h"

#include <optional>

class Cercle;

// Three clicks: a circle or arc through them (1302, 1307), or from a centre counterclockwise
// between two rays (1312, 1313). Base of the other arc tools.
class FoncCrCercle : public FonctionT {
public:
  explicit FoncCrCercle(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // Builds the arc of the clicks so far with p standing for the last click: the database locked
  // and the arc answered, or null with the database unlocked. The arc is reserved, not added.
  Cercle* CalculNewCercle(const PntC& p);

protected:
  // Builds from the last click, adds with an undo snapshot and draws; true when added.
  bool Construit(std::int16_t lastClick);
  // Draws the arc the pointer's point would make, and abandons it.
  void Apercu();

  // The picked elements of the tangent tools: the click's point and the element's id.
  PntC fRef1;
  PntC fRef2;
};

// One click: the centre of a circle (1300) or arc (1308) of the settings' radius and angles.
class FoncCrCercle1Pt : public FoncCrCercle {
public:
  explicit FoncCrCercle1Pt(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
};

// Two clicks: a diameter (1301), a centre and a point (1303, 1306 with further concentric circles),
// or a centre and a radius with the settings' angles (1311).
class FoncCrCercle2Pt : public FoncCrCercle {
public:
  explicit FoncCrCercle2Pt(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

private:
  // The second click of the last circle; none before the first.
  std::optional<XPoint3> fDernierSecond;
};

// A picked segment or arc, then a click: tangent to the element, through the click (1304, 1309).
class FoncCrCercleTang1 : public FoncCrCercle {
public:
  explicit FoncCrCercleTang1(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
};

// Two picked segments or arcs, then one click (1305) or two (1310): tangent to both.
class FoncCrCercleTang2 : public FoncCrCercle {
public:
  explicit FoncCrCercleTang2(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
};
