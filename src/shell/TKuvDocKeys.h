// The document's single-key shortcuts: the table filled at launch and the key of a key event.
#pragma once

#include "platform/framework/EventHandler.h"
#include "shell/TApplicationKuV.h"

#include <string>

// The shortcut entries in table order, each at most two Mac Roman characters; empty until
// FillShortcutKeys runs at launch.
enum class Shortcut : std::uint8_t {
  Del, Sup, Esc, Infe, Supe, FG, FD, FH, FB, C, c, N, n, M, m, E, e, R, r, T, t, A, a, W, w, Hist1, Hist2, Pers1,
  Pers2, Grid1, Grid2, Snap1, Snap2, SnapExtremite1, SnapExtremite2, SnapGreen11, SnapGreen12, SnapGreen21,
  SnapGreen22, SnapX, Snapx, SnapO, Snapo, SnapP, Snapp, SnapL, Snapl, SnapZ, Snapz, SnapV, Snapv, SaveContexte1,
  SaveContexte2, RestoreContexte1, RestoreContexte2, K1, K2, K3, K4, K5, K6, K7, K8, K9, K0, equal, Espace, Etoile,
  Plus, Moins, Count
};

static_assert(static_cast<std::size_t>(Shortcut::Count) == kShortcutCount);

// The characters of an entry.
std::string GetShortcutKey(Shortcut entry);

// The key a key event types, in the stored form. The Mac Roman characters 196 and 225 of the restore
// keys, which a Mac keyboard types with Option-F and Option-Shift-F, come from Alt+F and Alt+Shift+F.
std::string KeyOfEvent(const platform::TKeyEvent& event);
