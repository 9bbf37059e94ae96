// The document: its element database, its preferences, its tools, its windows and views, its
// command dispatch and its redraws; and the layout (sheet) document.
#pragma once

#include "platform/framework/Document.h"
#include "platform/framework/Tracker.h"
#include "platform/graphics/Rect.h"
#include "platform/system/Registration.h"
#include "shell/Fonction.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BaseDD;
class KnowLoader;
class PalKuV;
class PreferenceDoc;
class WindowParam;
class TDessin;
class TKuVPrintHandler;
class TKuVView;
class TKuVViewPrint;
struct ModelStamp;
class TKuVWin;
class TKuvFile;
class TMemo;
class PrmPers;
class RapportPers;

// The database's drawing pass as the document runs it: the drawing layer registers it; without it
// a redraw shows the grid frame and no element.
class DrawingPass {
public:
  virtual ~DrawingPass() = default;
  // Draws the database's box and its elements on the drawing.
  virtual void Trace(BaseDD& base, TDessin& drawing) = 0;
  // Replays the display lists of the database into the drawing's view; false when none was shown.
  virtual bool FlushGL(BaseDD& base, TDessin& drawing) = 0;
  // The same after only the feedback list changed (a pointer move): a pass that keeps the last frame
  // shows it again with the new feedback instead of replaying the model.
  virtual bool FlushFeedbackGL(BaseDD& base, TDessin& drawing) { return FlushGL(base, drawing); }
};
using DrawingPassRegistration = platform::Registration<DrawingPass>;

// The 19 palettes whose places the window settings keep, in stored order.
inline constexpr std::array<std::uint32_t, 19> gPalID{1010, 1003, 1026, 1004, 1021, 1022, 1012, 1013, 1023, 1014,
                                                      1048, 1047, 1018, 1008, 1025, 1020, 1019, 1039, 1064};

// The output format of the next save (1 the native document; the others are exports).
extern std::int32_t gOutputFormat;
// Whether a save stores the document's preview as the thumbnail of the file (on by default).
extern std::uint8_t gCreatePreview;

// A palette to open again with a document: its number, where and at which size.
struct PaletteToReopen {
  std::uint32_t palette;
  platform::VPoint where;
  std::int16_t sizeMode;
};
// The palettes of the table whose remembered place is not empty, in table order.
std::vector<PaletteToReopen> PalettesToReopen(const WindowParam& places);

// A file header word read through the native stream: the first word of the file, or 0 when it
// cannot be read.
std::uint32_t ReadFirstWord(const std::string& path);

// The clock of the auto-save check and the idle refresh, in ticks (the system's unless replaced; an
// empty function puts it back).
void SetShellClock(std::function<std::uint32_t()> clock);
std::uint32_t ShellTicks();
// Forgets the last auto-save check (a new session).
void ResetAutoSaveClock();

// Whether a view is redrawn by a redraw request of a level: the main view or another, showing a
// hidden-line result or not, in the special case of a section through the hidden parts or not.
bool TracerChoisit(std::int16_t level, bool mainView, bool hiddenLine, bool special);

// The document of the program, kept in a native file.
class TKuvDoc : public platform::TFileBasedDocument {
public:
  TKuvDoc(std::unique_ptr<platform::TFile> file, std::uint32_t creator);
  ~TKuvDoc() override;

  // Database and tools.
  BaseDD* GetBase() const { return fBase; }
  // Answers the database and forgets it: the caller owns it from now on.
  BaseDD* ExtraireBase();
  Fonction* FonctionActive() const { return fActive; }
  Fonction* GetRepetitive() const { return fRepetitive.get(); }
  Fonction* GetOneShot() const { return fOneShot.get(); }
  PreferenceDoc* GetPreferences() const { return fPrefs; }
  const std::string& GetLibraryFileName() const { return fLibraryFileName; }
  void DocumentModified(std::uint8_t flag);
  bool IsChanged() const override;
  bool IsLayout() const { return fLayout; }
  void SetTitle(const std::string& title) override;
  // The drawing selector: 0 all drawings shown, n only named drawing n, -n drawing n remembered and
  // all shown.
  std::int32_t GetCurrentDrawing() const { return fCurrentDrawing; }
  void SetCurrentDrawing(std::int32_t id) { fCurrentDrawing = id; }
  std::uint8_t GetNativeRead() const { return fNativeRead; }
  void SetNativeRead(std::uint8_t on) { fNativeRead = on; }

