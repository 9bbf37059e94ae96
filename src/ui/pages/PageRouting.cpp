// The pages as the shell's command dispatch reaches them: one page function per document page and
// per application page.
#include "shell/ApplicationPages.h"
#include "shell/EtatServices.h"
#include "shell/TKuvDoc.h"
#include "ui/pages/Pages.h"
#include "ui/pages/PrefWindow.h"

namespace {

// A document page: its command and the function that shows and binds it.
struct DocumentPage {
  PreferencePage page;
  std::int32_t command;
  void (*select)(TKuvDoc&, std::int32_t);
};

// Page 32109 is shown in window 2 with nothing bound.
void SelectPalPref2Only(TKuvDoc& doc, std::int32_t command)
{
  SelectPalPref2(doc, command);
}

// SelectPage scans these rows from the top and stops at the first match, so a page needs one row
// and the order of the rows does not matter. The command in the row is the one handed to the page
// function: PreferencePage::Grid ends in SelectPalPrefGrid(doc, 32101).
constexpr DocumentPage kDocumentPages[] = {
    {PreferencePage::Affichage, 32100, SelectPalPrefAffichage},
    {PreferencePage::Grid, 32101, SelectPalPrefGrid},
    {PreferencePage::Snap, 32102, SelectPalPrefSnap},
    {PreferencePage::ElemParam, 32103, SelectPalElemParam},
    {PreferencePage::Special, 32110, SelectPalPrefSpecial},
    {PreferencePage::Print, 32111, SelectPalPrint},
    {PreferencePage::Perspective, 32121, SelectPalPrefPerspective},
    {PreferencePage::OpenGL, 32123, SelectPalOpenGL},
    {PreferencePage::StyleCot, 32104, SelectPalPrefStyleCot},
    {PreferencePage::StyleHac, 32105, SelectPalPrefStyleHac},
    {PreferencePage::StyleTxt, 32106, SelectPalPrefStyleTxt},
    {PreferencePage::WorkingEnvironments, 32107, SelectPalPrefWP},
    {PreferencePage::Drawing, 32108, SelectPalDrawing},
    {PreferencePage::Pref2, 32109, SelectPalPref2Only},
    {PreferencePage::AccLib, 32112, SelectPalAccLib},
    {PreferencePage::Unit, 32113, SelectPalUnit},
    {PreferencePage::Layer, 32114, SelectPalPrefLayer},
    {PreferencePage::HuiLib, 32117, SelectPalHuiLib},
    {PreferencePage::PersSection, 32120, SelectPalPrefPersSection},
};

// It holds no state, so one instance serves whichever document comes with the call.
class DocumentPages final : public PreferencePages {
public:
  // A page value without a row falls out of the loop, and nothing is shown or reported.
  void SelectPage(TKuvDoc& doc, PreferencePage page) override
  {
    for (const DocumentPage& row : kDocumentPages)
      if (row.page == page) {
        row.select(doc, row.command);
        return;
      }
  }
};

class ApplicationPageSet final : public ApplicationPages {
public:
  // The leading :: reaches the free function of the same name. Inside the class the plain name
  // finds the member instead, so DialShortCut would call itself without end.
  void SelectPalPrefImport() override { ::SelectPalPrefImport(32115); }
  void SelectPalPrefLib() override { ::SelectPalPrefLib(32116); }
  void SelectPalPrefCoul() override { ::SelectPalPrefCoul(32119); }
  void SelectPalPrefDWGDXF() override { ::SelectPalPrefDWGDXF(32122); }
  void DialShortCut() override { ::DialShortCut(); }
};

}  // namespace

void RegisterPreferencePages()
{
  // The registries are given plain addresses, so both objects are static and outlive this call.
  static DocumentPages documentPages;
  static ApplicationPageSet applicationPages;
  static bool done = false;
  if (done)
    return;
  // Set before the work starts, so a further call, even one made during InitUPrefWindow, returns
  // at once.
  done = true;
  InitUPrefWindow();
  PreferencePagesRegistration::Set(&documentPages);
  ApplicationPagesRegistration::Set(&applicationPages);
}
