// The document's hidden-line runs: the perspective and section commands, the run on the document's
// drawing, the drawing of its result, the end-of-run messages, and the result kept as a new
// document or as a named drawing.
#include "shell/TKuvDocPers.h"

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/Coupe.h"
#include "database/ElemBase.h"
#include "database/DocumentServices.h"
#include "database/ElemD.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/KbArret.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "foundation/BDate.h"
#include "foundation/BilanPers.h"
#include "foundation/Fontes.h"
#include "foundation/Messages.h"
#include "foundation/TMemo.h"
#include "conversion/PersLumiere.h"
#include "conversion/PersTrace.h"
#include "hiddenline/core/ClipVueEngine.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/RapportPers.h"
#include "platform/framework/Application.h"
#include "platform/system/Memory.h"
#include "shell/CommandHandlers.h"
#include "shell/PostedCommands.h"
#include "shell/TKuVView.h"
#include "shell/TKuVWin.h"
#include "shell/TKuvDoc.h"


namespace {

constexpr std::int16_t kCmdViewpoint = 27000;
constexpr std::int16_t kCmdPers = 27001;
constexpr std::int16_t kCmdPersPlain = 27002;
constexpr std::int16_t kCmdPersSection = 27003;
constexpr std::int16_t kCmdNewDocForPers = 27011;
constexpr std::int16_t kCmdViewpointTarget = 27012;
constexpr std::int16_t kCmdAxonometric = 27013;
constexpr std::int16_t kCmdNewDrawing = 27014;
// The perspective and perspective-section preference pages.
constexpr std::int16_t kCmdPersPage = 32191;
constexpr std::int16_t kCmdSectionPage = 32192;
// Fits the view to the drawing.
constexpr std::int32_t kCmdFitView = 31022;
// The palette of the three clip-type buttons.
constexpr std::uint32_t kClipPalette = 1015;
// The selection tool, which a result document opens with.
constexpr std::int32_t kCmdSelectTool = 9997;
// The kind of document a result opens as.
constexpr platform::CommandNumber kNewResultDocument = 10;
// Every element of a result document carries this display bit.
constexpr std::uint32_t kFlagResultat = 0x40;
// Elements whose six display bits are all set are displayable.
constexpr std::uint32_t kAffichable = 0x7E0;

constexpr std::int16_t kMessageStop = 174;
constexpr std::int16_t kMessageFin = 165;
constexpr std::int16_t kMessageProbleme = 148;
constexpr std::int16_t kMessageDetailProbleme = 150;
constexpr std::int16_t kMessageResultatTropGrand = 151;
constexpr std::int16_t kMessagePasPret = 544;

// The settings file through which a result document takes the settings of its source, kept in the
// program's own preferences folder.
constexpr const char* kFichierReglagesTemporaire = PreferenceTempFile;

constexpr double kMegaOctet = 1048576.0;
// The object group header the result block holds besides the run's budget.
constexpr std::uint64_t kEnteteObjet = 184;

// Run results.
constexpr std::int16_t kFini = 0;
constexpr std::int16_t kArrete = 1;
constexpr std::int16_t kMemoire = 2;
// The result block object itself could not be made: told apart from a stop by the user.
constexpr std::int16_t kSansBloc = 3;

// The section of a run that any key or wheel turn stops; the keys are done when it closes.
class GiveWayToInput {
public:
  GiveWayToInput()
  {
    KbArretStart(0);
    KbArretGiveWayToInput();
  }
  ~GiveWayToInput() { KbArretEnd(); }
  GiveWayToInput(GiveWayToInput const&) = delete;
  GiveWayToInput& operator=(GiveWayToInput const&) = delete;
};

class PersCommandHandler : public CommandHandler {
public:
  std::int16_t DoCommand(TKuvDoc& doc, std::int16_t command) override { return doc.DoCmdPers(command); }
  bool Handles(std::int16_t command) const override
  {
    return (command >= kCmdViewpoint && command <= kCmdPersSection)
           || (command >= kCmdNewDocForPers && command <= kCmdNewDrawing);
  }
};

// The drawing's clip occluder: the list its primitives cut by, the screen list before any.
EqPers* ClipDuDessin(TDessin& drawing)
{
  auto* engine = dynamic_cast<ClipVueEngine*>(drawing.GetClipVue());
  if (engine == nullptr)
    return nullptr;
  return &engine->GetListe(drawing.GetClipCourant().value_or(ListeClip::Ecran));
}

// Sets every element's clip type and refreshes what shows it.
void ChangeTypeClip(TKuvDoc& doc, TDessin& drawing, std::int16_t type)
{
  drawing.SetTypeClip(type);
  if (DocumentServices* services = GetDocumentServices())
    services->UpdatePalKuV(&doc, kClipPalette);
  drawing.MiseAJourClipVol();
}

void ActionShowAllCalque(Liste* list, void*)
{
  if (list == nullptr)
    return;
  if (auto* layers = dynamic_cast<LCalque*>(list)) {
    for (std::uint32_t id = 1; id <= layers->GetNbElem(); ++id)
      if (auto* layer = static_cast<ECalque*>(layers->GetElement(id)))
        layer->SetState(ECalque::kShown);
    layers->Unlock();
  }
}

// A displayable element belongs to the new drawing; the others stay out of it.
void SetForNewDrawing(ElemBase& e, std::uint16_t drawing)
{
  if (e.Is(kAffichable))
    e.SetDrawingFlag(drawing, 1);
}

}  // namespace