  // Command dispatch.
  bool DoMenuCommand(platform::CommandNumber command) override;
  void DoSetupMenus() override;
  void AutoSave();
  std::int16_t DoMenuChoice(std::int16_t command);
  std::int16_t InitFonction(std::int16_t command);
  void SetNewActiveFonction(std::unique_ptr<Fonction> tool);
  void DoSelPers(std::int32_t command);
  // Frees the result block of the last hidden-line run in the window worked in.
  void LibereMemoirePers();
  void SetPersResult(std::unique_ptr<TMemo> result);
  bool HasPersResult() const;
  // Perspective and section commands (TKuvDocPers.cpp): 0 handled, 2 not one of them, or the code
  // of a viewpoint tool that refused to start.
  std::int16_t DoCmdPers(std::int16_t command);
  // One hidden-line run on the database, the drawing and the settings, its result drawn in the view.
  // Answers the run's result: 0 complete, 1 stopped by the user, 2 or 3 out of memory.
  std::int16_t CalculPers();
  // The drawing's run parameters set for a run; null without drawing or parameters.
  PrmPers* MakeNewPrmPers();
  // The alert of a run that did not complete (result, bytes needed, elements taken).
  void ProblemeFinPers(std::int16_t result, std::uint64_t size, std::int32_t count);
  void PrintMessageFinPers(RapportPers& report, std::int32_t count);
  void TracerResultatPers();
  // The result written into a new document (computed first when there is none); then released.
  void CreateNewDocForPers();
  // The view kept as a named drawing to which every displayable element belongs.
  void CreateNewDrawing();

  // Views.
  void DoMakeViews(bool forPrinting) override;
  void DoPostMakeViews(bool forPrinting) override;
  TKuVWin* GetMainWindow() const { return fMainWindow; }
  // The print handler and the printing view, made with the views; null before.
  TKuVPrintHandler* GetPrintHandler() const { return fPrintHandler.get(); }
  TKuVViewPrint* GetPrintView() const { return fPrintView.get(); }
  // The drawing view of the main window; null when there is none.
  TKuVView* GetDrawingView() const;
  // The document's drawing windows.
  int GetNbKuVWin() const;
  // Opens palette number, at a free place and expanded, once the document's window is on screen: a
  // palette asked for while the file is still being read would otherwise be placed before the window
  // exists and could land over its menu bar.
  void OpenPaletteWhenShown(std::uint32_t palette);
  // A drawing window closing: when it was the main window, the last other open drawing window
  // takes its place until a window of the document is activated.
  void ForgetDrawingWindow(const TKuVWin& window);
  void Tracer(std::int16_t level);
  void Tracer(TKuVView* view);
  // The view's elements drawn as they are, every line shown.
  void TracerElements(TKuVView* view);
  // The hidden-line display's redraw: a run whose result is the picture.
  void TracerCache(TKuVView* view);
  // The same redraw for a window other than the one worked in, whose own switch shows hidden lines.
  void TracerCacheAutreFenetre(TKuVView& view);
  void Retracer();
  // The model as it is now, to compare with what a view shows.
  ModelStamp GetModelStamp() const;
  // The drawing views other than the main one that show an older model are invalidated whole; the
  // main view, drawn step by step as the model changes, is taken to show it as it is.
  void BringOtherViewsUpToDate();
  void UpdateScrolls();
  bool Close(bool askToSave) override;
  void BecameActif();
  bool DoIdle(platform::IdlePhase phase) override;

