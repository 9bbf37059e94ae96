// The selection and transformation palettes: selection (1010), transformations (1026), rotation
// (1025), wall widening (1018) and selection by criteria (1065).
#include "ui/palettes/PalSel.h"

#include "database/BaseDD.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "elements/SelectionCriteres.h"
#include "platform/framework/View.h"
#include "shell/TKuvDoc.h"
#include "ui/palettes/PalCallbacks.h"
#include "database/Calque.h"
#include "database/ElemD.h"
#include "database/ElemParams.h"
#include "ui/palettes/PaletteTable.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"
#include "widgets/PalKuV.h"
#include "widgets/TKuVDrawingFlagList.h"

using namespace platform;

namespace {

// Connects the controls of five palettes to the document's settings records by handing each
// control the address of the field it edits. Each Init method gets the settings through
// PalettePreferences and binds nothing when the settings or a record it needs is missing. The
// criteria palette works in two stages: its controls fill the selection record, then one of three
// buttons runs ActionSelectCriteria, which applies that record to the document's elements and
// redraws.
constexpr std::int16_t kRedrawActive = 3;

}  // namespace

// The pressed button's identifier is itself the mode: the CritereMode enumerators have the same
// values as the identifiers, so no lookup is needed. With no document, base or selection record
// the press changes nothing.
void ActionSelectCriteria(void* control)
{
  auto* button = static_cast<TView*>(control);
  TKuvDoc* doc = ControlDocument(button);
  BaseDD* base = doc != nullptr ? doc->GetBase() : nullptr;
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  if (base == nullptr || prefs == nullptr || prefs->fSelectParam == nullptr)
    return;
  const IdentifierType id = button->GetIdentifier();
  // The cast below would turn whatever identifier it is given into a CritereMode, so only the
  // three real modes may pass; a control with another identifier has no effect.
  if (id != IdentifierType(CritereMode::kAjouter) && id != IdentifierType(CritereMode::kRetirer)
      && id != IdentifierType(CritereMode::kSeulement))
    return;
  SelectionnerParCriteres(*base, *prefs->fSelectParam, static_cast<CritereMode>(id), doc->GetDessin());
  RedrawDocument(doc, kRedrawActive);
}

void PalKuV::InitPalSel()
{
  PreferenceDoc* prefs = PalettePreferences(*this);
  if (prefs == nullptr || prefs->fSelectParam == nullptr)
    return;
  // The controls receive addresses inside this record, not copies, so the record must stay in
  // place as long as the palette is bound to it.
  SelectParam& p = *prefs->fSelectParam;
  IEdit(this, 'slsh', &p.fLassoTop, nullptr);
  IEdit(this, 'slsb', &p.fLassoBottom, nullptr);
  IEdit(this, 'snpp', &p.fSnapDistance, nullptr);
  IBCheckBox(this, 'mvwp', &p.fMvwp, nullptr);
  IEdit(this, 'pang', &p.fPang, nullptr);
}

// The fields come from two records, the selection one and the move one. Both are tested before the
// first binding, so the palette is never left half bound.
void PalKuV::InitPalSel2()
{
  PreferenceDoc* prefs = PalettePreferences(*this);
  if (prefs == nullptr || prefs->fSelectParam == nullptr || prefs->fDepParam == nullptr)
    return;
  SelectParam& p = *prefs->fSelectParam;
  DepParam& move = *prefs->fDepParam;
  IEdit(this, 'rept', &p.fRepeat, nullptr);
  IEdit(this, 'homx', &p.fScaleX, nullptr);
  IEdit(this, 'homy', &p.fScaleY, nullptr);
  IEdit(this, 'homz', &p.fScaleZ, nullptr);
  IEdit(this, 'depx', &move.fMoveX, nullptr);
  IEdit(this, 'depy', &move.fMoveY, nullptr);
  IEdit(this, 'depz', &move.fMoveZ, nullptr);
  IEdit(this, 'rang', &p.fRang, nullptr);
}

