// The three overflow stores of face partitions.
#include "hiddenline/core/TabFacM.h"

#include "foundation/BilanPers.h"

#include <algorithm>
#include <new>

namespace {
constexpr char kSource[] = "Source/S2/Pers/S/PersCoup";
}

template <class Entry>
void TabFacMDe<Entry>::Construit(std::int32_t i)
{
  new (GetAdresse(i)) Entry();
}

template class TabFacMDe<CoupFacE1>;
template class TabFacMDe<CoupFacE2>;
template class TabFacMDe<CoupFacE3>;

void TabFacM::InitElement(std::int32_t i)
{
  // The entry must be constructed before its state is written, or the constructor would run over
  // the free mark.
  Construit(i);
  Entree(i)->fEtat = kDI;
}

bool TabFacM::IsDisponible(std::int32_t i) const
{
  return Entree(i)->fEtat == kDI;
}

std::int64_t TabFacM::EvalueTaille(std::int32_t n) const
{
  // The size never falls below one entry: n = 0 and n = 1 both give the header plus one entry, n =
  // 3 the header plus three.
  return fEntree * std::max<std::int64_t>(0, std::int64_t{n} - 1) + kTailleEntete + fEntree;
}

std::int32_t TabFacM::GetNbTab(std::uint64_t size) const
{
  return NbEntreesPour(size, kTailleEntete + fEntree, fEntree);
}

CoupFac* TabFacM::Get(std::int32_t i)
{
  if (i < 0) {
    gBilanPers.SetBug(247, __LINE__, kSource, fNom);
    return nullptr;
  }
  if (i < GetNbMax()) {
    // Entries are built on first use, so those up to and including i are prepared before a pointer
    // is handed out.
    Preparer(i + 1);
    return Entree(i);
  }
  auto* next = static_cast<TabFacM*>(GetSuivant());
  // The index is rebased for the next store: with 10 entries here, 12 becomes its entry 2. Past
  // the end of the chain the answer is null.
  return next != nullptr ? next->Get(i - GetNbMax()) : nullptr;
}

void TabFacM::Affecte(CoupFac& f, std::int32_t i)
{
  if (i == -1)
    return;
  if (CoupFac* entry = Get(i))
    entry->Init(f);
}

std::int32_t TabFacM::Set(CoupFac& f)
{
  std::int32_t const i = Cherche();
  // The index may lie in a later store, and Affecte finds it through the same numbering; -1 passes
  // through with nothing copied.
  Affecte(f, i);
  return i;
}

void TabFacM::UnSet(std::int32_t i)
{
  if (i < 0)
    return;
  if (i >= GetNbMax()) {
    if (auto* next = static_cast<TabFacM*>(GetSuivant()))
      next->UnSet(i - GetNbMax());
    else
      gBilanPers.SetBug(0, __LINE__, kSource, fNom);
    return;
  }
  CoupFac* entry = Entree(i);
  entry->Libere();
  // The free mark has to be set before Relache, which reads it to decide how far the used range
  // shrinks.
  entry->fEtat = kDI;
  Relache(i);
}

void TabFacM::SetChainageSuivant(TabFacM* t)
{
  TableM* last = this;
  while (last->GetSuivant() != nullptr)
    last = last->GetSuivant();
  // The base of t is computed from the last store's capacity, so capacities must be set before
  // chaining: base 10 and 5 entries give 15.
  SetSuivantDe(last, t, last->GetBase() + last->GetNbMax());
}

void TabFacM::SetChainageSuivant2(TabFacM* m2) { SetSuivantDe(this, m2, GetBase() + GetNbMax()); }

void TabFacM::SetChainageSuivant3(TabFacM* m3)
{
  if (GetSuivant() == nullptr || GetSuivant()->GetSuivant() != nullptr) {
    gBilanPers.SetBug(0, __LINE__, kSource, fNom);
    return;
  }
  SetChainageSuivant(m3);
}
