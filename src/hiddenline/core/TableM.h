// The pooled-table machinery of the engine's overflow stores: equal entries laid after a header in a
// caller's byte zone, handed out and taken back by index, optionally chained to a further table.
#pragma once

#include <cstdint>

// A pool of equal entries following its own fixed part in one zone; the entry kind is the subclass's.
// The logical budget of the header is 40 bytes; in memory the entries start at the first 16-byte
// boundary after the object itself, so a zone holds the fewer of what the budget and the bytes allow.
class TableM {
public:
  static constexpr std::int64_t kTailleEntete = 40;

  virtual ~TableM() = default;

  // Constructs entry i in place, free.
  virtual void InitElement(std::int32_t i) = 0;
  // Bytes the budget asks for a table of n entries.
  virtual std::int64_t EvalueTaille(std::int32_t n) const = 0;
  // Entries the budget allows in size bytes; 0 when not even the header and one entry fit.
  virtual std::int32_t GetNbTab(std::uint64_t size) const = 0;
  // Size class of one entry (cut values or data words it holds).
  virtual std::int32_t GetTailleElt() const = 0;
  virtual bool IsDisponible(std::int32_t i) const = 0;

  // In-use mark, free hint, base, next and the statistics cleared. Entries are constructed free
  // when first handed out: a run touches only the part of its zone it uses, where constructing
  // every entry up front faulted in the whole zone on every run.
  void Init();
  // An entry index in the chain's numbering, or -1 when this table and the ones chained after it
  // are full.
  std::int32_t Cherche();
  // An entry of at least n values when a chained table offers larger ones and this one's are too
  // small; otherwise as Cherche().
  std::int32_t Cherche(std::int32_t n);
  // Every table of the chain emptied at once (in-use mark and free hint 0).
  void UnSetAll();
  // Unlinks table t from the chain that starts here.
  void SuprimeChainageSuivant(void const* t);

  std::int32_t GetNbMax() const { return fMax; }
  std::int32_t GetNbUtilise() const { return fUtilise; }
  std::int32_t GetIndiceLibre() const { return fLibre; }
  std::int32_t GetNbRecherche() const { return fNbRecherche; }
  std::int32_t GetMaxUtilise() const { return fMaxUtilise; }
  std::int32_t GetNbEchec() const { return fNbEchec; }
  std::int32_t GetMaxCoupure() const { return fMaxCoupure; }
  std::int32_t GetBase() const { return fBase; }
  TableM* GetSuivant() const { return fSuivant; }
  // Bytes from this object's start to the end of its last entry.
  std::int64_t GetOctets() const { return fEntriesOffset + fStride * fMax; }

protected:
  // entriesOffset: bytes from the object's start to entry 0; stride: bytes from one entry to the next.
  TableM(std::int64_t entriesOffset, std::int64_t stride) : fEntriesOffset(entriesOffset), fStride(stride) {}

  // Fixes the capacity: the count the budget allows, bounded by the entries that really fit in the
  // room bytes from this object's start.
  void SetCapacite(std::uint64_t budget, std::uint64_t room);

  char* GetAdresse(std::int32_t i) const;
  // The first of k consecutive free entries of this table (fresh ones first), or -1 when it has no
  // such run; the chain is not asked.
  std::int32_t ChercheSuite(std::int32_t k);
  // Lowers the free hint to i and, when i was the top entry in use, the in-use mark past every free
  // entry at the top.
  void Relache(std::int32_t i);
  void NoteCoupure(std::int32_t n);
  // Constructs the entries not yet constructed below end: an entry read before it was ever handed
  // out is a free one, as it was when every entry was constructed at Init.
  void Preparer(std::int32_t end)
  {
    if (end > fConstruits)
      PreparerJusque(end);
  }
  // Chains t after `from`, t's entries numbered from base on.
  static void SetSuivantDe(TableM* from, TableM* t, std::int32_t base)
  {
    from->fSuivant = t;
    t->fBase = base;
  }

private:
  void PreparerJusque(std::int32_t end);

  std::int32_t fMax = 0;
  std::int32_t fUtilise = 0;
  std::int32_t fLibre = 0;
  std::int32_t fNbRecherche = 0;
  std::int32_t fMaxUtilise = 0;
  std::int32_t fNbEchec = 0;
  std::int32_t fMaxCoupure = 0;
  std::int32_t fBase = 0;
  // Entries below this index have been constructed since Init.
  std::int32_t fConstruits = 0;
  TableM* fSuivant = nullptr;
  std::int64_t fEntriesOffset;
  std::int64_t fStride;
};

// The entry count of a store from the budget's form (size − first) / stride + 1, computed wide:
// a share smaller than the header and one entry gets none, and the count never wraps.
std::int32_t NbEntreesPour(std::uint64_t size, std::int64_t first, std::int64_t stride);

// Bytes from an object of the given size to the first 16-byte boundary after it.
constexpr std::int64_t ArrondiSeize(std::int64_t n)
{
  return (n + 15) / 16 * 16;
}
