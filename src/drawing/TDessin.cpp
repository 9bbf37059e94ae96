// The drawing of one view: saved views, working planes, scale with the clip rebuild, and the
// three-dimensional primitives.
#include "drawing/TDessin.h"

#include "drawing/ArcTrace.h"
#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/Preference.h"
#include "drawing/DrawingHost.h"
#include "drawing/ProcAction.h"
#include "drawing/ProcDessinGL.h"
#include "drawing/Projection.h"
#include "foundation/Constructions.h"
#include "foundation/Fontes.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"
#include "platform/graphics/Port.h"
#include "platform/graphics/Text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The saved views of a cut and of a section.
constexpr std::uint32_t kPhotoCoupe = 3;
constexpr std::uint32_t kPhotoSection = 4;
// Every projection kind gives a segment two points; the room leaves a margin for curved kinds.
constexpr std::int32_t kPointsSegment = 10;

// The length of each half of an OpenGL cross-hair line: 1 km.
constexpr double kDemiCroixGL = 100000000.0;
// The arrow's length on the device, in pixels.
constexpr std::int64_t kPixelsFleche = 30;
// The visible pieces an arc keeps at most: a partition of 4 cut positions.
constexpr std::int32_t kMorceauxArc = 4;
// A device polyline of an arc: its ends and at most 36 steps between them.
constexpr std::uint16_t kPointsArc = 40;
// Texts are laid out and broken at this size, in points.
constexpr double kTailleMiseEnPage = 20.0;

// The angle of a 2-D vector in [0, 2π); a null vector keeps the previous one.
void AnglePente(XPoint2 const& v, double& angle)
{
  if (v.x == 0 && v.y == 0)
    return;
  angle = std::atan2(v.y, v.x);
  if (angle < 0)
    angle += 2 * std::numbers::pi;
}

// The bytes of a text that its box measures.
constexpr std::size_t kOctetsTexte = 2047;
// Points beyond this coordinate get no cross-hair.
constexpr double kLimiteCroix = 2e20;

// The working-plane colour of the preferences.
std::uint32_t CouleurPlanTravail()
{
  return gPref ? std::uint32_t(gPref->fCouleurPlanTravail) : ColorFromClut(0);
}

// u and v turned by angle within their plane.
void Tourner(XVecteur3& u, XVecteur3& v, double angle)
{
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const XVecteur3 tu = u * c + v * s;
  const XVecteur3 tv = u * -s + v * c;
  u = tu;
  v = tv;
}

// The points the fill buffers hold when the drawing system starts.
constexpr std::int32_t kPointsTamponDepart = 2000;

// The points the three-dimensional fill buffer holds; 0 when it is missing.
std::int32_t PointsTampon()
{
  std::uint32_t size = 0;
  if (gBuffer1ForArea == nullptr || gBuffer1ForArea->GetSize(&size) != 0)
    return 0;
  return static_cast<std::int32_t>(size / sizeof(XPoint2));
}

// The view a new drawing starts from, in every saved view: 1 m above the origin, seen from afar.
Photo VueParDefaut()
{
  return Photo(XPoint3(0, 0, 100000), XPoint3(1000000, -1000000, 1100000), 1, 5000, XPoint2(0, 0));
}

}  // namespace

TDessin::TDessin()
{
  if (ClipVueServices* services = ClipVueRegistration::Get())
    fClip = services->NewClipVue();
  const Photo vue = VueParDefaut();
  fPhotos.fill(vue);
  // The two elevations look horizontally along +x and along +y at the default target.
  fPhotos[5].fEye = XPoint3(-1000, 0, 100000);
  fPhotos[6].fEye = XPoint3(0, -1000, 100000);
  fIndexPhoto = 0;
  SelectPhoto(0, fPhotos[0]);
  fGreenChanged = 1;
  fProcDessin = std::make_unique<ProcDessin>(this, 1);
  if (HasOpenGL()) {
    fProcDessinGLS = std::make_unique<ProcDessinGLS>(this, 1);
    fProcDessinGL = std::make_unique<ProcDessinGL>(this, 2);
  }
}

TDessin::~TDessin() = default;

std::int16_t TDessin::SetScale(XPoint2* origin, std::int32_t n, std::int32_t d, std::uint8_t keepPrevious)
{
  if (fClipCourant && origin != nullptr && *origin == fOrigin && n == fN && d == fD)
    return 0;
  if (const std::int16_t code = TDessin2D::SetScale(origin, n, d, keepPrevious); code != 0)
    return code;
  Photo& vue = fPhotos[fIndexPhoto];
  vue.fNumerator = n;
  vue.fDenominator = d;
  vue.fOffset = *origin;
  if (fProj == nullptr)
    return 0;
  if (fUserRect.xmax - fUserRect.xmin == 0 && fUserRect.ymax - fUserRect.ymin == 0)
    return 1;
  RebuildClip();
  fNewClip = 1;
  return 0;
}

