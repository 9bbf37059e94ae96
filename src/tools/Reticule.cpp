// The base feedback of the click-sequence tools: the cross-hair with its snap label, the
// coordinate palette, the lasso box and the dragged orientation of the working-plane normal.
#include "tools/FonctionT.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "foundation/PlanProj.h"
#include "foundation/Unite.h"
#include "foundation/XPlan.h"
#include "platform/framework/Controls.h"
#include "shell/Saisie.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"
#include "widgets/PalKuV.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Turns a tool's current point into what the user sees while clicking. Reticule stores the snap
// label and draws the cross-hair, RAZReticule clears the feedback, and ShowCoord projects the
// point and its reference, has TextesCoord turn the differences into nine texts and copies them
// into the palette. InitLasso and CalculNewVecNormal only compute: they give back corners or a
// normal and draw nothing. The grid angle, read from the document's preferences, turns the
// cross-hair, the shown plane coordinates and the lasso alike.
constexpr std::uint32_t kCoordPalette = 1002;
// A coordinate at least this large shows stars instead of a number.
constexpr double kTropGrand = 2e20;
constexpr double kRadiansParDegre = 0.017453292519943295;

// Null when the document, its preferences or the grid itself is absent, so callers test only the
// result.
Trame* GrilleDe(const TKuvDoc* doc)
{
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  return prefs != nullptr ? prefs->fTrame : nullptr;
}

// In radians, as the sines and cosines below expect; without a grid the 0 leaves the working
// plane's own axes in use.
double AngleGrille(const TKuvDoc* doc)
{
  Trame* grid = GrilleDe(doc);
  return grid != nullptr ? grid->fAngle.Get() : 0.0;
}

// The name of element id, empty when the database does not hold it.
std::string NomElement(BaseDD* base, std::uint32_t id)
{
  if (base == nullptr || id == 0)
    return {};
  ElemBase* e = base->GetElem(id);
  if (e == nullptr)
    return {};
  std::array<char, 256> name{};
  e->GetName(name.data());
  name.back() = 0;
  return name.data();
}

// A length in the document's unit, stars past the largest shown value.
std::string Longueur(Unite* unit, double value)
{
  // The test covers both signs, so -2e20 gives stars as well.
  if (std::fabs(value) >= kTropGrand)
    return "********";
  // Without a unit the value is shown in whole model units: 1234.6 gives "1235".
  if (unit == nullptr) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
  }
  char text[Unite::kTailleTexte];
  unit->NumToPouce(value, text, sizeof text);
  return text;
}

}  // namespace

std::string FonctionT::EtiquetteCalage(const PntC& c) const
{
  // The lock state is noted before the names are fetched, and the base is unlocked afterwards only
  // if it was not locked on entry, so a caller that holds the lock keeps it. Both names are copied
  // into strings before the unlock, and the switch no longer needs the database.
  const bool wasLocked = fBase != nullptr && fBase->IsLocked();
  const std::string name1 = NomElement(fBase, c.GetId1());
  const std::string name2 = NomElement(fBase, c.GetId2());
  if (fBase != nullptr && !wasLocked)
    fBase->Unlock();
  // A type outside 1 to 12 gives an empty label. An element without a name still leaves its
  // prefix, so type 4 then gives "E " alone.
  switch (static_cast<int>(c.GetType())) {
  case 1: return "R";
  case 2: return "V";
  case 3: return "X " + name1 + " " + name2;
  case 4: return "E " + name1;
  case 5: return "P1 " + name1;
  case 6: return "P2 " + name1;
  case 7: return "D1 " + name1;
  case 8: return "D2 " + name1;
  case 9: return "%";
  case 10: return "/";
  case 11: return "p";
  case 12: return "EA " + name1;
  default: return {};
  }
}

void FonctionT::Reticule(XPoint3& p)
{
  fEtiquette = EtiquetteCalage(fPntS.pntC);
  if (TDessin* drawing = GetDessin())
    drawing->LineVH(&p, AngleGrille(fDoc));
}

void FonctionT::RAZReticule()
{
  // Without a drawing the method stops here, and the overlay window is left as it is.
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return;
  // With OpenGL the feedback's lines in space are in the list, its flat figures in the overlay.
  if (drawing->UseOpenGL() != 0 && fBase != nullptr)
    fBase->CompileReticuleGL(drawing, [] {});
  if (fView != nullptr)
    fView->KillOverlayWindow();
}

