// The state commands above 30999: switches and their buttons, the grid and drawing filter, the
// hidden-line modes, palettes and preference pages, the user box, library refresh, history replay
// and the database dump.
#include "database/AccessoireServices.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/ElemBase.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Selection.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/building/Accessoire2D.h"
#include "foundation/FormatText.h"
#include "foundation/Messages.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/system/FileName.h"
#include "shell/CommandHandlers.h"
#include "shell/EtatServices.h"
#include "shell/TKuVView.h"
#include "shell/TKuVWin.h"
#include "shell/TKuvDoc.h"
#include "widgets/PalKuV.h"
#include "widgets/PictButton.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::int16_t kMsgDatabaseSize = 162;
constexpr std::int16_t kMsgHistoryOn = 184;
constexpr std::int16_t kMsgHistoryOff = 185;
constexpr std::int16_t kQuestionRestorePrefs = 202;
constexpr std::int16_t kMsgAllDrawings = 225;
constexpr std::int16_t kMsgOneDrawing = 226;
constexpr std::int16_t kMsgElementCounts = 330;
constexpr std::int16_t kMsgReferencesRecomputed = 571;
constexpr std::int16_t kMsgReferencesSkipped = 572;
constexpr std::int16_t kMsgReferencesMore = 578;
constexpr std::int16_t kMsgLibraryEntry = 579;
// The skipped references the report names one by one; the rest it counts.
constexpr std::size_t kSkippedListed = 6;
constexpr std::uint32_t kHistorySound = 0x50000;
constexpr std::int16_t kDocumentWindowView = 1000;

// The settings page and the list page last opened, shared by every document.
std::int32_t gLastPreferenceDocCommandNumber = 32100;
// Both variables hold a command number, not a page. 32189 and 32199 are replaced by the stored
// number and then looked up in kPageCommands, so a number kept here needs a row in that table.
// Before a list page has been opened, 32199 therefore acts as 32114 and shows the Layer page.
std::int32_t gLastPreferenceDocListeCommandNumber = 32114;
// Whether command 31004 shows (set) or hides (clear) the palettes next.
std::uint8_t gShowHidePal = 0;
std::uint8_t gScreenBuffer = 0;

// The handlers a state command is offered to before the state table, in this order; the first
// answer other than "not mine" is the command's answer.
constexpr HandlerSlot kStages[] = {HandlerSlot::Green, HandlerSlot::Plan, HandlerSlot::Print, HandlerSlot::Zoom};

// A snap switch: the flag it flips and the button that shows it.
struct SnapSwitch {
  std::int16_t command;
  // The flip goes through the method, and the flag is read back afterwards for the button. The two
  // members of a row must therefore concern the same setting, or the button would show the state
  // of another switch.
  void (PrefSnap::*swap)();
  std::uint8_t PrefSnap::*flag;
  std::uint32_t button;
};

// The history switch 31025 has no row here because it also handles the option key, a sound, a
// message and a colour; it has its own case in InitFonctionEtat.
constexpr SnapSwitch kSnapSwitches[] = {
    {31026, &PrefSnap::SwapSnap, &PrefSnap::fSnap, 'SNAP'},
    {31043, &PrefSnap::SwapAutoHist, &PrefSnap::fAutoHist, 'AHIS'},
    {31045, &PrefSnap::SwapZSnap, &PrefSnap::fZSnap, 'SNPZ'},
    {31046, &PrefSnap::SwapXSnap, &PrefSnap::fXSnap, 'SNPX'},
    {31047, &PrefSnap::SwapPSnap, &PrefSnap::fPSnap, 'SNPP'},
    {31048, &PrefSnap::SwapOSnap, &PrefSnap::fOSnap, 'SNPO'},
    {31049, &PrefSnap::SwapLSnap, &PrefSnap::fLSnap, 'SNPL'},
    {31050, &PrefSnap::SwapSnapExtremite, &PrefSnap::fSnapExtremite, 'SNPK'},
    {31051, &PrefSnap::SwapSnapGreen1, &PrefSnap::fSnapGreen1, 'SNPI'},
    {31052, &PrefSnap::SwapSnapGreen2, &PrefSnap::fSnapGreen2, 'SNPY'},
    {31056, &PrefSnap::SwapVSnap, &PrefSnap::fVSnap, 'SNPV'},
};

// A preference page command: the page and the number recorded as the last page of its kind (0: the
// command itself).
struct PageCommand {
  std::int16_t command;
  PreferencePage page;
  bool listPage;
  // Several commands can lead to one page: 32190 and 32110 both open Special and both record
  // 32110. The two Layer commands record themselves instead, because the closing test for 31028
  // compares the recorded number with the command just received.
  std::int16_t recorded;
};

