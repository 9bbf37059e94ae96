// The shell's implementations of the interfaces the lower layers own, and their registration.
#include "shell/ShellServices.h"

#include "database/BaseDD.h"
#include "database/DocumentServices.h"
#include "database/ElemParams.h"
#include "database/EnvironnementTrv.h"
#include "database/Preference.h"
#include "drawing/ChercherVueDessin.h"
#include "drawing/DessinServicesTDessin.h"
#include "drawing/DisplayLists.h"
#include "drawing/DrawingHost.h"
#include "drawing/KbArret.h"
#include "drawing/TDessin.h"
#include "elements/ElementEditsKinds.h"
#include "elements/ElementKinds.h"
#include "elements/drafting/STxtListe.h"
#include "exchange/import/OlderLibraryReader.h"
#include "foundation/FormatText.h"
#include "foundation/Messages.h"
#include "foundation/Unite.h"
#include "elements/building/OmbrageServices.h"
#include "elements/building/PersBlocExplosion.h"
#include "conversion/PersSymbole.h"
#include "conversion/PersExplosionServices.h"
#include "conversion/PersRemplissage.h"
#include "hiddenline/core/ClipVueEngine.h"
#include "hiddenline/core/EngineServices.h"
#include "platform/framework/Application.h"
#include "platform/framework/FrameworkText.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/system/File.h"
#include "platform/system/Memory.h"
#include "shell/ElementCommands.h"
#include "shell/EtatServices.h"
#include "shell/ExportCommand.h"
#include "shell/PaletteLayout.h"
#include "shell/PostedCommands.h"
#include "shell/TKuVPrint.h"
#include "shell/TKuvDocPers.h"
#include "shell/TKuVScrollBar.h"
#include "widgets/BItems.h"
#include "widgets/BoundValue.h"
#include "widgets/PalKuV.h"
#include "widgets/PictButton.h"
#include "widgets/WidgetHost.h"
#include "shell/TKuVWin.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"

