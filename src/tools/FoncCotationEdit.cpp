// The dimension editing tools: moving a dimension text, putting texts back at their default place,
// and removing a dimension point.
#include "tools/FoncCotationEdit.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/drafting/CotationA.h"
#include "elements/drafting/CotationL.h"
#include "foundation/Messages.h"
#include "foundation/PointSet.h"
#include "shell/TKuvDoc.h"

#include <array>
#include <vector>

namespace {

// Displayable on a visible and editable layer.
constexpr std::uint32_t kMasqueEditable = 0x87E2;
// What a linear dimension must all have for a lasso to reset its texts.
constexpr std::uint32_t kMasqueLasso = 0x3E0 | 0x8002;
// The style flag that anchors a text at the span's far point rather than its middle.
constexpr std::uint16_t kStyleTexteAuBout = 2;
constexpr std::int16_t kQuestionHistorique = 157;

bool EstLineaire(const ElemBase& e)
{
  return e.GetType() == elemtype::kCotationL;
}

bool EstAngulaire(const ElemBase& e)
{
  return e.GetType() == elemtype::kCotationA;
}

// The box of a lasso as its six face planes; a point is inside when it lies on the inner side of
// every one (on a face counts as inside).
class VolumeLasso {
public:
  VolumeLasso(const XPoint3* bottom, const XPoint3* top)
  {
    // The mean of the eight corners, each weighted 0.125. Ajoute uses it as a point known to be
    // inside, so the corners may be listed in either turning direction.
    XPoint3 centre;
    for (int i = 0; i < 4; ++i)
      centre = centre + (bottom[i] - XPoint3()) * 0.125 + (top[i] - XPoint3()) * 0.125;
    Ajoute(bottom[0], bottom[1], bottom[2], centre);
    Ajoute(top[0], top[1], top[2], centre);
    // Each side face is given by a bottom edge and the top corner above its start. The modulo
    // closes the ring: for i = 3 the edge runs from corner 3 to corner 0.
    for (int i = 0; i < 4; ++i)
      Ajoute(bottom[i], bottom[(i + 1) % 4], top[i], centre);
  }
  // A flat or degenerate box holds nothing.
  bool Valide() const { return fFaces.size() == 6; }
  // The normals are inward and of length 1, so the product is the signed distance to the face. The
  // tolerance of 1e-9 keeps a point on a face inside despite rounding.
  bool Contient(const XPoint3& p) const
  {
    for (const Face& f : fFaces)
      if ((p - f.origin) * f.inward < -1e-9)
        return false;
    return true;
  }

private:
  struct Face {
    XPoint3 origin;
    XVecteur3 inward;
  };
  void Ajoute(const XPoint3& a, const XPoint3& b, const XPoint3& c, const XPoint3& centre)
  {
    XVecteur3 n = (b - a) ^ (c - a);
    const double side = (centre - a) * n;
    // Three corners in a line give no normal, and a centre lying in the face gives no inner side.
    // The face is then left out, which Valide notices by the count falling short of 6. The negated
    // comparison also rejects a norm that is not a number.
    if (!(n.Norme() > 0.0) || side == 0.0)
      return;
    n.Normer(1.0);
    fFaces.push_back({a, side > 0 ? n : n * -1.0});
  }
  std::vector<Face> fFaces;
};

}  // namespace

// --- Common sequence --------------------------------------------------------------------------

bool FoncEditCotation::AvecHistorique(std::uint32_t id)
{
  ElemBase* e = ElementVivant(*fBase, id, 0);
  if (e == nullptr)
    return false;
  // The flag is copied out before the unlock, so that the question is put to the user without the
  // element being held.
  const bool history = e->HasHistorique();
  fBase->Unlock();
  if (history)
    Question1(kQuestionHistorique);
  return history;
}

std::int16_t FoncEditCotation::Edite(std::uint32_t id, const std::function<std::int16_t(Cotation&)>& change)
{
  // The snapshot has to come before change runs, since it must hold the dimension as it was.
  fBase->ReserveData();
  ElemBase* e = ElementVivant(*fBase, id, 0);
  if (e == nullptr || !(EstLineaire(*e) || EstAngulaire(*e))) {
    if (e != nullptr)
      fBase->Unlock();
    return -1;
  }
  TDessin* drawing = GetDessin();
  if (drawing != nullptr) {
    drawing->BeginDrawing(0);
    // The old drawing is erased while the element still has its old geometry; after change it
    // could no longer be found at the same place. The box is then recomputed before the new shape
    // is drawn.
    e->EffaceFamille(drawing);
  }
  const std::int16_t answer = change(*static_cast<Cotation*>(e));
  e->CalculEncombrement();
  if (drawing != nullptr) {
    e->TraceFamille(drawing);
    drawing->EndDrawing(fBase);
  }
  fBase->Unlock();
  return answer;
}

// --- Moving a text ----------------------------------------------------------------------------

FoncDepTextCot::FoncDepTextCot(std::uint32_t command) : FoncEditCotation(command)
{
  fNbClicsMax = 2;
  fAcceptRepeat = 1;
}

