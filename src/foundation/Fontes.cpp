// The font table built from the installed fonts, and the small conversions and text helpers beside it.
#include "foundation/Fontes.h"

#include "foundation/EValue.h"
#include "foundation/FormatText.h"
#include "foundation/Numeric.h"
#include "foundation/Stacks.h"
#include "platform/graphics/Text.h"
#include "platform/system/Resources.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

// Builds a table of the installed fonts and translates between a font's position, name and number,
// beside separate helpers for colours and for text with carriage-return line ends. Init must run
// before the table is used: it pushes one text entry per font on a stack, then unpacks the names
// and numbers into flat arrays. Some lookups parse the stack entry on each call, while the
// conversions between position, name and number read the arrays. Positions count from 1, and
// fUnavailable makes lookups fail until the stack exists.
Fontes gFontes;

namespace {

constexpr std::uint32_t kEntryAverageSize = 10;
constexpr std::uint32_t kEntryCount = 30;
constexpr std::uint32_t kEntryGrowth = 10;
constexpr char kReturn = '\r';
constexpr int kProgramColorTable = 8;

void ClearText(char* out, std::size_t size)
{
  if (out && size > 0)
    out[0] = 0;
}

// The number written after the last `mark` of an entry.
bool NumberAfter(const char* entry, char mark, std::int16_t* value)
{
  // Searching from the end keeps a mark inside the font name from being taken: "Foo
  // (Bar)\r(12)[0]" gives 12 for '('. strtol then stops at the closing bracket.
  const char* found = entry ? std::strrchr(entry, mark) : nullptr;
  if (!found)
    return false;
  *value = static_cast<std::int16_t>(std::strtol(found + 1, nullptr, 10));
  return true;
}

const std::uint8_t* gColorNumberMap = nullptr;

}  // namespace

Fontes::Fontes() : fUnavailable(1), fNbFontes(0), fEntries(nullptr), fNbNames(0) {}

Fontes::~Fontes()
{
  Release();
}

void Fontes::Release()
{
  delete fEntries;
  fEntries = nullptr;
  fNames.clear();
  fNumbers.clear();
  fNbFontes = 0;
  fNbNames = 0;
  fUnavailable = 1;
}

// The result is 0 even when the stack cannot be set up; that case shows only in fUnavailable,
// which Release left at 1.
std::int16_t Fontes::Init()
{
  Release();
  fEntries = new DStack;
  if (!fEntries || fEntries->InitStack(kEntryAverageSize, kEntryCount, kEntryGrowth) != 0) {
    delete fEntries;
    fEntries = nullptr;
    return 0;
  }
  // Cleared before the two build steps, since both give up while it is set.
  fUnavailable = 0;
  GetFontesSysteme();
  GenerateNamesListe();
  return 0;
}

std::int16_t Fontes::GetFontesSysteme()
{
  if (fUnavailable)
    return 1;
  std::vector<std::string> names;
  for (std::string& name : platform::InstalledFontNames())
    if (!name.empty() && names.size() < std::size_t(kMaxFonts))
      names.push_back(std::move(name));
  // Numbered together, so that no two fonts of the machine share a number.
  std::vector<std::int16_t> numbers = platform::FontNumbers(names);
  for (std::size_t i = 0; i < names.size(); ++i) {
    char entry[kEntrySize];
    int cut = static_cast<int>(kNameSize - 1);
    // A font "Foo" numbered 12 becomes "Foo\r(12)[0]". The name is cut to kNameSize - 1 bytes so
    // that it fits a row of fNames with its terminator.
    std::snprintf(entry, sizeof entry, "%.*s%c%s(%d)[%d]", cut, names[i].c_str(), kReturn, "", numbers[i], 0);
    if (fEntries->Push(entry, 0) != 0)
      break;
    // Counts only entries really pushed, so a failed push leaves a shorter but consistent table.
    ++fNbFontes;
  }
  return 0;
}

