// Library files of an older format read into a library's database by the import, as the document's
// read step imports them: the two-dimensional reader first, the three-dimensional one when it refuses.
#include "exchange/import/OlderLibraryReader.h"

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/OutputParams.h"
#include "database/Preference.h"
#include "exchange/import/Importation.h"
#include "exchange/import/Old2DMacLoader.h"
#include "exchange/import/Old3DMacLoader.h"
#include "foundation/TKuvFile.h"

namespace {

// One older format tried on the file from its start: 0 when it was read and translated.
template <class Loader>
std::int16_t ImportAs(BaseDD& base, TKuvFile& file, std::int16_t (Loader::*init)(TKuvFile*))
{
  file.SetDataMark(0, platform::kFromStart);
  Loader loader;
  if (std::int16_t code = (loader.*init)(&file); code != 0)
    return code;
  // A library has no document of its own: its elements take the defaults a new document has,
  // under the application's import settings.
  PreferenceDoc prefs;
  if (prefs.InitPreference(nullptr) != 0)
    return kLoaderNoBuffer;
  ImportParam defaults;
  ImportParam& settings = gPref != nullptr && gPref->fImport != nullptr ? *gPref->fImport : defaults;
  Importation import(base, prefs, settings);
  return import.Importer(loader);
}

class ImportedLibraries : public OlderLibraryReader {
public:
  std::int16_t Read(BaseDD& base, TKuvFile& file) override
  {
    const std::int16_t code2D = ImportAs<Old2DMacLoader>(base, file, &Old2DMacLoader::IOld2DMacLoader);
    if (code2D == 0)
      return 0;
    const std::int16_t code3D = ImportAs<Old3DMacLoader>(base, file, &Old3DMacLoader::IOld3DMacLoader);
    // The reason told is that of the reader that knew the file's format.
    return code3D == 0 || code2D == kLoaderBadHeader ? code3D : code2D;
  }
};

}  // namespace

void RegisterOlderLibraryReader()
{
  static ImportedLibraries reader;
  RegisterOlderLibraryReader(&reader);
}
