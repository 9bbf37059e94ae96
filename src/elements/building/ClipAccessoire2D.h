// The clip frame of a two-dimensional symbol: four corners outside which its content is not drawn.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

class BaseDD;
class EqListe;
class PVec3;
class TDessin;
class TKuvFile;

// A quadrilateral in model coordinates of the symbol's database, stored inline after the symbol's
// own fields: a count, then the corners in order around the frame. Every frame holds four corners;
// a record with another count is refused.
class ClipAccessoire2D {
public:
  static constexpr std::uint32_t kNbPt = 4;
  static constexpr std::int32_t kDiskSize = 4 + 24 * kNbPt;
  // The occluder list's budget, and the bytes of the caller's buffer it is built in.
  static constexpr std::uint32_t kTailleEClip = 512;
  static constexpr std::uint32_t kOctetsEClip = 2 * kTailleEClip;

  // Corners 0 to n - 1 from p (at most four); the others stay.
  void IClipAccessoire2D(std::uint32_t n, XPoint3 const* p);
  // The axis-parallel rectangle of two opposite corners, in the order the fitting command makes.
  void IRectangle(XPoint3 const& p1, XPoint3 const& p2);
  // Whether two opposite corners make a frame whose sides are both at least one unit long.
  static bool RectangleValable(XPoint3 const& p1, XPoint3 const& p2);
  void SetPt(XPoint3 const* p, std::uint32_t i);
  XPoint3 GetPt(std::uint32_t i) const;
  std::uint32_t GetNbPt() const { return kNbPt; }

  // The count, then the corners; a count other than four is refused (kFileBadParameter) before
  // any corner is read. The OR of the codes.
  std::int16_t Read(TKuvFile* file);
  std::int16_t Write(TKuvFile* file) const;
  void DoNeedDiskSpace(std::int32_t& total) const { total += kDiskSize; }

  // The closed outline through the database's mapping when a database is given; the pen is the
  // caller's.
  void Trace(BaseDD* base, TDessin* d) const;
  // Component-wise bounds of the corners through the database's mapping.
  void GetEncombrement(BaseDD* base, XPoint3* min, XPoint3* max) const;
  // The occluder list that keeps only what is seen through the frame from the eye, built at the
  // start of a buffer of at least kOctetsEClip bytes aligned for the engine; null when it cannot be
  // built there.
  EqListe* GetEClip(PVec3 const& eye, char* buffer) const;

private:
  // The four corners through the database's mapping.
  void Coins(BaseDD* base, XPoint3 (&out)[kNbPt]) const;

  XPoint3 fPts[kNbPt];
};
