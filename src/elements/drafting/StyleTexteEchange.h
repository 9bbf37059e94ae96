// The text-style exchange file: a list's styles written as 8-bit text, and such a text read back
// over the styles of a list.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class STxtListe;

// The exchange text of every style of the list, deleted ones included; session is the header's
// date and time.
std::string ExportStylesTexte(STxtListe& list, std::string_view session);
// Reads an exchange text over the list in list order: the n-th style of the text overwrites the n-th
// of the list (keeping its identifier), styles beyond the list's length are appended. Answers the
// number of styles appended. Every style is read or none: when memory runs short the list is left as
// it was and error (when given) gets the memory code. Heights, pitches and ratios that are not
// positive numbers, and attach points and frames no text can take, leave their field as it was.
std::uint32_t ImportStylesTexte(STxtListe& list, std::string_view text, std::int16_t* error = nullptr);

// The same through a file, stamped with the current date and time; 0 or a file code.
std::int16_t ExportStylesTexteFichier(STxtListe& list, const std::filesystem::path& file);
// appended (when given) gets the number of styles appended; 0, a file code or the memory code.
std::int16_t ImportStylesTexteFichier(STxtListe& list, const std::filesystem::path& file,
                                      std::uint32_t* appended);
