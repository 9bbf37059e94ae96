// Length fields through the shared display unit, and angle fields in degrees.
#include "foundation/ELBDD.h"

#include "foundation/TAngle.h"
#include "foundation/Unite.h"

#include <cmath>

namespace {

// Larger than the magnitude from which NommeLimites leaves a limit unnamed, so a bound of this
// size is not shown to the user.
constexpr double kLongueurMax = 2e20;

// a brought into [lo, lo + 2 pi) by whole turns.
double Normalise(double a, double lo)
{
  TAngle t;
  t.SetAngleRadian(a, lo);
  return t.GetAngleRadian();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ELBDD

Unite ELBDD::gUniteLongueur;

ELBDD::ELBDD() : ELBDD(0, -kLongueurMax, kLongueurMax) {}

ELBDD::ELBDD(double v) : ELBDD(v, -kLongueurMax, kLongueurMax) {}

ELBDD::ELBDD(double v, double min, double max) : EReel(kTypeLBDD, v, min, max) {}

int32_t ELBDD::Init()
{
  // The current length is kept: only the limits and the kind are set here, unlike EReel::Init,
  // which also zeroes the value.
  SetLimits(-kLongueurMax, kLongueurMax);
  SetKind(kTypeLBDD);
  return 0;
}

int16_t ELBDD::SetStr(const char* text)
{
  double old = fValue;
  double v = fValue;
  // The unit reads any text, taking what it cannot read as 0: a text that is no length is left out.
  if (!gUniteLongueur.EstLisible(text) || gUniteLongueur.PouceToNum(text, &v) != 0 || !std::isfinite(v))
    return 0;
  // Stored without a clamp: comparing a typed length with the limits is left to VerifieStr.
  fValue = v;
  return fValue != old ? 1 : 0;
}

EValue::Refus ELBDD::VerifieStr(const char* text)
{
  double v = fValue;
  // Only NaN is turned away here; an infinite length goes on to VerifieNombre, which reports it as
  // out of limits rather than as no number.
  if (!gUniteLongueur.EstLisible(text) || gUniteLongueur.PouceToNum(text, &v) != 0 || std::isnan(v))
    return Refus::PasUnNombre;
  return VerifieNombre(v);
}

std::string ELBDD::TexteValeur(double value)
{
  char text[Unite::kTailleTexte];
  // When the unit cannot write the value, the plain number is shown instead.
  if (gUniteLongueur.NumToPouce(value, text) != 0)
    return EReel::TexteValeur(value);
  return text;
}

bool ELBDD::LitNombre(const char* text, double* value)
{
  double v = 0;
  if (!gUniteLongueur.EstLisible(text) || gUniteLongueur.PouceToNum(text, &v) != 0 || std::isnan(v))
    return false;
  *value = v;
  return true;
}

int32_t ELBDD::Get(char* out)
{
  if (!IsKind(kTypeLBDD))
    return kErrType;
  return gUniteLongueur.NumToPouce(fValue, out);
}

ELBDD::operator double()
{
  return TypedRead(kTypeLBDD) ? fValue : 0;
}

int16_t ELBDD::SetUnit(const Unite* u)
{
  if (!u)
    return -1;
  // The check is made on a copy, so the shared unit is replaced only once the new one has proved
  // valid.
  Unite candidate(*u);
  if (!candidate.EstValide())
    return Unite::kErrUniteInvalide;
  gUniteLongueur = candidate;
  return 0;
}

Unite* ELBDD::GetUnit()
{
  return &gUniteLongueur;
}

// EULBDD

EULBDD::EULBDD() : ELBDD(0, 0, kLongueurMax) {}

// The base constructor stores the value as given, so a negative length is raised to 0 here.
EULBDD::EULBDD(double v) : ELBDD(v < 0 ? 0 : v, 0, kLongueurMax) {}

int32_t EULBDD::Init()
{
  SetLimits(0, kLongueurMax);
  SetKind(kTypeLBDD);
  return 0;
}

// ---------------------------------------------------------------------------------------------
// EAngle

EAngle::EAngle() : EReel(kTypeAngle, 0, -kPi, kPi) {}

EAngle::EAngle(double r) : EAngle()
{
  // The delegated constructor has already set the interval from −π to π that Set reads through
  // fMin.
  Set(r);
}

int32_t EAngle::Init()
{
  fValue = 0;
  fMin = -kPi;
  fMax = kPi;
  SetKind(kTypeAngle);
  return 0;
}

int16_t EAngle::Set(double r)
{
  fValue = Normalise(r, fMin);
  return 0;
}

int16_t EAngle::SetAngleRadian(double r)
{
  // Init puts the interval back to start at −π, so an earlier SetAngleIntervalleMini no longer
  // counts: 3π/2 is stored as −π/2.
  Init();
  return Set(r);
}

int16_t EAngle::SetAngleDegres(double d)
{
  Init();
  fValue = Normalise(d / 180 * kPi, -kPi);
  return 0;
}

int16_t EAngle::SetAnglePente(double dy, double dx, double* out)
{
  Init();
  TAngle t;
  int16_t result = static_cast<int16_t>(t.SetAnglePente(dy, dx, out));
  // On a zero result the angle stays at the 0 that Init gave it.
  if (result != 0)
    fValue = t.GetAngleRadian();
  return result;
}

double EAngle::GetAngleDegres()
{
  // Reading also writes: the value is brought into the interval and kept there.
  fValue = Normalise(fValue, fMin);
  return fValue / kPi * 180;
}

void EAngle::SetAngle(TAngle* t)
{
  Init();
  // The field takes over the interval of t together with its angle, so the value is copied without
  // being normalised again.
  double lo = t->GetAngleIntervalleMini();
  SetLimits(lo, lo + k2Pi);
  fValue = t->GetAngleRadian();
}

void EAngle::GetAngle(TAngle* t)
{
  t->SetAngleRadian(fValue, fMin);
  // The angle as t holds it, within the field's interval, is copied back so that both agree.
  fValue = t->GetAngleRadian();
}

void EAngle::SetAngleIntervalleMini(double a)
{
  fMin = a;
  fMax = a + k2Pi;
  // The direction stays the same while its number may change: −π/2 becomes 3π/2 when the interval
  // starts at 0.
  fValue = Normalise(fValue, a);
}

EAngle::operator double()
{
  return TypedRead(kTypeAngle) ? fValue : 0;
}

int32_t EAngle::Get(char* out)
{
  if (!IsKind(kTypeAngle))
    return kErrType;
  RealText(GetAngleDegres(), out);
  return 0;
}

EValue::Refus EAngle::VerifieStr(const char* text)
{
  double degrees;
  return ReadRealText(text, &degrees) && std::isfinite(degrees) ? Refus::Aucun : Refus::PasUnNombre;
}

int16_t EAngle::SetStr(const char* text)
{
  double old = fValue;
  double degrees;
  if (!ReadRealText(text, &degrees) || !std::isfinite(degrees))
    return 0;
  // With an interval starting at −π, typing 270 stores −π/2. The comparison below uses the
  // normalised value, not the typed one.
  fValue = Normalise(degrees / 180 * kPi, fMin);
  return fValue != old ? 1 : 0;
}
