// The quantity take-off writer: four sections of rows in the order of the database's records.
#include "exchange/export/ExportMetre.h"

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/Calque.h"
#include "database/ElemBase.h"
#include "exchange/export/ExportText.h"
#include "exchange/export/ExportWriters.h"
#include "conversion/MetreServices.h"
#include "foundation/Messages.h"
#include "foundation/PointSet.h"
#include "foundation/TKuvFile.h"
#include "foundation/Unite.h"
#include "platform/system/Locale.h"
#include "platform/system/Utf.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace {

constexpr char kTab = 9;
// Rows end as text lines of this system end, so that readers of text files split them.
constexpr char kLineEnd = '\n';
// Model units in a metre.
constexpr double kUnitesParMetre = 100000.0;
// Points of an opening whose distances give a frame's three measures.
constexpr std::uint32_t kMesuresHuisserie[3][2] = {{22, 24}, {20, 25}, {21, 23}};

// The name of a library entry placed by an element as the palette lists it: its file's name
// without the library suffix; empty when it has none. File names are UTF-8 already.
std::string LibraryName(Liste* library, ElemBase& e)
{
  auto* placed = dynamic_cast<ElemBibliotheque*>(&e);
  if (library == nullptr || placed == nullptr || placed->GetBibID() == 0 ||
      placed->GetBibID() > library->GetNbElem())
    return {};
  auto* entry = dynamic_cast<ElemBddListe*>(library->GetElement(placed->GetBibID()));
  std::string name = entry != nullptr ? ElemBddListe::GetShortName(entry->GetPathName()) : std::string();
  library->Unlock();
  if (!name.empty() && name.front() == ' ')
    name.erase(0, 1);
  const std::string_view suffix(kLibrarySuffix);
  if (name.size() > suffix.size() && name.ends_with(suffix))
    name.resize(name.size() - suffix.size());
  return name;
}