constexpr PageCommand kPageCommands[] = {
    {32100, PreferencePage::Affichage, false, 32100},
    {32101, PreferencePage::Grid, false, 32101},
    {32102, PreferencePage::Snap, false, 32102},
    {32103, PreferencePage::ElemParam, false, 32103},
    {32110, PreferencePage::Special, false, 32110},
    {32190, PreferencePage::Special, false, 32110},
    {32111, PreferencePage::Print, false, 32111},
    {32197, PreferencePage::Print, false, 32111},
    {32121, PreferencePage::Perspective, false, 32121},
    {32191, PreferencePage::Perspective, false, 32121},
    {32123, PreferencePage::OpenGL, false, 32123},
    {32104, PreferencePage::StyleCot, true, 32104},
    {32193, PreferencePage::StyleCot, true, 32104},
    {32105, PreferencePage::StyleHac, true, 32105},
    {32106, PreferencePage::StyleTxt, true, 32106},
    {32194, PreferencePage::StyleTxt, true, 32106},
    {32107, PreferencePage::WorkingEnvironments, true, 32107},
    {32108, PreferencePage::Drawing, true, 32108},
    {32109, PreferencePage::Pref2, true, 32109},
    {32112, PreferencePage::AccLib, true, 32112},
    {32263, PreferencePage::AccLib, true, 32112},
    {32113, PreferencePage::Unit, true, 32113},
    {32114, PreferencePage::Layer, true, 0},
    {31028, PreferencePage::Layer, true, 0},
    {32117, PreferencePage::HuiLib, true, 32117},
    {32196, PreferencePage::HuiLib, true, 32117},
    {32120, PreferencePage::PersSection, true, 32120},
    {32192, PreferencePage::PersSection, true, 32120},
};

// The commands that start a tool, and the option its initialiser gets (-1: the command itself).
struct ToolCommand {
  std::int16_t command;
  // Only the sign matters to InitFonctionEtat: a negative value passes the command number to
  // IFonction, and any other value passes 0. For example, 31029 is initialised with 31029, while
  // 31054 is initialised with 0.
  std::int32_t option;
};
constexpr ToolCommand kToolCommands[] = {{31029, -1}, {31036, -1}, {31054, 0}, {31055, 0}, {32208, 0}};

// The palettes that show the entries of the three library lists.
constexpr std::uint32_t kPaletteAcc3D = 1021;
constexpr std::uint32_t kPaletteHui = 1022;
constexpr std::uint32_t kPaletteAcc2D = 1039;

// The commands the table carries out without anything registered elsewhere.
constexpr std::int16_t kOwnCommands[] = {31000, 31004, 31005, 31025, 31027, 31030, 31031, 31033, 31034,
                                         31035, 31037, 31038, 31039, 31040, 31041, 31042, 31057, 32099,
                                         32126, 32209, 32224, 32225, 32227, 32228, 32229, 32230, 32235,
                                         32242, 32255, 32260, 32302};

// General message n formatted with the arguments.
template <class... Args>
std::string FormatMessage(std::int16_t n, const Args&... args)
{
  char line[kMessageLineSize];
  FormatText(line, sizeof line, GetKuvMessage(n), args...);
  // The conversion to std::string copies the text, so the caller holds nothing that points into
  // the local buffer.
  return line;
}

// Works on any table whose rows have a command member. The result points into the table itself and
// is null when no row matches; if a number appeared twice, the first row would win.
template <class Row, std::size_t N>
const Row* FindRow(const Row (&rows)[N], std::int16_t command)
{
  for (const Row& row : rows)
    if (row.command == command)
      return &row;
  return nullptr;
}

bool IsPaletteToShowOrHide(const platform::TWindow& w)
{
  // Windows signed 'pkuv' take part, except the three identifiers listed. A window with another
  // signature takes part only if its identifier is 'PRFA'. Commands 31004 and 31005 share this
  // test, so a change here affects both.
  if (w.GetStandardSignature() == 'pkuv') {
    std::uint32_t id = w.GetIdentifier();
    return id != 1001 && id != 1002 && id != 1015;
  }
  return w.GetIdentifier() == 'PRFA';
}

platform::TWindow* FindWindow(const TKuvDoc& doc, platform::IdentifierType id)
{
  // A window that is still in the document's list but closed is passed over, so null means "not
  // open" as well as "not there". The document keeps ownership of the window returned.
  for (const auto& w : doc.GetWindows())
    if (w->GetIdentifier() == id && w->IsOpen())
      return w.get();
  return nullptr;
}

