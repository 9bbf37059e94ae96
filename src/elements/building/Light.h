// Light sources and the sun: the sun's direction, and the shadow pass that splits a hidden-line
// result into lit and shadowed parts under the luminance laws.
#pragma once

#include "foundation/BDate.h"
#include "hiddenline/core/ColorLight.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PrmPers.h"

#include <cstddef>
#include <cstdint>

class EqListe;
class PersGroupe;
class PersParam;
class VolGroupe;

// The sun: its date, the site's latitude and the north direction of the perspective settings.
class Heliodon {
public:
  void Init(PersParam& p);
  // The sun's declination in radians; a month outside 1 to 12 counts as day 80 (anomaly 743).
  static double GetDeclinaison(BDate const& date);
  // The direction towards the sun at that date and time, turned by a about the vertical.
  XVecteur3 GetDirSoleil(BDate const& date, double a) const;

  BDate GetDate() const { return fDate; }
  double GetNord() const { return fNord; }
  double GetLatitude() const { return fLatitude; }
  void SetLatitude(double radians) { fLatitude = radians; }
  std::int32_t GetPourcentOmbre() const { return fOmbre; }
  std::int32_t GetPourcentEclaire() const { return fEclaire; }

private:
  BDate fDate;
  double fNord = 0.0;
  double fLatitude = 0.0;
  std::int32_t fOmbre = 75;
  std::int32_t fEclaire = 0;
};

// One light shading one hidden-line result: a light at infinity along its source direction, with
// the laws of the parts its clip list separates, of the shadowed and of the lit parts.
class Light {
public:
  // Logical bytes of the clip list kept inside the light.
  static constexpr std::uint32_t kTailleClip = 1024;
  // No step of the shadow pass runs with this many bytes or fewer.
  static constexpr std::uint32_t kTailleMini = 1024;

  Light();
  Light(const Light&) = delete;
  Light& operator=(const Light&) = delete;

  void RAZClip();
  void SetGrisClip();
  void SetNoirOmbre();
  void InitInfini(XVecteur3 const& d);
  void InitTest();
  // A light along d with the sun's percentages of the settings.
  void InitInfini(XVecteur3 const& d, PersParam& p);
  // The sun of the settings.
  void InitHeliodon(PersParam& p);

  // Shades the run's object group against its volume group.
  void Ombrer(PrmPers& p);
  void Ombrer(VolGroupe& v, PersGroupe& g);
  // Bytes the shadow pass of the group needs: the masks and seven times the group.
  static std::uint64_t GetTailleOmbrage(VolGroupe& v, PersGroupe& g);

  PVec3 const& GetSource() const { return fSource; }
  EqListe* GetClip() const { return fClip; }
  ColorLight const& GetClipCouleur() const { return fClipCouleur; }
  ColorLight const& GetOmbre() const { return fOmbre; }
  ColorLight const& GetEclaire() const { return fEclaire; }

private:
  // The three-group step: src shaded into dst.
  void Ombrer(VolGroupe& v, PersGroupe& src, PersGroupe& dst);
  // The steps that work inside the buffer; false when one failed.
  bool Ombrer(VolGroupe& v, PersGroupe& src, PersGroupe& dst, std::byte* buffer, std::uint32_t size);
  EqListe* CalculMasqueOmbre(VolGroupe& v, std::byte* buffer, std::uint32_t size);
  PersGroupe* CalculClipOmbre(PersGroupe& src, PersGroupe& dst, std::byte* buffer, std::uint32_t size);
  // dst := src with simple lighting.
  static void CopieSimple(PersGroupe& src, PersGroupe& dst);
  // The lit law by the light's height: below the horizon lit parts are attenuated like shadows.
  void LoisSoleil(XVecteur3 const& d, Heliodon const& sun);

  PVec3 fSource;
  EqListe* fClip = nullptr;
  alignas(16) std::byte fZoneClip[kTailleClip * PrmPers::kOctetsParTaille];
  ColorLight fClipCouleur;
  ColorLight fOmbre;
  ColorLight fEclaire;
};