void TDessin::RebuildClip()
{
  if (!fClip)
    return;
  const XPoint3 coins[4] = {fProj->DeProjette(XPoint2(fUserRect.xmin, fUserRect.ymin)),
                            fProj->DeProjette(XPoint2(fUserRect.xmax, fUserRect.ymin)),
                            fProj->DeProjette(XPoint2(fUserRect.xmax, fUserRect.ymax)),
                            fProj->DeProjette(XPoint2(fUserRect.xmin, fUserRect.ymax))};
  XPoint3 origin;
  XVecteur3 normal;
  fProj->GetPlanTravail(origin, normal);
  const PVec3 observer = fProj->GetObs();
  fClip->Construire(coins, observer, origin, normal);
  if (fTypeClip == kClipCoupe)
    fClipCourant = ListeClip::Coupe;
  else if (fTypeClip == kClipSection)
    fClipCourant = ListeClip::Section;
  else
    fClipCourant = ListeClip::Ecran;
  ClipInputs inputs{{coins[0], coins[1], coins[2], coins[3]},
                    observer.GetPoint(),
                    observer.IsNul() ? 0 : observer.IsPoint() ? 1 : 2,
                    origin,
                    normal,
                    fClipCourant};
  if (fClipInputs != inputs) {
    fClipInputs = inputs;
    ++fClipStamp;
  }
}

void TDessin::SetAutoScale(BaseDD* base)
{
  Rect2 r{0, 0, 0, 0};
  bool premier = true;
  for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id) {
    ElemBase* e = base->GetElem(id);
    XPoint3 min;
    XPoint3 max;
    if (e == nullptr || !e->Is(elemflag::kDisplayable) || e->GetIDPere() != 0 || e->GetIDMere() != 0 ||
        e->GetEncombrement(&min, &max) == 0)
      continue;
    for (int coin = 0; coin < 8; ++coin) {
      const XPoint3 P((coin & 1) ? max.x : min.x, (coin & 2) ? max.y : min.y, (coin & 4) ? max.z : min.z);
      XPoint2 p = Projette(P);
      if (premier)
        r.IRect2(&p, &p);
      else
        r.AddPnt2(&p);
      premier = false;
    }
  }
  base->Unlock();
  const double largeur = r.xmax - r.xmin;
  const double hauteur = r.ymax - r.ymin;
  r.InsetRect2(-0.05 * largeur, -0.05 * hauteur);
  XPoint2 a(r.xmin, r.ymin);
  XPoint2 b(r.xmax, r.ymax);
  TDessin2D::SetScale(&a, &b, 1);
  SetPhotoScale();
}

void TDessin::MiseAJourClipVol()
{
  fNewClip = 1;
  fClipCourant.reset();
  XPoint2 origin = fOrigin;
  SetScale(&origin, fN, fD, 0);
}

XPoint2 TDessin::Projette(XPoint3 const& P) const
{
  // In the plan not turned, most drawn of all, a point's projection is its x and y, had without a
  // call to the projection.
  if (fProj->IsUnturnedPlan())
    return XPoint2(P.x, P.y);
  return fProj->Projette(P);
}

bool TDessin::IsProjVerticale() const
{
  return fProj->IsVerticale();
}

std::int16_t TDessin::GetTypeProj() const
{
  return static_cast<std::int16_t>(fProj->GetType());
}

XPoint3 TDessin::GetObsClic() const
{
  return fProj->GetObsClic();
}

void TDessin::SetPhotoScale()
{
  Photo& vue = fPhotos[fIndexPhoto];
  vue.fOffset = fOrigin;
  vue.fNumerator = fN;
  vue.fDenominator = fD;
}

void TDessin::InitProjectionPhoto(std::uint32_t n, Photo const& photo)
{
  // A copy: rebuilding the clip below records the 2-D layer's scale in saved view n, and the
  // view's own scale must be the one applied after it.
  const Photo vue = photo;
  fIndexPhoto = n;
  fPhotos[n] = vue;
  fTypeClip = n == kPhotoCoupe ? kClipCoupe : n == kPhotoSection ? kClipSection : kClipAucun;
  XPlan plan(XPoint3(0, 0, 0), XVecteur3(0, 0, 1));
  if (fProj != nullptr)
    fProj->GetPlanTravail(plan);
  if (std::unique_ptr<Projection> made = vue.InitProjection(n, plan)) {
    fOldProj = std::move(fOwnProj);
    fOwnProj = std::move(made);
    fProj = fOwnProj.get();
  }
  MiseAJourClipVol();
  XPoint2 origin = vue.fOffset;
  SetScale(&origin, vue.fNumerator, vue.fDenominator, 0);
}

