// The visible parts of a run written into a database as segments, arcs and points.
#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/Param.h"
#include "drawing/Projection.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Segment3.h"
#include "foundation/BilanPers.h"
#include "hiddenline/conversion/PersParcours.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PrmPers.h"

#include <new>

namespace {

// The line values are fixed numbers given by the callers, not source positions; in each pair the
// lower marks a failed reservation and the higher a failed addition, as 100 and 110.
void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersApel", "BaseDD");
}

// Builds a default element of kind K in room reserved at the end of the records; null without room.
template <class K>
K* Reserver(BaseDD& base)
{
  base.Unlock();
  void* place = base.GetNouveau(sizeof(K));
  return place ? new (place) K : nullptr;
}

// Adds the element built in place without undo; false when the list cannot grow.
bool AjouterSansUndo(BaseDD& base, ElemBase* e)
{
  // The result is kept first so that the base is unlocked on failure as well.
  bool const ok = base.AjouterElement(e, 0, 0) != -1;
  base.Unlock();
  return ok;
}

// The point of the projection plane's frame, at z = 0.
XPoint3 Plan(Projection const& projection, XPoint3 const& p)
{
  XPoint2 const q = projection.BDDToProj2(p);
  return XPoint3(q.x, q.y, 0);
}

// Bytes the visible segments and points of a group take as elements.
std::uint64_t TailleBDD(PersGroupe& g)
{
  // Summed in 64 bits so that the caller can detect a total beyond a 32-bit request. A segment
  // with three visible pieces adds 3 * sizeof(Segment3), including pieces that AjouteSeg later
  // drops as too short.
  std::uint64_t size = 0;
  PourChaqueObjet(g, [&size](PersObj& o) {
    if (o.GetType() == PersObj::kSegment)
      size += std::uint64_t{sizeof(Segment3)} * static_cast<std::uint32_t>(static_cast<PersSeg&>(o).GetNbSousElement());
    else if (o.GetType() == PersObj::kPoint && o.VisibleGlobal() == kVI)
      size += sizeof(PntB);
  });
  return size;
}

// Layers shown, settings and styles of the source copied into the destination when both have the list.
void CopieListes(BaseDD const& source, BaseDD& dest)
{
  for (BaseDD::SousListe slot : {BaseDD::kEnvironnements, BaseDD::kCalques, BaseDD::kStylesHachure,
                                 BaseDD::kStylesCotation, BaseDD::kStylesTexte}) {
    Liste* from = source.GetSousListe(slot);
    Liste* to = dest.GetSousListe(slot);
    if (!from || !to)
      continue;
    from->Unlock();
    from->LClone(to);
  }
  // Runs after the cloning, so layers copied as hidden end up shown too. Ids start at 1 and null
  // entries are skipped.
  if (LCalque* layers = dest.GetListeCalque()) {
    for (std::uint32_t id = 1; id <= layers->GetNbElem(); ++id)
      if (auto* layer = static_cast<ECalque*>(layers->GetElement(id)))
        layer->SetState(ECalque::kShown);
    layers->Unlock();
  }
}

}  // namespace

std::int16_t BaseDD::AjouteSeg(XPoint3* a, XPoint3* b, Attribut const& attribut, ElemParam* param)
{
  // Ends that agree within PVX::epsilon on each axis drop the segment, yet the answer is 1, as for
  // success. With the default tolerance of 1.0, (0,0,0) to (1,1,0) is dropped although it is 1.41
  // long.
  if (a->EstProcheDe(*b))
    return 1;
  Segment3* s = Reserver<Segment3>(*this);
  if (!s) {
    Anomaly(129, 100);
    return 0;
  }
  s->ISegment3(a, b, this, param);
  s->SetAttribut(attribut);
  if (!AjouterSansUndo(*this, s)) {
    Anomaly(129, 110);
    return 0;
  }
  return 1;
}

std::int16_t BaseDD::AjouteCercle(XPoint3* points, std::uint8_t whole, Attribut const& attribut, ElemParam& param)
{
  Cercle* c = Reserver<Cercle>(*this);
  if (!c) {
    Anomaly(127, 200);
    return 0;
  }
  // The array's third point is passed ahead of its second, so the order of the array matters.
  c->ICercle(&points[0], &points[2], &points[1], this, &param);
  c->SetAttribut(attribut);
  // Only the value 1 sets the flag; another non-zero value clears it.
  c->SetFlag(Cercle::kCerclePlein, whole == 1);
  if (!AjouterSansUndo(*this, c)) {
    Anomaly(127, 210);
    return 0;
  }
  return 1;
}

std::int16_t BaseDD::AjoutePntB(XPoint3 const& p, double size, Attribut const& attribut, ElemParam& param)
{
  PntB* point = Reserver<PntB>(*this);
  if (!point) {
    Anomaly(128, 300);
    return 0;
  }
  XPoint3 at = p;
  point->IPntB(&at, this, &param, size);
  point->SetAttribut(attribut);
  if (!AjouterSansUndo(*this, point)) {
    Anomaly(128, 310);
    return 0;
  }
  return 1;
}

// One pass over the objects sizes the output, a second writes it. Null arguments or a refused
// reservation answer -1; an element that cannot be added is recorded by Anomaly and the loop goes
// on, with 0 still returned.
std::int16_t BaseDD::PersToBaseDD(BaseDD* dest, PrmPers* prm, PersParam*, Projection* projection)
{
  if (!dest || !prm || !prm->GetObjet() || !projection)
    return -1;
  PersGroupe& objets = *prm->GetObjet();
  std::uint64_t const size = TailleBDD(objets);
  dest->Unlock();
  // The range test comes before the narrowing cast, which would turn 4294967296 into 0. An empty
  // run skips the reservation and still copies the lists. Refusing here leaves the destination's
  // lists and modified mark untouched.
  if (size > 0xFFFFFFFFull || (size > 0 && !dest->GetNouveau(static_cast<std::uint32_t>(size)))) {
    dest->Unlock();
    return -1;
  }
  dest->Unlock();
  dest->Modified(1);
  CopieListes(*this, *dest);
  dest->SetUniteLongeur(GetUniteLongeurIndex());
  ElemParam param;
  PourChaqueObjet(objets, [&](PersObj& o) {
    if (o.GetType() == PersObj::kSegment) {
      auto& s = static_cast<PersSeg&>(o);
      // Each piece becomes its own element, so a segment without pieces writes nothing.
      for (std::int32_t i = 0; i < s.GetNbSousElement(); ++i) {
        XPoint3 a = Plan(*projection, s.GetDebutSousElement(i));
        XPoint3 b = Plan(*projection, s.GetFinSousElement(i));
        dest->AjouteSeg(&a, &b, s.GetAttribut(), &param);
      }
    } else if (o.GetType() == PersObj::kPoint && o.VisibleGlobal() == kVI) {
      auto& p = static_cast<PersPnt&>(o);
      // Only the position is projected; the radius is passed on unscaled as the size.
      dest->AjoutePntB(Plan(*projection, p.GetPoint()), p.GetRayon(), p.GetAttribut(), param);
    }
  });
  Unlock();
  dest->Unlock();
  return 0;
}
