// The makers of segments, arcs and texts that the explosions and drawings use.
#include "elements/drafting/DraftingFabriques.h"

#include "database/BaseDD.h"
#include "elements/drafting/Cercle.h"
#include "drawing/CercleTrace.h"
#include "elements/drafting/Segment3.h"
#include "drawing/Segment3Trace.h"
#include "elements/drafting/Texte.h"
#include "drawing/TexteTrace.h"

#include <memory>
#include <new>

namespace {

// Builds a default element of kind K in room reserved at the end of base's records; null when
// base has none. The record stays locked for the caller to add.
template <class K>
K* Reserver(BaseDD* base)
{
  if (base == nullptr)
    return nullptr;
  void* place = base->GetNouveau(sizeof(K));
  return place != nullptr ? new (place) K : nullptr;
}

// Makes segments from two ends.
class FabriqueSegment3 : public Segment3Fabrique {
public:
  ElemBase* Nouveau(BaseDD* base, ElemParam* param, XPoint3 const& A, XPoint3 const& B) override
  {
    Segment3* s = Reserver<Segment3>(base);
    if (s == nullptr)
      return nullptr;
    XPoint3 a = A;
    XPoint3 b = B;
    s->ISegment3(&a, &b, base, param);
    return s;
  }
};

// Makes arcs and circles from their three points.
class FabriqueCercle : public CercleFabrique {
public:
  ElemBase* Nouveau(BaseDD* base, ElemParam* param, XPoint3 const& debut, XPoint3 const& fin,
                    XPoint3 const& intermediaire, bool plein) override
  {
    Cercle* c = Reserver<Cercle>(base);
    if (c == nullptr)
      return nullptr;
    XPoint3 d = debut;
    XPoint3 f = fin;
    XPoint3 i = intermediaire;
    c->ICercle(&d, &f, &i, base, param);
    c->SetFlag(Cercle::kCerclePlein, plein);
    return c;
  }
};

void Remplir(Texte& t, TexteNouveau const& n)
{
  t.SetTexte(n.texte);
  t.SetOrigine(&n.origine);
  t.SetVecHauteur(&n.hauteur);
  t.SetVecLargeur(&n.largeur);
  t.SetAttachPt(n.attache);
  t.SetStyleIndex(n.style);
  t.FlagON(n.flags);
}

// Makes texts in a database, or apart from it for one drawing.
class FabriqueTexte : public TexteFabrique {
public:
  ElemBase* Nouveau(BaseDD* base, ElemParam* param, TexteNouveau const& n) override
  {
    Texte* t = Reserver<Texte>(base);
    if (t == nullptr)
      return nullptr;
    t->IElemBase(base, param);
    Remplir(*t, n);
    return t;
  }
  std::unique_ptr<TexteTrace> Temporaire(BaseDD* base, TexteNouveau const& n) override
  {
    auto t = std::make_unique<Texte>();
    t->IElemBase(base, nullptr);
    Remplir(*t, n);
    return t;
  }
};

}  // namespace

void RegisterDraftingFabriques()
{
  static FabriqueSegment3 segments;
  static FabriqueCercle arcs;
  static FabriqueTexte textes;
  Segment3FabriqueRegistration::Set(&segments);
  CercleFabriqueRegistration::Set(&arcs);
  TexteFabriqueRegistration::Set(&textes);
}
