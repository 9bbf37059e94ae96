// The overflow store of segment and arc partitions: a pool of 100-cut partitions.
#pragma once

#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/TableM.h"

#include <cstdint>

// The pool behind CoupSeg::fSurplu; a free entry has the count word -1. A list longer than one entry
// holds takes a run of consecutive entries: the first one's capacity spans them all, the others are
// marked in use until the run is handed back.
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

  // Cut values a run of k entries holds, and the entries a list of n cuts needs.
  static std::int32_t CapaciteSuite(std::int32_t k) { return 103 * k - 3; }
  static std::int32_t EntreesPour(std::int32_t n);

  // Loads p's whole cut list into a free entry or run of entries; its index, or -1 when the store
  // has no room for it.
  std::int32_t Set(CoupSeg const& p);
  void UnSet(std::int32_t i);
  // Entry i, or null when i is not an entry of this store.
  CoupSegE* Get(std::int32_t i);

private:
  CoupSegE* Entree(std::int32_t i) const { return reinterpret_cast<CoupSegE*>(GetAdresse(i)); }
};
