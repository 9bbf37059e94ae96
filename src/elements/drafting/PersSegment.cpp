// Segments, texts and points in hidden-line runs: their objects, sections, line and sight answers.
#include "elements/drafting/ElementTx.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Segment3.h"
#include "drawing/StyleTexte.h"
#include "elements/drafting/Texte.h"
#include "foundation/BilanPers.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/InitPers.h"
#include "hiddenline/core/PTexte.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PrmCoupe.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/Viseur.h"

namespace {

// Callers pass a fixed code, number and label for the report. These arguments are what tell two
// reports apart, since the source path is the same for them all.
void Anomalie(std::int32_t code, std::int32_t line, char const* label)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersBDDD", label);
}

// Farther than this (0.5 mm) from the fence, a segment's nearest point does not meet it.
constexpr double kEcartFence = 50.0;

}  // namespace

// ---- texts and dimensions in sections ----

void ElementTx::CreeObjCoupe(PrmPers& prm) const
{
  // The text is built in a sub-object of its own, opened from prm. It is attached to prm after
  // CreeObj has filled it, so a failed InitSousObjet is reported and leaves prm without the text.
  PrmPers s;
  if (s.InitSousObjet(prm) != 1) {
    gBilanPers.SetBug(884, 40, "Source/S2/Pers/S/PrsElem", "ElementTx");
    return;
  }
  CreeObj(s);
  prm.AjouteSousObjet();
}

// ---- segment ----

std::int32_t Segment3::VisibleGlobal(EqListe& masks) { return ExactVisibleGlobal(masks); }

std::int32_t Segment3::ExactVisibleGlobal(EqListe& masks)
{
  // The segment is tested by its two end points, so the answer covers its whole length and not a
  // single position on it.
  XPoint3 const pq[2] = {GetPt1(), GetPt2()};
  return masks.ExactVoirB(pq);
}

// Gives at most one crossing, as a distance from a in model units and not as a fraction of the
// fence. A crossing 300 units from a gives t[0] = 300 whatever the distance from a to b. The
// result is a length, so it carries no sign.
std::int32_t Segment3::InterBip(XPoint3& a, XPoint3& b, double* t, std::int32_t n)
{
  // A call without room for a result is reported as an anomaly here, whereas InterBip2 answers 0
  // silently for the same case.
  if (n < 1 || !t) {
    Anomalie(170, 60, "Segment3");
    return 0;
  }
  XDroite own;
  own.InitFini(GetPt1(), GetPt2());
  XDroite fence;
  fence.InitFini(a, b);
  double u = 0.0;
  if (!own.Intersecte(fence, u))
    return 0;
  // P is taken on this segment's own line, so it can lie off the fence. The distance test that
  // follows is what ties it to the fence: a gap of 50 still counts, a larger one does not.
  XPoint3 const P = own.GetPoint(u);
  if (fence.Distance(P) > kEcartFence)
    return 0;
  t[0] = (P - a).Norme();
  return 1;
}

std::int32_t Segment3::InterBipSO(XPoint3& a, XPoint3& b, double* t, std::int32_t n) { return InterBip(a, b, t, n); }

std::int32_t Segment3::InterBip2(XDroite& d, double* t, std::int32_t n)
{
  // Callers are meant to give room for one value; a caller that gives none gets none written.
  if (n < 1 || !t)
    return 0;
  XDroite own;
  own.InitFini(GetPt1(), GetPt2());
  XPoint3 A;
  XPoint3 B;
  // Each line is asked for its intersection with the other, and the crossing counts when both
  // exist and the two points nearly coincide. Dropping the comparison would accept a point that
  // lies on one line but not on the other.
  if (!d.Intersection(own, A) || !own.Intersection(d, B) || !A.EstProcheDe(B))
    return 0;
  // The value is A's coefficient along d, so a caller gets the point back from d itself. InterBip
  // answers a distance instead, and the two results must not be mixed.
  t[0] = d.GetCoef(A);
  return 1;
}

