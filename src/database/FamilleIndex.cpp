// The children of each element of a database, kept up as records are added and links change.
#include "database/FamilleIndex.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"

#include <algorithm>
#include <memory>

namespace {

// Notes beyond this share of the records are read by starting over.
constexpr std::size_t kPartNotes = 4;

}  // namespace

void FamilleIndex::Lire(BaseDD& base, std::uint32_t id)
{
  ElemBase* e = base.GetElem(id);
  if (!e)
    return;
  if (e->GetIDPere() != 0)
    fEnfants[e->GetIDPere()].push_back(id);
  if (e->GetIDMere() != 0 && e->GetIDMere() != e->GetIDPere())
    fEnfants[e->GetIDMere()].push_back(id);
}

void FamilleIndex::Noter(std::uint32_t id, std::uint32_t n)
{
  if (!fConstruit)
    return;
  if (fNotes.size() > n / kPartNotes + 64) {
    // Reading everything again is as quick as reading so many notes.
    fConstruit = false;
    fNotes.clear();
    return;
  }
  fNotes.push_back(id);
}

void FamilleIndex::Enfants(BaseDD& base, std::uint32_t x, std::vector<std::uint32_t>& out)
{
  const std::uint32_t n = base.GetNbElem();
  if (!fConstruit || fBase != &base || fGeneration != base.GetGeneration()) {
    fEnfants.clear();
    fNotes.clear();
    fLus = 0;
    fBase = &base;
    fGeneration = base.GetGeneration();
    fConstruit = true;
  }
  // Records taken off the end leave the others as they were; a compaction renumbers every record,
  // and each renumbered one was noted.
  fLus = std::min(fLus, n);
  for (std::uint32_t id : fNotes)
    if (id != 0 && id <= fLus)
      Lire(base, id);
  fNotes.clear();
  for (; fLus < n; ++fLus)
    Lire(base, fLus + 1);
  out.clear();
  if (x == 0) {
    // Identifier 0 names no element: every element without a father or a mother answers, which
    // no list keeps.
    for (std::uint32_t id = 1; id <= n; ++id)
      if (ElemBase* e = base.GetElem(id); e && (e->GetIDPere() == 0 || e->GetIDMere() == 0))
        out.push_back(id);
    return;
  }
  const auto it = fEnfants.find(x);
  if (it == fEnfants.end())
    return;
  std::vector<std::uint32_t>& liste = it->second;
  std::sort(liste.begin(), liste.end());
  liste.erase(std::unique(liste.begin(), liste.end()), liste.end());
  // Drop the elements that no longer name x: their links changed and they were noted elsewhere.
  liste.erase(std::remove_if(liste.begin(), liste.end(),
                             [&](std::uint32_t id) {
                               ElemBase* e = id <= n ? base.GetElem(id) : nullptr;
                               return !e || (e->GetIDPere() != x && e->GetIDMere() != x);
                             }),
              liste.end());
  out = liste;
}

FamilleIndex& BaseDD::GetIndexFamilles()
{
  if (!fFamilles)
    fFamilles = std::make_shared<FamilleIndex>();
  return *fFamilles;
}

void BaseDD::NoterFamille(std::uint32_t id)
{
  if (fFamilles)
    fFamilles->Noter(id, GetNbElem());
}
