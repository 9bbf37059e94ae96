// Length fields shown through the shared display unit, and angle fields shown in degrees.
#pragma once

#include "foundation/EValue.h"

#include <cstdint>

class TAngle;
class Unite;

// A length in database units (1/100 mm), written and read through the shared display unit.
class ELBDD : public EReel {
public:
  // The display unit of every length field; the centimetre unit until a document sets its own.
  static Unite gUniteLongueur;

  ELBDD();
  explicit ELBDD(double v);

  int32_t Init() override;
  int16_t SetStr(const char* text) override;
  // A text must give, through the display unit, a finite length within the limits.
  Refus VerifieStr(const char* text) override;
  std::string TexteValeur(double value) override;
  // Read through the display unit, as a typed length is.
  bool LitNombre(const char* text, double* value) override;
  int32_t Get(char* out) override;
  using EReel::Get;

  operator double();

  // Copies u into the shared display unit; -1 for a null unit, Unite::kErrUniteInvalide for a
  // unit that cannot convert lengths (the current unit stays in both cases).
  static int16_t SetUnit(const Unite* u);
  static Unite* GetUnit();

protected:
  ELBDD(double v, double min, double max);
};

// A length that cannot be negative.
class EULBDD : public ELBDD {
public:
  EULBDD();
  explicit EULBDD(double v);

  int32_t Init() override;
};

// An angle in radians kept inside [minimum, minimum + 2 pi), shown and typed in degrees.
class EAngle : public EReel {
public:
  EAngle();
  explicit EAngle(double r);

  int32_t Init() override;
  int16_t SetStr(const char* text) override;
  // A text must give a finite number of degrees; any such angle is brought into the interval.
  Refus VerifieStr(const char* text) override;
  int32_t Get(char* out) override;
  using EReel::Get;

  int16_t Set(double r);
  int16_t SetAngleRadian(double r);
  int16_t SetAngleDegres(double d);
  int16_t SetAnglePente(double dy, double dx, double* out);
  double GetAngleDegres();
  void SetAngle(TAngle* t);
  void GetAngle(TAngle* t);
  void SetAngleIntervalleMini(double a);

  operator double();
};
