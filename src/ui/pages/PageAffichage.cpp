// The display page: kind-by-kind display states, their counts, the forced colour and the redraw.
#include "ui/pages/PageCommon.h"
#include "ui/pages/Pages.h"
#include "ui/pages/PrefWindow.h"

#include "database/AffichageBDD.h"
#include "database/BaseDD.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "shell/TKuvDoc.h"
#include "widgets/BCheckBox.h"
#include "widgets/BPopItem.h"
#include "widgets/PictButton.h"

#include <cstdio>

using namespace platform;

namespace {

// Sets how each kind of element is displayed and keeps the page's count texts in step.
// SelectPalPrefAffichage binds the controls; a row button then changes one kind, while the
// all-kinds buttons change the whole list of codes, and both finish in Recount. The document's
// PrefAff record is the shared state: its fAuto field decides whether a change is followed at once
// by a redraw.
constexpr IdentifierType kRedraw = 'redr';
constexpr IdentifierType kCount = 'calc';
// The position gives the state: 'full' is 1, 'simp' is 2 and 'hide' is 3, so the order must not
// change.
constexpr IdentifierType kStateButtons[] = {'full', 'simp', 'hide'};
// The codes the all-kinds buttons switch, in order: every row's, rooms apart from outlines.
constexpr std::uint32_t kAllKindCodes[] = {1,  6, 2, 3, 10, 0x1000000D, 0x2000000B, 0x1000010B,
                                           12, 5, 7, 0x10000004, 0x20000011};

// Null when the document, its preferences or the display record is absent; callers test for it
// before use.
PrefAff* DisplaySettings(TKuvDoc* doc)
{
  return doc != nullptr && doc->GetPreferences() != nullptr ? doc->GetPreferences()->fPrefAff : nullptr;
}

bool AutoRedraw(TKuvDoc* doc)
{
  PrefAff* settings = DisplaySettings(doc);
  return settings != nullptr && settings->fAuto != 0;
}

// Fills the shown count texts of the page holding control.
void Recount(TKuvDoc* doc, TView* control)
{
  const DisplayCounts counts = CompterAffichageBDD(doc->GetBase());
  TView* page = control->GetWindow();
  if (page == nullptr)
    return;
  for (int r = 1; r <= kDisplayRows; ++r) {
    // Row r owns identifiers 10r to 10r + 3: for row 4, buttons 40, 41 and 42 and the count text
    // 43.
    auto* text = dynamic_cast<TStaticText*>(page->FindSubView(static_cast<IdentifierType>(10 * r + 3)));
    if (text == nullptr || !text->IsShown())
      continue;
    const auto& c = counts[static_cast<std::size_t>(r - 1)];
    char line[96];
    std::snprintf(line, sizeof line, "%ld + %ld + %ld = %ld", static_cast<long>(c[0]), static_cast<long>(c[1]),
                  static_cast<long>(c[2]), static_cast<long>(c[0]) + c[1] + c[2]);
    text->SetText(line, true);
  }
}

}  // namespace

TKuvDoc* PageDocument(void* control)
{
  return control != nullptr ? dynamic_cast<TKuvDoc*>(AsView(control)->GetDocument()) : nullptr;
}

void ActionPrefAffichage2(void* control)
{
  TView* view = AsView(control);
  TKuvDoc* doc = PageDocument(control);
  if (doc == nullptr)
    return;
  const IdentifierType id = view->GetIdentifier();
  if (id == kRedraw) {
    doc->Tracer(2);
    view->BecomeTarget();
    return;
  }
  // An identifier that matches no state button falls through to the recount alone; the count
  // button, the row buttons and the page's opening rely on that.
  for (int k = 0; k < 3; ++k) {
    if (id != kStateButtons[k])
      continue;
    const std::int32_t state = k + 1;
    // The record keeps the state counted from 0 and the database call takes it from 1: 'hide'
    // stores 2 and passes 3.
    if (PrefAff* settings = DisplaySettings(doc))
      for (std::int32_t& mode : settings->fModes)
        mode = state - 1;
    for (std::uint32_t code : kAllKindCodes)
      UpdateFlagAffichageBDD(doc->GetBase(), code, state);
    if (AutoRedraw(doc))
      doc->Tracer(2);
    view->BecomeTarget();
  }
  Recount(doc, view);
}

void ActionButtonAffichage(void* control)
{
  TView* button = AsView(control);
  TKuvDoc* doc = PageDocument(control);
  const auto id = static_cast<std::int64_t>(button->GetIdentifier());
  if (doc == nullptr || id < 10 || id > 122)
    return;
  // Identifier 72 gives row 7 and state 72 - 70 + 1 = 3. Identifier 73, a count text, would give
  // state 4 and is refused below.
  const std::int64_t row = id / 10;
  const std::int64_t state = id - 10 * row + 1;
  if (row > kDisplayRows || state > 3)
    return;
  UpdateFlagAffichageBDD(doc->GetBase(), kDisplayRowCodes[static_cast<std::size_t>(row - 1)],
                         static_cast<std::int32_t>(state));
  // Called only for its recount, since a row identifier equals none of the four-letter codes
  // tested there.
  ActionPrefAffichage2(control);
  if (AutoRedraw(doc))
    doc->Tracer(2);
  button->BecomeTarget();
}

void ActionForceCouleur(void* control)
{
  TKuvDoc* doc = PageDocument(control);
  PrefAff* settings = DisplaySettings(doc);
  if (settings == nullptr)
    return;
  BaseDD* base = doc->GetBase();
  const std::uint32_t oldColour = base->GetCouleurImposee();
  const std::uint32_t colour = static_cast<std::uint32_t>(settings->fCouleur);
  // Worked out before SetImposeCouleur overwrites the values compared. A new colour chosen while
  // forcing is off is stored but causes no redraw.
  const bool visible = base->GetImposeCouleur() != settings->fForceCouleur ||
                       (settings->fForceCouleur != 0 && colour != oldColour);
  base->SetImposeCouleur(settings->fForceCouleur, colour);
  base->Modified(1);
  if (settings->fAuto != 0 && visible)
    doc->Tracer(2);
}

void SelectPalPrefAffichage(TKuvDoc& doc, std::int32_t command)
{
  TView* page = ShownPage(SelectPalPref1(doc, command));
  PrefAff* settings = DisplaySettings(&doc);
  if (page == nullptr || settings == nullptr)
    return;
  IButton(page, kRedraw, ActionPrefAffichage2);
  for (IdentifierType id : {'full', 'simp', 'hide', 'calc'})
    IPictButton(page, id, 1, ActionPrefAffichage2);
  for (int r = 1; r <= kDisplayRows; ++r)
    for (int k = 0; k < 3; ++k)
      IPictButton(page, static_cast<IdentifierType>(10 * r + k), 1, ActionButtonAffichage);
  // Outside a layout, row 12 and two further views are hidden. This precedes the closing recount,
  // which skips hidden texts.
  if (!doc.IsLayout())
    for (IdentifierType id : {IdentifierType('drat'), IdentifierType('dras'), IdentifierType(120),
                              IdentifierType(121), IdentifierType(122), IdentifierType(123)})
      if (TView* v = page->FindSubView(id))
        v->Show(false, false);
  IBCheckBox(page, 'auto', &settings->fAuto, nullptr);
  IBCheckBox(page, 'fcol', &settings->fForceCouleur, ActionForceCouleur);
  IColor(page, 'coul', &settings->fCouleur, ActionForceCouleur, nullptr);
  // Fills the counts for the first time, as if the count button had been pressed.
  if (TView* count = page->FindSubView(kCount))
    ActionPrefAffichage2(count);
}
