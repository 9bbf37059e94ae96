// The accessory palettes: 3-D accessories (1021), door and window frames (1022), 2-D symbols (1039),
// their library pop-ups, previews and the symbol's drawing and layer-preset pop-ups.
#include "ui/palettes/PalAcc.h"

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/Calque.h"
#include "database/ElemD.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "database/RecordDialogs.h"
#include "drawing/TDessin.h"
#include "foundation/Messages.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Window.h"
#include "shell/TKuvDoc.h"
#include "ui/frame/DialogFrame.h"
#include "ui/palettes/PalCallbacks.h"
#include "widgets/BPopMenu.h"
#include "ui/palettes/PaletteTable.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/PalKuV.h"

#include <cstdio>
#include <vector>

using namespace platform;

namespace {

// Binds the controls of three accessory palettes to the document's preferences and carries out
// what their library pop-ups ask for. The InitPal methods attach the fields and pop-ups, whose
// callbacks are ActionAddDocAcc and ActionAddDocAcc2D. Both callbacks go through
// LibraryPopupAction, which adds an entry, chooses one or, with the option key down, runs the
// entry's dialog. The first then updates a preview, while the second draws a newly chosen symbol
// and calls UpdatePalAcc2D to rebind the drawing and layer-preset pop-ups to that symbol's lists.
// The chosen library id in the preferences links these steps.
constexpr std::uint32_t kAccessoryPalette = 1021;
constexpr std::uint32_t kFramePalette = 1022;
constexpr std::uint32_t kSymbolPalette = 1039;
constexpr std::int16_t kMsgEntryInUse = 201;
constexpr std::int16_t kMsgLayersAsSaved = 204;
constexpr std::int16_t kNoPreviewPicture = 0;
constexpr std::int16_t kSeparatorItem = 2;
constexpr std::int16_t kSortAfterDelete = 3;
constexpr std::int16_t kRedrawAll = 2;

// The palette that holds a library pop-up and how the uses of its entries are counted.
struct LibraryKind {
  std::uint32_t palette;
  // A pointer to a BaseDD member, so the removal step can count uses for every kind of library
  // with one call.
  std::uint32_t (BaseDD::*uses)(std::uint32_t);
};

LibraryKind KindOf(const BPopMenu& popup)
{
  switch (popup.GetIdentifier()) {
    case 'poph':
      return {kFramePalette, &BaseDD::GetNbUseHui};
    case 'popd':
      return {kSymbolPalette, &BaseDD::GetNbUseAcc2D};
    // Every other identifier counts as a 3-D accessory library, 'popa' among them.
    default:
      return {kAccessoryPalette, &BaseDD::GetNbUseAcc};
  }
}

// The library-entry dialog of entry id and what its answer does; see ActionAddDocAcc.
void RunEntryQuestion(TKuvDoc& doc, BPopMenu& popup, Liste& list, std::int16_t item, std::uint32_t id)
{
  // The cast is unchecked, so the list passed in must hold ElemBddListe elements.
  auto* entry = static_cast<ElemBddListe*>(list.GetElement(id));
  RecordDialogs* dialogs = GetRecordDialogs();
  if (entry == nullptr || dialogs == nullptr)
    return;
  BaseDD* base = doc.GetBase();
  const bool symbols = popup.GetIdentifier() == 'popd';
  switch (dialogs->QuestionBddListe(&doc, entry)) {
    case DialogFrame::kOk:
      if (!symbols)
        list.Modified(1);
      break;
    case 'remo': {
      const LibraryKind kind = KindOf(popup);
      // The use count is stored in the entry just before Effacer is asked to delete it. A result
      // of 0 is treated as a refusal: the message appears and the pop-up and list stay as they
      // were.
      entry->SetCompteur(base != nullptr ? static_cast<std::int32_t>((base->*kind.uses)(id)) : 0);
      if (entry->Effacer() == 0) {
        Question(kQuestionView, kMsgEntryInUse);
        break;
      }
      // The pop-up is bound to the settings' library entry.
      popup.SetVal(0);
      // The pop-up moves off the entry before its item is deleted, so it is not left on a missing
      // item. The deletion uses the item number read when the action began, so it must come before
      // anything that renumbers the items.
      popup.SetCurrentItem(kSeparatorItem, true);
      popup.DeleteItem(item);
      list.Trier(kSortAfterDelete);
      // The removed symbol's database is gone: its drawing and preset pop-ups let go of its lists
      // before the palette shows its values again.
      if (symbols)
        UpdatePalAcc2D(popup.GetWindow());
      RefreshPalette(&doc, kind.palette, 0);
      list.Modified(1);
      break;
    }
    case 'repl':
      // A non-zero result from Edit marks the list as modified and, except for symbols, has the
      // document's CalculEncombrement run again. The redraw follows in either case.
      if (entry->Edit() != 0) {
        list.Modified(1);
        if (base != nullptr && !symbols)
          base->CalculEncombrement(1);
      }
      RedrawDocument(&doc, kRedrawAll);
      break;
    case 'upda':
      entry->IElemBddListe();
      RedrawDocument(&doc, kRedrawAll);
      break;
    case 'open':
      entry->OpenNewDocument();
      break;
    default:
      break;
  }
}

// The preview of the chosen entry in the 'PICT' view beside the pop-up: the entry's own picture, or
// the program's picture 0 when it has none. Pictures are kept in the QuickDraw format of the
// libraries' resource forks, which this program does not draw: their frame is placed as they ask,
// and the view shows the program's picture.
void ShowPreview(BPopMenu& popup, Liste& list)
{
  // The preview is searched for under the pop-up's parent, so both views must sit inside the same
  // one; without a 'PICT' view there nothing happens.
  TView* super = popup.GetSuperView();
  auto* view = super != nullptr ? dynamic_cast<TPicture*>(super->FindSubView('PICT')) : nullptr;
  if (view == nullptr)
    return;
  std::vector<std::uint8_t> picture;
  // The entry comes from the pop-up's value, not its current item, so the preview follows the
  // stored choice after an add or a removal as well. With no entry the picture stays empty and the
  // view keeps its frame.
  if (auto* entry = static_cast<ElemBddListe*>(list.GetElement(popup.GetVal())))
    picture = entry->GetPictHandle();
  const VRect bounds = PictureHeaderFrame(picture);
  if (!bounds.IsEmpty())
    view->SetFrame(CentredPictureFrame(view->GetFrame(), bounds), true);
  view->SetPictureRsrcID(kNoPreviewPicture, true);
}

// Draws the symbol's database into the 'DIS2' view of the window, scaled to fit.
void DrawSymbol(TView* window, BaseDD& symbol)
{
  TView* view = window != nullptr ? window->FindSubView('DIS2') : nullptr;
  // A view without height is left alone, so no drawing device is set up for it.
  if (view == nullptr || view->GetSize().v <= 0)
    return;
  view->SetBackingImage(true);
  TDessin drawing;
  if (drawing.ITDessinDevice(view, 1, 1) != 0)
    return;
  drawing.GetSurface().port = view;
  // Sizes are narrowed to 16 bits here, so the view must measure at most 32767 in each direction.
  drawing.SetDrawArea(static_cast<std::int16_t>(view->GetSize().h), static_cast<std::int16_t>(view->GetSize().v));
  // Brought up to date before SetAutoScale, which takes its scale from the symbol.
  symbol.CalculEncombrement(1);
  drawing.SetAutoScale(&symbol);
  drawing.BeginDrawing(1);
  drawing.SetWrMode(TDessin::kModeCopy);
  // The trace has to stay between BeginDrawing and EndDrawing; the Invalidate that follows asks
  // for the view to be repainted with the result.
  symbol.TraceBDD(&drawing);
  drawing.EndDrawing(&symbol);
  view->Invalidate();
}

// What the two library callbacks share for item: add, choose (then after), or the entry's dialog.
template <class AfterChoice>
void LibraryPopupAction(BPopMenu& popup, TKuvDoc& doc, Liste& list, AfterChoice afterChoice)
{
  const std::int16_t item = popup.GetCurrentItem();
  // Item 1 is the add command and stands for no entry, so no record is looked up and afterChoice
  // is not called.
  if (item == 1) {
    RestoreMarkedRecord(popup);
    popup.Add();
    popup.RestoreValue();
    return;
  }
  const std::uint32_t id = popup.GetRecordOfItem(item);
  // An item without a record, such as a separator, ends here, before the value can be changed or a
  // dialog opened.
  if (id == 0)
    return;
  // A plain choice stores the id first and then calls afterChoice, so that step already sees the
  // new value. With the option key down the value is left alone and the dialog gets the entry.
  if (!IsKuvOptionKeyDown()) {
    popup.SetVal(id);
    afterChoice(id);
  } else {
    RunEntryQuestion(doc, popup, list, item, id);
  }
}

}  // namespace

