// The overflow store of segment and arc partitions.
#include "hiddenline/core/CoupSegM.h"

#include <algorithm>
#include <new>

CoupSegM* CoupSegM::Construire(char* zone, std::uint64_t size)
{
  if (zone == nullptr || size < static_cast<std::uint64_t>(ArrondiSeize(sizeof(CoupSegM))))
    return nullptr;
  auto* store = new (zone) CoupSegM();
  store->SetCapacite(size, size);
  store->Init();
  return store;
}

void CoupSegM::InitElement(std::int32_t i)
{
  auto* entry = new (GetAdresse(i)) CoupSegE();
  entry->fNb = -1;
}

std::int64_t CoupSegM::EvalueTaille(std::int32_t n) const
{
  return kTailleEntree * std::max<std::int64_t>(0, std::int64_t{n} - 1) + kTailleEntete + kTailleEntree;
}

std::int32_t CoupSegM::GetNbTab(std::uint64_t size) const
{
  return NbEntreesPour(size, kTailleEntete + kTailleEntree, kTailleEntree);
}

bool CoupSegM::IsDisponible(std::int32_t i) const
{
  return Entree(i)->fNb == -1;
}

CoupSegE* CoupSegM::Get(std::int32_t i)
{
  if (i < 0 || i >= GetNbMax())
    return nullptr;
  Preparer(i + 1);
  return Entree(i);
}

std::int32_t CoupSegM::EntreesPour(std::int32_t n)
{
  return std::max<std::int32_t>(1, static_cast<std::int32_t>((std::int64_t{n} + 3 + 102) / 103));
}

std::int32_t CoupSegM::Set(CoupSeg const& p)
{
  std::int32_t const n = p.GetNbCoupure();
  std::int32_t const k = EntreesPour(n);
  std::int32_t const i = k == 1 ? Cherche() : ChercheSuite(k);
  CoupSegE* entry = Get(i);
  if (entry == nullptr)
    return -1;
  // The entries after the first are in use before the cuts reach their count words; those the list
  // does not reach keep the mark until the run is handed back.
  for (std::int32_t j = 1; j < k; ++j)
    Get(i + j)->fNb = -2;
  entry->SetMaxCoupure(CapaciteSuite(k));
  entry->InitTable(p.Cuts(), n);
  NoteCoupure(n);
  return i;
}

void CoupSegM::UnSet(std::int32_t i)
{
  CoupSegE* entry = Get(i);
  if (entry == nullptr)
    return;
  std::int32_t const k = std::min((entry->GetMaxCoupure() + 3) / 103, GetNbMax() - i);
  for (std::int32_t j = 0; j < k; ++j)
    InitElement(i + j);
  for (std::int32_t j = k - 1; j >= 0; --j)
    Relache(i + j);
}
