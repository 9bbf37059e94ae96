// Construction histories: the command, constrained points and parameters an element was built from.
#pragma once

#include "database/PntC.h"

#include <cstdint>

class BaseDD;
class TKuvFile;
class TMatrice4;

// A view on the bytes of a history inside an element record (or a copy of them): three counts, n
// constrained points of 68 bytes and p doubles, packed without alignment. It is never made by
// itself; its bytes may lie at any address, so every field goes through a byte copy. Indices are
// 1-based; an index out of range answers -1 and changes nothing.
class Historique {
public:
  static constexpr std::uint32_t kHeaderSize = 12;

  Historique() = delete;
  Historique(const Historique&) = delete;
  Historique& operator=(const Historique&) = delete;

  // The size of a history of n points and p parameters, 64 bits so that no count can wrap it.
  static std::uint64_t Taille(std::uint64_t nbPntC, std::uint64_t nbParam) { return kHeaderSize + 68 * nbPntC + 8 * nbParam; }

  void Init(std::uint32_t fonction, std::uint32_t nbPntC, std::uint32_t nbParam);
  std::uint64_t GetTaille() const { return Taille(GetNbPntC(), GetNbParam()); }
  void DoNeedDiskSpace(std::int32_t& total) const { total += std::int32_t(GetTaille()); }
  std::uint32_t GetNumFonction() const { return Word(4); }
  void SetNumFonction(std::uint32_t f) { SetWord(4, f); }
  std::uint32_t GetNbPntC() const { return Word(0); }
  std::uint32_t GetNbParam() const { return Word(8); }

  std::int16_t GetPntC(PntC* out, std::uint32_t i) const;
  std::int16_t SetPntC(PntC const& point, std::uint32_t i);
  std::int16_t GetParam(double* out, std::uint32_t i) const;
  std::int16_t SetParam(double value, std::uint32_t i);
  std::int16_t GetPt(XPoint3* out, std::uint32_t i, BaseDD* base) const;
  std::int16_t GetVec(XVecteur3* out, std::uint32_t i, BaseDD* base) const;
  std::int16_t Modifier(TMatrice4* m);

  std::int16_t Write(TKuvFile* file) const;
  // Reads a history into this place, which holds room bytes; a history that would not fit is
  // refused (kFileBadParameter) before any point is read.
  std::int16_t Read(TKuvFile* file, std::uint64_t room);

private:
  unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(this); }
  const unsigned char* Bytes() const { return reinterpret_cast<const unsigned char*>(this); }
  std::uint32_t Word(std::uint32_t at) const;
  void SetWord(std::uint32_t at, std::uint32_t v);
  std::uint64_t PointAt(std::uint32_t i) const { return kHeaderSize + 68ull * (i - 1); }
  std::uint64_t ParamAt(std::uint32_t i) const { return kHeaderSize + 68ull * GetNbPntC() + 8ull * (i - 1); }

  unsigned char fHeader[kHeaderSize];
};
