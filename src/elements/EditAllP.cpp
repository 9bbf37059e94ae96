// Applying the edit-all dialog's changes to the selected elements.
#include "elements/EditAllP.h"

#include "database/BaseDD.h"
#include "database/ElemD.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "elements/drafting/Cotation.h"
#include "elements/drafting/Texte.h"

// With every row flagged, SetDrawings skips them all, so a fresh object leaves memberships alone
// until a row's flag is cleared.
EditAllP::EditAllP()
{
  // Every row of the drawing list starts as left unchanged.
  fDrawingsUnchanged.SetON(DFlag::kAllFlags);
}

// Rows count from 1 in the sorted list, while the element's membership flags go by drawing ID: if
// row 2 holds drawing 7, ticking row 2 sets flag 7. An element without a database or drawing list
// is left as it is.
void EditAllP::SetDrawings(ElemBase* e)
{
  BaseDD* base = e->GetBase();
  DListe* drawings = base != nullptr ? base->GetDrawingListe() : nullptr;
  if (drawings == nullptr)
    return;
  // Read before the list is used, so that a lock already held on entry is still held on return.
  const bool wasLocked = drawings->IsLocked();
  DFlag* membership = e->GetDrawingFlagPtr();
  const std::uint32_t rows = drawings->GetNbElemTrier();
  for (std::uint32_t row = 1; row <= rows; ++row) {
    if (fDrawingsUnchanged.IsOn(row))
      continue;
    ElemListe* drawing = drawings->GetElementTrier(row);
    if (drawing == nullptr)
      continue;
    if (fDrawings.IsOn(row))
      membership->SetON(drawing->GetID());
    else
      membership->SetOFF(drawing->GetID());
  }
  if (!wasLocked)
    drawings->Unlock();
}

void EditAllP::SetElem(ElemBase* e)
{
  if (e == nullptr)
    return;
  BaseDD* base = e->GetBase();
  if (fDropHistory != 0 && base != nullptr)
    e->EffaceHist(base->GetNOFonc());
  if (fChangeColour != 0)
    e->SetCouleur(fColour);
  // The layer keeps only its low 16 bits: 65537 would arrive as 1.
  if (fChangeLayer != 0)
    e->SetCalque(static_cast<std::uint16_t>(static_cast<std::uint32_t>(fLayer)));
  if (fChangeReference != 0)
    e->SetReference(fReference);
  if (fChangeTransparent != 0 && e->GetType() == elemtype::kBloc)
    e->SetFlag(kFlagBlocTransparent, fTransparent != 0);
  // Has no switch here, because fDrawingsUnchanged decides row by row.
  SetDrawings(e);
  if (fChangeHatchStyle != 0)
    e->SetBrosse(fHatchStyle);
  // Passing through a signed 16-bit value extends the sign, so -1 reaches the setter as
  // 0xFFFFFFFF; the thickness below goes the same way.
  if (fChangeTexture != 0)
    e->SetTexture(static_cast<std::uint32_t>(static_cast<std::int16_t>(fTexture)));
  if (fChangeThickness != 0)
    e->SetEpaisseur(static_cast<std::uint32_t>(static_cast<std::int16_t>(fThickness)));
  if (fChangeTextStyle != 0 && e->GetType() == elemtype::kTexte) {
    static_cast<Texte*>(e)->SetStyleIndex(fTextStyle);
    e->Modified();
  }
  // Only the low byte is compared, so codes 12 and 268 (0x10C) both pass; the cast to Cotation
  // relies on this test.
  if (fChangeDimensionStyle != 0 && (e->GetType() & 0xFF) == 12) {
    static_cast<Cotation*>(e)->SetStyleIndex(fDimensionStyle);
    e->Modified();
  }
}

// The element itself is not changed here, only its descendants.
void EditAllP::SetProthese(ElemBase* e)
{
  BaseDD* base = e != nullptr ? e->GetBase() : nullptr;
  if (base == nullptr)
    return;
  // Every child is visited once at most, whatever a damaged chain says.
  std::uint32_t budget = base->GetNbElem();
  SetProthese(e, budget);
}

// The budget is passed by reference, so all levels of the recursion draw on one count and a chain
// that loops back still ends.
void EditAllP::SetProthese(ElemBase* e, std::uint32_t& budget)
{
  for (ElemBase* child = e->GetFirstEnfant(); child != nullptr && budget > 0; child = e->GetNextEnfant(child)) {
    --budget;
    SetProthese(child, budget);
    // Tested after the descent, so flagged parts below an unflagged child are still reached.
    if (child->Is(elemflag::kAttachedMesh))
      SetElem(child);
  }
}

void EditAllP::Appliquer(BaseDD& base)
{
  base.ReserveData();
  // Taken once, so records added while the changes run are not visited.
  const std::uint32_t count = base.GetNbElem();
  for (std::uint32_t id = 1; id <= count; ++id) {
    ElemBase* e = base.GetElem(id);
    if (e == nullptr || !e->Is(elemflag::kPickableSelected))
      continue;
    // Openings and frames are handled even when fApplyToElements is off; the wall block then only
    // leads to them.
    if (e->GetType() == elemtype::kBloc && (fApplyToOpenings != 0 || fApplyToFrames != 0)) {
      auto* bloc = static_cast<Bloc*>(e);
      for (Ouv* o = bloc->GetFirstOuverture(); o != nullptr; o = bloc->GetNextOuverture(o)) {
        if (fApplyToOpenings != 0)
          SetElem(o);
        if (fApplyToFrames != 0)
          for (ElemBase* child = o->GetFirstEnfant(elemtype::kAccessoire3D); child != nullptr;
               child = o->GetNextEnfant(child, elemtype::kAccessoire3D))
            SetElem(child);
      }
    }
    if (fApplyToElements != 0) {
      SetElem(e);
      SetProthese(e);
    }
  }
  base.Unlock();
}
