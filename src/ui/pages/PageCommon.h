// What the page functions and their callbacks share: the control a callback receives, the
// document's preferences, showing a view by identifier, and the selection buttons of list views.
#pragma once

#include "platform/framework/EventHandler.h"

class PreferenceDoc;
class TKuvDoc;

namespace platform {
class TTextListView;
class TView;
}  // namespace platform

// The control a callback receives.
inline platform::TView* AsView(void* control)
{
  return static_cast<platform::TView*>(control);
}
// The document's preferences; null without a document.
PreferenceDoc* PrefsOf(TKuvDoc* doc);
// Shows or hides the view of that identifier inside within, redrawn at once; nothing when absent.
void ShowView(platform::TView* within, platform::IdentifierType id, bool shown);
// The selection buttons of a list view: 'sall' selects every row, 'snon' none, 'soth' inverts the
// selection; false for any other identifier (nothing changed).
bool SelectRows(platform::TTextListView& view, platform::IdentifierType button);
