// The element tool palettes: wall blocks, openings, junctions, segments, arcs, dimensions, texts,
// outlines and points, and their callbacks.
#include "ui/palettes/PalElements.h"

#include "database/ElemParams.h"
#include "database/Preference.h"
#include "platform/framework/Window.h"
#include "shell/ElementCommands.h"
#include "shell/TKuvDoc.h"
#include "ui/palettes/PaletteTable.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"
#include "widgets/PalKuV.h"
#include "widgets/PictButton.h"

#include <array>

using platform::IdentifierType;
using platform::TView;

namespace {

// Binds the controls of the element palettes to the document's settings records and keeps
// dependent controls in step. Each InitPal method goes through BindSettings, which finds the
// record and calls back with it, so without a document or record nothing is bound. Apart from the
// typed text, the controls are bound to the record itself and not to a copy. Where one control
// governs another, the method also calls the callback by hand, so that the palette opens in the
// state that matches the stored settings.
constexpr std::int16_t kChosenPicture = 700;
constexpr std::int16_t kOtherPicture = 701;

// The opening fields and the radios that compute them, in the order of the radios' values.
constexpr std::array<IdentifierType, 3> kOpeningFields{'aleg', 'haut', 'lint'};
// Position i links the radio here, the field in kOpeningFields and the value InitPalOuv binds to
// the radio for fFixedDimension. 'calh' at position 1 thus stands for 1 and makes 'haut' the
// computed field. Reordering one array alone would disable the wrong field.
constexpr std::array<IdentifierType, 3> kOpeningRadios{'cala', 'calh', 'call'};

PreferenceDoc* PreferencesOfControl(TView* control)
{
  auto* palette = dynamic_cast<PalKuV*>(control != nullptr ? control->GetWindow() : nullptr);
  return palette != nullptr ? PalettePreferences(*palette) : nullptr;
}

BEditVal* EditField(TView* window, IdentifierType id)
{
  return dynamic_cast<BEditVal*>(FindBoundControl(window, id, 'bevl'));
}

// Shows or hides the view of that identifier in the control's window.
void ShowInWindow(TView* control, IdentifierType id, bool shown)
{
  TView* window = control->GetWindow();
  if (window == nullptr)
    return;
  if (TView* view = window->FindSubView(id))
    view->Show(shown, true);
}

// Runs bind with the palette's document and the settings record the palette edits; nothing when the
// palette has no document or the document no such record.
template <class Record, class Bind>
void BindSettings(PalKuV& palette, Record* PreferenceDoc::*member, Bind bind)
{
  // Document, preferences and record are each tested before the next step. bind runs at once, but
  // the addresses it hands to the controls point into the record, which must stay in place while
  // the palette uses them.
  TKuvDoc* doc = PaletteDocument(palette);
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  Record* record = prefs != nullptr ? prefs->*member : nullptr;
  if (record != nullptr)
    bind(*doc, *record);
}

}  // namespace

void ActionAlegeLinteau(void* field)
{
  auto* control = static_cast<TView*>(field);
  PreferenceDoc* prefs = PreferencesOfControl(control);
  if (prefs == nullptr || prefs->fOuvParam == nullptr)
    return;
  OuvParam& ouv = *prefs->fOuvParam;
  std::int32_t mode = ouv.fFixedDimension;
  // The mode becomes an array index below, so a value out of range leaves here, before the cast to
  // size_t could turn a negative one into a huge index.
  if (mode < OuvParam::kFixedSill || mode > OuvParam::kFixedLintel)
    return;
  // The settings are recomputed first, then only the computed field is shown again. With the
  // lintel computed, a sill of 90 and a height of 215 give 305; with the sill computed, a height
  // of 215 and a lintel of 305 give 90.
  ouv.UpdateFixedDimension();
  if (BEditVal* computed = EditField(control->GetWindow(), kOpeningFields[static_cast<std::size_t>(mode)]))
    computed->RestoreValue();
}

