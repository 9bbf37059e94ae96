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
  return Get(i)->fNb == -1;
}

CoupSegE* CoupSegM::Get(std::int32_t i) const
{
  if (i < 0 || i >= GetNbMax())
    return nullptr;
  return reinterpret_cast<CoupSegE*>(GetAdresse(i));
}

std::int32_t CoupSegM::Set(CoupSeg const& p)
{
  std::int32_t const i = Cherche();
  CoupSegE* entry = Get(i);
  if (entry == nullptr)
    return -1;
  std::int32_t const n = p.GetNbCoupure();
  entry->InitTable(p.Cuts(), n);
  NoteCoupure(n);
  return i;
}

void CoupSegM::UnSet(std::int32_t i)
{
  CoupSegE* entry = Get(i);
  if (entry == nullptr)
    return;
  entry->fEtat = kND;
  entry->fNb = -1;
  Relache(i);
}
