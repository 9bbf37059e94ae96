// The names of the fonts installed on the system, as the text backend lists them.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Answers the installed fonts' names in the order they should be offered to the user.
using FontLister = std::vector<std::string> (*)();

// Makes lister the source of InstalledFonts from now on (null withdraws it); answers the previous one.
FontLister SetFontLister(FontLister lister);

// The installed fonts' names; empty while no backend has registered its lister.
std::vector<std::string> InstalledFonts();

}  // namespace platform