void ActionCalculAHL(void* radio)
{
  auto* chosen = static_cast<TPictRadio*>(radio);
  TView* window = chosen->GetWindow();
  TView* group = chosen->GetSuperView();
  if (window == nullptr || group == nullptr)
    return;
  // This loop changes only how the controls look and respond; it neither stores the choice nor
  // recomputes a dimension. Fields are looked up in the whole window, radios only in the group
  // that holds the chosen one.
  for (std::size_t i = 0; i < kOpeningRadios.size(); ++i) {
    bool isChosen = kOpeningRadios[i] == chosen->GetIdentifier();
    if (BEditVal* field = EditField(window, kOpeningFields[i])) {
      // An open edit is ended before its field is disabled, so that typing cannot go on in a field
      // whose value is now computed.
      if (isChosen)
        field->StopEdit();
      field->SetEnablePermission(!isChosen);
      field->ViewEnable(!isChosen, true);
    }
    if (TView* button = group->FindSubView(kOpeningRadios[i]))
      if (auto* picture = dynamic_cast<TPictRadio*>(button))
        picture->SetPictureRsrcID(isChosen ? kChosenPicture : kOtherPicture, true);
  }
}

void ActionCheckBoxValue(void* checkBox)
{
  auto* box = static_cast<BCheckBox*>(checkBox);
  // Adding 1 to the four-character identifier raises its last character, so 'hau0' leads to
  // 'hau1'. Renaming either control breaks the pair without a compile error, because a missing
  // companion is ignored.
  ShowInWindow(box, box->GetIdentifier() + 1, box->IsOn());
}

void ActionCheckBoxContour(void* checkBox)
{
  auto* box = static_cast<BCheckBox*>(checkBox);
  bool plainFill = box->IsOn();
  ShowInWindow(box, 'cint', plainFill);
  ShowInWindow(box, 'hach', !plainFill);
}

void PalKuV::InitPalBloc()
{
  BindSettings(*this, &PreferenceDoc::fBlocParam, [this](TKuvDoc& doc, BlocParam& p) {
    IEdit(this, 'larg', &p.fWidth, nullptr);
    IEdit(this, 'basB', &p.fBase, nullptr);
    IEdit(this, 'haut', &p.fHeight, nullptr);
    IEdit(this, 'long', &p.fLength, nullptr);
    IEdit(this, 'angl', &p.fAngle, nullptr);
    IEdit(this, 'angt', &p.fSecondAngle, nullptr);
    // Radios that share a field form one choice, each with its own value: an fAlignment of 2
    // selects 'cent'. The start and end junctions are two further, independent choices.
    IBRadio(this, 'droi', &p.fAlignment, 3, nullptr);
    IBRadio(this, 'cent', &p.fAlignment, 2, nullptr);
    IBRadio(this, 'gauc', &p.fAlignment, 1, nullptr);
    IBRadio(this, 'debL', &p.fStartJunction, 1, nullptr);
    IBRadio(this, 'deb-', &p.fStartJunction, 2, nullptr);
    IBRadio(this, 'debT', &p.fStartJunction, 3, nullptr);
    IBRadio(this, 'finL', &p.fEndJunction, 1, nullptr);
    IBRadio(this, 'fin-', &p.fEndJunction, 2, nullptr);
    IBRadio(this, 'finT', &p.fEndJunction, 3, nullptr);
    IBCheckBox(this, 'vert', &p.fVert, nullptr);
    IBCheckBox(this, 'tran', &p.fTran, nullptr);
    IBCheckBox(this, 'acta', &p.fActa, nullptr);
    IColor(this, 'coul', &p.fColour, nullptr, nullptr);
    BindLayerPopup(this, doc, p);
  });
}

