// The dialog services of the foundation (alerts, questions, the status line, sounds, the Option key)
// carried out by the framework: questions are 'View' descriptions posed modally.
#pragma once

#include "platform/framework/Dialogs.h"

namespace platform {

class FrameworkDialogServer : public DialogServer {
public:
  std::int16_t ShowAlert(std::int16_t alertId, std::string_view text) override;
  std::uint32_t PoseQuestion(std::int16_t viewId, std::string_view text, DialogPoint& position) override;
  void PostAlert(std::int32_t command, std::int32_t message, PostedAlertShow show) override;
  // Writes the static text 'mess' of the window whose drawing view ('bvie') is the target.
  void ShowStatusText(std::string_view text) override;
  bool PlaySound(std::int16_t soundId) override;
  void Beep() override;
  bool IsOptionKeyDown() override;
};

}  // namespace platform
