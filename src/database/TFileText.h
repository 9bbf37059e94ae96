// A small text file written by the user, read into memory as a table of cleaned lines.
#pragma once

#include "foundation/TKuvFile.h"
#include "foundation/TMemo.h"

#include <cstdint>

// The file holds more lines than a 16-bit line count can number.
inline constexpr std::int16_t kTextTooManyLines = 1024;

// A text file read whole, with comments removed, runs of blanks made one space and trailing blanks cut;
// its lines are numbered from 1 and each ends with a zero byte. Line feeds after a line end are part of
// it, so CR LF and LF LF both end one line.
class TFileText : public TKuvFile {
public:
  static constexpr std::uint32_t kMaxLines = 65535;

  TFileText();
  ~TFileText() override;

  // Reads and cleans the file designated with Specify; 0, or the first error (open, length, memory,
  // read, kTextTooManyLines). After an error the object holds no line.
  std::int16_t ITFileText();

  // Line n (1-based) without its line end; an empty text for any n outside 1 to the line count.
  const char* Line(std::uint16_t n) const;
  std::uint16_t GetNbLignes() const { return fNbLignes; }

private:
  std::int16_t ReadWholeFile();
  std::int16_t BuildLineTable(std::uint32_t lines);
  void Release();

  TMemo fTexte;
  char* fTexteAddress;
  TMemo fLignes;
  const char** fLignesAddress;
  std::uint16_t fNbLignes;
};