void RegisterPersCommands()
{
  static PersCommandHandler handler;
  RegisterCommandHandler(HandlerSlot::Pers, &handler);
}

std::int16_t TKuvDoc::DoCmdPers(std::int16_t command)
{
  PersParam* settings = fPrefs != nullptr ? fPrefs->fPersParam : nullptr;
  switch (command) {
    case kCmdViewpoint:
    case kCmdViewpointTarget:
    case kCmdAxonometric:
      return StartTool(command, 0);
    case kCmdPers:
      CalculPers();
      return kCmdDone;
    case kCmdPersPlain:
    case kCmdPersSection:
      if (IsKuvOptionKeyDown()) {
        DoMenuCommand(command == kCmdPersPlain ? kCmdPersPage : kCmdSectionPage);
        return kCmdDone;
      }
      if (settings != nullptr)
        settings->fSectionOn = command == kCmdPersSection ? 1 : 0;
      CalculPers();
      return kCmdDone;
    case kCmdNewDocForPers:
      CreateNewDocForPers();
      return kCmdDone;
    case kCmdNewDrawing:
      CreateNewDrawing();
      return kCmdDone;
    default:
      return kCmdNotMine;
  }
}

PrmPers* TKuvDoc::MakeNewPrmPers()
{
  PersParam* settings = fPrefs != nullptr ? fPrefs->fPersParam : nullptr;
  CoupeParam* section = fPrefs != nullptr ? fPrefs->fCoupeParam : nullptr;
  if (CoupeListe* sections = fBase->GetCoupeListe(); sections != nullptr && section != nullptr) {
    std::uint32_t const nb = sections->GetNbElem();
    std::uint32_t n = settings != nullptr ? std::uint16_t(settings->fSection) : 0;
    if (n == 0 || n > nb)
      n = 1;
    if (nb > 0)
      if (auto* entry = static_cast<ElemCoupe*>(sections->GetElement(n)))
        *section = entry->GetCoupeParam();
    sections->Unlock();
  }
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || settings == nullptr)
    return nullptr;
  drawing->InitPrmPers();
  PrmPers* prm = drawing->GetClipVue() != nullptr ? drawing->GetClipVue()->GetPrmPers() : nullptr;
  if (prm == nullptr || drawing->GetProj() == nullptr)
    return nullptr;
  prm->Init(fBase, drawing->GetProj(), ClipDuDessin(*drawing), settings, section);
  return prm;
}

