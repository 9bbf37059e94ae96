// The element command handlers: for each family a table of the commands that start a tool, the
// library a placing tool needs, and the actions carried out on the database at once.
#include "shell/ElementCommands.h"

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/ElemBase.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "foundation/Constructions.h"
#include "foundation/Messages.h"
#include "foundation/TMatrice4.h"
#include "platform/framework/Input.h"
#include "platform/framework/WindowSystem.h"
#include "shell/CommandHandlers.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"
#include "widgets/PalKuV.h"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

// Commands are looked up in range tables and either start a registered tool or run straight away
// on the document's database. A family handler asks its direct action first and its tool table
// second, and answers kCmdNotMine for the rest so that the document's chain tries the next slot.
// Direct actions that change elements call ReserveData beforehand and redraw afterwards where
// needed. The handlers are static objects put into their slots by RegisterElementCommandHandlers,
// which has to run before the document can find them. Printing commands bypass the slots and go to
// the registered printing service.
EVStr gInputTexte;

namespace {

// The library a placing tool needs loaded.
enum class Biblio : std::uint8_t { Aucune, Acc3, Hui, Acc2 };

// Commands first to last start the tool registered for them.
struct Outils {
  // Both bounds are inclusive, so {1400, 1400} stands for a single command.
  std::int16_t first;
  std::int16_t last;
  Biblio biblio = Biblio::Aucune;
};

// A direct action: answers kCmdNotMine for a command that is not its own.
using Action = std::int16_t (*)(TKuvDoc& doc, std::int16_t command);
using ActionConnue = bool (*)(std::int16_t command);

// 1208 and 1209 lie between the two rows, so this family declines them and the search moves on to
// the next slot.
constexpr Outils kSegment[] = {{1200, 1207}, {1210, 1215}};
constexpr Outils kCercle[] = {{1300, 1313}};
constexpr Outils kTexte[] = {{1400, 1400}, {1404, 1405}};
constexpr Outils kCota[] = {{1500, 1512}, {1514, 1518}};
// 1121 has a row of its own because the library is set per row: a row 1117 to 1121 would demand it
// for the whole range.
constexpr Outils kBloc[] = {{330, 332},     {1000, 1010},   {1012, 1024},   {1100, 1102},
                            {1106, 1107},   {1117, 1120},   {1121, 1121, Biblio::Hui},
                            {1122, 1122},   {23000, 23002}, {23008, 23010}};
constexpr Outils kAcc[] = {{1700, 1705, Biblio::Acc3}, {1706, 1708}, {1709, 1709, Biblio::Acc3},
                           {1750, 1750, Biblio::Hui},  {1751, 1758}};
constexpr Outils kAcc2D[] = {{2100, 2100, Biblio::Acc2}, {2101, 2104}, {2105, 2105, Biblio::Acc2}, {2106, 2108}};
// The moves 11021 to 11023 are absent because ActionManip carries them out without a tool.
constexpr Outils kManip[] = {{11000, 11005}, {11007, 11008}, {11010, 11010}, {11012, 11020}};
constexpr Outils kEdit[] = {{316, 316}, {9996, 9997}};

// The result points into the caller's table, so it stays valid as long as that table does. The
// first matching row wins, hence rows must not overlap if they name different libraries.
const Outils* TrouveOutil(std::span<const Outils> table, std::int16_t command)
{
  for (const Outils& o : table)
    if (command >= o.first && command <= o.last)
      return &o;
  return nullptr;
}

// Null until the element layer registers itself. The actions use the result unchecked and rely on
// their "Connue" function having been asked first.
ElementCommandServices* Services()
{
  return ElementCommandServicesRegistration::Get();
}

void Redessiner(TKuvDoc& doc, std::int16_t level)
{
  doc.Tracer(level);
}

// The library precondition: true when the library the settings name is loaded; otherwise the
// message is shown with a sound and the library palette opens.
bool BibliothequeChargee(TKuvDoc& doc, Biblio biblio)
{
  BaseDD* base = doc.GetBase();
  PreferenceDoc* prefs = doc.GetPreferences();
  // With no database or no settings there is nothing to check against, and the tool is allowed to
  // start.
  if (biblio == Biblio::Aucune || base == nullptr || prefs == nullptr)
    return true;
  Liste* liste = nullptr;
  EULong* entree = nullptr;
  std::int16_t message = 0;
  std::uint32_t palette = 0;
  // List, settings entry, message and palette must belong together in each case, since the code
  // below uses the four without looking at biblio again.
  switch (biblio) {
    case Biblio::Acc3:
      liste = base->GetAcc3Liste();
      entree = &prefs->fAcc3Param->fLibrary;
      message = 170;
      palette = 1021;
      break;
    case Biblio::Hui:
      liste = base->GetHuiListe();
      entree = &prefs->fHuiParam->fLibrary;
      message = 171;
      palette = 1022;
      break;
    // Acc2 is what remains here, because Aucune has already returned. A new library added to the
    // enum would land here too until it gets its own case.
    default:
      liste = base->GetAcc2Liste();
      entree = &prefs->fAcc2Param->fLibrary;
      message = 172;
      palette = 1039;
      break;
  }
  // The cast gives null for a missing list or one of another type; both tests below then fail and
  // the person gets the message.
  auto* bibliotheque = dynamic_cast<BddListe*>(liste);
  // With no library chosen, the starter library installed with the program is placed from.
  if (bibliotheque != nullptr && static_cast<std::uint32_t>(*entree) == 0)
    if (std::uint32_t first = bibliotheque->AddStarterLibrary(StarterLibraryRoot()); first != 0) {
      // Storing the new number in the settings makes the check below find the library just added,
      // and later placements use it as well. If the starter library gives 0, the entry stays 0.
      entree->Set(first);
      doc.UpdatePalKuV(palette, 0);
    }
  // A nonzero entry is not enough: the settings may name a library that the list does not hold, so
  // the library itself is looked up.
  if (bibliotheque != nullptr && bibliotheque->GetAccBase(static_cast<std::uint32_t>(*entree)) != nullptr)
    return true;
  doc.AfficheMessage(GetKuvMessage(message));
  platform::Beep();
  doc.OpenPaletteWhenShown(palette);
  return false;
}

// Starts the tool that command's maker makes for number.
std::int16_t OutilSous(TKuvDoc& doc, std::int16_t maker, std::uint32_t number)
{
  // The command that selects the maker and the number handed to it are separate. Select All, for
  // instance, uses the maker of 110 but passes the running repetitive tool's command. Without a
  // maker the answer is still kCmdDone, as the action that came before has been carried out.
  const ToolMaker* make = FindToolMaker(static_cast<std::uint32_t>(maker));
  if (make == nullptr)
    return kCmdDone;
  std::unique_ptr<Fonction> tool = (*make)(number);
  if (tool == nullptr)
    return kCmdDone;
  // On an error the new tool is destroyed on return, and the document keeps the tool it had.
  if (std::int16_t err = tool->IFonction(&doc, 0); err != 0)
    return err;
  // Ownership passes to the document, which drops the tool previously held in the same slot.
  doc.SetNewActiveFonction(std::move(tool));
  return kCmdDone;
}

std::int16_t ActionTexte(TKuvDoc& doc, std::int16_t command)
{
  if (command != 1497 && command != 1498)
    return kCmdNotMine;
  // The four-character code gives the direction: 1497 reads styles in, 1498 writes them out.
  Services()->TextStylesImportExportText(doc, command == 1497 ? 'read' : 'writ');
  if (PalKuV* palette = doc.GetPal(1023))
    palette->Update();
  return kCmdDone;
}

bool ActionTexteConnue(std::int16_t command)
{
  return (command == 1497 || command == 1498) && Services() != nullptr;
}

std::int16_t ActionBloc(TKuvDoc& doc, std::int16_t command)
{
  if (command != 1025)
    return kCmdNotMine;
  // The snapshot must come before the new elements are made, or undo would have no earlier state
  // to return to.
  doc.GetBase()->ReserveData();
  Services()->CrCourbeNiveau(doc);
  return kCmdDone;
}

bool ActionBlocConnue(std::int16_t command)
{
  return command == 1025 && Services() != nullptr;
}

// The three commands share one translation. With a move of (10, 0, 5), 11021 applies it with a
// count of 1, 11022 with the repeat count from the selection settings, and 11023 applies (-10, 0,
// -5) with a count of 1.
std::int16_t ActionManip(TKuvDoc& doc, std::int16_t command)
{
  if (command < 11021 || command > 11023)
    return kCmdNotMine;
  PreferenceDoc* prefs = doc.GetPreferences();
  BaseDD* base = doc.GetBase();
  DepParam& dep = *prefs->fDepParam;
  double sens = command == 11023 ? -1.0 : 1.0;
  TMatrice4 m;
  m.InitTranslate(sens * dep.fMoveX.Get(), sens * dep.fMoveY.Get(), sens * dep.fMoveZ.Get());
  std::uint32_t count = command == 11022 ? static_cast<std::uint32_t>(prefs->fSelectParam->fRepeat) : 1;
  base->ReserveData();
  base->Transformer(m, count);
  Redessiner(doc, 3);
  return kCmdDone;
}

bool ActionManipConnue(std::int16_t command)
{
  return command >= 11021 && command <= 11023;
}

// Command 9994: dimensions split span by span, accessories replaced by their library's elements.
void ExploseCotationsEtAccessoires(TKuvDoc& doc)
{
  constexpr std::uint32_t kSelection = 0x83E3;
  constexpr std::uint32_t kCotationL = 0x10C;
  constexpr std::uint32_t kAccessoire3D = 5;
  BaseDD& base = *doc.GetBase();
  // Ids are gathered before anything is split, because splitting changes the very list that
  // GetPremier and GetSuivant walk.
  std::vector<std::uint32_t> ids;
  for (ElemListe* e = base.GetPremier(); e != nullptr; e = base.GetSuivant())
    if (static_cast<ElemBase*>(e)->Is(kSelection))
      ids.push_back(e->GetID());
  base.Unlock();
  for (std::uint32_t id : ids) {
    ElemBase* e = base.GetElem(id);
    if (e == nullptr)
      continue;
    // The type is copied out while the element is at hand; after Unlock the pointer is no longer
    // used, and the services receive the id instead.
    std::uint32_t type = e->GetType();
    base.Unlock();
    if (type == kCotationL)
      Services()->ExploseCotationL(base, id);
    else if (type == kAccessoire3D)
      Services()->ExploseAcc3D(base, id);
  }
  base.Unlock();
  // Compacting waits until the loop is over, when none of the gathered ids is needed any more.
  base.Compacter();
}

// An edit action: whether it first takes an undo snapshot, whether it redraws afterwards (level 2),
// and whether it needs the element layer. The cut of the selection takes its own snapshot, and
// none when it cuts nothing.
struct Edition {
  std::int16_t command;
  bool snapshot;
  bool redraw;
  bool services;
};

// A row here also makes the command known to the edit family. Some flags are deliberately false
// because the case does the work itself: 23004 takes its snapshot only after the person confirms.
// For 319 the redraw flag is a mere starting value, replaced by what EditAll answers.
constexpr Edition kEditions[] = {
    {103, true, true, false},     {104, false, false, false},
    {105, true, true, false},     {106, true, true, false},      {110, false, false, false},
    {318, false, false, false},   {319, true, true, true},       {320, false, false, false},
    {333, true, true, false},     {334, true, true, false},      {335, true, true, false},
    {336, true, true, false},     {337, true, true, false},      {338, true, true, false},
    {9991, true, false, false},   {9992, true, false, false},    {9993, true, false, false},
    {9994, true, true, true},     {9995, true, true, true},      {10101, false, true, false},
    {10102, false, true, false},  {20007, true, false, false},   {23003, false, false, false},
    {23004, false, false, false}, {23005, true, false, false},   {23006, true, true, false},
    {23007, true, true, false},   {23011, true, true, false},
};

const Edition* TrouveEdition(std::int16_t command)
{
  for (const Edition& e : kEditions)
    if (e.command == command)
      return &e;
  return nullptr;
}

// The cut of the selection is carried out by the tool registered for 23003, run at once.
constexpr std::int16_t kCouperSelection = 23003;
// What a paste added. args: the number of elements.
constexpr std::int16_t kMsgPasted = 526;
constexpr std::int16_t kMsgPastedOne = 527;

// 23003 depends on its tool being registered, not on its row alone. Commands flagged for the
// element layer are unknown while that layer is absent, which keeps ActionEdit from calling a null
// service.
bool ActionEditConnue(std::int16_t command)
{
  const Edition* e = TrouveEdition(command);
  if (command == kCouperSelection)
    return FindToolMaker(kCouperSelection) != nullptr;
  return e != nullptr && (!e->services || Services() != nullptr);
}

// The box, on the drawing's plane, of the selected elements; false when none of them has one.
bool SelectionExtent(BaseDD& base, const Projection& projection, Rect2& extent)
{
  bool any = false;
  // Ids start at 1 and the count itself is included; an id without an element gives null and is
  // skipped.
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* e = base.GetElem(id);
    XPoint3 lo;
    XPoint3 hi;
    if (e == nullptr || !e->Is(elemflag::kPickableSelected) || e->GetEncombrement(&lo, &hi) == 0)
      continue;
    const std::optional<Rect2> box = ProjectedBox(projection, lo, hi);
    if (!box)
      continue;
    // The first box sets the extent outright, so whatever a default Rect2 holds cannot stretch the
    // result. Adding its corners again below changes nothing.
    if (!any)
      extent = *box;
    const XPoint2 low(box->xmin, box->ymin);
    const XPoint2 high(box->xmax, box->ymax);
    extent.AddPnt2(&low);
    extent.AddPnt2(&high);
    any = true;
  }
  base.Unlock();
  return any;
}

