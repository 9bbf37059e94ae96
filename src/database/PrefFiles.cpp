// The preference files: the application's at launch and quit, a document's on demand.
#include "database/BaseDD.h"
#include "database/DocumentServices.h"
#include "database/PrefFiles.h"
#include "database/Preference.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "platform/system/File.h"

#include <map>
#include <new>
#include <string>

const FileHead gPrefUserDocHead('pref', 'KUV1', 'USRD', '0001', '2001', '0007', '0018', 0);

const char PreferenceFolder[] = "KuV";
const char PreferenceAppFile[] = ":KuV:KuVUserApp.prf";
const char PreferenceDocFile[] = ":KuV:KuVUserDoc.prf";
const char PreferenceDocLayoutFile[] = ":KuV:KuVUserDocLY.prf";
const char PreferenceTempFile[] = ":KuV:tempPref";

namespace {

constexpr std::uint32_t kTagListes = 'LSTP';
constexpr std::uint32_t kTagFin = 'FINI';

// The messages that tell a preference file was set aside, or left as it is.
constexpr std::int16_t kMsgPrefSetAside = 540;
constexpr std::int16_t kMsgPrefLeftAlone = 541;

// What the reads of this run found in each preference file, by path. A file that could not be read is
// never written over: it was either set aside under a kept name, or (written by a newer version, or
// not movable) it is left alone and not written at all.
std::map<std::string, PrefFileFound>& FoundFiles()
{
  static std::map<std::string, PrefFileFound> found;
  return found;
}

// Whether the header at the start of file is that of a preference file of this kind written by a
// later version than this program's: same type, creator and kind, a greater version or date.
bool IsNewerPrefFile(const std::filesystem::path& path, const FileHead& expected)
{
  TKuvFile file('pref', 'KUV1');
  file.Specify(path);
  FileHead found;
  const bool read = file.OpenDataFork(platform::kReadPermission) == 0 && found.Read(&file) == 0;
  file.CloseFile();
  if (!read)
    return false;
  for (int i = 0; i < 3; ++i)
    if (found.GetWord(i) != expected.GetWord(i))
      return false;
  // Version, year, month and day hold decimal digits packed from the first: they compare as numbers.
  for (int i = 3; i < 7; ++i)
    if (found.GetWord(i) != expected.GetWord(i))
      return found.GetWord(i) > expected.GetWord(i);
  return false;
}

// Moves an unreadable preference file aside under the first free kept name ("NAME.damaged", then
// "NAME.damaged-2" ...); false when it could not be moved.
bool SetAside(const std::filesystem::path& file)
{
  for (int n = 1; n < 1000; ++n) {
    std::filesystem::path kept = file;
    kept += n == 1 ? std::string(".damaged") : ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(kept, ec)))
      continue;
    std::filesystem::rename(file, kept, ec);
    return !ec;
  }
  return false;
}

// Takes note of what a failed read of a preference file found, keeps the file out of harm's way and
// tells the person, once per file and run.
void KeepUnreadable(const std::filesystem::path& file, const FileHead& expected)
{
  PrefFileFound found = PrefFileFound::LeftAlone;
  if (!IsNewerPrefFile(file, expected) && SetAside(file))
    found = PrefFileFound::SetAside;
  PrefFileFound& noted = FoundFiles()[file.string()];
  const bool told = noted == PrefFileFound::SetAside || noted == PrefFileFound::LeftAlone;
  noted = found;
  if (!told)
    PostAlerte(found == PrefFileFound::SetAside ? kMsgPrefSetAside : kMsgPrefLeftAlone);
}

// Runs read on the named preference file, opened for reading; the open's code when it cannot be. A
// file that is there but does not read whole is kept: set aside, or left alone when a newer version
// wrote it.
template <class Read>
std::int16_t ReadPrefFile(const char* name, const FileHead& expected, Read read)
{
  TKuvFile file('pref', 'KUV1');
  std::int16_t err = file.SpecifyInPref(name);
  if (err != 0)
    return err;
  err = file.OpenDataFork(platform::kReadPermission);
  if (err == platform::kFileNotFound) {
    FoundFiles()[file.GetPath().string()] = PrefFileFound::Nothing;
    return err;
  }
  if (err == 0)
    err = read(file);
  file.CloseFile();
  if (err == 0)
    FoundFiles()[file.GetPath().string()] = PrefFileFound::Whole;
  else
    KeepUnreadable(file.GetPath(), expected);
  return err;
}

// Writes the named preference file through a temporary file renamed over it, so that a failed write
// leaves the previous file whole. A file left alone by the read is not written over.
template <class Write>
std::int16_t WritePrefFile(const char* name, Write write)
{
  TKuvFile target('pref', 'KUV1');
  if (std::int16_t err = target.SpecifyInPref(name); err != 0)
    return err;
  PrefFileFound& found = FoundFiles()[target.GetPath().string()];
  if (found == PrefFileFound::LeftAlone)
    return platform::kFileNoPermission;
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
  err = platform::ReplaceWithTemporary(temporary, target.GetPath(), true);
  if (err == 0)
    found = PrefFileFound::Whole;
  return err;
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
  if (ReadPrefFile(PreferenceAppFile, gPrefUserAppHead, [](TKuvFile& file) { return gPref->Read(&file); }) == 0)
    return 0;
  // A missing, foreign, older or damaged file leaves the built-in defaults in force; the read kept the
  // file, so that the defaults written at quit take nothing from the person.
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
  if (ReadPrefFile(name, gPrefUserDocHead, [prefs](TKuvFile& file) { return prefs->Read(&file); }) == 0)
    return prefs;
  delete prefs;
  prefs = new PreferenceDoc;
  if (prefs)
    prefs->InitPreference(doc);
  return prefs;
}

PrefFileFound GetPrefFileFound(const char* name)
{
  TKuvFile file('pref', 'KUV1');
  if (file.SpecifyInPref(name) != 0)
    return PrefFileFound::Nothing;
  auto it = FoundFiles().find(file.GetPath().string());
  return it != FoundFiles().end() ? it->second : PrefFileFound::Nothing;
}

void PreferenceDoc::RestoreDocumentPrefs(const char* name)
{
  ReadPrefFile(name, gPrefUserDocHead, [this](TKuvFile& file) { return Read(&file); });
}

std::int16_t PreferenceDoc::SaveDocumentPrefs(const char* name)
{
  return WritePrefFile(name, [this](TKuvFile& file) { return Write(&file); });
}