void TDessin::SelectPhoto(std::uint32_t n, Photo photo)
{
  InitProjectionPhoto(n, photo);
  XPoint2 origin = photo.fOffset;
  SetScale(&origin, photo.fNumerator, photo.fDenominator, 1);
  if (fProj != nullptr)
    fProj->NProj(photo.fEye, photo.fTarget);
}

void TDessin::SelectPhoto(std::uint32_t n)
{
  SelectPhoto(n, fPhotos[n]);
}

void TDessin::ResetPhoto(XPoint3 target, XPoint3 observer)
{
  if (fIndexPhoto == Photo::kPlanView)
    return;
  fProj->NProj(observer, target);
  Photo& vue = fPhotos[fIndexPhoto];
  vue.fTarget = target;
  vue.fEye = observer;
  SetPhotoScale();
}

void TDessin::GetPlanTravail(XPoint3& origin, XVecteur3& normal) const
{
  fProj->GetPlanTravail(origin, normal);
}

void TDessin::GetPlanTravail(PlanProj& plane) const
{
  fProj->GetPlanTravail(plane);
}

void TDessin::GetPlanTravail(XPlan& plane) const
{
  fProj->GetPlanTravail(plane);
}

void TDessin::GetPlanProj(XPoint3& origin, XVecteur3& normal) const
{
  fProj->GetPlanProj(origin, normal);
}

void TDessin::SetPlanTravail(XPoint3& origin, XVecteur3& normal)
{
  fProj->InitTravail(origin, normal);
  fGreenChanged = 1;
}

void TDessin::ChangeOldGreen()
{
  ResetPalGreen();
  fProj->GetPlanTravail(fOldGreen);
}

void TDessin::PermuteGreen()
{
  if (fProj == nullptr || fOldProj == nullptr)
    return;
  PlanProj courant;
  fProj->GetPlanTravail(courant);
  fProj->InitTravail(fOldGreen);
  fOldGreen.Init(courant);
}

void TDessin::ResetPalGreen()
{
  if (fProprietaire == nullptr)
    return;
  if (DrawingHost* host = DrawingHostRegistration::Get())
    host->ResetPalGreen(fProprietaire);
}

void TDessin::InitPrmPers()
{
  if (!fClip)
    return;
  XPlan plan;
  GetPlanTravail(plan);
  plan.Inverser();
  fClip->InitPrmPers(fTypeClip, plan);
}

void TDessin::VisualiseCible()
{
  XPoint3 cible;
  XVecteur3 normal;
  GetPlanProj(cible, normal);
  const std::uint32_t couleur = gPref ? std::uint32_t(gPref->fCouleurSelection) : ColorFromClut(0);
  SelectPen(2, 0, couleur);
  StartPath();
  DrawSeg(cible, cible, 1);
  DrawMarker(&cible, 1, couleur);
  EndPath();
}

void TDessin::MoveTo(XPoint3* P)
{
  const XPoint2 p = Projette(*P);
  MoveTo2(p.x, p.y, 1);
}

void TDessin::LineTo(XPoint3* P)
{
  const XPoint2 p = Projette(*P);
  LineTo2(p.x, p.y);
}

void TDessin::DrawPLine(XPoint3* points, std::int32_t n, std::uint8_t closed)
{
  if (n <= 0)
    return;
  if (closed != 0) {
    MoveTo(&points[n - 1]);
    for (std::int32_t i = 0; i < n; ++i)
      LineTo(&points[i]);
  } else {
    MoveTo(&points[0]);
    for (std::int32_t i = 1; i < n; ++i)
      LineTo(&points[i]);
  }
}

void TDessin::DrawSeg(XPoint3 const& A, XPoint3 const& B, std::uint8_t force)
{
  if (UseOpenGL() != 0) {
    DrawSegGL(A, B);
    return;
  }
  DrawSegCoupe(A, B, fElementInsideClip ? std::nullopt : fClipCourant, force);
}

void TDessin::StrokeSeg(XPoint3 const& A, XPoint3 const& B)
{
  if (UseOpenGL() != 0) {
    StartPath();
    DrawSegGL(A, B);
    EndPath();
    return;
  }
  // Most segments are drawn unclipped: they are projected here, without the call that cuts them,
  // into points kept between segments as ProjeterSegCoupe keeps its own; in the plan not turned,
  // most drawn of all, the ends are the projection and go to the port as they are.
  const bool unclipped = !fClipCourant || !fClip || fElementInsideClip;
  if (unclipped && fProj->IsUnturnedPlan()) {
    StrokeLine2(A.x, A.y, B.x, B.y);
    return;
  }
  std::span<const XPoint2> points;
  if (unclipped) {
    static thread_local XPoint2 projetes[kPointsSegment];
    points = std::span<const XPoint2>(
        projetes, static_cast<std::size_t>(std::max(fProj->Projetter(A, B, projetes, kPointsSegment), 0)));
  } else {
    points = ProjeterSegCoupe(A, B, fClipCourant);
  }
  // Most segments stay one line once projected: the port takes it in one call.
  if (points.size() == 2) {
    StrokeLine2(points.data());
    return;
  }
  StartPath();
  TracerProjete(points, 1);
  EndPath();
}

