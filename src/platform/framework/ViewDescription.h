// The text form of 'View' resources: a tree of view descriptions, each a class and its fields.
//
// One view per line: a class name (TKuVView) or a class signature in quotes ('bvie'), then fields
// key=value. A line ending with "{" (or followed by a line holding only "{") opens the list of its
// subviews, closed by a line holding "}". Lines starting with "//" are comments. Values are numbers
// (12, -3, 0x1F), four-character codes ('okok'), texts in double quotes ("Save", with \" and \\; UTF-8 in
// the file, held as the program's single-byte Mac Roman text), words (super, hidden) and lists of these
// separated by commas without blanks (loc=10,20).
//
// Fields the framework reads: id, loc=v,h, size=v,h, hsize and vsize (fixed, super, rel), flags=words,
// ref, help, title, text, value, min, max, maxlen, keymask, item (repeated: "text", or command,"text",
// or - for a separator), pict, icon, group, color=0xRRGGBB, justify, rowheight, rows, default, cancel,
// minsize, maxsize. Any other field is kept for the class's own ReadFields.
// Flags of every view: hidden, disabled, draggable, droppable; of controls: hilite, dismiss (ends a
// modal dialog); of windows: noclose, resizable, modal, borderless, keepdoc (closing it leaves the
// document open), nofree (kept when closed), adapt (AdaptToScreen at the first opening).
#pragma once

#include "platform/framework/EventHandler.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// One value of a field.
struct DescriptionAtom {
  enum class Kind { Number, Code, Text, Word };
  Kind kind = Kind::Number;
  std::int64_t number = 0;  // Number and Code
  std::string text;         // Text (Mac Roman) and Word
};

struct DescriptionField {
  std::string key;
  std::vector<DescriptionAtom> atoms;
};

// One view of a description and its subviews.
class ViewDescription {
public:
  std::string className;   // empty when the view is named by its signature
  Signature signature = 0;
  int line = 0;            // line of the description, for messages
  std::vector<DescriptionField> fields;
  std::vector<ViewDescription> subviews;

  bool Has(std::string_view key) const { return Find(key) != nullptr; }
  // The first field of that key, or null.
  const DescriptionField* Find(std::string_view key) const;
  // Every field of that key, in order.
  std::vector<const DescriptionField*> FindAll(std::string_view key) const;

  // Typed readings; nothing when the field is missing or of another shape.
  std::optional<std::int64_t> GetNumber(std::string_view key) const;  // a number or a code
  std::optional<std::string> GetText(std::string_view key) const;     // a text or a word
  std::optional<VPoint> GetPoint(std::string_view key) const;         // two numbers
  bool HasFlag(std::string_view word) const;                          // a word of the flags field
};

// Parses description text. Answers 0 and fills root, or kBadViewDescription with the line at fault (the
// view whose subviews are not closed; 0 when the text holds no view).
std::int16_t ParseViewDescription(std::string_view text, ViewDescription& root, int* errorLine = nullptr);

}  // namespace platform