// The box limits of the database and of the base settings take the corners.
void SetUserBox(TKuvDoc& doc, XPoint3 low, XPoint3 high)
{
  // The limits live in two places, the annex parameters and the optional base settings. Both are
  // written here so that they agree; when the settings record is absent, only the annex is
  // updated.
  BaseDD* base = doc.GetBase();
  AnnexParam& annex = base->GetAnnexParam();
  annex.fBoite1 = low;
  annex.fBoite2 = high;
  if (BaseParam* settings = doc.GetPreferences()->fBaseParam) {
    settings->fXMin.Set(low.x);
    settings->fYMin.Set(low.y);
    settings->fZMin.Set(low.z);
    settings->fXMax.Set(high.x);
    settings->fYMax.Set(high.y);
    settings->fZMax.Set(high.z);
  }
  doc.DocumentModified(1);
  doc.Tracer(2);
}

void RefreshLibrary(TKuvDoc& doc, Liste* list)
{
  // The cast gives null for a null list as well as for a list of another type. In both cases the
  // update is skipped and CalculEncombrement still runs.
  if (auto* libraries = dynamic_cast<BddListe*>(list))
    libraries->UpdateAll(&doc);
  doc.GetBase()->CalculEncombrement(1);
}

// The line that says why one drawing reference kept its content: its library's name, its drawing.
std::string SkippedLine(BaseDD& base, std::uint32_t id, ElemSymbole2D::Recalcul why)
{
  // One message per reason, in the order of the reasons after "done"; the copied drawing's before.
  constexpr std::int16_t kFirstReason = 573;
  constexpr std::int16_t kCopiedDrawing = 570;
  // The entry and drawing numbers are copied out before the Unlock below, and the element is not
  // touched after it. An identifier that no longer leads to an Accessoire2D gives 0 for both.
  auto* reference = dynamic_cast<Accessoire2D*>(base.GetElem(id));
  const std::uint32_t entry = reference != nullptr ? reference->GetBibID() : 0;
  const std::int32_t drawing = reference != nullptr ? reference->GetDessin() : 0;
  base.Unlock();
  // The library's file name as the person chose it, without its folder.
  std::string file;
  Liste* libraries = base.GetAcc2Liste();
  // Entry 0 means no library, so it is not looked up. The file name is likewise copied into a
  // string before the list is unlocked, and it stays empty when the entry or its file name is
  // missing.
  auto* library = dynamic_cast<ElemBddListe*>(libraries != nullptr && entry != 0 ? libraries->GetElement(entry) : nullptr);
  if (library != nullptr && library->GetFileName().IsValid())
    file = library->GetFileName().GetPath().filename().string();
  if (libraries != nullptr)
    libraries->Unlock();
  char name[kMessageLineSize] = {};
  // Without a file name, the line falls back on the entry number. A real file name goes through
  // "%s" rather than serving as the format, so a percent sign in it is printed as it stands.
  if (file.empty())
    FormatText(name, sizeof name, GetKuvMessage(kMsgLibraryEntry), static_cast<std::int32_t>(entry));
  else
    FormatText(name, sizeof name, "%s", file.c_str());
  char line[kMessageLineSize];
  // The message number follows from the enumerator's value: 1 gives 573 + 1 - 1 = 573, and 3 gives
  // 575. The order of Recalcul and the order of the messages must therefore change together;
  // kCopie is the exception, with its own message 570.
  const auto message = why == ElemSymbole2D::Recalcul::kCopie
                           ? kCopiedDrawing
                           : static_cast<std::int16_t>(kFirstReason + static_cast<int>(why) - 1);
  FormatText(line, sizeof line, GetKuvMessage(message), name, drawing);
  return line;
}

// Says how many drawing references a refill recomputed in the status line, and when it left some as
// they were, names them in a report with the reason for each.
void TellRecomputed(TKuvDoc& doc, const RapportRecalculAcc2& report)
{
  char line[kMessageLineSize];
  const auto done = static_cast<std::int32_t>(report.faits);
  if (report.sautes.empty())
    FormatText(line, sizeof line, GetKuvMessage(kMsgReferencesRecomputed), done);
  else
    FormatText(line, sizeof line, GetKuvMessage(kMsgReferencesSkipped), done,
               static_cast<std::int32_t>(report.sautes.size()));
  // Into the document's own status line, whatever view the menu left as the target, and as the
  // command's last word, so that its prompt does not replace it.
  doc.AfficheMessage(line);
  doc.SayLastWord(line);
  if (report.sautes.empty())
    return;
  // The first line is copied because the buffer is used again below for the closing count. With 8
  // skipped references, the report names 6 and then says 2 more; with exactly 6, there is no
  // closing line.
  std::string text = line;
  for (std::size_t i = 0; i < report.sautes.size() && i < kSkippedListed; ++i)
    text += "\n" + SkippedLine(*doc.GetBase(), report.sautes[i].first, report.sautes[i].second);
  if (report.sautes.size() > kSkippedListed) {
    FormatText(line, sizeof line, GetKuvMessage(kMsgReferencesMore),
               static_cast<std::int32_t>(report.sautes.size() - kSkippedListed));
    text += "\n";
    text += line;
  }
  QuestionStr(kQuestionView, text.c_str());
}