void TDessin::DrawSegSansClip(XPoint3& A, XPoint3& B)
{
  XPoint2 points[kPointsSegment];
  const std::int32_t n = fProj->Projetter(A, B, points, kPointsSegment);
  if (n <= 0)
    return;
  StartPath();
  MoveTo2(points[0].x, points[0].y, 1);
  for (std::int32_t i = 1; i < n; ++i)
    LineTo2(points[i].x, points[i].y);
  EndPath();
}

std::int16_t TDessin::FillArea(XPoint3* points, std::int32_t n)
{
  // The device fill takes at most 65535 points; a larger polygon is refused.
  if (n <= 0 || n > 0xFFFF)
    return n <= 0 ? 0 : kMemoFull;
  if (n > PointsTampon()) {
    if (const std::int16_t code = AllouerBuffersFillArea(n); code != 0) {
      AllouerBuffersFillArea(kPointsTamponDepart);
      return code;
    }
  }
  void* place = nullptr;
  if (const std::int16_t code = gBuffer1ForArea->Lock(&place); code != 0)
    return code;
  auto* buffer = static_cast<XPoint2*>(place);
  for (std::int32_t i = 0; i < n; ++i)
    buffer[i] = Projette(points[i]);
  TDessin2D::FillArea(buffer, n);
  return gBuffer1ForArea->Unlock();
}

void TDessin::DrawMarker(XPoint3 const* P, std::int32_t kind, std::uint32_t colour)
{
  const XPoint2 p = Projette(*P);
  if (fClipCourant && fClip && fClip->VoirPremier(*fClipCourant, *P) == kCA)
    return;
  TDessin2D::DrawMarker(&p, kind, colour);
}

std::int16_t TDessin::User3ToDeviceCoord(XPoint3* points, DevPointReel* out, std::int32_t n)
{
  if (fProj == nullptr)
    return 1;
  std::uint16_t codes = 0;
  for (std::int32_t i = 0; i < n; ++i) {
    XPoint2 p = Projette(points[i]);
    codes |= static_cast<std::uint16_t>(UserToDeviceCoord(&p, &out[i], 1));
  }
  return static_cast<std::int16_t>(codes);
}

void TDessin::LineVH(XPoint3* P, double angle)
{
  if (UseOpenGL() != 0) {
    LineVHGL(*P, angle);
    return;
  }
  if (std::fabs(P->x) > kLimiteCroix || std::fabs(P->y) > kLimiteCroix || std::fabs(P->z) > kLimiteCroix)
    return;
  XVecteur3 nt;
  const bool deChant = GreenDeChant(nt);
  const Rect2 r = fClipRect;
  StartPath();
  if (angle == 0 && (fProj->TravProjEgal() || fProj->TravProjParallele())) {
    const XPoint2 p = Projette(*P);
    MoveTo2(p.x, r.ymin, 1);
    LineTo2(p.x, r.ymax);
    MoveTo2(r.xmin, p.y, 1);
    LineTo2(r.xmax, p.y);
  } else if (deChant) {
    DrawMarker(P, 3, fColor);
  } else {
    const double L = r.xmax - r.xmin;
    XVecteur3 X(L, 0, 0);
    XVecteur3 Y(0, L, 0);
    const XVecteur3 T = nt ^ XVecteur3(0, 0, L);
    if (T.Norme() > 1e-5) {
      X = T;
      Y = nt ^ T;
    }
    if (angle != 0)
      Tourner(X, Y, angle);
    const XPoint2 p = Projette(*P);
    const XPoint2 ends[2] = {Projette(*P + X), Projette(*P + Y)};
    const XPoint2 coins[4] = {{r.xmin, r.ymin}, {r.xmin, r.ymax}, {r.xmax, r.ymax}, {r.xmax, r.ymin}};
    for (const XPoint2& e : ends) {
      XPoint2 crossings[2];
      int found = 0;
      for (int i = 0; i < 4 && found < 2; ++i) {
        XPoint2 at;
        const std::int32_t code = IntDroit(&coins[i], &coins[(i + 1) % 4], &p, &e, &at);
        if (code == 1 || code == 11)
          crossings[found++] = at;
      }
      if (found == 2) {
        MoveTo2(crossings[0].x, crossings[0].y, 1);
        LineTo2(crossings[1].x, crossings[1].y);
      }
    }
  }
  EndPath();
}