// A paste into a layout lands where the person looks: pasted elements the visible area does not
// wholly show (a model's plan pasted at its model coordinates lies far off the sheet) are moved
// together, keeping their places to each other, so that their extent is centred on the visible area.
void BringPasteIntoView(TKuvDoc& doc)
{
  TKuVView* view = doc.GetDrawingView();
  TDessin* drawing = view != nullptr ? view->GetDessin() : nullptr;
  Projection* projection = drawing != nullptr ? drawing->GetProj() : nullptr;
  Rect2 extent;
  // The order of the tests matters: the projection is checked before it is dereferenced, and a
  // non-null projection also proves that drawing is non-null for the lines below.
  if (!doc.IsLayout() || projection == nullptr || !SelectionExtent(*doc.GetBase(), *projection, extent))
    return;
  const std::optional<XPoint2> shift = ShiftIntoView(extent, drawing->GetUserRect());
  if (!shift)
    return;
  // The shift is known on the drawing's plane, but elements move in space. The extent's centre and
  // its shifted place are both taken back to space, and their difference is the translation.
  const XPoint2 from((extent.xmin + extent.xmax) / 2, (extent.ymin + extent.ymax) / 2);
  const XPoint2 to(from.x + shift->x, from.y + shift->y);
  const XVecteur3 move = projection->Proj3ToTrav3(projection->Proj2ToProj3(to))
                         - projection->Proj3ToTrav3(projection->Proj2ToProj3(from));
  TMatrice4 m;
  m.InitTranslate(move.x, move.y, move.z);
  // No snapshot is taken here: ActionEdit took one before the paste, so the paste and this move
  // share it.
  doc.GetBase()->Transformer(m, 1);
}