void FonctionT::ShowCoord(XPoint3* p)
{
  TDessin* drawing = GetDessin();
  PalKuV* palette = fDoc != nullptr ? fDoc->GetPal(kCoordPalette) : nullptr;
  if (drawing == nullptr || palette == nullptr || p == nullptr || drawing->GetProj() == nullptr)
    return;
  auto* absolute = dynamic_cast<platform::TCheckBox*>(palette->FindSubView('abs-'));
  // A palette without the check box counts as relative, so the differences are then taken from the
  // last click.
  const XPoint3 r = absolute != nullptr && absolute->IsOn() ? XPoint3(0, 0, 0) : LastClickPt();
  XPoint2 r2;
  XPoint2 p2;
  {
    XPoint3 origin;
    XVecteur3 normal;
    std::unique_ptr<PlanOutil> own;
    // The tool's own plane object lives until the closing brace, so both points are projected
    // while it exists. Projecting only one of them inside the block could mix two frames in the
    // difference.
    if (UseAutreGreen(origin, normal))
      own = std::make_unique<PlanOutil>(*drawing, GrilleDe(fDoc), origin, normal, true);
    r2 = drawing->GetProj()->Trav3ToTrav2(r);
    p2 = drawing->GetProj()->Trav3ToTrav2(*p);
  }
  // Read after the block, once the tool's plane object is destroyed.
  XPlan plane;
  drawing->GetPlanTravail(plane);
  const CoordTextes shown =
      TextesCoord(*p, r, p2, r2, plane.DistanceAlgebrique(*p), AngleGrille(fDoc),
                  fBase != nullptr ? fBase->GetUniteLongeur() : nullptr, drawing->GetNumerator(),
                  drawing->GetDenominator(), fDoc->IsLayout());
  // The order must match the indexes TextesCoord fills: 3 is the zoom, 7 the length and 8 the
  // angle. A field the palette does not have is skipped.
  static constexpr std::uint32_t kFields[9] = {'3xxx', '3yyy', '3zzz', 'zoom', '2xxx', '2yyy', '2zzz', 'dddd', 'aaaa'};
  for (int i = 0; i < 9; ++i)
    if (auto* field = dynamic_cast<platform::TStaticText*>(palette->FindSubView(kFields[i])))
      field->SetText(shown.texts[i], true);
}

CoordTextes TextesCoord(const XPoint3& p, const XPoint3& r, const XPoint2& p2, const XPoint2& r2, double distance,
                        double g, Unite* unit, std::int32_t num, std::int32_t den, bool layout)
{
  // Differences are rounded to whole model units first, and the length is computed from the
  // rounded ones: 3.4, 4.4 and 0 become 3, 4 and 0, which shows 5.
  const double dx = std::rint(p.x - r.x);
  const double dy = std::rint(p.y - r.y);
  const double dz = std::rint(p.z - r.z);
  double wx = std::rint(p2.x - r2.x);
  double wy = std::rint(p2.y - r2.y);
  // A signed distance from the plane to p itself; unlike the other values, nothing is subtracted
  // for r.
  const double wz = std::rint(distance);
  const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
  // The angle of the working-plane difference, taken before the turn into the grid's frame.
  const double a = std::atan2(wy, wx) / kRadiansParDegre;
  if (g != 0) {
    // Both formulas need the old wx and wy, hence the temporaries. With g at 90 degrees, a
    // difference of (0, 5) becomes (5, 0), while the angle shown stays 90.0.
    const double x = wx * std::cos(g) + wy * std::sin(g);
    const double y = wy * std::cos(g) - wx * std::sin(g);
    wx = x;
    wy = y;
  }
  char angle[64] = "0";
  if (a != 0)
    std::snprintf(angle, sizeof angle, "%.1f", a);
  char zoom[64];
  std::snprintf(zoom, sizeof zoom, "%ld / %ld", static_cast<long>(num), static_cast<long>(den));
  CoordTextes shown;
  shown.texts[0] = Longueur(unit, dx);
  shown.texts[1] = Longueur(unit, dy);
  shown.texts[2] = Longueur(unit, dz);
  shown.texts[3] = zoom;
  // A layout blanks the three working-plane values only; the space differences, length, zoom and
  // angle are still filled.
  shown.texts[4] = layout ? " " : Longueur(unit, wx);
  shown.texts[5] = layout ? " " : Longueur(unit, wy);
  shown.texts[6] = layout ? " " : Longueur(unit, wz);
  shown.texts[7] = Longueur(unit, d);
  shown.texts[8] = angle;
  return shown;
}

