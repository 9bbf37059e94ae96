// Intermediate element classes: their records, colours, boxes and line attributes; groups.
#include "database/Element3D.h"

#include "database/BaseDD.h"
#include "database/DessinServices.h"
#include "database/ElementDialogs.h"
#include "database/Groupe.h"
#include "foundation/Fontes.h"
#include "foundation/TKuvFile.h"

#include <algorithm>
#include <cstring>

// Stores, loads, colours and measures the drawable element classes, and gathers the boxes and
// distances of a group's children. Each Read and Write handles its parent class's fields first and
// then its own, so both must keep the same order. Boxes are cached: GetEncombrement calls
// CalculEncombrement when the stale flag is up, and SetEncombrement stores the result and clears
// the flag. Dialogs and drawing go through registered services, and nothing happens when none is
// registered.
Element3D::Element3D() : fCouleur(ColorFromClut(0))
{
  // Base constructors run first, so ElementPlat, ElementTE and ElementTEB each overwrite both
  // sizes with their own sizeof.
  taille = tailleMax = sizeof(Element3D);
}

std::int16_t Element3D::Edit(TKuvDoc* doc)
{
  ElementDialogs* dialogs = ElementDialogsRegistration::Get();
  return dialogs ? dialogs->EditElement3D(doc, this) : 0;
}

std::int16_t ElementTE::Edit(TKuvDoc* doc)
{
  ElementDialogs* dialogs = ElementDialogsRegistration::Get();
  return dialogs ? dialogs->EditLine(doc, this) : 0;
}

std::int16_t ElementTEB::Edit(TKuvDoc* doc)
{
  ElementDialogs* dialogs = ElementDialogsRegistration::Get();
  return dialogs ? dialogs->EditBrush(doc, this) : 0;
}

// Errors are OR-ed together, so a failed field does not stop the later reads and any nonzero code
// survives in the result.
std::int16_t Element3D::Read(TKuvFile* file)
{
  std::int16_t err = ElemBase::Read(file);
  err |= file->Read(&fReserve3D);
  err |= file->ReadColor(&fCouleur);
  Modified();
  return err;
}

std::int16_t Element3D::Write(TKuvFile* file)
{
  std::int16_t err = ElemBase::Write(file);
  err |= file->Write(&fReserve3D);
  std::int32_t colour = std::int32_t(fCouleur);
  err |= file->Write(&colour);
  return err;
}

// The order of the tests sets the priority: raw colour, selected father of an attached mesh, own
// selection, colour imposed by the document base, then own colour.
std::uint32_t Element3D::GetCouleur(std::uint8_t raw) const
{
  if (raw)
    return fCouleur;
  if (Is(elemflag::kAttachedMesh) && fIDPere)
    if (ElemBase* father = Element(fIDPere); father && father->Is(elemflag::kSelected))
      return father->GetCouleur(0);
  if (Is(elemflag::kSelected))
    return SelectionColour();
  if (fBase && fBase->GetImposeCouleur())
    return fBase->GetCouleurImposee();
  return fCouleur;
}

std::int16_t Element3D::GetEncombrement(XPoint3* min, XPoint3* max) const
{
  // When the computation returns 0, the caller's min and max are left unwritten.
  if (Is(elemflag::kBoxStale) && CalculEncombrement() == 0)
    return 0;
  *min = fMin;
  *max = fMax;
  return 1;
}

void Element3D::TraceEncombrement(TDessin* d)
{
  if (ElemDessinServices* drawing = ElemDessinRegistration::Get())
    drawing->TraceEncombrement(*this, d);
}

bool Element3D::EstVide() const
{
  XPoint3 min, max;
  GetEncombrement(&min, &max);
  return min == max;
}

std::int16_t Element3D::ModifierElem(TMatrice4*, std::uint8_t)
{
  Modified();
  return 1;
}

void Element3D::SetEncombrement(XPoint3 const* min, XPoint3 const* max) const
{
  fMin = *min;
  fMax = *max;
  // Const callers fill the cache: the corners are mutable, but clearing the flag needs the cast.
  const_cast<Element3D*>(this)->FlagOFF(elemflag::kBoxStale);
}

std::int16_t ElementTE::Read(TKuvFile* file)
{
  std::int16_t err = Element3D::Read(file);
  err |= file->Read(&fTexture);
  err |= file->Read(&fEpaisseur);
  return err;
}

std::int16_t ElementTE::Write(TKuvFile* file)
{
  std::int16_t err = Element3D::Write(file);
  err |= file->Write(&fTexture);
  err |= file->Write(&fEpaisseur);
  return err;
}

void ElementTE::SetTexture(std::uint32_t v)
{
  // The comparison is made after narrowing to 16 bits, so 65537 counts as 1 and does not mark the
  // list stale if 1 is already stored.
  if (std::int16_t(v) != fTexture) {
    fTexture = std::int16_t(v);
    FlagON(elemflag::kListStale);
  }
}

void ElementTE::SetEpaisseur(std::uint32_t v)
{
  if (std::int16_t(v) != fEpaisseur) {
    fEpaisseur = std::int16_t(v);
    FlagON(elemflag::kListStale);
  }
}

std::int16_t ElementTEB::Read(TKuvFile* file)
{
  std::int16_t err = ElementTE::Read(file);
  std::int32_t brush = 0;
  err |= file->Read(&brush);
  fBrosse = std::uint32_t(brush);
  return err;
}

std::int16_t ElementTEB::Write(TKuvFile* file)
{
  std::int16_t err = ElementTE::Write(file);
  std::int32_t brush = std::int32_t(fBrosse);
  err |= file->Write(&brush);
  return err;
}

void ElementTEB::SetBrosse(std::uint32_t v)
{
  if (v != fBrosse) {
    fBrosse = v;
    FlagON(elemflag::kListStale);
  }
}

void Groupe::GetName(char* name)
{
  std::strcpy(name, "Groupe");
}

void Groupe::Trace(TDessin* d)
{
  if (ElemDessinServices* drawing = ElemDessinRegistration::Get())
    drawing->TraceGroupe(*this, d);
}

std::int16_t Groupe::CalculEncombrement() const
{
  bool any = false;
  XPoint3 lo, hi;
  // The step bound ends the walk even if the child links form a loop.
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && steps > 0; c = GetNextEnfant(c), --steps) {
    XPoint3 min, max;
    if (c->GetEncombrement(&min, &max) == 0)
      continue;
    // The first child with a box seeds the union, so the origin is not drawn in by default; x
    // ranges 2..4 and 7..9 give 2..9.
    if (!any) {
      lo = min;
      hi = max;
      any = true;
    }
    lo.Init(std::min(lo.x, min.x), std::min(lo.y, min.y), std::min(lo.z, min.z));
    hi.Init(std::max(hi.x, max.x), std::max(hi.y, max.y), std::max(hi.z, max.z));
  }
  SetEncombrement(&lo, &hi);
  return any ? 1 : 0;
}

double Groupe::DistPtElem(XPoint3* p)
{
  // A group without children returns this largest 32-bit signed value, which acts as "very far".
  double best = 2147483647.0;
  std::uint32_t steps = WalkBound();
  for (ElemBase* c = GetFirstEnfant(); c && steps > 0; c = GetNextEnfant(c), --steps)
    best = std::min(best, c->DistPtElem(p));
  return best;
}