// A text of the program's single-byte set in UTF-8, the one encoding of the whole file. ASCII is
// the same in both and is handed back as it is; other texts are converted into buffer.
std::string_view AsUtf8(std::string_view text, std::string& buffer)
{
  if (std::none_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return text;
  buffer = platform::Utf16ToUtf8(platform::MacRomanToUtf16(text));
  return buffer;
}

// A measure as the take-off writes it: one that is not a number (or not finite) says nothing of the
// element and would stop a spreadsheet reading the column, so it is written as nothing measured.
double Measured(double value)
{
  return std::isfinite(value) ? value : 0.0;
}

// A row's texts are read eight bytes at a time, the first byte lowest: a byte at a time, each byte
// would be tested for the text's end and for a mark, where a word takes three tests for all eight.
static_assert(std::endian::native == std::endian::little);
constexpr std::uint64_t kOnes = 0x0101010101010101u;
constexpr std::uint64_t kHighBits = 0x8080808080808080u;
// Room PutMarked may write past the text it writes: it stores whole words.
constexpr std::size_t kWordSlack = 8;

// In the high bit of each byte, whether the byte of word is zero; the other bits mean nothing. No
// zero byte goes unflagged and the lowest flag is always a zero byte; a flag above a zero byte may be
// false (the subtraction's borrow).
std::uint64_t ZeroBytes(std::uint64_t word)
{
  return (word - kOnes) & ~word;
}

// The first n (0 to 8) bytes of text in a word, the rest zero, reading no byte past them: a text
// shorter than a word may end where its memory ends.
std::uint64_t LoadShort(const char* text, std::size_t n)
{
  if (n >= 4) {
    std::uint32_t low, high;
    std::memcpy(&low, text, 4);
    std::memcpy(&high, text + n - 4, 4);
    return low | static_cast<std::uint64_t>(high) << (8 * (n - 4));
  }
  if (n >= 2) {
    std::uint16_t low, high;
    std::memcpy(&low, text, 2);
    std::memcpy(&high, text + n - 2, 2);
    return low | static_cast<std::uint64_t>(high) << (8 * (n - 2));
  }
  return n == 1 ? static_cast<unsigned char>(text[0]) : 0;
}

bool IsDigit(char c)
{
  return static_cast<unsigned char>(c - '0') < 10;
}

// The bytes of a text PutMarked stops at: its end (a NUL) and the marks it may have to change, a
// point or a comma that is not already the separator, each held in every byte of a word. A text
// without marks to change stops at its end only.
struct Stops {
  static Stops Marks(char separator)
  {
    return {kOnes * static_cast<unsigned char>(separator == '.' ? ',' : '.'),
            kOnes * static_cast<unsigned char>(separator == ',' ? '.' : ',')};
  }
  static Stops EndOnly() { return {0, 0}; }
  // The high bit of each byte of word that is a stop, with ZeroBytes' false flags.
  std::uint64_t In(std::uint64_t word) const
  {
    return (ZeroBytes(word) | ZeroBytes(word ^ a) | ZeroBytes(word ^ b)) & kHighBits;
  }
  bool IsMark(char c) const
  {
    return c != '\0' && (c == static_cast<char>(a) || c == static_cast<char>(b));
  }

  std::uint64_t a, b;
};

// What PutMarked writes for a text with a stop or of more than 16 bytes, a word at a time.
[[gnu::noinline]] char* PutMarkedWords(char* at, const char* text, std::size_t n, Stops stops, char separator)
{
  for (std::size_t i = 0;; i += 8) {
    const std::size_t left = n - i;
    std::uint64_t word;
    if (left >= 8)
      std::memcpy(&word, text + i, 8);
    else if (i > 0) {
      // The last bytes of a longer text: the word that ends with them, moved down to its start.
      std::memcpy(&word, text + n - 8, 8);
      word >>= 8 * (8 - left);
    } else
      word = LoadShort(text, left);
    std::memcpy(at + i, &word, 8);
    std::uint64_t flags = stops.In(word);
    if (left < 8)
      flags &= (std::uint64_t{1} << (8 * left)) - 1;
    for (; flags != 0; flags &= flags - 1) {
      const std::size_t k = i + static_cast<std::size_t>(std::countr_zero(flags)) / 8;
      const char c = text[k];
      if (c == '\0')
        return at + k;
      const bool mark = stops.IsMark(c) && k > 0 && IsDigit(text[k - 1]) && k + 1 < n && IsDigit(text[k + 1]);
      if (mark)
        at[k] = separator;
    }
    if (left <= 8)
      return at + n;
  }
}

// Writes a text of n bytes up to its first NUL, with each of its stops' marks that lies between two
// digits made the separator; the end of what was written. It may write kWordSlack bytes past that
// end. Rows write a unit's length texts so: a spreadsheet reads every number of the file alike
// whatever mark the unit's format gives. Nearly every text of a row is at most 16 bytes with no
// stop: one or two words copy and test it whole.
[[gnu::always_inline]] inline char* PutMarked(char* at, const char* text, std::size_t n, Stops stops, char separator)
{
  if (n < 8) {
    const std::uint64_t word = LoadShort(text, n);
    std::memcpy(at, &word, 8);
    // The zero bytes past the text are no stops.
    if ((stops.In(word) & ((std::uint64_t{1} << (8 * n)) - 1)) == 0)
      return at + n;
  } else if (n <= 16) {
    // Two words that overlap when the text is shorter than both: every byte tested is the text's.
    std::uint64_t first, last;
    std::memcpy(&first, text, 8);
    std::memcpy(&last, text + n - 8, 8);
    std::memcpy(at, &first, 8);
    std::memcpy(at + n - 8, &last, 8);
    if ((stops.In(first) | stops.In(last)) == 0)
      return at + n;
  }
  return PutMarkedWords(at, text, n, stops, separator);
}

std::string LengthText(BaseDD& base, double length)
{
  Unite* unit = base.GetUniteLongeur();
  if (unit == nullptr)
    return {};
  char text[Unite::kTailleTexte] = {};
  unit->NumToPouce(length, text, sizeof text);
  const char separator = platform::DecimalSeparator();
  char separated[Unite::kTailleTexte + kWordSlack];
  return std::string(separated, PutMarked(separated, text, sizeof text, Stops::Marks(separator), separator));
}

bool IsListed(ElemBase& e)
{
  return !e.Is(elemflag::kKilled);
}

// A text as a C string: up to its first NUL, searched for within the text's size (a measure from
// its start would not know where the text ends).
std::string_view CText(std::string const& text)
{
  const void* nul = std::memchr(text.data(), '\0', text.size());
  return std::string_view(text.data(), nul != nullptr ? static_cast<const char*>(nul) - text.data() : text.size());
}

// A general message as a title; message lines hold their own tabs.
void Title(ExportLine& line, std::int16_t message)
{
  const char* text = GetKuvMessage(message);
  std::string buffer;
  line.Text(AsUtf8(text != nullptr ? text : "", buffer)).Text(std::string_view(&kLineEnd, 1));
  line.Write();
}

// A room's row. The take-off asks the services and the separator once, not per row, and gives the
// same measures to every room: their texts keep the room their longest labels took, where a fresh one
// per row would take it from the heap again. Each row starts from empty measures, as a fresh one would.
void RoomRow(MetreServices* services, char separator, PieceMetre& piece, ElemBase& e, ExportLine& line)
{
  if (!IsListed(e) || services == nullptr)
    return;
  piece.hauteurMoyenne.clear();
  piece.perimetre.clear();
  piece.texte.clear();
  piece.surface = piece.volume = 0.0;
  if (!services->GetPiece(e, piece))
    return;
  // Both measures are read before any byte is written: a byte written may alias them, and read late
  // the second one's conversion would wait for the first one's digits.
  const double surface = Measured(piece.surface), volume = Measured(piece.volume);
  // The label is written in UTF-8, the file's one encoding.
  std::string utf8;
  const std::string_view label = AsUtf8(CText(piece.texte), utf8);
  // The room is reckoned from the texts' sizes, at least their lengths up to a NUL, with the slack
  // the last text's words may write past it.
  const Stops marks = Stops::Marks(separator);
  char* at = line.Begin(piece.hauteurMoyenne.size() + piece.perimetre.size() + label.size() + 2 * kStrReelRoom + 5 +
                  kWordSlack);
  at = PutChar(PutMarked(at, piece.hauteurMoyenne.data(), piece.hauteurMoyenne.size(), marks, separator), kTab);
  at = PutChar(PutMarked(at, piece.perimetre.data(), piece.perimetre.size(), marks, separator), kTab);
  at = PutChar(FormatStrReel(at, surface, separator), kTab);
  at = PutChar(FormatStrReel(at, volume, separator), kTab);
  at = PutMarked(at, label.data(), label.size(), Stops::EndOnly(), separator);
  line.End(PutChar(at, kLineEnd));
}

// A wall block's volume as the services give it, in model units cubed; nothing without them.
double BlocVolume(MetreServices* services, ElemBase& e)
{
  return services != nullptr ? services->GetMesureVolume(e) : 0.0;
}

// A volume in model units cubed in cubic metres, divided by the unit once per dimension: the file has
// always written the double those three divisions give, which one division by their product does
// not always give.
double CubicMetres(double volume)
{
  return Measured(volume / kUnitesParMetre / kUnitesParMetre / kUnitesParMetre);
}

// A whole number as PutLong writes it. A block's identifier, reference and layer are nearly always
// below 10^4: their digits are then written here, without the general conversion's call and sign.
char* PutCount(char* at, std::int64_t value)
{
  if (static_cast<std::uint64_t>(value) < 10000)
    return decimal::WriteBelowTenThousand(at, static_cast<std::uint32_t>(value));
  return PutLong(at, value);
}

// What a block's row writes after its volume: the two measures a block does not give, written as
// FormatStrReel writes 0 without its steps, and the line's end. The same for every row: the take-off
// makes it once and copies it whole.
using BlocTail = std::array<char, 19>;
BlocTail MakeBlocTail(char separator)
{
  return {kTab, '0', separator, '0', '0', '0', '0', '0', '0',
          kTab, '0', separator, '0', '0', '0', '0', '0', '0', kLineEnd};
}

// A listed wall block's row, with its volume in cubic metres.
void BlocRow(char separator, BlocTail const& tail, ElemBase& e, double cubicMetres, ExportLine& line)
{
  char* at = line.Begin(3 * (decimal::kSignedRoom + 1) + kStrReelRoom + sizeof tail);
  at = PutChar(PutCount(at, static_cast<std::int32_t>(e.GetID())), kTab);
  at = PutChar(PutCount(at, e.GetReference()), kTab);
  at = PutChar(PutCount(at, e.GetCalque()), kTab);
  at = FormatStrReel(at, cubicMetres, separator);
  line.End(PutText(at, std::string_view(tail.data(), tail.size())));
}

// The rows of the listed wall blocks. Their volumes are all asked and converted before the first row
// is written: each conversion is three divisions one after another, which in a row would hold up its
// digits, where side by side those of many blocks overlap.
void BlocRows(MetreServices* services, char separator, std::span<ElemListe*> blocks, ExportLine& line)
{
  const auto volumes = std::make_unique_for_overwrite<double[]>(blocks.size());
  for (std::size_t i = 0; i < blocks.size(); ++i)
    volumes[i] = BlocVolume(services, *static_cast<ElemBase*>(blocks[i]));
  for (std::size_t i = 0; i < blocks.size(); ++i)
    volumes[i] = CubicMetres(volumes[i]);
  const BlocTail tail = MakeBlocTail(separator);
  for (std::size_t i = 0; i < blocks.size(); ++i)
    BlocRow(separator, tail, *static_cast<ElemBase*>(blocks[i]), volumes[i], line);
}

}  // namespace

