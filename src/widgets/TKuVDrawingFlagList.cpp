// The drawing-flag lists: rows, boxes, clicks, the three-state count and the drawings page's actions.
#include "widgets/TKuVDrawingFlagList.h"

#include "database/BaseDD.h"
#include "database/DocumentServices.h"
#include "database/ElemBase.h"
#include "database/ElemD.h"
#include "database/Preference.h"
#include "database/Selection.h"
#include "database/ViewParams.h"
#include "foundation/Messages.h"
#include "platform/system/Registration.h"


using namespace platform;

namespace {

constexpr std::int16_t kPictSet = 410;
constexpr std::int16_t kPictClear = 411;
constexpr std::int16_t kPictMixed = 412;
constexpr std::int16_t kPictShown = 417;
constexpr std::int16_t kPictHidden = 418;
constexpr std::int16_t kMsgNoSelection = 178;
constexpr std::int16_t kMsgPutOnDrawing = 229;
constexpr std::int16_t kMsgTakeOffDrawing = 230;
constexpr std::int16_t kMsgBeyondLimit = 237;
constexpr std::int16_t kMoveQuestionView = 1057;
constexpr std::uint32_t kAnswerCancel = 'cncl';
constexpr std::uint32_t kAnswerFamilies = 'yes-';
constexpr IdentifierType kDrawingButtons = 'DRWG';
// Elements the count reads: selected and displayed.
constexpr std::uint32_t kCountedFlags = 0x7E1;
constexpr std::uint32_t kFrameType = 5;
// The commands that show a projection kind: none, hidden lines, section.
constexpr CommandNumber kShowPlain = 31057;
constexpr CommandNumber kShowHidden = 31042;
constexpr CommandNumber kShowSection = 31041;

BoundControlServices* Services()
{
  return Registration<BoundControlServices>::Get();
}

TKuvDoc* KuvDocOf(TDocument* doc)
{
  BoundControlServices* services = Services();
  return services != nullptr ? services->GetKuvDoc(doc) : nullptr;
}

// Insets a 10 by 10 box from the row's top left corner: a row at top 40, left 0 gives top 42, left
// 2, bottom 52, right 12. It has to end inside kCheckStrip, because InvalidateStrip repaints no
// more than that.
VRect LeftBox(const VRect& rect)
{
  return {rect.top + 2, rect.left + 2, rect.top + 12, rect.left + 12};
}

// The untyped event is read as a TMouseEvent, so pass only the event of a mouse hit; null counts
// as no modifier key held.
std::uint16_t ModifiersOf(void* event)
{
  return event != nullptr ? static_cast<TMouseEvent*>(event)->modifiers : 0;
}

// The elements of a database are the records of the list that owns its drawing list.
BaseDD* BaseOf(Liste* drawings)
{
  // The cast is unchecked, so the list's owner must be a BaseDD; a null list gives a null base.
  return drawings != nullptr ? static_cast<BaseDD*>(drawings->GetProprietaire()) : nullptr;
}

// Merges one more bit into a running state: 4 is nothing seen, 1 all on, 2 all off, 3 both. Bits
// on, on, off take it 4, 1, 1, 3, and 3 then absorbs whatever follows.
void Fold(std::int16_t& state, bool on)
{
  if (state == 4)
    state = on ? 1 : 2;
  else if ((state == 1 && !on) || (state == 2 && on))
    state = 3;
}

// Each child of element id of that type, in the element's child chain.
template <class Visit>
void EachChild(BaseDD& base, ElemBase& parent, std::uint32_t type, Visit visit)
{
  std::uint32_t parentId = parent.GetID();
  std::uint32_t next = parent.GetIDFils();
  // The walk takes at most as many steps as the base has elements, so a chain that loops back on
  // itself still ends.
  for (std::uint32_t steps = base.GetNbElem(); next != 0 && steps > 0; --steps) {
    auto* child = static_cast<ElemBase*>(base.GetElement(next));
    // A child naming another parent means the chain has left this element's children, so the walk
    // stops there.
    if (child == nullptr || child->GetIDPere() != parentId)
      break;
    // The next link is read before visit runs, so the walk does not depend on what the visitor
    // does to the child.
    next = child->GetIDFrereP();
    if (child->GetType() == type)
      visit(*child);
  }
}

}  // namespace

