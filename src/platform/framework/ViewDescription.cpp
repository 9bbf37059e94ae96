// Parser of the text form of view descriptions.
#include "platform/framework/ViewDescription.h"

#include "platform/framework/Failure.h"
#include "platform/system/Utf.h"

#include <cctype>
#include <charconv>

namespace platform {

namespace {

// Turns description text into a ViewDescription tree and answers typed lookups on its fields.
// ParseViewDescription cuts the text into lines, and Parser::ParseView takes one line per view,
// calling itself for the views between braces. LineReader splits a view line into a class name or
// signature and its key=value fields. FieldIsWellFormed then checks the shape of the known keys,
// so a bad value is reported with its line instead of being missed later by a lookup. Lines are
// string_views into the caller's text, while the finished tree holds its own strings.
constexpr int kMaxDepth = 64;
// Bounds the magnitude before the sign is applied: 4294967295 and -4294967295 pass, 4294967296
// makes the number bad.
constexpr std::int64_t kMaxMagnitude = 0xFFFFFFFFLL;

// The dash lets a lone "-" be read as a word, which is how an item separator arrives. The cast is
// needed because isalnum is undefined for negative char values, which UTF-8 bytes can give.
bool IsWordChar(char c)
{
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-' || c == '.';
}

// Reads the lines of a description one token at a time.
class LineReader {
public:
  explicit LineReader(std::string_view line) : fLine(line) {}

  void SkipBlanks()
  {
    while (fPos < fLine.size() && (fLine[fPos] == ' ' || fLine[fPos] == '\t' || fLine[fPos] == '\r'))
      ++fPos;
  }
  bool AtEnd()
  {
    SkipBlanks();
    return fPos >= fLine.size();
  }
  // Answers '\0' at the end of the line, so Take and ReadAtom need no bounds check of their own.
  char Peek() const { return fPos < fLine.size() ? fLine[fPos] : '\0'; }
  bool Take(char c)
  {
    if (Peek() != c)
      return false;
    ++fPos;
    return true;
  }

  bool ReadWord(std::string& word)
  {
    std::size_t start = fPos;
    while (fPos < fLine.size() && IsWordChar(fLine[fPos]))
      ++fPos;
    word.assign(fLine.substr(start, fPos - start));
    return !word.empty();
  }

  // Packs exactly four raw bytes, the first in the highest place: 'okok' gives 0x6F6B6F6B. Blanks
  // count as characters, so a short code must be padded ('ctl '). With 'abc' the closing quote is
  // taken as the fourth byte and the final Take fails.
  bool ReadCode(std::int64_t& code)
  {
    if (!Take('\''))
      return false;
    std::int64_t value = 0;
    for (int i = 0; i < 4; ++i) {
      if (fPos >= fLine.size())
        return false;
      value = (value << 8) | static_cast<unsigned char>(fLine[fPos++]);
    }
    code = value;
    return Take('\'');
  }

  bool ReadText(std::string& text)
  {
    if (!Take('"'))
      return false;
    text.clear();
    while (fPos < fLine.size()) {
      char c = fLine[fPos++];
      if (c == '"') {
        // Description files are UTF-8; views hold their texts in the program's single-byte form.
        text = Utf8ToMacRoman(text);
        return true;
      }
      if (c == '\\') {
        if (fPos >= fLine.size())
          return false;
        c = fLine[fPos++];
        if (c == 'n')
          c = '\n';
        else if (c != '"' && c != '\\')
          return false;
      }
      text.push_back(c);
    }
    return false;
  }

