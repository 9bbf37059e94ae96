// The element database: adding elements, stamping them and reaching them.
#include "database/BaseDD.h"

#include "database/Calque.h"
#include "database/ElemBase.h"
#include "database/Historique.h"
#include "foundation/Fontes.h"

BaseDD::BaseDD() : fCouleurImposee(ColorFromClut(0)) {}

BaseDD::~BaseDD()
{
  Unlock();
  Vider();
  delete fCalques;
  for (Liste* list : fSousListes)
    delete list;
}

std::int16_t BaseDD::IBaseDD(void* owner)
{
  std::int16_t err = IListe(kType, owner, 1000);
  fNOFonc = 1;
  fLastUndoFonc = 1;
  fCalques = new LCalque;
  if (fCalques)
    err |= fCalques->IListe('CALQ', this, 10);
  return err;
}

ElemBase* BaseDD::GetElem(std::uint32_t id)
{
  return static_cast<ElemBase*>(GetElement(id));
}

std::int16_t BaseDD::AjouterElement(ElemBase* e, std::uint8_t undo, std::uint8_t hold)
{
  if (!e)
    return -1;
  if (undo == 1)
    fUndoHold = hold;
  std::uint32_t id = AjouterNouveau();
  if (id == 0)
    return -1;
  e = GetElem(id);
  e->SetTailleMax(e->GetTaille());
  if (undo == 1) {
    e->SetNaissance(fNOFonc);
    fLastUndoFonc = fNOFonc;
    ++fNOFonc;
  } else {
    e->SetNaissance(fNOFonc - 1);
  }
  Historique* h = nullptr;
  if (e->GetHistorique(&h) == 0) {
    for (std::uint32_t i = 1; i <= h->GetNbPntC(); ++i) {
      PntC point;
      h->GetPntC(&point, i);
      for (std::uint32_t used : {point.GetId1(), point.GetId2()})
        if (ElemBase* other = GetElem(used))
          other->IncNbUtilisation();
    }
  }
  return 0;
}
