// Fuzz target of a library-list chunk, read after its tag into a database's 3-D library list: counts,
// path words and stored paths that are looked for beside the document, the application and as given.
#include "FuzzSetup.h"
#include "LegacyInput.h"

#include "database/BddListe.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzz_setup::PrepareOnce();
  auto file = legacy_fuzz::OpenInput(data, size);
  if (!file)
    return 0;
  BaseDD base;
  fuzz_setup::StartScratch(base);
  auto* list = static_cast<BddListe*>(base.GetAcc3Liste());
  if (!list)
    std::abort();
  ResetLibraryReadState();
  list->ReadListe(file.get());
  for (std::uint32_t id = 1; id <= list->GetNbElem(); ++id) {
    auto* entry = static_cast<ElemBddListe*>(list->GetElement(id));
    entry->GetPathName();
    list->Unlock();
  }
  file->CloseFile();
  return 0;
}
