// The database's side of its library lists: library databases by entry, their users, and the
// explosion of a 3-D accessory into copies of its library's elements.
#include "database/AccessoireServices.h"
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/ElemBase.h"
#include "database/Selection.h"
#include "foundation/Messages.h"

#include <cstdint>

namespace {

constexpr std::uint32_t kListAcc3 = 'ACC3';
constexpr std::uint32_t kListHui3 = 'HUI3';
constexpr std::uint32_t kListAcc2 = 'ACC2';
// 2-D symbols that show a hidden-line view of a library.
constexpr std::uint32_t kSymboleCalcule = 0x10000000;
// General message: a library that cannot be found.
constexpr std::int16_t kMsgBibliothequeAbsente = 283;
// What one explosion may add at most, in records and in bytes.
constexpr std::uint64_t kMaxRecordsExplosion = 0x7FFFFFFF;
constexpr std::uint64_t kMaxBytesExplosion = 0x7FFFFFFF;

BaseDD* Bibliotheque(Liste* list, std::uint32_t n)
{
  return list ? static_cast<BddListe*>(list)->GetAccBase(n) : nullptr;
}

void MettreDansClip(Liste* list)
{
  if (!list)
    return;
  for (std::uint32_t id = 1; id <= list->GetNbElem(); ++id) {
    auto* entry = static_cast<ElemBddListe*>(list->GetElement(id));
    BaseDD* library = entry && entry->HasBase() ? entry->GetBase() : nullptr;
    list->Unlock();
    if (library) {
      library->DoToAll(ActionSetClip, nullptr);
      library->Unlock();
    }
  }
}

}  // namespace

BaseDD* BaseDD::GetAcc3Base(std::uint32_t n)
{
  return Bibliotheque(GetAcc3Liste(), n);
}

BaseDD* BaseDD::GetHuiBase(std::uint32_t n)
{
  return Bibliotheque(GetHuiListe(), n);
}

BaseDD* BaseDD::GetAcc2Base(std::uint32_t n)
{
  return Bibliotheque(GetAcc2Liste(), n);
}

std::uint32_t BaseDD::SetAcc3Base()
{
  Liste* list = GetAcc3Liste();
  return list ? static_cast<BddListe*>(list)->SetAccBase(static_cast<TKuvDoc*>(GetProprietaire())) : 0;
}

std::uint32_t BaseDD::SetHuiBase()
{
  Liste* list = GetHuiListe();
  return list ? static_cast<BddListe*>(list)->SetAccBase(static_cast<TKuvDoc*>(GetProprietaire())) : 0;
}

std::uint32_t BaseDD::GetNbUseAcc(std::uint32_t n)
{
  return GetNbUseLibrary(this, kListAcc3, n);
}

std::uint32_t BaseDD::GetNbUseHui(std::uint32_t n)
{
  return GetNbUseLibrary(this, kListHui3, n);
}

std::uint32_t BaseDD::GetNbUseAcc2D(std::uint32_t n)
{
  return GetNbUseLibrary(this, kListAcc2, n);
}

void BaseDD::SetAccListeVisibleClip()
{
  // A library loaded later reads its elements inside the clip already.
  MettreDansClip(GetAcc3Liste());
  MettreDansClip(GetHuiListe());
  MettreDansClip(GetAcc2Liste());
}

RapportRecalculAcc2 RecalculSymboles2D(BaseDD& base, std::uint8_t force)
{
  const bool locked = base.IsLocked();
  RapportRecalculAcc2 rapport;
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* e = base.GetElem(id);
    if (!e || e->GetType() != elemtype::kAccessoire2D || e->Is(elemflag::kKilled))
      continue;
    auto* symbol = dynamic_cast<ElemSymbole2D*>(e);
    if (!symbol)
      continue;
    // Without force only the symbols computed from a library are refilled; the others are told of.
    const ElemSymbole2D::Recalcul result = force || e->Is(kSymboleCalcule) ? symbol->RecalculPers()
                                           : symbol->EstImage()           ? ElemSymbole2D::Recalcul::kImage
                                                                          : ElemSymbole2D::Recalcul::kCopie;
    if (result == ElemSymbole2D::Recalcul::kFait)
      ++rapport.faits;
    else
      rapport.sautes.emplace_back(id, result);
  }
  if (!locked)
    base.Unlock();
  return rapport;
}

void BaseDD::RecalculAcc2(std::uint8_t force)
{
  RecalculSymboles2D(*this, force);
}

std::int16_t BaseDD::ExploseAcc3D(std::uint32_t id)
{
  ElemBase* e = GetElem(id);
  if (!e || e->GetType() != elemtype::kAccessoire3D || !dynamic_cast<ElemAccessoire3D*>(e)) {
    Unlock();
    return -1;
  }
  // The record moves when room is reserved below: work on a copy of it.
  ElemRecordCopy record(e);
  auto* acc = dynamic_cast<ElemAccessoire3D*>(record.Get());
  std::uint32_t layer = record.Get()->GetCalque();
  DFlag drawings = record.Get()->GetDrawingFlag();
  BaseDD* library = acc->GetAccBase();
  Unlock();
  if (!library || library->GetNbElem() == 0) {
    if (library)
      library->Unlock();
    PostAlerte(kMsgBibliothequeAbsente);
    return -1;
  }
  const std::uint64_t copies = std::uint64_t(acc->GetNbRepX()) * acc->GetNbRepY();
  const std::uint64_t records = copies * library->GetNbElem();
  // Each record takes up to 8 bytes of padding beyond its size.
  const std::uint64_t bytes = copies * (std::uint64_t(library->GetTailleData()) + 8ull * library->GetNbElem());
  library->Unlock();
  if (copies == 0 || records > kMaxRecordsExplosion || bytes > kMaxBytesExplosion)
    return -1;
  const bool room = AjouterPossible(std::uint32_t(records)) == 0 && GetNouveau(std::uint32_t(bytes)) != nullptr;
  Unlock();
  if (!room)
    return -1;

  library->SelectAll(nullptr);
  const std::uint8_t used = library->UseMatrice();
  TMatrice4 saved;
  XVecteur3 scale;
  library->GetMatrice(&saved, &scale);
  library->SetUseMatrice(1);
  std::int16_t last = -1;
  for (std::uint32_t i = 0; i < acc->GetNbRepX(); ++i)
    for (std::uint32_t j = 0; j < acc->GetNbRepY(); ++j) {
      TMatrice4 m;
      acc->GetMatriceTrans(&m, i, j, XVecteur3(1, 1, 1));
      DeselectAll(nullptr, 0);
      last = library->Dupliquer(this);
      if (last != 0)
        continue;
      Transformer(m, 1);
      DoToAll(ActionSetCalque, &layer);
      DoToAll(ActionSetDFlag, &drawings);
      DeselectAll(nullptr, 0);
    }
  library->DeselectAll(nullptr, 0);
  library->SetMatrice(&saved, &scale);
  library->SetUseMatrice(used);
  if (last == 0)
    if (ElemBase* source = GetElem(id))
      source->Tuer(GetNOFonc());
  library->Unlock();
  Unlock();
  return last == 0 ? 0 : -1;
}