namespace {

// Messages that give the framework's texts.
constexpr std::int16_t kUntitledMessage = 124;
// These numbers are looked up with GetKuvMessage. The error message is a format that takes the
// reason as its argument, while the open, save and export sentences have the reason appended after
// a space.
constexpr std::int16_t kErrorMessage = 125;
constexpr std::int16_t kSaveChangesMessage = 443;
constexpr std::int16_t kOpenFailedMessage = 126;
constexpr std::int16_t kSaveFailedMessage = 134;
constexpr std::int16_t kChangedOutsideMessage = 542;
constexpr std::int16_t kCannotSaveInPlaceMessage = 543;
constexpr std::int16_t kExportFailedMessage = 429;

// Why a file could not be opened or saved, by error code: one table for both directions, each row
// giving the reason a person reads when opening and when saving (0: the code has no row).
struct FileFailureReason {
  // The code is what a failure is matched on; the two other fields are message numbers, one for
  // each direction.
  std::int16_t code;
  std::int16_t opening;
  std::int16_t saving;
};
// KnownReason searches this from the top and stops at the first match, so a code belongs in one
// row only. Rows with the same number twice read alike in both directions.
constexpr FileFailureReason kFileFailureReasons[] = {
    {platform::kFileNotFound, 127, 135},
    {platform::kFileNoPermission, 132, 136},
    {platform::kFileFull, 137, 137},
    {platform::kFileBadName, 138, 138},
    {platform::kMemFull, 139, 139},
    {platform::kFileIsFolder, 141, 141},
    {platform::kFileEndOfFile, 523, 523},
    {platform::kFileIOError, 524, 524},
};
// The reason of any other code: "could not be read" or "could not be written", or, for a failure
// that is not a file's, that something unexpected went wrong.
constexpr std::int16_t kUnreadableFileMessage = 133;
constexpr std::int16_t kUnwritableFileMessage = 140;
constexpr std::int16_t kUnexpectedMessage = 525;

// A failure's code says nothing to the person: it goes to the journal, for whoever looks into it.
void JournalFailure(std::int32_t message, std::int32_t code)
{
  // Journals the raw numbers, for example "Failure: message 0, error -43" for a failure with no
  // message of its own and code -43.
  const std::string line = "Failure: message " + std::to_string(message) + ", error " + std::to_string(code);
  TKuvDoc::WriteJournalES(nullptr, line.c_str());
}

// The reason of a code in words, when the table knows it: opening's wording, or saving's.
const char* KnownReason(bool saving, std::int32_t code)
{
  // The text comes straight from GetKuvMessage, whose buffer the next message reuses, so a caller
  // that reads another message must copy it first. Null means the code has no row, which lets each
  // caller choose its own fallback.
  for (const FileFailureReason& reason : kFileFailureReasons)
    if (reason.code == code)
      return GetKuvMessage(saving ? reason.saving : reason.opening);
  return nullptr;
}

// Lets the database layer ask about a document without knowing its class. The methods that take a
// document accept null and then answer null, 0, false or an empty path, or do nothing. Those that
// take a drawing use it unchecked, so the caller must have one.
class ShellDocumentServices : public DocumentServices {
public:
  TDessin* GetDessin(TKuvDoc* doc) override
  {
    TKuVView* view = doc != nullptr ? doc->GetDrawingView() : nullptr;
    return view != nullptr ? view->PeekDessin() : nullptr;
  }
  bool IsLayout(TKuvDoc* doc) override { return doc != nullptr && doc->IsLayout(); }
  PreferenceDoc* GetPreferences(TKuvDoc* doc) override { return doc != nullptr ? doc->GetPreferences() : nullptr; }
  EnvListe* GetEnvListe(TKuvDoc* doc) override
  {
    // The work environments belong to the database, so a document without one has no list to give.
    return doc != nullptr && doc->GetBase() != nullptr ? doc->GetBase()->GetListeEnvTrv() : nullptr;
  }
  void PostAlerteCommand(TKuvDoc* doc, std::uint32_t n) override
  {
    if (doc != nullptr)
      doc->PostAlerteCommand(n);
  }
  void SetCurrentDrawing(TKuvDoc* doc, std::uint32_t id) override
  {
    if (doc != nullptr)
      doc->SetCurrentDrawing(id);
  }
  BaseDD* GetBase(TKuvDoc* doc) override { return doc != nullptr ? doc->GetBase() : nullptr; }
  void OpenDocumentFile(const std::filesystem::path& path, std::uint32_t n) override
  {
    if (platform::gApplication != nullptr)
      platform::gApplication->OpenOrReport(n, path);
  }
  std::uint32_t GetActiveToolCommand(TKuvDoc* doc) override
  {
    // 0 stands for no document or no active tool.
    return doc != nullptr && doc->FonctionActive() != nullptr ? doc->FonctionActive()->GetCommand() : 0;
  }
  void UpdatePalKuV(TKuvDoc* doc, std::uint32_t palette) override
  {
    if (doc != nullptr)
      doc->UpdatePalKuV(palette, 0);
  }
  std::filesystem::path GetDocumentFile(TKuvDoc* doc) override
  {
    // A document that was never saved has no file yet, whatever name its window shows.
    const platform::TFile* file = doc != nullptr ? doc->GetFile() : nullptr;
    // Existence is tested at each call, so an empty path tells the caller that there is no file to
    // use at this moment.
    return file != nullptr && file->Exists() ? file->GetPath() : std::filesystem::path();
  }
  void Tracer(TKuvDoc* doc, std::int16_t level) override
  {
    if (doc != nullptr)
      doc->Tracer(level);
  }
  void PostCommand(TKuvDoc* doc, std::uint32_t n) override
  {
    // Queued rather than run at once, so the caller finishes its own work first. The document may
    // close in between, which TCommandKuV::DoIt checks for.
    if (doc != nullptr && platform::gApplication != nullptr)
      platform::gApplication->PostCommand(new TCommandKuV(static_cast<std::int32_t>(n), doc));
  }
  // Sets the current library of one element kind back to 0, chosen by the four-character type of
  // the list. Any other type leaves the preferences as they are.
  void ResetCurrentLibrary(TKuvDoc* doc, std::uint32_t listType) override
  {
    PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
    if (prefs == nullptr)
      return;
    switch (listType) {
      case 'ACC3':
        prefs->fAcc3Param->fLibrary = EULong(0);
        break;
      case 'HUI3':
        prefs->fHuiParam->fLibrary = EULong(0);
        break;
      case 'ACC2':
        prefs->fAcc2Param->fLibrary = EULong(0);
        break;
      default:
        break;
    }
  }
  // From here to MiseAJourClipVol the calls pass straight to the drawing, which must not be null.
  std::uint32_t GetIndexPhoto(TDessin* drawing) override { return drawing->GetIndexPhoto(); }
  void GetCurrentPhoto(TDessin* drawing, Photo* camera) override { drawing->GetCurrentPhoto(camera); }
  void SetPlanTravail(TDessin* drawing, XPoint3& origin, XVecteur3& normal) override
  {
    drawing->SetPlanTravail(origin, normal);
  }
  void GetPlanTravail(TDessin* drawing, XPoint3& origin, XVecteur3& normal) override
  {
    drawing->GetPlanTravail(origin, normal);
  }
  std::int16_t SetScale(TDessin* drawing, XPoint2* origin, std::int32_t numerator, std::int32_t denominator,
                        std::uint8_t redraw) override
  {
    return drawing->SetScale(origin, numerator, denominator, redraw);
  }
  void InitProjectionPhoto(TDessin* drawing, std::uint32_t index, Photo& camera) override
  {
    drawing->InitProjectionPhoto(index, camera);
  }
  void MiseAJourClipVol(TDessin* drawing) override { drawing->MiseAJourClipVol(); }
};

class ShellDrawingHost : public DrawingHost {
public:
  PreferenceDoc* GetPreferences(platform::TView* view) override
  {
    // The cast gives null for a view whose document is of another class, so such a view has no
    // preferences here.
    auto* doc = view != nullptr ? dynamic_cast<TKuvDoc*>(view->GetDocument()) : nullptr;
    return doc != nullptr ? doc->GetPreferences() : nullptr;
  }
};

class ShellUniteServices : public UniteServices {
public:
  // The unit dialog belongs to the widget kit; until it registers one nothing is confirmed.
  std::int16_t EditUnite(ElemUnite*) override { return 0; }
  // Takes the length unit from the database of the active window's document, so the answer can
  // change whenever another window becomes active. Null when there is no application, active
  // window, document of this class or database.
  const Unite* ActiveDocumentUnite() override
  {
    platform::TWindow* active = platform::gApplication != nullptr ? platform::gApplication->GetActiveWindow() : nullptr;
    auto* doc = active != nullptr ? dynamic_cast<TKuvDoc*>(active->GetDocument()) : nullptr;
    return doc != nullptr && doc->GetBase() != nullptr ? doc->GetBase()->GetUniteLongeur() : nullptr;
  }
};

// The widgets know only the framework's document type, so the methods that need more cast it down
// to TKuvDoc. A null document or one of another class gives a neutral answer, or no action, except
// in PostMenuCommand.
class ShellWidgetHost : public WidgetHost {
public:
  void PostMenuCommand(platform::TDocument* doc, platform::CommandNumber command) override
  {
    // When the cast fails the command is built with a null document, and TCommandKuV::DoIt then
    // sends it to the application. A palette button therefore still works with no drawing open.
    if (platform::gApplication != nullptr)
      platform::gApplication->PostCommand(new TCommandKuV(command, dynamic_cast<TKuvDoc*>(doc)));
  }
  void SetLastPaletteLocation(platform::TDocument* doc, platform::VPoint where) override
  {
    // Both point types are filled vertical coordinate first; GetLastPaletteLocation reads them
    // back in the same order.
    if (auto* kuv = dynamic_cast<TKuvDoc*>(doc))
      kuv->SetPaletteLocation(CLongPoint_AC{where.v, where.h});
  }
  void PlaceNewPalette(platform::TWindow& palette) override { PlaceClearOfOthers(palette); }
  platform::VPoint GetLastPaletteLocation(platform::TDocument* doc) override
  {
    auto* kuv = dynamic_cast<TKuvDoc*>(doc);
    return kuv != nullptr ? platform::VPoint{kuv->GetPaletteLocation().v, kuv->GetPaletteLocation().h}
                          : platform::VPoint{};
  }
  platform::TView* GetDrawingView(platform::TDocument* doc) override
  {
    auto* kuv = dynamic_cast<TKuvDoc*>(doc);
    return kuv != nullptr ? kuv->GetDrawingView() : nullptr;
  }
  void SendMouseMovedEvent(platform::TDocument* doc) override
  {
    auto* kuv = dynamic_cast<TKuvDoc*>(doc);
    // A document can exist without a drawing view, so the view is tested as well as the cast.
    if (kuv != nullptr && kuv->GetDrawingView() != nullptr)
      kuv->GetDrawingView()->SendMouseMovedEvent();
  }
  void DoSetupPictButton(platform::TDocument* doc) override
  {
    if (auto* kuv = dynamic_cast<TKuvDoc*>(doc))
      kuv->DoSetupPictButton();
  }
  void MAJPictButton(platform::TDocument* doc) override
  {
    if (auto* kuv = dynamic_cast<TKuvDoc*>(doc))
      kuv->MAJPictButton();
  }
  // Maps the number of a preference check box to its field in the global preferences. Before those
  // are loaded, and for any other number, the answer is false.
  bool GetApplicationFlag(platform::IdentifierType checkBox) override
  {
    if (gPref == nullptr)
      return false;
    switch (checkBox) {
      case PreferenceApp::kControlInversePictButton:
        return gPref->fInversePictButton != 0;
      case PreferenceApp::kControlFocusPalette:
        return gPref->fFocusPalette != 0;
      case PreferenceApp::kControlDoubleClicPalette:
        return gPref->fDoubleClicPalette != 0;
      default:
        return false;
    }
  }
  std::string GetToolPrompt(platform::CommandNumber command) override
  {
    // Asks for the prompt of step 0, before any click. An empty prompt becomes "?", the same mark
    // that AfficheEtapeSuivante takes for no prompt.
    std::string prompt = PromptOf(static_cast<std::uint32_t>(command), 0);
    return prompt.empty() ? "?" : prompt;
  }
};

// The document side of the bound controls: the drawing's clip type, redraws and button states.
class ShellBoundControls : public BoundControlServices {
public:
  // The result tells whether type was written; on false the caller's value is untouched.
  bool GetClipType(platform::TDocument* doc, std::int16_t& type) override
  {
    TDessin* drawing = DessinOf(doc);
    if (drawing == nullptr)
      return false;
    type = drawing->GetTypeClip();
    return true;
  }
  void SetClipType(platform::TDocument* doc, std::int16_t type) override
  {
    if (TDessin* drawing = DessinOf(doc))
      drawing->SetTypeClip(type);
    // Called even when no drawing was found, since RefreshClip looks the drawing up again and
    // returns without one.
    RefreshClip(doc);
  }
  void RefreshClip(platform::TDocument* doc) override
  {
    TDessin* drawing = DessinOf(doc);
    if (drawing == nullptr)
      return;
    // The clip volume is brought up to date before the redraw is asked for, so that the redraw
    // shows the new limits.
    drawing->MiseAJourClipVol();
    Tracer(doc, kClipRedrawLevel);
  }
  // The one downcast the other methods here go through; null for no document or one of another
  // class.
  TKuvDoc* GetKuvDoc(platform::TDocument* doc) override { return dynamic_cast<TKuvDoc*>(doc); }
  void Tracer(platform::TDocument* doc, std::int16_t level) override
  {
    if (TKuvDoc* kuv = GetKuvDoc(doc))
      kuv->Tracer(level);
  }
  void UpdatePictButtonState(platform::TDocument* doc, platform::IdentifierType button, bool pressed) override
  {
    if (TKuvDoc* kuv = GetKuvDoc(doc))
      kuv->UpdatePictButtonState(button, pressed);
  }

private:
  static constexpr std::int16_t kClipRedrawLevel = 3;
  TDessin* DessinOf(platform::TDocument* doc)
  {
    // Null when the document is not a TKuvDoc or has no drawing, so callers need a single test.
    TKuvDoc* kuv = GetKuvDoc(doc);
    return kuv != nullptr ? kuv->GetDessin() : nullptr;
  }
};

class ShellFrameworkText : public platform::FrameworkTextSupplier {
public:
  // Chooses the text by kind. The meaning of number depends on it: a counter for an untitled
  // document, a message to read directly for Message, and the failure's own message for errors.
  // Failures are journaled on the way, so asking twice for one text writes two journal lines.
  std::string GetText(platform::FrameworkText kind, std::int32_t number, std::int32_t code) override
  {
    // A local buffer for the formatted texts; returning it builds a std::string, so nothing points
    // into it afterwards.
    char line[kMessageLineSize];
    switch (kind) {
      case platform::FrameworkText::Untitled:
        FormatText(line, sizeof line, GetKuvMessage(kUntitledMessage), number);
        return line;
      case platform::FrameworkText::Error: {
        // The number and code go to the journal only; the alert shows a reason in words.
        JournalFailure(number, code);
        // Each message is read into the same buffer: the reason is kept before the sentence is read.
        const char* known = KnownReason(false, code);
        const std::string reason = known != nullptr ? known : GetKuvMessage(kUnexpectedMessage);
        FormatText(line, sizeof line, GetKuvMessage(kErrorMessage), reason.c_str());
        return line;
      }
      case platform::FrameworkText::Message:
        return GetKuvMessage(static_cast<std::int16_t>(number));
      case platform::FrameworkText::SaveChanges:
        return GetKuvMessage(kSaveChangesMessage);
      case platform::FrameworkText::OpenFailed:
        // The sentence is made a string of its own because FailureReason reads another message,
        // which would overwrite the shared buffer.
        return std::string(GetKuvMessage(kOpenFailedMessage)) + " " + FailureReason(false, number, code);
      case platform::FrameworkText::SaveFailed:
        return std::string(GetKuvMessage(kSaveFailedMessage)) + " " + FailureReason(true, number, code);
      case platform::FrameworkText::ExportFailed:
        // An export writes a file, so its failures use the saving wording.
        return std::string(GetKuvMessage(kExportFailedMessage)) + " " + FailureReason(true, number, code);
      case platform::FrameworkText::ChangedOutside:
        return GetKuvMessage(kChangedOutsideMessage);
      case platform::FrameworkText::CannotSaveInPlace:
        return GetKuvMessage(kCannotSaveInPlaceMessage);
    }
    // Reached only by a kind that has no case above.
    return {};
  }

private:
  // The failure's own message when it has one, else the reason its code gives in that direction.
  static std::string FailureReason(bool saving, std::int32_t message, std::int32_t code)
  {
    // Journals first, so the codes are kept whichever text is chosen. With message 0,
    // kFileNotFound gives message 127 when opening and 135 when saving; a code without a row gives
    // 133 or 140. A message of 200 would win over them all.
    JournalFailure(message, code);
    // GetKuvMessage takes a 16-bit number: a larger value would be cut to a different message, so
    // it falls through to the code's reason.
    if (message > 0 && message <= INT16_MAX)
      return GetKuvMessage(static_cast<std::int16_t>(message));
    if (const char* reason = KnownReason(saving, code))
      return reason;
    return GetKuvMessage(saving ? kUnwritableFileMessage : kUnreadableFileMessage);
  }
};

// The last point of the active tool of the document that owns a database, for the depth range of an
// OpenGL frame.
class ShellActiveToolPoint final : public ActiveToolPoint {
public:
  // Finds the document by comparing database pointers, since the caller has only the database. On
  // false the point is left as it was.
  bool GetLastPnt3(BaseDD* base, XPoint3& point) override
  {
    if (base == nullptr || platform::gApplication == nullptr)
      return false;
    for (const auto& document : platform::gApplication->GetDocuments()) {
      auto* kuv = dynamic_cast<TKuvDoc*>(document.get());
      // Skips documents of other classes as well as those that own another database.
      if (kuv == nullptr || kuv->GetBase() != base)
        continue;
      Fonction* tool = kuv->FonctionActive();
      // The owner has been found, so the search ends here: no other document could supply the
      // point.
      if (tool == nullptr)
        return false;
      point = tool->GetLastPnt3();
      return true;
    }
    return false;
  }
};

// The database's own drawing pass and display lists.
class DatabasePass final : public DrawingPass {
public:
  void Trace(BaseDD& base, TDessin& drawing) override { base.Trace(&drawing, nullptr, 0); }
  bool FlushGL(BaseDD& base, TDessin& drawing) override { return base.FlushGL(&drawing) != 0; }
  // The leading :: is needed: this method has the same name as the free function and would
  // otherwise hide it.
  bool FlushFeedbackGL(BaseDD& base, TDessin& drawing) override { return ::FlushFeedbackGL(base, &drawing) != 0; }
};

}  // namespace

