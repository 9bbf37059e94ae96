// Documents and file-based documents: windows, closing, reading and the safe save path.
#include "platform/framework/Document.h"

#include "platform/framework/Application.h"
#include "platform/system/File.h"
#include "platform/system/Utf.h"
#include "platform/framework/Failure.h"
#include "platform/framework/FileDialogs.h"
#include "platform/framework/FrameworkText.h"
#include "platform/framework/Menus.h"
#include "platform/framework/Window.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// A file's name as a title: names on disk are UTF-8, titles the program's single-byte text.
std::string TitleOfFile(const std::filesystem::path& file)
{
  return Utf8ToMacRoman(file.filename().string());
}

// The alert that asks before Save writes over a file another program changed; its first button, the
// one Return and closing the alert choose, keeps the file.
constexpr std::int16_t kChangedOutsideAlert = 1001;
enum ChangedOutsideAnswer : std::int16_t { kKeepTheirs = 1, kSaveElsewhere = 2, kReplaceTheirs = 3 };

// A temporary file a save is writing: locked while the save runs, so that another look at the folder
// (this program's or another's) knows it is in use. The lock goes with the process, also when it is
// killed.
class TemporaryInUse {
public:
  explicit TemporaryInUse(const std::filesystem::path& file) : fDescriptor(::open(file.c_str(), O_RDONLY | O_CLOEXEC))
  {
    if (fDescriptor >= 0)
      ::flock(fDescriptor, LOCK_EX | LOCK_NB);
  }
  ~TemporaryInUse()
  {
    if (fDescriptor >= 0)
      ::close(fDescriptor);
  }
  TemporaryInUse(const TemporaryInUse&) = delete;
  TemporaryInUse& operator=(const TemporaryInUse&) = delete;

private:
  int fDescriptor;
};

