// The overflow store of segment and arc partitions: a pool of 100-cut partitions.
#pragma once

#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/TableM.h"

#include <cstdint>

// The pool behind CoupSeg::fSurplu; a free entry has the count word -1.
class CoupSegM : public TableM {
public:
  static constexpr std::int64_t kTailleEntree = 412;

  CoupSegM() : TableM(ArrondiSeize(sizeof(CoupSegM)), sizeof(CoupSegE)) {}

  // Builds a store over a zone of size bytes (the zone must hold the object itself); capacity and
  // entries set up, every entry free.
  static CoupSegM* Construire(char* zone, std::uint64_t size);

  void InitElement(std::int32_t i) override;
  std::int64_t EvalueTaille(std::int32_t n) const override;
  std::int32_t GetNbTab(std::uint64_t size) const override;
  std::int32_t GetTailleElt() const override { return CoupSegE::kCapacite; }
  bool IsDisponible(std::int32_t i) const override;

  // Loads p's cut list into a free entry; its index, or -1 when the store is full.
  std::int32_t Set(CoupSeg const& p);
  void UnSet(std::int32_t i);
  // Entry i, or null when i is not an entry of this store.
  CoupSegE* Get(std::int32_t i) const;
};