void PalKuV::InitPalOuv()
{
  BindSettings(*this, &PreferenceDoc::fOuvParam, [this](TKuvDoc&, OuvParam& p) {
    IEdit(this, 'larg', &p.fWidth, nullptr);
    // Height, sill and lintel share a callback because editing one can change the computed one.
    // The width has no part in that relation.
    IEdit(this, 'haut', &p.fHeight, ActionAlegeLinteau);
    IEdit(this, 'aleg', &p.fSill, ActionAlegeLinteau);
    IEdit(this, 'lint', &p.fLintel, ActionAlegeLinteau);
    for (std::size_t i = 0; i < kOpeningRadios.size(); ++i)
      IPictRadio(this, kOpeningRadios[i], &p.fFixedDimension, static_cast<std::int32_t>(i), ActionCalculAHL);
    // Gives the fields and radio pictures the state of the stored choice, since no radio has been
    // clicked yet. It follows the loop so that the radios are already bound; a stored value out of
    // range leaves them untouched.
    if (p.fFixedDimension >= OuvParam::kFixedSill && p.fFixedDimension <= OuvParam::kFixedLintel)
      if (TView* radio = FindBoundControl(this, kOpeningRadios[static_cast<std::size_t>(p.fFixedDimension)], 'ptbr'))
        ActionCalculAHL(radio);
    IBCheckBox(this, 'stab', &p.fStab, nullptr);
    IBCheckBox(this, 'dupl', &p.fDupl, nullptr);
    IBCheckBox(this, 'ptrv', &p.fPtrv, nullptr);
    IBCheckBox(this, 'vert', &p.fVert, nullptr);
  });
}

void PalKuV::InitPalRaccord()
{
  BindSettings(*this, &PreferenceDoc::fRaccordParam, [this](TKuvDoc& doc, RaccordParam& p) {
    BindJunctionLayerPopup(this, doc, p);
    IEdit(this, 'refe', &p.fReference, nullptr);
    IEdit(this, 'coup', &p.fCut, nullptr);
    IBCheckBox(this, 'srac', &p.fSrac, nullptr);
  });
}

void PalKuV::InitPalRaccordSeg()
{
  // Uses the same junction record as InitPalRaccord, so the layer and reference set in one palette
  // also apply to the other.
  BindSettings(*this, &PreferenceDoc::fRaccordParam, [this](TKuvDoc& doc, RaccordParam& p) {
    BindJunctionLayerPopup(this, doc, p);
    IEdit(this, 'refe', &p.fReference, nullptr);
  });
}

void PalKuV::InitPalSeg()
{
  BindSettings(*this, &PreferenceDoc::fSegParam, [this](TKuvDoc& doc, SegParam& p) {
    IEdit(this, 'pas-', &p.fStep, nullptr);
    IEdit(this, 'nomb', &p.fCount, nullptr);
    IEdit(this, 'long', &p.fLength, nullptr);
    ISelTx(this, 'txtr', &p.fLineType, nullptr, nullptr);
    ISelEp(this, 'epai', &p.fThickness, nullptr, nullptr);
    IBRadio(this, 'typg', &p.fSegmentType, 1, nullptr);
    IBRadio(this, 'typc', &p.fSegmentType, 2, nullptr);
    IBRadio(this, 'typd', &p.fSegmentType, 3, nullptr);
    IColor(this, 'coul', &p.fColour, nullptr, nullptr);
    BindLayerPopup(this, doc, p);
  });
}

void PalKuV::InitPalCer()
{
  BindSettings(*this, &PreferenceDoc::fCercleParam, [this](TKuvDoc& doc, CercleParam& p) {
    IEdit(this, 'rayo', &p.fRadius, nullptr);
    IEdit(this, 'angd', &p.fStartAngle, nullptr);
    IEdit(this, 'angf', &p.fEndAngle, nullptr);
    ISelTx(this, 'txtr', &p.fLineType, nullptr, nullptr);
    ISelEp(this, 'epai', &p.fThickness, nullptr, nullptr);
    IColor(this, 'coul', &p.fColour, nullptr, nullptr);
    BindLayerPopup(this, doc, p);
  });
}

void PalKuV::InitPalCot()
{
  BindSettings(*this, &PreferenceDoc::fCotaParam, [this](TKuvDoc& doc, CotaParam& p) {
    BindDimensionStylePopup(this, 'styl', doc, &p.fStyle);
    BindLayerPopup(this, doc, p);
    IBCheckBox(this, 'hist', &p.fHist, nullptr);
  });
}

