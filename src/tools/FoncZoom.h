// The zoom tools: a dragged rectangle, a click with a fixed factor or at 1:1, and the continuous
// zoom about a first click.
#pragma once

#include "foundation/Constructions.h"
#include "tools/FonctionT.h"

#include <cstdint>

class TDessin;
class TDessin2D;

// The cross through q of the zoom and print-frame tools, wider and higher than the visible area.
void CroixVue(TDessin2D& d, const XPoint2& q);

// Zoom on the rectangle of a press and a release (31012); no snapping.
class FoncZoom : public FonctionEtat {
public:
  explicit FoncZoom(std::uint32_t command = 31012);
  bool AvecSnapSpecial(std::uint32_t* mode) override;
  void Reticule(XPoint3&) override {}
  void Reticule2(XPoint3& p) override;
  std::int16_t Do() override;
};

// Re-centre on a click: 31014 at 1:1, 31015 zoom in by 5, 31016 by 2, 31017 centre only. The
// document hands the factor as the initialiser's option.
class FoncZoomP : public FonctionEtat {
public:
  explicit FoncZoomP(std::uint32_t command);
  std::int16_t IFonction(TKuvDoc* doc, std::uint32_t factor) override;
  void Reticule(XPoint3&) override {}
  void Reticule2(XPoint3& p) override;
  std::int16_t Do() override;
  std::uint32_t GetFacteur() const { return fFacteur; }

private:
  // The rectangle the click will show, centred on q.
  Rect2 RectangleVise(const XPoint2& q) const;
  std::uint32_t fFacteur = 0;
};

// The continuous zoom (31044): the scale follows the pointer's height from the first click until
// the second click fixes it.
class FoncZoomD : public FonctionEtat {
public:
  explicit FoncZoomD(std::uint32_t command = 31044);
  void Reticule(XPoint3& p) override;
  void Reticule2(XPoint3& p) override;
  bool AutoFlush() const override { return false; }
  // The first click: the scale and centre the zoom starts from.
  std::int16_t Do1() override;
  std::int16_t Do() override;
  double GetFacteur() const { return fFacteur; }

private:
  // The scale ratio of the saved scale.
  double EchelleSauvee() const;
  void SauveEchelle(TDessin& drawing);
  XPoint2 fCentreSauve;
  std::int32_t fNumSauve = 1;
  std::int32_t fDenSauve = 1;
  double fFacteur = 1.0;
};