std::int16_t Fontes::GenerateNamesListe()
{
  if (fUnavailable || fNbFontes <= 0)
    return 1;
  // One block of fixed-width rows: position i starts at byte (i - 1) * kNameSize.
  fNames.assign(std::size_t(fNbFontes) * kNameSize, 0);
  fNumbers.assign(std::size_t(fNbFontes), 0);
  fNbNames = fNbFontes;
  for (int i = 1; i <= fNbNames; ++i) {
    GetIndName(i, &fNames[std::size_t(i - 1) * kNameSize], kNameSize);
    GetReference(i, &fNumbers[std::size_t(i - 1)]);
  }
  return 0;
}

const char* Fontes::Entry(int i) const
{
  if (fUnavailable || !fEntries || i < 1 || i > fNbFontes)
    return nullptr;
  return static_cast<const char*>(fEntries->RawGetElem(static_cast<std::uint32_t>(i)));
}

// Skips a leading '<' and the character after it, so "<xFoo" reads "Foo"; a lone "<" gives an
// empty name. The position is not checked here, so callers must keep it within 1 to fNbNames.
const char* Fontes::RowName(int i) const
{
  const char* name = &fNames[std::size_t(i - 1) * kNameSize];
  if (name[0] == '<')
    return name[1] ? name + 2 : name + 1;
  return name;
}

std::int16_t Fontes::Get(int i, char* out, std::size_t size) const
{
  const char* entry = Entry(i);
  if (!entry) {
    ClearText(out, size);
    return 1;
  }
  CopyText(out, size, entry, std::strlen(entry));
  return 0;
}

std::int16_t Fontes::GetIndName(int i, char* name, std::size_t size) const
{
  const char* entry = Entry(i);
  const char* mark = entry ? std::strrchr(entry, kReturn) : nullptr;
  if (!mark) {
    ClearText(name, size);
    return 1;
  }
  CopyText(name, size, entry, std::size_t(mark - entry));
  return 0;
}

std::int16_t Fontes::GetReference(int i, std::int16_t* number) const
{
  *number = 0;
  return NumberAfter(Entry(i), '(', number) ? 0 : 1;
}

std::int16_t Fontes::GetType(int i, std::int16_t* type) const
{
  *type = 0;
  return NumberAfter(Entry(i), '[', type) ? 0 : 1;
}

// Null outputs are skipped. A failure in one part does not stop the others, and the result is
// nonzero if a requested part failed.
std::int16_t Fontes::Get(int i, std::int16_t* number, std::int16_t* type, char* name, std::size_t size) const
{
  std::int16_t result = 0;
  if (number)
    result |= GetReference(i, number);
  if (type)
    result |= GetType(i, type);
  if (name)
    result |= GetIndName(i, name, size);
  return result;
}

// A position outside the table gives an empty name with result 0; only an unavailable table gives
// 1.
std::int16_t Fontes::IndToName(std::int16_t i, char* name, std::size_t size) const
{
  ClearText(name, size);
  if (fUnavailable)
    return 1;
  if (i >= 1 && i <= fNbNames) {
    const char* row = RowName(i);
    CopyText(name, size, row, std::strlen(row));
  }
  return 0;
}

std::int16_t Fontes::IndToRef(std::int16_t i, std::int16_t* number) const
{
  *number = 0;
  if (fUnavailable)
    return 1;
  if (i >= 1 && i <= fNbNames)
    *number = fNumbers[std::size_t(i - 1)];
  return 0;
}

// Matches the name as RowName shows it, byte for byte, and the first match wins. A null name or an
// empty table gives number 0 and result 1.
std::int16_t Fontes::NameToRef(const char* name, std::int16_t* number) const
{
  *number = 0;
  for (int i = 1; name && i <= fNbNames; ++i) {
    if (std::strcmp(RowName(i), name) == 0) {
      *number = fNumbers[std::size_t(i - 1)];
      return 0;
    }
  }
  return 1;
}

