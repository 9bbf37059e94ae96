// The outline element: record layouts, sub-element walk, points, plane, nearest points, transform,
// exploration of its path and its drawing.
#include "elements/drafting/Contour.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "drawing/ProcAction.h"
#include "drawing/ProcEncombrement.h"
#include "drawing/TDessin.h"
#include "elements/drafting/SHachureListe.h"
#include "elements/drafting/StyleHachure.h"
#include "foundation/Fontes.h"
#include "foundation/PointSet.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMatrice4.h"
#include "foundation/XDroite.h"
#include "foundation/XPlan.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Starting distance of the nearest-point searches; a candidate at this distance or beyond is not
// retained.
constexpr double kLoin = 2e20;
// The extremity size the oldest layout did not store.
constexpr double kExtValAncienne = 100.0;

}  // namespace

std::uint32_t SousElContour::NbPoints() const
{
  // A run of arcs holds two points per arc. A negative count or an unknown kind has no points, so
  // the walk steps over nothing but the header of an unknown run.
  if (count < 0)
    return 0;
  if (kind == kPoints)
    return std::uint32_t(count);
  if (kind == kArcs)
    return 2u * std::uint32_t(count);
  return 0;
}

Contour::Contour() : fCouleurInt(ColorFromClut(0))
{
  // The empty outline occupies its fixed part alone; AddNewType and AddPt enlarge taille as data
  // arrives.
  taille = tailleMax = sizeof(Contour);
}

const unsigned char* Contour::GetFirstSousElem() const
{
  // The sub-elements lie in the same block of memory, right behind the object, so the record must
  // be allocated with room for them.
  return reinterpret_cast<const unsigned char*>(this) + sizeof(Contour);
}

std::uint64_t Contour::PlaceData(std::uint64_t reserve) const
{
  const std::uint64_t debut = std::uint64_t(GetFirstSousElem() - RecordStart());
  const std::uint64_t fin = tailleMax;
  // The comparison comes before the subtraction because the sizes are unsigned. With data starting
  // at 200 and a reserve of 100, a tailleMax of 1000 leaves 700, and one of 250 leaves 0 instead
  // of wrapping round.
  return fin > debut + reserve ? fin - debut - reserve : 0;
}

std::int16_t Contour::AddNewType(std::int16_t kind, std::int16_t n)
{
  // Without room for the header nothing is changed and the answer is -1. After a success the
  // caller must add exactly the points the count announces, since the walk finds the next header
  // from it.
  if (fLongueurData < 0 || std::uint64_t(fLongueurData) + SousElContour::kTailleEntete > PlaceData(0))
    return -1;
  unsigned char* at = GetFirstSousElem() + fLongueurData;
  std::memcpy(at, &kind, 2);
  std::memcpy(at + 2, &n, 2);
  fLongueurData += std::int32_t(SousElContour::kTailleEntete);
  // taille grows to cover the data and is not reduced here, so a record that is already larger
  // keeps its size.
  if (std::uint64_t(fLongueurData) + std::uint64_t(GetFirstSousElem() - RecordStart()) > taille)
    taille = std::uint32_t(GetFirstSousElem() - RecordStart()) + std::uint32_t(fLongueurData);
  return 0;
}

std::int16_t Contour::AddPt(XPoint3 const* p)
{
  // Points are appended at the end of the data, which is also where GetHistoriquePos places the
  // history; the outline must therefore be filled before a history is put behind it.
  if (fLongueurData < 0 || std::uint64_t(fLongueurData) + SousElContour::kTaillePoint > PlaceData(0))
    return -1;
  EcrirePoint(std::uint32_t(fLongueurData), *p);
  fLongueurData += std::int32_t(SousElContour::kTaillePoint);
  if (std::uint64_t(fLongueurData) + std::uint64_t(GetFirstSousElem() - RecordStart()) > taille)
    taille = std::uint32_t(GetFirstSousElem() - RecordStart()) + std::uint32_t(fLongueurData);
  return 0;
}

