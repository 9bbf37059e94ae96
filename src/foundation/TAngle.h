// Angles kept in radians inside a 2π-wide interval chosen by each user.
#pragma once

inline constexpr double kPi = 3.141592653589793;
inline constexpr double k2Pi = 6.283185307179586;

// An angle and the lower end of the interval [lower end, lower end + 2π) it is always brought into:
// [0, 2π) by default, [−π, π) for the angle fields.
class TAngle {
public:
  TAngle() = default;
  TAngle(double angle, double lowerEnd);

  double GetAngleRadian() const { return fAngle; }
  double GetAngleIntervalleMini() const { return fMini; }
  double GetAngleDegres() const;

  void SetAngleRadian(double angle);
  void SetAngleRadian(double angle, double lowerEnd);
  void SetAngleDegres(double degrees);
  void SetAngleIntervalleMini(double lowerEnd);

  // The direction of the vector (dx, dy), vertical component first. Answers 0 and changes nothing
  // when both are exactly 0; otherwise answers 1 and also writes the angle to out when given.
  int SetAnglePente(double dy, double dx, double* out);

  TAngle operator=(double angle);

  // Sums, differences and opposites live in [0, 2π) whatever the operands' intervals.
  TAngle operator+(const TAngle& b) const;
  TAngle operator-(const TAngle& b) const;
  TAngle operator-() const;

  // Compared in the first operand's interval; equal directions are never greater.
  bool operator>(const TAngle& b) const;
  bool operator<(const TAngle& b) const;

private:
  // value brought into [lowerEnd, lowerEnd + 2π) by whole turns.
  static double Normalise(double value, double lowerEnd);

  double fAngle = 0;
  double fMini = 0;
};
