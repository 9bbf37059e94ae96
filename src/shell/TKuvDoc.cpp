// The document's life: construction, views, redraws, closing, status line, buttons and alerts.
#include "shell/TKuvDoc.h"

#include "database/BaseDD.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "foundation/FormatText.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMemo.h"
#include "hiddenline/core/ClipVue.h"
#include "hiddenline/core/PrmPers.h"
#include "platform/framework/Application.h"
#include "platform/framework/Failure.h"
#include "platform/framework/Input.h"
#include "platform/framework/Menus.h"
#include "platform/framework/ViewServer.h"
#include "platform/system/Events.h"
#include "shell/CommandHandlers.h"
#include "shell/PostedCommands.h"
#include "shell/TKuVPrint.h"
#include "shell/TKuVView.h"
#include "shell/TKuVWin.h"
#include "widgets/PalKuV.h"

#include <cstring>
#include <utility>

namespace {

constexpr std::int16_t kDocumentWindowView = 1000;
// Idle comes about every 50 ms, enough to follow the modifier keys on the picture buttons.
constexpr std::uint32_t kIdleTicks = 3;
// Said when the view worked in goes from a hidden-line picture back to every line.
constexpr std::int16_t kMsgHiddenLinesLeft = 520;

// Said of a command that is not available here and has no menu item to name it by.
constexpr std::int16_t kMsgUnnamedCommandUnknown = 521;

std::function<std::uint32_t()> gShellClock;

// The name a person knows a command by: the label of its menu item, without the dots of an item that
// opens a dialog, else the tool's name that starts its first prompt ("Walls: click ..."); empty when
// it has neither.
std::string CommandName(std::int32_t command)
{
  const platform::TMenuBar& bar = platform::GetMenuBar();
  const auto place = bar.FindCommand(command);
  const platform::Menu* menu = place ? bar.GetMenu(place->first) : nullptr;
  if (menu != nullptr && place->second >= 1 && static_cast<std::size_t>(place->second) <= menu->items.size()) {
    std::string label = menu->items[static_cast<std::size_t>(place->second - 1)].text;
    if (label.ends_with("..."))
      label.resize(label.size() - 3);
    return label;
  }
  const std::string prompt = PromptOf(static_cast<std::uint32_t>(command), 0);
  const std::size_t start = prompt.find_first_not_of(' ');
  const std::size_t colon = prompt.find(':');
  if (start == std::string::npos || colon == std::string::npos || colon <= start)
    return {};
  return prompt.substr(start, colon - start);
}

}  // namespace

void SetShellClock(std::function<std::uint32_t()> clock)
{
  gShellClock = std::move(clock);
}

std::uint32_t ShellTicks()
{
  return gShellClock ? gShellClock() : platform::TickCount();
}

std::uint32_t ReadFirstWord(const std::string& path)
{
  TKuvFile file;
  file.Specify(path);
  if (file.OpenDataFork(platform::kReadPermission) != 0)
    return 0;
  std::int32_t word = 0;
  if (file.Read(&word) != 0)
    word = 0;
  file.CloseDataFork();
  return static_cast<std::uint32_t>(word);
}

bool TracerChoisit(std::int16_t level, bool mainView, bool hiddenLine, bool special)
{
  if (level <= 1)
    return true;
  if (level == 2)
    return mainView || !hiddenLine;
  if (level == 3)
    return mainView;
  if (level == 4)
    return hiddenLine ? special : mainView;
  return false;
}

TKuvDoc::TKuvDoc(std::unique_ptr<platform::TFile> file, std::uint32_t creator)
    : TKuvDoc(std::move(file), creator, false)
{
}

TKuvDoc::TKuvDoc(std::unique_ptr<platform::TFile> file, std::uint32_t creator, bool layout)
    : platform::TFileBasedDocument(std::move(file), creator), fLayout(layout)
{
  if (platform::TFile* f = GetFile()) {
    std::uint32_t type = f->GetFileType();
    std::uint32_t fileCreator = f->GetCreator();
    bool library = (type == 'KRCD' && fileCreator == 'VNLD') || (type == 'KRCH' && fileCreator == 'VNLH')
                   || ((type == 'KRCD' || type == 'KRCH') && fileCreator == 'KUV1');
    if (library)
      fLibraryFileName = f->GetPath().filename().string().substr(0, 63);
  }
  fBase = new BaseDD();
  if (fBase->IBaseDD(this, 1, 1) != 0) {
    delete fBase;
    fBase = nullptr;
  }
  if (fBase == nullptr)
    throw platform::Failure(platform::kMemFull);
  fPrefs = PreferenceDoc::InitDocumentPrefs(this, PreferenceDocFile);
  if (fPrefs == nullptr)
    throw platform::Failure(platform::kMemFull);
  // Taking the saved settings fills the document's lists (layers, styles) but changes nothing the
  // user made: a new document closes without a save question until it is changed.
  fBase->Modified(0);
  SetIdleFreq(kIdleTicks);
  DoMenuChoice(9998);
}

