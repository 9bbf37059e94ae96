// The element dialogs' registration, shared callbacks and common values.
#include "ui/dialogs/DialCallbacksElements.h"

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/ElemD.h"
#include "database/ElemBase.h"
#include "foundation/Unite.h"
#include "platform/framework/Controls.h"
#include "shell/TKuvDoc.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopMenu.h"
#include "widgets/TKuVDrawingFlagList.h"

#include <cmath>
#include <cstdio>

void RegisterElementDialogs()
{
  RegisterBlocDialogs();
  RegisterTexteDialogs();
  RegisterCotationDialogs();
  RegisterAccDialogs();
  RegisterAcc2DDialogs();
}

void CalculDilatationAuto(void* control)
{
  auto* box = static_cast<platform::TCheckBox*>(control);
  platform::IdentifierType field = 0;
  switch (box->GetIdentifier()) {
    case 'xaut':
      field = 'dilx';
      break;
    case 'yaut':
      field = 'dily';
      break;
    case 'zaut':
      field = 'dilz';
      break;
    default:
      return;
  }
  platform::TView* root = box->GetWindow();
  if (root == nullptr)
    return;
  if (platform::TView* scale = root->FindSubView(field))
    scale->Show(!box->IsOn(), true);
}

std::string InfoDimensions(BaseDD* base, double first, double second)
{
  auto text = [base](double value) {
    char out[Unite::kTailleTexte];
    const double whole = std::round(value);
    Unite* unit = base != nullptr ? base->GetUniteLongeur() : nullptr;
    if (unit == nullptr || unit->NumToPouce(whole, out, sizeof out) != 0)
      std::snprintf(out, sizeof out, "%.0f", whole);
    return std::string(out);
  };
  return "( " + text(first) + " / " + text(second) + " )";
}

void SetInfoText(const DialogFrame& frame, std::uint32_t id, const std::string& text)
{
  if (auto* info = dynamic_cast<platform::TStaticText*>(frame.Find(id)))
    info->SetText(text, false);
}

CommonValues::CommonValues(const ElemBase& element)
    : layer(element.GetCalque()), reference(element.GetReference()), drawings(element.GetDrawingFlag())
{
}

void CommonValues::Bind(const DialogFrame& frame, BaseDD* base)
{
  platform::TWindow* window = frame.GetWindow();
  IPopMenu(window, 'lmnu', &layer, base != nullptr ? base->GetListeCalque() : nullptr, 1,
           kNoFirtsItem, nullptr, nullptr);
  IEdit(window, 'refe', &reference, nullptr);
  IDrawingFlagList(window, 'DRAF', &drawings, base != nullptr ? base->GetDrawingListe() : nullptr,
                   nullptr);
}

void CommonValues::Apply(ElemBase& element, bool family)
{
  const auto number = static_cast<std::uint16_t>(static_cast<std::uint32_t>(layer));
  if (family)
    element.SetCalqueFamille(number);
  else
    element.SetCalque(number);
  element.SetReference(reference);
  element.SetDrawingFlags(drawings);
}

BaseDD* BaseOf(TKuvDoc* doc, const ElemBase& element)
{
  return doc != nullptr ? doc->GetBase() : element.GetBase();
}