void WritePiece(BaseDD&, ElemBase& e, ExportLine& line)
{
  if (e.GetType() != elemtype::kContourPiece)
    return;
  PieceMetre piece;
  RoomRow(MetreServicesRegistration::Get(), platform::DecimalSeparator(), piece, e, line);
}

void WriteHuisserie(BaseDD& base, ElemBase& e, ExportLine& line)
{
  if (e.GetType() != elemtype::kAccessoire3D || !e.Is(kAccHuisserie) || !IsListed(e))
    return;
  line.Text(e.Is(kAccHuisserieR) ? "R" : "S").Text(std::string_view(&kTab, 1));
  line.Text(CText(LibraryName(base.GetHuiListe(), e)));
  // The measures are those of the opening the frame sits in; a frame without one measures nothing.
  ElemBase* opening = e.GetIDPere() != 0 ? base.GetElem(e.GetIDPere()) : nullptr;
  if (opening != nullptr && opening->GetType() != elemtype::kOuv)
    opening = nullptr;
  for (auto const& [a, b] : kMesuresHuisserie) {
    line.Text(std::string_view(&kTab, 1));
    XPoint3 pa, pb;
    if (opening != nullptr && opening->GetPt(&pa, a) == 0 && opening->GetPt(&pb, b) == 0)
      line.Text(CText(LengthText(base, Distance(pa, pb))));
  }
  line.Text(std::string_view(&kLineEnd, 1));
  line.Write();
}