// Writes the database dump; false when the file cannot be made.
bool WriteDump(BaseDD& base)
{
  std::FILE* f = platform::fopenInExeDir("InfoBDD.txt", "w");
  if (f == nullptr)
    return false;
  // The accented letter is written as its two UTF-8 bytes. A hexadecimal escape runs on through
  // every hexadecimal digit that follows, which works here because the next letter is "m"; before
  // a letter from a to f, the string would have to be split.
  std::fputs("tp=type, id=identifier, pr=pere, fp=frere (m\xC3\xAAme pere), mr=mere, fm frere (m\xC3\xAAme mere)\n", f);
  std::fputs("f=1er fils,flag,tai=taille, tam=taille maxi,tah=taille historique\n\n", f);
  for (const char* legend : {"flag++++PERSuuuus---pvvvvvvcecss", "flag++++PERSuuuueHsmrcnecctafaee",
                             "flag++++PERSuuuulIiiolecaaylfcll", "flag++++PERSuuuucSmntifrclpaahee",
                             "flag++++PERSuuuuaTpmhpfahqebcetc", "flag++++PERSuuuuu----vvvvvv-----"})
    std::fprintf(f, "type objet\t        id\t  pere\t    fp\t  mere\t    fm\t  fils\tflag----\t%s\ttai\ttam\ttah\n",
                 legend);
  // Identifiers start at 1 and the last one equals the element count, so the bound is inclusive.
  // Identifiers for which GetElem returns null leave no line in the dump.
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
    if (ElemBase* e = base.GetElem(id))
      e->PrintElem(f);
  std::fputs("tp\tid\tpr\tfp\tmr\tfm\tf\tflag----\tflag++++PERSuuuuu----vvvvvv-----\ttai\ttam\ttah\n", f);
  std::fputs("\nFIN\n", f);
  std::fclose(f);
  base.Unlock();
  return true;
}

class EtatHandler final : public CommandHandler {
public:
  std::int16_t DoCommand(TKuvDoc& doc, std::int16_t command) override { return doc.InitFonctionEtat(command); }
  bool Handles(std::int16_t command) const override
  {
    // The answer follows the same order as InitFonctionEtat: the stages first, then the tables,
    // then the commands of the switch. No document is passed in, so the working-plane stage is
    // asked here even though InitFonctionEtat skips it in a layout.
    for (HandlerSlot slot : kStages)
      if (CommandHandler* stage = GetCommandHandler(slot); stage != nullptr && stage->Handles(command))
        return true;
    if (command == 32189 || command == 32199)
      return PreferencePagesRegistration::Get() != nullptr;
    if (FindRow(kSnapSwitches, command) != nullptr)
      return true;
    if (FindRow(kPageCommands, command) != nullptr)
      return PreferencePagesRegistration::Get() != nullptr;
    // A tool command counts as handled only while a maker is registered for it. The page commands
    // depend on the registered preference pages in the same way, so the answer can change with
    // what has been registered.
    if (FindRow(kToolCommands, command) != nullptr)
      return FindToolMaker(static_cast<std::uint32_t>(command)) != nullptr;
    // kOwnCommands repeats the case labels of the switch in InitFonctionEtat. A new case needs its
    // number there too, otherwise this method denies a command that DoCommand would carry out.
    return std::find(std::begin(kOwnCommands), std::end(kOwnCommands), command) != std::end(kOwnCommands);
  }
};

}  // namespace

void RegisterEtatHandler()
{
  // The local static is built on the first call and lasts until the program ends, so the
  // registered pointer stays valid.
  static EtatHandler handler;
  RegisterCommandHandler(HandlerSlot::Etat, &handler);
}