void Compter(ElemListe* record, void* parameters)
{
  auto& p = *static_cast<CompterParams*>(parameters);
  auto* e = static_cast<ElemBase*>(record);
  // Once the state is mixed no further bit can change it, so the remaining elements are passed
  // over without reading them.
  if (p.state == 3 || !e->Is(kCountedFlags))
    return;
  if (p.elements)
    Fold(p.state, e->GetDrawingFlag().IsOn(p.drawing));
  // Openings and frames are reached only through a selected block, and following the child chain
  // needs the base; without one, only the element's own bit is counted.
  if (e->GetType() != elemtype::kBloc || p.base == nullptr || !(p.openings || p.frames))
    return;
  // Openings are walked even when only frames are counted, since the frames hang below them.
  // Neither is tested for selection: they count because their block is selected.
  EachChild(*p.base, *e, elemtype::kOuv, [&](ElemBase& opening) {
    if (p.openings)
      Fold(p.state, opening.GetDrawingFlag().IsOn(p.drawing));
    if (p.frames)
      EachChild(*p.base, opening, kFrameType,
                [&](ElemBase& frame) { Fold(p.state, frame.GetDrawingFlag().IsOn(p.drawing)); });
  });
}

void ActionSetSelectionDrawing(ElemListe* record, void* parameters)
{
  const auto& p = *static_cast<SetSelectionDrawingParams*>(parameters);
  auto* e = static_cast<ElemBase*>(record);
  if (!e->Is(elemflag::kPickableSelected))
    return;
  // The flag setters take a 16-bit drawing number, so only the low half of the identifier is
  // passed on.
  auto n = static_cast<std::uint16_t>(p.drawing & 0xFFFF);
  if (p.families)
    e->SetDrawingFlagFamille(n, p.on ? 1 : 0);
  else
    e->SetDrawingFlag(n, p.on ? 1 : 0);
}

std::set<std::int32_t> TCellSelectCommandFlagList::ComputeNewSelection(GridCell cell)
{
  // Returning the selection as it was at the press leaves the other selected rows in place for
  // DoEvent, which then changes them together. Elsewhere in the row the ordinary selection rules
  // apply.
  if (GetWhere().h <= TKuVDrawingFlagList::kCheckStrip && GetSelectionAtPress().count(cell.row) != 0)
    return GetSelectionAtPress();
  return TCellSelectCommand::ComputeNewSelection(cell);
}

// TKuVDrawingFlagList

std::unique_ptr<TView> TKuVDrawingFlagList::Clone() const
{
  // The copy constructor is protected, which std::make_unique could not reach, hence the direct
  // new. The copy shares the bound flag set rather than duplicating it.
  return std::unique_ptr<TView>(new TKuVDrawingFlagList(*this));
}

Signature TKuVDrawingFlagList::GetStandardSignature() const
{
  // IDrawingFlagList looks the control up by this same signature, so the two must change together.
  return 'drfl';
}

void TKuVDrawingFlagList::SetupRows(Liste* drawings, BAction action)
{
  IBListElemListe(nullptr, drawings, action);
  // Old rows go first, so binding a second time does not add to them. A null list leaves the view
  // empty.
  DeleteAllRows();
  if (drawings != nullptr)
    InsertRowsBefore(1, static_cast<std::int32_t>(drawings->GetNbElemTrier()), kDefaultRowHeight);
}

void TKuVDrawingFlagList::Init(DFlag* flags, Liste* drawings, BAction action)
{
  // Only the pointer is kept: the caller's set must outlive the binding, and clicks write straight
  // into it. With a null set the boxes draw clear and clicks change no bit.
  fFlags = flags;
  SetupRows(drawings, action);
}

