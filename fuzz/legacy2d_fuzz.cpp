// Fuzz target of the whole two-dimensional import: the reader, the walk and every translator, into an
// empty database with the document's defaults.
#include "LegacyInput.h"

#include "database/BaseDD.h"
#include "database/OutputParams.h"
#include "database/Preference.h"
#include "drawing/ColorMaps.h"
#include "elements/ElementKinds.h"
#include "elements/drafting/STxtListe.h"
#include "exchange/import/Importation.h"
#include "exchange/import/Old2DMacLoader.h"
#include "foundation/Fontes.h"

namespace {

struct Defaults {
  Defaults()
  {
    InitColorMaps();
    RegisterElementKinds();
    RegisterStyleLists();
    gFontes.Init();
    if (prefs.InitPreference(nullptr) != 0)
      std::abort();
  }
  PreferenceDoc prefs;
  ImportParam settings;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static Defaults defaults;
  auto file = legacy_fuzz::OpenInput(data, size);
  if (!file)
    return 0;
  BaseDD base;
  base.IBaseDD(nullptr, 1, 1);
  Old2DMacLoader loader;
  loader.IOld2DMacLoader(file.get());
  // Each run writes the log anew rather than appending to it for ever.
  ImportLog::StartRun();
  Importation(base, defaults.prefs, defaults.settings).Importer(loader);
  file->CloseFile();
  return 0;
}