std::int16_t TKuvDoc::InitFonctionEtat(std::int16_t command)
{
  for (HandlerSlot slot : kStages) {
    CommandHandler* handler = GetCommandHandler(slot);
    // The working plane has no commands in a layout.
    if (handler == nullptr || (slot == HandlerSlot::Green && IsLayout()))
      continue;
    // An error code also ends the search, since only kCmdNotMine passes the command on to the next
    // stage.
    if (std::int16_t answer = handler->DoCommand(*this, command); answer != kCmdNotMine)
      return answer;
  }
  // The replacement comes after the stages, which see 32189 and 32199 unchanged, and before the
  // table lookups, which need the real page number.
  if (command == 32189)
    command = static_cast<std::int16_t>(gLastPreferenceDocCommandNumber);
  if (command == 32199)
    command = static_cast<std::int16_t>(gLastPreferenceDocListeCommandNumber);
  const bool option = IsKuvOptionKeyDown();
  PrefSnap* snap = fPrefs != nullptr ? fPrefs->fPrefSnap : nullptr;

  // Without snap settings, the command goes on to the switch, which has no case for these numbers,
  // and ends as an unknown command.
  if (const SnapSwitch* row = FindRow(kSnapSwitches, command); row != nullptr && snap != nullptr) {
    (snap->*row->swap)();
    UpdatePictButtonState(row->button, snap->*row->flag != 0);
    return kCmdDone;
  }
  if (const ToolCommand* row = FindRow(kToolCommands, command)) {
    const ToolMaker* maker = FindToolMaker(static_cast<std::uint32_t>(command));
    if (maker != nullptr) {
      // The box is made visible in the settings and in the annex before the tool is built, so it
      // stays visible even if the tool is then not created or its initialisation fails.
      if (command == 32208) {
        if (fPrefs->fBaseParam != nullptr)
          fPrefs->fBaseParam->fVisible = 1;
        fBase->GetAnnexParam().fBoiteVisible = 1;
      }
      std::unique_ptr<Fonction> tool = (*maker)(static_cast<std::uint32_t>(command));
      if (tool == nullptr)
        return kCmdDone;
      const std::uint32_t init = row->option < 0 ? static_cast<std::uint32_t>(command) : 0;
      // The tool is initialised before it becomes the active one. On an error, the unique_ptr
      // destroys it and SetNewActiveFonction is never reached; on success, ownership passes on
      // with the move.
      if (std::int16_t err = tool->IFonction(this, init); err != 0)
        return err;
      SetNewActiveFonction(std::move(tool));
      return kCmdDone;
    }
  }
  if (const PageCommand* row = FindRow(kPageCommands, command)) {
    if (PreferencePages* pages = PreferencePagesRegistration::Get()) {
      std::int32_t& last = row->listPage ? gLastPreferenceDocListeCommandNumber : gLastPreferenceDocCommandNumber;
      const std::int32_t recorded = row->recorded != 0 ? row->recorded : command;
      // The drawings and layers pages close again when asked for twice in a row.
      if ((command == 32108 || command == 31028) && last == command) {
        // Suppose 32108 is sent three times. The first opens the page and records 32108, the
        // second finds 'PRF2' open and closes it, and the third finds no open window and selects
        // the page again. A page closed by other means is reopened in the same way.
        if (platform::TWindow* page = FindWindow(*this, 'PRF2')) {
          page->Close();
          return kCmdDone;
        }
      }
      last = recorded;
      pages->SelectPage(*this, row->page);
      return kCmdDone;
    }
  }

  switch (command) {
    case 31000:
      CreatePalTool();
      return kCmdDone;
    case 32235:
      CreatePalCoord();
      return kCmdDone;
    case 32230:
      CreatePalWin(1015, fPrefs->fWindowParam != nullptr ? &fPrefs->fWindowParam->fRects[2] : nullptr, false);
      return kCmdDone;
    case 32126:
      if (PalKuV* palette =
              CreatePalWin(1068, fPrefs->fWindowParam != nullptr ? &fPrefs->fWindowParam->fRects[4] : nullptr,
                           false))
        palette->MaxSize();
      return kCmdDone;
    case 32302:
      if (TKuVView* view = GetDrawingView(); view != nullptr && !view->IsTarget())
        view->BecomeTarget();
      return kCmdDone;
    case 31004: {
      std::vector<platform::TWindow*> windows;
      for (const auto& w : GetWindows())
        if (IsPaletteToShowOrHide(*w))
          windows.push_back(w.get());
      // The flag starts at 0, so the first use hides the palettes and the second shows them. It is
      // flipped only after the loop, so that every window gets the same treatment.
      for (platform::TWindow* w : windows)
        w->Show(gShowHidePal != 0, true);
      gShowHidePal = gShowHidePal != 0 ? 0 : 1;
      return kCmdDone;
    }
    case 31005: {
      // The palettes are gathered first, so that a change DiscardPalette makes to the document's
      // window list cannot disturb the loop over that list.
      std::vector<PalKuV*> palettes;
      for (const auto& w : GetWindows())
        if (IsPaletteToShowOrHide(*w))
          if (auto* palette = dynamic_cast<PalKuV*>(w.get()))
            palettes.push_back(palette);
      for (PalKuV* palette : palettes)
        DiscardPalette(palette);
      gShowHidePal = gShowHidePal != 0 ? 0 : 1;
      return kCmdDone;
    }
    case 31025:
      // The call starts again from the top, so the stages are offered 32102 as well. It goes no
      // deeper, because 32102 is a page command and does not look at the option key.
      if (option)
        return InitFonctionEtat(32102);
      if (snap == nullptr)
        return kCmdDone;
      // The flag is flipped first; the message, the button and the message colour are then all
      // taken from its new value.
      snap->SwapHist();
      MessageSonore(kHistorySound);
      AfficheMessage(GetKuvMessage(snap->fHist != 0 ? kMsgHistoryOn : kMsgHistoryOff));
      UpdatePictButtonState(PrefSnap::kControlHist, snap->fHist != 0);
      SetCouleurMessage(snap->fHist != 0);
      return kCmdLibraryMissing;
    case 31027:
      if (option)
        return InitFonctionEtat(32101);
      if (fPrefs->fTrame != nullptr) {
        fPrefs->fTrame->SwapTrame();
        UpdatePictButtonState(Trame::kControlCalage, fPrefs->fTrame->fCalage != 0);
      }
      return kCmdDone;
    case 31037:
    case 31038:
      if (fPrefs->fTrame != nullptr)
        fPrefs->fTrame->fAngle.Set(0.0);
      Tracer(3);
      return kCmdDone;
    case 31039:
      // The sign of fCurrentDrawing holds the mode and its magnitude the drawing. From 5, the
      // command stores -5 and shows all drawings; the next use restores 5 and shows that one
      // alone. Zero has no drawing to return to, so the list page opens instead.
      if (option || fCurrentDrawing == 0) {
        if (PreferencePages* pages = PreferencePagesRegistration::Get()) {
          // Recorded by hand because this path does not go through kPageCommands. A following
          // 32108 then finds its own number and closes the page.
          gLastPreferenceDocListeCommandNumber = 32108;
          pages->SelectPage(*this, PreferencePage::Drawing);
        }
        return kCmdDone;
      }
      fCurrentDrawing = -fCurrentDrawing;
      if (fCurrentDrawing > 0) {
        AfficheMessage(GetKuvMessage(kMsgOneDrawing));
        std::uint32_t drawing = static_cast<std::uint32_t>(fCurrentDrawing);
        fBase->DoToAll(ShowOnlyDrawing, &drawing);
      } else {
        AfficheMessage(GetKuvMessage(kMsgAllDrawings));
        fBase->DoToAll(ShowAllDrawing, nullptr);
      }
      Tracer(3);
      UpdatePictButtonState('DRWG', fCurrentDrawing > 0);
      return kCmdDone;
    case 31040:
      DoMenuCommand(32108);
      return kCmdDone;
    case 31041:
    case 31042:
    case 31057:
      UpdatePersOnOff(command);
      Tracer(3);
      return kCmdDone;
    case 32225:
      gScreenBuffer = gScreenBuffer != 0 ? 0 : 1;
      PrintMessage("Screen Buffer : %s", gScreenBuffer != 0 ? "enabled" : "disabled");
      return kCmdDone;
    case 31030:
      SaveGlobalsPrefsKuv();
      return kCmdDone;
    case 31031:
      if (Question2(kQuestionRestorePrefs) == 'okok')
        RestoreGlobalsPrefsKuv();
      return kCmdDone;
    case 31033:
      RefreshLibrary(*this, fBase->GetAcc3Liste());
      UpdatePalKuV(kPaletteAcc3D, 0);
      Tracer(1);
      return kCmdDone;
    case 31034:
      RefreshLibrary(*this, fBase->GetHuiListe());
      UpdatePalKuV(kPaletteHui, 0);
      Tracer(1);
      return kCmdDone;
    case 31035:
      // The references keep a copy of their library's drawing: a library changed on disk shows
      // only once they are filled again from the reloaded file.
      RefreshLibrary(*this, fBase->GetAcc2Liste());
      UpdatePalKuV(kPaletteAcc2D, 0);
      {
        const RapportRecalculAcc2 report = RecalculSymboles2D(*fBase, option ? 1 : 0);
        // RefreshLibrary has already made this call, but the references have been refilled since,
        // so it is repeated before the redraw.
        fBase->CalculEncombrement(1);
        Tracer(1);
        TellRecomputed(*this, report);
      }
      return kCmdDone;
    // These numbers are accepted without doing anything. Without the cases, they would reach the
    // end of the method and be reported as unknown.
    case 32099:
    case 32224:
    case 32242:
      return kCmdDone;
    case 32209:
      SetUserBox(*this, {}, {});
      return kCmdDone;
    case 32255: {
      XPoint3 low;
      XPoint3 high;
      fBase->GetEncombrement(&low, &high);
      SetUserBox(*this, low, high);
      return kCmdDone;
    }
    case 32227:
      // With the option key, the command counts elements by kind and stops there. Without it, the
      // size figures go to the status line and the dump is written.
      if (option) {
        CompterElement();
        return kCmdDone;
      }
      AfficheMessage(FormatMessage(kMsgDatabaseSize, std::int32_t(fBase->GetNbElem()), std::int32_t(fBase->GetTaille()),
                                   std::int32_t(fBase->GetNbSelection(1)), std::int32_t(fBase->GetTailleSelection())));
      WriteDump(*fBase);
      return kCmdDone;
    case 32228:
      Tracer(1);
      return kCmdDone;
    case 32229:
      fBase->ReserveData();
      fBase->ExecuteAllHistorique(1);
      Tracer(1);
      return kCmdDone;
    case 32260:
      OpenSecondWindow();
      return kCmdDone;
    default:
      break;
  }
  // Numbers without a case arrive here, and so do tool and page commands whose maker or pages are
  // not registered, since their table branches fall through instead of returning.
  AfficheCommande(kMsgUnknownCommand, command, {});
  return kCmdNotMine;
}

