// The document's import of an older drawing: the translation run on its database and settings.
#include "database/OutputParams.h"
#include "database/Preference.h"
#include "exchange/import/Importation.h"
#include "shell/TKuvDoc.h"

std::int16_t TKuvDoc::Importer(KnowLoader* loader)
{
  if (loader == nullptr || fBase == nullptr || fPrefs == nullptr || gPref == nullptr || gPref->fImport == nullptr)
    return kLoaderNotProvided;
  Importation import(*fBase, *fPrefs, *gPref->fImport);
  const std::int16_t code = import.Importer(*loader);
  fUntranslatedRecords = import.GetCounter(kCountSkipped);
  return code;
}
