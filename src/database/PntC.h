// Constrained points: how a clicked point was obtained, so that it can be found again later.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

class BaseDD;
class TKuvFile;
class TMatrice4;

enum PntCType : std::int16_t {
  eIndefini = -1,
  eLibre = 0,
  eElement = 1,
  eVecteur = 2,
  eIntersection = 3,
  ePointElement = 4,
  ePointProche = 5,
  eSegmentPlan = 7,
  ePlanPlan = 8,
  eCoinProche = 12,
};

// A point of a construction history: a kind, options, a stored position and vector, and the
// elements (by ID) it depends on. 68 bytes in a history and on disk.
class PntC {
public:
  static constexpr std::uint32_t kSize = 68;
  // Option bits: project onto the plane (fPt, fVec); with the second, vertically.
  static constexpr std::uint16_t kProjette = 1;
  static constexpr std::uint16_t kVerticale = 2;

  PntC() = default;

  void Init(XPoint3* p);
  void Init(XVecteur3* v);
  void Init(PntCType kind, XPoint3* p, std::uint32_t id1, std::int32_t mod1, std::uint32_t id2, std::int32_t mod2,
            XVecteur3* v, std::uint8_t opt1, std::uint8_t opt2);

  PntCType GetType() const { return PntCType(fType); }
  std::uint16_t GetOption() const { return fOption; }
  std::uint32_t GetId1() const { return fId1; }
  std::uint32_t GetId2() const { return fId2; }
  std::int32_t GetMod1() const { return fMod1; }
  std::int32_t GetMod2() const { return fMod2; }
  void SetId1(std::uint32_t id) { fId1 = id; }
  void SetId2(std::uint32_t id) { fId2 = id; }
  XPoint3 GetStoredPt() const { return fPt; }

  bool IsVecteur() const { return fType == eVecteur; }
  bool IsDefined() const;
  std::int16_t GetVec(XVecteur3* out) const;
  void ForceALaVole();
  void SetPt(XPoint3* p);
  void Modifier(TMatrice4* m);
  // The position recomputed from the elements of the database; 0 or the element's answer.
  std::int16_t GetPt(XPoint3* out, BaseDD* base) const;

  std::int16_t Read(TKuvFile* file);
  std::int16_t Write(TKuvFile* file) const;

  // The 68-byte form a history holds in memory (fields in memory order, packed).
  void Store(unsigned char* to) const;
  void Load(const unsigned char* from);

private:
  std::int16_t Recompute(XPoint3* out, BaseDD* base) const;
  void ApplyOptions(XPoint3* out) const;

  std::int16_t fType = eIndefini;
  std::uint16_t fOption = 0;
  XPoint3 fPt;
  XVecteur3 fVec;
  std::uint32_t fId1 = 0;
  std::uint32_t fId2 = 0;
  std::int32_t fMod1 = 0;
  std::int32_t fMod2 = 0;
};
