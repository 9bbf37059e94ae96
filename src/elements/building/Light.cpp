// Light sources and the sun: the sun's position and the shadow pass.
#include "elements/building/Light.h"

#include "database/ViewParams.h"
#include "foundation/BilanPers.h"
#include "foundation/Numeric.h"
#include "foundation/TMemo.h"
#include "elements/building/OmbrageServices.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/VolPers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

void Anomaly(std::int32_t code, std::int32_t line, const char* className)
{
  gBilanPers.SetBug(code, line, "Light.cpp", className);
}

// Real bytes of a logical budget.
std::uint64_t Octets(std::uint64_t taille)
{
  // Engine sizes are counted in units of kOctetsParTaille bytes. The product is made in 64 bits
  // because it may pass 32 bits; callers clamp it to UINT32_MAX before they ask for a buffer.
  return taille * PrmPers::kOctetsParTaille;
}

}  // namespace

// Heliodon

void Heliodon::Init(PersParam& p)
{
  fDate = p.GetDateHeliodon();
  fLatitude = double(p.fLatitude);
  fNord = -double(p.fNorth);
  fOmbre = std::int32_t(std::uint16_t(p.fAttenuatedLight));
  fEclaire = std::int32_t(std::uint16_t(p.fAmplifiedLight));
}