std::int16_t TKuvDoc::CalculPers()
{
  TDessin* drawing = GetDessin();
  std::int16_t typeClip = TDessin::kClipAucun;
  if (drawing != nullptr) {
    typeClip = drawing->GetTypeClip();
    ChangeTypeClip(*this, *drawing, TDessin::kClipAucun);
  }
  gBilanPers.RAZGenerale();
  RAZBufPers();
  PrmPers* prm = MakeNewPrmPers();
  if (prm == nullptr) {
    // The drawing's clip type comes back on every way out of a run.
    if (drawing != nullptr)
      ChangeTypeClip(*this, *drawing, typeClip);
    return kSansBloc;
  }
  PersParam& settings = *fPrefs->fPersParam;
  fBase->SetAccListeVisibleClip();
  fBase->UpdateScreenClipping(drawing, 0);

  // The view runs again into its last result's block: the objects in it are let go, the memory is
  // kept, so that a view moved with hidden lines on does not have the system clear tens of
  // megabytes of fresh pages at every step.
  std::unique_ptr<TMemo> previous = std::move(PersResult());
  LibereMemoirePers();
  std::int16_t result = kSansBloc;
  std::int32_t count = 0;
  std::unique_ptr<TMemo>& block = PersResult();
  if (previous != nullptr) {
    previous->UnlockAll();
    block = std::move(previous);
  } else {
    block.reset(new TMemo);
  }
  if (block != nullptr) {
    bool const durees = TKuVView::gAfficheDureeTracer;
    TKuVView::gAfficheDureeTracer = false;
    RapportPers report;
    report.Init();
    {
      // A zoom, a scroll or a close typed during the run would throw its picture away: the run
      // gives way to it, and the key is done once the run has stopped.
      const GiveWayToInput section;
      result = fBase->CalculPers(prm, block.get(), &count, &report, 1);
      if (result == kFini && settings.fShadowMode != 0 && settings.fFaces != 0) {
        RapportPers::Affiche(4);
        OmbrerSelonReglages(*prm, settings, *drawing->GetProj());
      }
      if (result == kFini && KbArret())
        result = kArrete;
    }
    if (result == kFini) {
      report.Stamp(3);
      TracerResultatPers();
      report.Stamp(4);
      PrintMessageFinPers(report, count);
    }
    TKuVView::gAfficheDureeTracer = durees;
  }
  ChangeTypeClip(*this, *drawing, typeClip);
  if (result == kArrete)
    SayLastWord(GetKuvMessage(kMessageStop));
  ProblemeFinPers(result, prm->GetTaillePlace() + kEnteteObjet, count);
  prm->LibereTableFac();
  if (result != kFini) {
    // A stopped or failed run holds only part of the objects: nothing may take it for a result (freeing
    // the block also takes it from the view's drawing).
    LibereMemoirePers();
  }
  gBilanPers.WriteFile();
  return result;
}

void TKuvDoc::TracerCache(TKuVView* view)
{
  if (CalculPers() != kArrete)
    return;
  // The view has already moved to its new projection: the last result no longer matches it, so the
  // elements are drawn there with every line (which also wipes a zoom's trail), and the status line
  // keeps saying that hidden lines were not removed.
  if (TDessin* drawing = view->GetDessin())
    drawing->SetPers(0);
  TracerElements(view);
  PrintMessage("%s", GetKuvMessage(kMessageStop));
}