// p1 and p2 are opposite corners of a rectangle aligned with the grid. Both arrays need room for
// four points, and they are left untouched when there is no drawing.
void FonctionT::InitLasso(XPoint3& p1, XPoint3& p2, XPoint3* bottom, XPoint3* top) const
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return;
  PlanProj plane;
  drawing->GetPlanTravail(plane);
  XVecteur3 n = plane.GetNormal();
  XVecteur3 X = plane.GetX();
  XVecteur3 Y = plane.GetY();
  X.Normer(1.0);
  Y.Normer(1.0);
  const double g = AngleGrille(fDoc);
  const XVecteur3 u = X * std::cos(g) + Y * std::sin(g);
  // Planes through each corner, across the grid direction u, give the two other corners by
  // projection. In a flat plane with g = 0, p1 (0, 0) and p2 (4, 3) give (0, 0), (0, 3), (4, 3),
  // (4, 0), in order round the rectangle.
  const XPlan A(p1, u);
  const XPlan B(p2, u);
  bottom[0] = p1;
  bottom[1] = A.Projette(p2);
  bottom[2] = p2;
  bottom[3] = B.Projette(p1);
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  const double base = prefs != nullptr && prefs->fSelectParam != nullptr ? prefs->fSelectParam->fLassoBottom.Get() : -100000.0;
  const double height = prefs != nullptr && prefs->fSelectParam != nullptr ? prefs->fSelectParam->fLassoTop.Get() : 400000.0;
  XVecteur3 h1 = n;
  XVecteur3 h0 = n;
  // The height counts from the base, not from the plane: the defaults give -100000 + 400000 =
  // 300000 for the top.
  h1.Normer(base + height);
  h0.Normer(base);
  for (int i = 0; i < 4; ++i) {
    // The top must be computed before the bottom is shifted, or it would receive h0 as well.
    top[i] = bottom[i] + h1;
    bottom[i] = bottom[i] + h0;
  }
}

// Returns the working-plane normal or its opposite, chosen from the screen drag from a to b; the
// drawing must not be null and its plane is not changed here.
XVecteur3 FonctionT::CalculNewVecNormal(TDessin* drawing, const XPoint2& a, const XPoint2& b)
{
  XPoint3 origin;
  XVecteur3 n;
  XVecteur3 v;
  drawing->GetPlanTravail(origin, n);
  XPoint3 target;
  drawing->GetPlanProj(target, v);
  const double ex = b.x - a.x;
  const double ey = b.y - a.y;
  const double nv = n * v;
  // A plane seen edge-on shows the viewer neither side: its normal goes to the side the drag goes
  // to on screen, and stays as it is for a drag along the plane.
  constexpr double kDeChant = 1e-6;
  // The tolerance is scaled by both lengths, so the test depends on the angle between the vectors
  // and not on their size.
  if (std::fabs(nv) <= kDeChant * n.Norme() * v.Norme()) {
    XVecteur3 unit = n;
    unit.Normer(1000.0);
    const XPoint2 from = drawing->Projette(origin);
    const XPoint2 to = drawing->Projette(origin + unit);
    // A negative dot product means the normal points against the drag on screen: a normal seen as
    // (0, 1) is reversed by a drag of (0, -5).
    if ((to.x - from.x) * ex + (to.y - from.y) * ey < 0)
      n = n * -1.0;
    return n;
  }
  // The sign of ex + ey picks the side: a drag of (3, -1) sums to 2 and gives a normal with a
  // positive product with v, while (-3, 1) gives a negative one.
  if (ex + ey >= 0) {
    if (nv < 0)
      n = n * -1.0;
  } else {
    if (nv > 0)
      n = n * -1.0;
    if (nv == 0)
      n = n * -1.0;
  }
  return n;
}
