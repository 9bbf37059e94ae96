// The luminance laws, and the lit colours they give engine primitives.
#include "hiddenline/core/ColorLight.h"

#include "foundation/BilanPers.h"
#include "foundation/Fontes.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PersSur.h"
#include "platform/graphics/Color.h"

#include <algorithm>
#include <cmath>

namespace {

// Works out the colour a light gives a point and applies it to engine primitives. ColorLight holds
// a law, a value and its own colour, both packed and split into 16-bit channels; GetCouleur picks
// the formula, and ParCanal runs it on red, green and blue separately. Each Colorer feeds the
// primitive's stored colour back in as the current one, so results can build up over several
// lights, and the order of the lights can matter.
void Anomaly(std::int32_t code, std::int32_t line, const char* className)
{
  gBilanPers.SetBug(code, line, "Light.cpp", className);
}

std::uint16_t Canal(double v)
{
  // The clamp comes first because converting an out-of-range double to 16 bits is undefined; any
  // fraction is then dropped.
  return std::uint16_t(std::clamp(v, 0.0, 65535.0));
}

RGBColor Canaux(std::uint32_t packed)
{
  return BColor2RGBColor(packed);
}

// Applies f to the three 16-bit channels of a and b and packs the results.
template <class F>
std::uint32_t ParCanal(RGBColor const& a, RGBColor const& b, F&& f)
{
  RGBColor c;
  c.red = Canal(f(a.red, b.red));
  c.green = Canal(f(a.green, b.green));
  c.blue = Canal(f(a.blue, b.blue));
  return RGBColor2BColor(c);
}

}  // namespace

void ColorLight::Init(std::uint32_t law, std::int32_t value)
{
  fSource.Init();
  fDistance = 100.0;
  fLoi = law;
  fValeur = value;
  SetCouleurStd();
}

void ColorLight::SetCouleur(std::int16_t entry)
{
  fCouleur = ColorFromClut(entry);
  const RGBColor c = Canaux(fCouleur);
  fRouge = c.red;
  fVert = c.green;
  fBleu = c.blue;
}

void ColorLight::InitDistance(std::uint32_t law, PVec3 const& source, double reference)
{
  // Init must come first: it resets the source and puts the distance back to 100, which would wipe
  // the two values set below.
  Init(law, 0);
  fSource = source;
  fDistance = reference;
}

std::uint32_t ColorLight::GetLumDistance(XPoint3 const& P, std::uint32_t current, bool squared) const
{
  const double x = fSource.Distance(P);
  // Up to and including the reference distance the light's own colour replaces the current one;
  // only beyond it are the two combined.
  if (x <= fDistance)
    return fCouleur;
  const double k = squared ? x / (fDistance * fDistance) : x / fDistance;
  const RGBColor own{fRouge, fVert, fBleu};
  return ParCanal(own, Canaux(current), [k](double l, double c) { return l * k + c; });
}

std::uint32_t ColorLight::GetCouleur(XPoint3 const& P, std::uint32_t current, std::uint32_t object) const
{
  const double v = fValeur;
  switch (fLoi) {
  case kSansCouleur:
    return current;
  case kCouleurObjet:
    return object;
  case kFixe:
    return fCouleur;
  case kSourcePlusObjet:
    // The mean of the two colours, rounded down: channels 65535 and 0 give 32767.
    return ParCanal(RGBColor{fRouge, fVert, fBleu}, Canaux(object),
                    [](double l, double c) { return std::floor((l + c) / 2); });
  case kAttenue:
    // The value is a percentage of the object's colour: 40000 at 50 gives 20000. The second colour
    // is passed only because ParCanal takes two.
    return ParCanal(Canaux(object), Canaux(object), [v](double c, double) { return std::floor(c * v / 100); });
  case kAmplifie:
    // The value is the percentage of the way to full brightness: 40000 at 50 adds half of 25535
    // and gives 52767.
    return ParCanal(Canaux(object), Canaux(object),
                    [v](double c, double) { return std::floor(c + (65535 - c) * v / 100); });
  case kUnSurX:
    return GetLumDistance(P, current, false);
  case kUnSurXX:
    return GetLumDistance(P, current, true);
  default:
    // An unknown law is recorded as an anomaly and still yields a colour, so the colouring goes
    // on.
    Anomaly(727, __LINE__, "ColorLight");
    return ColorFromClut(2);
  }
}

// The primitives' colours under a law

void PersPnt::Colorer(ColorLight const& light)
{
  fCouleur = light.GetCouleur(fPoint, fCouleur, fAttribut.GetCouleurSeg());
}

void PersSeg::Colorer(ColorLight const& light)
{
  std::uint32_t const couleur = fAttribut.GetCouleurSeg();
  // Each end is lit from its own position, so under a distance law the two colours can differ.
  fCouleurDebut = light.GetCouleur(GetDebut(), fCouleurDebut, couleur);
  fCouleurFin = light.GetCouleur(GetFin(), fCouleurFin, couleur);
}

void PersCer::Colorer(ColorLight const& light)
{
  // An arc has a single colour, taken at the centre of its circle and not on the curve.
  fCouleur = light.GetCouleur(fCercle.GetCentre(), fCouleur, fAttribut.GetCouleurSeg());
}

void PersSur::Colorer(ColorLight const& light)
{
  std::uint32_t const couleur = fAttribut.GetCouleurFac();
  // The face colour is the base here, not the segment colour, and each corner is lit on its own.
  for (std::int32_t i = 0; i < 4; ++i)
    fCouleurs[i] = light.GetCouleur(fCoins[i], fCouleurs[i], couleur);
}

void PersGroupe::Colorer(ColorLight const& light)
{
  for (PersObj* o = GetFirst(); o; o = GetNext(o))
    o->Colorer(light);
}