std::unique_ptr<TCellSelectCommand> TKuVDrawingFlagList::DoMakeCellSelectCommand(GridCell cell, VPoint where,
                                                                                const TMouseEvent& event)
{
  return std::make_unique<TCellSelectCommandFlagList>(this, cell, where, event);
}

std::int32_t TKuVDrawingFlagList::ClickedRow() const
{
  // Found from the press point rather than the selection, which may hold several rows.
  return CellAt(GetClickPt()).row;
}

void TKuVDrawingFlagList::InvalidateStrip(std::int32_t row)
{
  VRect rect = GetCellRect({row, 1});
  rect.right = rect.left + kCheckStrip;
  InvalidateRect(rect);
}

void TKuVDrawingFlagList::DrawName(Port& port, std::int32_t row, const VRect& rect)
{
  Liste* drawings = GetListe();
  ElemListe* drawing = drawings->GetElementTrier(static_cast<std::uint32_t>(row));
  // The zeroed buffer has room for the terminator and yields an empty name when the row has no
  // record.
  char name[ElemD::kNameSize + 1] = {};
  if (drawing != nullptr)
    drawing->GetName(name);
  // The name is already copied out, so the record is not touched after the unlock.
  drawings->Unlock();
  DrawRowText(port, name, {rect.top + 2, rect.left + kCheckStrip, rect.bottom, rect.right - 2}, false);
}

void TKuVDrawingFlagList::DrawCell(Port& port, GridCell cell, const VRect& rect)
{
  if (rect.Width() <= 0 || !CanSelectCell(cell))
    return;
  DrawBackgroundCell(port, cell, rect);
  std::uint32_t id = RecordOfRow(cell.row);
  if (id == 0)
    return;
  // The bit is looked up by the drawing's identifier, not its row, so sorting the list does not
  // move the checks.
  bool on = fFlags != nullptr && fFlags->IsOn(id);
  DrawPictureResource(port, on ? kPictSet : kPictClear, LeftBox(rect));
  DrawName(port, cell.row, rect);
}

void TKuVDrawingFlagList::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  BTextListView::DoEvent(eventNumber, source, event);
  if (eventNumber != mListItemHit)
    return;
  // The action runs before any bit changes, so it sees the set as it was before this click.
  if (BAction action = GetAction())
    action(this);
  // The clicked row's bit decides, not the last row of the selection.
  std::uint32_t clicked = RecordOfRow(ClickedRow());
  if (GetClickPt().h >= kCheckStrip || clicked == 0 || fFlags == nullptr)
    return;
  // One value is worked out for the whole selection: if the clicked row is off and the others are
  // on and off, all three end up on. Rows are not inverted one by one.
  bool value = !fFlags->IsOn(clicked);
  for (std::int32_t row : GetSelectedRows()) {
    std::uint32_t id = RecordOfRow(row);
    if (id == 0)
      continue;
    if (value)
      fFlags->SetON(id);
    else
      fFlags->SetOFF(id);
    InvalidateStrip(row);
  }
}

// TKuVDrawingFlagList0

std::unique_ptr<TView> TKuVDrawingFlagList0::Clone() const
{
  return std::unique_ptr<TView>(new TKuVDrawingFlagList0(*this));
}

Signature TKuVDrawingFlagList0::GetStandardSignature() const
{
  return 'drf0';
}

