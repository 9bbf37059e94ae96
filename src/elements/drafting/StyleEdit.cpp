// How the dimension and hatch styles reach their dialogs, which the dialogs layer registers at start-up.
#include "database/PropertyDialogs.h"
#include "elements/drafting/StyleCotation.h"
#include "elements/drafting/StyleHachure.h"

namespace {

constexpr std::int16_t kStyleCotationView = 1044;

}  // namespace

std::int16_t StyleCotation::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(kStyleCotationView, doc, *this);
}

std::int16_t StyleHachure::Edit()
{
  StyleHachureDialog* dialog = StyleHachureDialogRegistration::Get();
  return dialog != nullptr && dialog->Edit(nullptr, *this) ? 1 : 0;
}
