// The preference files: the application's at launch and quit, a document's on demand.
#include "database/BaseDD.h"
#include "database/DocumentServices.h"
#include "database/Preference.h"
#include "foundation/TKuvFile.h"
#include "platform/system/File.h"

#include <new>

const FileHead gPrefUserDocHead('pref', 'KUV1', 'USRD', '0001', '2001', '0007', '0018', 0);

const char PreferenceFolder[] = "KuV";
const char PreferenceAppFile[] = ":KuV:KuVUserApp.prf";
const char PreferenceDocFile[] = ":KuV:KuVUserDoc.prf";
const char PreferenceDocLayoutFile[] = ":KuV:KuVUserDocLY.prf";
const char PreferenceTempFile[] = ":KuV:tempPref";

namespace {

constexpr std::uint32_t kTagListes = 'LSTP';
constexpr std::uint32_t kTagFin = 'FINI';

// Runs read on the named preference file, opened for reading; the open's code when it cannot be.
template <class Read>
std::int16_t ReadPrefFile(const char* name, Read read)
{
  TKuvFile file('pref', 'KUV1');
  std::int16_t err = file.SpecifyInPref(name);
  if (err == 0)
    err = file.OpenDataFork(platform::kReadPermission);
  if (err == 0)
    err = read(file);
  file.CloseFile();
  return err;
}

// Writes the named preference file through a temporary file renamed over it, so that a failed write
// leaves the previous file whole.
template <class Write>
std::int16_t WritePrefFile(const char* name, Write write)
{
  TKuvFile target('pref', 'KUV1');
  if (std::int16_t err = target.SpecifyInPref(name); err != 0)
    return err;
  std::filesystem::path temporary;
  if (std::int16_t err = platform::MakeTemporaryBeside(target.GetPath(), temporary); err != 0)
    return err;
  TKuvFile file('pref', 'KUV1');
  file.Specify(temporary);
  std::int16_t err = file.OpenDataFork(platform::kWritePermission);
  if (err == 0)
    err = write(file);
  err |= file.CloseFile();
  if (err != 0) {
    std::error_code ignored;
    std::filesystem::remove(temporary, ignored);
    return err;
  }
  return platform::ReplaceWithTemporary(temporary, target.GetPath(), true);
}

BaseDD* BaseOf(TKuvDoc* doc)
{
  DocumentServices* services = GetDocumentServices();
  return services && doc ? services->GetBase(doc) : nullptr;
}

}  // namespace

// Application preferences

std::int16_t PreferenceApp::InitGlobalsPrefsKuv()
{
  delete gPref;
  gPref = new PreferenceApp;
  if (!gPref)
    return -1;
  const std::int16_t defaults = gPref->InitPreference();
  if (ReadPrefFile(PreferenceAppFile, [](TKuvFile& file) { return gPref->Read(&file); }) == 0)
    return 0;
  // A missing, foreign, older or damaged file leaves the built-in defaults in force.
  delete gPref;
  gPref = new PreferenceApp;
  return gPref ? gPref->InitPreference() : std::int16_t(defaults | -1);
}

std::int16_t PreferenceApp::ReleaseGlobalsPrefsKuv()
{
  if (gPref)
    WritePrefFile(PreferenceAppFile, [](TKuvFile& file) { return gPref->Write(&file); });
  delete gPref;
  gPref = nullptr;
  return 0;
}

// Document preferences

std::int16_t PreferenceDoc::Write(TKuvFile* file)
{
  std::int16_t err = gPrefUserDocHead.Write(file);
  err |= WriteParam(file);
  std::int32_t tag = std::int32_t(kTagListes);
  err |= file->Write(&tag);
  if (BaseDD* base = BaseOf(fDoc)) {
    err |= base->WriteListePref(file);
  } else {
    std::int32_t fin = std::int32_t(kTagFin);
    err |= file->Write(&fin);
  }
  std::int32_t fin = std::int32_t(kTagFin);
  return std::int16_t(err | file->Write(&fin));
}

std::int16_t PreferenceDoc::Read(TKuvFile* file)
{
  FileHead head;
  std::int16_t err = head.Read(file);
  if (err != 0 || head != gPrefUserDocHead)
    return -1;
  err |= ReadParam(file);
  std::int32_t tag = 0;
  err |= file->Read(&tag);
  if (std::uint32_t(tag) != kTagListes)
    return 1;
  // Without a database the lists are still read through, so the end of the file is checked.
  BaseDD scratch;
  BaseDD* base = BaseOf(fDoc);
  if (!base) {
    if (scratch.IBaseDD(nullptr, 0, 1) != 0)
      return -1;
    base = &scratch;
  }
  if (std::int16_t lists = base->ReadListes(file, nullptr); lists != 0)
    return std::int16_t(err | lists);
  if (file->Read(&tag) != 0 || std::uint32_t(tag) != kTagFin)
    return 1;
  return err;
}

PreferenceDoc* PreferenceDoc::InitDocumentPrefs(TKuvDoc* doc, const char* name)
{
  auto* prefs = new PreferenceDoc;
  if (!prefs)
    return nullptr;
  prefs->InitPreference(doc);
  if (ReadPrefFile(name, [prefs](TKuvFile& file) { return prefs->Read(&file); }) == 0)
    return prefs;
  delete prefs;
  prefs = new PreferenceDoc;
  if (prefs)
    prefs->InitPreference(doc);
  return prefs;
}

void PreferenceDoc::RestoreDocumentPrefs(const char* name)
{
  ReadPrefFile(name, [this](TKuvFile& file) { return Read(&file); });
}

std::int16_t PreferenceDoc::SaveDocumentPrefs(const char* name)
{
  return WritePrefFile(name, [this](TKuvFile& file) { return Write(&file); });
}