XPoint3 Contour::LirePoint(std::uint32_t offset) const
{
  double c[3];
  // The copy through memcpy is needed because the 4-byte headers leave points at offsets that are
  // not multiples of 8. No range is checked here: offsets must come from the walk.
  std::memcpy(c, GetFirstSousElem() + offset, sizeof c);
  return {c[0], c[1], c[2]};
}

void Contour::EcrirePoint(std::uint32_t offset, XPoint3 const& p)
{
  const double c[3] = {p.x, p.y, p.z};
  std::memcpy(GetFirstSousElem() + offset, c, sizeof c);
}

std::uint32_t Contour::GetCouleurInt() const
{
  // A colour imposed by the database replaces the outline's own for display and dialogs, while the
  // stored field keeps its value.
  if (fBase && fBase->GetImposeCouleur())
    return fBase->GetCouleurImposee();
  return fCouleurInt;
}

bool Contour::GetSousElem(SousElPlace const* cur, SousElPlace& next) const
{
  // Never past the data length, nor past the room the record has after its fixed part.
  const std::uint64_t fin = std::min<std::uint64_t>(fLongueurData < 0 ? 0 : std::uint64_t(fLongueurData), PlaceData(0));
  // With no current sub-element the walk starts at 0. After a run of 3 points, whose points begin
  // at 4, the next header is at 4 + 72 = 76.
  const std::uint64_t at =
      cur ? cur->debutPoints + std::uint64_t(cur->entete.NbPoints()) * SousElContour::kTaillePoint : 0;
  if (at + SousElContour::kTailleEntete > fin)
    return false;
  // The result is built in a local, so cur and next may be the same object, as in GetSousElems,
  // and next stays untouched when the walk ends.
  SousElPlace se{};
  std::memcpy(&se.entete.kind, GetFirstSousElem() + at, 2);
  std::memcpy(&se.entete.count, GetFirstSousElem() + at + 2, 2);
  if (se.entete.count < 0)
    return false;
  se.debutPoints = std::uint32_t(at + SousElContour::kTailleEntete);
  // A run whose points would pass the end stops the walk, so the points of an accepted run can be
  // read without further tests.
  if (se.debutPoints + std::uint64_t(se.entete.NbPoints()) * SousElContour::kTaillePoint > fin)
    return false;
  next = se;
  return true;
}

std::vector<Contour::SousElPlace> Contour::GetSousElems() const
{
  std::vector<SousElPlace> out;
  SousElPlace se{};
  // Each turn moves on by at least one header within a bounded length, so the loop ends even on
  // runs without points.
  for (bool more = GetSousElem(nullptr, se); more; more = GetSousElem(&se, se))
    out.push_back(se);
  return out;
}

std::uint32_t Contour::GetNbPt() const
{
  std::uint32_t n = 0;
  for (SousElPlace const& se : GetSousElems())
    n += se.entete.NbPoints();
  return n;
}

XPoint3 Contour::Mapped(XPoint3 p) const
{
  if (fBase)
    fBase->TransformePt(&p);
  return p;
}

XVecteur3 Contour::MappedVec(XVecteur3 v) const
{
  if (fBase)
    fBase->TransformeVec(&v);
  return v;
}

double Contour::MappedLength(double length) const
{
  if (fBase)
    fBase->TransformeLongueur(&length);
  return length;
}

XPoint3 Contour::GetPnt(SousElPlace const& se, std::uint32_t i) const
{
  // i is not checked against the run; the caller keeps it below NbPoints.
  return Mapped(LirePoint(se.debutPoints + i * SousElContour::kTaillePoint));
}

std::int64_t Contour::OffsetPoint(std::uint32_t i) const
{
  // Points are numbered across all runs. With a run of 3 points followed by one arc, index 4 is
  // the second point of the arc run: 80 + 24 = 104 bytes from the start of the data. An index
  // beyond the last point gives -1.
  std::uint64_t avant = 0;
  for (SousElPlace const& se : GetSousElems()) {
    const std::uint32_t n = se.entete.NbPoints();
    if (i < avant + n)
      return se.debutPoints + std::int64_t(i - avant) * SousElContour::kTaillePoint;
    avant += n;
  }
  return -1;
}

