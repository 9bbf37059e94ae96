// Construction histories: counts, points and parameters in place, and their file form.
#include "database/Historique.h"

#include "foundation/TKuvFile.h"
#include "platform/system/File.h"

#include <cstring>

// Works on a construction history directly in its packed bytes: three header words, then the
// points, then the parameters. Init must set the counts before anything is stored, because they
// bound the indices and the point count decides where the parameters begin. Transforming, writing
// and reading all pass through the same indexed accessors, one local copy at a time.
std::uint32_t Historique::Word(std::uint32_t at) const
{
  std::uint32_t v;
  std::memcpy(&v, Bytes() + at, 4);
  return v;
}

void Historique::SetWord(std::uint32_t at, std::uint32_t v)
{
  std::memcpy(Bytes() + at, &v, 4);
}

// Writes the header only; points and parameters keep whatever bytes were there until they are set.
void Historique::Init(std::uint32_t fonction, std::uint32_t nbPntC, std::uint32_t nbParam)
{
  SetWord(0, nbPntC);
  SetWord(4, fonction);
  SetWord(8, nbParam);
}

std::int16_t Historique::GetPntC(PntC* out, std::uint32_t i) const
{
  if (i == 0 || i > GetNbPntC())
    return -1;
  out->Load(Bytes() + PointAt(i));
  return 0;
}

std::int16_t Historique::SetPntC(PntC const& point, std::uint32_t i)
{
  if (i == 0 || i > GetNbPntC())
    return -1;
  point.Store(Bytes() + PointAt(i));
  return 0;
}

std::int16_t Historique::GetParam(double* out, std::uint32_t i) const
{
  if (i == 0 || i > GetNbParam())
    return -1;
  // With 2 points, parameter 1 lies at byte 12 + 136 = 148.
  std::memcpy(out, Bytes() + ParamAt(i), 8);
  return 0;
}

std::int16_t Historique::SetParam(double value, std::uint32_t i)
{
  if (i == 0 || i > GetNbParam())
    return -1;
  std::memcpy(Bytes() + ParamAt(i), &value, 8);
  return 0;
}

std::int16_t Historique::GetPt(XPoint3* out, std::uint32_t i, BaseDD* base) const
{
  PntC point;
  if (GetPntC(&point, i) != 0)
    return -1;
  return point.GetPt(out, base);
}

std::int16_t Historique::GetVec(XVecteur3* out, std::uint32_t i, BaseDD*) const
{
  PntC point;
  if (GetPntC(&point, i) != 0)
    return -1;
  return point.GetVec(out);
}

// Transforms the points alone, leaving the parameters as they are; answers 1 when there was a
// point to change, else 0.
std::int16_t Historique::Modifier(TMatrice4* m)
{
  const std::uint32_t n = GetNbPntC();
  for (std::uint32_t i = 1; i <= n; ++i) {
    PntC point;
    GetPntC(&point, i);
    point.Modifier(m);
    SetPntC(point, i);
  }
  return n > 0 ? 1 : 0;
}

std::int16_t Historique::Write(TKuvFile* file) const
{
  std::int16_t err = 0;
  for (std::uint32_t at : {0u, 4u, 8u}) {
    std::int32_t w = std::int32_t(Word(at));
    err |= file->Write(&w);
  }
  for (std::uint32_t i = 1; i <= GetNbPntC(); ++i) {
    PntC point;
    GetPntC(&point, i);
    err |= point.Write(file);
  }
  for (std::uint32_t i = 1; i <= GetNbParam(); ++i) {
    double v;
    GetParam(&v, i);
    err |= file->Write(&v);
  }
  return err;
}

std::int16_t Historique::Read(TKuvFile* file, std::uint64_t room)
{
  if (room < kHeaderSize)
    return platform::kFileBadParameter;
  std::int32_t n = 0, fonction = 0, p = 0;
  std::int16_t err = file->Read(&n);
  err |= file->Read(&fonction);
  err |= file->Read(&p);
  if (err != 0)
    return err;
  // Checked before the header is touched. Two points and one parameter need 156 bytes; a negative
  // count turns into a huge unsigned one and is refused here as well.
  if (Taille(std::uint32_t(n), std::uint32_t(p)) > room)
    return platform::kFileBadParameter;
  // The counts go in first, since SetPntC and SetParam reject indices beyond them. A read that
  // fails later therefore leaves a header announcing more than was filled.
  Init(std::uint32_t(fonction), std::uint32_t(n), std::uint32_t(p));
  for (std::uint32_t i = 1; i <= std::uint32_t(n) && err == 0; ++i) {
    PntC point;
    err |= point.Read(file);
    SetPntC(point, i);
  }
  for (std::uint32_t i = 1; i <= std::uint32_t(p) && err == 0; ++i) {
    double v = 0.0;
    err |= file->Read(&v);
    SetParam(v, i);
  }
  return err;
}