std::int32_t Segment3::InterDroite(XPoint3& a, XPoint3& b, double* t, std::int32_t n)
{
  // The line through a and b is set up with Init, not with InitFini as the fence of InterBip is.
  XDroite line;
  line.Init(a, b);
  return InterDroite2(line, t, n);
}

std::int32_t Segment3::InterDroiteCoupe(XPoint3& a, XPoint3& b, double* t, std::int32_t n, PrmCoupe& c)
{
  XDroite line;
  line.Init(a, b);
  if (InterDroite2(line, t, n) == 0)
    return 0;
  // The coefficient is turned back into a point on the same line that produced it, then checked
  // against the section. A crossing for which IsAffichable answers kCA returns 0 although t[0] has
  // already been written, so callers must go by the return value.
  return c.IsAffichable(line.GetPoint(t[0])) != kCA ? 1 : 0;
}

bool Segment3::IsInSight(Viseur& sight) { return sight.IsInSight(*this); }
XPoint3 Segment3::GetPointProche(Viseur& sight) { return sight.GetPointProche(*this); }
double Segment3::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(*this); }
double Segment3::DistanceLat(Viseur& sight) { return sight.DistanceLat(*this); }

std::uint64_t Segment3::GetTailleSeg() const { return PersSeg::EvalueTaille(); }
// Uses the same IsSeg test as CreeObj, so that size is counted in the runs that create the
// segment. The two conditions must change together.
std::uint64_t Segment3::GetTailleObj(PrmPers& prm) { return prm.IsSeg() ? GetTailleSeg() : 0; }

void Segment3::CreeSeg(PrmPers& prm) const
{
  // With no current group the segment is silently left out, while a text in the same situation
  // reports an anomaly.
  if (PersGroupe* group = prm.GetObjet())
    group->AjouteSeg(GetPt1(), GetPt2(), GetAttributPers(prm));
}

void Segment3::CreeObj(PrmPers& prm) const
{
  if (prm.IsSeg())
    CreeSeg(prm);
}

// A segment has no separate oriented or masking form: these variants lead to the plain creation,
// or to the section creation for the cut one.
void Segment3::CreeObjOrient(PrmPers& prm) { CreeObj(prm); }
void Segment3::CreeObjMasque(PrmPers& prm) { CreeObj(prm); }
void Segment3::CreeObjMasqueCoupe(PrmPers& prm) { CreeObjCoupe(prm); }

void Segment3::CreeObjCoupe(PrmPers& prm) const
{
  PrmCoupe const& coupe = prm.GetCoupe();
  // Cut planes come first, then the domains between them. A segment can run through several
  // domains, so there is no early stop as there is for a point: each domain gets its own pass over
  // the whole segment.
  for (std::int32_t i = 0; i < coupe.GetNbPlan(); ++i)
    if (coupe.IsUtilePlan(i))
      CreeFaceCoupe(prm, i);
  for (std::int32_t j = 0; j < coupe.GetNbInterPlan(); ++j)
    CreeObjInterCoupe(prm, j);
}

void Segment3::CreeFaceCoupeSeule(PrmPers& prm, std::int32_t i) const
{
  PrmCoupe const& coupe = prm.GetCoupe();
  if (!prm.IsSeg() || !prm.GetObjet() || i < 0 || i >= coupe.GetNbPlan())
    return;
  XPlan cut;
  coupe.GetPlan(cut, i);
  XPoint3 const pq[2] = {GetPt1(), GetPt2()};
  // Both ends must lie nearly in the plane. A segment that merely crosses it, with one end on
  // either side, adds nothing here.
  if (cut.ContientPresque(2, pq))
    prm.GetObjet()->AjouteSeg(pq[0], pq[1], GetAttributPers(prm));
}