void TKuvDoc::OpenSecondWindow()
{
  platform::TWindow* window = platform::TViewServer::NewTemplateWindow(kDocumentWindowView, this);
  if (window == nullptr)
    return;
  auto* view = dynamic_cast<TKuVView*>(window->FindSubView('VKUV'));
  if (view != nullptr) {
    // The drawing mode comes from the global preferences, not from the document's own, and the
    // view keeps its initial mode when they are absent.
    if (gPref != nullptr && gPref->fModeDessin != nullptr)
      view->SetDrawingMode(gPref->fModeDessin->fMode);
    view->SetDrawArea(true);
    TDessin* drawing = view->GetDessin();
    TDessin* source = GetDessin();
    if (drawing != nullptr && source != nullptr) {
      for (std::uint32_t n = 0; n < TDessin::kNbPhotos; ++n) {
        Photo photo;
        source->GetPhoto(n, &photo);
        drawing->SetPhoto(n, photo);
      }
      // The index is set once the photos are in place, because the scale below is taken from the
      // new drawing's current photo.
      drawing->SetIndexPhoto(source->GetIndexPhoto());
      // The colour is handed over by address, from the database's annex parameters, so the drawing
      // relies on that database object staying alive.
      drawing->SetBackgroundColorPtr(&fBase->GetAnnexParam().fCouleurFond);
      Photo current;
      drawing->GetCurrentPhoto(&current);
      XPoint2 centre = current.fOffset;
      drawing->SetScale(&centre, current.fNumerator, current.fDenominator, 1);
    }
  }
  // Opening comes last, once the view is set up. It also happens when no 'VKUV' view was found, in
  // which case the window opens without this preparation.
  window->Open();
}

