// Building a style record in place at the end of its list, and reading a style chunk.
#pragma once

#include "foundation/Liste.h"
#include "foundation/TKuvFile.h"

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

// Reads a style chunk (after its tag) into list as records of class R. A chunk of records replaces
// the styles; one of no record leaves them in place, and is still checked and passed over by the
// common reader, into a list of its own.
template <class R, class L>
std::int16_t LireStyles(L& list, TKuvFile* file)
{
  std::int32_t start = 0, length = 0, count = 0;
  std::int16_t err = file->GetDataMark(start);
  err |= file->Read(&length);
  err |= file->Read(&count);
  err |= file->SetDataMark(start, platform::kFromStart);
  if (err != 0)
    return err;
  if (count != 0)
    return list.template ReadRecordsOf<R>(file);
  L passed;
  if (std::int16_t code = passed.IListe(L::kType, list.GetProprietaire(), 0); code != 0)
    return code;
  return passed.template ReadRecordsOf<R>(file);
}
