// The text form of the message tables (string lists 1999 and 2000) and its parser.
#pragma once

#include <string_view>
#include <vector>

// A message table read from its text form. The form, one message per line:
//   NUMBER<TAB>TEXT
// NUMBER is the line number of the message (1 to 32767, ascending; a number left out is an empty
// line); TEXT (UTF-8) runs to the end of the line, tabs included, and may be empty. Blank lines and
// lines starting with "//" are comments. Lines end with LF or CR LF.
struct MessageTableText {
  // lines[n - 1] is the text of line n; the views point into the parsed text.
  std::vector<std::string_view> lines;
  // Source line numbers (1-based) of the lines that are not comments and do not follow the form;
  // they are left out of the table.
  std::vector<int> faultyLines;
};

MessageTableText ParseMessageTable(std::string_view text);
