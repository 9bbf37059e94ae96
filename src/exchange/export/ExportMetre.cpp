// The quantity take-off writer: four sections of rows in the order of the database's records.
#include "exchange/export/ExportMetre.h"

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/Calque.h"
#include "database/ElemBase.h"
#include "exchange/export/ExportText.h"
#include "exchange/export/ExportWriters.h"
#include "exchange/export/MetreServices.h"
#include "foundation/Messages.h"
#include "foundation/PointSet.h"
#include "foundation/TKuvFile.h"
#include "foundation/Unite.h"
#include "platform/system/Locale.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr char kTab = 9;
constexpr char kCr = 13;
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

std::string LengthText(BaseDD& base, double length)
{
  Unite* unit = base.GetUniteLongeur();
  if (unit == nullptr)
    return {};
  char text[Unite::kTailleTexte] = {};
  unit->NumToPouce(length, text, sizeof text);
  return text;
}

bool IsListed(ElemBase& e)
{
  return !e.Is(elemflag::kKilled);
}

void Put(TKuvFile* file, std::int16_t& error, std::string const& text)
{
  error |= file->WriteStr(text.c_str());
}

void Put(TKuvFile* file, std::int16_t& error, char c)
{
  error |= file->Write(c);
}

// A general message as a title; message lines hold their own tabs.
void Title(TKuvFile* file, std::int16_t& error, std::int16_t message)
{
  Put(file, error, GetKuvMessage(message));
  Put(file, error, kCr);
}

}  // namespace

void WritePiece(BaseDD&, ElemBase& e, TKuvFile* file, std::int16_t& error)
{
  MetreServices* services = MetreServicesRegistration::Get();
  PieceMetre piece;
  if (e.GetType() != elemtype::kContourPiece || !IsListed(e) || services == nullptr || !services->GetPiece(e, piece))
    return;
  const char separator = platform::DecimalSeparator();
  std::string row = piece.hauteurMoyenne;
  row += kTab;
  row += piece.perimetre;
  row += kTab;
  AppendStrReel(row, piece.surface, separator);
  row += kTab;
  AppendStrReel(row, piece.volume, separator);
  row += kTab;
  row += piece.texte;
  row += kCr;
  Put(file, error, row);
}

void WriteHuisserie(BaseDD& base, ElemBase& e, TKuvFile* file, std::int16_t& error)
{
  if (e.GetType() != elemtype::kAccessoire3D || !e.Is(kAccHuisserie) || !IsListed(e))
    return;
  Put(file, error, e.Is(kAccHuisserieR) ? 'R' : 'S');
  Put(file, error, kTab);
  Put(file, error, LibraryName(base.GetHuiListe(), e));
  // The measures are those of the opening the frame sits in; a frame without one measures nothing.
  ElemBase* opening = e.GetIDPere() != 0 ? base.GetElem(e.GetIDPere()) : nullptr;
  if (opening != nullptr && opening->GetType() != elemtype::kOuv)
    opening = nullptr;
  for (auto const& [a, b] : kMesuresHuisserie) {
    Put(file, error, kTab);
    XPoint3 pa, pb;
    if (opening != nullptr && opening->GetPt(&pa, a) == 0 && opening->GetPt(&pb, b) == 0)
      Put(file, error, LengthText(base, Distance(pa, pb)));
  }
  Put(file, error, kCr);
}

void WriteAccessoire(BaseDD& base, ElemBase& e, TKuvFile* file, std::int16_t& error)
{
  if (e.GetType() != elemtype::kAccessoire3D || e.Is(kAccHuisserie) || !IsListed(e))
    return;
  Put(file, error, LibraryName(base.GetAcc3Liste(), e));
  Put(file, error, kTab);
  if (LCalque* layers = base.GetListeCalque(); layers != nullptr && e.GetCalque() >= 1 &&
                                                e.GetCalque() <= layers->GetNbElem()) {
    char name[256] = {};
    if (ElemListe* layer = layers->GetElement(e.GetCalque()))
      layer->GetName(name);
    layers->Unlock();
    Put(file, error, name);
  }
  Put(file, error, kCr);
}

void WriteBloc(BaseDD&, ElemBase& e, TKuvFile* file, std::int16_t& error)
{
  if (e.GetType() != elemtype::kBloc || !IsListed(e))
    return;
  MetreServices* services = MetreServicesRegistration::Get();
  const double volume = services != nullptr ? services->GetMesureVolume(e) : 0.0;
  const char separator = platform::DecimalSeparator();
  std::string row;
  AppendLong(row, static_cast<std::int32_t>(e.GetID()));
  row += kTab;
  AppendLong(row, e.GetReference());
  row += kTab;
  AppendLong(row, e.GetCalque());
  row += kTab;
  AppendStrReel(row, volume / kUnitesParMetre / kUnitesParMetre / kUnitesParMetre, separator);
  row += kTab;
  AppendStrReel(row, 0.0, separator);
  row += kTab;
  AppendStrReel(row, 0.0, separator);
  row += kCr;
  Put(file, error, row);
}

std::int16_t WriteMetreFile(BaseDD& base, TKuvFile* file, TKuvDoc*)
{
  std::int16_t error = 0;
  // The user's separator, asked of the system once for the whole take-off.
  const platform::ScopedDecimalSeparator separator(platform::DecimalSeparator());
  const bool wasLocked = base.IsLocked();
  // One walk sorts the elements that may give a row by type, in the order of the records: each
  // section then visits its own elements instead of the whole database.
  std::vector<std::uint32_t> rooms, openingParts, blocks;
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
    if (ElemBase* e = base.GetElem(id)) {
      const std::uint32_t type = e->GetType();
      if (type == elemtype::kContourPiece)
        rooms.push_back(id);
      else if (type == elemtype::kAccessoire3D)
        openingParts.push_back(id);
      else if (type == elemtype::kBloc)
        blocks.push_back(id);
    }
  const auto section = [&](std::vector<std::uint32_t> const& ids, void (*row)(BaseDD&, ElemBase&, TKuvFile*, std::int16_t&)) {
    for (std::uint32_t id : ids)
      if (ElemBase* e = base.GetElem(id))
        row(base, *e, file, error);
  };
  Put(file, error, kCr);
  Title(file, error, 309);
  section(rooms, WritePiece);
  Put(file, error, kCr);
  Title(file, error, 425);
  section(openingParts, WriteHuisserie);
  Put(file, error, kCr);
  Title(file, error, 426);
  section(openingParts, WriteAccessoire);
  Put(file, error, kCr);
  Title(file, error, 427);
  Title(file, error, 428);
  section(blocks, WriteBloc);
  if (!wasLocked)
    base.Unlock();
  return error;
}
