// The open and save dialogs that fill a file name.
#pragma once

#include "platform/system/FileName.h"

#include <cstdint>
#include <vector>

namespace platform {

// The open dialog's answer when the user cancels.
inline constexpr std::int16_t kSelectCancelled = 3;

// The open dialog for one file of the given types (empty: any file), with the file name's prompt
// message. Answers 0 with file holding the chosen file, or kSelectCancelled.
std::int16_t SelectFile(TFileName& file, const std::vector<std::uint32_t>& fileTypes);
// The save dialog, with the file name's prompt message and its name message as the proposed
// name. Answers 0 with file holding the chosen file, or kUserCanceled.
std::int16_t PutFile(TFileName& file);

}  // namespace platform
