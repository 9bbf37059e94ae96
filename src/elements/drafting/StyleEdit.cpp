// How the three styles reach their dialogs, which the dialogs layer registers at start-up.
#include "database/PropertyDialogs.h"
#include "elements/drafting/StyleCotation.h"
#include "elements/drafting/StyleHachure.h"
#include "elements/drafting/StyleTexte.h"

namespace {

constexpr std::int16_t kStyleTexteView = 1045;
constexpr std::int16_t kStyleCotationView = 1044;

}  // namespace

std::int16_t StyleTexte::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(kStyleTexteView, doc, *this);
}

std::int16_t StyleCotation::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(kStyleCotationView, doc, *this);
}

std::int16_t StyleHachure::Edit()
{
  StyleHachureDialog* dialog = StyleHachureDialogRegistration::Get();
  return dialog != nullptr && dialog->Edit(nullptr, *this) ? 1 : 0;
}
