// Fuzz target of a working-environment chunk, read after its tag into a list that already holds an
// environment; a failed read leaves the list as it was.
#include "LegacyInput.h"

#include "database/EnvironnementTrv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  auto file = legacy_fuzz::OpenInput(data, size);
  if (!file)
    return 0;
  EnvListe list;
  if (list.IListe('ENV1', nullptr, 0) != 0)
    std::abort();
  EnvironnementTrv kept;
  kept.IEnvironnementTrv(nullptr, "Kept");
  if (list.StoreNamed(kept) != 1)
    std::abort();
  if (list.ReadListe(file.get()) != 0 && list.GetNbElem() != 1)
    std::abort();
  for (std::uint32_t id = 1; id <= list.GetNbElem(); ++id) {
    char name[256] = {};
    static_cast<EnvironnementTrv*>(list.GetElement(id))->GetName(name);
    list.Unlock();
  }
  file->CloseFile();
  return 0;
}
