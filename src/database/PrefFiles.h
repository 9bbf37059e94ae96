// What the reads of the preference files found: whole, missing, set aside or left alone.
#pragma once

#include <cstdint>

// What the last read or write of a preference file in this run found: nothing there, a whole file, an
// unreadable file moved aside under a kept name ending in ".damaged", or a file that is left alone
// and never written over (a newer version's, or one that could not be moved).
enum class PrefFileFound : std::int8_t { Nothing, Whole, SetAside, LeftAlone };

// What was found of the named preference file (a colon path in the preferences folder).
PrefFileFound GetPrefFileFound(const char* name);