VRect CentredPictureFrame(const VRect& viewFrame, const VRect& pictureBounds)
{
  // Halves are whole numbers, so an odd size loses one unit. A picture 41 high and 60 wide in a
  // view frame of {0, 0, 100, 200} has its centre at 50, 100 and gives {30, 70, 70, 130}, which is
  // 40 high. The view's own size affects only the centre.
  const std::int32_t halfHeight = pictureBounds.Height() / 2;
  const std::int32_t halfWidth = pictureBounds.Width() / 2;
  const std::int32_t v = (viewFrame.top + viewFrame.bottom) / 2;
  const std::int32_t h = (viewFrame.left + viewFrame.right) / 2;
  return {v - halfHeight, h - halfWidth, v + halfHeight, h + halfWidth};
}

VRect PictureHeaderFrame(std::span<const std::uint8_t> picture)
{
  // The last word starts at byte 8 and ends with byte 9, so ten bytes are needed; shorter data
  // gives an empty frame. The first two bytes are skipped.
  constexpr std::size_t kFrameEnd = 10;
  if (picture.size() < kFrameEnd)
    return {};
  auto word = [&](std::size_t at) {
    // Words are stored high byte first and are signed. The bytes FF F6 make 65526, which the
    // 16-bit cast turns into -10; without it, negative coordinates would become large positive
    // ones.
    return static_cast<std::int32_t>(static_cast<std::int16_t>((picture[at] << 8) | picture[at + 1]));
  };
  return {word(2), word(4), word(6), word(8)};
}

