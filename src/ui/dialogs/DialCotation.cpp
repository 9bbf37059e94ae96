// The linear and angular dimension property dialogs and the linear dialog's style pop-up.
#include "database/BaseDD.h"
#include "database/PropertyDialogs.h"
#include "elements/drafting/CotationA.h"
#include "elements/drafting/CotationL.h"
#include "elements/drafting/StyleCotation.h"
#include "foundation/ELBDD.h"
#include "foundation/Messages.h"
#include "foundation/TAngle.h"
#include "shell/Fonction.h"
#include "shell/TKuvDoc.h"
#include "ui/dialogs/DialCallbacksElements.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"

#include <cstring>

namespace {

constexpr std::int16_t kCotationLView = 1034;
constexpr std::int16_t kCotationAView = 1035;
// Told when a dimension keeps its history: typed values go at its next replay.
constexpr std::int16_t kMsgCotationHistorique = 221;

// Texts of the dimension dialogs: 0 to 31 characters.
void LimiteTexte(EVStr& text)
{
  text.SetLimits(0, 31);
}

void ShowValues(platform::TView* view, bool shown)
{
  for (platform::IdentifierType id : {'valu', 'ptxx', 'ptxy'})
    if (platform::TView* field = view->FindSubView(id))
      field->Show(shown, true);
}

// The values common to both dimension dialogs, and the history box.
struct CotationValues {
  EULong style;
  EULong colour;
  CommonValues common;
  std::uint8_t noHistory = 0;

  explicit CotationValues(Cotation& cot)
      : style(static_cast<std::uint32_t>(cot.GetStyleIndex())), colour(cot.GetCouleur(1)), common(cot)
  {
  }

  // 'nhst' is offered only to a dimension with a history, whose values it shows once ticked.
  void BindHistory(const DialogFrame& frame, bool hasHistory)
  {
    if (hasHistory) {
      for (platform::IdentifierType id : {'valu', 'ptxx', 'ptxy'})
        frame.Hide(id);
      if (platform::TView* box = frame.Find('nhst'))
        box->Show(true, false);
      IBCheckBox(frame.GetWindow(), 'nhst', &noHistory, &ActionCot_NoHist);
    } else {
      frame.Hide('nhst');
    }
  }