void Segment3::CreeObjInterCoupe(PrmPers& prm, std::int32_t j) const
{
  PersGroupe* group = prm.GetObjet();
  if (!prm.IsSeg() || !group)
    return;
  // The group supplies the working segment, which is filled, cut and modified in place and joins
  // the group with AjouteSuivantSeg at the end. Returning before that call leaves the group
  // without it.
  PersSeg* s = group->GetSSeg();
  if (!s)
    return;
  s->Init(GetPt1(), GetPt2(), GetAttributPers(prm));
  {
    // Everything outside domain j is hidden by the occluders the section gives for it.
    EmpruntAuxil masques(EmpruntAuxil::kMasque);
    // If the auxiliary list cannot be borrowed, the cutting is skipped and the segment goes on
    // whole, still with the overrides of domain j.
    if (masques.Ok()) {
      EqListe* aux = EqPers::fAuxil;
      // The occluders are directed to the auxiliary list through k, a separate parameter set
      // initialised from prm, so the caller's own mask list is not replaced.
      PrmPers k;
      k.Init(prm);
      k.SetMasque(aux);
      aux->Init(kCA);
      aux->AjouteFixe(kPA);
      prm.GetCoupe().CreeMasqueInterPlan(k, j);
      // The cut must come after CreeMasqueInterPlan has filled the list and before Init resets it.
      // The list is a shared static, so it must not keep this domain's occluders for its next
      // user.
      aux->PartVisible(*s);
      aux->Init();
    }
  }
  ModifAttribut m;
  // The overrides of domain j go onto the segment before it is handed to the group.
  prm.GetCoupe().GetAttributInter(m, j);
  s->Modifier(m);
  group->AjouteSuivantSeg(*s);
}

// ---- text ----

void Texte::GetContour(XPoint3* quad) const { Get4Pt(quad, nullptr); }

std::int32_t Texte::ExactVisibleGlobal(EqListe& masks)
{
  // The text is judged by the four corners of its outline, not by its characters.
  XPoint3 quad[4];
  GetContour(quad);
  return masks.ExactVoir4P(quad);
}

bool Texte::IsInSight(Viseur& sight) { return sight.IsInSight(*this); }
XPoint3 Texte::GetPointProche(Viseur& sight) { return sight.GetPointProche(*this); }
double Texte::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(*this); }
double Texte::DistanceLat(Viseur& sight) { return sight.DistanceLat(*this); }

// A text is stored as a face carrying the text, not as segments, hence the size of a face plus
// that of a group.
std::uint64_t Texte::GetTailleSeg() const { return PersFace::EvalueTaille() + PersGroupe::EvalueTaille(); }
std::uint64_t Texte::GetTailleObj(PrmPers& prm) { return prm.IsSeg() || prm.IsCer() ? GetTailleSeg() : 0; }

void Texte::CreeSeg(PrmPers& prm) const
{
  PersGroupe* group = prm.GetObjet();
  if (!group) {
    Anomalie(683, 220, "Texte");
    return;
  }
  PVec3 observer = prm.GetObs();
  // A text seen edge-on from the observer would have no readable surface, so it adds no face.
  if (VueDeProfil(observer))
    return;
  // The corners bound the face, while the PTexte built below holds the origin, directions and
  // character height needed to draw the writing on it.
  XPoint3 corners[4];
  GetContour(corners);
  StyleTexte style;
  GetStyleTexte(style);
  XPoint3 origin;
  XVecteur3 height;
  XVecteur3 width;
  double charHeight = 0.0;
  double paragraph = 0.0;
  GetParamDessin(style, origin, height, width, charHeight, paragraph);
  PTexte text;
  text.Init(origin, height, width, charHeight);
  group->AjouteFaceT(corners, GetAttributPers(prm), text);
}

void Texte::CreeObj(PrmPers& prm) const
{
  if (prm.IsSeg() || prm.IsCer())
    CreeSeg(prm);
}

// ---- point ----

std::int32_t PntB::ExactVisibleGlobal(EqListe& masks) { return masks.ExactVoirP(GetPnt()); }