// Assigns a whole new EShort, so the limits and error flags of *index are reset along with its
// value; 0 means not found.
std::int16_t Fontes::NameToInd(const char* name, EShort* index) const
{
  for (int i = 1; name && i <= fNbNames; ++i) {
    if (std::strcmp(RowName(i), name) == 0) {
      *index = EShort(static_cast<std::int16_t>(i));
      return 0;
    }
  }
  *index = EShort(0);
  return 1;
}

std::int16_t Fontes::RefToInd(std::int16_t number, EShort* index) const
{
  for (int i = 1; !fUnavailable && i <= fNbNames; ++i) {
    if (fNumbers[std::size_t(i - 1)] == number) {
      *index = EShort(static_cast<std::int16_t>(i));
      return 0;
    }
  }
  *index = EShort(0);
  return 1;
}

std::int16_t ToStyleTexteSysteme(std::int16_t face)
{
  return static_cast<std::int16_t>(face & 0x7F);
}

// Keeps the pointer without copying, so the map must outlive its use and hold 256 entries, one for
// each number ColorFromClut accepts.
void SetColorNumberMap(const std::uint8_t* map)
{
  gColorNumberMap = map;
}

std::uint32_t ColorFromClut(std::int16_t n)
{
  if (n < 0 || n > 255)
    return 0;
  // The table is compiled into the program and never changes.
  static const std::vector<platform::RGBColor16> table = platform::GetColorTable(kProgramColorTable);
  // Without a map, every number from 0 to 255 reads entry 0.
  std::size_t entry = gColorNumberMap ? gColorNumberMap[n] : 0;
  if (entry >= table.size())
    return 0;
  return RGBColor2BColor(table[entry]);
}

void RemplacerCaract(char* s, char from, char to)
{
  for (; s && *s; ++s)
    if (*s == from)
      *s = to;
}

// The terminator after the text stays and the fill goes behind it: "AB" with size 6 and fill '*'
// leaves A, B, 0, *, *, 0. A longer text is cut to size - 1 characters, yet the result is the
// length before the cut. The buffer must hold size bytes.
std::int32_t CompleterChaine(char* s, std::int32_t size, char fill)
{
  if (!s)
    return 0;
  std::size_t length = std::strlen(s);
  if (size <= 0)
    return static_cast<std::int32_t>(length);
  std::size_t field = static_cast<std::size_t>(size);
  if (length + 1 <= field) {
    for (std::size_t i = length + 1; i + 1 < field; ++i)
      s[i] = fill;
  }
  s[field - 1] = 0;
  return static_cast<std::int32_t>(length);
}

std::int32_t GetNbLigne(const char* text)
{
  if (!text)
    return 0;
  // An empty text counts as one line, and a final return opens another: "a\r" gives 2.
  std::int32_t lines = 1;
  for (; *text; ++text)
    if (*text == kReturn)
      ++lines;
  return lines;
}

// Stores the offset of the return or terminator that closes each line: "ab\rc" gives 2 and 4,
// result 2. At most max lines are taken, so ends needs room for max values; a null ends just
// counts.
std::int16_t GetLigneStarts(const char* text, std::int16_t max, std::int16_t* ends)
{
  if (!text || max <= 0)
    return 0;
  std::vector<std::int16_t> found;
  for (std::size_t i = 0; found.size() < std::size_t(max); ++i) {
    if (text[i] != kReturn && text[i] != 0)
      continue;
    // An offset beyond 32767 does not fit the 16-bit results; leaving here keeps ends untouched,
    // since it is filled only after the scan.
    if (i > 32767)
      return -1;
    found.push_back(static_cast<std::int16_t>(i));
    if (text[i] == 0)
      break;
  }
  if (ends)
    std::memcpy(ends, found.data(), found.size() * sizeof(std::int16_t));
  return static_cast<std::int16_t>(found.size());
}