// Makes the tool registered for command and runs its commit without making it active.
void ExecuteOutil(TKuvDoc& doc, std::int16_t command)
{
  // The tool lives only for this call. It never reaches SetNewActiveFonction, so the person's
  // current tool stays active, and Do is skipped if initialization fails.
  const ToolMaker* make = FindToolMaker(static_cast<std::uint32_t>(command));
  if (make == nullptr)
    return;
  std::unique_ptr<Fonction> tool = (*make)(static_cast<std::uint32_t>(command));
  if (tool != nullptr && tool->IFonction(&doc, 0) == 0)
    tool->Do();
}

std::int16_t ActionEdit(TKuvDoc& doc, std::int16_t command)
{
  const Edition* edition = TrouveEdition(command);
  if (edition == nullptr)
    return kCmdNotMine;
  BaseDD* base = doc.GetBase();
  Fonction* repetitive = doc.GetRepetitive();
  // Cutting or copying nothing would only empty the clipboard the user may still want.
  if ((command == 103 || command == 104) && base->GetNbSelection(1) == 0)
    return kCmdDone;
  // This comes after the empty-selection test, so a cut that does nothing leaves no snapshot
  // behind.
  if (edition->snapshot)
    base->ReserveData();
  bool redraw = edition->redraw;
  switch (command) {
    case 103:
      base->Couper();
      break;
    case 104:
      base->Copier();
      break;
    case 105: {
      base->Coller(&doc);
      BringPasteIntoView(doc);
      // This case returns by itself and never reaches the common redraw at the end, so it redraws
      // here, once the elements are in their final place.
      Redessiner(doc, 2);
      const std::int16_t answer = OutilSous(doc, 105, 105);
      // The paste says what it added: the pasted elements are the selection.
      const std::int32_t pasted = static_cast<std::int32_t>(base->GetNbSelection(1));
      char line[kMessageLineSize];
      // Zero takes the plural message too, with 0 as its number.
      if (pasted == 1)
        FormatText(line, sizeof line, GetKuvMessage(kMsgPastedOne));
      else
        FormatText(line, sizeof line, GetKuvMessage(kMsgPasted), pasted);
      // Said after OutilSous, so that nothing the tool shows while starting comes later than the
      // count.
      doc.SayLastWord(line);
      return answer;
    }
    case 106:
      if (repetitive != nullptr) {
        repetitive->GetLastPntS().pntC.ForceALaVole();
        if (TKuVView* view = doc.GetDrawingView())
          view->SendMouseMovedEvent();
      }
      base->Effacer(1);
      break;
    case 110:
      base->SelectAll(&doc);
      // The number tells the new tool which repetitive tool was running, or 110 if there was none.
      return OutilSous(doc, 110, repetitive != nullptr ? repetitive->GetCommand() : 110);
    case 318:
      base->DeselectAll(&doc, 1);
      break;
    case 319:
      redraw = Services()->EditAll(doc) != 0;
      break;
    case 320: {
      PreferenceDoc* prefs = doc.GetPreferences();
      doc.CreatePalWin(1065, prefs != nullptr ? &prefs->fWindowParam->fRects[8] : nullptr, false);
      break;
    }
    case 333:
      base->Grouper(doc.GetPreferences()->fElemParam, 1, 1, 1, 0);
      break;
    case 334:
      base->Degrouper();
      break;
    case 335:
      base->Cacher();
      break;
    case 336:
      base->AnnulerCacher();
      break;
    case 337:
      base->InverserCacher();
      break;
    case 338:
      base->Isoler();
      break;
    case 9991:
      base->SelectConjoint(&doc);
      break;
    case 9992:
      base->SelectAntecedant(&doc);
      break;
    case 9993:
      base->SelectDependant(&doc);
      break;
    case 9994:
      ExploseCotationsEtAccessoires(doc);
      break;
    case 9995:
      Services()->ExploseSelection(doc);
      break;
    case 10101:
      base->Undo(&doc);
      break;
    case 10102:
      base->Redo(&doc);
      break;
    case kCouperSelection:
      ExecuteOutil(doc, command);
      break;
    case 23004:
      // Any other answer leaves the database untouched and without a snapshot.
      if (Question(1054, 183) == 'remo') {
        base->ReserveData();
        base->EffaceAllHist();
      }
      break;
    case 23005:
      base->EffaceHist();
      break;
    case 23006:
      base->Recentre();
      break;
    case 23007:
      base->CleanUp();
      break;
    case 23011:
      base->EffaceLiaison();
      break;
    default:
      break;
  }
  if (redraw)
    Redessiner(doc, 2);
  return kCmdDone;
}

