// The library accessory: entry number, origin, its record part and the way to its library database.
#include "elements/building/Accessoire.h"

#include "database/BaseDD.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"

// Ties an element to one entry of a library list by its number, not by a pointer. GetAccBase looks
// the library database up again at each call, and GetNbElem, GetElem and Libere go through it, so
// the entry number must stay the same between a GetElem and its Libere. Read and Write keep the
// number and the stored origin after the Element3D part. MajListeAnnexe renumbers the entry when
// the element moves to another database.
Accessoire::Accessoire()
{
  taille = tailleMax = sizeof(Accessoire);
}

std::int16_t Accessoire::IAccessoire(BaseDD* base, ElemParam* param, std::uint32_t entry)
{
  const std::int16_t answer = std::int16_t(IElemBase(base, param));
  fBibID = entry;
  return answer;
}

std::int16_t Accessoire::Read(TKuvFile* file)
{
  // Errors are or-ed together and reading goes on, so a nonzero answer says that some step failed,
  // not which one.
  std::int16_t err = Element3D::Read(file);
  std::int32_t entry = 0;
  err |= file->Read(&entry);
  fBibID = std::uint32_t(entry);
  err |= file->Read(&fOrigine, 1);
  return err;
}

std::int16_t Accessoire::Write(TKuvFile* file)
{
  std::int16_t err = Element3D::Write(file);
  const std::int32_t entry = std::int32_t(fBibID);
  err |= file->Write(&entry);
  err |= file->Write(&fOrigine, 1);
  return err;
}

void Accessoire::GetOrigine(XPoint3* p) const
{
  *p = fOrigine;
  if (fBase)
    fBase->TransformePt(p);
}

// The 2-D symbol also carries kHuisserie, so it must override both this and ListeBibliotheque to
// avoid being given the frame list.
BaseDD* Accessoire::GetAccBase()
{
  if (!fBase)
    return nullptr;
  return Is(kHuisserie) ? fBase->GetHuiBase(fBibID) : fBase->GetAcc3Base(fBibID);
}

Liste* Accessoire::ListeBibliotheque(BaseDD* base) const
{
  return Is(kHuisserie) ? base->GetHuiListe() : base->GetAcc3Liste();
}

void Accessoire::MajListeAnnexe(BaseDD* source)
{
  Element3D::MajListeAnnexe(source);
  if (!source || !fBase)
    return;
  auto* from = static_cast<BddListe*>(ListeBibliotheque(source));
  auto* to = static_cast<BddListe*>(ListeBibliotheque(fBase));
  if (!from || !to)
    return;
  std::uint32_t index = 0;
  // fBibID still holds the source's number here, which is why the lookup is made in the source
  // list: entry 5 there may be added as entry 2 here, and fBibID then becomes 2.
  if (auto* entry = static_cast<ElemBddListe*>(from->GetElement(fBibID)))
    index = to->AddElem(*entry);
  // Every accessory needs an entry: one that cannot be carried over falls back to the first.
  if (index == 0)
    KuvPrintf("Library entry %ld of element %ld not carried over: entry 1 used", long(fBibID), long(GetID()));
  // Changed only after the message, which reports the old number.
  fBibID = index != 0 ? index : 1;
  from->Unlock();
  to->Unlock();
}

std::uint32_t Accessoire::GetNbElem()
{
  BaseDD* library = GetAccBase();
  return library ? library->GetNbElem() : 0;
}

ElemBase* Accessoire::GetElem(std::uint32_t i)
{
  BaseDD* library = GetAccBase();
  return library ? library->GetElem(i) : nullptr;
}

void Accessoire::Libere()
{
  if (BaseDD* library = GetAccBase())
    library->Unlock();
}
