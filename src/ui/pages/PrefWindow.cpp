// The preference page windows: page lists, page showing and the refresh of page controls.
#include "ui/pages/PrefWindow.h"

#include "ui/pages/PageCommon.h"

#include "database/Preference.h"
#include "database/ViewParams.h"
#include "foundation/Messages.h"
#include "platform/framework/Application.h"
#include "platform/framework/ListView.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "shell/TKuvDoc.h"
#include "widgets/BItems.h"

#include <algorithm>

using namespace platform;

// Opens, finds and refreshes the windows that show preference pages, working from fixed tables of
// page commands. SelectPalPref1 and SelectPalPref2 pick a table by whether the document is a
// layout, look for an open window with FindPrefWindow and pass both to SelectPalKuvPref, which
// builds a window when none was found. SelectPalPrefApp takes the same path with no document and
// its own remembered frame. The remaining helpers serve the pages themselves: looking up
// preferences, showing a subview and changing the selected rows of a list.
const PrefPage gPictPref1DocList[8] = {{32100, 251}, {32101, 252}, {32102, 253}, {32123, 262},
                                       {32121, 258}, {32111, 260}, {32110, 261}, {32103, 256}};
const PrefPage gPictPref2DocList[10] = {{32114, 254}, {32108, 255}, {32120, 259}, {32106, 263}, {32104, 264},
                                        {32105, 265}, {32107, 268}, {32112, 266}, {32117, 267}, {32113, 274}};
const PrefPage gPictPref1DocLayoutList[6] = {{32100, 251}, {32101, 252}, {32102, 253},
                                             {32111, 260}, {32110, 261}, {32103, 256}};
const PrefPage gPictPref2DocLayoutList[6] = {{32113, 274}, {32114, 254}, {32106, 263},
                                             {32104, 264}, {32105, 265}, {32108, 255}};
const PrefPage gPictPrefAppList[4] = {{32119, 273}, {32116, 275}, {32122, 272}, {32115, 271}};

namespace {

constexpr IdentifierType kPageList = 'LPRF';
constexpr IdentifierType kShownPage = 'oprf';
constexpr std::int16_t kTitle1 = 249;
constexpr std::int16_t kTitle2 = 250;
constexpr std::int16_t kTitleApp = 270;
// Where the document preferences keep the page windows' frames.
constexpr int kRect1 = 5;
constexpr int kRect2 = 6;

// One zero coordinate is enough to reject a frame, so a window stored with its top at 0 opens at
// its template position even if the other three values are set.
bool Remembered(const CLongRect_AC& r)
{
  return r.top != 0 && r.left != 0 && r.bottom != 0 && r.right != 0;
}

CLongRect_AC DocumentRect(TKuvDoc& doc, int index)
{
  // A default rect stands in when the document has no preferences or no window parameters, so
  // callers can pass the result on without a null check.
  PreferenceDoc* prefs = doc.GetPreferences();
  return prefs != nullptr && prefs->fWindowParam != nullptr ? prefs->fWindowParam->fRects[index] : CLongRect_AC{};
}

}  // namespace

std::unique_ptr<TView> TKuVPrefMenu::Clone() const
{
  return std::unique_ptr<TView>(new TKuVPrefMenu(*this));
}

void TKuVPrefMenu::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  // The base class handles the event first, so the pop-up's own response to the hit is finished
  // before ActionMenuPref runs.
  TPopup::DoEvent(eventNumber, source, event);
  if (eventNumber == mPopupHit)
    ActionMenuPref(this);
}

TWindow* SelectPalKuvPref(TWindow* window, std::int32_t command, const PrefPage* list, std::int16_t count,
                          IdentifierType identifier, const std::string& title, const CLongRect_AC& rect, TKuvDoc* doc)
{
  // Noted before window is overwritten, because a stored frame is applied to new windows only; one
  // already open stays where the user put it.
  const bool created = window == nullptr;
  if (created) {
    window = TViewServer::NewTemplateWindow(kPrefWindowView, doc);
    if (window == nullptr)
      return nullptr;
    window->SetIdentifier(identifier);
    window->SetTitle(title);
  }
  if (auto* pages = dynamic_cast<TKuVListPrefView*>(window->FindSubView(kPageList))) {
    // The keyboard leaves the page before it goes: a field of the page that took it while its
    // neighbours were being freed would stay the window's target.
    if (ShownPage(window) != nullptr && !pages->BecomeTarget())
      window->SetWindowTarget(nullptr);
    pages->SetPictList(list, count, command, doc);
    // A page that is not in the list shows with no row selected.
    if (std::none_of(list, list + count, [command](const PrefPage& p) { return p.command == command; }))
      pages->SetSelectedRows({}, 0, true);
  }
  // Opening keeps the title bar on the screen; a remembered place is brought onto this screen first.
  if (created && Remembered(rect)) {
    // Placed before Open, so the window first appears at its remembered position.
    window->SetFrame({rect.top, rect.left, rect.bottom, rect.right}, false);
    window->ForceOnScreen();
  }
  if (!window->IsOpen())
    window->Open();
  window->Show(true, true);
  window->Select();
  return window;
}