// One family: its tool table and its direct actions.
class FamilyHandler : public CommandHandler {
public:
  // The span refers to the static table without copying it; the test for kTexte in DoCommand
  // depends on that.
  FamilyHandler(std::span<const Outils> outils, Action action, ActionConnue connue)
      : fOutils(outils), fAction(action), fConnue(connue)
  {
  }

  std::int16_t DoCommand(TKuvDoc& doc, std::int16_t command) override
  {
    // A known action without a database is answered as done, not as kCmdNotMine, so the search
    // stops here instead of ending in an unknown-command message.
    if (fConnue != nullptr && fConnue(command))
      return doc.GetBase() != nullptr ? fAction(doc, command) : kCmdDone;
    const Outils* outil = TrouveOutil(fOutils, command);
    // A command in the table whose tool is not registered is declined, which leaves it to the
    // handlers that follow.
    if (outil == nullptr || FindToolMaker(static_cast<std::uint32_t>(command)) == nullptr)
      return kCmdNotMine;
    if (!BibliothequeChargee(doc, outil->biblio))
      return kCmdLibraryMissing;
    // The text family is recognized by its table's address. Its tools have nothing to place while
    // the input text is empty, so the person is told and no tool starts.
    if (fOutils.data() == kTexte) {
      if (gInputTexte.GetPtr()[0] == '\0') {
        PrintMessage(GetKuvMessage(163));
        return kCmdRefusedAndTold;
      }
    }
    return doc.StartTool(command, 0);
  }

