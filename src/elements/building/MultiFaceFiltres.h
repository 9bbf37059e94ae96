// What the face mesh of a wall block asks of the engine's element conversion: its mask lists.
#pragma once

#include "platform/system/Registration.h"

#include <cstdint>

class EqListe;
class MultiFace;

// The filters a face mesh is cut with. Each empties the given list and refills it for the wall
// block `wall` of the mesh's database, seen from the mesh's face. The engine's element conversion
// implements it and registers it at start-up; until then face meshes stay empty.
class MultiFaceFiltres {
public:
  virtual ~MultiFaceFiltres() = default;

  // The hole volumes of the block's openings; option 1 also hides the joined faces' edges.
  virtual void CalculFiltreEnfant(MultiFace const& mesh, EqListe& list, std::uint32_t wall, std::uint8_t option) = 0;
  // The volumes of the blocks joined to the wall, the narrow and the wide variant.
  virtual void CalculFiltreVoisin1(MultiFace const& mesh, EqListe& list, std::uint32_t wall) = 0;
  virtual void CalculFiltreVoisin2(MultiFace const& mesh, EqListe& list, std::uint32_t wall) = 0;
  // Narrow planes around every opening of the wall, and around those without reveals only.
  virtual void CalculFiltreOuv(MultiFace const& mesh, EqListe& list, std::uint32_t wall) = 0;
  virtual void CalculFiltreOuvSansTab(MultiFace const& mesh, EqListe& list, std::uint32_t wall) = 0;
};

using MultiFaceFiltresRegistration = platform::Registration<MultiFaceFiltres>;
