// The filters that cut a wall face's mesh: what the junctions, the joined walls and the openings of the
// wall hide of the face or keep clear on it.
#include "elements/building/PersBlocExplosion.h"

#include "database/BaseDD.h"
#include "elements/building/Bloc.h"
#include "elements/building/ElemRelation.h"
#include "elements/building/MultiFace.h"
#include "elements/building/Ouv.h"
#include "elements/building/MultiFaceFiltres.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/VolBloc.h"
#include "hiddenline/core/VolTrou.h"

namespace {

// An opening shown in every way: its six display bits set.
constexpr std::uint32_t kOuvAffichee = 0x7E0;

bool EstRaccord(std::uint32_t type)
{
  return type == elemtype::kRaccordL || type == elemtype::kRaccordT || type == 18;
}

bool EstRaccordT(std::uint32_t type)
{
  return type == elemtype::kRaccordT || type == 18;
}

Bloc* BlocDe(MultiFace const& mesh, std::uint32_t id)
{
  BaseDD* base = mesh.GetBase();
  ElemBase* e = id != 0 && base != nullptr ? base->GetElem(id) : nullptr;
  return e != nullptr && e->GetType() == elemtype::kBloc ? static_cast<Bloc*>(e) : nullptr;
}

// The list emptied and opened by the fixed partly-visible entry every filter starts with.
void Ouvrir(EqListe& list)
{
  list.Init();
  list.AjouteFixe(kPA);
}

// The other wall of a junction adds its filter for the joined face; with option 1 that face's edges of
// the other wall are no longer drawn, since the mesh now dresses them.
void GetFiltreEnfant(MultiFace const& mesh, EqListe& list, std::uint8_t option, std::uint32_t other,
                     std::int16_t face)
{
  Bloc* wall = BlocDe(mesh, other);
  if (wall == nullptr)
    return;
  wall->CalculFiltre(list, face);
  if (option == 1)
    wall->VisibiliteFaceOFF(face);
}

// The air bag of each wall joined in a T to another face than the mesh's.
template <class AirBag>
void FiltreVoisins(MultiFace const& mesh, EqListe& list, std::uint32_t wallId, AirBag airBag)
{
  Ouvrir(list);
  Bloc* wall = BlocDe(mesh, wallId);
  if (wall == nullptr)
    return;
  auto ajoute = [&](std::uint32_t id) {
    Bloc* other = BlocDe(mesh, id);
    if (other == nullptr)
      return;
    XPoint3 bottom[4];
    XPoint3 top[4];
    other->GetPtBasHaut(bottom, top);
    VolBloc volume;
    volume.SetTailleMini();
    volume.Init(bottom, top);
    airBag(volume, list);
  };
  for (ElemBase* child = wall->GetFirstEnfant(); child != nullptr; child = wall->GetNextEnfant(child)) {
    if (!EstRaccordT(child->GetType()))
      continue;
    auto* r = static_cast<ElemRelation*>(child);
    if (r->GetIDMere() == wallId && r->GetIDPere() != 0 && r->GetFace2() != mesh.GetTypeMF())
      ajoute(r->GetIDPere());
    if (r->GetIDPere() == wallId && r->GetIDMere() != 0 && r->GetFace1() != mesh.GetTypeMF())
      ajoute(r->GetIDMere());
  }
  if (list.EstVide())
    list.AjouteFixe(kVI);
}

// The narrow anti-occluders of the wall's openings, all of them or those without reveals.
void FiltreOuvertures(MultiFace const& mesh, EqListe& list, std::uint32_t wallId, bool sansTabletteSeules)
{
  Ouvrir(list);
  Bloc* wall = BlocDe(mesh, wallId);
  if (wall == nullptr)
    return;
  for (ElemBase* child = wall->GetFirstEnfant(); child != nullptr; child = wall->GetNextEnfant(child)) {
    if (child->GetType() != elemtype::kOuv)
      continue;
    if (sansTabletteSeules && !child->Is(Ouv::kSansTablette))
      continue;
    VolTrou hole;
    hole.SetTailleMini();
    static_cast<Ouv*>(child)->CreeVol(hole);
    hole.GetAntiEqTrouEtroite(list);
  }
}

class Filtres final : public MultiFaceFiltres {
public:
  void CalculFiltreEnfant(MultiFace const& mesh, EqListe& list, std::uint32_t wallId, std::uint8_t option) override
  {
    Ouvrir(list);
    Bloc* wall = BlocDe(mesh, wallId);
    if (wall == nullptr)
      return;
    const std::int16_t face = mesh.GetTypeMF();
    for (ElemBase* child = wall->GetFirstEnfant(); child != nullptr; child = wall->GetNextEnfant(child)) {
      const std::uint32_t type = child->GetType();
      if (EstRaccord(type)) {
        auto* r = static_cast<ElemRelation*>(child);
        const std::uint32_t father = r->GetIDPere();
        const std::uint32_t mother = r->GetIDMere();
        const std::int16_t fatherFace = r->GetFace1();
        const std::int16_t motherFace = r->GetFace2();
        if (father == 0 || mother == 0)
          continue;
        if (mother == wallId && motherFace == face)
          GetFiltreEnfant(mesh, list, option, father, fatherFace);
        if (father == wallId && fatherFace == face)
          GetFiltreEnfant(mesh, list, option, mother, motherFace);
      } else if (type == elemtype::kOuv && child->Is(kOuvAffichee)) {
        VolTrou hole;
        hole.SetTailleMini();
        static_cast<Ouv*>(child)->CreeVol(hole);
        hole.CalculEqT(list);
      }
    }
  }

  void CalculFiltreVoisin1(MultiFace const& mesh, EqListe& list, std::uint32_t wallId) override
  {
    FiltreVoisins(mesh, list, wallId, [](VolBloc const& v, EqListe& l) { v.CalculAirBag(l); });
  }

  void CalculFiltreVoisin2(MultiFace const& mesh, EqListe& list, std::uint32_t wallId) override
  {
    FiltreVoisins(mesh, list, wallId, [](VolBloc const& v, EqListe& l) { v.CalculBigAirBag(l); });
  }

  void CalculFiltreOuv(MultiFace const& mesh, EqListe& list, std::uint32_t wallId) override
  {
    FiltreOuvertures(mesh, list, wallId, false);
  }

  void CalculFiltreOuvSansTab(MultiFace const& mesh, EqListe& list, std::uint32_t wallId) override
  {
    FiltreOuvertures(mesh, list, wallId, true);
  }
};

}  // namespace

void RegisterMultiFaceFiltres()
{
  static Filtres filtres;
  MultiFaceFiltresRegistration::Set(&filtres);
}