  // This must accept the same commands as DoCommand, since menus are enabled from it. The library
  // and the input text are left out on purpose: the item stays enabled and choosing it explains
  // what is lacking.
  bool Handles(std::int16_t command) const override
  {
    if (fConnue != nullptr && fConnue(command))
      return true;
    return TrouveOutil(fOutils, command) != nullptr && FindToolMaker(static_cast<std::uint32_t>(command)) != nullptr;
  }

private:
  std::span<const Outils> fOutils;
  Action fAction;
  ActionConnue fConnue;
};

// The view commands below 31000 reach the document's view handler through its slot.
class PlanHandler : public CommandHandler {
public:
  // The range is checked in Handles alone; here DoCmdPlan itself decides whether the command is
  // its own.
  std::int16_t DoCommand(TKuvDoc& doc, std::int16_t command) override { return doc.DoCmdPlan(command); }
  bool Handles(std::int16_t command) const override { return command >= 3000 && command <= 3022; }
};

}  // namespace

// Touching the edge counts as visible. An extent larger than the visible area is never wholly
// inside, so it is centred as well.
std::optional<XPoint2> ShiftIntoView(const Rect2& extent, const Rect2& visible)
{
  if (extent.xmin >= visible.xmin && extent.xmax <= visible.xmax && extent.ymin >= visible.ymin
      && extent.ymax <= visible.ymax)
    return std::nullopt;
  // Half the difference of the edge sums is the distance between centres. With 0 to 100 visible
  // and an extent from 300 to 340, x gives (100 - 640) / 2 = -270, which takes the centre from 320
  // to 50.
  return XPoint2((visible.xmin + visible.xmax - extent.xmin - extent.xmax) / 2,
                 (visible.ymin + visible.ymax - extent.ymin - extent.ymax) / 2);
}