std::int16_t Contour::GetPt(XPoint3* out, std::uint32_t i) const
{
  const std::int64_t at = OffsetPoint(i);
  if (at < 0)
    return -1;
  *out = Mapped(LirePoint(std::uint32_t(at)));
  return 0;
}

std::int16_t Contour::SetPt(XPoint3 const* p, std::uint32_t i)
{
  const std::int64_t at = OffsetPoint(i);
  if (at < 0)
    return -1;
  // The coordinates are stored as given, with no mapping undone, whereas GetPt answers the mapped
  // point.
  EcrirePoint(std::uint32_t(at), *p);
  return 0;
}

std::int32_t Contour::CoinProche(XPoint3* p)
{
  // The answer is a zero-based number across all runs, usable with GetPt. The first point wins a
  // tie, and an empty outline also answers 0.
  double best = kLoin;
  std::int32_t found = 0, k = 0;
  for (SousElPlace const& se : GetSousElems())
    for (std::uint32_t i = 0; i < se.entete.NbPoints(); ++i, ++k)
      if (const double d = Distance(GetPnt(se, i), *p); d < best) {
        best = d;
        found = k;
      }
  return found;
}

void Contour::CalculNormal() const
{
  XPoint3 p0, p1, p2;
  std::uint32_t i = 0;
  if (GetPt(&p0, i++) != 0 || GetPt(&p1, i++) != 0) {
    fNormal.Init();
    return;
  }
  // Repeated points and aligned triples define no plane and are stepped over. For (0, 0), (0, 0),
  // (1, 0), (2, 0), (2, 1) the plane comes from the first, third and fifth points. The normal thus
  // takes its sense from the first real corner; if the points run out it stays null.
  while (p1 == p0)
    if (GetPt(&p1, i++) != 0) {
      fNormal.Init();
      return;
    }
  XPlan plane;
  do {
    if (GetPt(&p2, i++) != 0) {
      fNormal.Init();
      return;
    }
    plane.Init(p0, p1, p2);
  } while (plane.EstVide());
  XVecteur3 n = plane.GetNormal();
  n.Normer(1.0);
  fNormal = n;
}

XVecteur3 Contour::GetNormal(std::uint32_t) const
{
  // The normal is kept once found. A null one is looked for again at each call, so an outline
  // still without a corner gets its normal as soon as it has one.
  if (fNormal.EstVide())
    CalculNormal();
  XVecteur3 n = fNormal;
  if (!n.EstVide())
    n.Normer(1.0);
  return n;
}

void Contour::GetPlan(XPlan& plane, std::uint32_t) const
{
  XPoint3 p0;
  GetPt(&p0, 0);
  XVecteur3 n = GetNormal(0);
  if (fBase && fBase->UseMatrice())
    fBase->TransformeVec(&n);
  plane.Init(p0, n);
}

XPoint3 Contour::GetProche(XPoint3 const& p) const
{
  // The visitor keeps the nearest point over the segments it receives. It answers 0 throughout,
  // because another value would stop the exploration early.
  struct Plus : ProcAction {
    XPoint3 cible, meilleur;
    double distance = kLoin;
    std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override
    {
      XDroite side;
      side.InitFini(a, b);
      // A segment of no length has no direction to project on, so its point is the candidate.
      const XPoint3 q = a == b ? a : side.PlusProche(cible);
      if (const double d = Distance(q, cible); d < distance) {
        distance = d;
        meilleur = q;
      }
      return 0;
    }
  } proche;
  proche.cible = p;
  // An outline that yields no segment answers the requested point itself.
  proche.meilleur = p;
  DoExplosionContourBase(proche);
  return proche.meilleur;
}

XPoint3* Contour::PointProche(XPoint3* p)
{
  // In a filled outline the interior counts as part of the element: a point whose projection falls
  // inside is answered by that projection. Otherwise the search along the outline starts from the
  // projected point, as p has already been replaced.
  if (Is(kRempli)) {
    XPlan plane;
    GetPlan(plane, 0);
    if (!plane.EstVide()) {
      *p = plane.Projette(*p);
      if (Contient(p))
        return p;
    }
  }
  *p = GetProche(*p);
  return p;
}