// Angle, levels and count are all bound with a null action: changing them alters the settings and
// starts nothing in this code.
void PalKuV::InitPalRot()
{
  PreferenceDoc* prefs = PalettePreferences(*this);
  if (prefs == nullptr || prefs->fRotParam == nullptr)
    return;
  RotParam& p = *prefs->fRotParam;
  IEdit(this, 'angl', &p.fAngle, nullptr);
  IEdit(this, 'pbas', &p.fLowLevel, nullptr);
  IEdit(this, 'phau', &p.fHighLevel, nullptr);
  IEdit(this, 'nomb', &p.fCount, nullptr);
}

void PalKuV::InitPalDeformerBloc()
{
  PreferenceDoc* prefs = PalettePreferences(*this);
  if (prefs == nullptr || prefs->fElargirBlocParam == nullptr)
    return;
  ElargirBlocParam& p = *prefs->fElargirBlocParam;
  IEdit(this, 'elar', &p.fWidening, nullptr);
  IEdit(this, 'eang', &p.fAngle, nullptr);
}

// The base is needed here as well as the settings, because the layer, drawing, style and hatch
// controls take their lists from it.
void PalKuV::InitPalSelCrit()
{
  TKuvDoc* doc = PaletteDocument(*this);
  PreferenceDoc* prefs = PalettePreferences(*this);
  BaseDD* base = doc != nullptr ? doc->GetBase() : nullptr;
  if (base == nullptr || prefs == nullptr || prefs->fSelectParam == nullptr)
    return;
  SelectParam& p = *prefs->fSelectParam;
  // The plane criterion is a box alone. Most others pair a box for the flag with a control for the
  // value; the box has no action and the value control has ActionAutoCheck.
  IBCheckBox(this, 'bcwp', &p.fByPlane, nullptr);
  IBCheckBox(this, 'bcou', &p.fByColour, nullptr);
  IColor(this, 'coul', &p.fColour, ActionAutoCheck, nullptr);
  IBCheckBox(this, 'bcal', &p.fByLayer, nullptr);
  IPopMenu(this, 'lmnu', &p.fLayer, base->GetListeCalque(), 0, kNoFirtsItem, ActionAutoCheck, nullptr);
  IBCheckBox(this, 'bref', &p.fByReference, nullptr);
  IEdit(this, 'refe', &p.fReference, ActionAutoCheck);
  // The drawing criterion has no separate box: the one list control takes both the drawings field
  // and the all-drawings field.
  IDrawingFlagList3(this, 'DRAF', &p.fDrawings, &p.fAllDrawings, base->GetDrawingListe(), nullptr);
  IBCheckBox(this, 'btxt', &p.fByTextStyle, nullptr);
  // The 1 asks for a sorted list; the other pop-ups of this palette pass 0 and keep the order of
  // their list.
  IPopMenu(this, 'tsty', &p.fTextStyle, base->GetListeStyleTxt(), 1, kNoFirtsItem, ActionAutoCheck, nullptr);
  IBCheckBox(this, 'bcot', &p.fByDimensionStyle, nullptr);
  IPopMenu(this, 'csty', &p.fDimensionStyle, base->GetListeStyleCot(), 0, kNoFirtsItem, ActionAutoCheck, nullptr);
  IBCheckBox(this, 'bbrs', &p.fByHatch, nullptr);
  IPopMenu(this, 'hsty', &p.fHatchStyle, base->GetListeHachure(), 0, kNoFirtsItem, ActionAutoCheck, nullptr);
  IBCheckBox(this, 'btxr', &p.fByLineType, nullptr);
  ISelTx(this, 'txtr', &p.fLineType, ActionAutoCheck, nullptr);
  IBCheckBox(this, 'bepa', &p.fByThickness, nullptr);
  ISelEp(this, 'epai', &p.fThickness, ActionAutoCheck, nullptr);
  // The buttons bind no field, only the shared callback. They are reached only after the checks
  // above, so in a palette left unbound a press does nothing.
  for (platform::IdentifierType button : {IdentifierType('adds'), IdentifierType('subs'), IdentifierType('only')})
    IButton(this, button, ActionSelectCriteria);
}