  // Pointer input: the snapped point of a view point, and presses and releases as the tool's clicks.
  XPoint3 Saisie(TKuVView* view, const CLongPoint_AC& viewPoint, bool moving);
  void DoTrackMouse(XPoint3 point, platform::TrackPhase phase);
  void DoTrackMouseBegin(XPoint3 point);
  void DoTrackMouseEnd(XPoint3 point);
  // Where a drag of the selection left the drawing view, for the offset of its drop.
  const XPoint3& GetDragStart() const { return fDragStart; }
  void SetDragStart(const XPoint3& p) { fDragStart = p; }

  // Keyboard: single keys typed in the drawing view (a key is at most two Mac Roman characters).
  void DoKeyEvent(platform::TKeyEvent& event) override;
  void DoKeyUp(platform::TKeyEvent& event) override;
  std::int16_t BDoKeyDown(const std::string& key, std::uint16_t modifiers);
  std::int16_t BDoKeyUp(const std::string& key);
  // Set while a view-moving command runs for the first press of an arrow-key series.
  std::uint8_t IsPremierAppui() const { return fPremierAppui; }

  // View, zoom and working-plane commands.
  std::int16_t DoCmdPlan(std::int16_t command);
  std::int16_t ChangeDirObs(std::int16_t command, TDessin* drawing);
  std::int16_t ChangeObs(std::int16_t command, TDessin* drawing);
  std::int16_t ChangeObsCible(std::int16_t command, TDessin* drawing);
  std::int16_t DoCmdZoom(std::int16_t command);
  std::int16_t DoCmdGreen(std::int16_t command);
  std::int16_t ChangePlanTrv(std::int16_t command, TDessin* drawing);
  // The drawing of the main drawing view; null when there is none.
  TDessin* GetDessin() const;
  // Makes command's registered tool, initialised with option, the current one of its kind: 0, the
  // initialiser's code, or 2 (message 161) when no layer registered the tool.
  std::int16_t StartTool(std::int16_t command, std::uint32_t option);

  // Status line and buttons.
  void AfficheMessage(std::string_view text);
  // Shows what a command has to say as its last word: the command's confirmation does not hide it.
  void SayLastWord(std::string_view text);
  // Shows general message n formatted with the command's prompt, else its menu item's label.
  void AfficheCommande(std::int16_t message, std::int32_t command, const std::string& prompt);
  // After a press or a release: the prompt of the active tool's next step, unless the tool wrote its
  // own message meanwhile or the click changed nothing.
  void AfficheEtapeSuivante(const Fonction* before, std::int32_t clicksBefore, std::uint32_t messagesBefore);
  void SetCouleurMessage(bool alert);
  // Shows the active tool on the picture buttons.
  void MAJPictButton();
  // The pressed state of the two-state buttons of that identifier.
  void UpdatePictButtonState(std::uint32_t identifier, bool pressed);
  // The buttons follow the Option and Control keys; true when a picture changed.
  bool DoSetupPictButton();
  std::uint32_t GetShownToolCommand() const { return fShownTool; }

  // Palettes.
  // Where library palettes open when a tool needs a missing library.
  const CLongPoint_AC& GetPaletteLocation() const { return fPaletteLocation; }
  void SetPaletteLocation(const CLongPoint_AC& where) { fPaletteLocation = where; }
  PalKuV* GetPal(std::uint32_t number) const;
  // The tool palette of this kind of document when it is open, else null.
  PalKuV* GetPalTool() const;
  // Opens the palette (or brings it forward), collapsed, at a remembered place unless the place is
  // empty; the place is forced on screen.
  PalKuV* CreatePalWin(std::uint32_t number, const platform::CLongRect_AC* rect, bool keepSize);
  PalKuV* CreatePalTool();
  // Shows again the bound values of the open palette of that number: every control when control is
  // 0, else the one of that identifier.
  void UpdatePalKuV(std::uint32_t number, std::uint32_t control);
  PalKuV* CreatePalCoord();
  // Shows the document's palettes and makes the window its main window; hides them.
  void ActivateFloatWindow(TKuVWin* window);
  void DisactivateFloatWindow();
  // Remembers the places of the open palettes in the window settings.
  void SetPalPrefsKuv();

