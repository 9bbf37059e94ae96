// The click-edit dialog (view 1028): a press with Control held edits the pressed point in typed
// coordinates before it counts as the click.
#pragma once

#include "shell/Saisie.h"
#include "tools/KbdPnt3.h"

// Edits a pressed point in dialog 1028 through a typed point; registered at start-up.
class KbdPnt3Editor : public ClickPointEditor {
public:
  std::uint32_t EditClickPt(TKuvDoc& doc, XPoint3& point, const XPoint3& reference) override;

  // The typed point as the dialog opened and as it was edited, kept for the next opening.
  const KbdPnt3& GetInitial() const { return fInitial; }
  const KbdPnt3& GetEdited() const { return fEdited; }

private:
  KbdPnt3 fInitial;
  KbdPnt3 fEdited;
};