void ActionAddDocAcc(void* control)
{
  // The void pointer must have been made from a TView pointer, because the static_cast back cannot
  // check it; the dynamic_cast then rejects views that are not a BPopMenu.
  auto* popup = dynamic_cast<BPopMenu*>(static_cast<TView*>(control));
  TKuvDoc* doc = ControlDocument(popup);
  Liste* list = popup != nullptr ? popup->GetListe() : nullptr;
  if (doc == nullptr || list == nullptr || doc->GetPreferences() == nullptr)
    return;
  LibraryPopupAction(*popup, *doc, *list, [](std::uint32_t) {});
  // Runs after the action, so it shows the value the action left behind. Unlock waits until the
  // preview has read its entry from the list.
  ShowPreview(*popup, *list);
  list->Unlock();
}

void ActionAddDocAcc2D(void* control)
{
  auto* popup = dynamic_cast<BPopMenu*>(static_cast<TView*>(control));
  TKuvDoc* doc = ControlDocument(popup);
  // A BddListe is required here, since GetAccBase supplies the symbol's database.
  auto* list = popup != nullptr ? dynamic_cast<BddListe*>(popup->GetListe()) : nullptr;
  if (doc == nullptr || list == nullptr || doc->GetPreferences() == nullptr)
    return;
  // The lambda captures local variables by reference, which is sound because LibraryPopupAction
  // calls it before returning and does not keep it. An entry without a database is chosen but not
  // drawn.
  LibraryPopupAction(*popup, *doc, *list, [&](std::uint32_t id) {
    if (BaseDD* symbol = list->GetAccBase(id))
      DrawSymbol(popup->GetWindow(), *symbol);
  });
  // The list is released first because UpdatePalAcc2D looks the symbol up again and does its own
  // Unlock.
  list->Unlock();
  UpdatePalAcc2D(popup->GetWindow());
}