void TKuvDoc::TracerCacheAutreFenetre(TKuVView& view)
{
  auto* window = dynamic_cast<TKuVWin*>(view.GetWindow());
  PersParam* pers = fPrefs != nullptr ? fPrefs->fPersParam : nullptr;
  if (window == nullptr || pers == nullptr) {
    TracerElements(&view);
    return;
  }
  // A run works on the document's window, its switch and its result block: for the time of the run
  // they are this window's, and the window worked in finds its own again afterwards, its two bytes
  // as they were (a step of the arrow keys clears the switch for its own redraws).
  struct WindowWorkedIn {
    TKuvDoc& doc;
    PersParam& pers;
    TKuVWin* window = doc.fMainWindow;
    std::uint8_t display = pers.fHiddenLineDisplay;
    std::uint8_t section = pers.fSectionOn;
    ~WindowWorkedIn()
    {
      doc.fMainWindow = window;
      pers.fHiddenLineDisplay = display;
      pers.fSectionOn = section;
    }
  } worked{*this, *pers};
  fMainWindow = window;
  TakeHiddenLineDisplayOf(window);
  TracerCache(&view);
}

void TKuvDoc::TracerResultatPers()
{
  TKuVView* view = GetDrawingView();
  TDessin* drawing = GetDessin();
  PrmPers* prm = drawing != nullptr && drawing->GetClipVue() != nullptr ? drawing->GetClipVue()->GetPrmPers() : nullptr;
  if (view == nullptr || prm == nullptr)
    return;
  PersParam* settings = fPrefs != nullptr ? fPrefs->fPersParam : nullptr;
  // The result is a flat picture drawn into the view's picture, with OpenGL as without: its lines and
  // hatches go there, and no frame of the display lists covers it.
  const OpenGLModeOff flat(*drawing, true);
  drawing->BeginDrawing(1);
  drawing->SetWrMode(TDessinDevice::kModeCopy);
  drawing->MiseAJourClipVol();
  drawing->SelectPen(0, 0, ColorFromClut(0));
  if (PersGroupe* objets = prm->GetObjet()) {
    if (EqPers* clip = ClipDuDessin(*drawing))
      clip->PartVisible(*objets);
    TraceOrdre(*objets, drawing, settings != nullptr ? settings->fShadowMode : 0);
  }
  fBase->Unlock();
  drawing->VisualiseCible();
  drawing->EndDrawing(fBase);
  drawing->SetPers(1);
  view->InvalidateAll(0, 0);
}

void TKuvDoc::PrintMessageFinPers(RapportPers& report, std::int32_t count)
{
  char durees[4][kPrecTimeFormatSize];
  char total[kPrecTimeFormatSize];
  for (std::int32_t i = 0; i < 4; ++i) {
    UnsignedWide d;
    PrecTimeDiff(&report.GetTemps(i), &report.GetTemps(i + 1), &d);
    PrecTimeFormat(&d, durees[i]);
  }
  UnsignedWide d;
  PrecTimeDiff(&report.GetTemps(0), &report.GetTemps(4), &d);
  PrecTimeFormat(&d, total);
  char line[kMessageLineSize];
  FormatText(line, sizeof line, GetKuvMessage(kMessageFin), count, static_cast<std::int32_t>(fBase->GetNbElem()),
             durees[0], durees[1], durees[2], durees[3], total);
  AfficheMessage(line);
  fMessagesAtRunStatus = fMessagesShown;
}

void TKuvDoc::ProblemeFinPers(std::int16_t result, std::uint64_t size, std::int32_t count)
{
  // A stop asked for by the user is told on the status line; it is no problem to alert about.
  if (result == kFini || result == kArrete)
    return;
  if (result == kPersNonPret) {
    PostAlerteStrCommand(GetKuvMessage(kMessagePasPret));
    return;
  }
  char detail[kMessageLineSize];
  FormatText(detail, sizeof detail, GetKuvMessage(kMessageDetailProbleme), count, static_cast<std::int32_t>(result));
  char line[kMessageLineSize];
  FormatText(line, sizeof line, GetKuvMessage(kMessageProbleme), static_cast<double>(size) / kMegaOctet,
             static_cast<double>(platform::FreeMemory()) / kMegaOctet, static_cast<const char*>(detail));
  PostAlerteStrCommand(line);
}