bool TDessin::GreenDeChant(XVecteur3& nt) const
{
  XPoint3 origin;
  XVecteur3 np;
  GetPlanTravail(origin, nt);
  GetPlanProj(origin, np);
  nt.Normer(1.0);
  np.Normer(1.0);
  return np.EstPresqueOrtho(nt) && fProj->EstDeTypeAxo();
}

void TDessin::LineVHGL(XPoint3 const& P, double angle)
{
  XVecteur3 nt;
  if (GreenDeChant(nt)) {
    StartPath();
    DrawMarker(&P, 3, fColor);
    EndPath();
    return;
  }
  XPlan plan;
  GetPlanTravail(plan);
  XVecteur3 U;
  XVecteur3 V;
  plan.GetVecDir(U, V);
  if (angle != 0)
    Tourner(U, V, angle);
  U.Normer(kDemiCroixGL);
  V.Normer(kDemiCroixGL);
  // The cross is thin, solid and in the working plane's colour; what the tool draws after it keeps
  // the tool's own pen.
  const std::uint32_t lineType = GetLineType();
  const std::int32_t width = GetWidth();
  const std::uint32_t colour = GetColor();
  SelectPen(0, 0, CouleurPlanTravail());
  ApplyPenGL();
  DrawSegGL(P - U, P);
  DrawSegGL(P + U, P);
  DrawSegGL(P - V, P);
  DrawSegGL(P + V, P);
  SelectPen(lineType, static_cast<std::uint32_t>(width), colour);
}

template <class Draw>
void TDessin::Vecteur(XPoint3 const& P, XVecteur3& V, Draw draw)
{
  // D x 30 / N in 64 bits: D reaches 2^31 - 1, and the product would overflow 32 bits.
  const std::int64_t longueur = std::int64_t(fD) * kPixelsFleche / std::max<std::int64_t>(fN, 1);
  V.Normer(double(longueur));
  XPoint3 cible;
  XVecteur3 np;
  GetPlanProj(cible, np);
  const XPoint3 E = P + V;
  draw(P, E);
  XVecteur3 W = V ^ np;
  if (W.EstVide()) {
    PlanProj travail;
    GetPlanTravail(travail);
    W = travail.GetX();
  }
  const double n = V.Norme();
  const double barbe = n / 5;
  W.Normer(barbe * 0.5);
  XVecteur3 B = -V;
  B.Normer(barbe * 0.866);
  XVecteur3 U = V ^ W;
  U.Normer(barbe * 0.5);
  draw(E + B - W, E);
  draw(E + B + W, E);
  if (np * V < -0.1) {
    XPoint3 precedent = E + B + W;
    for (int k = 1; k <= 8; ++k) {
      const double a = k * std::numbers::pi / 4;
      const XPoint3 Q = E + B + W * std::cos(a) + U * std::sin(a);
      draw(precedent, Q);
      draw(Q, E);
      precedent = Q;
    }
  }
}

void TDessin::DrawVecteur(XPoint3* P, XVecteur3* V)
{
  StartPath();
  Vecteur(*P, *V, [this](XPoint3 const& a, XPoint3 const& b) { DrawSeg(a, b, 1); });
  EndPath();
}

void TDessin::DoExplosionVecteur(ProcDessin& proc, XPoint3& P, XVecteur3& V)
{
  Vecteur(P, V, [&proc](XPoint3 const& a, XPoint3 const& b) { proc.ActionSeg(a, b); });
}

void TDessin::DrawCercle(ArcTrace const& arc)
{
  DrawCercle(arc.GetCentre(), arc.GetNormaleArc(), arc.GetRayon(), arc.GetPt(ArcTrace::kDebut),
             arc.GetPt(ArcTrace::kFin), arc.GetPt(ArcTrace::kIntermediaire), arc.EstPlein());
}

void TDessin::DrawCercle(XPoint3 const& debut, XPoint3 const& fin, XPoint3 const& intermediaire, bool plein)
{
  XPoint3 centre;
  XPoint3 a = debut;
  XPoint3 b = fin;
  XPoint3 m = intermediaire;
  // Nearly every arc of a plan lies at one height: its centre is found in its own plane. What that
  // cannot settle (other arcs, aligned or unusual points) goes through the general construction.
  if (CentreCercle3PtHorizontal(debut, fin, intermediaire, centre) == 0 &&
      CentreCercle3Pt(&debut, &fin, &intermediaire, &centre) == 0) {
    DrawArc(&a, &b, &m, plein ? 1 : 0);
    return;
  }
  // Unclipped, an arc is drawn through the same three points in the same order, about the centre
  // just found.
  if (!plein && (!fClipCourant || !fClip)) {
    DrawArcAbout(centre, &a, &b, &m, 0);
    return;
  }
  const XVecteur3 normal = (debut - intermediaire) ^ (fin - intermediaire);
  DrawCercle(centre, normal, (debut - centre).Norme(), debut, fin, intermediaire, plein);
}

