// What a group gives a hidden-line run: nothing of its own, its members coming through the family walk.
#include "database/Groupe.h"

#include "foundation/BilanPers.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersGroupe.h"

namespace {

void Anomalie(std::int32_t code, std::int32_t line, char const* label)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersBDDD", label);
}

}  // namespace

bool Groupe::IsChefDeFamille() const
{
  ElemBase* first = GetFirstEnfant();
  return first && GetNextEnfant(first);
}

std::int32_t Groupe::ExactVisibleGlobal(EqListe& masks)
{
  for (ElemBase* c = GetFirstEnfant(); c; c = GetNextEnfant(c))
    if (c->ExactVisibleGlobal(masks) != kND)
      return kPA;
  Anomalie(528, 300, "Groupe");
  return kVI;
}

std::uint64_t Groupe::GetTailleSeg() const { return PersGroupe::EvalueTaille(); }
std::uint64_t Groupe::GetTailleFac() const { return PersGroupe::EvalueTaille(); }
std::uint64_t Groupe::GetTailleCer() const { return PersGroupe::EvalueTaille(); }