double Contour::DistPtElem(XPoint3* p)
{
  if (Is(kRempli) && Contient(p))
    return 0.0;
  // PointProche overwrites its argument, and the distance must be measured from the original
  // point.
  XPoint3 q = *p;
  PointProche(&q);
  return Distance(*p, q);
}

void Contour::GetName(char* name)
{
  std::strcpy(name, "Contour");
}

std::int16_t Contour::ReadContour(TKuvFile* file, Disposition layout)
{
  std::int16_t err = 0;
  // The layouts differ in their leading fields: the current one has the inside colour, the
  // intermediate one lacks it, and the oldest also lacks the extremities and the normal, which get
  // fixed values here. From the reserve onwards all three are read alike.
  if (layout == Disposition::kCourante)
    err |= file->ReadColor(&fCouleurInt);
  if (layout == Disposition::kAncienne) {
    fExt0Type = fExt1Type = fExt2Type = 0;
    fExtVal = kExtValAncienne;
    fNormal = XVecteur3(0.0, 0.0, 1.0);
  } else {
    err |= file->Read(&fExt0Type);
    err |= file->Read(&fExt1Type);
    err |= file->Read(&fExt2Type);
    err |= file->Read(&fExtVal);
    err |= file->Read(&fNormal.x);
    err |= file->Read(&fNormal.y);
    err |= file->Read(&fNormal.z);
  }
  std::int32_t length = 0;
  err |= file->Read(&fReserve);
  err |= file->Read(&length);
  // length is not used until the reads before it have succeeded.
  if (err != 0)
    return err;
  // The data must fit the room the record has after its fixed part.
  if (length < 0 || std::uint64_t(length) > PlaceData(0))
    return platform::kFileBadParameter;
  // Restarting at 0 makes AddNewType and AddPt rebuild the data from its beginning. Their answers
  // need no test, because the total was checked against the room and each run is checked against
  // the total before it is added.
  fLongueurData = 0;
  std::int32_t lu = 0;
  while (lu < length && err == 0) {
    std::int16_t kind = 0, count = 0;
    err |= file->Read(&kind);
    err |= file->Read(&count);
    SousElContour entete{kind, count};
    // A run of 2 arcs takes 4 + 4 * 24 = 100 bytes. This must agree with what WriteContour counts,
    // or the loop would not end exactly on length.
    const std::int64_t octets = SousElContour::kTailleEntete + std::int64_t(entete.NbPoints()) * 24;
    if (err != 0 || count < 0 || lu + octets > length)
      return err != 0 ? err : platform::kFileBadParameter;
    AddNewType(kind, count);
    for (std::uint32_t i = 0; i < entete.NbPoints() && err == 0; ++i) {
      XPoint3 p;
      err |= file->Read(&p, 1);
      AddPt(&p);
    }
    lu += std::int32_t(octets);
  }
  return err;
}

std::int16_t Contour::Read(TKuvFile* file)
{
  std::int16_t err = ElementTEB::Read(file);
  // If the common part fails, the outline is not read, since its fields would be taken from the
  // wrong place.
  return err != 0 ? err : ReadContour(file, Disposition::kCourante);
}

std::int16_t Contour::Read190606(TKuvFile* file)
{
  std::int16_t err = ElementTEB::Read(file);
  return err != 0 ? err : ReadContour(file, Disposition::kIntermediaire);
}

std::int16_t Contour::Read170200(TKuvFile* file)
{
  std::int16_t err = ElementTEB::Read(file);
  return err != 0 ? err : ReadContour(file, Disposition::kAncienne);
}