void TKuvDoc::UpdatePersOnOff(std::int32_t command)
{
  PersParam* pers = fPrefs != nullptr ? fPrefs->fPersParam : nullptr;
  // The command received is the state being left, and next is both the new state and the number of
  // the button's picture. The cycle runs 31042, 31041, 31057 and back to 31042. Without a settings
  // record, next stays 31042 and the view's display is switched off.
  std::int16_t next = 31042;
  if (pers != nullptr) {
    if (command == 31042) {
      pers->fHiddenLineDisplay = 1;
      pers->fSectionOn = 0;
      next = 31041;
    } else if (command == 31041) {
      pers->fHiddenLineDisplay = 1;
      pers->fSectionOn = 1;
      next = 31057;
    } else {
      pers->fHiddenLineDisplay = 0;
    }
  }
  // The switch is the window's own: the view worked in and its button take it.
  if (TKuVView* view = GetDrawingView())
    view->SetHiddenLineDisplay(next != 31042, next == 31057);
  if (fMainWindow != nullptr)
    if (auto* button = dynamic_cast<TPictButton*>(fMainWindow->FindSubView('PERS')))
      button->SetPictureRsrcID(next, true);
}

void TKuvDoc::CompterElement()
{
  // kKinds comes last so that its value is the number of kinds and sizes the array. A new kind
  // goes before it, and also needs its place in the message at the end.
  enum Kind { kBloc, kOuv, kSegment, kArc, kTexte, kCotation, kAccessoire, kHuisserie, kContour, kPiece, kMaillage,
              kRaccord, kKinds };
  std::array<std::int32_t, kKinds> counts{};
  if (fBase == nullptr)
    return;
  for (std::uint32_t id = 1; id <= fBase->GetNbElem(); ++id) {
    ElemBase* e = fBase->GetElem(id);
    if (e == nullptr)
      continue;
    const std::uint32_t type = e->GetType();
    if (type == elemtype::kAccessoire3D) {
      // An accessory whose parent is a kOuv element counts as kHuisserie. One with parent 0, with
      // a parent that cannot be found or with a parent of another type counts as kAccessoire.
      ElemBase* father = e->GetIDPere() != 0 ? fBase->GetElem(e->GetIDPere()) : nullptr;
      ++counts[father != nullptr && father->GetType() == elemtype::kOuv ? kHuisserie : kAccessoire];
      continue;
    }
    switch (type) {
      case elemtype::kBloc: ++counts[kBloc]; break;
      case elemtype::kOuv: ++counts[kOuv]; break;
      case elemtype::kSegment3: ++counts[kSegment]; break;
      case elemtype::kCercle: ++counts[kArc]; break;
      case elemtype::kTexte: ++counts[kTexte]; break;
      case elemtype::kContour: ++counts[kContour]; break;
      case elemtype::kContourPiece: ++counts[kPiece]; break;
      case elemtype::kMultiFace: ++counts[kMaillage]; break;
      case elemtype::kRaccordL:
      case elemtype::kRaccordT:
      case 18: ++counts[kRaccord]; break;
      default:
        // Only the low byte is compared, unlike the cases above, which need the whole value. A
        // type of 0x10C, for example, has 0x0C = 12 as its low byte and counts as kCotation. Types
        // that match nothing are left out of the totals.
        if ((type & 0xFF) == 12)
          ++counts[kCotation];
        break;
    }
  }
  fBase->Unlock();
  // The arguments must stay in the order of the message's placeholders, since nothing here ties a
  // count to its label.
  AfficheMessage(FormatMessage(kMsgElementCounts, counts[kBloc], counts[kOuv], counts[kSegment], counts[kArc],
                               counts[kTexte], counts[kCotation], counts[kAccessoire], counts[kHuisserie],
                               counts[kContour], counts[kPiece], counts[kMaillage], counts[kRaccord]));
}

