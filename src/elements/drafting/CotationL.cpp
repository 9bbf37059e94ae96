// The linear and chained dimension: spans, record, points and queries, witness lines, explosion,
// span removal and transform.
#include "elements/drafting/CotationL.h"

#include "database/BaseDD.h"
#include "database/Historique.h"
#include "database/Param.h"
#include "database/Preference.h"
#include "database/PropertyDialogs.h"
#include "drawing/ProcAction.h"
#include "drawing/Projection.h"
#include "drawing/StyleTexte.h"
#include "drawing/TexteTrace.h"
#include "foundation/PointSet.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMatrice4.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"
#include "platform/system/Utf.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Keeps a linear dimension as a chain of spans laid end to end from the origin towards the
// extremity. The spans are raw fixed-size slots in the memory just behind the object, and the
// history, if there is one, comes right after the last slot, so the count also decides where the
// history is found. Measured points are not stored but summed from the span lengths, and queries
// and drawing go through GetPt to obtain them mapped. A span carries the witness length of its far
// end, while the first point has its own field. Growth is limited by the room reserved for the
// record, which has to be set before the spans are filled.
XVecteur3 Unit(XVecteur3 v)
{
  v.Normer(1.0);
  return v;
}

// Bytes from the stream position to the end of the file; 0 when that cannot be told.
std::int64_t BytesLeft(TKuvFile* file)
{
  std::int32_t mark = 0, end = 0;
  // With 0 returned, Read accepts no record that announces spans.
  if (file->GetDataMark(mark) != 0 || file->GetDataLength(end) != 0 || end < mark)
    return 0;
  return std::int64_t(end) - mark;
}

std::int16_t ReadSpan(TKuvFile* file, SousCotL& span)
{
  std::int16_t err = file->Read(&span.longueur);
  err |= file->Read(&span.rappel);
  err |= file->Read(&span.decalage);
  std::int32_t count = std::int32_t(Cotation::kTailleModele);
  err |= file->Read(span.modele, &count);
  // The text is cleaned from a separate copy, since CopieModele would otherwise read and write the
  // same buffer; the copy is terminated first because the file may fill it completely.
  char model[Cotation::kTailleModele];
  std::memcpy(model, span.modele, sizeof model);
  model[sizeof model - 1] = '\0';
  CopieModele(span.modele, model);
  return err;
}

// The order of the fields must mirror ReadSpan.
std::int16_t WriteSpan(TKuvFile* file, SousCotL const& span)
{
  char model[Cotation::kTailleModele];
  CopieModele(model, span.modele);
  std::int16_t err = file->Write(&span.longueur);
  err |= file->Write(&span.rappel);
  err |= file->Write(&span.decalage);
  std::int32_t count = std::int32_t(sizeof model);
  err |= file->Write(model, &count);
  return err;
}

}  // namespace

void CotationL::GetName(char* name)
{
  std::strcpy(name, "CotationL");
}

// Spans

unsigned char* CotationL::SpanBytes(std::uint32_t i)
{
  // Spans count from 1, so slot 1 starts right behind the object and slot fNb + 1 is the first
  // byte after the spans. Index 0 is not valid here.
  return reinterpret_cast<unsigned char*>(this) + sizeof(CotationL) + kTailleSousCot * (i - 1);
}

const unsigned char* CotationL::SpanBytes(std::uint32_t i) const
{
  return reinterpret_cast<const unsigned char*>(this) + sizeof(CotationL) + kTailleSousCot * (i - 1);
}

// Returns a copy: a change to it has no effect until PutSpan writes it back.
SousCotL CotationL::Span(std::uint32_t i) const
{
  SousCotL span;
  std::memcpy(&span, SpanBytes(i), sizeof span);
  return span;
}

// Checks neither the index nor the room and does not mark the element modified; callers see to
// that.
void CotationL::PutSpan(std::uint32_t i, SousCotL const& span)
{
  std::memcpy(SpanBytes(i), &span, sizeof span);
}

std::int16_t CotationL::GetSousCotL(std::uint32_t i, SousCotL* out) const
{
  if (i < 1 || i > fNb)
    return -1;
  *out = Span(i);
  return 0;
}