std::int16_t Contour::WriteContour(TKuvFile* file)
{
  // The stored field is written rather than GetCouleurInt, so that an imposed colour does not
  // become permanent. The order of fields must match the current layout in ReadContour.
  const auto colour = std::int32_t(fCouleurInt);
  std::int16_t err = file->Write(&colour);
  err |= file->Write(&fExt0Type);
  err |= file->Write(&fExt1Type);
  err |= file->Write(&fExt2Type);
  err |= file->Write(&fExtVal);
  err |= file->Write(&fNormal.x);
  err |= file->Write(&fNormal.y);
  err |= file->Write(&fNormal.z);
  err |= file->Write(&fReserve);
  // Only what the walk reaches is written, with its own length.
  const std::vector<SousElPlace> parts = GetSousElems();
  // The length is computed from the runs before the first is written, because the reader needs it
  // ahead of them and refuses a run that passes it.
  std::int32_t length = 0;
  for (SousElPlace const& se : parts)
    length += std::int32_t(SousElContour::kTailleEntete + 24 * se.entete.NbPoints());
  err |= file->Write(&length);
  for (SousElPlace const& se : parts) {
    err |= file->Write(&se.entete.kind);
    err |= file->Write(&se.entete.count);
    for (std::uint32_t i = 0; i < se.entete.NbPoints(); ++i) {
      const XPoint3 p = LirePoint(se.debutPoints + 24 * i);
      err |= file->Write(&p, 1);
    }
  }
  return err;
}

std::int16_t Contour::Write(TKuvFile* file)
{
  std::int16_t err = ElementTEB::Write(file);
  return std::int16_t(err | WriteContour(file));
}

void Contour::DoNeedDiskSpace(std::int32_t& total)
{
  ElementTEB::DoNeedDiskSpace(total);
  // This must count the same bytes as WriteContour: the fixed fields, then a header and 24 bytes
  // per point for each run.
  total += kOwnDiskSize;
  for (SousElPlace const& se : GetSousElems())
    total += std::int32_t(SousElContour::kTailleEntete + 24 * se.entete.NbPoints());
}

void Contour::GetVElemParam(ElemParam* param)
{
  // The cast is not checked, so the record must be a ContourParam.
  auto* own = static_cast<ContourParam*>(param);
  own->fLineType.Set(std::int16_t(GetTexture()));
  own->fThickness.Set(std::int16_t(GetEpaisseur()));
  own->fHatchStyle.Set(GetBrosse());
  own->fClos = Is(kFerme) ? 1 : 0;
  // Despite its name, fSpare carries the filled flag.
  own->fSpare = Is(kRempli) ? 1 : 0;
  own->fOutlineToolsByte = Is(kMarqueMoteur) ? 1 : 0;
  own->fCont = Is(kContourVisible) ? 1 : 0;
  own->fUni = Is(kCouleurInterieure) ? 1 : 0;
  own->fFillColour.Set(GetCouleurInt());
  own->fColour.Set(GetCouleur(1));
  GetElemParam(param);
}

std::int32_t Contour::CoupeGreen(TDessin* d)
{
  std::uint8_t drawn = 0;
  // The visitor reports through the pointer to drawn, which becomes the answer. The outline goes
  // without its extremity mark, so the mark alone cannot count as a cut.
  PACoupePlan cut(d, &drawn);
  DoExplosionContourBase(cut);
  return drawn;
}

void Contour::Trace(TDessin* d)
{
  if (!Is(elemflag::kDisplayableInClip))
    return;
  PrepareTrace(d);
  d->DrawContour(*this);
  // The selection is traced last so that it comes on top of the outline.
  TraceSelection(d);
}

std::int16_t Contour::CalculEncombrement() const
{
  XPoint3 min, max;
  ProcEncombrement box(&min, &max);
  // The exploration that includes the extremity mark is used, so the box covers the mark as well
  // as the path.
  DoExplosionContour(box);
  SetEncombrement(&min, &max);
  return 1;
}

std::int16_t Contour::ModifierElem(TMatrice4* m, std::uint8_t mode)
{
  Modified();
  Historique* h = nullptr;
  // With a history, and unless mode is 1, the matrix is given to the history and the points are
  // left alone here.
  if (mode != 1 && GetHistorique(&h) == 0) {
    h->Modifier(m);
    return 1;
  }
  // The normal is a direction: moving both the origin and the origin plus the normal, then
  // subtracting, cancels the translation. A shift of (10, 0, 0) gives (10, 0, 1) - (10, 0, 0) =
  // (0, 0, 1). A scale may change its length, which GetNormal corrects in its answer.
  XPoint3 ends[2] = {XPoint3(), XPoint3() + fNormal};
  m->Transforme(ends, 2);
  fNormal = ends[1] - ends[0];
  for (SousElPlace const& se : GetSousElems())
    for (std::uint32_t i = 0; i < se.entete.NbPoints(); ++i) {
      XPoint3 p = LirePoint(se.debutPoints + 24 * i);
      m->Transforme(&p, 1);
      EcrirePoint(se.debutPoints + 24 * i, p);
    }
  return 1;
}