double Heliodon::GetDeclinaison(BDate const& date)
{
  static constexpr int kJoursAvant[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  const int month = date.GetMois();
  int n = 80;
  if (month >= 1 && month <= 12)
    n = date.GetJour() + kJoursAvant[month - 1];
  else
    Anomaly(743, __LINE__, "Heliodon");
  return std::asin(0.4 * std::sin(2 * std::numbers::pi * (n + 285) / 365.0));
}

// Before the turn, x points east, y north and z up. H is the hour angle: 0 at noon (720 minutes
// give pi - pi) and -pi/2 at six in the morning. At noon y equals sin(d - phi), so the sun stands
// south when the latitude exceeds the declination. The last line turns x and y counterclockwise by
// a.
XVecteur3 Heliodon::GetDirSoleil(BDate const& date, double a) const
{
  const double pi = std::numbers::pi;
  const double H = (60.0 * date.GetHeure() + date.GetMinute()) * pi / 720.0 - pi;
  const double d = GetDeclinaison(date);
  const double phi = fLatitude;
  const double x = -std::cos(d) * std::sin(H);
  const double y = std::sin(d) * std::cos(phi) - std::cos(d) * std::cos(H) * std::sin(phi);
  const double z = std::sin(d) * std::sin(phi) + std::cos(d) * std::cos(H) * std::cos(phi);
  return {x * std::cos(a) - y * std::sin(a), x * std::sin(a) + y * std::cos(a), z};
}

// Light

Light::Light()
{
  fSource.Init();
  RAZClip();
}

// fClip points into this object's own zone, so a copied Light would point into another one's. A
// second call rebuilds the list in place and drops the masks added since.
void Light::RAZClip()
{
  fClip = PersElem::Placer<EqListe>(fZoneClip, fZoneClip + sizeof fZoneClip);
  fClip->Init(kTailleClip, kVI);
  fClip->AjouteFixe(kPA);
}

void Light::SetGrisClip()
{
  fClipCouleur.InitFixe();
  fClipCouleur.SetCouleurGris();
}

void Light::SetNoirOmbre()
{
  fOmbre.InitFixe();
  fOmbre.SetCouleurNoir();
}

void Light::InitInfini(XVecteur3 const& d)
{
  fSource.Init(d);
  RAZClip();
  SetGrisClip();
  SetNoirOmbre();
  fEclaire.InitNoColor();
}

void Light::InitTest()
{
  InitInfini(XVecteur3(3, 2, 1));
  fEclaire.InitObjetFixe();
}

void Light::LoisSoleil(XVecteur3 const& d, Heliodon const& sun)
{
  fSource.Init(d);
  fOmbre.InitAttenue(sun.GetPourcentOmbre());
  if (d.z < 0)
    fEclaire.InitAttenue(sun.GetPourcentOmbre());
  else
    fEclaire.InitAmplifie(sun.GetPourcentEclaire());
}

void Light::InitInfini(XVecteur3 const& d, PersParam& p)
{
  Heliodon sun;
  sun.Init(p);
  // InitTest resets the clip list and its colour, then LoisSoleil replaces the direction and both
  // laws. In the other order the test direction (3, 2, 1) would remain.
  InitTest();
  LoisSoleil(d, sun);
}

void Light::InitHeliodon(PersParam& p)
{
  Heliodon sun;
  sun.Init(p);
  InitTest();
  LoisSoleil(sun.GetDirSoleil(sun.GetDate(), sun.GetNord()), sun);
}

std::uint64_t Light::GetTailleOmbrage(VolGroupe& v, PersGroupe& g)
{
  return std::uint64_t(v.GetTailleMasque()) + 7ull * g.GetTaille();
}

void Light::Ombrer(PrmPers& p)
{
  if (p.GetVolume() && p.GetObjet())
    Ombrer(*p.GetVolume(), *p.GetObjet());
}

void Light::CopieSimple(PersGroupe& src, PersGroupe& dst)
{
  // Starting dst again at its full capacity discards what a failed shadow pass may have left in
  // it.
  dst.Init(dst.GetTailleMax());
  dst.Ajoute(src);
  dst.LumiereSimple();
}

// Shades in place: g is copied to a temporary buffer, emptied, then refilled from the copy. The
// copy must exist before g is emptied; without it g keeps its content and gets simple lighting.
// That is also the outcome when no shading services are registered, as no buffer is then
// requested.
void Light::Ombrer(VolGroupe& v, PersGroupe& g)
{
  const std::uint32_t size = g.GetTaille();
  TmpBuffer buffer;
  if (OmbrageServicesRegistration::Get())
    buffer.InitPossible(std::uint32_t(std::min<std::uint64_t>(Octets(size), UINT32_MAX)));
  const std::uint32_t room = std::uint32_t(buffer.GetTaille() / PrmPers::kOctetsParTaille);
  auto* start = static_cast<std::byte*>(buffer.GetPtr());
  PersGroupe* copy = nullptr;
  if (start && room > kTailleMini && room >= size)
    copy = static_cast<PersGroupe*>(g.Copie(start, room, start + Octets(room)));
  if (!copy) {
    g.LumiereSimple();
    Anomaly(735, __LINE__, "Light");
    return;
  }
  g.Init(g.GetTailleMax());
  Ombrer(v, *copy, g);
}

void Light::Ombrer(VolGroupe& v, PersGroupe& src, PersGroupe& dst)
{
  const std::uint64_t need = GetTailleOmbrage(v, src);
  TmpBuffer buffer;
  buffer.InitPossible(std::uint32_t(std::min<std::uint64_t>(Octets(need), UINT32_MAX)));
  const std::uint32_t room = std::uint32_t(buffer.GetTaille() / PrmPers::kOctetsParTaille);
  // A buffer smaller than wished is recorded, yet the pass is still tried with it.
  if (room < need)
    Anomaly(729, __LINE__, "Light");
  if (room <= kTailleMini) {
    CopieSimple(src, dst);
    Anomaly(728, __LINE__, "Light");
  } else if (!buffer.GetPtr()) {
    CopieSimple(src, dst);
    Anomaly(730, __LINE__, "Light");
  } else if (!Ombrer(v, src, dst, static_cast<std::byte*>(buffer.GetPtr()), room)) {
    CopieSimple(src, dst);
    Anomaly(0, __LINE__, "Light");
  }
}

EqListe* Light::CalculMasqueOmbre(VolGroupe& v, std::byte* buffer, std::uint32_t size)
{
  if (size <= kTailleMini) {
    Anomaly(0, __LINE__, "Light");
    return nullptr;
  }
  EqListe* masks = PersElem::Placer<EqListe>(buffer, buffer + Octets(size));
  if (!masks)
    return nullptr;
  masks->Init(size, kCA);
  masks->AjouteFixe(kPA);
  auto prm = std::make_unique<PrmPers>();
  prm->InitSp7(&v, masks, fSource);
  prm->CalculMasque();
  // Cuts the list's size down to what it holds, so that GetSuivant and the caller's subtraction
  // place the next group right behind it.
  masks->SetVraieTaille();
  return masks;
}

// K receives what is still to be shaded. With clip masks, the part of src they leave visible goes
// to dst in the clip colour and the hidden part goes to K; without them K is a copy of src.
PersGroupe* Light::CalculClipOmbre(PersGroupe& src, PersGroupe& dst, std::byte* buffer, std::uint32_t size)
{
  std::byte* end = buffer + Octets(size);
  PersGroupe* K = nullptr;
  if (fClip && !fClip->EstVide()) {
    K = PersElem::Placer<PersGroupe>(buffer, end);
    PersGroupe* separated = dst.GetSGroupe();
    if (!K || !separated)
      return nullptr;
    K->Init(size);
    src.PartieVisibleCache(*separated, *K, *fClip);
    OmbrageServicesRegistration::Get()->Colorer(*separated, fClipCouleur);
    dst.AjouteLeSuivant();
  } else {
    K = static_cast<PersGroupe*>(src.Copie(buffer, size, end));
    if (!K)
      return nullptr;
  }
  K->SetVraieTaille();
  return K;
}

bool Light::Ombrer(VolGroupe& v, PersGroupe& src, PersGroupe& dst, std::byte* buffer, std::uint32_t size)
{
  OmbrageServices* services = OmbrageServicesRegistration::Get();
  EqListe* masks = services ? CalculMasqueOmbre(v, buffer, size) : nullptr;
  if (!masks)
    return false;
  const std::uint32_t used = masks->GetTaille();
  // The buffer is filled from front to back with the masks, K and S. The first test keeps the
  // unsigned subtraction in the second from wrapping.
  if (used >= size || size - used <= kTailleMini)
    return false;
  PersGroupe* K = CalculClipOmbre(src, dst, masks->GetSuivant(), size - used);
  if (!K)
    return false;
  // The minimum keeps the remainder at zero or above in unsigned arithmetic, even if K reports
  // more than its share.
  const std::uint32_t left = size - used - std::min(K->GetTaille(), size - used);
  std::byte* end = buffer + Octets(size);
  PersGroupe* S = PersElem::Placer<PersGroupe>(K->GetSuivant(), end);
  PersGroupe* lit = S ? dst.GetSGroupe() : nullptr;
  if (!lit)
    return false;
  S->Init(left);
  // What the masks leave visible is lit and written straight into dst; what they hide goes to S,
  // which is coloured before it is appended behind the lit part.
  K->PartieVisibleCache(*lit, *S, *masks);
  services->Colorer(*S, fOmbre);
  services->Colorer(*lit, fEclaire);
  dst.AjouteLeSuivant();
  dst.Ajoute(*S);
  return true;
}