void TKuVDrawingFlagList0::DrawCell(Port& port, GridCell cell, const VRect& rect)
{
  if (rect.Width() <= 0 || !CanSelectCell(cell))
    return;
  DrawBackgroundCell(port, cell, rect);
  Liste* drawings = GetListe();
  if (drawings == nullptr)
    return;
  auto* drawing = static_cast<ElemD*>(drawings->GetElementTrier(static_cast<std::uint32_t>(cell.row)));
  if (drawing == nullptr) {
    // The list is unlocked on this path too, as on the normal one.
    drawings->Unlock();
    return;
  }
  // Everything needed from the record is copied before the unlock; the drawing below uses only the
  // copies.
  std::uint32_t id = drawing->GetID();
  std::uint32_t size = drawing->fTailleTotale;
  char name[ElemD::kNameSize + 1] = {};
  drawing->GetName(name);
  drawings->Unlock();
  bool on = fFlags != nullptr && fFlags->IsOn(id);
  // The columns are measured from the right edge. In a row from 0 to 200 the name takes 2 to 136,
  // the size 142 to 186 and the box 188 to 198.
  DrawPictureResource(port, on ? kPictShown : kPictHidden,
                      {rect.top + 3, rect.right - 12, rect.top + 13, rect.right - 2});
  DrawRowText(port, RowSizeText(size), {rect.top + 2, rect.right - 58, rect.bottom - 2, rect.right - 14}, true);
  DrawRowText(port, name, {rect.top + 2, rect.left + 2, rect.bottom - 2, rect.right - 64}, false);
}

void TKuVDrawingFlagList0::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  BTextListView::DoEvent(eventNumber, source, event);
  if (eventNumber != mListItemHit)
    return;
  if (BAction action = GetAction())
    action(this);
  TKuvDoc* doc = KuvDocOf(GetDocument());
  Liste* drawings = GetListe();
  std::int32_t row = ClickedRow();
  std::uint32_t id = RecordOfRow(row);
  if (doc == nullptr || drawings == nullptr || id == 0)
    return;
  std::uint16_t modifiers = ModifiersOf(event);
  // The record stays in use until Unlock, so each branch below unlocks before it leaves. The
  // branches are tried in order: double click, Control, Option, then a plain click in the shown
  // column.
  auto* drawing = static_cast<ElemD*>(drawings->GetElement(id));
  if (IsDoubleClick()) {
    // Identifier 12 still opens the dialog; 13 gets the message instead.
    if (id > kDrawingLimit) {
      drawings->Unlock();
      Question1(kMsgBeyondLimit);
      return;
    }
    // A non-zero result repaints the row and marks the list modified; zero leaves both alone.
    if (drawing->Edit(doc) != 0) {
      InvalidateRect(GetCellRect({row, 1}));
      drawings->Modified(1);
    }
    drawings->Unlock();
    return;
  }
  if ((modifiers & kControlKey) != 0) {
    // Applying reads the record and so comes before the unlock; making the drawing current needs
    // only its identifier.
    ApplyDrawing(doc, drawing);
    drawings->Unlock();
    MakeCurrent(doc, id);
    return;
  }
  drawings->Unlock();
  if ((modifiers & kOptionKey) != 0) {
    PutOnSelection(id, (modifiers & kShiftKey) != 0);
    return;
  }
  // Matches the 14-wide column where DrawCell puts the shown box: with a right edge at 200, a
  // press at 187 or beyond makes the drawing current.
  if (GetClickPt().h > GetExtent().right - 14)
    MakeCurrent(doc, id);
}

void TKuVDrawingFlagList0::ApplyDrawing(TKuvDoc* doc, ElemD* drawing)
{
  DocumentServices* documents = GetDocumentServices();
  if (documents == nullptr)
    return;
  // The reset happens on every call; the projection switch below follows only when the document's
  // preferences ask for it.
  drawing->Reset(documents->GetDessin(doc), doc);
  PreferenceDoc* prefs = documents->GetPreferences(doc);
  if (prefs == nullptr || prefs->fRecalculDessin == 0 || prefs->fPersParam == nullptr)
    return;
  PersParam& pers = *prefs->fPersParam;
  // Each case sets both switches before posting its command: plain 0 and 0, perspective 1 and 0,
  // section 1 and 1. Another value leaves the display as it is.
  switch (drawing->fCalcul) {
    case ElemD::kCalculAucun:
      pers.fHiddenLineDisplay = 0;
      pers.fSectionOn = 0;
      PostDocumentCommand(GetDocument(), kShowPlain);
      break;
    case ElemD::kCalculPerspective:
      pers.fHiddenLineDisplay = 1;
      pers.fSectionOn = 0;
      PostDocumentCommand(GetDocument(), kShowHidden);
      break;
    case ElemD::kCalculCoupe:
      pers.fHiddenLineDisplay = 1;
      pers.fSectionOn = 1;
      PostDocumentCommand(GetDocument(), kShowSection);
      break;
    default:
      break;
  }
}