Historique* Contour::GetHistoriquePos()
{
  // The history follows the variable data. The clamp keeps its address within the record when the
  // stored length is negative or too large.
  const std::int32_t length = std::clamp<std::int32_t>(fLongueurData, 0, std::int32_t(PlaceData(0)));
  return reinterpret_cast<Historique*>(GetFirstSousElem() + length);
}

bool Contour::StyleDeBrosse(StyleHachure& style) const
{
  auto* list = fBase ? static_cast<SHachureListe*>(fBase->GetListeHachure()) : nullptr;
  if (!list)
    return false;
  // The style is copied while the list is held, since found points into it. The list is released
  // only if it was not locked on entry, so a caller's own lock survives.
  const bool wasLocked = list->IsLocked();
  StyleHachure* found = list->GetStyle(GetBrosse());
  if (found)
    style = *found;
  if (!wasLocked)
    list->Unlock();
  return found != nullptr;
}

void Contour::MajListeAnnexe(BaseDD* source)
{
  ElemBase::MajListeAnnexe(source);
  auto* own = fBase ? static_cast<SHachureListe*>(fBase->GetListeHachure()) : nullptr;
  auto* from = source ? static_cast<SHachureListe*>(source->GetListeHachure()) : nullptr;
  if (!own || !from)
    return;
  // The brush number has a meaning in the source's list alone, so the style is copied from there,
  // added to this database's list, and the outline takes the number it gets there. A style not
  // found, or not added, falls back to brush 1. The copy must be made before the source list is
  // unlocked.
  StyleHachure style;
  bool found = false;
  if (StyleHachure* s = from->GetStyle(GetBrosse())) {
    style = *s;
    found = true;
  }
  from->Unlock();
  const std::uint32_t id = found ? own->AddElem(&style) : 0;
  SetBrosse(id != 0 ? id : 1);
  own->Unlock();
}

std::vector<XPoint3> Contour::PolygonePremier() const
{
  std::vector<XPoint3> out;
  const std::vector<SousElPlace> parts = GetSousElems();
  if (parts.empty())
    return out;
  // Only the first run is taken; for a run of arcs its points serve as plain corners, without the
  // curve between them.
  for (std::uint32_t i = 0; i < parts[0].entete.NbPoints(); ++i)
    out.push_back(GetPnt(parts[0], i));
  return out;
}

bool Contour::GetStyleHachure(StyleHachureTrace& trace) const
{
  StyleHachure style;
  if (!StyleDeBrosse(style))
    return false;
  trace.type = style.GetKind();
  trace.texture = style.GetTexture();
  trace.epaisseur = style.GetEpaisseur();
  trace.couleur = style.GetCouleur(fBase, 0);
  trace.brosse = style.GetBrosse();
  // The spacing and pattern sizes are lengths of the drawing and follow the database's mapping, as
  // the points do.
  trace.espacement = MappedLength(style.GetEspacement());
  trace.largeurMotif = MappedLength(style.GetValeur(0));
  trace.hauteurMotif = MappedLength(style.GetValeur(1));
  return true;
}

bool Contour::PremierSousElemPoints(std::uint32_t& nbPoints) const
{
  const std::vector<SousElPlace> parts = GetSousElems();
  if (parts.empty() || parts[0].entete.kind != SousElContour::kPoints)
    return false;
  nbPoints = parts[0].entete.NbPoints();
  return true;
}

bool Contour::Converti(std::vector<XPoint3>& polygone) const
{
  // polygone is replaced even when the answer is false, which means fewer than the three points a
  // surface needs.
  polygone = PolygonePremier();
  return polygone.size() >= 3;
}