std::int16_t CotationL::SetSousCotL(std::uint32_t i, SousCotL const& span)
{
  if (i < 1 || i > fNb)
    return -1;
  PutSpan(i, span);
  Modified();
  return 0;
}

bool CotationL::SetNbSousCot(std::uint32_t n, std::uint64_t history)
{
  // Computed in 64 bits so that a huge count cannot wrap round and pass. The history bytes are
  // counted too, because they have to fit behind the spans.
  if (std::uint64_t(TailleRecord(0)) + std::uint64_t(kTailleSousCot) * n + history > tailleMax)
    return false;
  // Only slots above the old count are reset; when the count shrinks the loop does nothing. The
  // history is not moved here.
  for (std::uint32_t i = fNb + 1; i <= n; ++i)
    PutSpan(i, SousCotL());
  fNb = n;
  return true;
}

std::int16_t CotationL::ICotationL(BaseDD* base, ElemParam* param, std::uint32_t n)
{
  // Tested before anything is changed, so a refusal leaves the element as it was. It also covers
  // the SetNbSousCot call below, whose result is not looked at.
  if (std::uint64_t(TailleRecord(0)) + std::uint64_t(kTailleSousCot) * n > tailleMax)
    return -1;
  IElement3D(base, param);
  // Starting from zero makes SetNbSousCot reset all n slots rather than just the added ones.
  fNb = 0;
  SetNbSousCot(n, 0);
  taille = std::max(taille, TailleRecord(n));
  return 0;
}

std::int16_t CotationL::ICotationL(BaseDD* base, CotationL* src, Projection* proj)
{
  const std::uint32_t n = src->GetNbSousCotL();
  // The caller must have set tailleMax for the source's span count, as CreerCotaL does through
  // AjouterCopie.
  if (TailleRecord(n) > tailleMax)
    return -1;
  ElemParam params;
  src->GetElemParam(&params);
  IElement3D(base, &params);
  SetTexture(src->GetTexture());
  SetEpaisseur(src->GetEpaisseur());
  SetCouleur(src->GetCouleur(1));
  fStyle = std::int16_t(base->CopyStyleCotationFromBase(src->GetBase(), std::uint32_t(std::int32_t(src->GetStyleIndex()))));
  XPoint3 o, e;
  src->GetOrigine(&o);
  src->GetExtremite(&e);
  fOrigine = proj->BDDToProj2Z0(o);
  fExtremite = proj->BDDToProj2Z0(e);
  fNormal = XVecteur3(0, 0, 1);
  fNb = n;
  fLRap1F = src->GetLRap1F();
  // Spans are copied unchanged, lengths included, which suits a source whose plane faces a
  // parallel projection. The history is left behind.
  for (std::uint32_t i = 1; i <= n; ++i)
    PutSpan(i, src->Span(i));
  taille = std::max(taille, TailleRecord(n));
  Modified();
  return 0;
}

// A null offset puts the text back at zero offset. Without any span only the first witness length
// is set.
void CotationL::Init1(double first, double length, double witness, XPoint2 const* offset)
{
  fLRap1F = first;
  if (fNb >= 1) {
    SousCotL span = Span(1);
    span.longueur = length;
    span.rappel = witness;
    span.decalage = offset ? *offset : XPoint2();
    PutSpan(1, span);
  }
  Modified();
}

void CotationL::Init3(std::uint32_t i, double length, double witness, XPoint2 const* offset, const char* model)
{
  if (i < 1 || i > fNb)
    return;
  SousCotL span = Span(i);
  span.longueur = length;
  span.rappel = witness;
  span.decalage = offset ? *offset : XPoint2();
  // A null model keeps the span's present text, whereas a null offset resets its position.
  if (model)
    CopieModele(span.modele, model);
  PutSpan(i, span);
}

void CotationL::SetTexte(std::uint32_t i, const char* model)
{
  if (!model)
    return;
  // Index 0 applies the model to all spans; an index above fNb matches none.
  for (std::uint32_t k = 1; k <= fNb; ++k) {
    if (i != 0 && k != i)
      continue;
    SousCotL span = Span(k);
    CopieModele(span.modele, model);
    PutSpan(k, span);
  }
}

