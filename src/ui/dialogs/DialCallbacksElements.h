// What the element property dialogs share: their registration, the callbacks several of them bind,
// and the helpers that copy an element's common values in and out.
#pragma once

#include "foundation/DFlag.h"
#include "foundation/EValue.h"

#include <cstdint>
#include <string>

class BaseDD;
class DialogFrame;
class ElemBase;
class TKuvDoc;

// Registers every element property dialog with the layers below; called once at start-up.
void RegisterElementDialogs();
void RegisterBlocDialogs();
void RegisterTexteDialogs();
void RegisterCotationDialogs();
void RegisterAccDialogs();
void RegisterAcc2DDialogs();

// Hides the scale field that goes with an auto-size box ('xaut' → 'dilx' ...) while it is ticked.
void CalculDilatationAuto(void* control);

// The dimension dialogs' 'nhst' box: shows the value and text-offset fields while it is ticked.
void ActionCot_NoHist(void* control);
// The linear-dimension dialog's style pop-up: the new-item adds a style; a style of the other
// cumulative kind moves the shown value by the sum of the spans before the edited one; with Option
// the style opens its own dialog.
void ActionStyleCot(void* control);

// The 2-D symbol dialog's controls. The library pop-up: a new entry from its first item, then the
// controls of the chosen entry's kind shown (a PDF page, a picture, a view of a library document).
void ActionAddDocAcc2Dbis(void* control);
// 'sfrm' shows 'vfrm' while ticked; 'fitc' hides 'fitv' while ticked.
void ActionShowFrame(void* control);
void ActionFit(void* control);
// The print-scale pop-up: an item "a/b" puts b / a into 'echl'.
void ActionPrintScaleSelection(void* control);
// The item of the print-scale pop-up, kept while the program runs.
extern EShort gScalePrintIndex;

// "( %s / %s )": two lengths in the document's length unit, rounded to whole units.
std::string InfoDimensions(BaseDD* base, double first, double second);
// Puts text into the static text of that identifier, when the dialog has one.
void SetInfoText(const DialogFrame& frame, std::uint32_t id, const std::string& text);

// The values every element dialog shows: layer, reference (signed), drawing membership.
struct CommonValues {
  EULong layer;
  ELong reference;
  DFlag drawings;

  explicit CommonValues(const ElemBase& element);
  // Binds 'lmnu' to the database's layers (no first item), 'refe' and 'DRAF' to its drawings.
  void Bind(const DialogFrame& frame, BaseDD* base);
  // Writes them back: the layer to the element alone or to its whole family, then the reference
  // and the drawings.
  void Apply(ElemBase& element, bool family);
};

// The database the dialog works in: the document's, or the element's own without a document.
BaseDD* BaseOf(TKuvDoc* doc, const ElemBase& element);
