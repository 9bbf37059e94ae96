// The luminance laws by which a light changes the colours of engine primitives.
#pragma once

#include "foundation/XPoint.h"
#include "hiddenline/core/PVec3.h"

#include <cstdint>

// A luminance law: how the colour of an engine primitive is changed by a light.
class ColorLight {
public:
  enum Loi : std::uint32_t {
    kSansCouleur = 0,
    kCouleurObjet = 1,
    kFixe = 2,
    kSourcePlusObjet = 3,
    kAttenue = 4,
    kAmplifie = 5,
    kUnSurX = 6,
    kUnSurXX = 7,
  };

  void InitNoColor() { Init(kSansCouleur, 0); }
  void InitObjetFixe() { Init(kCouleurObjet, 0); }
  void InitFixe() { Init(kFixe, 0); }
  void InitAttenue(std::int32_t v) { Init(kAttenue, v); }
  void InitAmplifie(std::int32_t v) { Init(kAmplifie, v); }
  // The law's own colour: palette entry 1, 7 or 0.
  void SetCouleurStd() { SetCouleur(1); }
  void SetCouleurGris() { SetCouleur(7); }
  void SetCouleurNoir() { SetCouleur(0); }
  // A distance law from a source, measured against a reference distance.
  void InitDistance(std::uint32_t law, PVec3 const& source, double reference);

  // The colour at P of a primitive coloured `current` whose source element is coloured `object`.
  std::uint32_t GetCouleur(XPoint3 const& P, std::uint32_t current, std::uint32_t object) const;

  std::uint32_t GetLoi() const { return fLoi; }
  std::int32_t GetValeur() const { return fValeur; }
  std::uint32_t GetCouleurLoi() const { return fCouleur; }

private:
  void Init(std::uint32_t law, std::int32_t value);
  void SetCouleur(std::int16_t entry);
  // law 6 and 7: the law's colour within the reference distance, beyond it the law's colour grown
  // with the distance on top of the current colour, each channel clamped.
  std::uint32_t GetLumDistance(XPoint3 const& P, std::uint32_t current, bool squared) const;

  PVec3 fSource;
  double fDistance = 100.0;
  std::int32_t fValeur = 0;
  std::uint32_t fLoi = kSansCouleur;
  std::uint32_t fCouleur = 0;
  std::uint16_t fRouge = 0;
  std::uint16_t fVert = 0;
  std::uint16_t fBleu = 0;
};