std::uint8_t FoncDepTextCot::RecalculCote(Cotation* c, XPoint3 reference, XPoint3 target)
{
  c->Modified();
  XVecteur3 X, Y, Z;
  c->GetPlan(X, Y, Z);
  if (EstLineaire(*c)) {
    auto* linear = static_cast<CotationL*>(c);
    // Indices of spans start at 1 while points start at 0: span i lies between points i - 1 and i.
    const std::uint32_t i = linear->ChercherSousCotLIndex(reference, 1);
    XPoint3 A, B;
    linear->GetPt(&A, i - 1);
    linear->GetPt(&B, i);
    StyleCotation style;
    linear->GetStyleCotation(&style);
    const XPoint3 anchor = style.Is(kStyleTexteAuBout) ? B : Milieu(A, B);
    const XVecteur3 D = target - anchor;
    SousCotL span;
    if (linear->GetSousCotL(i, &span) != 0)
      return 255;
    // The offset is measured from the anchor along the dimension's own axes. With ends at (0, 0,
    // 0) and (1000, 0, 0), a text anchored in the middle, target (700, 200, 0) and unit axes along
    // x and y, it becomes 200 and 200. With Option held, y keeps the value read from the span.
    span.decalage.x = X * D;
    // With Option held the text slides along the dimension line only.
    if (!IsKuvOptionKeyDown())
      span.decalage.y = Y * D;
    linear->SetSousCotL(i, span);
    return 0;
  }
  if (EstAngulaire(*c)) {
    auto* angular = static_cast<CotationA*>(c);
    XPoint3 centre;
    angular->GetCentre(&centre);
    // An angular text is placed relative to the centre of the angle, so the reference click plays
    // no part here.
    const XVecteur3 D = target - centre;
    angular->SeTextePos(XVecteur2(X * D, Y * D));
    return 0;
  }
  return 255;
}

void FoncDepTextCot::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fBase == nullptr)
    return;
  if (fNbClics == 0) {
    // The last dimension found is kept when the cursor moves on to an empty place, so Do can still
    // work on it.
    if (const std::uint32_t id = ChercheElement(p, kMasqueEditable, UneCotation))
      fCotation = id;
    return;
  }
  if (fNbClics != 1 || fCotation == 0)
    return;
  XPoint3 reference;
  GetPnt3(&reference, 1);
  ElemBase* copy = nullptr;
  // The text is moved on a duplicate, so the stored dimension stays untouched until Do. If no
  // duplicate can be made, the dimension is drawn as it stands.
  if (fBase->CreerDupliquer(fCotation, &copy) == 0 && copy != nullptr) {
    RecalculCote(static_cast<Cotation*>(copy), reference, p);
    TraceBrouillon(*fBase, copy, GetDessin());
    return;
  }
  fBase->Unlock();
  if (ElemBase* e = ElementVivant(*fBase, fCotation, 0)) {
    if (TDessin* drawing = GetDessin())
      e->TraceFamille(drawing);
    fBase->Unlock();
  }
}

std::int16_t FoncDepTextCot::Do()
{
  fNbClics = 0;
  XPoint3 reference, target;
  GetPnt3(&reference, 1);
  GetPnt3(&target, 2);
  const std::uint32_t id = fCotation != 0 ? fCotation : ChercheElement(reference, kMasqueEditable, UneCotation);
  // Cleared before the refusals below, so that a failed move does not leave its dimension picked
  // for the next one.
  fCotation = 0;
  if (id == 0 || fBase == nullptr || AvecHistorique(id))
    return -1;
  return Edite(id, [&](Cotation& c) -> std::int16_t { return RecalculCote(&c, reference, target); });
}

// --- Default text places ----------------------------------------------------------------------

FoncCentreTextCot::FoncCentreTextCot(std::uint32_t command) : FoncEditCotation(command)
{
  fNbClicsMax = 2;
  fAcceptRepeat = 1;
  fMouseUpIsClick = 1;
}

void FoncCentreTextCot::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (fNbClics != 1 || drawing == nullptr)
    return;
  XPoint3 first;
  GetPnt3(&first, 1);
  XPoint3 bottom[4], top[4];
  InitLasso(first, p, bottom, top);
  drawing->StartPath();
  // Each ring is drawn as a closed loop of four edges, with i % 4 leading back to corner 0; the
  // loop after it adds the four edges joining the rings.
  for (const XPoint3* ring : {bottom, top}) {
    XPoint3 start = ring[0];
    drawing->MoveTo(&start);
    for (int i = 1; i <= 4; ++i) {
      XPoint3 q = ring[i % 4];
      drawing->LineTo(&q);
    }
  }
  for (int i = 0; i < 4; ++i) {
    drawing->MoveTo(&bottom[i]);
    drawing->LineTo(&top[i]);
  }
  drawing->EndPath();
}

