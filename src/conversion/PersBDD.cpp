// The visible parts of a run written into a database: segments, arcs as polylines, facets and plain
// faces as meshes, hatched section faces as filled outlines, texts, dimensions and points.
#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/Param.h"
#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "elements/building/MultiFace.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/CotationA.h"
#include "elements/drafting/CotationL.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Segment3.h"
#include "elements/drafting/Texte.h"
#include "foundation/BilanPers.h"
#include "conversion/PersParcours.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PrmPers.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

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

// The same for a record of a variable size, its size and capacity set.
template <class K>
K* Reserver(BaseDD& base, std::uint64_t size)
{
  base.Unlock();
  if (size > 0xFFFFFFFFull)
    return nullptr;
  void* place = base.GetNouveau(static_cast<std::uint32_t>(size));
  if (!place)
    return nullptr;
  K* k = new (place) K;
  k->SetTaille(static_cast<std::uint32_t>(size));
  k->SetTailleMax(static_cast<std::uint32_t>(size));
  return k;
}

// An arc is written as a polyline of at most this many chords a turn.
constexpr std::int32_t kCordesParTour = 48;
// A mesh written from several visible pieces of one object.
constexpr std::uint32_t kFlagMorceaux = 0x80000000;
// An outline filled by its hatch style, its border not drawn.
constexpr std::uint32_t kFlagsContourRempli = 0x80000000 | 0x40000000 | 0x20000000;
constexpr std::uint32_t kFlagContourBord = 0x10000000;

std::uint64_t TailleContour(std::uint32_t n)
{
  return sizeof(Contour) + SousElContour::kTailleEntete + std::uint64_t{n} * SousElContour::kTaillePoint;
}

std::uint64_t TailleMaillageArc(std::int32_t pieces)
{
  std::uint64_t const chords = static_cast<std::uint64_t>(pieces) + kCordesParTour;
  return MultiFace::EvalueTaille(2 * chords, chords, 0, 0);
}

std::int32_t NbSousFacettes(PersSur const& s)
{
  return std::max(0, s.GetCoupFac().GetNbSousFacetteVI());
}