void CotationL::ResetTextePosition(std::uint32_t i)
{
  if (i < 1 || i > fNb)
    return;
  SousCotL span = Span(i);
  span.decalage = XPoint2();
  PutSpan(i, span);
  Modified();
}

// Records

std::int16_t CotationL::Read(TKuvFile* file)
{
  std::int16_t err = Cotation::Read(file);
  std::int32_t n = 0;
  double first = 0;
  err |= file->Read(&n);
  err |= file->Read(&first);
  if (err != 0)
    return err;
  // The spans must fit both the record's room and the bytes the file still holds.
  const std::uint64_t spans = std::uint64_t(std::uint32_t(n)) * kTailleSousCot;
  if (n < 0 || std::uint64_t(TailleRecord(0)) + spans > tailleMax || std::int64_t(spans) > BytesLeft(file))
    return platform::kFileBadParameter;
  fLRap1F = first;
  // The count grows with the spans actually read: a failure on the third leaves fNb at 2, so no
  // unread slot is counted.
  fNb = 0;
  for (std::uint32_t i = 1; i <= std::uint32_t(n); ++i) {
    SousCotL span;
    if ((err = ReadSpan(file, span)) != 0)
      return err;
    PutSpan(i, span);
    fNb = i;
  }
  return 0;
}

std::int16_t CotationL::Write(TKuvFile* file)
{
  std::int16_t err = Cotation::Write(file);
  const std::int32_t n = std::int32_t(fNb);
  err |= file->Write(&n);
  err |= file->Write(&fLRap1F);
  for (std::uint32_t i = 1; i <= fNb; ++i)
    err |= WriteSpan(file, Span(i));
  return err;
}

void CotationL::DoNeedDiskSpace(std::int32_t& total)
{
  Cotation::DoNeedDiskSpace(total);
  // The in-memory slot size also serves as the span's size on disk, so a change to the span fields
  // must keep both in step.
  total += kOwnDiskSize + std::int32_t(kTailleSousCot * fNb);
}

Historique* CotationL::GetHistoriquePos()
{
  // The place depends on fNb, so whoever changes the count must move the history as well.
  return reinterpret_cast<Historique*>(SpanBytes(fNb + 1));
}

// Points and queries

XPoint3 CotationL::PointStocke(std::uint32_t i) const
{
  // Lengths 30 and 20 put point 0 at the origin, point 1 at 30 and point 2 at 50. The extremity
  // gives just the direction, and an index beyond fNb yields the last point.
  double along = 0;
  for (std::uint32_t k = 1; k <= i && k <= fNb; ++k)
    along += Span(k).longueur;
  return fOrigine + Unit(fExtremite - fOrigine) * along;
}

std::int16_t CotationL::GetPt(XPoint3* p, std::uint32_t i) const
{
  // A chain of fNb spans has fNb + 1 points, so index fNb is still valid.
  if (i > fNb)
    return -1;
  *p = Mapped(PointStocke(i));
  return 0;
}

void CotationL::GetTangenteDep(XVecteur3* v) const
{
  *v = fExtremite - fOrigine;
}

void CotationL::GetPlanTexte(XVecteur3& X, XVecteur3& Y, XVecteur3& Z) const
{
  GetPlan(X, Y, Z);
  StyleCotation style;
  GetStyleCotation(&style);
  if (!style.Is(StyleCotation::kTexteLisible))
    return;
  // Text counts as backwards when it runs towards negative x; for a text with no x component, Y
  // and then X.y decide. X = (0,-1,0) with Y = (1,0,0) is turned to (0,1,0) and (-1,0,0), reading
  // upwards. Reversing both axes is a half turn, so the text is not mirrored.
  const bool backwards = X.x < 0 || (X.x == 0 && Y.x > 0) || (X.x == 0 && Y.x == 0 && X.y < 0);
  if (backwards) {
    X = -X;
    Y = -Y;
  }
}

XPoint3 CotationL::GetTextePos(std::uint32_t i) const
{
  XPoint3 p;
  if (i < 1 || i > fNb || GetPt(&p, i - 1) != 0)
    return p;
  XVecteur3 X, Y, Z;
  GetPlanTexte(X, Y, Z);
  const SousCotL span = Span(i);
  return p + X * MappedLength(span.decalage.x) + Y * MappedLength(span.decalage.y);
}

