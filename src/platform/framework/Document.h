// Documents: the windows they own, their change count, closing, and the file-based document that reads,
// saves through a temporary file, saves as, saves a copy and reverts.
#pragma once

#include "platform/framework/EventHandler.h"
#include "platform/framework/Modal.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class TFile;
class TWindow;
struct FileDialogParams;

// A document: a handler between its windows and the application, owning its windows.
class TDocument : public TEventHandler {
public:
  TDocument();
  ~TDocument() override;
  TDocument(const TDocument&) = delete;

  TEventHandler* GetNextHandler() const override;

  const std::string& GetTitle() const { return fTitle; }
  virtual void SetTitle(const std::string& title);

  // Windows.
  virtual TWindow* AddWindow(std::unique_ptr<TWindow> window);
  // Takes a window out of the document (the window no longer belongs to it).
  std::unique_ptr<TWindow> DeleteWindow(TWindow* window);
  const std::vector<std::unique_ptr<TWindow>>& GetWindows() const { return fWindows; }
  // The open windows that do not float.
  int CountDocumentWindows() const;
  // Opens the windows that are shown and not yet open.
  virtual void ShowWindows();

  // Making a document: initial state, views, then what follows the views.
  virtual void DoInitialState() {}
  virtual void DoMakeViews(bool forPrinting);
  virtual void DoPostMakeViews(bool forPrinting);

  // Changes.
  virtual bool IsChanged() const { return fChangeCount != 0; }
  void Changed() { ++fChangeCount; }
  std::int32_t GetChangeCount() const { return fChangeCount; }
  void SetChangeCount(std::int32_t count) { fChangeCount = count; }

  // Closing: asks whether to save a changed document (when asked to), closes the windows and frees the
  // document once the current event is over. False when the user cancelled.
  virtual bool Close(bool askToSave);
  bool CloseByUser() { return Close(true); }
  virtual SaveChangesAnswer PoseSaveDialog();

  virtual std::unique_ptr<TFile> DoMakeFile(CommandNumber command);

  bool DoMenuCommand(CommandNumber command) override;
  void DoSetupMenus() override;

protected:
  // Saves before closing; false when the save did not happen (cancelled).
  virtual bool SaveBeforeClosing() { return true; }

private:
  std::string fTitle;
  std::vector<std::unique_ptr<TWindow>> fWindows;
  std::int32_t fChangeCount = 0;
  bool fClosing = false;
};

// A document kept in a file: Save (30), Save As (32), Save a Copy (33), Revert (34). A save writes a
// temporary file beside the target and swaps it in only when the whole write succeeded, so a failed save
// never damages the previous file; the temporaries of saves cut short go at the next read or save.
class TFileBasedDocument : public TDocument {
public:
  TFileBasedDocument(std::unique_ptr<TFile> file, std::uint32_t creator);
  ~TFileBasedDocument() override;

  TFile* GetFile() const { return fFile.get(); }
  void SetFile(std::unique_ptr<TFile> file);
  std::uint32_t GetCreator() const { return fCreator; }

  // Opens the file, DoRead, closes it; a failure goes up as a Failure.
  virtual void ReadFile(bool forPrinting);
  virtual void DoRead(TFile& file, bool forPrinting);
  // Writes the document; a code other than 0 (or an exception) abandons the save.
  virtual std::int16_t DoWrite(TFile& file, bool makingCopy);
  // The bytes a save needs on the disk (added to what the caller passes in).
  virtual void DoNeedDiskSpace(TFile& file, std::int64_t& dataForkBytes, std::int64_t& resourceBytes);

  // Save (with no file yet: Save As), Save As, Save a Copy. Save asks before writing over a file that
  // another program changed since it was read or saved here, and says why it becomes Save As when the
  // file or its folder cannot be written. Cancelling a dialog raises kUserCanceled;
  // so does a save that failed, once one alert has named the file and the reason, so that nothing
  // says it again and a close or a quit waiting on the save stops.
  virtual void DoSave(CommandNumber command);
  virtual void SaveFile(CommandNumber command, TFile& file, bool makingCopy);
  virtual void SaveViaTemp(CommandNumber command, bool makingCopy, bool copyFileInfo, TFile& file);
  // Whether a save keeps the permissions of the file it replaces.
  virtual bool GetSaveInfo(CommandNumber command);
  // The save dialog's prompt and proposed name.
  virtual void NavPutFileParms(CommandNumber command, FileDialogParams& params);
  // Throws away the changes and reads the file again; when the file cannot be read, the document
  // keeps its contents and its changes.
  virtual void DoRevert();
  // Reads the file again over the contents; false when it could not, the contents then left as they
  // were. By default the contents are freed and read anew: a document whose read can fail part way
  // reads into contents of its own first.
  virtual bool RevertFromFile();
  // Frees the contents before a revert reads them again.
  virtual void FreeData() {}
  // Takes note of the file as it now is on the disk (time of change, size, identity): a later Save that
  // finds it otherwise asks before writing over it. Done after each read and save.
  void RememberFileState();
  // Whether Save would write the file where it is without a word: it can be written there and no
  // other program changed it since. A save nobody asked for (the automatic one) waits otherwise.
  bool CanSaveQuietly() const;

  bool DoMenuCommand(CommandNumber command) override;
  void DoSetupMenus() override;

protected:
  bool SaveBeforeClosing() override;

private:
  // What identifies one state of a file on the disk.
  struct FileState {
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t size = 0;
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    bool operator==(const FileState&) const = default;
  };
  static std::optional<FileState> StateOf(const std::filesystem::path& file);
  // Whether the file on the disk is no longer the one read or saved here last.
  bool ChangedOutside() const;

  void SaveOrReport(CommandNumber command, TFile& file, bool makingCopy);
  std::optional<std::filesystem::path> AskSavePath(CommandNumber command, std::uint32_t fileType);
  // The command a Save becomes: Save As (said why) when the file cannot be written where it is, Save As
  // or Save when another program changed the file and the person chose so; kUserCanceled otherwise.
  CommandNumber CheckSaveInPlace();

  std::unique_ptr<TFile> fFile;
  std::uint32_t fCreator;
  std::optional<FileState> fFileState;
};

}  // namespace platform