// Adds the element built in place without undo; false when the list cannot grow.
bool AjouterSansUndo(BaseDD& base, ElemBase* e)
{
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

// A filled outline of n points without border line, its hatch style the brush; 1 when written.
std::int16_t AjouterContourN(BaseDD& base, XPoint3* points, std::int32_t n, Attribut const& attribut, std::uint32_t brush)
{
  Contour* c = n > 0 ? Reserver<Contour>(base, TailleContour(static_cast<std::uint32_t>(n))) : nullptr;
  if (!c) {
    Anomaly(694, 400);
    return 0;
  }
  ElemParam param;
  attribut.GetElemParam(&param);
  c->IElemBase(&base, &param);
  c->SetAttribut(attribut);
  c->FlagON(kFlagsContourRempli);
  c->FlagOFF(kFlagContourBord);
  c->SetBrosse(brush);
  c->SetNormal(XVecteur3(0, 0, 1));
  std::int16_t code = c->AddNewType(1, static_cast<std::int16_t>(n));
  for (std::int32_t i = 0; i < n && code == 0; ++i)
    code = c->AddPt(&points[i]);
  if (code != 0 || !AjouterSansUndo(base, c)) {
    Anomaly(694, 410);
    return 0;
  }
  return 1;
}

// The outline of a facet's corners with the repeated ones dropped; 0 (anomaly 675) when fewer than
// three are left.
std::int16_t AjouterContour34(BaseDD& base, XPoint3* points, Attribut const& attribut, std::uint32_t brush)
{
  XPoint3 kept[4] = {points[0]};
  std::int32_t n = 1;
  for (std::int32_t i = 1; i < 4; ++i)
    if (!points[i].EstProcheDe(kept[n - 1]))
      kept[n++] = points[i];
  if (n > 1 && kept[n - 1].EstProcheDe(kept[0]))
    --n;
  if (n < 3) {
    Anomaly(675, 500);
    return 0;
  }
  return AjouterContourN(base, kept, n, attribut, brush);
}

// Bytes the visible parts of one object take as elements. Texts and dimensions are left out: what
// they become depends on their style and the view, and their builders check their own room.
std::uint64_t GetTailleBDD(PersObj& o)
{
  switch (o.GetType()) {
    case PersObj::kSegment:
      return std::uint64_t{sizeof(Segment3)} * static_cast<std::uint32_t>(static_cast<PersSeg&>(o).GetNbSousElement());
    case PersObj::kArc:
      if (std::int32_t const n = static_cast<PersCer&>(o).GetNbSousElement(); n > 0)
        return TailleMaillageArc(n);
      return 0;
    case PersObj::kPoint:
      return o.VisibleGlobal() == kVI ? sizeof(PntB) : 0;
    case PersObj::kFacette:
    case PersObj::kFace: {
      auto const n = static_cast<std::uint32_t>(NbSousFacettes(static_cast<PersSur&>(o)));
      if (n == 0)
        return 0;
      bool const hachuree =
        o.GetType() == PersObj::kFace && static_cast<PersFace&>(o).GetTypeFace() == kFaceHachuree;
      return hachuree ? n * TailleContour(4) : MultiFace::EvalueTaille(4 * n, 0, 0, n);
    }
    default:
      return 0;
  }
}

// Bytes the visible objects of a group take as elements.
std::uint64_t GetTailleBDDSeg(PersGroupe& g)
{
  std::uint64_t size = 0;
  PourChaqueObjet(g, [&size](PersObj& o) { size += GetTailleBDD(o); });
  return size;
}

// An empty mesh reserved for n pieces, flagged as written from pieces; null without room.
MultiFace* GetMultiFace(BaseDD& base, std::uint64_t size, ElemParam& param)
{
  MultiFace* m = Reserver<MultiFace>(base, size);
  if (!m)
    return nullptr;
  m->IMultiFace(&base, &param, 0, 0, 0, 0);
  m->FlagON(kFlagMorceaux);
  // The pieces are added one by one to an empty mesh.
  if (m->SetNbPSFMini() != 0) {
    m->~MultiFace();
    base.Unlock();
    return nullptr;
  }
  return m;
}

// Adds a filled mesh to the database, its capacity shrunk to what it holds; an empty one is dropped.
bool AjouterMaillage(BaseDD& base, MultiFace* m)
{
  if (m->EstVide()) {
    m->~MultiFace();
    base.Unlock();
    return true;
  }
  m->SetTailleMax(m->GetTaille());
  return AjouterSansUndo(base, m);
}

// An arc's visible pieces as one polyline in the projection plane, one chord every 7.5 degrees.
void GetBDD(PersCer& arc, BaseDD& dest, Projection const& projection)
{
  std::int32_t const n = arc.GetNbSousElement();
  if (n <= 0)
    return;
  ElemParam param;
  arc.GetAttribut().GetElemParam(&param);
  MultiFace* m = GetMultiFace(dest, TailleMaillageArc(n), param);
  if (!m) {
    gBilanPers.SetBug(638, __LINE__, "Source/S2/Pers/S/PersCer", "PersCer");
    return;
  }
  CoupSeg const& cut = arc.GetCoupSeg();
  std::int32_t const pas = kPosE / kCordesParTour;
  bool ok = true;
  for (std::int32_t i = 0; i < n && ok; ++i) {
    std::int32_t const a = cut.GetDebutSousSegment(i);
    std::int32_t const e = cut.GetFinSousSegment(i);
    XPoint3 p = projection.BDDToProj2Z0(arc.GetPoint(a));
    auto chord = [&](std::int32_t at) {
      XPoint3 const q = projection.BDDToProj2Z0(arc.GetPoint(at));
      if (q.EstProcheDe(p))
        return;
      ok = ok && m->AjouterSegment(p, q) >= 0;
      p = q;
    };
    for (std::int64_t at = std::int64_t{a} + pas; at < e; at += pas)
      chord(static_cast<std::int32_t>(at));
    chord(e);
  }
  m->SetAttribut(arc.GetAttribut());
  AjouterMaillage(dest, m);
}

// Adds each visible piece of a surface, projected, as a quadrilateral of a mesh.
struct ActionSFPMultiFace {
  MultiFace* m;
  Projection const& projection;
  void ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
  {
    m->AjouterFacette4(projection.BDDToProj2Z0(a), projection.BDDToProj2Z0(b), projection.BDDToProj2Z0(c),
                       projection.BDDToProj2Z0(d));
  }
};

// The visible pieces of a facet or a plain face as one mesh of quadrilaterals in the projection plane.
// A lit facet's mesh takes the lit colour of the facet's first corner as its face colour, so that the
// written result keeps the light the view showed.
void EcrireMaillageFaces(BaseDD& dest, Projection const& projection, PersSur& sur, std::uint32_t anomaly, bool lit)
{
  auto const n = static_cast<std::uint32_t>(NbSousFacettes(sur));
  if (n == 0)
    return;
  Attribut attribut = sur.GetAttribut();
  if (lit) {
    if (attribut.EstVide()) {
      gBilanPers.SetBug(771, __LINE__, "Source/S2/Pers/S/PersFac", "PersFac");
      return;
    }
    attribut.SetCouleurFac(sur.GetCouleurCoin(0));
  }
  ElemParam param;
  attribut.GetElemParam(&param);
  MultiFace* m = GetMultiFace(dest, MultiFace::EvalueTaille(4 * n, 0, 0, n), param);
  if (!m) {
    gBilanPers.SetBug(static_cast<std::int32_t>(anomaly), __LINE__, "Source/S2/Pers/S/PersFac", "PersFac");
    return;
  }
  ActionSFPMultiFace pieces{m, projection};
  sur.BalayageSousFac(pieces);
  m->SetAttributFac(attribut);
  AjouterMaillage(dest, m);
}

// Adds each visible piece of a surface, projected, as an outline filled by a hatch style; stops at
// the first piece the database refuses.
struct ActionSFPHachure {
  BaseDD& dest;
  Projection const& projection;
  Attribut const& attribut;
  std::uint32_t style;
  bool ok = true;
  void ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
  {
    if (!ok)
      return;
    XPoint3 p[4] = {projection.BDDToProj2Z0(a), projection.BDDToProj2Z0(b), projection.BDDToProj2Z0(c),
                    projection.BDDToProj2Z0(d)};
    ok = AjouterContour34(dest, p, attribut, style) != 0;
  }
};

// A facet's visible pieces as one mesh, lit or not.
void GetBDDLum(PersFac& facette, BaseDD& dest, Projection const& projection, bool lit)
{
  EcrireMaillageFaces(dest, projection, facette, 312, lit);
}

// A plain face's visible pieces as one mesh.
void GetFaceSimple(PersFace& face, BaseDD& dest, Projection const& projection)
{
  EcrireMaillageFaces(dest, projection, face, 774, false);
}

// Each visible piece of a hatched section face as an outline filled by the face's hatch style.
void GetFaceCoupe(PersFace& face, BaseDD& dest, Projection const& projection)
{
  ActionSFPHachure pieces{dest, projection, face.GetAttribut(), face.GetHachure().GetHachure()};
  face.BalayageSousFac(pieces);
  if (!pieces.ok)
    gBilanPers.SetBug(772, __LINE__, "Source/S2/Pers/S/PersFac", "PersFace");
}

// A text of which some part is visible, whole, with the frame the run saw it in, drawn into the
// projection plane: a text cut into pieces would no longer read, so only a wholly hidden one is left out.
void GetFaceTexte(PersFace& face, BaseDD& dest, Projection& projection)
{
  if (face.VisibleGlobal() == kCA)
    return;
  Attribut const& a = face.GetAttribut();
  ElemBase* origin = a.GetBase() != nullptr && a.GetId() != 0 ? a.GetBase()->GetElem(a.GetId()) : nullptr;
  if (origin == nullptr || (origin->GetType() & 0x0FFFFFFF) != (elemtype::kTexte & 0x0FFFFFFF)) {
    gBilanPers.SetBug(0, __LINE__, "Source/S2/Pers/S/PersFac", "PersFace");
    if (a.GetBase() != nullptr)
      a.GetBase()->Unlock();
    return;
  }
  auto* text = static_cast<Texte*>(origin);
  // The source lends itself with the run's frame for the time of the copy, then takes its own back.
  XPoint3 origine;
  text->GetOrigine(&origine);
  XVecteur3 const hauteur = text->GetVecHauteurStocke();
  XVecteur3 const largeur = text->GetVecLargeurStocke();
  std::int16_t const attache = text->GetAttachPt();
  PTexte const& frame = face.GetTexte();
  XPoint3 const o = frame.GetOrigine();
  XVecteur3 const h = frame.GetHauteur();
  XVecteur3 const w = frame.GetLargeur();
  text->SetOrigine(&o);
  text->SetVecHauteur(&h);
  text->SetVecLargeur(&w);
  text->SetAttachPt(0);
  dest.CreerTexte(text, &projection);
  text->SetOrigine(&origine);
  text->SetVecHauteur(&hauteur);
  text->SetVecLargeur(&largeur);
  text->SetAttachPt(attache);
  a.GetBase()->Unlock();
  dest.Unlock();
}

// A dimension of which some part is visible, copied or exploded into the projection plane.
void GetFaceCotation(PersFace& face, BaseDD& dest, Projection& projection)
{
  if (face.VisibleGlobal() == kCA)
    return;
  Attribut const& a = face.GetAttribut();
  ElemBase* origin = a.GetBase() != nullptr && a.GetId() != 0 ? a.GetBase()->GetElem(a.GetId()) : nullptr;
  if (origin != nullptr && origin->GetType() == elemtype::kCotationL)
    dest.CreerCotaL(static_cast<CotationL*>(origin), &projection);
  else if (origin != nullptr && (origin->GetType() & 0x0FFFFFFF) == (elemtype::kCotationA & 0x0FFFFFFF))
    dest.CreerCotaA(static_cast<CotationA*>(origin), &projection);
  if (a.GetBase() != nullptr)
    a.GetBase()->Unlock();
  dest.Unlock();
}

// A face written by its kind.
void GetBDD(PersFace& face, BaseDD& dest, Projection& projection)
{
  switch (face.GetTypeFace()) {
    case kFacePlaine:
      GetFaceSimple(face, dest, projection);
      break;
    case kFaceHachuree:
      GetFaceCoupe(face, dest, projection);
      break;
    case kFaceTexte:
      GetFaceTexte(face, dest, projection);
      break;
    case kFaceCotation:
      GetFaceCotation(face, dest, projection);
      break;
    default:
      break;
  }
}

// Each visible stretch of a segment as a database segment in the projection plane; stops at the first
// one the database refuses.
void GetBDDSeg(PersSeg& s, BaseDD& dest, Projection const& projection)
{
  ElemParam param;
  s.GetAttribut().GetElemParam(&param);
  for (std::int32_t i = 0; i < s.GetNbSousElement(); ++i) {
    XPoint3 a = Plan(projection, s.GetDebutSousElement(i));
    XPoint3 b = Plan(projection, s.GetFinSousElement(i));
    if (dest.AjouteSeg(&a, &b, s.GetAttribut(), &param) == 0) {
      gBilanPers.SetBug(265, __LINE__, "Source/S2/Pers/S/PersSeg", "PersSeg");
      break;
    }
  }
}

// A visible point as a database point in the projection plane.
void GetBDD(PersPnt& p, BaseDD& dest, Projection const& projection)
{
  if (p.VisibleGlobal() != kVI)
    return;
  ElemParam param;
  p.GetAttribut().GetElemParam(&param);
  dest.AjoutePntB(Plan(projection, p.GetPoint()), p.GetRayon(), p.GetAttribut(), param);
}

// Every visible object of a group written into the projection plane, facets with the run's light when lit.
void GetBDDLum(PersGroupe& objets, BaseDD& dest, Projection& projection, bool lit)
{
  PourChaqueObjet(objets, [&](PersObj& o) {
    switch (o.GetType()) {
      case PersObj::kSegment:
        GetBDDSeg(static_cast<PersSeg&>(o), dest, projection);
        break;
      case PersObj::kArc:
        GetBDD(static_cast<PersCer&>(o), dest, projection);
        break;
      case PersObj::kPoint:
        GetBDD(static_cast<PersPnt&>(o), dest, projection);
        break;
      case PersObj::kFacette:
        GetBDDLum(static_cast<PersFac&>(o), dest, projection, lit);
        break;
      case PersObj::kFace:
        GetBDD(static_cast<PersFace&>(o), dest, projection);
        break;
      default:
        break;
    }
  });
}

// A layer of a result document is shown, whatever it was in the source.
void ActionAllVisible(ECalque& layer)
{
  layer.SetState(ECalque::kShown);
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
  if (LCalque* layers = dest.GetListeCalque()) {
    for (std::uint32_t id = 1; id <= layers->GetNbElem(); ++id)
      if (auto* layer = static_cast<ECalque*>(layers->GetElement(id)))
        ActionAllVisible(*layer);
    layers->Unlock();
  }
}

}  // namespace

std::int16_t BaseDD::AjouteSeg(XPoint3* a, XPoint3* b, Attribut const& attribut, ElemParam* param)
{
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
  c->ICercle(&points[0], &points[2], &points[1], this, &param);
  c->SetAttribut(attribut);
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

std::int16_t BaseDD::PersToBaseDD(BaseDD* dest, PrmPers* prm, PersParam* settings, Projection* projection)
{
  // Any light kind counts as lit: the run has already coloured the facets by it.
  bool const lit = settings != nullptr && settings->fShadowMode != 0;
  if (!dest || !prm || !prm->GetObjet() || !projection)
    return -1;
  PersGroupe& objets = *prm->GetObjet();
  std::uint64_t const size = GetTailleBDDSeg(objets);
  dest->Unlock();
  if (size > 0xFFFFFFFFull || (size > 0 && !dest->GetNouveau(static_cast<std::uint32_t>(size)))) {
    dest->Unlock();
    return -1;
  }
  dest->Unlock();
  dest->Modified(1);
  CopieListes(*this, *dest);
  dest->SetUniteLongeur(GetUniteLongeurIndex());
  GetBDDLum(objets, *dest, *projection, lit);
  Unlock();
  dest->Unlock();
  return 0;
}
