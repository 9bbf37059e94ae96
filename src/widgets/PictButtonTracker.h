// The tracking of a click on a picture button: its command, the pop-up copy of its palette and the
// tear-off of a real copy.
#pragma once

#include "platform/framework/Tracker.h"

#include <cstdint>
#include <optional>

namespace platform {
class TDocument;
}

class PalKuV;
class TPictButton;

// Tracks a press on a picture button from the press to the release; the release posts the command
// under the pointer. A button with a palette number shows a pop-up copy of that palette to pick a
// command from, or to drag away as a real palette.
class TPictButtonTracker : public platform::TTracker {
public:
  static constexpr platform::CommandNumber kTrackerCommand = 400;

  TPictButtonTracker(TPictButton* button, platform::VPoint where);
  ~TPictButtonTracker() override;

  void TrackFeedback(platform::VPoint anchor, platform::VPoint next, bool turnItOn, bool mouseDidMove) override;
  void TrackMouse(platform::TrackPhase phase, platform::VPoint& anchor, platform::VPoint& previous,
                  platform::VPoint& next, bool mouseDidMove) override;
  void HandleTrackBegin() override;
  void HandleTrackContinue() override;
  void HandleTrackEnd() override;

  // Where a group's pop-up copy of copySize opens for the pressed button (global frame): with its
  // button of the shown command (at shownAt inside the copy, when the copy holds it) over the pressed
  // button when the copy then lies wholly on the desktop; else below the pressed button, or above it
  // when below runs off the desktop, moved along onto the desktop, so that the pressed button stays
  // uncovered and keeps the command it shows.
  static platform::VPoint PopupCopyLocation(const platform::VRect& button, std::optional<platform::VPoint> shownAt,
                                            platform::VPoint copySize, const platform::VRect& desktop);

private:
  // Detached while a palette is being torn off.
  bool IsDetached() const { return GetView() == nullptr; }
  platform::TDocument* GetButtonDocument() const;
  // Lays the pop-up copy so that its button of the command this button shows covers this button, or
  // leaves this button uncovered when the copy does not hold that command or would reach past the
  // desktop there: a press released without moving keeps the command the button shows, however long
  // it was held (a group shows the command last picked from it, not always its first).
  void LayShownCommandOverButton();
  void TrackPopupCopy(platform::TrackPhase phase);
  // The feedback steps of a palette being torn off.
  void FollowPointer(platform::VPoint pointer);
  void EndWithCommand();
  void EndWithoutCommand();

  TPictButton* fButton;
  bool fHiliteAtEntry;
  bool fPressedAtBegin = false;
  platform::CommandNumber fCommand = 0;
  std::int16_t fPaletteNumber = 0;
  PalKuV* fOpenPalette = nullptr;
  PalKuV* fRealPalette = nullptr;
  PalKuV* fPopupCopy = nullptr;
  platform::VPoint fStructureTopLeft;
  platform::VRect fStructure;
  platform::VPoint fDropLocation;
  bool fFeedbackPhase = true;
  bool fTearOffArmed = false;
};