void TKuvDoc::CreateNewDocForPers()
{
  if (!HasPersResult())
    CalculPers();
  TDessin* drawing = GetDessin();
  PrmPers* prm = drawing != nullptr && drawing->GetClipVue() != nullptr ? drawing->GetClipVue()->GetPrmPers() : nullptr;
  Projection* projection = drawing != nullptr ? drawing->GetProj() : nullptr;
  if (!HasPersResult() || prm == nullptr || projection == nullptr || prm->GetObjet() == nullptr) {
    LibereMemoirePers();
    return;
  }
  std::size_t const before = platform::gApplication->GetDocuments().size();
  platform::gApplication->OpenNew(kNewResultDocument);
  auto const& documents = platform::gApplication->GetDocuments();
  auto* doc = documents.size() > before ? dynamic_cast<TKuvDoc*>(documents.back().get()) : nullptr;
  if (doc == nullptr || doc->GetBase() == nullptr) {
    LibereMemoirePers();
    return;
  }
  if (fPrefs != nullptr && doc->fPrefs != nullptr && fPrefs->SaveDocumentPrefs(kFichierReglagesTemporaire) == 0)
    doc->fPrefs->RestoreDocumentPrefs(kFichierReglagesTemporaire);
  BaseDD* dest = doc->GetBase();
  bool const written = fBase->PersToBaseDD(dest, prm, fPrefs->fPersParam, projection) == 0;
  if (written) {
    dest->DoToAllListe(ActionShowAllCalque, nullptr);
    for (std::uint32_t id = 1; id <= dest->GetNbElem(); ++id)
      if (ElemBase* e = dest->GetElem(id))
        e->FlagON(kFlagResultat);
    dest->Unlock();
    dest->SetFileAutoPersParam(doc);
  }
  PostCommand(new TCommandKuV(kCmdFitView, doc));
  // The result is there to be worked on: its lines are picked, moved and edited at once.
  PostCommand(new TCommandKuV(kCmdSelectTool, doc));
  if (!written) {
    // The empty document is neither named after the drawing nor saved: the user is told instead.
    doc->PostAlerteCommand(kMessageResultatTropGrand);
  } else if (fCurrentDrawing > 0 && IsKuvOptionKeyDown()) {
    DListe* drawings = fBase->GetDrawingListe();
    if (drawings != nullptr && static_cast<std::uint32_t>(fCurrentDrawing) <= drawings->GetNbElem()) {
      if (auto* named = static_cast<ElemD*>(drawings->GetElement(static_cast<std::uint32_t>(fCurrentDrawing)))) {
        char name[ElemD::kNameSize + 1] = {};
        named->GetName(name);
        doc->SetTitle(name);
        PostCommand(new TCommandKuV(platform::cSave, doc));
      }
    }
    if (drawings != nullptr)
      drawings->Unlock();
  }
  LibereMemoirePers();
}

void TKuvDoc::CreateNewDrawing()
{
  TDessin* drawing = GetDessin();
  PersParam* settings = fPrefs != nullptr ? fPrefs->fPersParam : nullptr;
  DListe* drawings = fBase->GetDrawingListe();
  if (drawing == nullptr || settings == nullptr || drawings == nullptr)
    return;
  ElemD record;
  record.IElemD(this);
  drawing->GetCurrentPhoto(&record.fPhoto);
  record.fIndexPhoto = drawing->GetIndexPhoto();
  drawing->GetPlanTravail(record.fPlanOrigine, record.fPlanNormale);
  record.fCalcul = !HasPersResult()              ? ElemD::kCalculAucun
                   : settings->fSectionOn == 0 ? ElemD::kCalculPerspective
                                               : ElemD::kCalculCoupe;
  record.SetPersParam(*settings);
  std::uint32_t const number = drawings->DialAdd2(this, &record);
  drawings->Unlock();
  if (number == 0)
    return;
  for (std::uint32_t id = 1; id <= fBase->GetNbElem(); ++id)
    if (ElemBase* e = fBase->GetElem(id))
      SetForNewDrawing(*e, static_cast<std::uint16_t>(number));
  fBase->Unlock();
}
