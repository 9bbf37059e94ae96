// The database operations that make elements out of dimensions and texts: projected copies and
// explosions for hidden-line results, the splitting of a chained dimension, and style copies.
#include "database/BaseDD.h"
#include "database/Param.h"
#include "drawing/ProcExplose.h"
#include "drawing/Projection.h"
#include "elements/drafting/CotationA.h"
#include "elements/drafting/CotationL.h"
#include "elements/drafting/SCotListe.h"
#include "elements/drafting/StyleCotation.h"
#include "elements/drafting/Texte.h"

#include <new>

namespace {

// Whether a dimension of normal n is copied flat rather than exploded: its plane faces the
// projection plane of a parallel projection.
bool CopieAPlat(XVecteur3 const& n, Projection* p)
{
  XPoint3 origin;
  XVecteur3 normal;
  p->GetPlanProj(origin, normal);
  return n.EstParallele(normal) && p->EstDeTypeAxo();
}

// Builds a K of size bytes in base, initialised by init and added; -1 when there is no room.
template <class K, class Init>
std::int16_t AjouterCopie(BaseDD& base, std::uint32_t size, Init init)
{
  void* place = base.GetNouveau(size);
  if (!place) {
    base.Unlock();
    return -1;
  }
  K* copy = new (place) K;
  copy->SetTaille(size);
  copy->SetTailleMax(size);
  init(*copy);
  const std::int16_t added = base.AjouterElement(copy, 0, 0);
  if (added == -1)
    copy->~K();
  base.Unlock();
  return added == -1 ? -1 : 0;
}

}  // namespace

std::uint32_t BaseDD::CopyStyleCotationFromBase(BaseDD* source, std::uint32_t n)
{
  SCotListe* from = ListeStylesCotation(source);
  SCotListe* to = ListeStylesCotation(this);
  if (!from || !to)
    return 0;
  StyleCotation* style = n != 0 ? from->GetStyle(n) : nullptr;
  if (!style) {
    from->Unlock();
    return 0;
  }
  StyleCotation copy;
  copy.IStyleCotation(*style);
  from->Unlock();
  return to->AddElem(&copy);
}

std::int16_t BaseDD::CreerTexte(Texte* t, Projection* p)
{
  ProcExploseElem explode(t, this, p, nullptr);
  t->DoExplosion(explode);
  return 0;
}

std::int16_t BaseDD::CreerCotaL(CotationL* c, Projection* p)
{
  if (CopieAPlat(c->GetNormal(0), p))
    return AjouterCopie<CotationL>(*this, CotationL::TailleRecord(c->GetNbSousCotL()),
                                   [&](CotationL& copy) { copy.ICotationL(this, c, p); });
  ProcExploseElem explode(c, this, p, nullptr);
  c->DoExplosion(explode);
  return 0;
}

std::int16_t BaseDD::CreerCotaA(CotationA* c, Projection* p)
{
  if (CopieAPlat(c->GetNormal(0), p))
    return AjouterCopie<CotationA>(*this, std::uint32_t(sizeof(CotationA)),
                                   [&](CotationA& copy) { copy.ICotationA(this, c, p); });
  ProcExploseElem explode(c, this, p, nullptr);
  c->DoExplosion(explode);
  return 0;
}

std::int16_t BaseDD::ExploseCotationL(std::uint32_t id)
{
  auto* source = dynamic_cast<CotationL*>(GetElem(id));
  const std::uint32_t n = source && source->GetType() == elemtype::kCotationL ? source->GetNbSousCotL() : 0;
  double witness = n >= 2 ? source->GetLRap1F() : 0;
  Unlock();
  if (n < 2)
    return 0;
  // Every record is reserved before the first is made, so that a shortage changes nothing.
  const std::uint32_t size = CotationL::TailleRecord(1);
  const std::uint64_t bytes = std::uint64_t(Footprint(size)) * n;
  const bool room = bytes <= 0xFFFFFFFFull && AjouterPossible(n) == 0 && GetNouveau(std::uint32_t(bytes)) != nullptr;
  Unlock();
  if (!room)
    return -1;
  source = static_cast<CotationL*>(GetElem(id));
  ElemParam params;
  source->GetElemParam(&params);
  const std::int16_t style = source->GetStyleIndex();
  const XVecteur3 normal = source->GetNormal(0);
  const std::uint32_t texture = source->GetTexture(), thickness = source->GetEpaisseur(),
                      colour = source->GetCouleur(1);
  Unlock();
  const std::uint32_t before = GetNbElem();
  std::int16_t made = 0;
  for (std::uint32_t i = 1; i <= n && made == 0; ++i) {
    source = static_cast<CotationL*>(GetElem(id));
    SousCotL span;
    source->GetSousCotL(i, &span);
    XPoint3 a, b;
    source->GetPt(&a, i - 1);
    source->GetPt(&b, i);
    Unlock();
    made = AjouterCopie<CotationL>(*this, size, [&](CotationL& part) {
      part.SetStyleIndex(std::uint32_t(std::int32_t(style)));
      part.ICotationL(this, &params, 1);
      part.SetTexture(texture);
      part.SetEpaisseur(thickness);
      part.SetCouleur(colour);
      part.FlagOFF(elemflag::kHistory);
      part.FlagON(elemflag::kSelected);
      part.Init2(witness);
      part.SetSousCotL(1, span);
      part.SetCotation(a, b, normal, style);
    });
    witness = span.rappel;
  }
  if (made != 0) {
    // All or nothing: the spans made so far go again and the dimension stays.
    for (std::uint32_t last = GetNbElem(); last > before; --last) {
      ElemBase* part = GetElem(last);
      SupprimeLastElement(last);
      part->~ElemBase();
      Unlock();
    }
    return -1;
  }
  GetElem(id)->Tuer(fNOFonc);
  Unlock();
  return 0;
}