// Whether name is that of a temporary file a save of the file named document makes beside it.
bool IsTemporaryOf(const std::string& name, const std::string& document)
{
  const std::string prefix = "." + document + ".saving-";
  constexpr std::size_t kUniquePart = 6;
  if (name.size() != prefix.size() + kUniquePart || name.compare(0, prefix.size(), prefix) != 0)
    return false;
  return std::all_of(name.begin() + std::ptrdiff_t(prefix.size()), name.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// Removes the temporary files that saves of this document left behind when they were cut short (the
// program killed, the machine stopped). Only plain files of the document's own temporary names go,
// and only those no save holds and that have not changed for a while.
void RemoveLeftTemporaries(const std::filesystem::path& document)
{
  constexpr auto kUntouchedFor = std::chrono::minutes(2);
  const std::filesystem::path target = ResolveLinks(document);
  const std::string name = target.filename().string();
  std::error_code ec;
  std::filesystem::directory_iterator entries(target.parent_path().empty() ? "." : target.parent_path(), ec);
  if (ec)
    return;
  const auto now = std::filesystem::file_time_type::clock::now();
  for (const std::filesystem::directory_entry& entry : entries) {
    const std::filesystem::path path = entry.path();
    if (!IsTemporaryOf(path.filename().string(), name) || path == target || !entry.is_regular_file(ec) ||
        entry.is_symlink(ec))
      continue;
    const auto changed = entry.last_write_time(ec);
    if (ec || now - changed < kUntouchedFor)
      continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
      continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
      std::filesystem::remove(path, ec);
    ::close(fd);
  }
}

// Whether a save could put a new file in place of this one: the file itself may be written and so may
// its folder, where the temporary file is made and renamed. As for a locked file, a folder without
// write bits counts as read-only even for a user whom the system would let write anyway.
bool CanReplaceInPlace(const TFile& file)
{
  const std::filesystem::path target = ResolveLinks(file.GetPath());
  const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
  struct stat info;
  if (file.IsLocked() || ::stat(folder.c_str(), &info) != 0)
    return false;
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

TDocument::TDocument() = default;

TDocument::~TDocument()
{
  for (auto& window : fWindows)
    window->SetDocument(nullptr);
  fWindows.clear();
}

TEventHandler* TDocument::GetNextHandler() const
{
  return gApplication;
}

void TDocument::SetTitle(const std::string& title)
{
  fTitle = title;
}

TWindow* TDocument::AddWindow(std::unique_ptr<TWindow> window)
{
  TWindow* added = window.get();
  added->SetDocument(this);
  fWindows.push_back(std::move(window));
  return added;
}

std::unique_ptr<TWindow> TDocument::DeleteWindow(TWindow* window)
{
  auto it = std::find_if(fWindows.begin(), fWindows.end(), [window](const auto& w) { return w.get() == window; });
  if (it == fWindows.end())
    return nullptr;
  std::unique_ptr<TWindow> removed = std::move(*it);
  fWindows.erase(it);
  removed->SetDocument(nullptr);
  return removed;
}

int TDocument::CountDocumentWindows() const
{
  return static_cast<int>(std::count_if(fWindows.begin(), fWindows.end(),
                                        [](const auto& w) { return w->IsOpen() && !w->IsFloating(); }));
}

void TDocument::ShowWindows()
{
  std::vector<TWindow*> windows;
  for (auto& w : fWindows)
    windows.push_back(w.get());
  for (TWindow* w : windows)
    if (IsAlive(w) && !w->IsOpen() && w->IsShown())
      w->Open();
}

void TDocument::DoMakeViews(bool) {}

void TDocument::DoPostMakeViews(bool) {}

bool TDocument::Close(bool askToSave)
{
  if (fClosing)
    return true;
  if (askToSave && IsChanged()) {
    switch (PoseSaveDialog()) {
      case SaveChangesAnswer::Cancel:
        return false;
      case SaveChangesAnswer::Save:
        if (!SaveBeforeClosing())
          return false;
        break;
      case SaveChangesAnswer::DontSave:
        break;
    }
  }
  fClosing = true;
  std::vector<TWindow*> windows;
  for (auto& w : fWindows)
    windows.push_back(w.get());
  for (TWindow* w : windows)
    if (IsAlive(w))
      w->Close();
  if (gApplication != nullptr)
    gApplication->FreeDocumentLater(this);
  return true;
}

SaveChangesAnswer TDocument::PoseSaveDialog()
{
  return GetModalRunner().AskSaveChanges(fTitle);
}

std::unique_ptr<TFile> TDocument::DoMakeFile(CommandNumber command)
{
  if (gApplication != nullptr)
    return gApplication->DoMakeFile(command);
  return std::make_unique<TFile>(0, 0);
}

bool TDocument::DoMenuCommand(CommandNumber command)
{
  if (command == cClose) {
    CloseByUser();
    return true;
  }
  return TEventHandler::DoMenuCommand(command);
}

void TDocument::DoSetupMenus()
{
  TEventHandler::DoSetupMenus();
  Enable(cClose, true);
}

TFileBasedDocument::TFileBasedDocument(std::unique_ptr<TFile> file, std::uint32_t creator)
    : fFile(std::move(file)), fCreator(creator)
{
  if (fFile != nullptr && !fFile->GetPath().empty())
    SetTitle(TitleOfFile(fFile->GetPath()));
}

TFileBasedDocument::~TFileBasedDocument() = default;

void TFileBasedDocument::SetFile(std::unique_ptr<TFile> file)
{
  fFile = std::move(file);
  fFileState.reset();
}

void TFileBasedDocument::ReadFile(bool forPrinting)
{
  if (fFile == nullptr)
    throw Failure(kFileNotFound);
  RemoveLeftTemporaries(fFile->GetPath());
  // Taken before the read: a change made while it runs is then seen at the next Save.
  const std::optional<FileState> state = StateOf(fFile->GetPath());
  ThrowIfError(fFile->OpenDataFork(kReadPermission));
  try {
    DoRead(*fFile, forPrinting);
  } catch (...) {
    fFile->CloseFile();
    throw;
  }
  fFile->CloseFile();
  fFileState = state;
}

std::optional<TFileBasedDocument::FileState> TFileBasedDocument::StateOf(const std::filesystem::path& file)
{
  struct stat info;
  if (file.empty() || ::stat(file.c_str(), &info) != 0)
    return std::nullopt;
  return FileState{info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size, info.st_ino, info.st_dev};
}

void TFileBasedDocument::RememberFileState()
{
  fFileState = fFile != nullptr ? StateOf(fFile->GetPath()) : std::nullopt;
}

bool TFileBasedDocument::ChangedOutside() const
{
  const std::optional<FileState> now = StateOf(fFile->GetPath());
  // A file gone from the disk holds nothing to lose: the save puts the document back.
  return fFileState && now && *now != *fFileState;
}

bool TFileBasedDocument::CanSaveQuietly() const
{
  return fFile != nullptr && !fFile->GetPath().empty() && CanReplaceInPlace(*fFile) && !ChangedOutside();
}

CommandNumber TFileBasedDocument::CheckSaveInPlace()
{
  const std::filesystem::path path = fFile->GetPath();
  if (!CanReplaceInPlace(*fFile)) {
    GetModalRunner().ShowError(FileText(FrameworkText::CannotSaveInPlace, path));
    return cSaveAs;
  }
  if (!ChangedOutside())
    return cSave;
  switch (GetModalRunner().ShowAlert(kChangedOutsideAlert, FileText(FrameworkText::ChangedOutside, path))) {
    case kReplaceTheirs:
      return cSave;
    case kSaveElsewhere:
      return cSaveAs;
    default:
      throw Failure(kUserCanceled);
  }
}

void TFileBasedDocument::DoRead(TFile&, bool) {}

std::int16_t TFileBasedDocument::DoWrite(TFile&, bool)
{
  return kNoError;
}

void TFileBasedDocument::DoNeedDiskSpace(TFile&, std::int64_t&, std::int64_t&) {}

bool TFileBasedDocument::GetSaveInfo(CommandNumber)
{
  return true;
}

void TFileBasedDocument::NavPutFileParms(CommandNumber, FileDialogParams& params)
{
  params.defaultName = GetTitle();
  if (fFile != nullptr && !fFile->GetPath().empty())
    params.defaultLocation = fFile->GetPath().parent_path();
}

std::optional<std::filesystem::path> TFileBasedDocument::AskSavePath(CommandNumber command, std::uint32_t fileType)
{
  FileDialogParams params;
  NavPutFileParms(command, params);
  const std::string suffix = fileType != 0 ? FileTypeSuffix(fileType) : std::string();
  if (!suffix.empty())
    params.defaultSuffix = "." + suffix;
  std::optional<std::filesystem::path> path = GetFileDialogs().PutFile(params);
  if (path)
    path = WithDefaultSuffix(*path, params.defaultSuffix);
  return path;
}

void TFileBasedDocument::DoSave(CommandNumber command)
{
  // A document that never had a file of its own (new, imported, a template) is saved as a new file
  // without a word; one whose file cannot be written is told why it is asked where to save.
  if (command == cSave && (fFile == nullptr || fFile->GetPath().empty() || fFile->TFile::IsStationery()))
    command = cSaveAs;
  if (command == cSave)
    command = CheckSaveInPlace();
  if (command == cSave) {
    SaveOrReport(cSave, *fFile, false);
    RememberFileState();
    SetChangeCount(0);
    return;
  }
  std::unique_ptr<TFile> file = DoMakeFile(command);
  std::optional<std::filesystem::path> path = AskSavePath(command, file->GetFileType());
  if (!path)
    throw Failure(kUserCanceled);
  file->Specify(*path);
  bool makingCopy = command == cSaveCopy;
  SaveOrReport(command, *file, makingCopy);
  if (!makingCopy) {
    fFile = std::move(file);
    RememberFileState();
    SetTitle(TitleOfFile(fFile->GetPath()));
    SetChangeCount(0);
  }
}

void TFileBasedDocument::SaveOrReport(CommandNumber command, TFile& file, bool makingCopy)
{
  const std::filesystem::path target = file.GetPath();
  std::optional<Failure> failed;
  try {
    SaveFile(command, file, makingCopy);
  } catch (const Failure& failure) {
    if (failure.GetError() == kUserCanceled)
      throw;
    failed = failure;
  } catch (const std::bad_alloc&) {
    failed = Failure(kMemFull);
  } catch (const std::exception&) {
    failed = Failure(kUnexpectedError);
  }
  if (!failed)
    return;
  GetModalRunner().ShowError(SaveFailureText(target, failed->GetMessage(), failed->GetError()));
  throw Failure(kUserCanceled);
}

void TFileBasedDocument::SaveFile(CommandNumber command, TFile& file, bool makingCopy)
{
  SaveViaTemp(command, makingCopy, GetSaveInfo(command), file);
}

void TFileBasedDocument::SaveViaTemp(CommandNumber command, bool makingCopy, bool copyFileInfo, TFile& file)
{
  const std::filesystem::path target = file.GetPath();
  std::error_code ec;
  std::int64_t dataBytes = 0;
  std::int64_t resourceBytes = 0;
  DoNeedDiskSpace(file, dataBytes, resourceBytes);
  const std::filesystem::path folder = ResolveLinks(target).parent_path();
  std::filesystem::space_info space = std::filesystem::space(folder.empty() ? "." : folder, ec);
  if (!ec && static_cast<std::uintmax_t>(std::max<std::int64_t>(0, dataBytes + resourceBytes)) > space.available)
    throw Failure(kFileFull);

  RemoveLeftTemporaries(target);
  std::filesystem::path tempPath;
  if (std::int16_t error = MakeTemporaryBeside(target, tempPath); error != kNoError)
    throw Failure(error);
  const TemporaryInUse inUse(tempPath);
  auto discard = [&tempPath] {
    std::error_code ignored;
    std::filesystem::remove(tempPath, ignored);
  };
  std::unique_ptr<TFile> temp = DoMakeFile(command);
  temp->Specify(tempPath);
  if (std::int16_t error = temp->OpenDataFork(kWritePermission); error != kNoError) {
    discard();
    throw Failure(error);
  }
  std::int16_t writeError = kNoError;
  try {
    writeError = DoWrite(*temp, makingCopy);
  } catch (...) {
    temp->CloseFile();
    discard();
    throw;
  }
  std::int16_t closeError = temp->CloseFile();
  std::int16_t error = writeError != kNoError ? writeError : closeError;
  if (error != kNoError) {
    discard();
    throw Failure(error);
  }
  if (error = ReplaceWithTemporary(tempPath, target, copyFileInfo); error != kNoError)
    throw Failure(error);
}

void TFileBasedDocument::DoRevert()
{
  if (fFile == nullptr || !fFile->Exists())
    return;
  if (!RevertFromFile())
    return;
  SetChangeCount(0);
  for (auto& w : GetWindows())
    w->Invalidate();
}

bool TFileBasedDocument::RevertFromFile()
{
  FreeData();
  ReadFile(false);
  return true;
}

bool TFileBasedDocument::SaveBeforeClosing()
{
  try {
    DoSave(cSave);
  } catch (const Failure& failure) {
    if (failure.GetError() == kUserCanceled)
      return false;
    throw;
  }
  return true;
}

bool TFileBasedDocument::DoMenuCommand(CommandNumber command)
{
  switch (command) {
    case cSave:
    case cSaveAs:
    case cSaveCopy:
      DoSave(command);
      return true;
    case cRevert:
      DoRevert();
      return true;
    default:
      return TDocument::DoMenuCommand(command);
  }
}

void TFileBasedDocument::DoSetupMenus()
{
  TDocument::DoSetupMenus();
  bool hasFile = fFile != nullptr && !fFile->GetPath().empty();
  Enable(cSave, IsChanged() || !hasFile);
  Enable(cSaveAs, true);
  Enable(cSaveCopy, true);
  Enable(cRevert, hasFile && IsChanged());
}

}  // namespace platform