  // Deferred alerts. Those raised while a file is read wait for the read's end and are dropped when
  // it fails: a file that cannot be opened says only that.
  void PostAlerteCommand(std::uint32_t n);
  void PostAlerteStrCommand(std::string_view text);

  // The document preference file.
  virtual const char* GetPrefFileName() const;
  void RestoreDocumentPrefs();
  std::int16_t SaveDocumentPrefs();

  // Reading and writing (TKuvDocFile.cpp).
  void ReadFile(bool forPrinting) override;
  void DoRead(platform::TFile& file, bool forPrinting) override;
  std::int16_t DoWrite(platform::TFile& file, bool makingCopy) override;
  virtual std::int16_t WriteHeader(TKuvFile& file);
  void DoNeedDiskSpace(platform::TFile& file, std::int64_t& dataForkBytes, std::int64_t& resourceBytes) override;
  void SaveViaTemp(platform::CommandNumber command, bool makingCopy, bool copyFileInfo, platform::TFile& file) override;
  bool GetSaveInfo(platform::CommandNumber command) override;
  void NavPutFileParms(platform::CommandNumber command, platform::FileDialogParams& params) override;
  platform::SaveChangesAnswer PoseSaveDialog() override;
  void FreeData() override;
  // Asks before the changes made since the last save are thrown away, then reads the file again.
  void DoRevert() override;
  // Reads the file into a database of its own, and takes its contents only when the whole file read.
  bool RevertFromFile() override;
  // Appends a line to "Journal.txt": the date, the text and the quoted file name (each may be null).
  static void WriteJournalES(const char* fileName, const char* text);
  // Fills the database, emptied by the read step, with the elements an older-format reader's
  // records translate into, under the application's import settings: 0, or the first code met.
  std::int16_t Importer(KnowLoader* loader);
  // The records of the last older drawing imported that made no element.
  std::uint32_t GetUntranslatedRecords() const { return fUntranslatedRecords; }

  // The explode command: every selected element (but segments, arcs, openings and groups) replaced
  // by the segments, arcs and texts it draws; 0.
  std::int16_t ExploseSelection();
  // The contour-line command: the cut of the selected elements by the working plane added as one
  // mesh of segments (the caller has taken the undo snapshot); 0.
  std::int16_t CrCourbeNiveau();

  // State commands above 30999 (TKuvDocEtat.cpp): 0 done, 2 not one of them, 3 the history switch,
  // or the error of a tool that refused to start.
  std::int16_t InitFonctionEtat(std::int16_t command);
  // The hidden-line display of commands 31041, 31042 and 31057, and the next command of 'PERS'.
  void UpdatePersOnOff(std::int32_t command);
  // The element counts by kind on the status line.
  void CompterElement();
  // The document preferences with the palette places, to and from the preference file.
  std::int16_t SaveGlobalsPrefsKuv();
  void RestoreGlobalsPrefsKuv();

protected:
  // The kind is known from the start: the constructor already dispatches the idle tool's command.
  TKuvDoc(std::unique_ptr<platform::TFile> file, std::uint32_t creator, bool layout);
  // Remakes the preferences from another file (the layout document's).
  void RemakePreferences(const char* name);

private:
  bool MayStartPerspectiveCommand(std::int16_t command) const;
  std::int16_t RunChain(std::int16_t command);
  std::int16_t OwnTool(std::int16_t command);
  void EnableKnown(platform::CommandNumber command) const;
  void EnableKnownChecked(platform::CommandNumber command, bool checked) const;
  void SetupMenuItemsOfTheKeys();
  // A second drawing window on the document, showing what the first shows (command 32260).
  void OpenSecondWindow();
  // The document's hidden-line display bytes become those of the window now worked in, so the menus,
  // keys and pages that read them act on the switch that window's button shows.
  void TakeHiddenLineDisplayOf(const TKuVWin* window);
  // The result block of the window worked in.
  std::unique_ptr<TMemo>& PersResult();
  // Frees one window's result block.
  void LibereMemoirePers(const TKuVView* view);
  // The printing view, of the drawing view's size, and the print handler on it.
  void MakePrintViews(TKuVView& drawingView);
  // DoRead's steps once the alerts of the read are held.
  void ReadDocument(platform::TFile& file, bool forPrinting);

