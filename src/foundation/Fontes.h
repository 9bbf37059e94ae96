// The table of installed fonts, text-face and colour-number conversions, and small text helpers of fixed fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class DStack;
class EShort;

// The installed fonts by 1-based index, name and font number, built once at launch into gFontes.
// Dialogs show fonts by index; text styles keep a font's name and number.
class Fontes {
public:
  // A row of the names array: a name of at most 63 characters and its terminator.
  static constexpr std::size_t kNameSize = 64;
  // An entry text: a name, a carriage return, "(number)[0]", the terminator.
  static constexpr std::size_t kEntrySize = kNameSize + 16;
  // No more fonts than a 16-bit index can reach are collected.
  static constexpr std::int32_t kMaxFonts = 32767;

  Fontes();
  ~Fontes();

  Fontes(const Fontes&) = delete;
  Fontes& operator=(const Fontes&) = delete;

  // Builds the table from the platform's installed fonts; on a memory failure the table stays
  // unavailable. Always answers 0.
  std::int16_t Init();
  // Collects the installed fonts into the entries; 1 when the table is unavailable.
  std::int16_t GetFontesSysteme();
  // Builds the name and number rows from the entries; 1 when the table is unavailable or empty.
  std::int16_t GenerateNamesListe();

  // Every text output takes the buffer's size and is always terminated inside it; a failure leaves
  // it empty. Indexes are 1-based.

  // The entry text of font i; 1 when the table is unavailable or i is not a font.
  std::int16_t Get(int i, char* out, std::size_t size) const;
  // The entry's name (the text up to its last carriage return).
  std::int16_t GetIndName(int i, char* name, std::size_t size) const;
  // The number after the entry's last '('.
  std::int16_t GetReference(int i, std::int16_t* number) const;
  // The number after the entry's last '[' (always 0).
  std::int16_t GetType(int i, std::int16_t* type) const;
  // The three above for the outputs that are not null; the OR of their answers.
  std::int16_t Get(int i, std::int16_t* number, std::int16_t* type, char* name, std::size_t size) const;

  // The name of row i, empty outside the rows; 1 only when the table is unavailable.
  std::int16_t IndToName(std::int16_t i, char* name, std::size_t size) const;
  // The number of row i, 0 outside the rows; 1 only when the table is unavailable.
  std::int16_t IndToRef(std::int16_t i, std::int16_t* number) const;
  // The number of the first row named exactly name (case counts); 0 and 1 when there is none.
  std::int16_t NameToRef(const char* name, std::int16_t* number) const;
  // The row of that name in a fresh EShort, or 0 and 1 when there is none.
  std::int16_t NameToInd(const char* name, EShort* index) const;
  // The row of that font number in a fresh EShort, or 0 and 1 when there is none or no table.
  std::int16_t RefToInd(std::int16_t number, EShort* index) const;

  bool IsUnavailable() const { return fUnavailable != 0; }
  std::int16_t GetNbFontes() const { return fNbFontes; }
  std::int16_t GetNbNames() const { return fNbNames; }

private:
  const char* Entry(int i) const;
  // Row i's name with a leading '<' and the character after it removed.
  const char* RowName(int i) const;
  void Release();

  std::int16_t fUnavailable;
  std::int16_t fNbFontes;
  DStack* fEntries;
  std::int16_t fNbNames;
  std::vector<char> fNames;
  std::vector<std::int16_t> fNumbers;
};

extern Fontes gFontes;

// The system's style bits of the program's text-face bits (bold 1, italic 2, underline 4, outline 8,
// shadow 16, condense 32, extend 64); every other bit is dropped.
std::int16_t ToStyleTexteSysteme(std::int16_t face);

// Makes map (256 bytes: colour number → entry of the colour table 'clut' 8) the one ColorFromClut
// uses; the drawing system registers its map when it starts. Until then every number takes entry 0.
void SetColorNumberMap(const std::uint8_t* map);

// The packed colour 0x00RRGGBB of colour number n (0 to 255); 0 for any other n, a missing table or an
// entry beyond its end.
std::uint32_t ColorFromClut(std::int16_t n);

// Replaces every `from` of s by `to`.
void RemplacerCaract(char* s, char from, char to);

// Prepares a fixed text field of size bytes for storage: a text that fits is followed by fill up to
// the field's next-to-last byte and the last byte becomes 0; a longer text is cut so that the last
// byte is its terminator. Nothing is written at or beyond s + size. Answers the text's former length.
std::int32_t CompleterChaine(char* s, std::int32_t size, char fill);

// 1 + the number of carriage returns in text; 0 for a null text.
std::int32_t GetNbLigne(const char* text);

// Stores in ends (when not null) the offset of each line's ending carriage return (of the terminator
// for the last line), for at most max lines, and answers the number of lines found. Answers -1 and
// stores nothing when one of those offsets does not fit in 16 bits.
std::int16_t GetLigneStarts(const char* text, std::int16_t max, std::int16_t* ends);
