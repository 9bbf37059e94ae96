// Fuzz target of the document preference files: the header, the settings sequence, then the style,
// unit and library lists read through into a scratch database.
#include "FuzzSetup.h"
#include "LegacyInput.h"

#include "database/Preference.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzz_setup::PrepareOnce(fuzz_setup::Texts::kWith);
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