  bool ReadNumber(std::int64_t& number)
  {
    bool negative = Take('-');
    int base = 10;
    // from_chars does not accept a 0x prefix even in base 16, so it is skipped by hand. The sign
    // was taken before it: -0x10 gives -16.
    if (fLine.substr(fPos, 2) == "0x" || fLine.substr(fPos, 2) == "0X") {
      base = 16;
      fPos += 2;
    }
    std::uint64_t magnitude = 0;
    const char* first = fLine.data() + fPos;
    const char* last = fLine.data() + fLine.size();
    auto [end, ec] = std::from_chars(first, last, magnitude, base);
    if (ec != std::errc() || end == first || magnitude > static_cast<std::uint64_t>(kMaxMagnitude))
      return false;
    fPos += static_cast<std::size_t>(end - first);
    number = negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    // A number must not run into further word characters, so 12px and 1.5 are refused rather than
    // read as 12 and 1.
    return fPos >= fLine.size() || !IsWordChar(fLine[fPos]);
  }

  // The first character decides the kind. A dash starts a number only when a digit follows, so -3
  // is a Number and a lone - is a Word. At the end of the line or at a blank, ReadWord finds
  // nothing and the atom fails.
  bool ReadAtom(DescriptionAtom& atom)
  {
    char c = Peek();
    if (c == '\'') {
      atom.kind = DescriptionAtom::Kind::Code;
      return ReadCode(atom.number);
    }
    if (c == '"') {
      atom.kind = DescriptionAtom::Kind::Text;
      return ReadText(atom.text);
    }
    if (std::isdigit(static_cast<unsigned char>(c)) != 0
        || (c == '-' && fPos + 1 < fLine.size() && std::isdigit(static_cast<unsigned char>(fLine[fPos + 1])) != 0)) {
      atom.kind = DescriptionAtom::Kind::Number;
      return ReadNumber(atom.number);
    }
    atom.kind = DescriptionAtom::Kind::Word;
    return ReadWord(atom.text);
  }

  bool ReadField(DescriptionField& field)
  {
    if (!ReadWord(field.key) || !Take('='))
      return false;
    // Reads at least one atom, so a parsed field never has an empty list. No blanks are skipped
    // after a comma: loc=10,20 gives two atoms, while "loc=10, 20" and "loc=10," fail.
    do {
      DescriptionAtom atom;
      if (!ReadAtom(atom))
        return false;
      field.atoms.push_back(std::move(atom));
    } while (Take(','));
    // The field must end at a blank or the end of the line, which refuses title="a"id=3 and also a
    // "{" written straight after a value.
    return fPos >= fLine.size() || fLine[fPos] == ' ' || fLine[fPos] == '\t' || fLine[fPos] == '\r';
  }

private:
  std::string_view fLine;
  std::size_t fPos = 0;
};

bool IsOne(const DescriptionField& f, DescriptionAtom::Kind kind)
{
  return f.atoms.size() == 1 && f.atoms[0].kind == kind;
}

// A four-character code counts as a number here, because ReadCode stores its packed value in the
// same member.
bool IsOneNumber(const DescriptionField& f)
{
  return IsOne(f, DescriptionAtom::Kind::Number) || IsOne(f, DescriptionAtom::Kind::Code);
}

bool IsTwoNumbers(const DescriptionField& f)
{
  return f.atoms.size() == 2 && f.atoms[0].kind == DescriptionAtom::Kind::Number
         && f.atoms[1].kind == DescriptionAtom::Kind::Number;
}

bool IsWordOf(const DescriptionField& f, std::initializer_list<std::string_view> words)
{
  if (!IsOne(f, DescriptionAtom::Kind::Word))
    return false;
  for (std::string_view w : words)
    if (f.atoms[0].text == w)
      return true;
  return false;
}

// Three shapes pass: item="Save", item=- and item=5,"Save". The command must be a plain number; a
// quoted code in its place is refused.
bool IsItem(const DescriptionField& f)
{
  if (IsOne(f, DescriptionAtom::Kind::Text))
    return true;
  if (f.atoms.size() == 1 && f.atoms[0].kind == DescriptionAtom::Kind::Word && f.atoms[0].text == "-")
    return true;
  return f.atoms.size() == 2 && f.atoms[0].kind == DescriptionAtom::Kind::Number
         && f.atoms[1].kind == DescriptionAtom::Kind::Text;
}

// The shapes of the fields the framework reads; a field of the wrong shape makes the description bad.
bool FieldIsWellFormed(const DescriptionField& f)
{
  const std::string& k = f.key;
  if (k == "loc" || k == "size" || k == "minsize" || k == "maxsize")
    return IsTwoNumbers(f);
  if (k == "hsize" || k == "vsize")
    return IsWordOf(f, {"fixed", "super", "rel"});
  if (k == "justify")
    return IsWordOf(f, {"left", "center", "right"});
  if (k == "flags") {
    for (const DescriptionAtom& a : f.atoms)
      if (a.kind != DescriptionAtom::Kind::Word)
        return false;
    return true;
  }
  if (k == "title" || k == "text")
    return IsOne(f, DescriptionAtom::Kind::Text);
  if (k == "item")
    return IsItem(f);
  if (k == "id" || k == "ref" || k == "help" || k == "value" || k == "min" || k == "max" || k == "maxlen"
      || k == "keymask" || k == "pict" || k == "icon" || k == "group" || k == "color" || k == "rowheight"
      || k == "rows" || k == "default" || k == "cancel")
    return IsOneNumber(f);
  // Unknown keys pass in whatever shape they have, since only the class that reads them knows what
  // it expects. A class must therefore check such values itself.
  return true;
}

// Holds the cursor over the lines. next is the index of the first line not yet consumed, and
// errorLine counts from 1, with 0 kept for a text without a view.
struct Parser {
  std::vector<std::string_view> lines;
  std::size_t next = 0;
  int errorLine = 0;

