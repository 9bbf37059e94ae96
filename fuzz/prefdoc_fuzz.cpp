// Fuzz target of the document preference files: the header, the settings sequence, then the style,
// unit and library lists read through into a scratch database.
#include "LegacyInput.h"

#include "database/Preference.h"
#include "drawing/ColorMaps.h"
#include "elements/ElementKinds.h"
#include "elements/drafting/STxtListe.h"
#include "foundation/Fontes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const bool ready = [] {
    InitColorMaps();
    RegisterElementKinds();
    RegisterStyleLists();
    gFontes.Init();
    return true;
  }();
  (void)ready;
  auto file = legacy_fuzz::OpenInput(data, size);
  if (!file)
    return 0;
  PreferenceDoc prefs;
  if (prefs.InitPreference(nullptr) != 0)
    std::abort();
  prefs.Read(file.get());
  file->CloseFile();
  return 0;
}