// CreeObjCoupe adds the point at most once, so runs with and without sections count the same size.
void PntB::MAJTailles(PrmPers& prm) { prm.MAJTaiObj(GetTailleObj(prm)); }
void PntB::MAJTaillesC(PrmPers& prm) { prm.MAJTaiObj(GetTailleObj(prm)); }

std::uint64_t PntB::GetTaillePnt() const { return PersPnt::EvalueTaille(); }
std::uint64_t PntB::GetTailleObj(PrmPers& prm) { return prm.IsPnt() ? GetTaillePnt() : 0; }

void PntB::CreePnt(PrmPers& prm) const
{
  if (PersGroupe* group = prm.GetObjet())
    group->AjoutePnt(GetPnt(), GetAttributPers(prm));
}

void PntB::CreeObj(PrmPers& prm) const
{
  if (prm.IsPnt())
    CreePnt(prm);
}

// Every answer other than kVI counts as cut here, whereas InterDroiteCoupe turns away kCA alone.
bool PntB::IsObjCoupe(PrmPers& prm) const { return prm.GetCoupe().IsAffichable(GetPnt()) != kVI; }

// A section shows a point once: on a drawn cut plane with that plane's overrides, else inside a
// drawn domain with that domain's; a point in no drawn domain is cut away like any other object.
void PntB::CreeObjCoupe(PrmPers& prm) const
{
  PersGroupe* group = prm.GetObjet();
  if (!prm.IsPnt() || !group)
    return;
  PrmCoupe const& coupe = prm.GetCoupe();
  // The count taken here is how both loops learn that the point has been added. With 4 objects
  // before and the point on planes 0 and 2, plane 0 brings the count to 5, the plane loop stops
  // and the domain loop never starts.
  std::int32_t const before = group->GetNb();
  for (std::int32_t i = 0; i < coupe.GetNbPlan() && group->GetNb() == before; ++i)
    if (coupe.IsUtilePlan(i))
      CreeFaceCoupeSeule(prm, i);
  for (std::int32_t j = 0; j < coupe.GetNbInterPlan() && group->GetNb() == before; ++j)
    CreeObjInterCoupe(prm, j);
}

namespace {

// The attribute is passed by value, so the overrides change this copy alone. The group is used
// without a test: callers must have checked that prm has one.
void AjoutePointModifie(PrmPers& prm, XPoint3 const& p, Attribut a, ModifAttribut const& m)
{
  m.Modifier(a);
  prm.GetObjet()->AjoutePnt(p, a);
}

}  // namespace

void PntB::CreeFaceCoupeSeule(PrmPers& prm, std::int32_t i) const
{
  PrmCoupe const& coupe = prm.GetCoupe();
  // The index is checked before GetPlan uses it, since this method can be called apart from the
  // loop in CreeObjCoupe.
  if (!prm.IsPnt() || !prm.GetObjet() || i < 0 || i >= coupe.GetNbPlan())
    return;
  XPlan cut;
  coupe.GetPlan(cut, i);
  XPoint3 const p = GetPnt();
  if (!cut.ContientPresque(p))
    return;
  ModifAttribut m;
  coupe.GetAttributPlan(m, i);
  AjoutePointModifie(prm, p, GetAttributPers(prm), m);
}

void PntB::CreeObjInterCoupe(PrmPers& prm, std::int32_t j) const
{
  PrmCoupe const& coupe = prm.GetCoupe();
  if (!prm.IsPnt() || !prm.GetObjet() || !coupe.IsUtileInterPlan(j))
    return;
  XPoint3 const p = GetPnt();
  // For IsInInterPlan, kCA is the answer that lets the point into domain j; with any other answer
  // nothing is added.
  if (coupe.IsInInterPlan(p, j) != kCA)
    return;
  ModifAttribut m;
  coupe.GetAttributInter(m, j);
  AjoutePointModifie(prm, p, GetAttributPers(prm), m);
}
