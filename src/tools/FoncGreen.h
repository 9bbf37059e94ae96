// The working-plane tools: a plane from an element's face or plane, perpendicular to the current
// one through a line, through a point, reversed, or through three points; each side chosen by a
// drag.
#pragma once

#include "tools/FonctionT.h"

#include <cstdint>

// The plane of the face or plane under the click (32010, 32016), or the mid-plane of a wall face
// and its opposite (32011, 32019); the release orients it.
class FoncChoixGreen : public FonctionEtat {
public:
  explicit FoncChoixGreen(std::uint32_t command);
  // The base of the orientation and three-point tools: two clicks, the release is a click.
  FoncChoixGreen();
  bool AvecSnapSpecial(std::uint32_t* mode) override;
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

protected:
  // The working plane turned towards the viewer or away by a drag from a to b, two places on
  // screen (the clicks' own, not their points on the plane, which may be seen edge-on); redraws at
  // level 4 when redraw is set.
  void Oriente(const XPoint2& a, const XPoint2& b, bool redraw);
  // The arrow of the normal oriented by a drag from a to b, drawn at p.
  void Fleche(const XPoint3& p, const XPoint2& a, const XPoint2& b);

  XPoint2 fPntDepart;
  std::uint32_t fSnapMode = 0;
};

// The plane through a line of the current plane, perpendicular to it (32012); the release of the
// second press orients it.
class FoncChoixGreenPer : public FonctionEtat {
public:
  explicit FoncChoixGreenPer(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  std::int16_t Do2() override;
  std::int16_t Do3() override;

protected:
  XPoint2 fPntDepart;
};

// The horizontal plane (32239) or the current plane (32251) through the element point nearest to
// the click.
class FoncChoixGreenH : public FonctionEtat {
public:
  explicit FoncChoixGreenH(std::uint32_t command);
  std::int16_t Do() override;
};

// The current plane reversed or not by a drag (32018).
class FoncChoixSensGreen : public FoncChoixGreen {
public:
  FoncChoixSensGreen();
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
};

// The plane through three points, each taken at the element point nearest to its click (32014);
// the release of the third press orients it.
class FoncGreen3Pt : public FoncChoixGreen {
public:
  FoncGreen3Pt();
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

private:
  // The element point nearest to p within the snap radius, p itself when none.
  XPoint3 PointProche(const XPoint3& p);
};
