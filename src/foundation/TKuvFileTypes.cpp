// Stored forms of the geometric values and angles: their doubles in order, each little-endian.
#include "foundation/TAngle.h"
#include "foundation/TKuvFile.h"
#include "foundation/XPoint.h"

std::int16_t TKuvFile::Write(const XPoint2* point)
{
  std::int16_t code = Write(&point->x);
  code |= Write(&point->y);
  return code;
}

std::int16_t TKuvFile::Write(const XPoint3* points, std::uint32_t n)
{
  std::int16_t code = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    code |= Write(&points[i].x);
    code |= Write(&points[i].y);
    code |= Write(&points[i].z);
  }
  return code;
}

std::int16_t TKuvFile::Write(const TAngle* angle)
{
  double radians = angle->GetAngleRadian();
  double lowerEnd = angle->GetAngleIntervalleMini();
  std::int16_t code = Write(&radians);
  code |= Write(&lowerEnd);
  return code;
}

std::int16_t TKuvFile::Read(XPoint2* point)
{
  std::int16_t code = Read(&point->x);
  code |= Read(&point->y);
  return code;
}

std::int16_t TKuvFile::Read(XPoint3* points, std::uint32_t n)
{
  std::int16_t code = 0;
  for (std::uint32_t i = 0; i < n; ++i) {
    code |= Read(&points[i].x);
    code |= Read(&points[i].y);
    code |= Read(&points[i].z);
  }
  return code;
}

// The interval is set before the angle: a stored angle already lies in its interval, so it comes
// back bit for bit instead of being carried through the reader's previous interval and back.
std::int16_t TKuvFile::Read(TAngle* angle)
{
  double radians = 0;
  double lowerEnd = 0;
  std::int16_t code = Read(&radians);
  code |= Read(&lowerEnd);
  if (code == 0)
    angle->SetAngleRadian(radians, lowerEnd);
  return code;
}