TKuvDoc::~TKuvDoc()
{
  fPrintHandler.reset();
  fPrintView.reset();
  while (!fPersResults.empty())
    LibereMemoirePers(fPersResults.begin()->first);
  fActive = nullptr;
  fOneShot.reset();
  fRepetitive.reset();
  delete fBase;
  PreferenceDoc::ReleaseDocumentPrefs(fPrefs);
}

BaseDD* TKuvDoc::ExtraireBase()
{
  BaseDD* base = fBase;
  fBase = nullptr;
  return base;
}

void TKuvDoc::DocumentModified(std::uint8_t flag)
{
  if (fBase != nullptr)
    fBase->Modified(flag);
}

bool TKuvDoc::IsChanged() const
{
  return fBase != nullptr && fBase->IsModified() != 0;
}

void TKuvDoc::SetTitle(const std::string& title)
{
  platform::TDocument::SetTitle(title);
  // A document saved under a new name shows it at once in its windows' titles and the window menu.
  if (platform::gApplication != nullptr)
    platform::gApplication->WindowListChanged();
}

void TKuvDoc::LibereMemoirePers()
{
  TKuVView* view = GetDrawingView();
  // The view's drawing keeps pointing at the result's objects for the exports that take what the view
  // shows: once the block goes, they must find no result there rather than freed memory.
  if (TDessin* drawing = view != nullptr ? view->GetDessin() : nullptr)
    if (ClipVue* clip = drawing->GetClipVue())
      if (PrmPers* prm = clip->GetPrmPers())
        prm->SetObjet(nullptr);
  LibereMemoirePers(view);
}

void TKuvDoc::LibereMemoirePers(const TKuVView* view)
{
  auto found = fPersResults.find(view);
  if (found == fPersResults.end())
    return;
  // A run leaves its block locked for the objects that point into it: a locked block is not freed.
  if (found->second != nullptr)
    found->second->UnlockAll();
  fPersResults.erase(found);
}

std::unique_ptr<TMemo>& TKuvDoc::PersResult()
{
  return fPersResults[GetDrawingView()];
}

void TKuvDoc::SetPersResult(std::unique_ptr<TMemo> result)
{
  PersResult() = std::move(result);
}

bool TKuvDoc::HasPersResult() const
{
  auto found = fPersResults.find(GetDrawingView());
  return found != fPersResults.end() && found->second != nullptr;
}

void TKuvDoc::DoMakeViews(bool)
{
  platform::TWindow* window = platform::TViewServer::NewTemplateWindow(kDocumentWindowView, this);
  if (window == nullptr)
    throw platform::Failure(platform::kMemFull);
  auto* view = dynamic_cast<TKuVView*>(window->FindSubView('VKUV'));
  if (view == nullptr)
    return;
  MakePrintViews(*view);
  if (TDessin* drawing = view->GetDessin())
    drawing->SetBackgroundColorPtr(&fBase->GetAnnexParam().fCouleurFond);
  if (gPref != nullptr && gPref->fModeDessin != nullptr)
    view->SetDrawingMode(gPref->fModeDessin->fMode);
  view->SetDrawArea(true);
  view->BecomeTarget();
  if (fPrefs != nullptr && fPrefs->fPrefSnap != nullptr) {
    UpdatePictButtonState(PrefSnap::kControlHist, fPrefs->fPrefSnap->fHist != 0);
    SetCouleurMessage(fPrefs->fPrefSnap->fHist != 0);
    UpdatePictButtonState(PrefSnap::kControlSnap, fPrefs->fPrefSnap->fSnap != 0);
  }
  if (fPrefs != nullptr && fPrefs->fTrame != nullptr)
    UpdatePictButtonState(Trame::kControlCalage, fPrefs->fTrame->fCalage != 0);
}