void TDessin::DrawCercle(XPoint3 const& centre, XVecteur3 normal, double rayon, XPoint3 const& debut,
                         XPoint3 const& fin, XPoint3 const& intermediaire, bool plein)
{
  XPoint3 S = debut;
  XPoint3 E = fin;
  XPoint3 I = intermediaire;
  if (!fClipCourant || !fClip) {
    if (plein)
      DrawArc(&S, &I, &E, 1);
    else
      DrawArc(&S, &E, &I, 0);
    return;
  }
  // The partition runs counter-clockwise about the normal from the start to the end: turn the
  // normal so that this way passes the intermediate point.
  XVecteur3 u = debut - centre;
  XVecteur3 v = normal ^ u;
  u.Normer(1.0);
  v.Normer(1.0);
  auto angle = [&](XPoint3 const& P) {
    const double a = std::atan2((P - centre) * v, (P - centre) * u);
    return a < 0 ? a + 2 * std::numbers::pi : a;
  };
  if (!plein && angle(intermediaire) > angle(fin))
    normal = -normal;
  MorceauArc morceaux[kMorceauxArc];
  bool entier = false;
  const std::int32_t n =
      fClip->CouperArc(*fClipCourant, centre, normal, rayon, debut, fin, plein, morceaux, kMorceauxArc, &entier);
  if (entier) {
    DrawArc(&S, &I, &E, 1);
    return;
  }
  for (std::int32_t i = 0; i < std::min(n, kMorceauxArc); ++i)
    DrawArc(&morceaux[i].debut, &morceaux[i].fin, &morceaux[i].milieu, 0);
}

void TDessin::DrawArc(XPoint3* a, XPoint3* b, XPoint3* m, int full)
{
  XPoint3 c;
  if (CentreCercle3Pt(a, b, m, &c) == 0) {
    StartPath();
    DrawMarker(a, 4, fColor);
    EndPath();
    return;
  }
  DrawArcAbout(c, a, b, m, full);
}

void TDessin::DrawArcAbout(XPoint3 const& c, XPoint3* a, XPoint3* b, XPoint3* m, int full)
{
  XVecteur3 n = (*a - *m) ^ (*b - *m);
  XPoint3 S = *a;
  XPoint3 E = *b;
  if (full == 0) {
    XPoint3 cible;
    XVecteur3 np;
    GetPlanProj(cible, np);
    if (np * n >= 0) {
      S = *b;
      E = *a;
      n = -n;
    }
  } else {
    E = *a;
  }
  // An arc seen face on is drawn in the view's own plane: the working plane is left as it is.
  if (fProj->ProjParallele(n)) {
    DrawArcFace(c, S, E);
    return;
  }
  XPoint3 origineTravail;
  XVecteur3 normaleTravail;
  GetPlanTravail(origineTravail, normaleTravail);
  fProj->InitTravail(c, n);
  DrawArcIncline(c, n, S, E, *a, full != 0);
  fProj->InitTravail(origineTravail, normaleTravail);
}

void TDessin::DrawArcFace(XPoint3 const& c, XPoint3 const& S, XPoint3 const& E)
{
  XPoint2 O = Projette(c);
  XPoint2 P = Projette(S);
  XPoint2 Q = Projette(E);
  XPoint2 debut;
  double a0 = 0;
  double a1 = 0;
  double r = 0;
  const bool defini = DefArcAngles(O, P, Q, debut, a0, a1, r);
  // On a port the arc is drawn by its angles: its end point is found only where it is drawn as points.
  const auto fin = [&] { return defini ? PointArc(O, r, a1) : XPoint2(); };
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  if (UserToDeviceCoord(O.x - r, O.y + r, &x0, &y0) != 0 || UserToDeviceCoord(O.x + r, O.y - r, &x1, &y1) != 0) {
    DrawArcPolyligne(O, debut, fin(), a0, a1, r);
    return;
  }
  if (x1 - x0 < 0.1 || y1 - y0 < 0.1) {
    StartPath();
    TDessin2D::DrawMarker(&O, 4, fColor);
    EndPath();
    return;
  }
  if (fContext != nullptr) {
    DevPointReel centre;
    if (UserToDeviceCoord(O.x, O.y, &centre.x, &centre.y) != 0) {
      DrawArcPolyligne(O, debut, fin(), a0, a1, r);
      return;
    }
    StrokeArcRc(centre, r * fN / fD, a0, a1);
    return;
  }
  const XPoint2 bout = fin();
  const bool plein = P.x == Q.x && P.y == Q.y;
  const bool petit = GetPixelTaille() / r > std::numbers::pi / 360;
  if (x1 - x0 < 8192 && y1 - y0 < 8192 && fLineType == 0 && fWidth == 0 && (plein || petit)) {
    DevRectReel carre{x0, y0, x1, y1};
    DevPointReel ends[2];
    double angles[2] = {a0, a1};
    if (UserToDeviceCoord(debut.x, debut.y, &ends[0].x, &ends[0].y) == 0 &&
        UserToDeviceCoord(bout.x, bout.y, &ends[1].x, &ends[1].y) == 0 &&
        DrawArcRc(&carre, &ends[0], &ends[1], angles) == 0)
      return;
  }
  DrawArcPolyligne(O, debut, bout, a0, a1, r);
}

