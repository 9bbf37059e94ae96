// Reading the points and parameters of a construction history with defined values and checked whole numbers.
#pragma once

#include "database/Historique.h"
#include "foundation/XPoint.h"

#include <cmath>
#include <cstdint>

class BaseDD;

// Reads a history's values, each starting from a defined value, and keeps the OR of the read codes
// so that a short history answers its code instead of computing with undefined values.
class HistoReads {
public:
  HistoReads(Historique* h, BaseDD* base) : fH(h), fBase(base) {}

  double Param(std::uint32_t i, double absent = 0.0)
  {
    double v = absent;
    fCode = std::int16_t(fCode | fH->GetParam(&v, i));
    return v;
  }
  // A parameter that the history may lack: absent gives the default, read code untouched.
  double ParamOr(std::uint32_t i, double absent) const
  {
    double v = absent;
    return fH->GetParam(&v, i) == 0 ? v : absent;
  }
  XPoint3 Pt(std::uint32_t i)
  {
    XPoint3 p;
    fCode = std::int16_t(fCode | fH->GetPt(&p, i, fBase));
    return p;
  }
  XVecteur3 Vec(std::uint32_t i)
  {
    XVecteur3 v;
    fCode = std::int16_t(fCode | fH->GetVec(&v, i, fBase));
    return v;
  }
  bool Has(std::uint32_t nbParam) const { return fH->GetNbParam() >= nbParam; }
  std::int16_t Code() const { return fCode; }

private:
  Historique* fH;
  BaseDD* fBase;
  std::int16_t fCode = 0;
};

// A stored double taken as a whole number toward zero; false for NaN, infinities and values that do
// not fit between lo and hi.
inline bool EntierBorne(double v, std::int32_t lo, std::int32_t hi, std::int32_t* out)
{
  if (!std::isfinite(v))
    return false;
  const double t = std::trunc(v);
  if (t < double(lo) || t > double(hi))
    return false;
  *out = std::int32_t(t);
  return true;
}
