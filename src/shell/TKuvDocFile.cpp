// The document's side of opening and saving: the header check, the older formats' importers, the
// native and export writes, the save dialog of an export, the preview and the journal line.
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/Calque.h"
#include "database/Coupe.h"
#include "database/ElemD.h"
#include "database/KuvDocFile.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/DrawPort.h"
#include "drawing/TDessin.h"
#include "exchange/import/Importation.h"
#include "exchange/import/Old2DMacLoader.h"
#include "exchange/import/Old3DMacLoader.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "platform/framework/Failure.h"
#include "platform/framework/FileDialogs.h"
#include "platform/system/File.h"
#include "platform/system/FileName.h"
#include "platform/system/Folders.h"
#include "platform/system/Utf.h"
#include "shell/CommandHandlers.h"
#include "shell/PostedCommands.h"
#include "shell/TKuVView.h"
#include "shell/TKuVWin.h"
#include "shell/TKuvDoc.h"

#include <cstdio>
#include <ctime>

std::uint8_t gCreatePreview = 1;

namespace {

constexpr std::int16_t kMsgUnreadable = 176;
// An older drawing refused: the file's name and the reason.
constexpr std::int16_t kMsgImportRefused = 177;
constexpr std::int16_t kMsgAccessoriesAndFramesMissing = 213;
constexpr std::int16_t kMsgAccessoriesMissing = 216;
constexpr std::int16_t kMsgFramesMissing = 217;
constexpr std::int16_t kMsgSymbolsMissing = 218;
constexpr std::int16_t kMsgNestedMissing = 223;
constexpr std::int16_t kMsgRevertFailed = 482;
// args: the document's title.
constexpr std::int16_t kMsgRevertQuestion = 522;
constexpr std::int16_t kMsgUnreadRecords = 483;
constexpr std::int16_t kMsgOneUnreadRecord = 484;
constexpr std::int16_t kMsgNoElementRead = 497;
// args: the count of records an import left out and the import log's path; the log's path alone.
constexpr std::int16_t kMsgUntranslatedRecords = 491;
constexpr std::int16_t kMsgOneUntranslatedRecord = 492;
// What a save reserves for the preview: a picture of at most 150 × 150 pixels.
constexpr std::int64_t kPreviewBytes = 90000;
// An output format that nothing in the program can write.
constexpr std::int16_t kNoWriterForFormat = -4;

// The save dialog of an export: its prompt and the suffix of its files.
struct ExportFormat {
  std::int16_t prompt;
  const char* suffix;
};

const ExportFormat* ExportFormatOf(std::int32_t format)
{
  static constexpr ExportFormat kFormats[] = {{191, ".DWG"},  {190, ".DXF"},  {192, ".PICT"}, {199, ".jpg"},
                                              {197, ".PICT"}, {193, ".TXT"},  {194, ".HPGL2"}, {195, ".Q3DB"},
                                              {196, ".Q3DT"}, {198, ".WRL"}};
  if (format < 2 || format > 11)
    return nullptr;
  return &kFormats[format - 2];
}

bool IsNativeFormat(std::int32_t format)
{
  return ExportFormatOf(format) == nullptr;
}

// The take-off text and the VRML world carry no preview.
bool FormatHasPreview(std::int32_t format)
{
  return format != 7 && format != 11;
}

// Sets the output format back to the native document whichever way the write ends.
struct OutputFormatReset {
  ~OutputFormatReset() { gOutputFormat = 1; }
};

// One older format tried on the file from its start: 0 when the importer took it.
template <class Loader>
std::int16_t ImportAs(TKuvDoc& doc, TKuvFile& file, std::int16_t (Loader::*init)(TKuvFile*))
{
  ExchangeServices* exchange = GetExchangeServices();
  if (exchange == nullptr)
    return kLoaderNotProvided;
  file.SetDataMark(0, platform::kFromStart);
  Loader loader;
  if (std::int16_t err = (loader.*init)(&file); err != 0)
    return err;
  return exchange->Importer(doc, loader);
}

// The reason an import was refused, as a general message.
std::int16_t ImportRefusalReason(std::int16_t code)
{
  switch (code) {
    case kLoaderBadHeader:
      return 180;  // not a format the program reads
    case kLoaderNoBuffer:
    case platform::kMemFull:
      return 188;  // not enough memory
    case kLoaderDataNotOpen:
      return 189;  // its data could not be read
    default:
      return 173;  // damaged or cut short
  }
}

void ReportMissingLibraries()
{
  if (gAccessoireNotFound[0] != 0 && gHuisserieNotFound[0] != 0)
    Question1(kMsgAccessoriesAndFramesMissing);
  else if (gAccessoireNotFound[0] != 0)
    Question1(kMsgAccessoriesMissing);
  else if (gHuisserieNotFound[0] != 0)
    Question1(kMsgFramesMissing);
  if (gAccessoire2NotFound[0] != 0)
    Question1(kMsgSymbolsMissing);
  if (gAccessoireNotFound[1] != 0 || gHuisserieNotFound[1] != 0 || gAccessoire2NotFound[1] != 0)
    Question1(kMsgNestedMissing);
}

// A document's settings kept in a scratch file while a revert reads over them, to be put back when
// the read fails part way.
class SettingsAside {
public:
  explicit SettingsAside(PreferenceDoc* prefs) : fPrefs(prefs)
  {
    if (fPrefs == nullptr || platform::MakeTemporaryBeside(platform::DataFolder() / "revert-settings", fPath) != 0)
      return;
    TKuvFile file('pref', 'KUV1');
    file.Specify(fPath);
    std::int16_t err = file.OpenDataFork(platform::kWritePermission);
    if (err == 0)
      err = fPrefs->WriteParam(&file);
    err |= file.CloseFile();
    fKept = err == 0;
  }
  ~SettingsAside()
  {
    std::error_code ignored;
    if (!fPath.empty())
      std::filesystem::remove(fPath, ignored);
  }
  SettingsAside(const SettingsAside&) = delete;
  SettingsAside& operator=(const SettingsAside&) = delete;