void TDessin::DrawArcPolyligne(XPoint2 const& O, XPoint2 const& debut, XPoint2 const& fin, double a0, double a1,
                               double r)
{
  DevPointReel points[kPointsArc];
  std::uint16_t n = 0;
  auto add = [&](double x, double y) {
    DevPointReel p;
    if (n < kPointsArc && UserToDeviceCoord(x, y, &p.x, &p.y) == 0)
      points[n++] = p;
  };
  add(debut.x, debut.y);
  const double step = ArcInc(a1 - a0, r);
  if (step > 0)
    for (double t = a0 + step; t < a1; t += step)
      add(O.x + r * std::cos(t), O.y + r * std::sin(t));
  add(fin.x, fin.y);
  DrawPLineRc(points, n);
}

void TDessin::DrawArcIncline(XPoint3 const& c, XVecteur3 const& n, XPoint3 const& S, XPoint3 const& E,
                             XPoint3 const& a, bool plein)
{
  ProjectionAxo locale;
  locale.Init(n, c);
  locale.InitTravail(c, n);
  const XPoint2 O = locale.Projette(c);
  if (plein && fProj->EstDeTypeAxo() && fProj->TravProjOrtho()) {
    const XPoint2 pa = locale.Projette(a);
    const double rho = std::trunc(std::hypot(pa.x - O.x, pa.y - O.y));
    XPoint3 bas = locale.DeProjette(XPoint2(O.x - rho, O.y - rho));
    XPoint3 haut = locale.DeProjette(XPoint2(O.x + rho, O.y + rho));
    StartPath();
    MoveTo(&bas);
    LineTo(&haut);
    EndPath();
    return;
  }
  XPoint2 centre = O;
  XPoint2 P = locale.Projette(plein ? a : E);
  XPoint2 Q = locale.Projette(plein ? a : S);
  XPoint2 debut;
  XPoint2 fin;
  double a0 = 0;
  double a1 = 0;
  double r = 0;
  DefArc(&centre, &P, &Q, &debut, &fin, &a0, &a1, &r);
  const double step = ArcInc(a1 - a0, r);
  StartPath();
  XPoint3 point = locale.DeProjette(debut);
  MoveTo(&point);
  if (step > 0) {
    for (double t = a0 + step; t < a1; t += step) {
      point = locale.DeProjette(XPoint2(O.x + r * std::cos(t), O.y + r * std::sin(t)));
      LineTo(&point);
    }
  }
  point = locale.DeProjette(fin);
  LineTo(&point);
  EndPath();
}

void TDessin::EncombrementText(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width,
                               double spacing, char const* text, XPoint3& min, XPoint3& max)
{
  // The table lives on the stack: each call has its own, so nested or concurrent calls cannot
  // overwrite another's line ends.
  std::array<char, kOctetsTexte + 1> copie{};
  if (text != nullptr)
    std::strncpy(copie.data(), text, kOctetsTexte);
  std::array<std::int16_t, kOctetsTexte + 1> fins{};
  const std::int16_t n = GetLigneStarts(copie.data(), std::int16_t(fins.size()), fins.data());
  XVecteur3 pas = height;
  pas.Normer(spacing == 0 ? -1.0 : -spacing);
  XPoint3 L = origin;
  for (std::int16_t i = 0; i < n; ++i) {
    if (i > 0)
      L = L + pas;
    if (i > 0 && fins[i] - fins[i - 1] <= 1)
      continue;
    for (XPoint3 const& P : {L + width, L, L + height}) {
      min = XPoint3(std::min(min.x, P.x), std::min(min.y, P.y), std::min(min.z, P.z));
      max = XPoint3(std::max(max.x, P.x), std::max(max.y, P.y), std::max(max.z, P.z));
    }
  }
}

