// The pooled-table machinery of the engine's overflow stores.
#include "hiddenline/core/TableM.h"

#include "foundation/BilanPers.h"

#include <algorithm>
#include <limits>

namespace {
constexpr char kSource[] = "Source/S2/Pers/S/PersCoup";
}

std::int32_t NbEntreesPour(std::uint64_t size, std::int64_t first, std::int64_t stride)
{
  if (size < static_cast<std::uint64_t>(first))
    return 0;
  // The + 1 counts the first entry, already covered by first: size 100, first 40 and stride 20
  // give 60 / 20 + 1 = 4.
  std::uint64_t const n = (size - static_cast<std::uint64_t>(first)) / static_cast<std::uint64_t>(stride) + 1;
  return static_cast<std::int32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::int32_t>::max()));
}

void TableM::SetCapacite(std::uint64_t budget, std::uint64_t room)
{
  std::int32_t const allowed = GetNbTab(budget);
  // The budget and the real room limit the table separately. Only whole entries behind the header
  // count: 100 bytes left at stride 48 hold 2.
  std::int32_t const fit = room < static_cast<std::uint64_t>(fEntriesOffset)
                             ? 0
                             : NbEntreesPour(room - static_cast<std::uint64_t>(fEntriesOffset), fStride, fStride);
  fMax = std::min(allowed, fit);
}

char* TableM::GetAdresse(std::int32_t i) const
{
  // Entries follow the header in the same memory block, so the table must be built at the start of
  // an area large enough for both.
  return const_cast<char*>(reinterpret_cast<char const*>(this)) + fEntriesOffset + fStride * i;
}

void TableM::Init()
{
  fUtilise = 0;
  fLibre = 0;
  fBase = 0;
  fSuivant = nullptr;
  fNbRecherche = 0;
  fMaxUtilise = 0;
  fNbEchec = 0;
  fMaxCoupure = 0;
  // Back at 0, this makes every entry be built again before use. The capacity fMax is not reset
  // here.
  fConstruits = 0;
}

void TableM::PreparerJusque(std::int32_t end)
{
  for (; fConstruits < end; ++fConstruits)
    InitElement(fConstruits);
}

std::int32_t TableM::Cherche()
{
  ++fNbRecherche;
  // Fresh entries go first; released ones are searched only once the store has been used up to its
  // capacity.
  if (fUtilise < fMax) {
    std::int32_t const i = fUtilise++;
    fMaxUtilise = std::max(fMaxUtilise, fUtilise);
    Preparer(fUtilise);
    return i;
  }
  while (fLibre < fUtilise) {
    // The cursor moves past each entry tested, so later searches do not repeat the scan; Relache
    // pulls it back when a lower entry is freed.
    std::int32_t const i = fLibre++;
    if (IsDisponible(i))
      return i;
  }
  if (fSuivant != nullptr) {
    std::int32_t const j = fSuivant->Cherche();
    // The next store answers in its own numbering: its entry 2 is 12 here when fMax is 10, which
    // is what TabFacM::Get undoes.
    if (j >= 0)
      return j + fMax;
    gBilanPers.SetBug(0, __LINE__, kSource, "TableM");
  } else {
    gBilanPers.SetBug(229, __LINE__, kSource, "TableM");
  }
  ++fNbEchec;
  return -1;
}

std::int32_t TableM::Cherche(std::int32_t n)
{
  // Entries too small for n send the request down the chain. If that fails, the plain search takes
  // over and may give an entry smaller than n.
  if (fSuivant != nullptr && GetTailleElt() < n) {
    std::int32_t const j = fSuivant->Cherche(n);
    if (j >= 0)
      return j + fMax;
  }
  return Cherche();
}

std::int32_t TableM::ChercheSuite(std::int32_t k)
{
  ++fNbRecherche;
  // The run must be contiguous, so it is sought in this store alone and never continues into the
  // next.
  if (k <= fMax - fUtilise) {
    std::int32_t const i = fUtilise;
    fUtilise += k;
    fMaxUtilise = std::max(fMaxUtilise, fUtilise);
    Preparer(fUtilise);
    return i;
  }
  std::int32_t run = 0;
  for (std::int32_t i = fLibre; i < fUtilise; ++i) {
    run = IsDisponible(i) ? run + 1 : 0;
    // With k = 3 and entries 4, 5 and 6 free, the run completes at i = 6 and the answer is 4.
    if (run == k)
      return i - k + 1;
  }
  // Free entries at the top of those in use continue into the fresh ones.
  if (run > 0 && k - run <= fMax - fUtilise) {
    // With 10 in use, entries 8 and 9 free and k = 5, the run starts at 8 and takes three fresh
    // entries, so fUtilise becomes 13.
    std::int32_t const i = fUtilise - run;
    fUtilise = i + k;
    fMaxUtilise = std::max(fMaxUtilise, fUtilise);
    Preparer(fUtilise);
    return i;
  }
  gBilanPers.SetBug(229, __LINE__, kSource, "TableM");
  ++fNbEchec;
  return -1;
}

void TableM::UnSetAll()
{
  // Only the cursors go back to 0, in this store and those after it; entries stay built and the
  // peak counts are kept.
  for (TableM* t = this; t != nullptr; t = t->fSuivant) {
    t->fUtilise = 0;
    t->fLibre = 0;
  }
}

void TableM::SuprimeChainageSuivant(void const* t)
{
  for (TableM* p = this; p != nullptr; p = p->fSuivant) {
    if (p->fSuivant == t) {
      // Only the link is cut: stores chained behind t leave this chain with it.
      p->fSuivant = nullptr;
      return;
    }
  }
}

void TableM::Relache(std::int32_t i)
{
  fLibre = std::min(fLibre, i);
  if (i == fUtilise - 1) {
    // The caller must already have marked entry i free. With 6 in use and 3 and 4 free, releasing
    // 5 brings fUtilise down to 3, making all three fresh again.
    while (fUtilise > 0 && IsDisponible(fUtilise - 1))
      --fUtilise;
  }
  // The shrinking may leave the cursor above the used range, so it is brought back within it.
  fLibre = std::min(fLibre, fUtilise);
}

void TableM::NoteCoupure(std::int32_t n)
{
  fMaxCoupure = std::max(fMaxCoupure, n);
}