void PalKuV::InitPalTexte()
{
  BindSettings(*this, &PreferenceDoc::fTexteParam, [this](TKuvDoc& doc, TexteParam& p) {
    // The typed text goes to the global gInputTexte and not to the record, so it does not belong
    // to one document's settings as the other values here do.
    IEdit(this, 'text', &gInputTexte, nullptr);
    IColor(this, 'coul', &p.fColour, gSharedPaletteActions.drawTextSample, nullptr);
    IBCheckBox(this, 'hau0', &p.fHau0, ActionCheckBoxValue);
    IEdit(this, 'hau1', &p.fHeight, nullptr);
    // Runs after both 'hau0' and 'hau1' are bound, so that the height field is shown or hidden to
    // match the stored tick.
    if (TView* own = FindBoundControl(this, 'hau0', 'bchk'))
      ActionCheckBoxValue(own);
    BindTextStylePopup(this, 'styl', doc, &p.fStyle);
    // The palette itself is passed as the control, because DrawTextSample only needs a view from
    // which to reach the window and the document. The test covers a table that
    // RegisterPaletteCallbacks has not filled.
    if (gSharedPaletteActions.drawTextSample != nullptr)
      gSharedPaletteActions.drawTextSample(this);
    BindLayerPopup(this, doc, p);
    IBExtCot(this, 'ext0', &p.fExtremity, -1, nullptr, nullptr);
    IEdit(this, 'extv', &p.fExtension, nullptr);
    IPopMenuAttach(this, 'atch', &p.fAttachment, nullptr, 0, kNoFirtsItem, nullptr, nullptr);
    IPopMenu(this, 'enca', &p.fFrame, nullptr, 0, kNoFirtsItem, nullptr, nullptr);
    IEdit(this, 'deca', &p.fOffset, nullptr);
  });
}

void PalKuV::InitPalContour()
{
  BindSettings(*this, &PreferenceDoc::fContourParam, [this](TKuvDoc& doc, ContourParam& p) {
    IBCheckBox(this, 'uni ', &p.fUni, ActionCheckBoxContour);
    // Shows 'cint' or 'hach' according to the stored tick. It can come before those two are bound,
    // since ShowInWindow finds views by identifier alone.
    if (TView* plain = FindBoundControl(this, 'uni ', 'bchk'))
      ActionCheckBoxContour(plain);
    IBCheckBox(this, 'clos', &p.fClos, nullptr);
    IBCheckBox(this, 'cont', &p.fCont, nullptr);
    ISelTx(this, 'txtr', &p.fLineType, nullptr, nullptr);
    ISelEp(this, 'epai', &p.fThickness, nullptr, nullptr);
    IColor(this, 'coul', &p.fColour, nullptr, nullptr);
    IColor(this, 'cint', &p.fFillColour, nullptr, nullptr);
    // The hatch style and the fill colour are both bound whichever is visible, so toggling 'uni '
    // hides one of them without losing its stored value.
    BindHatchStylePopup(this, 'hach', doc, &p.fHatchStyle);
    BindLayerPopup(this, doc, p);
    IEdit(this, 'rayo', &p.fCornerRadius, nullptr);
    IEdit(this, 'text', &p.fName, nullptr);
    IEdit(this, 'haut', &p.fHeight, nullptr);
    IEdit(this, 'plgn', &p.fSides, nullptr);
  });
}

void PalKuV::InitPalPntB()
{
  BindSettings(*this, &PreferenceDoc::fPntBParam, [this](TKuvDoc& doc, PntBParam& p) {
    IEdit(this, 'forc', &p.fForce, nullptr);
    IEdit(this, 'posi', &p.fPosition, nullptr);
    IEdit(this, 'prop', &p.fProportion, nullptr);
    IEdit(this, 'nomb', &p.fCount, nullptr);
    BindLayerPopup(this, doc, p);
  });
}