void TDessin::DrawText(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                       double paragraphWidth, std::u16string const& text)
{
  const double hauteur = height.Norme();
  const double largeur = width.Norme();
  // The line width at 20 points divides by the height, the width factor by the width.
  if (hauteur == 0 || largeur == 0 || fProj == nullptr)
    return;
  // The text is laid out in the drawing's font and faces at 20 points, in the pen colour.
  platform::TextStyle& style = SystemTextStyle();
  style.size = kTailleMiseEnPage;
  style.color = fColor;
  std::unique_ptr<platform::TextLayout> layout = platform::CreateTextLayout(text, style);
  if (!layout)
    return;
  const std::vector<std::uint32_t> breaks = layout->BreakLines(paragraphWidth / hauteur * kTailleMiseEnPage);
  XVecteur3 pas = height;
  pas.Normer(spacing == 0 ? -1.0 : -spacing);
  XVecteur3 WP = width;
  if (paragraphWidth != 0)
    WP.Normer(paragraphWidth);
  XPoint3 L = origin;
  std::uint32_t debut = 0;
  double a1 = 0;
  double angleHauteur = 0;
  for (std::size_t i = 0; i <= breaks.size(); ++i) {
    if (i > 0)
      L = L + pas;
    const std::uint32_t fin = i < breaks.size() ? breaks[i] : std::uint32_t(text.size());
    const std::uint32_t ligne = debut;
    debut = fin;
    const XPoint2 P0 = Projette(L);
    const XPoint2 PW = Projette(L + width);
    const XPoint2 PH = Projette(L + height);
    const XPoint2 PWP = Projette(L + WP);
    const XPoint2 VH(PH.x - P0.x, PH.y - P0.y);
    const XPoint2 VW(PW.x - P0.x, PW.y - P0.y);
    AnglePente(XPoint2(PWP.x - P0.x, PWP.y - P0.y), a1);
    AnglePente(VH, angleHauteur);
    double a2 = angleHauteur - a1;
    if (a2 < 0)
      a2 += 2 * std::numbers::pi;
    const bool mirrored = a2 > std::numbers::pi;
    const double longueurVH = std::hypot(VH.x, VH.y);
    const double size = std::fabs(std::sin(a2) * longueurVH * fN / fD * fFactorX);
    // Below the smallest 16.16 fixed-point step the letters have no height.
    if (size * 65536.0 < 1.0)
      continue;
    const double widthFactor = (std::hypot(VW.x, VW.y) / largeur) * (hauteur / longueurVH) /
                               std::fabs(std::sin(a2)) * fStyleTexte.GetLargeurSurHauteur();
    DevPointReel D0;
    DevPointReel DWP;
    DevPointReel DH;
    if (UserToDeviceCoord(P0.x, P0.y, &D0.x, &D0.y) != 0 || UserToDeviceCoord(PWP.x, PWP.y, &DWP.x, &DWP.y) != 0 ||
        UserToDeviceCoord(PH.x, PH.y, &DH.x, &DH.y) != 0)
      continue;
    double justified = 0;
    if (paragraphWidth != 0) {
      const bool finDeLigne = fin > ligne && (text[fin - 1] == u'\n' || text[fin - 1] == u'\r');
      if (!finDeLigne)
        justified = std::hypot(DWP.x - D0.x, DWP.y - D0.y);
    }
    style.size = size;
    layout->SetStyle(style);
    DrawTextRc(&D0, &DWP, &DH, size, widthFactor, a1, a2, mirrored ? 1 : 0, layout.get(), ligne, fin - ligne,
               justified);
  }
}

void TDessin::DrawTextRc(DevPointReel* origin, DevPointReel* widthEnd, DevPointReel* heightEnd, double,
                         double, double angle, double, std::uint8_t, platform::TextLayout* layout,
                         std::uint32_t first, std::uint32_t count, double justifiedWidth)
{
  ResetPen();
  if (fContext == nullptr || layout == nullptr)
    return;
  // The slant of the letters: how far the height direction leans from the perpendicular of the
  // baseline, in device coordinates (y downwards), into [-π, π).
  const double pi = std::numbers::pi;
  double ecart = std::atan2(widthEnd->y - origin->y, widthEnd->x - origin->x) -
                 std::atan2(heightEnd->y - origin->y, heightEnd->x - origin->x);
  ecart = std::fmod(ecart + pi, 2 * pi);
  if (ecart < 0)
    ecart += 2 * pi;
  platform::TextPlacement placement;
  placement.origin = platform::PortPoint{origin->x, origin->y};
  // The port's angles turn clockwise on the screen.
  placement.baselineAngle = -angle;
  placement.slant = ecart - pi - pi / 2;
  placement.justifiedWidth = justifiedWidth;
  layout->Draw(*fContext, first, count, placement);
}