std::int16_t TKuvDoc::SaveGlobalsPrefsKuv()
{
  // SetPalPrefsKuv runs before the save so that what it puts in the settings is part of what is
  // written.
  SetPalPrefsKuv();
  return SaveDocumentPrefs();
}

void TKuvDoc::RestoreGlobalsPrefsKuv()
{
  RestoreDocumentPrefs();
  if (fPrefs == nullptr)
    return;
  if (WindowParam* places = fPrefs->fWindowParam) {
    // The loop starts at 1, so entry 0 is left alone. fRects and kRectWindows share one index: the
    // rectangle at i belongs to the window identified at i.
    for (int i = 1; i < WindowParam::kRects; ++i) {
      const platform::CLongRect_AC& r = places->fRects[i];
      // A rectangle without height or width counts as no saved place, and the window stays where
      // it is.
      if (r.top == r.bottom || r.left == r.right)
        continue;
      const std::uint32_t id = WindowParam::kRectWindows[i];
      platform::TWindow* window = FindWindow(*this, id);
      if (window == nullptr)
        continue;
      // These two windows take only the saved corner and keep their current size; the others take
      // the whole rectangle.
      if (id == 1015 || id == 1068)
        window->Locate({r.top, r.left}, true);
      else
        window->SetFrame({r.top, r.left, r.bottom, r.right}, true);
    }
  }
  if (PrefSnap* snap = fPrefs->fPrefSnap) {
    // Restoring the settings does not go through the switch commands, so their buttons are brought
    // into line here from the restored flags. A null settings record leaves the buttons unchanged.
    const std::pair<std::uint32_t, std::uint8_t> states[] = {
        {'HIST', snap->fHist},        {'SNAP', snap->fSnap},   {'SNPK', snap->fSnapExtremite},
        {'SNPI', snap->fSnapGreen1},  {'SNPY', snap->fSnapGreen2}, {'SNPX', snap->fXSnap},
        {'SNPO', snap->fOSnap},       {'SNPP', snap->fPSnap},  {'SNPL', snap->fLSnap},
        {'SNPZ', snap->fZSnap},       {'SNPV', snap->fVSnap}};
    for (const auto& [button, on] : states)
      UpdatePictButtonState(button, on != 0);
  }
}
