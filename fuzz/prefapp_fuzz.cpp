// Fuzz target of the application preference file: the header check, then every stored record, read
// over a copy so that a failed read leaves the preferences in force as they were.
#include "FuzzSetup.h"
#include "LegacyInput.h"

#include "database/Preference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzz_setup::PrepareOnce();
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