void UpdatePalAcc2D(TView* window)
{
  auto* popup = window != nullptr ? dynamic_cast<BPopMenu*>(window->FindSubView('popd')) : nullptr;
  TKuvDoc* doc = ControlDocument(popup);
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  if (prefs == nullptr || prefs->fAcc2Param == nullptr)
    return;
  Acc2Param& settings = *prefs->fAcc2Param;
  // Copied from the pop-up first, because the symbol lookup further down reads this setting.
  settings.fLibrary.Set(popup->GetVal());
  auto* drawings = dynamic_cast<BPopMenu*>(window->FindSubView('popr'));
  auto* presets = dynamic_cast<BPopMenu*>(window->FindSubView('lset'));
  // Both pop-ups are detached from their lists, disabled and emptied before the lookup, so they
  // stay that way when no symbol is found and hold no list of the previous one.
  for (BPopMenu* menu : {drawings, presets}) {
    if (menu == nullptr)
      continue;
    // The cast gives both arms of the conditional the common type EValue*.
    menu->InitBPopMenu(menu == drawings ? static_cast<EValue*>(&settings.fDrawing) : &settings.fLayerSet, nullptr, 0,
                       kNoFirtsItem, nullptr, nullptr);
    menu->ViewEnable(false, true);
    menu->DeleteAllItems();
  }
  auto* list = dynamic_cast<BddListe*>(popup->GetListe());
  BaseDD* symbol = list != nullptr ? list->GetAccBase(static_cast<std::uint32_t>(settings.fLibrary)) : nullptr;
  if (symbol != nullptr) {
    // Both settings go back to 1 whenever a symbol is found, since an earlier number referred to
    // the lists of whichever symbol was shown then. InitPalAcc2D, in contrast, keeps the stored
    // numbers.
    settings.fDrawing.Set(1);
    if (drawings != nullptr) {
      drawings->InitBPopMenu(&settings.fDrawing, symbol->GetDrawingListe(), 0, kNoFirtsItem, nullptr, nullptr);
      drawings->ViewEnable(true, true);
    }
    settings.fLayerSet.Set(1);
    if (presets != nullptr) {
      char asSaved[kMessageLineSize] = {};
      // The message is passed as an argument, not as the format, so a percent sign in it is
      // harmless; text too long for the buffer is cut and still terminated.
      std::snprintf(asSaved, sizeof asSaved, "%s", GetKuvMessage(kMsgLayersAsSaved));
      presets->InitBPopMenu(&settings.fLayerSet, symbol->GetReglageCalque(), 0, asSaved, ActionSelectReglageCalque,
                            nullptr);
      presets->ViewEnable(true, true);
    }
  }
  if (list != nullptr)
    list->Unlock();
  // All three are repainted even when no symbol was found, so the emptied pop-ups show their new
  // state.
  for (TView* menu : {static_cast<TView*>(drawings), static_cast<TView*>(presets), static_cast<TView*>(popup)})
    if (menu != nullptr)
      menu->Invalidate();
}

namespace {

// With no library chosen yet, the palette offers the starter library installed with the program
// and chooses its first entry, so that its pop-up lists the starter entries by name.
void OfferStarterLibrary(Liste* list, EULong& library)
{
  auto* libraries = dynamic_cast<BddListe*>(list);
  // Any non-zero id is an existing choice and is kept, so opening the palette again does not
  // replace it.
  if (libraries == nullptr || static_cast<std::uint32_t>(library) != 0)
    return;
  // An id of 0 means there is no entry to choose, and the setting stays unset.
  if (std::uint32_t first = libraries->AddStarterLibrary(StarterLibraryRoot()); first != 0)
    library.Set(first);
}

}  // namespace

