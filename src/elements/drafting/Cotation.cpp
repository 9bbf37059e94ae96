// The dimension base: record part, frame and normal, style lookups, value texts, drawing, box and the
// re-mapping of styles after a copy between databases.
#include "elements/drafting/Cotation.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "drawing/ProcAction.h"
#include "drawing/ProcEncombrement.h"
#include "drawing/TDessin.h"
#include "elements/drafting/SCotListe.h"
#include "elements/drafting/STxtListe.h"
#include "drawing/StyleTexte.h"
#include "foundation/Messages.h"
#include "foundation/PointSet.h"
#include "foundation/TKuvFile.h"
#include "foundation/Unite.h"
#include "foundation/XPlan.h"

#include <cstring>

namespace {

// The type code is checked before the static_cast, so a list of another kind gives null, as does a
// null base.
STxtListe* ListeTextes(BaseDD const* base)
{
  Liste* list = base ? base->GetListeStyleTxt() : nullptr;
  return list && list->GetType() == STxtListe::kType ? static_cast<STxtListe*>(list) : nullptr;
}

// The unit a style writes its lengths in: the document's, unless the style names another entry of
// the application's unit list.
Unite UniteDeStyle(BaseDD const* base, std::int16_t index)
{
  Unite unit;
  if (base && base->GetUniteLongeur())
    unit = *base->GetUniteLongeur();
  // An index of 0 or less, or the document's own index, needs no lookup.
  if ((base && std::uint32_t(std::int32_t(index)) == base->GetUniteLongeurIndex()) || index <= 0 || !gPref ||
      !gPref->fUnites)
    return unit;
  UniteListe* units = gPref->fUnites;
  // The list goes back to the lock state it had on entry, so a caller already working in it is not
  // disturbed. The unit is copied before the unlock.
  const bool wasLocked = units->IsLocked();
  if (auto* entry = static_cast<ElemUnite*>(units->GetElement(std::uint32_t(index))))
    unit = *entry->GetUnitePtr();
  if (!wasLocked)
    units->Unlock();
  return unit;
}

}  // namespace

SCotListe* ListeStylesCotation(BaseDD const* base)
{
  Liste* list = base ? base->GetListeStyleCot() : nullptr;
  return list && list->GetType() == SCotListe::kType ? static_cast<SCotListe*>(list) : nullptr;
}

std::string RemplacerValeur(const char* model, std::string const& value)
{
  std::string out;
  if (!model)
    return out;
  // Bounded to 31 characters, so a full field without a terminating 0 is not read past its end.
  const std::size_t length = strnlen(model, Cotation::kTailleModele - 1);
  for (std::size_t i = 0; i < length; ++i) {
    // The index test comes first so that a final "^" is copied as it stands. "L=^0 mm" with the
    // value "12" gives "L=12 mm"; the extra increment skips the "0".
    if (model[i] == '^' && i + 1 < length && model[i + 1] == '0') {
      out += value;
      ++i;
    } else {
      out += model[i];
    }
  }
  return out;
}

void CopieModele(char* field, const char* model)
{
  // Clearing the whole field and copying at most 31 bytes guarantees a terminating 0, and a null
  // model gives an empty text. The model must not point into the field, which is erased before the
  // copy.
  std::memset(field, 0, Cotation::kTailleModele);
  if (model)
    std::memcpy(field, model, strnlen(model, Cotation::kTailleModele - 1));
}

Cotation::Cotation()
{
  taille = tailleMax = sizeof(Cotation);
}

XPoint3 Cotation::Mapped(XPoint3 p) const
{
  if (fBase)
    fBase->TransformePt(&p);
  return p;
}

XVecteur3 Cotation::MappedVec(XVecteur3 v) const
{
  if (fBase)
    fBase->TransformeVec(&v);
  return v;
}

double Cotation::MappedLength(double length) const
{
  if (fBase)
    fBase->TransformeLongueur(&length);
  return length;
}

void Cotation::SetCotation(XPoint3 origin, XPoint3 extremity, XVecteur3 normal, std::int16_t style)
{
  fOrigine = origin;
  fExtremite = extremity;
  fNormal = normal;
  if (style != -1)
    fStyle = style;
}

std::int16_t Cotation::SetStyleIndex(std::uint32_t index)
{
  fStyle = std::int16_t(index);
  return 0;
}

void Cotation::GetOrigine(XPoint3* p) const
{
  *p = Mapped(fOrigine);
}

XPoint3* Cotation::GetExtremite(XPoint3* p) const
{
  *p = Mapped(fExtremite);
  return p;
}