// Connects the lower layers to the shell, and has to run before any of them calls through these
// interfaces. The objects are function statics because the registrations are given their
// addresses, which must stay valid for as long as the program may use them. Adding a service takes
// both a static object and its Set or Register call.
void RegisterShellServices()
{
  static ShellDocumentServices documents;
  static ShellDrawingHost host;
  static ShellUniteServices units;
  static ShellFrameworkText texts;
  static ShellWidgetHost widgets;
  static ShellBoundControls boundControls;
  platform::Registration<WidgetHost>::Set(&widgets);
  platform::Registration<BoundControlServices>::Set(&boundControls);
  RegisterDocumentServices(&documents);
  DrawingHostRegistration::Set(&host);
  RegisterUniteServices(&units);
  platform::SetFrameworkTextSupplier(&texts);
  RegisterEngineServices();
  RegisterKindsEngineServices();
  RegisterWallEngine();
  RegisterSymboleEngine();
  RegisterClipVueEngine();
  RegisterFaceFiller();
  RegisterOmbrageServices();
  RegisterKbArretForEngine();
  RegisterElementKinds();
  RegisterStyleLists();
  RegisterElementServices();
  RegisterDessinServices();
  RegisterChercherVueServices();
  RegisterDisplayListServices();
  RegisterDocumentPrinting();
  // Static for the same reason as the objects above; so is toolPoint below.
  static DatabasePass pass;
  DrawingPassRegistration::Set(&pass);
  static ShellActiveToolPoint toolPoint;
  ActiveToolPointRegistration::Set(&toolPoint);
  RegisterEtatHandler();
  RegisterElementCommandHandlers();
  RegisterExportServices();
  RegisterOlderLibraryReader();
  RegisterPersCommands();
}

// Makes the shell's view and window classes known to the framework by name. Three of them,
// TKuVView, TKuVViewPrint and TKuVWin, also get a four-character signature; TKuVWinView and
// TKuVScrollBar are known by name alone.
void RegisterShellClasses()
{
  // The bound controls the dialogs, pages and palettes are made of.
  InitUBItem();
  InitUPictButton();
  // The name given to RegisterSignature must be spelled exactly as in RegisterClass, since the
  // string is all that ties the two calls together.
  platform::RegisterClass<TKuVView>("TKuVView");
  platform::RegisterSignature("TKuVView", 'bvie');
  platform::RegisterClass<TKuVViewPrint>("TKuVViewPrint");
  platform::RegisterSignature("TKuVViewPrint", 'bvpr');
  platform::RegisterClass<TKuVWin>("TKuVWin");
  platform::RegisterSignature("TKuVWin", 'bwin');
  platform::RegisterClass<TKuVWinView>("TKuVWinView");
  InitUPalKuV();
  platform::RegisterClass<TKuVScrollBar>("TKuVScrollBar");
  InitUIconKuV();
}