  bool Fail(std::size_t index)
  {
    errorLine = static_cast<int>(index + 1);
    return false;
  }

  // Skips blank and comment lines; answers the next meaningful line, trimmed, or nothing at the end.
  std::optional<std::string_view> NextLine()
  {
    // Moves next past skipped lines but leaves it on the line answered, so calling again gives the
    // same line. The caller increments next to consume it.
    while (next < lines.size()) {
      std::string_view line = lines[next];
      std::size_t start = line.find_first_not_of(" \t\r");
      if (start == std::string_view::npos || line.substr(start, 2) == "//") {
        ++next;
        continue;
      }
      std::size_t end = line.find_last_not_of(" \t\r");
      return line.substr(start, end - start + 1);
    }
    return std::nullopt;
  }

  bool ParseView(ViewDescription& view, int depth)
  {
    // The root has depth 0, so 65 nested levels pass and the next one fails. The limit keeps the
    // recursion from exhausting the stack on deeply nested text.
    if (depth > kMaxDepth)
      return Fail(next);
    std::optional<std::string_view> text = NextLine();
    // Only the root call can get here, because the loop below recurses after it has seen a line.
    if (!text) {
      errorLine = 0;
      return false;
    }
    if (*text == "{" || *text == "}")
      return Fail(next);
    std::size_t index = next++;
    view.line = static_cast<int>(index + 1);

    bool opens = false;
    std::string_view body = *text;
    // The brace opens a list only after a blank. In "TView{" it stays in the body, where it cannot
    // start a field, and the line fails.
    if (body.size() > 1 && body.back() == '{' && (body[body.size() - 2] == ' ' || body[body.size() - 2] == '\t')) {
      opens = true;
      body.remove_suffix(1);
    }
    LineReader reader(body);
    reader.SkipBlanks();
    if (reader.Peek() == '\'') {
      std::int64_t code = 0;
      if (!reader.ReadCode(code))
        return Fail(index);
      view.signature = static_cast<Signature>(code);
    } else if (!reader.ReadWord(view.className) || std::isalpha(static_cast<unsigned char>(view.className[0])) == 0) {
      return Fail(index);
    }
    while (!reader.AtEnd()) {
      DescriptionField field;
      if (!reader.ReadField(field) || !FieldIsWellFormed(field))
        return Fail(index);
      view.fields.push_back(std::move(field));
    }

    if (!opens) {
      // Looks ahead for a "{" on its own line, past blank and comment lines. Another line is left
      // unconsumed, as it belongs to the caller: a sibling, a "}" or surplus text.
      std::optional<std::string_view> following = NextLine();
      opens = following && *following == "{";
      if (opens)
        ++next;
    }
    if (!opens)
      return true;
    for (;;) {
      std::optional<std::string_view> line = NextLine();
      // The text ended inside the list, so the line of the view that opened it is reported, not
      // the last line.
      if (!line)
        return Fail(index);
      if (*line == "}") {
        ++next;
        return true;
      }
      // The new element is filled in place. Its reference stays valid because the recursive call
      // adds only to the child's own subviews, not to this vector.
      view.subviews.emplace_back();
      if (!ParseView(view.subviews.back(), depth + 1))
        return false;
    }
  }
};

}  // namespace

const DescriptionField* ViewDescription::Find(std::string_view key) const
{
  for (const DescriptionField& f : fields)
    if (f.key == key)
      return &f;
  return nullptr;
}

std::vector<const DescriptionField*> ViewDescription::FindAll(std::string_view key) const
{
  std::vector<const DescriptionField*> found;
  for (const DescriptionField& f : fields)
    if (f.key == key)
      found.push_back(&f);
  return found;
}

// Looks at the first field of the key only. If that one has another shape the answer is nothing,
// even when a later field of the same key would fit.
std::optional<std::int64_t> ViewDescription::GetNumber(std::string_view key) const
{
  const DescriptionField* f = Find(key);
  if (f == nullptr || !IsOneNumber(*f))
    return std::nullopt;
  return f->atoms[0].number;
}

std::optional<std::string> ViewDescription::GetText(std::string_view key) const
{
  const DescriptionField* f = Find(key);
  if (f == nullptr || f->atoms.size() != 1
      || (f->atoms[0].kind != DescriptionAtom::Kind::Text && f->atoms[0].kind != DescriptionAtom::Kind::Word))
    return std::nullopt;
  return f->atoms[0].text;
}

// Narrows each value to 32 bits, so a coordinate written as 0xFFFFFFFF comes out as -1.
std::optional<VPoint> ViewDescription::GetPoint(std::string_view key) const
{
  const DescriptionField* f = Find(key);
  if (f == nullptr || !IsTwoNumbers(*f))
    return std::nullopt;
  return VPoint{static_cast<std::int32_t>(f->atoms[0].number), static_cast<std::int32_t>(f->atoms[1].number)};
}

// Searches every flags field, so flags=hidden,modal and flags=hidden flags=modal answer alike.
bool ViewDescription::HasFlag(std::string_view word) const
{
  for (const DescriptionField* f : FindAll("flags"))
    for (const DescriptionAtom& a : f->atoms)
      if (a.kind == DescriptionAtom::Kind::Word && a.text == word)
        return true;
  return false;
}

std::int16_t ParseViewDescription(std::string_view text, ViewDescription& root, int* errorLine)
{
  Parser parser;
  std::size_t start = 0;
  // The <= also yields the empty line after a final newline, or the single line of an empty text;
  // NextLine skips both. It stays within range, as substr accepts a start equal to the size.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    parser.lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  ViewDescription parsed;
  bool ok = parser.ParseView(parsed, 0);
  // A description has one root. A second view or a surplus "}" after it is an error, reported at
  // its own line.
  if (ok && parser.NextLine())
    ok = parser.Fail(parser.next);
  if (!ok) {
    if (errorLine != nullptr)
      *errorLine = parser.errorLine;
    return kBadViewDescription;
  }
  // Reached only on success, so a failed parse leaves the caller's root untouched. errorLine is
  // written only on failure.
  root = std::move(parsed);
  return kNoError;
}

}  // namespace platform