  // The first steps of OK: the snapshot, the history dropped when asked, the attributes.
  void Apply(Cotation& cot, BaseDD* base)
  {
    if (base != nullptr)
      base->ReserveData();
    if (noHistory != 0 && base != nullptr)
      cot.EffaceHist(base->GetNOFonc());
    cot.SetCouleur(colour);
    common.Apply(cot, false);
    if (static_cast<std::uint32_t>(style) != 0)
      cot.SetStyleIndex(style);
  }
};

bool StyleCumule(Cotation& cot)
{
  StyleCotation style;
  cot.GetStyleCotation(&style);
  return style.Is(StyleCotation::kCumulee);
}

std::int16_t DialCotationL(TKuvDoc* doc, ElemListe& record)
{
  auto& cot = static_cast<CotationL&>(record);
  BaseDD* base = BaseOf(doc, cot);
  DialogFrame frame(kCotationLView, doc, gCotationLEditLocation);
  platform::TWindow* window = frame.GetWindow();
  CotationValues values(cot);
  ELBDD firstWitness(cot.GetLRap1F());

  // The span nearest the active tool's last click; a dimension without spans offers no value.
  const std::uint32_t count = cot.GetNbSousCotL();
  std::uint32_t index = 0;
  if (count > 0) {
    Fonction* tool = doc != nullptr ? doc->FonctionActive() : nullptr;
    index = tool != nullptr ? cot.ChercherSousCotLIndex(tool->GetLastPnt3(), 1) : 1;
  }
  SousCotL span;
  if (index != 0)
    cot.GetSousCotL(index, &span);
  ELBDD offsetX(span.decalage.x);
  ELBDD offsetY(span.decalage.y);
  ELBDD value(span.longueur);
  EVStr text;
  LimiteTexte(text);
  char model[sizeof span.modele + 1] = {};
  std::memcpy(model, span.modele, sizeof span.modele);
  text.SetStr(model);

  gCumul = StyleCumule(cot) ? 1 : 0;
  gCoteCumul = 0.0;
  for (std::uint32_t i = 1; i < index; ++i) {
    SousCotL before;
    if (cot.GetSousCotL(i, &before) == 0)
      gCoteCumul += before.longueur;
  }
  if (gCumul != 0)
    value.Set(value.Get() + gCoteCumul);

  IColor(window, 'coul', &values.colour, nullptr, nullptr);
  IEdit(window, 'refe', &values.common.reference, nullptr);
  if (index != 0) {
    IEdit(window, 'ptxx', &offsetX, nullptr);
    IEdit(window, 'ptxy', &offsetY, nullptr);
    IEdit(window, 'valu', &value, nullptr);
    IEdit(window, 'text', &text, nullptr);
  }
  values.common.Bind(frame, base);
  IPopMenu(window, 'styl', &values.style, base != nullptr ? base->GetListeStyleCot() : nullptr, 1, gNewAsFirtsItem,
           &ActionStyleCot, nullptr);
  values.BindHistory(frame, cot.HasHistorique());
  if (index == 0)
    for (platform::IdentifierType id : {'valu', 'ptxx', 'ptxy', 'text', 'nhst'})
      frame.Hide(id);

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  values.Apply(cot, base);
  if (index <= 1)
    cot.Init2(firstWitness.Get());
  if (index != 0) {
    double stored = value.Get();
    if (gCumul != 0)
      stored -= gCoteCumul;
    span.longueur = stored;
    span.decalage = XPoint2(offsetX.Get(), offsetY.Get());
    std::memset(span.modele, 0, sizeof span.modele);
    std::strncpy(span.modele, text.GetPtr(), sizeof span.modele - 1);
    cot.SetSousCotL(index, span);
  }
  cot.Modified();
  if (cot.HasHistorique())
    Question1(kMsgCotationHistorique);
  return 1;
}

std::int16_t DialCotationA(TKuvDoc* doc, ElemListe& record)
{
  auto& cot = static_cast<CotationA&>(record);
  BaseDD* base = BaseOf(doc, cot);
  DialogFrame frame(kCotationAView, doc, gCotationAEditLocation);
  platform::TWindow* window = frame.GetWindow();
  CotationValues values(cot);
  TAngle angle = cot.GetAngle();
  EAngle shownAngle;
  shownAngle.SetAngle(&angle);
  EReel rotation(cot.GetRotationTexte());
  const XPoint2 offset = cot.GetTextePos();
  ELBDD offsetX(offset.x);
  ELBDD offsetY(offset.y);
  EVStr text;
  LimiteTexte(text);
  text.SetStr(cot.GetModele().c_str());
  const double witness1 = cot.GetRappel1();
  const double witness2 = cot.GetRappel2();

  IColor(window, 'coul', &values.colour, nullptr, nullptr);
  IEdit(window, 'refe', &values.common.reference, nullptr);
  IEdit(window, 'ptxx', &offsetX, nullptr);
  IEdit(window, 'ptxy', &offsetY, nullptr);
  IEdit(window, 'valu', &shownAngle, nullptr);
  IEdit(window, 'text', &text, nullptr);
  IEdit(window, 'tang', &rotation, nullptr);
  values.common.Bind(frame, base);
  IPopMenu(window, 'styl', &values.style, base != nullptr ? base->GetListeStyleCot() : nullptr, 1, gNewAsFirtsItem,
           nullptr, nullptr);
  values.BindHistory(frame, cot.HasHistorique());

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  values.Apply(cot, base);
  cot.SetRappels(witness1, witness2);
  cot.SetRotationTexte(rotation.Get());
  angle.SetAngleDegres(shownAngle.GetAngleDegres());
  cot.SetAngle(angle);
  cot.SeTextePos(XVecteur2(offsetX.Get(), offsetY.Get()));
  cot.SetTexte(text.GetPtr());
  cot.Modified();
  return 1;
}

}  // namespace

void ActionCot_NoHist(void* control)
{
  auto* box = static_cast<platform::TCheckBox*>(control);
  if (platform::TView* super = box->GetSuperView())
    ShowValues(super, box->IsOn());
}

void ActionStyleCot(void* control)
{
  auto* menu = static_cast<BPopMenu*>(control);
  Liste* list = menu->GetListe();
  if (list == nullptr)
    return;
  const std::int16_t item = menu->GetCurrentItem();
  if (item == 1 || item == 2) {
    // A new style, chosen at once; the cumulative display stays as it was.
    menu->Add();
    return;
  }
  auto* style = dynamic_cast<StyleCotation*>(list->GetElementTrier(static_cast<std::uint32_t>(item - 2)));
  if (style == nullptr) {
    list->Unlock();
    return;
  }
  if (IsKuvOptionKeyDown()) {
    if (static_cast<ElemListe*>(style)->Edit() != 0)
      list->Modified(1);
    menu->RestoreValue();
  }
  const std::uint8_t cumul = style->Is(StyleCotation::kCumulee) ? 1 : 0;
  list->Unlock();
  if (cumul == gCumul)
    return;
  gCumul = cumul;
  platform::TView* super = menu->GetSuperView();
  auto* field = super != nullptr ? dynamic_cast<BEditVal*>(super->FindSubView('valu')) : nullptr;
  if (field == nullptr || field->GetValue() == nullptr)
    return;
  EValue* value = field->GetValue();
  SetFieldReal(value, ReadFieldReal(value) + (gCumul != 0 ? gCoteCumul : -gCoteCumul));
  field->RestoreValue();
}

void RegisterCotationDialogs()
{
  RegisterPropertyDialog(kCotationLView, &DialCotationL);
  RegisterPropertyDialog(kCotationAView, &DialCotationA);
}