void PalKuV::InitPalAcc()
{
  TKuvDoc* doc = PaletteDocument(*this);
  PreferenceDoc* prefs = PalettePreferences(*this);
  if (doc == nullptr || prefs == nullptr || prefs->fAcc3Param == nullptr || doc->GetBase() == nullptr)
    return;
  Acc3Param& p = *prefs->fAcc3Param;
  // The controls receive the addresses of the preference fields, so the Acc3Param block has to
  // remain in place while they use them.
  IEdit(this, 'dilx', &p.fScaleX, nullptr);
  IEdit(this, 'dily', &p.fScaleY, nullptr);
  IEdit(this, 'dilz', &p.fScaleZ, nullptr);
  IEdit(this, 'pasx', &p.fStepX, nullptr);
  IEdit(this, 'pasy', &p.fStepY, nullptr);
  IEdit(this, 'angl', &p.fAngle, nullptr);
  IInsertPt(this, 'inpt', &p.fInsertionPoint, nullptr, nullptr);
  IBCheckBox(this, 'vert', &p.fVert, nullptr);
  // Has to come before the 'popa' binding, because it can add entries to the list and change the
  // id the pop-up is bound to.
  OfferStarterLibrary(doc->GetBase()->GetAcc3Liste(), p.fLibrary);
  IPopMenu(this, 'popa', &p.fLibrary, doc->GetBase()->GetAcc3Liste(), 1, gNewAsFirtsItem, ActionAddDocAcc, nullptr);
  BindLayerPopup(this, *doc, p);
}

void PalKuV::InitPalHui()
{
  TKuvDoc* doc = PaletteDocument(*this);
  PreferenceDoc* prefs = PalettePreferences(*this);
  if (doc == nullptr || prefs == nullptr || prefs->fHuiParam == nullptr || doc->GetBase() == nullptr)
    return;
  HuiParam& p = *prefs->fHuiParam;
  IEdit(this, 'dila', &p.fScale, nullptr);
  IEdit(this, 'angl', &p.fAngle, nullptr);
  IInsertPt(this, 'inpt', &p.fInsertionPoint, nullptr, nullptr);
  IBCheckBox(this, 'bcol', &p.fBcol, nullptr);
  OfferStarterLibrary(doc->GetBase()->GetHuiListe(), p.fLibrary);
  // Shares its callback with the 3-D accessories. KindOf tells the two apart by the identifier
  // 'poph', so a change here must be made there too.
  IPopMenu(this, 'poph', &p.fLibrary, doc->GetBase()->GetHuiListe(), 1, gNewAsFirtsItem, ActionAddDocAcc, nullptr);
  IBCheckBox(this, 'xaut', &p.fXaut, nullptr);
  IBCheckBox(this, 'yaut', &p.fYaut, nullptr);
  IBCheckBox(this, 'zaut', &p.fZaut, nullptr);
}

void PalKuV::InitPalAcc2D()
{
  TKuvDoc* doc = PaletteDocument(*this);
  PreferenceDoc* prefs = PalettePreferences(*this);
  if (doc == nullptr || prefs == nullptr || prefs->fAcc2Param == nullptr || doc->GetBase() == nullptr)
    return;
  Acc2Param& p = *prefs->fAcc2Param;
  auto* library = dynamic_cast<BddListe*>(doc->GetBase()->GetAcc2Liste());
  // A failed cast gives a null library, which this call accepts by doing nothing; the lookup and
  // the Unlock below test for it themselves.
  OfferStarterLibrary(library, p.fLibrary);
  IEdit(this, 'angl', &p.fAngle, nullptr);
  IPopMenu(this, 'popd', &p.fLibrary, library, 1, gNewAsFirtsItem, ActionAddDocAcc2D, nullptr);
  // Both pop-ups are first bound with no list, so they have a binding even when no symbol is
  // available.
  IPopMenu(this, 'popr', &p.fDrawing, nullptr, 0, kNoFirtsItem, nullptr, nullptr);
  IPopMenu(this, 'lset', &p.fLayerSet, nullptr, 0, kNoFirtsItem, nullptr, nullptr);
  BaseDD* symbol = library != nullptr ? library->GetAccBase(static_cast<std::uint32_t>(p.fLibrary)) : nullptr;
  if (symbol != nullptr) {
    // Binds again with the symbol's own lists and leaves the stored drawing and layer-set numbers
    // as they are, so the palette opens on the earlier choice.
    IPopMenu(this, 'popr', &p.fDrawing, symbol->GetDrawingListe(), 0, kNoFirtsItem, nullptr, nullptr);
    IPopMenu(this, 'lset', &p.fLayerSet, symbol->GetReglageCalque(), 0, kNoFirtsItem, nullptr, nullptr);
  }
  // Released last, after the symbol's lists have been handed to the pop-ups.
  if (library != nullptr)
    library->Unlock();
}