void TKuVDrawingFlagList0::MakeCurrent(TKuvDoc* doc, std::uint32_t id)
{
  if (fFlags != nullptr) {
    // Clearing 1 to 128 before setting the one bit makes the shown box exclusive within that
    // range.
    for (std::uint32_t n = 1; n <= 128; ++n)
      fFlags->SetOFF(n);
    fFlags->SetON(id);
  }
  // The whole box column is repainted, since the row that was current before loses its mark as
  // well.
  VRect column = GetExtent();
  column.left = column.right - 14;
  InvalidateRect(column);
  if (BaseDD* base = BaseOf(GetListe())) {
    std::uint32_t n = id;
    base->DoToAll(ShowOnlyDrawing, &n);
    base->GetPaletteDessins()->SetON(id);
  }
  if (DocumentServices* documents = GetDocumentServices())
    documents->SetCurrentDrawing(doc, id);
  if (BoundControlServices* services = Services())
    services->UpdatePictButtonState(GetDocument(), kDrawingButtons, id != 0);
}

void TKuVDrawingFlagList0::PutOnSelection(std::uint32_t id, bool shift)
{
  BaseDD* base = BaseOf(GetListe());
  if (base == nullptr)
    return;
  if (base->GetNbSelection(0) == 0) {
    Question1(kMsgNoSelection);
    return;
  }
  // Shift turns the request round, from putting on to taking off. Cancel stops here, the families
  // answer includes descendants, and any other answer changes the selected elements alone.
  std::uint32_t answer = Question(kMoveQuestionView, shift ? kMsgTakeOffDrawing : kMsgPutOnDrawing);
  if (answer == kAnswerCancel)
    return;
  // Reserving comes before the first flag is written, and the drawing list is updated only after
  // the last one.
  base->ReserveData();
  if (TView* view = DrawingViewOf(GetDocument()))
    view->BecomeTarget();
  SetSelectionDrawingParams params{id, !shift, answer == kAnswerFamilies};
  base->DoToAll(ActionSetSelectionDrawing, &params);
  base->MAJListeElemD();
  Invalidate();
}

void TKuVDrawingFlagList0::Add()
{
  // The cast is unchecked, so this list must be bound to a DListe.
  auto* drawings = static_cast<DListe*>(GetListe());
  if (drawings == nullptr)
    return;
  std::uint32_t id = drawings->DialAdd(KuvDocOf(GetDocument()));
  if (id == 0)
    return;
  // Sorting comes before the row count and the row lookup, as both depend on the sorted order.
  drawings->Trier(3);
  // The row is added at the end wherever the drawing sorts, because rows are only positions in the
  // sorted list: with 5 rows and 6 listed, row 6 is added though the new drawing may show in row
  // 2.
  if (static_cast<std::int32_t>(drawings->GetNbElemTrier()) > GetNumberOfRows())
    InsertRowsBefore(GetNumberOfRows() + 1, 1, kDefaultRowHeight);
  if (std::int32_t row = RowOfRecord(id)) {
    SelectCell({row, 1}, false, true, true);
    ScrollSelectionIntoView();
    InvalidateRect(GetCellRect({row, 1}));
  }
}

// TKuVDrawingFlagList2

std::unique_ptr<TView> TKuVDrawingFlagList2::Clone() const
{
  return std::unique_ptr<TView>(new TKuVDrawingFlagList2(*this));
}