XVecteur3 Cotation::NormalStocke() const
{
  return fNormal.EstVide() ? XVecteur3(0, 0, 1) : fNormal;
}

// The normal is mapped as the difference of two mapped points, so a translation cancels out. A
// shift by (5,0,0) sends the zero point to (5,0,0) and the tip (0,0,1) to (5,0,1), which leaves
// (0,0,1). Normalising afterwards removes any scale.
XVecteur3 Cotation::GetNormal(std::uint32_t) const
{
  XVecteur3 n = NormalStocke();
  if (fBase) {
    const XPoint3 zero = Mapped(XPoint3(0, 0, 0));
    const XPoint3 tip = Mapped(XPoint3(n.x, n.y, n.z));
    n = tip - zero;
  }
  n.Normer(1.0);
  return n;
}

void Cotation::GetPlan(XPlan& plane, std::uint32_t) const
{
  XPoint3 o;
  GetOrigine(&o);
  plane.Init(o, GetNormal(0));
}

// x must be neither zero nor parallel to the normal, or there is no Y to normalise. The order Z ×
// X makes the frame right-handed: X (1,0,0) and Z (0,0,1) give Y (0,1,0).
void Cotation::Repere(XVecteur3 const& x, XVecteur3& X, XVecteur3& Y, XVecteur3& Z) const
{
  X = x;
  Z = GetNormal(0);
  Y = Z ^ X;
  X.Normer(1.0);
  Y.Normer(1.0);
  Z.Normer(1.0);
}

void Cotation::GetPlan(XVecteur3& X, XVecteur3& Y, XVecteur3& Z) const
{
  // Both points are mapped before the subtraction, so X lies in the same space as the normal from
  // GetNormal.
  Repere(Mapped(fExtremite) - Mapped(fOrigine), X, Y, Z);
}

// Only the presence of the style is kept, not its pointer, so the list can go back to its former
// lock state before returning.
bool Cotation::StyleValide() const
{
  SCotListe* list = ListeStylesCotation(fBase);
  if (!list || fStyle < 1)
    return false;
  const bool wasLocked = list->IsLocked();
  const bool found = list->GetStyle(std::uint32_t(fStyle)) != nullptr;
  if (!wasLocked)
    list->Unlock();
  return found;
}

// Copies the style while the list still holds it, then unlocks. The unlock does not depend on the
// state at entry, so a caller should not keep a pointer into this list across the call.
void Cotation::GetStyleCotation(StyleCotation* dst) const
{
  SCotListe* list = ListeStylesCotation(fBase);
  if (!list || fStyle < 1)
    return;
  if (StyleCotation* own = list->GetStyle(std::uint32_t(fStyle)))
    dst->IStyleCotation(*own);
  list->Unlock();
}

void Cotation::GetStyleTexteCotation(StyleTexte& dst) const
{
  // Two lookups in a row: the dimension style gives the text index, and the text list gives the
  // style. Without a dimension style, the index is the one a new StyleCotation starts with.
  StyleCotation style;
  GetStyleCotation(&style);
  STxtListe* list = ListeTextes(fBase);
  if (!list || style.GetStyleTexteIndex() < 1)
    return;
  if (StyleTexte* own = list->GetStyle(std::uint32_t(style.GetStyleTexteIndex())))
    dst.IStyleTexte(*own);
  list->Unlock();
}

std::int16_t Cotation::GetStyleTexteIndex() const
{
  StyleCotation style;
  GetStyleCotation(&style);
  return style.GetStyleTexteIndex();
}

std::string Cotation::TraiterTexte(StyleCotation const* style, const char* model, double value) const
{
  // A null style counts as index 0, which selects the document's unit.
  Unite unit = UniteDeStyle(fBase, style ? style->GetUniteIndex() : 0);
  char text[Unite::kTailleTexte] = {};
  unit.NumToPouce(value, text, sizeof text);
  return RemplacerValeur(model, text);
}

double Cotation::DistPtElem(XPoint3* p)
{
  // PointProche overwrites its argument with the nearest point, so it gets a copy and the caller's
  // p stays unchanged.
  XPoint3 nearest = *p;
  PointProche(&nearest);
  return Distance(*p, nearest);
}

// Records

std::int16_t Cotation::Read(TKuvFile* file)
{
  std::int16_t err = Element3D::Read(file);
  // Everything is read into locals first, so a failed read leaves the dimension's own fields as
  // they were. The normal travels as a third point: 3 × 24 bytes and 2 for the style make the 74
  // of kOwnDiskSize.
  XPoint3 points[3];
  err |= file->Read(points, 3);
  std::int16_t style = -1;
  err |= file->Read(&style);
  if (err != 0)
    return err;
  fOrigine = points[0];
  fExtremite = points[1];
  fNormal = XVecteur3(points[2].x, points[2].y, points[2].z);
  fStyle = style;
  return 0;
}