void TKuvDoc::DoPostMakeViews(bool forPrinting)
{
  fMainWindow = nullptr;
  for (const auto& w : GetWindows())
    if (w->GetIdentifier() == 'WIND')
      fMainWindow = dynamic_cast<TKuVWin*>(w.get());
  TKuVView* view = GetDrawingView();
  // The first window shows the display the document was saved with.
  if (PersParam const* pers = fPrefs != nullptr ? fPrefs->fPersParam : nullptr; view != nullptr && pers != nullptr)
    view->SetHiddenLineDisplay(pers->fHiddenLineDisplay != 0, pers->fSectionOn != 0);
  if (view != nullptr && view->GetDessin() != nullptr) {
    TDessin* drawing = view->GetDessin();
    AnnexParam& annex = fBase->GetAnnexParam();
    drawing->SetPlanTravail(annex.fOriginePlan, annex.fNormalePlan);
    XPoint2 origin = annex.fPhoto.fOffset;
    drawing->SetScale(&origin, annex.fPhoto.fNumerator, annex.fPhoto.fDenominator, 0);
    drawing->InitProjectionPhoto(static_cast<std::uint32_t>(annex.fIndexPhoto), annex.fPhoto);
    view->UpdateScrolls();
  }
  platform::TDocument::DoPostMakeViews(forPrinting);
  fViewsSetUp = true;
  if (fMainWindow == nullptr)
    return;
  if (!forPrinting)
    fMainWindow->Select();
  if (PersParam* pers = fPrefs != nullptr ? fPrefs->fPersParam : nullptr)
    DoSelPers(pers->fHiddenLineDisplay == 0 ? 31042 : pers->fSectionOn != 0 ? 31057 : 31041);
  PostCommand(new TCommandKuV(31000, this));
  PostCommand(new TCommandKuV(32235, this));
  if (!IsLayout())
    PostCommand(new TCommandKuV(32230, this));
  if (fNativeRead != 0)
    PostCommand(new TCommandKuV(32243, this));
  if (gPref != nullptr && gPref->fRouvrirPalettes != 0 && fPrefs != nullptr && fPrefs->fWindowParam != nullptr)
    for (const PaletteToReopen& p : PalettesToReopen(*fPrefs->fWindowParam))
      PostCommand(new TCmdOpenPalette(TCmdOpenPalette::kOpenPalette, this, p.palette, p.where, p.sizeMode));
  for (std::uint32_t palette : std::exchange(fPalettesAwaitingWindow, {}))
    OpenPaletteWhenShown(palette);
  PostCommand(new TCommandMessageKuV(this, 408));
  PostCommand(new TCommandKuV(32302, this));
}

void TKuvDoc::OpenPaletteWhenShown(std::uint32_t palette)
{
  if (!fViewsSetUp)
    fPalettesAwaitingWindow.push_back(palette);
  else
    PostCommand(new TCmdOpenPalette(TCmdOpenPalette::kOpenPalette, this, palette, TCmdOpenPalette::kExpand));
}

TKuVView* TKuvDoc::GetDrawingView() const
{
  if (fMainWindow == nullptr)
    return nullptr;
  return dynamic_cast<TKuVView*>(fMainWindow->FindSubView('VKUV'));
}

int TKuvDoc::GetNbKuVWin() const
{
  int count = 0;
  for (const auto& w : GetWindows())
    if (w->GetIdentifier() == 'WIND')
      ++count;
  return count;
}

void TKuvDoc::ForgetDrawingWindow(const TKuVWin& window)
{
  LibereMemoirePers(window.GetDrawingView());
  if (fMainWindow != &window)
    return;
  fMainWindow = nullptr;
  for (const auto& w : GetWindows())
    if (w.get() != &window && w->IsOpen() && w->GetIdentifier() == 'WIND')
      fMainWindow = dynamic_cast<TKuVWin*>(w.get());
  TakeHiddenLineDisplayOf(fMainWindow);
}

void TKuvDoc::TakeHiddenLineDisplayOf(const TKuVWin* window)
{
  PersParam* pers = fPrefs != nullptr ? fPrefs->fPersParam : nullptr;
  TKuVView* view = window != nullptr ? window->GetDrawingView() : nullptr;
  if (pers == nullptr || view == nullptr)
    return;
  pers->fHiddenLineDisplay = view->GetHiddenLineDisplay() ? 1 : 0;
  // Off, the section byte stays the choice of the last one-off run.
  if (view->GetHiddenLineDisplay())
    pers->fSectionOn = view->GetHiddenLineSection() ? 1 : 0;
}

