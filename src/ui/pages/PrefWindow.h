// The preference page windows: their page lists, the showing of a page in a window, and the
// refresh of the bound controls of a document's page windows.
#pragma once

#include "platform/framework/Controls.h"
#include "platform/framework/Popup.h"
#include "platform/framework/Window.h"
#include "platform/graphics/Rect.h"
#include "widgets/BListElemListe.h"

#include <cstdint>
#include <string>

class TKuvDoc;

namespace platform {
class TDocument;
class TWindow;
}  // namespace platform

using PrefPage = TKuVListPrefView::Page;

// The five page lists, in display order.
extern const PrefPage gPictPref1DocList[8];
extern const PrefPage gPictPref2DocList[10];
extern const PrefPage gPictPref1DocLayoutList[6];
extern const PrefPage gPictPref2DocLayoutList[6];
extern const PrefPage gPictPrefAppList[4];

// The view description of every page window.
inline constexpr std::int16_t kPrefWindowView = 1011;
inline constexpr platform::IdentifierType kPrefWindow1 = 'PRF1';
inline constexpr platform::IdentifierType kPrefWindow2 = 'PRF2';
inline constexpr platform::IdentifierType kPrefWindowApp = 'PRFA';

// The page window's pop-up of pages: choosing an item shows its page.
class TKuVPrefMenu : public platform::TPopup {
public:
  TKuVPrefMenu() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;

protected:
  TKuVPrefMenu(const TKuVPrefMenu& other) = default;
};

// Shows page command in window (a new page window built from view 1011 when null) and answers the
// window; null when the window cannot be made. A new window takes rect as its frame when all four
// of its coordinates are non-zero.
platform::TWindow* SelectPalKuvPref(platform::TWindow* window, std::int32_t command, const PrefPage* list,
                                    std::int16_t count, platform::IdentifierType identifier, const std::string& title,
                                    const platform::CLongRect_AC& rect, TKuvDoc* doc);

// The document's page windows 1 and 2 and the application page window, with page command shown.
platform::TWindow* SelectPalPref1(TKuvDoc& doc, std::int32_t command);
platform::TWindow* SelectPalPref2(TKuvDoc& doc, std::int32_t command);
platform::TWindow* SelectPalPrefApp(std::int32_t command);

// The open window of that identifier among the document's windows (the application's when doc is
// null); null when none.
platform::TWindow* FindPrefWindow(platform::TDocument* doc, platform::IdentifierType identifier);
// The page a page window shows now; null when none.
platform::TView* ShownPage(platform::TWindow* window);
// The bound controls of that identifier (all when 0) in the document's page windows 1 and 2 show
// their values again.
void UpdatePalPref(TKuvDoc& doc, platform::IdentifierType identifier);

// Makes the page window's classes creatable from view descriptions; once.
void InitUPrefWindow();