Signature TKuVDrawingFlagList2::GetStandardSignature() const
{
  return 'drf2';
}

std::int32_t TKuVDrawingFlagList2::SetupSets(DFlag* values, DFlag* keep, Liste* drawings, BAction action)
{
  fValues = values;
  fKeep = keep;
  // The boxes come from fStates here, so the inherited single set is left unbound.
  fFlags = nullptr;
  SetupRows(drawings, action);
  fStates.fill(0);
  // With 130 drawings this answers 128; rows 129 and 130 still show their names, but have no box
  // and ignore clicks.
  return std::min(GetNumberOfRows(), kMaxRows);
}

void TKuVDrawingFlagList2::Init(DFlag* values, DFlag* keep, Liste* drawings, BAction action)
{
  SetupSets(values, keep, drawings, action);
  // Only the elements' own bits are counted at first; ResetDrawing can be called again with the
  // other switches.
  unsigned char elements = 1;
  unsigned char none = 0;
  ResetDrawing(&elements, &none, &none);
}

void TKuVDrawingFlagList2::ResetDrawing(unsigned char* elements, unsigned char* openings, unsigned char* frames)
{
  auto* drawings = dynamic_cast<ListeTrier*>(GetListe());
  BaseDD* base = BaseOf(GetListe());
  std::int32_t rows = std::min(GetNumberOfRows(), kMaxRows);
  for (std::int32_t row = 1; row <= rows; ++row) {
    // A fresh count for each row restarts the state at 4. Each row costs a full pass over the
    // base's elements.
    CompterParams count;
    // The elements carry their drawings by identifier; the row's drawing is the sorted list's.
    count.drawing = drawings != nullptr ? drawings->GetIDRef(static_cast<std::uint32_t>(row)) : 0;
    count.elements = elements != nullptr && *elements != 0;
    count.openings = openings != nullptr && *openings != 0;
    count.frames = frames != nullptr && *frames != 0;
    count.base = base;
    if (base != nullptr)
      base->DoToAll(Compter, &count);
    // A row for which nothing was counted, or without a base, shows as out rather than as no
    // state.
    fStates[static_cast<std::size_t>(row)] = count.state == 4 ? std::int16_t{kOut} : count.state;
    auto n = static_cast<std::uint32_t>(row);
    // Each row starts as kept, whatever its counted state, until a click decides otherwise.
    if (fKeep != nullptr)
      fKeep->SetON(n);
    // The values are saved by row so that a later click back to mixed can restore them. Calling
    // this again after clicks saves the clicked values instead.
    if (fValues != nullptr) {
      if (fValues->IsOn(n))
        fSaved.SetON(n);
      else
        fSaved.SetOFF(n);
    }
  }
}

std::int16_t TKuVDrawingFlagList2::GetState(std::int32_t row) const
{
  // Rows start at 1, so the table has one extra slot and slot 0 stays unused.
  return row >= 1 && row <= kMaxRows ? fStates[static_cast<std::size_t>(row)] : 0;
}

void TKuVDrawingFlagList2::DrawCell(Port& port, GridCell cell, const VRect& rect)
{
  if (rect.Width() <= 0 || !CanSelectCell(cell))
    return;
  DrawBackgroundCell(port, cell, rect);
  if (RecordOfRow(cell.row) == 0)
    return;
  switch (GetState(cell.row)) {
    case kIn:
      DrawPictureResource(port, kPictSet, LeftBox(rect));
      break;
    case kOut:
      DrawPictureResource(port, kPictClear, LeftBox(rect));
      break;
    case kMixed:
      DrawPictureResource(port, kPictMixed, LeftBox(rect));
      break;
    default:
      break;
  }
  DrawName(port, cell.row, rect);
}