// Must keep the order used by Read: origin, extremity, normal, style. The codes are combined, so a
// failure in one step still shows in the result.
std::int16_t Cotation::Write(TKuvFile* file)
{
  std::int16_t err = Element3D::Write(file);
  const XPoint3 points[3] = {fOrigine, fExtremite, XPoint3(fNormal.x, fNormal.y, fNormal.z)};
  err |= file->Write(points, 3);
  err |= file->Write(&fStyle);
  return err;
}

void Cotation::DoNeedDiskSpace(std::int32_t& total)
{
  Element3D::DoNeedDiskSpace(total);
  total += kOwnDiskSize;
}

void Cotation::GetVElemParam(ElemParam* param)
{
  auto* own = static_cast<CotaParam*>(param);
  // Widened through a signed 32-bit value, so an unset style of -1 is passed as 0xFFFFFFFF and not
  // as 65535.
  own->fStyle.Set(std::uint32_t(std::int32_t(fStyle)));
  own->fColour.Set(GetCouleur(1));
  GetElemParam(param);
}

// Drawing

void Cotation::Trace(TDessin* d)
{
  if (!Is(elemflag::kDisplayableInClip))
    return;
  // Pen and text style are set before DoExplosion, which sends the dimension's pieces to the
  // drawing.
  d->SelectPen(0, 0, Is(elemflag::kSelected) ? SelectionColour() : GetCouleur(0));
  StyleTexte style;
  GetStyleTexteCotation(style);
  d->SetStyleTexte(style);
  ProcDessin p(d, 3);
  DoExplosion(p);
}

// Runs the same DoExplosion as Trace with a visitor that gathers extents, so the box follows what
// is drawn. It fills min and max through the pointers, which are therefore read only afterwards.
std::int16_t Cotation::CalculEncombrement() const
{
  XPoint3 min, max;
  ProcEncombrement box(&min, &max);
  DoExplosion(box);
  SetEncombrement(&min, &max);
  return 1;
}

// Copies between databases

void Cotation::MajListeAnnexe(BaseDD* source)
{
  ElemBase::MajListeAnnexe(source);
  SCotListe* from = ListeStylesCotation(source);
  SCotListe* to = ListeStylesCotation(fBase);
  if (!from || !to)
    return;
  std::uint32_t index = 0;
  bool appended = false;
  if (StyleCotation* style = fStyle > 0 ? from->GetStyle(std::uint32_t(fStyle)) : nullptr) {
    StyleCotation copy;
    copy.IStyleCotation(*style);
    from->Unlock();
    // AddElem may return a style already present, so growth of the list is what tells whether the
    // copy was really added.
    const std::uint32_t before = to->GetNbElem();
    index = to->AddElem(&copy);
    appended = to->GetNbElem() > before;
  }
  from->Unlock();
  // 0 covers both an index without a style in the source and a copy that got no index.
  if (index == 0) {
    KuvPrintf("Dimension %d: style %d is missing from the source; style 1 is used", int(GetID()), int(fStyle));
    index = 1;
  }
  fStyle = std::int16_t(index);
  // A style of the same name that was already here keeps its own text style: its index belongs to
  // this database, not to the source.
  if (!appended)
    return;
  STxtListe* textFrom = ListeTextes(source);
  STxtListe* textTo = ListeTextes(fBase);
  StyleCotation* own = to->GetStyle(index);
  // The new style still carries the source's text index, which is read before the unlock. After
  // that, own serves only as a null test.
  const std::int16_t textIndex = own ? own->GetStyleTexteIndex() : 0;
  to->Unlock();
  if (!own || !textFrom || !textTo)
    return;
  std::uint32_t newText = 0;
  if (StyleTexte* text = textIndex > 0 ? textFrom->GetStyle(std::uint32_t(textIndex)) : nullptr) {
    StyleTexte copy;
    copy.IStyleTexte(*text);
    textFrom->Unlock();
    newText = textTo->AddElem(copy);
  }
  textFrom->Unlock();
  textTo->Unlock();
  if (newText == 0) {
    KuvPrintf("Dimension style %d: text style %d is missing from the source; text style 1 is used", int(index),
              int(textIndex));
    newText = 1;
  }
  // The style is fetched again because the list was unlocked since the first lookup. Only now does
  // its text index refer to this database.
  if (StyleCotation* again = to->GetStyle(index))
    again->SetStyleTexteIndex(newText);
  to->Unlock();
}