  void PutBack()
  {
    if (!fKept)
      return;
    TKuvFile file('pref', 'KUV1');
    file.Specify(fPath);
    if (file.OpenDataFork(platform::kReadPermission) == 0)
      fPrefs->ReadParam(&file);
    file.CloseFile();
  }

private:
  PreferenceDoc* fPrefs;
  std::filesystem::path fPath;
  bool fKept = false;
};

void SortList(ListeTrier* list, std::int16_t order)
{
  if (list != nullptr)
    list->Trier(order);
}

}  // namespace

void TKuvDoc::WriteJournalES(const char* fileName, const char* text)
{
  std::FILE* journal = platform::fopenInExeDir("Journal.txt", "a");
  if (journal == nullptr)
    return;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32] = {};
  std::strftime(date, sizeof date, "%d/%m/%Y-%H:%M:%S", &local);
  std::fprintf(journal, "%s\t", date);
  if (text != nullptr)
    std::fprintf(journal, "%s ", text);
  if (fileName != nullptr)
    std::fprintf(journal, "\"%s\"\t", fileName);
  std::fputc('\n', journal);
  std::fclose(journal);
}

TDessin* TKuvDoc::GetDessin() const
{
  TKuVView* view = GetDrawingView();
  return view != nullptr ? view->GetDessin() : nullptr;
}

void TKuvDoc::ReadFile(bool forPrinting)
{
  if (platform::TFile* file = GetFile())
    WriteJournalES(file->GetPath().string().c_str(), "Read");
  ResetLibraryReadState();
  platform::TFileBasedDocument::ReadFile(forPrinting);
  ReportMissingLibraries();
  if (fBase != nullptr && fBase->GetAnnexParam().fOutil != 0)
    PostCommand(new TCommandKuV(fBase->GetAnnexParam().fOutil, this));
}

void TKuvDoc::DoRead(platform::TFile& file, bool forPrinting)
{
  fAlertsOfTheRead.emplace();
  try {
    ReadDocument(file, forPrinting);
  } catch (...) {
    fAlertsOfTheRead.reset();
    throw;
  }
  std::vector<std::uint32_t> alerts = std::move(*fAlertsOfTheRead);
  fAlertsOfTheRead.reset();
  for (std::uint32_t alert : alerts)
    PostAlerteCommand(alert);
}