std::int32_t Contour::DoExplosion(ProcAction& v) const
{
  StyleHachure style;
  // The fill is sent before the outline so that the line is drawn over it.
  if (!Is(elemflag::kSimplified) && Is(kRempli) && StyleDeBrosse(style)) {
    v.ActionPlume(std::uint32_t(std::int32_t(style.GetTexture())), std::uint32_t(std::int32_t(style.GetEpaisseur())),
                  style.GetCouleur(fBase, 0), style.GetBrosse());
    v.ActionNormal(GetNormal(0));
    std::uint8_t kind = style.GetKind();
    // Unless the visitor's mode is 2, a brush fill is replaced by hatching.
    if (v.GetMode() != 2 && kind == StyleHachure::kBrosse)
      kind = StyleHachure::kHachure;
    if (!Is(kCouleurInterieure)) {
      if (kind == StyleHachure::kHachure)
        DoExplosionHachure(v);
      else if (kind == StyleHachure::kBrosse)
        DoExplosionFace(v);
      else if (kind == StyleHachure::kMotifVecteur)
        DoExplosionPatVec(v);
    }
  }
  if (Is(kContourVisible)) {
    // The pen is set again because the fill has left its own style in the visitor.
    v.ActionPlume(GetTexture(), GetEpaisseur(), GetCouleur(v.GetOwnColours() ? 1 : 0), 0);
    DoExplosionContour(v);
  }
  return 0;
}

std::int32_t Contour::DoExplosionContour(ProcAction& v) const
{
  const std::vector<SousElPlace> parts = GetSousElems();
  if (fExtVal != 0.0 && fExt0Type != 0 && !parts.empty() && parts[0].entete.NbPoints() >= 2) {
    XPoint3 p0 = GetPnt(parts[0], 0);
    const XPoint3 p1 = GetPnt(parts[0], 1);
    XVecteur3 direction = p1 - p0;
    // The mark points from the first point towards the second, and its size is mapped like the
    // coordinates. It is sent before the path is opened, so it does not interrupt it.
    direction.Normer(MappedLength(fExtVal));
    XVecteur3 normal = GetNormal(0);
    ElementPlat::DoExtremite(p0, direction, normal, fExt0Type, v);
  }
  return DoExplosionContourBase(v);
}

std::int32_t Contour::DoExplosionContourBase(ProcAction& v) const
{
  v.ActionPathStart();
  const std::vector<SousElPlace> parts = GetSousElems();
  // Every exit after ActionPathStart goes through this function, so the path is closed even when
  // the visitor stops the exploration, which is answered by 1.
  auto fin = [&v](std::int32_t answer) {
    v.ActionPathEnd();
    return answer;
  };
  for (SousElPlace const& se : parts) {
    const std::uint32_t n = se.entete.NbPoints();
    if (n == 0)
      continue;
    v.ActionPathMoveTo(GetPnt(se, 0));
    if (se.entete.kind == SousElContour::kPoints) {
      for (std::uint32_t i = 1; i < n; ++i)
        if (v.ActionPathLineTo(GetPnt(se, i)) != 0)
          return fin(1);
    } else {
      // Each arc runs from the current point through point i to point i + 1, all within the run;
      // a last point no arc reaches is joined by a line.
      XPoint3 courant = GetPnt(se, 0);
      // With 2 arcs there are 4 points: one arc goes from point 0 through 1 to 2, then i is 3 and
      // a line joins point 3. A single arc has 2 points and yields just a line.
      std::uint32_t i = 1;
      for (; i + 1 < n; i += 2) {
        const XPoint3 fin2 = GetPnt(se, i + 1);
        if (v.ActionArc(courant, fin2, GetPnt(se, i)) != 0)
          return fin(1);
        courant = fin2;
        v.ActionPathMoveTo(courant);
      }
      if (i < n && v.ActionPathLineTo(GetPnt(se, i)) != 0)
        return fin(1);
    }
  }
  // The closing line goes back to the first point of the first run, whatever the number of runs.
  if (Is(kFerme) && !parts.empty() && parts[0].entete.NbPoints() > 0)
    if (v.ActionPathLineTo(GetPnt(parts[0], 0)) != 0)
      return fin(1);
  return fin(0);
}