  bool fLayout;
  BaseDD* fBase = nullptr;
  Fonction* fActive = nullptr;
  std::unique_ptr<Fonction> fRepetitive;
  std::unique_ptr<Fonction> fOneShot;
  PreferenceDoc* fPrefs = nullptr;
  CLongPoint_AC fPaletteLocation;
  // The result block of each window's last hidden-line run: the run's objects, which its drawing
  // keeps as the result it shows, lie in it, so a run in one window never frees another's.
  std::map<const TKuVView*, std::unique_ptr<TMemo>> fPersResults;
  std::uint8_t fRememberFolder = 1;
  TKuVWin* fMainWindow = nullptr;
  // Counts the messages shown, so a click can tell whether its tool said something.
  std::uint32_t fMessagesShown = 0;
  // Counts the last words commands said (a stopped hidden-line run, what a paste added), so that the
  // command's confirmation can tell it must not hide them.
  std::uint32_t fLastWords = 0;
  // The count of messages when the status line last told of a hidden-line run: while nothing else was
  // said since, the status line still speaks of that picture.
  std::optional<std::uint32_t> fMessagesAtRunStatus;
  // Palettes asked for before the document's views were made and set up, opened once they are.
  std::vector<std::uint32_t> fPalettesAwaitingWindow;
  bool fViewsSetUp = false;
  // A press the click-edit dialog dropped: its release is dropped too.
  bool fPressDropped = false;
  // The tool said something at the press of the click (nothing to pick under the pointer): the
  // release's prompt leaves it on the line.
  bool fPressSpoke = false;
  std::unique_ptr<TKuVViewPrint> fPrintView;
  std::unique_ptr<TKuVPrintHandler> fPrintHandler;
  std::uint8_t fNativeRead = 0;
  std::uint32_t fUntranslatedRecords = 0;
  // The alerts raised by the read under way (none outside a read).
  std::optional<std::vector<std::uint32_t>> fAlertsOfTheRead;
  std::int32_t fCurrentDrawing = 0;
  std::string fLibraryFileName;
  std::uint32_t fShownTool = 0;
  std::uint16_t fIdleModifiers = 0;
  // While a menu command runs through the handlers, "not available" waits until the framework and
  // the application had their turn: Save As, Open and the window list are theirs.
  bool fDeferUnknown = false;
  std::int32_t fUnknownCommand = 0;
  // Whether the save under way stores a preview once its file is in place.
  bool fPreviewAfterSave = false;
  XPoint3 fDragStart;
  std::uint8_t fPremierAppui = 0;
};

// The layout (sheet) document: its own preference file, file type 'KFLY' and a print scale of 1.
class TKuvDocLayout : public TKuvDoc {
public:
  TKuvDocLayout(std::unique_ptr<platform::TFile> file, std::uint32_t creator);
  const char* GetPrefFileName() const override;
  std::unique_ptr<platform::TFile> DoMakeFile(platform::CommandNumber command) override;
  std::int16_t WriteHeader(TKuvFile& file) override;
};

// Whether a command can be carried out by something registered (a tool maker, a handler or the
// shell itself): its menu item is enabled only then.
bool IsCommandKnown(std::int16_t command, bool layout);
// Whether a view, zoom or working-plane command above 30999 is carried out (a tool command only when
// its tool is registered).
bool IsViewCommandKnown(std::int16_t command, bool layout);