std::uint32_t CotationL::ChercherSousCotLIndex(XPoint3 const& p, std::int16_t mode) const
{
  // Span 1 is the answer when nothing is nearer than the starting limit, even for an empty chain.
  // On a tie the lower index stays.
  std::uint32_t best = 1;
  double nearest = gLBDDMax;
  for (std::uint32_t i = 1; i <= fNb; ++i) {
    XPoint3 reference;
    if (mode == 1) {
      reference = GetTextePos(i);
    } else {
      XPoint3 a, b;
      GetPt(&a, i - 1);
      GetPt(&b, i);
      reference = Milieu(a, b);
    }
    const double d = Distance(p, reference);
    if (d < nearest) {
      nearest = d;
      best = i;
    }
  }
  return best;
}

XPoint3* CotationL::PointProche(XPoint3* p)
{
  XPoint3 a, b;
  GetPt(&a, 0);
  GetPt(&b, fNb);
  // With both ends equal there is no direction to project on, and the point is returned unchanged.
  if (a == b)
    return p;
  XDroite line;
  line.Init(a, b);
  XPoint3 foot;
  // The plane through the point, perpendicular to the line, cuts it at the foot of the
  // perpendicular: on a line along x, (3,4,0) becomes (3,0,0).
  if (line.Intersection(XPlan(*p, b - a), foot))
    *p = foot;
  return p;
}

std::int32_t CotationL::CoinProche(XPoint3* p)
{
  std::int32_t best = 0;
  double nearest = gLBDDMax;
  for (std::uint32_t i = 0; i <= fNb; ++i) {
    XPoint3 q;
    GetPt(&q, i);
    const double d = Distance(*p, q);
    if (d < nearest) {
      nearest = d;
      best = std::int32_t(std::int16_t(i));
    }
  }
  return best;
}

bool CotationL::IsCoherent() const
{
  // A line along the normal would leave the witness lines without a direction, since theirs is the
  // cross product of the two.
  return !(fExtremite - fOrigine).EstPresqueParallele(NormalStocke());
}

// Drawing

bool CotationL::GetLigneRappel(StyleCotation const& style, XPoint3* a, XPoint3* b, std::uint32_t i) const
{
  if (!style.Is(StyleCotation::kLignesAttache) || i > fNb)
    return false;
  const double e = MappedLength(style.GetExtVal());
  const double L = MappedLength(i == 0 ? fLRap1F : Span(i).rappel);
  if (L == 0)
    return false;
  // The start is set back by e on the side opposite the line, and the same shift is added to the
  // far end. With e = 2, L = 10 runs from -2 to 8 and L = -10 from 2 to -8, measured from the
  // point.
  const double d = L > 0 ? -e : e;
  XPoint3 P;
  GetPt(&P, i);
  const XVecteur3 w = GetNormal(0) ^ (Mapped(fExtremite) - Mapped(fOrigine));
  XVecteur3 toA = w, toB = w;
  toA.Normer(d);
  toB.Normer(L + d);
  *a = P + toA;
  *b = P + toB;
  return true;
}

namespace {

// The start of the baseline of a value whose attach point lies on position, as a text element of
// the database lays it out; the position itself when no text can be made. A text hangs its attach
// point on its origin plus its height vector, so the temporary text starts one height below the
// position; otherwise a value floats a text height off its dimension line.
XPoint3 OrigineDeTrace(BaseDD* base, std::string const& text, XPoint3 const& position, XVecteur3 const& h,
                       XVecteur3 const& w, std::int16_t attach, std::int16_t style)
{
  TexteFabrique* fabrique = TexteFabriqueRegistration::Get();
  if (!fabrique || !base)
    return position;
  TexteNouveau n;
  n.texte = platform::MacRomanToUtf16(text);
  n.origine = position - h;
  n.hauteur = h;
  n.largeur = w;
  n.attache = attach;
  n.style = std::uint32_t(std::int32_t(style));
  n.flags = 0x80000000u;
  // The positions handed in are already mapped: the text must not map them again.
  const std::uint8_t mapped = base->UseMatrice();
  base->SetUseMatrice(0);
  // Remains the answer if the factory returns no text.
  XPoint3 origin = position;
  // The temporary text lives only within this block, so it is gone before the base's mapping flag
  // is restored.
  if (std::unique_ptr<TexteTrace> t = fabrique->Temporaire(base, n)) {
    StyleTexte drawn;
    XVecteur3 th, tw;
    double pitch = 0, paragraph = 0;
    t->GetParamDessin(drawn, origin, th, tw, pitch, paragraph);
  }
  base->SetUseMatrice(mapped);
  return origin;
}

}  // namespace

