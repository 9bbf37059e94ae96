// Building a style record in place at the end of its list.
#pragma once

#include "foundation/Liste.h"

#include <cstdint>
#include <new>

// Constructs an R in the list's new room, lets fill set it and adds it; its identifier, 0 when
// memory is short (the record is then destroyed).
template <class R, class Fill>
std::uint32_t AjouterStyle(Liste& list, Fill fill)
{
  void* place = list.GetNouveau(sizeof(R));
  if (!place)
    return 0;
  auto* style = new (place) R;
  fill(*style);
  const std::uint32_t id = list.AjouterNouveau();
  if (id == 0)
    style->~R();
  return id;
}
