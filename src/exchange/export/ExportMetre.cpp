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

#include <cmath>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kTab = 9;
// Rows end as text lines of this system end, so that readers of text files split them.
constexpr char kLineEnd = '\n';
// Model units in a metre.
constexpr double kUnitesParMetre = 100000.0;
// Points of an opening whose distances give a frame's three measures.
constexpr std::uint32_t kMesuresHuisserie[3][2] = {{22, 24}, {20, 25}, {21, 23}};

// The short name of a library entry placed by an element; empty when it has none.
std::string LibraryName(Liste* library, ElemBase& e)
{
  auto* placed = dynamic_cast<ElemBibliotheque*>(&e);
  if (library == nullptr || placed == nullptr || placed->GetBibID() == 0 ||
      placed->GetBibID() > library->GetNbElem())
    return {};
  auto* entry = dynamic_cast<ElemBddListe*>(library->GetElement(placed->GetBibID()));
  std::string name = entry != nullptr ? ElemBddListe::GetShortName(entry->GetPathName()) : std::string();
  library->Unlock();
  return name;
}

// A measure as the take-off writes it: one that is not a number (or not finite) says nothing of the
// element and would stop a spreadsheet reading the column, so it is written as nothing measured.
double Measured(double value)
{
  return std::isfinite(value) ? value : 0.0;
}

// Writes a length text in the unit's own format, up to its first NUL or its end, with its decimal
// mark, a point or a comma between two digits, made the file's one separator: a spreadsheet reads
// every number of the file alike. One pass measures, copies and marks the text: rows write two of
// them, where a measure, a copy and a scan each would read every text three times.
char* PutWithSeparator(char* at, const char* text, const char* end, char separator)
{
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  bool afterDigit = false;
  for (; text != end && *text != '\0'; ++text) {
    const char c = *text;
    const bool mark = (c == '.' || c == ',') && afterDigit && text + 1 != end && digit(text[1]);
    *at++ = mark ? separator : c;
    afterDigit = digit(c);
  }
  return at;
}

std::string LengthText(BaseDD& base, double length)
{
  Unite* unit = base.GetUniteLongeur();
  if (unit == nullptr)
    return {};
  char text[Unite::kTailleTexte] = {};
  unit->NumToPouce(length, text, sizeof text);
  char separated[Unite::kTailleTexte];
  return std::string(separated, PutWithSeparator(separated, text, text + sizeof text, platform::DecimalSeparator()));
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
  line.Text(text != nullptr ? text : "").Text(std::string_view(&kLineEnd, 1));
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
  // The room is reckoned from the texts' sizes, at least their lengths up to a NUL.
  char* at = line.Begin(piece.hauteurMoyenne.size() + piece.perimetre.size() + piece.texte.size() +
                        2 * kStrReelRoom + 5);
  const auto put = [separator](char* place, std::string const& text) {
    return PutWithSeparator(place, text.data(), text.data() + text.size(), separator);
  };
  at = PutChar(put(at, piece.hauteurMoyenne), kTab);
  at = PutChar(put(at, piece.perimetre), kTab);
  at = PutChar(FormatStrReel(at, surface, separator), kTab);
  at = PutChar(FormatStrReel(at, volume, separator), kTab);
  line.End(PutChar(PutText(at, CText(piece.texte)), kLineEnd));
}

// A wall block's row, with the services and the separator the take-off asked once.
void BlocRow(MetreServices* services, char separator, ElemBase& e, ExportLine& line)
{
  if (!IsListed(e))
    return;
  const double volume = services != nullptr ? services->GetMesureVolume(e) : 0.0;
  char* at = line.Begin(3 * (decimal::kSignedRoom + 1) + 3 * (kStrReelRoom + 1));
  at = PutChar(PutLong(at, static_cast<std::int32_t>(e.GetID())), kTab);
  at = PutChar(PutLong(at, e.GetReference()), kTab);
  at = PutChar(PutLong(at, e.GetCalque()), kTab);
  at = PutChar(FormatStrReel(at, Measured(volume / kUnitesParMetre / kUnitesParMetre / kUnitesParMetre), separator), kTab);
  // The two measures a block does not give, written as FormatStrReel writes 0 without its steps.
  const char zero[] = {'0', separator, '0', '0', '0', '0', '0', '0'};
  at = PutChar(PutText(at, std::string_view(zero, sizeof zero)), kTab);
  line.End(PutChar(PutText(at, std::string_view(zero, sizeof zero)), kLineEnd));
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
    line.Text(std::string_view(name, strnlen(name, sizeof name)));
  }
  line.Text(std::string_view(&kLineEnd, 1));
  line.Write();
}

void WriteBloc(BaseDD&, ElemBase& e, ExportLine& line)
{
  if (e.GetType() == elemtype::kBloc)
    BlocRow(MetreServicesRegistration::Get(), platform::DecimalSeparator(), e, line);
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
  // database. The blocks are kept at the front of the records the walk has passed: a list of their
  // own would grow by copies as large as they are many.
  std::vector<ElemBase*> openingParts;
  std::size_t blocks = 0;
  for (ElemListe* record : records)
    if (auto* e = static_cast<ElemBase*>(record)) {
      const std::uint32_t type = e->GetType();
      if (type == elemtype::kContourPiece)
        RoomRow(services, mark, piece, *e, line);
      else if (type == elemtype::kAccessoire3D)
        openingParts.push_back(e);
      else if (type == elemtype::kBloc)
        records[blocks++] = e;
    }
  line.Text(cr);
  Title(line, 425);
  for (ElemBase* e : openingParts)
    WriteHuisserie(base, *e, line);
  line.Text(cr);
  Title(line, 426);
  for (ElemBase* e : openingParts)
    WriteAccessoire(base, *e, line);
  line.Text(cr);
  Title(line, 427);
  Title(line, 428);
  for (std::size_t i = 0; i < blocks; ++i)
    BlocRow(services, mark, *static_cast<ElemBase*>(records[i]), line);
  if (!wasLocked)
    base.Unlock();
  return line.Flush();
}