std::int16_t FoncCentreTextCot::Do()
{
  fNbClics = 0;
  XPoint3 p1, p2;
  GetPnt3(&p1, 1);
  GetPnt3(&p2, 2);
  if (fBase == nullptr)
    return -1;
  // A press and release at the same point treats the one dimension found there; two different
  // points span the box.
  const std::int16_t answer = p1 == p2 ? CentreUne(p1) : CentreLasso(p1, p2);
  fCotation = 0;
  return answer;
}

std::int16_t FoncCentreTextCot::CentreUne(const XPoint3& p)
{
  const std::uint32_t id = fCotation != 0 ? fCotation : ChercheElement(p, kMasqueEditable, UneCotationL);
  if (id == 0 || AvecHistorique(id))
    return -1;
  return Edite(id, [&](Cotation& c) -> std::int16_t {
    if (!EstLineaire(c))
      return -1;
    auto& linear = static_cast<CotationL&>(c);
    linear.ResetTextePosition(linear.ChercherSousCotLIndex(p, 2));
    return 0;
  });
}

std::int16_t FoncCentreTextCot::CentreLasso(XPoint3 p1, XPoint3 p2)
{
  XPoint3 bottom[4], top[4];
  InitLasso(p1, p2, bottom, top);
  const VolumeLasso volume(bottom, top);
  if (!volume.Valide())
    return -1;
  // The spans both of whose ends lie in the box, found before anything changes so that a box
  // holding none takes no undo snapshot.
  std::vector<std::array<std::uint32_t, 2>> spans;
  const std::uint32_t count = fBase->GetNbElem();
  for (std::uint32_t id = 1; id <= count; ++id) {
    ElemBase* e = fBase->GetElem(id);
    // Dimensions with a history are passed over in silence here, whereas a single click on one
    // asks the question through AvecHistorique.
    if (e == nullptr || !EstLineaire(*e) || e->HasHistorique() || !e->Is(kMasqueLasso) || e->Is(elemflag::kKilled))
      continue;
    const auto* linear = static_cast<const CotationL*>(e);
    XPoint3 a;
    linear->GetPt(&a, 0);
    // Each point ends one span and begins the next, so its test is carried over instead of being
    // made twice. With points 0 and 1 inside and 2 outside, only span 1 is taken.
    bool previousInside = volume.Contient(a);
    for (std::uint32_t k = 1; k <= linear->GetNbSousCotL(); ++k) {
      XPoint3 b;
      linear->GetPt(&b, k);
      const bool inside = volume.Contient(b);
      if (previousInside && inside)
        spans.push_back({id, k});
      previousInside = inside;
    }
  }
  fBase->Unlock();
  if (spans.empty())
    return 0;
  fBase->ReserveData();
  for (const auto& [id, k] : spans)
    if (ElemBase* e = fBase->GetElem(id))
      static_cast<CotationL*>(e)->ResetTextePosition(k);
  fBase->Unlock();
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  if (prefs != nullptr && prefs->fPrefSnap != nullptr)
    fBase->ExecuteAllHistorique(prefs->fPrefSnap->fAutoHist);
  if (fDoc != nullptr)
    fDoc->Tracer(2);
  return 0;
}

// --- Removing a point -------------------------------------------------------------------------

FoncSupSousCot::FoncSupSousCot(std::uint32_t command) : FoncEditCotation(command)
{
  fNbClicsMax = 1;
}

std::int16_t FoncSupSousCot::Do()
{
  fNbClics = 0;
  XPoint3 p;
  GetPnt3(&p, 1);
  const std::uint32_t id = ChercheElement(p, kMasqueEditable, UneCotation);
  fCotation = 0;
  if (id == 0 || AvecHistorique(id))
    return -1;
  // What cannot lose a point is refused before the snapshot: an angular dimension, or a linear
  // one of a single span.
  ElemBase* e = ElementVivant(*fBase, id, elemtype::kCotationL);
  if (e == nullptr)
    return -1;
  const auto* found = static_cast<const CotationL*>(e);
  std::uint32_t nearest = 0;
  double best = 1e20;
  // n spans have n + 1 points, hence the inclusive bound: 3 spans give points 0 to 3. The strict
  // comparison keeps the lower index when two points are equally near.
  for (std::uint32_t k = 0; k <= found->GetNbSousCotL(); ++k) {
    XPoint3 q;
    found->GetPt(&q, k);
    if (const double d = Distance(p, q); d < best) {
      best = d;
      nearest = k;
    }
  }
  // Read before the unlock, because found points into the locked database and is not used after
  // it.
  const bool single = found->GetNbSousCotL() < 2;
  fBase->Unlock();
  if (single)
    return -1;
  const std::int16_t answer = Edite(id, [&](Cotation& c) -> std::int16_t {
    return static_cast<CotationL&>(c).SuppressionSousCot(nearest) != 0 ? 0 : -1;
  });
  // The record gives back the room of one sub-dimension, and only once the point is really gone;
  // shrinking it after a refusal would cut off a span still in use.
  if (answer == 0)
    fBase->AgrandirElement(id, -static_cast<std::int32_t>(CotationL::kTailleSousCot), 0);
  return answer;
}