void TKuVDrawingFlagList2::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  BTextListView::DoEvent(eventNumber, source, event);
  if (eventNumber != mListItemHit)
    return;
  if (BAction action = GetAction())
    action(this);
  // The clicked row alone picks the next state, and there is no test for the box strip: a click on
  // the name moves the state on too.
  std::int16_t current = GetState(ClickedRow());
  if (current == 0)
    return;
  // in → mixed → out → in
  std::int16_t next = current == kIn ? kMixed : current == kMixed ? kOut : kIn;
  for (std::int32_t row : GetSelectedRows()) {
    if (row < 1 || row > kMaxRows)
      continue;
    auto n = static_cast<std::uint32_t>(row);
    fStates[n] = next;
    // Keep is dropped first and set again only for mixed, so in and out are the states that
    // replace a value.
    if (fKeep != nullptr)
      fKeep->SetOFF(n);
    if (fValues != nullptr && next == kIn)
      fValues->SetON(n);
    if (fValues != nullptr && next == kOut)
      fValues->SetOFF(n);
    // Mixed restores the saved value. With a saved value of off, a click to in sets it on and
    // drops keep, the next click to mixed puts it back to off and sets keep, and the one to out
    // leaves it off without keep.
    if (next == kMixed) {
      if (fKeep != nullptr)
        fKeep->SetON(n);
      if (fValues != nullptr && fSaved.IsOn(n))
        fValues->SetON(n);
      else if (fValues != nullptr)
        fValues->SetOFF(n);
    }
    InvalidateStrip(row);
  }
}

// TKuVDrawingFlagList3

std::unique_ptr<TView> TKuVDrawingFlagList3::Clone() const
{
  return std::unique_ptr<TView>(new TKuVDrawingFlagList3(*this));
}

Signature TKuVDrawingFlagList3::GetStandardSignature() const
{
  return 'drf3';
}

void TKuVDrawingFlagList3::Init(DFlag* values, DFlag* keep, Liste* drawings, BAction action)
{
  std::int32_t rows = SetupSets(values, keep, drawings, action);
  for (std::int32_t row = 1; row <= rows; ++row) {
    auto n = static_cast<std::uint32_t>(row);
    // Keep wins over the value: a row with both bits set is mixed. A null keep set leaves the
    // choice to the values, and a null values set then gives out.
    if (keep != nullptr && keep->IsOn(n))
      fStates[n] = kMixed;
    else
      fStates[n] = values != nullptr && values->IsOn(n) ? std::int16_t{kIn} : std::int16_t{kOut};
  }
}

// Binding functions

int IDrawingFlagList(TView* view, IdentifierType id, DFlag* flags, Liste* drawings, BAction action)
{
  auto* list = dynamic_cast<TKuVDrawingFlagList*>(FindBoundControl(view, id, 'drfl'));
  if (list == nullptr)
    return 1;
  list->Init(flags, drawings, action);
  return 0;
}

int IDrawingFlagList0(TView* view, IdentifierType id, DFlag* flags, Liste* drawings, BAction action)
{
  // The base type is enough for the cast, because the page list inherits Init unchanged.
  auto* list = dynamic_cast<TKuVDrawingFlagList*>(FindBoundControl(view, id, 'drf0'));
  if (list == nullptr)
    return 1;
  list->Init(flags, drawings, action);
  return 0;
}

int IDrawingFlagList2(TView* view, IdentifierType id, DFlag* values, DFlag* keep, Liste* drawings, BAction action)
{
  auto* list = dynamic_cast<TKuVDrawingFlagList2*>(FindBoundControl(view, id, 'drf2'));
  if (list == nullptr)
    return 1;
  list->Init(values, keep, drawings, action);
  return 0;
}

int IDrawingFlagList3(TView* view, IdentifierType id, DFlag* values, DFlag* keep, Liste* drawings, BAction action)
{
  // Init is virtual, so this call through the parent type reaches the version that reads the
  // states from the two sets instead of counting elements.
  auto* list = dynamic_cast<TKuVDrawingFlagList2*>(FindBoundControl(view, id, 'drf3'));
  if (list == nullptr)
    return 1;
  list->Init(values, keep, drawings, action);
  return 0;
}