void WriteAccessoire(BaseDD& base, ElemBase& e, ExportLine& line)
{
  if (e.GetType() != elemtype::kAccessoire3D || e.Is(kAccHuisserie) || !IsListed(e))
    return;
  line.Text(CText(LibraryName(base.GetAcc3Liste(), e))).Text(std::string_view(&kTab, 1));
  if (LCalque* layers = base.GetListeCalque(); layers != nullptr && e.GetCalque() >= 1 &&
                                                e.GetCalque() <= layers->GetNbElem()) {
    char name[256] = {};
    if (ElemListe* layer = layers->GetElement(e.GetCalque()))
      layer->GetName(name);
    layers->Unlock();
    std::string utf8;
    line.Text(AsUtf8(std::string_view(name, strnlen(name, sizeof name)), utf8));
  }
  line.Text(std::string_view(&kLineEnd, 1));
  line.Write();
}

void WriteBloc(BaseDD&, ElemBase& e, ExportLine& line)
{
  if (e.GetType() != elemtype::kBloc || !IsListed(e))
    return;
  const char separator = platform::DecimalSeparator();
  BlocRow(separator, MakeBlocTail(separator), e, CubicMetres(BlocVolume(MetreServicesRegistration::Get(), e)), line);
}

std::int16_t WriteMetreFile(BaseDD& base, TKuvFile* file, TKuvDoc*)
{
  ExportLine line(file);
  // The user's separator, asked of the system once for the whole take-off.
  const char mark = platform::DecimalSeparator();
  const platform::ScopedDecimalSeparator separator(mark);
  const bool wasLocked = base.IsLocked();
  // The base stays locked until the end, so the records stay where the walk found them. Their
  // addresses go to a list left uninitialised: each is written once by the lock that finds them,
  // where a vector would first clear as many as the database holds.
  const std::size_t count = base.GetNbElem();
  const auto list = std::make_unique_for_overwrite<ElemListe*[]>(count);
  const std::span<ElemListe*> records(list.get(), base.GetRecords(1, std::span(list.get(), count)));
  const std::string_view cr(&kLineEnd, 1);
  line.Text(cr);
  Title(line, 309);
  // The services hold for every row.
  MetreServices* services = MetreServicesRegistration::Get();
  PieceMetre piece;
  // One walk in the order of the records writes the rooms' section as it meets them and keeps the
  // elements of the later sections, each of which then visits its own elements instead of the whole
  // database. The listed blocks are kept at the front of the records the walk has passed: a list of their
  // own would grow by copies as large as they are many. The accessories go to a list left
  // uninitialised, room for every record: a vector would keep its bounds apart from the walk and work
  // out its size again for every record met.
  const auto accessories = std::make_unique_for_overwrite<ElemBase*[]>(count);
  std::size_t accessoryCount = 0;
  std::size_t blocks = 0;
  for (ElemListe* record : records)
    if (auto* e = static_cast<ElemBase*>(record)) {
      const std::uint32_t type = e->GetType();
      if (type == elemtype::kContourPiece)
        RoomRow(services, mark, piece, *e, line);
      else if (type == elemtype::kAccessoire3D)
        accessories[accessoryCount++] = e;
      else if (type == elemtype::kBloc && IsListed(*e))
        records[blocks++] = e;
    }
  line.Text(cr);
  Title(line, 425);
  for (ElemBase* e : std::span(accessories.get(), accessoryCount))
    WriteHuisserie(base, *e, line);
  line.Text(cr);
  Title(line, 426);
  for (ElemBase* e : std::span(accessories.get(), accessoryCount))
    WriteAccessoire(base, *e, line);
  line.Text(cr);
  Title(line, 427);
  Title(line, 428);
  BlocRows(services, mark, records.first(blocks), line);
  if (!wasLocked)
    base.Unlock();
  return line.Flush();
}