void RegisterElementCommandHandlers()
{
  // The handlers are static because the slots are given their addresses, which must outlive this
  // function.
  static FamilyHandler segment(kSegment, nullptr, nullptr);
  static FamilyHandler cercle(kCercle, nullptr, nullptr);
  static FamilyHandler texte(kTexte, ActionTexte, ActionTexteConnue);
  static FamilyHandler cota(kCota, nullptr, nullptr);
  static FamilyHandler bloc(kBloc, ActionBloc, ActionBlocConnue);
  static FamilyHandler acc(kAcc, nullptr, nullptr);
  static FamilyHandler acc2d(kAcc2D, nullptr, nullptr);
  static FamilyHandler manip(kManip, ActionManip, ActionManipConnue);
  static FamilyHandler edit(kEdit, ActionEdit, ActionEditConnue);
  static PlanHandler plan;
  RegisterCommandHandler(HandlerSlot::Segment, &segment);
  RegisterCommandHandler(HandlerSlot::Cercle, &cercle);
  RegisterCommandHandler(HandlerSlot::Texte, &texte);
  RegisterCommandHandler(HandlerSlot::Cota, &cota);
  RegisterCommandHandler(HandlerSlot::Bloc, &bloc);
  RegisterCommandHandler(HandlerSlot::Acc, &acc);
  RegisterCommandHandler(HandlerSlot::Acc2D, &acc2d);
  RegisterCommandHandler(HandlerSlot::Manip, &manip);
  RegisterCommandHandler(HandlerSlot::Edit, &edit);
  RegisterCommandHandler(HandlerSlot::Plan, &plan);
}

std::int16_t DoCmdPrint(TKuvDoc& doc, std::int16_t command)
{
  switch (command) {
    case 32305:
      return FindToolMaker(32305) != nullptr ? doc.StartTool(command, 32305) : kCmdNotMine;
    case 32304:
    case 32306:
    case kPageSetupCommand:
    case kPrintCommand:
    case kPrintOneCommand: {
      platform::CommandNumber framework = command;
      // 32304 means page setup, and so does 32306 with Shift held; a plain 32306 becomes
      // kPrintOneCommand. The framework's own three commands pass through unchanged.
      if (command == 32304 || (command == 32306 && platform::IsShiftKeyDown()))
        framework = kPageSetupCommand;
      else if (command == 32306)
        framework = kPrintOneCommand;
      DocumentPrinting* printing = DocumentPrintingRegistration::Get();
      // A missing service and a failed print give the same alert. The command still counts as
      // done, so RunChain does not pass it on.
      if (printing == nullptr || !printing->DoPrintCommand(doc, framework))
        Question1(8);
      return kCmdDone;
    }
    default:
      return kCmdNotMine;
  }
}

// Mirrors the cases of DoCmdPrint: 32305 needs its tool, the others need the printing service. A
// command added there has to be added here, or its menu item stays disabled.
bool IsPrintCommandKnown(std::int16_t command)
{
  if (command == 32305)
    return FindToolMaker(32305) != nullptr;
  return (command == 32304 || command == 32306 || IsFrameworkPrintCommand(command))
         && DocumentPrintingRegistration::Get() != nullptr;
}