void TKuvDoc::ReadDocument(platform::TFile& file, bool forPrinting)
{
  auto* kuvFile = dynamic_cast<TKuvFile*>(&file);
  if (kuvFile == nullptr || fBase == nullptr)
    throw platform::Failure(kMsgUnreadable);
  fBase->Vider();
  platform::TFileBasedDocument::DoRead(file, forPrinting);
  fNativeRead = 0;

  kuvFile->SetDataMark(0, platform::kFromStart);
  FileHead head;
  std::int16_t err = head.Read(kuvFile);
  if (err == 0 && head.IsCompatible(gKuvDocHead)) {
    kuvFile->SetFormatVersion(3);
    err = fBase->ReadKuVFile(kuvFile, this);
    if (err == 0) {
      fNativeRead = 1;
      if (fPrefs != nullptr && fPrefs->fPrefAff != nullptr) {
        fPrefs->fPrefAff->fForceCouleur = fBase->GetImposeCouleur();
        fPrefs->fPrefAff->fCouleur.Set(fBase->GetCouleurImposee());
      }
    }
  } else {
    fUntranslatedRecords = 0;
    const std::int16_t err2D = ImportAs<Old2DMacLoader>(*this, *kuvFile, &Old2DMacLoader::IOld2DMacLoader);
    err = err2D;
    if (err != 0) {
      err = ImportAs<Old3DMacLoader>(*this, *kuvFile, &Old3DMacLoader::IOld3DMacLoader);
      // The reason told is that of the reader that knew the file's format.
      if (err != 0 && err2D != kLoaderBadHeader)
        err = err2D;
    }
    // An imported drawing is a new document: saving it asks for a file, never writes the native
    // format over the older drawing it came from.
    if (err == 0)
      kuvFile->SetStationery(true);
    else if (gNiveau == 0) {
      // One alert names the file and the reason; the framework then has nothing more to say.
      const std::string name = file.GetPath().filename().string();
      const char* reason = GetKuvMessage(ImportRefusalReason(err));
      // The reader's code means nothing to the person: it goes to the journal.
      const std::string code = "Refused, code " + std::to_string(err);
      WriteJournalES(name.c_str(), code.c_str());
      Alerte(kMsgImportRefused, name.c_str(), reason != nullptr ? reason : "");
      throw platform::Failure(platform::kUserCanceled);
    }
  }
  // Whoever asked for the read shows the failure, once, with the file's name; a revert keeps the
  // document as it was and says so itself.
  if (err != 0)
    throw platform::Failure(err, kMsgUnreadable);
  // An older drawing opens with what could be translated, and says once how much was left out; the
  // symbols its placements convert keep their own records in the log and add no message.
  if (fNativeRead == 0 && gNiveau == 0 && fUntranslatedRecords != 0) {
    const std::string log = platform::Utf8ToMacRoman((platform::DataFolder() / ImportLog::kFileName).string());
    if (fUntranslatedRecords == 1)
      Question1(kMsgOneUntranslatedRecord, log.c_str());
    else
      Question1(kMsgUntranslatedRecords, std::int32_t(fUntranslatedRecords), log.c_str());
  }
  if (fNativeRead != 0 && gNiveau == 0 && fBase->GetUnreadRecords() == 1)
    Question1(kMsgOneUnreadRecord);
  else if (fNativeRead != 0 && gNiveau == 0 && fBase->GetUnreadRecords() != 0)
    Question1(kMsgUnreadRecords, std::int32_t(fBase->GetUnreadRecords()));
  // A file whose elements could not be read still holds them: saving asks for a new file rather
  // than writing an empty drawing over it.
  if (fNativeRead != 0 && !fBase->ElementsRead()) {
    kuvFile->SetStationery(true);
    if (gNiveau == 0)
      Question1(kMsgNoElementRead);
  }

  fBase->ForceInListe();
  platform::SaveLastOpen(file.GetPath());
  if (fPrefs != nullptr && fPrefs->fTriParam != nullptr) {
    SortList(fBase->GetDrawingListe(), fPrefs->fTriParam->fDrawingOrder);
    SortList(fBase->GetListeCalque(), fPrefs->fTriParam->fLayerOrder);
    SortList(fBase->GetCoupeListe(), fPrefs->fTriParam->fSectionOrder);
  }
  // A document just read is as it was saved: nothing to save until it changes.
  if (fNativeRead != 0)
    fBase->Modified(0);
  Tracer(1);
}

std::int16_t TKuvDoc::WriteHeader(TKuvFile& file)
{
  return gKuvDocHead.Write(&file);
}

std::int16_t TKuvDocLayout::WriteHeader(TKuvFile& file)
{
  return gKuvLayoutHead.Write(&file);
}