void TKuvDoc::Tracer(std::int16_t level)
{
  TKuVView* mainView = GetDrawingView();
  for (const auto& w : GetWindows()) {
    auto* view = dynamic_cast<TKuVView*>(w->FindSubView('VKUV'));
    if (view == nullptr || view->GetDessin() == nullptr)
      continue;
    bool hidden = view->GetDessin()->IsPers() != 0;
    if (!TracerChoisit(level, view == mainView, hidden, false))
      continue;
    view->InvalidateAll(0, 1);
    view->Update();
  }
}

void TKuvDoc::Tracer(TKuVView* view)
{
  if (view == nullptr || view->GetDessin() == nullptr)
    return;
  TDessin* drawing = view->GetDessin();
  bool gl = drawing->UseOpenGL() != 0;
  // In the hidden-line display a view shows a run's result, not the elements; OpenGL drawings have
  // no such display. The document's switch is that of the window worked in (TakeHiddenLineDisplayOf);
  // every other window follows its own, so a window never shows another's display, and one showing
  // hidden lines keeps showing them whenever it paints again.
  if (gl) {
    TracerElements(view);
    return;
  }
  if (view != GetDrawingView()) {
    if (view->GetHiddenLineDisplay())
      TracerCacheAutreFenetre(*view);
    else
      TracerElements(view);
    return;
  }
  PersParam const* pers = fPrefs != nullptr ? fPrefs->fPersParam : nullptr;
  if (pers != nullptr && pers->fHiddenLineDisplay != 0) {
    TracerCache(view);
    return;
  }
  TracerElements(view);
}

void TKuvDoc::TracerElements(TKuVView* view)
{
  TDessin* drawing = view->GetDessin();
  bool gl = drawing->UseOpenGL() != 0;
  // A hidden-line picture replaced by every line (the view zoomed or moved since the run): the
  // status line no longer says hidden lines are removed. A tool's prompt still follows it: this is
  // no word of the tool's.
  if (drawing->IsPers() != 0 && view == GetDrawingView() && fMainWindow != nullptr &&
      fMessagesAtRunStatus == fMessagesShown)
    fMainWindow->AfficheMessage(GetKuvMessage(kMsgHiddenLinesLeft));
  view->Focus();
  if (fBase != nullptr && fBase->IsModified() != 0)
    drawing->MakeNewClip();
  view->BeginDrawing(!gl);
  drawing->SetWrMode(TDessinDevice::kModeCopy);
  drawing->MiseAJourClipVol();
  drawing->MoveTo2(1e20, 1e20, 1);
  drawing->LineTo2(-1e20, 1e20);
  drawing->LineTo2(-1e20, -1e20);
  drawing->LineTo2(1e20, -1e20);
  drawing->LineTo2(1e20, 1e20);
  if (fPrefs != nullptr && fPrefs->fTrame != nullptr)
    fPrefs->fTrame->Trace(drawing);
  if (fBase != nullptr)
    fBase->TraceBoite(drawing);
  if (DrawingPass* pass = DrawingPassRegistration::Get(); pass != nullptr && fBase != nullptr)
    pass->Trace(*fBase, *drawing);
  view->DrawCadreImpression(nullptr);
  view->EndDrawing();
}

void TKuvDoc::Retracer()
{
  if (TKuVView* view = GetDrawingView()) {
    view->InvalidateAll(1, 0);
    view->Update();
  }
}

ModelStamp TKuvDoc::GetModelStamp() const
{
  if (fBase == nullptr)
    return {};
  return {fBase->ModifiedCount(), fBase->GetNbElem(), fBase->GetTailleData()};
}

void TKuvDoc::BringOtherViewsUpToDate()
{
  // A tool may change the model at every move of a held button: the other views follow once it is
  // let go, not at each move.
  if (platform::StillDown())
    return;
  const ModelStamp now = GetModelStamp();
  TKuVView* mainView = GetDrawingView();
  for (const auto& w : GetWindows()) {
    auto* view = dynamic_cast<TKuVView*>(w->FindSubView('VKUV'));
    if (view == nullptr)
      continue;
    if (view == mainView)
      view->SetModelShown(now);
    else if (view->GetModelShown() != now)
      view->InvalidateAll(0, 1);
  }
}

void TKuvDoc::UpdateScrolls()
{
  if (TKuVView* view = GetDrawingView())
    view->UpdateScrolls();
}

bool TKuvDoc::Close(bool askToSave)
{
  if (GetDrawingView() != nullptr) {
    GetDrawingView()->Focus();
    if (fRepetitive != nullptr)
      fRepetitive->DoBeforeDelete(0);
    if (fOneShot != nullptr)
      fOneShot->DoBeforeDelete(0);
  }
  return platform::TFileBasedDocument::Close(askToSave);
}

