// Fuzz target of the application preference file: the header check, then every stored record, read
// over a copy so that a failed read leaves the preferences in force as they were.
#include "LegacyInput.h"

#include "database/Preference.h"
#include "drawing/ColorMaps.h"
#include "elements/ElementKinds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const bool ready = [] {
    InitColorMaps();
    RegisterElementKinds();
    return true;
  }();
  (void)ready;
  auto file = legacy_fuzz::OpenInput(data, size);
  if (!file)
    return 0;
  PreferenceApp prefs;
  if (prefs.InitPreference() != 0)
    std::abort();
  prefs.Read(file.get());
  file->CloseFile();
  return 0;
}