std::int16_t TKuvDoc::DoWrite(platform::TFile& file, bool makingCopy)
{
  OutputFormatReset reset;
  const std::int32_t format = gOutputFormat;
  fPreviewAfterSave = false;
  auto* kuvFile = dynamic_cast<TKuvFile*>(&file);
  if (kuvFile == nullptr || fBase == nullptr)
    return kNoWriterForFormat;
  if (std::int16_t err = platform::TFileBasedDocument::DoWrite(file, makingCopy); err != 0)
    return err;
  fBase->SetAnnexparam(this);
  SetPalPrefsKuv();

  std::int16_t err = 0;
  if (IsNativeFormat(format)) {
    err = WriteHeader(*kuvFile);
    if (err == 0)
      err = fBase->WriteKuVFile(kuvFile);
  } else {
    ExchangeServices* exchange = GetExchangeServices();
    if (exchange == nullptr)
      return kNoWriterForFormat;
    if (format == 4 || format == 5)
      Tracer(3);
    err = exchange->Exporter(*this, format, file.GetPath().string());
  }
  if (err == 0)
    fPreviewAfterSave = gCreatePreview != 0 && FormatHasPreview(format);
  return err;
}

void TKuvDoc::SaveViaTemp(platform::CommandNumber command, bool makingCopy, bool copyFileInfo, platform::TFile& file)
{
  if (command == platform::cSaveAs)
    copyFileInfo = false;
  // Library entries kept relative to the document are written relative to where it is going, not
  // to the temporary file the write goes into.
  SetSavedDocumentPath(file.GetPath());
  try {
    platform::TFileBasedDocument::SaveViaTemp(command, makingCopy, copyFileInfo, file);
  } catch (...) {
    SetSavedDocumentPath({});
    fPreviewAfterSave = false;
    throw;
  }
  SetSavedDocumentPath({});
  // The thumbnail records the file's modification time, so it is made once the file is in place.
  if (fPreviewAfterSave) {
    fPreviewAfterSave = false;
    if (TDessin* drawing = GetDessin()) {
      Tracer(3);
      CreerPreview(drawing->GetSurface(), file.GetPath());
    }
  }
}

void TKuvDoc::DoNeedDiskSpace(platform::TFile& file, std::int64_t& dataForkBytes, std::int64_t& resourceBytes)
{
  platform::TFileBasedDocument::DoNeedDiskSpace(file, dataForkBytes, resourceBytes);
  std::int32_t needs = 0;
  gKuvDocHead.DoNeedDiskSpace(needs);
  if (fBase != nullptr)
    fBase->DoNeedDiskSpace(needs);
  dataForkBytes += needs + 4;
  if (gCreatePreview != 0)
    resourceBytes += kPreviewBytes;
}

bool TKuvDoc::GetSaveInfo(platform::CommandNumber command)
{
  if (command == platform::cSaveCopy)
    return false;
  return platform::TFileBasedDocument::GetSaveInfo(command);
}

void TKuvDoc::NavPutFileParms(platform::CommandNumber command, platform::FileDialogParams& params)
{
  platform::TFileBasedDocument::NavPutFileParms(command, params);
  const ExportFormat* format = ExportFormatOf(gOutputFormat);
  if (format == nullptr)
    return;
  params.prompt = GetKuvMessage(format->prompt);
  if (fMainWindow != nullptr)
    params.defaultName = fMainWindow->GetTitle() + format->suffix;
}

platform::SaveChangesAnswer TKuvDoc::PoseSaveDialog()
{
  if (fMainWindow != nullptr)
    fMainWindow->Select();
  return platform::TFileBasedDocument::PoseSaveDialog();
}

void TKuvDoc::FreeData()
{
  if (fBase != nullptr)
    fBase->Vider();
}

void TKuvDoc::DoRevert()
{
  if (IsChanged() && Question2(kMsgRevertQuestion, GetTitle().c_str()) != 'okok')
    return;
  platform::TFileBasedDocument::DoRevert();
}

bool TKuvDoc::RevertFromFile()
{
  auto read = std::make_unique<BaseDD>();
  if (fBase == nullptr || read->IBaseDD(this, 1, 1) != 0) {
    Question1(kMsgRevertFailed);
    return false;
  }
  // The read also takes the settings stored in the file; they go back with the rest on a failure.
  SettingsAside settings(fPrefs);
  BaseDD* live = fBase;
  fBase = read.get();
  bool whole = true;
  try {
    ReadFile(false);
  } catch (...) {
    whole = false;
  }
  fBase = live;
  if (!whole) {
    settings.PutBack();
    Question1(kMsgRevertFailed);
    return false;
  }
  live->ExchangeContents(*read);
  // A document just read is as it was saved.
  if (fNativeRead != 0)
    live->Modified(0);
  return true;
}