std::int32_t CotationL::DoExplosion(ProcAction& pa) const
{
  const std::uint32_t colour = GetCouleur(pa.GetOwnColours() ? 1 : 0);
  pa.ActionPlume(GetTexture(), GetEpaisseur(), colour, GetPattern());
  StyleCotation style;
  GetStyleCotation(&style);
  const XVecteur3 V = Mapped(fExtremite) - Mapped(fOrigine);
  // One witness line per point, hence one more than there are spans.
  for (std::uint32_t i = 0; i <= fNb; ++i) {
    XPoint3 a, b;
    if (GetLigneRappel(style, &a, &b, i))
      pa.ActionSeg(a, b);
  }
  XPoint3 P0, Pn;
  GetPt(&P0, 0);
  GetPt(&Pn, fNb);
  if (!style.Is(StyleCotation::kRadiale)) {
    pa.ActionSeg(P0, Pn);
  } else {
    // A radial line runs on to the extremity whatever the spans add up to, and starts at point 1
    // instead of point 0 when the style measures from the circle.
    XPoint3 from = P0;
    if (style.Is(StyleCotation::kDepuisCercle))
      GetPt(&from, 1);
    pa.ActionSeg(from, P0 + V);
  }
  // Without text, the end marks are skipped as well as the values.
  if (Is(kSansTexte))
    return 0;

  const double a = MappedLength(style.GetExtVal());
  StyleTexte textStyle;
  GetStyleTexteCotation(textStyle);
  const double h = MappedLength(textStyle.GetHauteurTexte());
  const bool across = style.Is(StyleCotation::kTextePerpendiculaire);
  // Text set across the line takes its height along the X axis instead of Y.
  const XVecteur2 hd = across ? XVecteur2(h, 0) : XVecteur2(0, h);
  const XVecteur2 wd = style.GetDirTexte();
  XVecteur3 Xt, Yt, Zt;
  GetPlanTexte(Xt, Yt, Zt);
  const XVecteur3 H = Xt * hd.x + Yt * hd.y;
  const XVecteur3 W = Xt * wd.x + Yt * wd.y;
  XVecteur3 N = GetNormal(0);
  XVecteur3 t = V;
  t.Normer(a);
  XVecteur3 back = -t;
  XPoint3 start = P0;
  ElementPlat::DoExtremite(start, t, N, style.GetExt1Type(), pa);

  XVecteur3 X, Y, Z;
  GetPlan(X, Y, Z);
  const bool cumulative = style.Is(StyleCotation::kCumulee);
  double total = 0;
  for (std::uint32_t i = 1; i <= fNb; ++i) {
    XPoint3 P, Q;
    GetPt(&P, i - 1);
    GetPt(&Q, i);
    if (!cumulative)
      ElementPlat::DoExtremite(P, t, N, style.GetExt2Type(), pa);
    const SousCotL span = Span(i);
    const XVecteur3 o = X * MappedLength(span.decalage.x) + Y * MappedLength(span.decalage.y);
    const XPoint3 position = (across ? Q : Milieu(P, Q)) + o;
    // Spans of 30, 20 and 50 are labelled 30, 50 and 100 in a cumulative style, otherwise with
    // their own lengths.
    total += span.longueur;
    const std::string text = TraiterTexte(&style, span.modele, cumulative ? total : span.longueur);
    const XPoint3 origin =
        OrigineDeTrace(fBase, text, position, H, W, style.GetAttachPt(), style.GetStyleTexteIndex());
    // The drawing call gets the direction of W at the length of the height vector; W itself is
    // kept for the other spans.
    XVecteur3 width = W;
    width.Normer(H.Norme());
    pa.ActionPlume(GetTexture(), GetEpaisseur(), colour, GetPattern());
    pa.ActionStyleTxt(textStyle);
    pa.ActionTxt(origin, H, width, textStyle.GetInterligne(), 0, text.c_str());
    ElementPlat::DoExtremite(Q, back, N, style.GetExt2Type(), pa);
  }
  return 0;
}