void TKuvDoc::BecameActif()
{
  if (fBase == nullptr || fPrefs == nullptr)
    return;
  if (fPrefs->fPrefSnap != nullptr) {
    SetCouleurMessage(fPrefs->fPrefSnap->fHist != 0);
    UpdatePictButtonState(PrefSnap::kControlHist, fPrefs->fPrefSnap->fHist != 0);
    UpdatePictButtonState(PrefSnap::kControlSnap, fPrefs->fPrefSnap->fSnap != 0);
  }
  if (fPrefs->fTrame != nullptr)
    UpdatePictButtonState(Trame::kControlCalage, fPrefs->fTrame->fCalage != 0);
  UpdatePictButtonState('DRWG', fCurrentDrawing > 0);
}

bool TKuvDoc::DoIdle(platform::IdlePhase)
{
  BringOtherViewsUpToDate();
  // The buttons show the Option and Control variants of their pictures: follow the modifier keys.
  std::uint16_t modifiers = platform::CurrentModifiers();
  if (modifiers != fIdleModifiers) {
    fIdleModifiers = modifiers;
    if (DoSetupPictButton())
      MAJPictButton();
  }
  return false;
}

void TKuvDoc::AfficheMessage(std::string_view text)
{
  ++fMessagesShown;
  if (fMainWindow != nullptr)
    fMainWindow->AfficheMessage(text);
}

void TKuvDoc::SayLastWord(std::string_view text)
{
  PrintMessage("%s", std::string(text).c_str());
  ++fLastWords;
}

void TKuvDoc::AfficheCommande(std::int16_t message, std::int32_t command, const std::string& prompt)
{
  if (message == kMsgUnknownCommand && fDeferUnknown) {
    fUnknownCommand = command;
    return;
  }
  // The status line names a command in words: its number means nothing to the person.
  const std::string label = CommandName(command);
  if (message == kMsgUnknownCommand && label.empty()) {
    AfficheMessage(GetKuvMessage(kMsgUnnamedCommandUnknown));
    return;
  }
  const std::size_t start = prompt.find_first_not_of(' ');
  const std::string words = message == kMsgUnknownCommand || start == std::string::npos ? label : prompt.substr(start);
  char line[kMessageLineSize];
  FormatText(line, sizeof line, GetKuvMessage(message), words.c_str());
  AfficheMessage(line);
}

void TKuvDoc::SetCouleurMessage(bool alert)
{
  if (fMainWindow != nullptr)
    fMainWindow->SetCouleurMessage(alert);
}

void TKuvDoc::PostAlerteCommand(std::uint32_t n)
{
  if (fAlertsOfTheRead) {
    fAlertsOfTheRead->push_back(n);
    return;
  }
  PostCommand(new TCommandAlerteKuV(kPostedAlertCommand, n));
}

void TKuvDoc::PostAlerteStrCommand(std::string_view text)
{
  PostCommand(new TCommandAlerteStrKuV(kPostedAlertCommand, text));
}

const char* TKuvDoc::GetPrefFileName() const
{
  return PreferenceDocFile;
}

void TKuvDoc::RestoreDocumentPrefs()
{
  if (fPrefs != nullptr)
    fPrefs->RestoreDocumentPrefs(GetPrefFileName());
}

std::int16_t TKuvDoc::SaveDocumentPrefs()
{
  return fPrefs != nullptr ? fPrefs->SaveDocumentPrefs(GetPrefFileName()) : 0;
}

void TKuvDoc::RemakePreferences(const char* name)
{
  PreferenceDoc::ReleaseDocumentPrefs(fPrefs);
  fPrefs = PreferenceDoc::InitDocumentPrefs(this, name);
  if (fPrefs == nullptr)
    throw platform::Failure(platform::kMemFull);
}

TKuvDocLayout::TKuvDocLayout(std::unique_ptr<platform::TFile> file, std::uint32_t creator)
    : TKuvDoc(std::move(file), creator, true)
{
  RemakePreferences(PreferenceDocLayoutFile);
}

const char* TKuvDocLayout::GetPrefFileName() const
{
  return PreferenceDocLayoutFile;
}

std::unique_ptr<platform::TFile> TKuvDocLayout::DoMakeFile(platform::CommandNumber command)
{
  std::uint32_t type = (command == platform::cSaveCopy && gOutputFormat == 8) ? 'TEXT' : 'KFLY';
  return std::make_unique<TKuvFile>(type, 'KUV1');
}
