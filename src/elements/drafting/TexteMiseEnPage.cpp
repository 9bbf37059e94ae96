// The text element's layout into lines, frame box and attach points, queries, drawing and explosion.
#include "elements/drafting/Texte.h"

#include "database/BaseDD.h"
#include "database/DessinServices.h"
#include "drawing/ProcAction.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "foundation/Constructions.h"
#include "foundation/PointSet.h"
#include "foundation/TAngle.h"
#include "foundation/XPlan.h"
#include "platform/graphics/Text.h"
#include "platform/system/Utf.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

XVecteur3 Unit(XVecteur3 v)
{
  v.Normer(1.0);
  return v;
}

XPoint3 Middle(XPoint3 const& a, XPoint3 const& b)
{
  return XPoint3((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
}

bool IsLineEnd(char16_t c)
{
  return c == u'\n' || c == u'\r';
}

// The starts of the second and later lines when only the text's own line ends break it (a carriage
// return and a line feed together end one line).
std::vector<std::uint32_t> LineEndBreaks(std::u16string const& text)
{
  std::vector<std::uint32_t> breaks;
  for (std::uint32_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
      ++i;
    if (IsLineEnd(text[i]) && i + 1 < text.size())
      breaks.push_back(i + 1);
  }
  return breaks;
}

// The frame box's corners before the attach shift and the positions 1 to 13 on them.
struct Boite {
  XPoint3 b[4];
  XPoint3 pos[Texte::kNbPoints];
};

Boite Positions(XPoint3 const& a, XVecteur3 const& hu, XVecteur3 const& wu, double wt, double t, double m, double h)
{
  Boite box;
  box.b[0] = a - wu * m + hu * m;
  box.b[1] = a - hu * t - wu * m - hu * (m + h / 4);
  box.b[2] = a + wu * wt - hu * t + wu * m - hu * (m + h / 4);
  box.b[3] = a + wu * wt + wu * m + hu * m;
  XPoint3* p = box.pos;
  p[1] = box.b[0];
  p[2] = Middle(box.b[0], box.b[3]);
  p[3] = box.b[3];
  p[4] = Middle(box.b[0], box.b[1]);
  p[5] = Middle(box.b[0], box.b[2]);
  p[6] = Middle(box.b[3], box.b[2]);
  p[7] = box.b[1];
  p[8] = Middle(box.b[1], box.b[2]);
  p[9] = box.b[2];
  p[10] = box.b[0] - hu * (m + h / 2);
  p[11] = box.b[3] - hu * (m + h / 2);
  p[12] = box.b[1] + hu * (m + 3 * h / 4);
  p[13] = box.b[2] + hu * (m + 3 * h / 4);
  return box;
}

// Whether p lies inside the box b seen along n: the angles the sides subtend at p add up to a
// whole turn inside and cancel outside.
bool DansBoite(XPoint3 const* b, XVecteur3 const& n, XPoint3 const& p)
{
  // A text of zero or not-a-number height has a flat box with no plane: nothing lies inside it.
  if (!(n.Norme() > 0) || !std::isfinite(n.Norme()))
    return false;
  const int edges[4][2] = {{3, 0}, {0, 1}, {1, 2}, {2, 3}};
  double sum = 0;
  for (auto const& e : edges) {
    XPoint3 const& a = b[e[0]];
    XPoint3 const& c = b[e[1]];
    if (a == c)
      continue;
    const double angle = Angle3Pt(&a, &p, &c).GetAngleDegres();
    const XVecteur3 turn = (a - p) ^ (c - p);
    sum += turn.EstDeMemeSens(n) ? angle : -angle;
  }
  return std::trunc(sum) != 0;
}

// The point of the box's sides nearest to p.
XPoint3 PlusProcheSurBoite(XPoint3 const* b, XPoint3 const& p)
{
  double best = 2e20;
  XPoint3 nearest = p;
  for (int k = 0; k < 4; ++k) {
    XPoint3 const& a = b[k];
    XPoint3 const& c = b[(k + 1) % 4];
    if (a == c)
      continue;
    const XVecteur3 along = c - a;
    // The foot is kept on the side: the foot on its infinite line can lie far from the text.
    const double t = std::clamp(((p - a) * along) / (along * along), 0.0, 1.0);
    const XPoint3 foot = a + along * t;
    const double d = Distance(p, foot);
    if (d < best) {
      best = d;
      nearest = foot;
    }
  }
  return nearest;
}

}  // namespace

void Texte::LargeurTexteNBLigne(double* width, std::uint32_t* lines, std::vector<double>* widths,
                                std::vector<std::uint32_t>* starts) const
{
  StyleTexte style;
  GetStyleTexte(style);
  const double h0 = Is(kHauteurPropre) ? fHauteur.Norme() : style.GetHauteurTexte();
  // The line width at 20 points, as the 16.16 fixed-point value the layout takes; 0 breaks only at
  // the text's own line ends.
  double lineWidth = 0;
  if (h0 != 0 && std::isfinite(fLargeurParagraphe / h0)) {
    const double fixed = std::trunc(fLargeurParagraphe / h0 * kTailleMiseEnPage * 65536.0);
    if (fixed > 0)
      lineWidth = std::min(fixed, double(std::numeric_limits<std::int32_t>::max())) / 65536.0;
  }
  const bool wraps = lineWidth > 0;
  const std::u16string text = GetTexte();
  std::unique_ptr<platform::TextLayout> layout =
      platform::CreateTextLayout(text, StyleSysteme(style, kTailleMiseEnPage));
  const std::vector<std::uint32_t> breaks = layout ? layout->BreakLines(lineWidth) : LineEndBreaks(text);
  double widest = 0;
  for (std::size_t i = 0; i <= breaks.size(); ++i) {
    const std::uint32_t start = i == 0 ? 0 : breaks[i - 1];
    const std::uint32_t end = i < breaks.size() ? breaks[i] : std::uint32_t(text.size());
    // Soft-wrapped lines count as the paragraph width; the last line of a paragraph is measured.
    const bool measured = !wraps || end == text.size() || (end > start && IsLineEnd(text[end - 1]));
    double w = lineWidth;
    if (measured)
      w = layout && end > start ? layout->MeasureWidth(start, end - start) : 0.0;
    widest = std::max(widest, w);
    if (widths)
      widths->push_back(w);
    if (starts)
      starts->push_back(start);
  }
  if (lines)
    *lines = std::uint32_t(breaks.size() + 1);
  if (width)
    *width = widest / kTailleMiseEnPage * style.GetHauteurTexte();
}

Texte::Mesures Texte::Mesurer(StyleTexte const& style) const
{
  Mesures m;
  const double h0 = Is(kHauteurPropre) ? fHauteur.Norme() : style.GetHauteurTexte();
  const bool same = fCache.valide && fCache.h0 == h0 && fCache.paragraphe == fLargeurParagraphe &&
                    fCache.hauteurStyle == style.GetHauteurTexte() && fCache.style == fStyle &&
                    fCache.face == style.GetFace();
  if (!same) {
    fCache = {true, h0, fLargeurParagraphe, style.GetHauteurTexte(), fStyle, style.GetFace(), 0, 1};
    LargeurTexteNBLigne(&fCache.largeur, &fCache.lignes);
  }
  const double w = fCache.largeur;
  m.lignes = fCache.lignes;
  const double hs = style.GetHauteurTexte();
  if (Is(kHauteurPropre)) {
    m.h = MappedVec(fHauteur).Norme();
    m.s = hs != 0 ? m.h * style.GetInterligne() / hs : 0.0;
    m.largeur = hs != 0 ? m.h * w / hs : 0.0;
  } else {
    m.h = MappedLength(hs);
    m.s = MappedLength(style.GetInterligne());
    m.largeur = MappedLength(w);
  }
  return m;
}

void Texte::Get4Pt(XPoint3* box, XPoint3* pos) const
{
  StyleTexte style;
  GetStyleTexte(style);
  const Mesures mes = Mesurer(style);
  if (!Is(kHauteurPropre)) {
    // The style's height is imposed on the vectors; a text with no height vector has no scale.
    const double stored = fHauteur.Norme();
    const double f = stored != 0 ? style.GetHauteurTexte() / stored : 0.0;
    if (f != 0 && f != 1) {
      fLargeur.Normer(f * fLargeur.Norme());
      fHauteur.Normer(style.GetHauteurTexte());
    }
  }
  XPoint3 o;
  GetOrigine(&o);
  const XVecteur3 hv = MappedVec(fHauteur);
  const XVecteur3 hu = Unit(hv);
  const XVecteur3 wu = Unit(MappedVec(fLargeur));
  const double wt = style.GetLargeurSurHauteur() * mes.largeur;
  const XPoint3 a = o + hv;
  const double t = (double(mes.lignes) - 1) * mes.s + mes.h;
  const double m = std::trunc(std::fabs(mes.h - mes.s));
  const Boite unshifted = Positions(a, hu, wu, wt, t, m, mes.h);
  XVecteur3 d(0, 0, 0);
  if (fAttache >= 1 && fAttache <= 13)
    d = unshifted.pos[fAttache] - a;
  for (int k = 0; k < 4; ++k)
    box[k] = unshifted.b[k] - d;
  fOrigineTrace = a - d;
  if (pos) {
    pos[0] = o;
    for (std::uint32_t k = 1; k < kNbPoints; ++k)
      pos[k] = unshifted.pos[k] - d;
  }
}

XPoint3 Texte::GetOrigineTrace() const
{
  if (Is(elemflag::kBoxStale))
    CalculEncombrement();
  return fOrigineTrace;
}

std::int16_t Texte::CalculEncombrement() const
{
  XPoint3 b[4];
  Get4Pt(b, nullptr);
  XPoint3 lo = b[0], hi = b[0];
  for (XPoint3 const& p : b) {
    lo = XPoint3(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
    hi = XPoint3(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
  }
  SetEncombrement(&lo, &hi);
  return 1;
}

void Texte::GetParamDessin(StyleTexte& style, XPoint3& origin, XVecteur3& h, XVecteur3& w, double& pitch,
                           double& paragraph) const
{
  GetStyleTexte(style);
  const double hs = MappedLength(style.GetHauteurTexte());
  paragraph = MappedLength(fLargeurParagraphe);
  h = MappedVec(fHauteur);
  if (h.Norme() != hs) {
    CalculEncombrement();
    h = MappedVec(fHauteur);
  }
  if (!Is(kHauteurPropre))
    h.Normer(hs);
  // The first line's band hangs below the drawing origin, and a line is drawn from the foot of its
  // letters: the foot of the first band.
  origin = GetOrigineTrace() - h;
  w = MappedVec(fLargeur);
  pitch = MappedLength(style.GetInterligne());
  if (Is(kHauteurPropre) && hs != 0)
    pitch *= h.Norme() / hs;
}

std::int16_t Texte::GetPt(XPoint3* p, std::uint32_t n) const
{
  if (n >= kNbPoints)
    return -1;
  XPoint3 box[4], pos[kNbPoints];
  Get4Pt(box, pos);
  *p = pos[n];
  return 0;
}

std::int32_t Texte::CoinProche(XPoint3* p)
{
  XPoint3 box[4], pos[kNbPoints];
  Get4Pt(box, pos);
  double best = 134217727.0;
  std::int32_t index = 0;
  for (std::uint32_t k = 0; k < kNbPoints; ++k) {
    const double d = Distance(*p, pos[k]);
    if (d < best) {
      best = d;
      index = std::int32_t(k);
    }
  }
  return index;
}

bool Texte::Contient(XPoint3 const* p) const
{
  XPoint3 b[4];
  Get4Pt(b, nullptr);
  return DansBoite(b, GetNormal(0), *p);
}

XPoint3* Texte::PointProche(XPoint3* p)
{
  XPoint3 b[4];
  Get4Pt(b, nullptr);
  XPlan plane;
  GetPlan(plane, 0);
  if (!DansBoite(b, plane.GetNormal(), plane.Projette(*p)))
    *p = PlusProcheSurBoite(b, *p);
  return p;
}

double Texte::DistPtElem(XPoint3* p)
{
  XPoint3 b[4];
  Get4Pt(b, nullptr);
  // A box that is not made of numbers is nowhere near any point.
  for (XPoint3 const& q : b)
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
      return 2e20;
  XPlan plane;
  GetPlan(plane, 0);
  // Inside, or over the inside: the nearest point is the point itself.
  const XPoint3 onPlane = plane.Projette(*p);
  if (DansBoite(b, plane.GetNormal(), *p) || (onPlane != *p && DansBoite(b, plane.GetNormal(), onPlane)))
    return 0;
  return Distance(*p, PlusProcheSurBoite(b, *p));
}

// Drawing

void Texte::Trace(TDessin* d)
{
  if (!Is(elemflag::kDisplayableInClip))
    return;
  const bool selected = Is(elemflag::kSelected);
  if (DessinServices* drawing = DessinRegistration::Get())
    drawing->SelectPen(d, 0, 0, selected ? SelectionColour() : GetCouleur(0));
  if (Length() == 0 || Is(elemflag::kSimplified)) {
    TraceSkelette(d);
  } else {
    XVecteur3 view(0, 0, 1);
    if (Projection* projection = d->GetProj()) {
      XPoint3 origin;
      projection->GetPlanProj(origin, view);
    }
    if (GetNormal(0).EstPresqueOrtho(view)) {
      TraceSkelette(d);
    } else {
      d->DrawTexte(*this);
    }
  }
  if (fEncadrement == kCadreRectangle || selected) {
    XPoint3 box[4];
    Get4Pt(box, nullptr);
    // The polyline only adds to a path: stroked in one of its own, or it is never seen.
    d->StartPath();
    d->DrawPLine(box, 4, 1);
    d->EndPath();
  }
}

void Texte::TraceSkelette(TDessin* d) const
{
  ProcDessin p(d, 3);
  DoSkelette(p);
}

std::int32_t Texte::DoSkelette(ProcAction& p) const
{
  p.ActionPlume(0, 0, GetCouleur(p.GetOwnColours() ? 1 : 0), 0);
  StyleTexte style;
  GetStyleTexte(style);
  const XPoint3 origin = GetOrigineTrace();
  const Mesures mes = Mesurer(style);
  std::vector<double> widths;
  LargeurTexteNBLigne(nullptr, nullptr, &widths);
  const XVecteur3 hv = MappedVec(fHauteur);
  const XVecteur3 hu = Unit(hv);
  const XVecteur3 wu = Unit(MappedVec(fLargeur));
  const double scale = mes.h / kTailleMiseEnPage * style.GetLargeurSurHauteur();
  const XPoint3 foot = origin - hu * mes.h;
  XPoint3 line = foot;
  for (std::size_t i = 0; i < widths.size(); ++i) {
    if (i > 0)
      line = line - hu * mes.s;
    if (widths[i] != 0)
      p.ActionSeg(line + wu * (scale * widths[i]), line);
  }
  p.ActionSeg(line, foot + hv);
  return 0;
}

std::int32_t Texte::DoExplosion(ProcAction& p) const
{
  p.ActionPlume(0, 0, GetCouleur(p.GetOwnColours() ? 1 : 0), 0);
  if (fEncadrement == kCadreRectangle) {
    XPoint3 b[4];
    Get4Pt(b, nullptr);
    for (int k = 0; k < 4; ++k)
      p.ActionSeg(b[k], b[(k + 1) % 4]);
  }
  if (Length() == 0 || Is(elemflag::kSimplified))
    return DoSkelette(p);
  StyleTexte style;
  GetStyleTexte(style);
  p.ActionStyleTxt(style);
  return DoExploseMultiline(p);
}

std::int32_t Texte::DoExploseMultiline(ProcAction& p) const
{
  p.ActionPlume(0, 0, GetCouleur(p.GetOwnColours() ? 1 : 0), 0);
  StyleTexte style;
  GetStyleTexte(style);
  const Mesures mes = Mesurer(style);
  std::vector<std::uint32_t> starts;
  double width = 0;
  LargeurTexteNBLigne(&width, nullptr, nullptr, &starts);
  const std::u16string text = GetTexte();
  const XVecteur3 hu = Unit(MappedVec(fHauteur));
  // Each line is sent from the foot of its band.
  XPoint3 line = GetOrigineTrace() - hu * mes.h;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    if (i > 0)
      line = line - hu * mes.s;
    const std::uint32_t end = i + 1 < starts.size() ? starts[i + 1] : std::uint32_t(text.size());
    const std::u16string_view units = std::u16string_view(text).substr(starts[i], end - starts[i]);
    // A line of nothing but its line end sends nothing; the next line still moves down.
    if (units.find_first_not_of(u"\r\n") == std::u16string_view::npos || width == 0)
      continue;
    StyleTexte drawn;
    XPoint3 origin;
    XVecteur3 h, w;
    double pitch = 0, paragraph = 0;
    GetParamDessin(drawn, origin, h, w, pitch, paragraph);
    p.ActionStyleTxt(drawn);
    const std::string bytes = platform::Utf16ToMacRoman(units);
    p.ActionTxt(line, h, w, drawn.GetInterligne(), paragraph, bytes.c_str());
  }
  return 0;
}

std::int32_t Texte::CoupeGreen(TDessin* d)
{
  DessinServices* drawing = DessinRegistration::Get();
  if (!drawing)
    return 0;
  XPoint3 origin;
  XVecteur3 normal(0.0, 0.0, 1.0);
  drawing->GetPlanTravail(d, origin, normal);
  const XPlan plane(origin, normal);
  // The frame's sides are cut as if the text were framed: the plane cuts the text when the corners
  // of its box are not all on one side.
  XPoint3 b[4];
  Get4Pt(b, nullptr);
  std::int16_t first = plane.Sens(b[0]);
  for (XPoint3 const& p : b) {
    const std::int16_t side = plane.Sens(p);
    if (side == 0 || side != first)
      return 1;
  }
  return 0;
}