TWindow* FindPrefWindow(TDocument* doc, IdentifierType identifier)
{
  if (doc != nullptr) {
    // A document's window must also be open to match, so SelectPalKuvPref gets null for a closed
    // one and builds another.
    for (const auto& w : doc->GetWindows())
      if (w->GetIdentifier() == identifier && w->IsOpen())
        return w.get();
    return nullptr;
  }
  if (gApplication == nullptr)
    return nullptr;
  // Requiring no document keeps out a document's window that carries the same identifier.
  for (TWindow* w : gApplication->GetWindowList())
    if (w->GetIdentifier() == identifier && w->GetDocument() == nullptr)
      return w;
  return nullptr;
}

TView* ShownPage(TWindow* window)
{
  return window != nullptr ? window->FindSubView(kShownPage) : nullptr;
}

TWindow* SelectPalPref1(TKuvDoc& doc, std::int32_t command)
{
  const PrefPage* list = doc.IsLayout() ? gPictPref1DocLayoutList : gPictPref1DocList;
  // The count has to match the table chosen with it, since the pointer carries no size; adding a
  // row to a table means changing this number too.
  const std::int16_t count = doc.IsLayout() ? 6 : 8;
  return SelectPalKuvPref(FindPrefWindow(&doc, kPrefWindow1), command, list, count, kPrefWindow1,
                          GetKuvMessage(kTitle1), DocumentRect(doc, kRect1), &doc);
}

TWindow* SelectPalPref2(TKuvDoc& doc, std::int32_t command)
{
  const PrefPage* list = doc.IsLayout() ? gPictPref2DocLayoutList : gPictPref2DocList;
  const std::int16_t count = doc.IsLayout() ? 6 : 10;
  return SelectPalKuvPref(FindPrefWindow(&doc, kPrefWindow2), command, list, count, kPrefWindow2,
                          GetKuvMessage(kTitle2), DocumentRect(doc, kRect2), &doc);
}

TWindow* SelectPalPrefApp(std::int32_t command)
{
  const CLongRect_AC rect = gPref != nullptr ? gPref->fRectPalette : CLongRect_AC{};
  return SelectPalKuvPref(FindPrefWindow(nullptr, kPrefWindowApp), command, gPictPrefAppList, 4, kPrefWindowApp,
                          GetKuvMessage(kTitleApp), rect, nullptr);
}

void UpdatePalPref(TKuvDoc& doc, IdentifierType identifier)
{
  // A page window that is not open is skipped.
  for (IdentifierType id : {kPrefWindow1, kPrefWindow2})
    if (TWindow* window = FindPrefWindow(&doc, id))
      UpdateValue(window, identifier);
}

void InitUPrefWindow()
{
  static bool done = false;
  if (done)
    return;
  done = true;
  RegisterClass<TKuVPrefMenu>("TKuVPrefMenu");
}

PreferenceDoc* PrefsOf(TKuvDoc* doc)
{
  return doc != nullptr ? doc->GetPreferences() : nullptr;
}

void ShowView(TView* within, IdentifierType id, bool shown)
{
  if (TView* v = within != nullptr ? within->FindSubView(id) : nullptr)
    v->Show(shown, true);
}

bool SelectRows(TTextListView& view, IdentifierType button)
{
  const std::int32_t rows = view.GetNumberOfRows();
  // The new selection is built apart from the view, so 'soth' tests each row against the old
  // selection. With 4 rows and row 2 selected, it collects 1, 3 and 4.
  std::set<std::int32_t> selection;
  switch (button) {
    case 'snon':
      break;
    case 'sall':
      for (std::int32_t r = 1; r <= rows; ++r)
        selection.insert(r);
      break;
    case 'soth':
      for (std::int32_t r = 1; r <= rows; ++r)
        if (!view.IsCellSelected({r, 1}))
          selection.insert(r);
      break;
    default:
      // An unknown button leaves the selection untouched, and false tells the caller that the hit
      // was not handled here.
      return false;
  }
  // The set is ordered, so its first element is the lowest selected row; 0 is passed for an empty
  // set, whose begin() must not be dereferenced.
  view.SetSelectedRows(selection, selection.empty() ? 0 : *selection.begin(), true);
  return true;
}
