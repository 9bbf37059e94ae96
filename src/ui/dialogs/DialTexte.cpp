// The text property dialog: the text's values, and the text itself in a multi-line view.
#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "database/PropertyDialogs.h"
#include "elements/drafting/Texte.h"
#include "foundation/ELBDD.h"
#include "foundation/TAngle.h"
#include "platform/framework/EditText.h"
#include "platform/framework/ViewServer.h"
#include "shell/TKuvDoc.h"
#include "ui/dialogs/DialCallbacksElements.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"

#include <algorithm>

namespace {

constexpr std::int16_t kTexteView = 1041;
// Frame options of the platform's text object: vertical scroll bar, one style, font substitution.
constexpr std::uint32_t kTexteFrameOptions = 0x420009;
// A text's own height is a length above zero: a negative one would turn the text upside down and
// mirror it, and zero would hide it.
constexpr double kHauteurMin = 1;
constexpr double kHauteurMax = 2e20;

// Puts the multi-line text view 'MLTE' in place of the frame 'BOR4' of 'base', holding text.
platform::TEditText* PoseVueTexte(const DialogFrame& frame, const std::u16string& text)
{
  platform::TView* base = frame.Find('base');
  if (base == nullptr)
    return nullptr;
  platform::TView* border = base->FindSubView('BOR4');
  if (border == nullptr)
    return nullptr;
  platform::VRect area = border->GetFrame();
  area.top += 5;
  area.left += 5;
  area.bottom -= 5;
  area.right -= 5;
  for (platform::IdentifierType id : {'ttxt', 'SCL4', 'vCL4'})
    if (platform::TView* v = base->FindSubView(id))
      v->Show(false, false);
  if (platform::TView* inner = border->FindSubView('FRA4'))
    border->RemoveSubView(inner);
  base->RemoveSubView(border);
  std::unique_ptr<platform::TView> made = platform::MakeViewOfClass("TMLTEView");
  auto* view = dynamic_cast<platform::TEditText*>(made.get());
  if (view == nullptr)
    return nullptr;
  view->SetIdentifier('MLTE');
  // The element's limit is applied on OK, where a cut never splits a character.
  view->SetMaxLength(0);
  base->AddSubView(std::move(made));
  view->SetFrame(area, true);
  view->SetText(text, false);
  return view;
}

// The first units of text, at most the element's limit, never ending on the first half of a pair.
std::u16string TexteLimite(const std::u16string& text)
{
  std::size_t n = std::min<std::size_t>(text.size(), Texte::kLongueurMax);
  if (n < text.size() && n > 0 && text[n - 1] >= 0xD800 && text[n - 1] <= 0xDBFF)
    --n;
  return text.substr(0, n);
}

void ActionHauteur(void* control)
{
  auto* box = static_cast<platform::TCheckBox*>(control);
  if (box->GetIdentifier() != 'hauf')
    return;
  if (platform::TView* super = box->GetSuperView())
    if (platform::TView* height = super->FindSubView('haut'))
      height->Show(box->IsOn(), true);
}

std::int16_t DialTexte(TKuvDoc* doc, ElemListe& record)
{
  auto& texte = static_cast<Texte&>(record);
  BaseDD* base = BaseOf(doc, texte);
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  TexteParam* settings = prefs != nullptr ? prefs->fTexteParam : nullptr;
  DialogFrame frame(kTexteView, doc, gTexteEditLocation);
  platform::TWindow* window = frame.GetWindow();

  // The colour and style controls show the text settings, as in the text palette, for as long as
  // the dialog is open.
  const std::uint32_t savedColour = settings != nullptr ? static_cast<std::uint32_t>(settings->fColour) : 0;
  const std::uint32_t savedStyle = settings != nullptr ? static_cast<std::uint32_t>(settings->fStyle) : 0;
  if (settings != nullptr) {
    settings->fColour.Set(texte.GetCouleur(1));
    settings->fStyle.Set(texte.GetStyleIndex());
  }
  struct Restore {
    TexteParam* settings;
    std::uint32_t colour;
    std::uint32_t style;
    ~Restore()
    {
      if (settings != nullptr) {
        settings->fColour.Set(colour);
        settings->fStyle.Set(style);
      }
    }
  } restore{settings, savedColour, savedStyle};

  CommonValues common(texte);
  EUShort attach(static_cast<std::uint16_t>(texte.GetAttachPt()));
  EUShort frameKind(static_cast<std::uint16_t>(texte.GetEncadrement()));
  TAngle orientation;
  texte.GetOrientation(orientation);
  EAngle angle;
  angle.SetAngle(&orientation);
  ELBDD width(texte.GetLargeurParagraphe());
  std::uint8_t ownHeight = texte.Is(Texte::kHauteurPropre) ? 1 : 0;
  ELBDD height(texte.GetVecHauteurStocke().Norme());
  height.SetLimits(kHauteurMin, kHauteurMax);
  const bool hasHistory = texte.HasHistorique();

  if (hasHistory) {
    for (platform::IdentifierType id : {'orie', 'lart', 'hauf', 'haut', 'sta3', 'sta4'})
      frame.Hide(id);
  } else {
    IEdit(window, 'orie', &angle, nullptr);
    IEdit(window, 'lart', &width, nullptr);
    IBCheckBox(window, 'hauf', &ownHeight, &ActionHauteur);
    IEdit(window, 'haut', &height, nullptr);
    if (ownHeight == 0)
      frame.Hide('haut');
  }
  platform::TEditText* textView = PoseVueTexte(frame, texte.GetTexte());

  common.Bind(frame, base);
  if (settings != nullptr) {
    IColor(window, 'coul', &settings->fColour, nullptr, nullptr);
    IPopMenu(window, 'styl', &settings->fStyle, base != nullptr ? base->GetListeStyleTxt() : nullptr, 1,
             gNewAsFirtsItem, nullptr, nullptr);
  }
  IPopMenuAttach(window, 'atch', &attach, nullptr, 0, kNoFirtsItem, nullptr, nullptr);
  IPopMenu(window, 'enca', &frameKind, nullptr, 0, kNoFirtsItem, nullptr, nullptr);

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  if (textView != nullptr)
    texte.SetTexte(TexteLimite(textView->GetText()));
  if (settings != nullptr)
    texte.SetCouleur(settings->fColour);
  common.Apply(texte, false);
  texte.SetAttachPt(static_cast<std::int16_t>(static_cast<std::uint16_t>(attach)));
  texte.SetEncadrement(static_cast<std::int16_t>(static_cast<std::uint16_t>(frameKind)));
  if (settings != nullptr && static_cast<std::uint32_t>(settings->fStyle) != 0)
    texte.SetStyleIndex(settings->fStyle);
  if (!hasHistory) {
    angle.GetAngle(&orientation);
    texte.SetOrientation(orientation);
    texte.SetLargeurParagraphe(width.Get());
    // A text with a history keeps its height: its history gives it.
    if (ownHeight == 0) {
      texte.FlagOFF(Texte::kHauteurPropre);
    } else {
      texte.FlagON(Texte::kHauteurPropre);
      if (height.Get() >= kHauteurMin) {
        XVecteur3 v = texte.GetVecHauteurStocke();
        v.Normer(height.Get());
        texte.SetVecHauteur(&v);
      }
    }
  }
  texte.Modified();
  return 1;
}

}  // namespace

void RegisterTexteDialogs()
{
  RegisterPropertyDialog(kTexteView, &DialTexte);
}