// Edits

std::int16_t CotationL::SuppressionSousCot(std::uint32_t i)
{
  // The index names a point, not a span, and the last remaining span cannot be removed. With spans
  // 30, 20, 50, removing point 1 gives 50, 50; point 3 gives 30, 20; point 0 gives 20, 50 from an
  // origin moved by 30.
  if (fNb <= 1 || i > fNb)
    return 0;
  Historique* history = nullptr;
  const bool withHistory = GetHistorique(&history) == 0;
  // The size is read before any bytes move, while the history is still intact.
  const std::uint64_t historySize = withHistory ? history->GetTaille() : 0;
  std::uint32_t firstMoved = i + 2;
  if (i == 0) {
    fLRap1F = Span(1).rappel;
    // Must be taken while span 1 and the old origin are in place. The extremity then shifts by the
    // same amount, which keeps the direction of the line.
    const XPoint3 origin = PointStocke(1);
    fExtremite = origin + (fExtremite - fOrigine);
    fOrigine = origin;
    firstMoved = 2;
  } else if (i < fNb) {
    SousCotL span = Span(i);
    const SousCotL next = Span(i + 1);
    span.longueur += next.longueur;
    // The merged span ends where the next one did, so it takes that witness length; it keeps its
    // own text and offset.
    span.rappel = next.rappel;
    PutSpan(i, span);
  }
  const std::uint32_t into = firstMoved - 1;
  if (firstMoved <= fNb)
    std::memmove(SpanBytes(into), SpanBytes(firstMoved), std::size_t(kTailleSousCot) * (fNb - firstMoved + 1));
  // The history stays right after the spans, where it is looked for.
  if (withHistory)
    std::memmove(SpanBytes(fNb), SpanBytes(fNb + 1), std::size_t(historySize));
  else {
    // With no history to fill the vacated slot, its length is cleared.
    SousCotL freed = Span(fNb);
    freed.longueur = 0;
    PutSpan(fNb, freed);
  }
  // Lowered last, because the moves above address slots by the old count.
  --fNb;
  Modified();
  return 1;
}

std::int16_t CotationL::ModifierElem(TMatrice4* m, std::uint8_t mode)
{
  Historique* h = nullptr;
  if (mode == 1 || GetHistorique(&h) != 0) {
    const XPoint3 O = fOrigine;
    const XVecteur3 u = Unit(fExtremite - fOrigine);
    XPoint3 ends[3] = {fOrigine, fExtremite, O + NormalStocke()};
    m->Transforme(ends, 3);
    for (std::uint32_t i = 1; i <= fNb; ++i) {
      SousCotL span = Span(i);
      // A span is measured anew from the moved origin to its own moved end, so a scaling by 2
      // turns 30 into 60. O and u keep the old position and direction for this.
      XPoint3 along = O + u * span.longueur;
      m->Transforme(&along, 1);
      span.longueur = Distance(ends[0], along);
      PutSpan(i, span);
    }
    fOrigine = ends[0];
    fExtremite = ends[1];
    fNormal = ends[2] - ends[0];
  } else {
    h->Modifier(m);
  }
  Modified();
  return 1;
}

// Keeps the table in ascending order and drops a value less than 1.0 from an existing one. In {10,
// 20}, 15 goes in between, 20.5 is dropped and 21 is appended. The caller must provide room for
// one more entry.
void InserTab(double x, double* table, std::int32_t& count)
{
  std::int32_t at = count;
  for (std::int32_t k = 0; k < count; ++k) {
    if (std::fabs(table[k] - x) < 1.0)
      return;
    // The place is noted but the scan goes on, because a later entry may still be too close to x.
    if (at == count && table[k] > x)
      at = k;
  }
  for (std::int32_t k = count; k > at; --k)
    table[k] = table[k - 1];
  table[at] = x;
  ++count;
}

std::int16_t CotationL::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(1034, doc, *this);
}
