// The drawing of a run's visible result: surfaces, then the lines over them.
#include "conversion/PersTrace.h"

#include "database/BaseDD.h"
#include "drawing/ProcAction.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/SHachureListe.h"
#include "elements/drafting/StyleHachure.h"
#include "foundation/BilanPers.h"
#include "foundation/TMatrice4.h"
#include "conversion/PersParcours.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PersSur.h"

namespace {

// Element flags of the outline that draws a section face's hatching: shown in every display, filled
// by its style, its border not drawn, drawn as one piece of a larger face.
constexpr std::uint32_t kFlagsAffiche = 0x7E0;
constexpr std::uint32_t kFlagsRempli = 0x60000000 | 0x80000000;
constexpr std::uint32_t kFlagBord = 0x10000000;
constexpr std::uint32_t kFlagMorceau = 0x1000;
constexpr std::uint32_t kFlagCopieCotation = 0x4000;

// Whether the face's hatch style is a bitmap pattern; a missing style counts as line hatching.
bool IsContourBitMap(PersFace const& f)
{
  BaseDD* base = f.GetHachure().GetBase();
  auto* list = base != nullptr ? static_cast<SHachureListe*>(base->GetListeHachure()) : nullptr;
  if (list == nullptr)
    return false;
  StyleHachure const* style = list->GetStyle(f.GetHachure().GetHachure());
  bool const bitmap = style != nullptr && style->GetKind() == StyleHachure::kBrosse;
  list->Unlock();
  return bitmap;
}

// Whether the face is a section face hatched with lines, which the line pass draws.
bool IsVraieHachure(PersFace const& f)
{
  return f.GetTypeFace() == kFaceHachuree && !IsContourBitMap(f);
}

// Hands each visible piece of a section face to `piece` as a four-point outline filled by the
// face's hatch style, its border not drawn, so that every output fills the pieces as one face.
template <class Piece>
void PourChaqueMorceauHachure(PersFace const& f, Piece&& piece)
{
  Contour4 outline;
  outline.FlagON(kFlagsAffiche | kFlagsRempli);
  outline.FlagOFF(kFlagBord);
  outline.SetBrosse(f.GetHachure().GetHachure());
  outline.SetBase(f.GetHachure().GetBase());
  outline.SetCouleur(f.GetAttribut().GetCouleurFac());
  struct Pieces {
    Contour4& outline;
    Piece& piece;
    void ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& e)
    {
      XPoint3 const p[4] = {a, b, c, e};
      outline.Set4Pt(p);
      outline.FlagON(kFlagMorceau);
      piece(static_cast<Contour&>(outline));
    }
  } pieces{outline, piece};
  f.BalayageSousFac(pieces);
}

void TraceHachure(PersFace const& f, TDessin* d)
{
  PourChaqueMorceauHachure(f, [d](Contour& outline) { outline.Trace(d); });
}

// The element behind a text or dimension face, handed to draw as the view shows it: a text when
// nothing hides any of it, a dimension placed by the transform the run saw it with.
template <class Draw>
void AvecSupport(PersFace const& f, Draw&& draw)
{
  Attribut const& a = f.GetAttribut();
  BaseDD* base = a.GetBase();
  ElemBase* source = base != nullptr && a.GetId() != 0 ? base->GetElem(a.GetId()) : nullptr;
  if (source == nullptr) {
    if (base != nullptr)
      base->Unlock();
    return;
  }
  if (f.GetTypeFace() == kFaceTexte) {
    if (const_cast<PersFace&>(f).VisibleGlobal() == kVI)
      draw(*source);
  } else if (const_cast<PersFace&>(f).VisibleGlobal() != kCA) {
    TMatrice4 saved;
    XVecteur3 translation;
    base->GetMatrice(&saved, &translation);
    std::uint8_t const used = base->UseMatrice();
    TMatrice4 const placement = f.GetCotation().GetMatrice();
    base->SetMatrice(&placement, nullptr);
    base->SetUseMatrice(1);
    draw(*source);
    base->SetMatrice(&saved, &translation);
    base->SetUseMatrice(used);
  }
  base->Unlock();
}

void TraceFaceSupport(PersFace const& f, TDessin* d)
{
  AvecSupport(f, [d](ElemBase& source) { source.Trace(d); });
}

// The surface pass: plain faces and facets filled, bitmap-pattern section faces filled with their
// pattern; line hatching, texts and dimensions wait for the line pass.
void TraceSurface(PersSur& s, TDessin* d, std::uint8_t lumiere)
{
  if (s.GetType() == PersObj::kFace) {
    auto& f = static_cast<PersFace&>(s);
    switch (f.GetTypeFace()) {
      case kFacePlaine:
        break;
      case kFaceHachuree:
        if (IsContourBitMap(f))
          TraceHachure(f, d);
        return;
      default:
        return;
    }
  }
  if (lumiere != 0)
    s.TraceFaceEclairee(d);
  else
    s.TraceFaceSimple(d);
}

void TraceFaceLigne(PersFace& f, TDessin* d)
{
  switch (f.GetTypeFace()) {
    case kFaceHachuree:
      if (IsVraieHachure(f))
        TraceHachure(f, d);
      break;
    case kFaceTexte:
    case kFaceCotation:
      TraceFaceSupport(f, d);
      break;
    default:
      break;
  }
}

bool EstSurface(std::int32_t type)
{
  return type == PersObj::kSurface || type == PersObj::kFacette || type == PersObj::kFace;
}

void TraceLigne(PersObj& o, TDessin* d)
{
  switch (o.GetType()) {
    case PersObj::kSegment: {
      auto& s = static_cast<PersSeg&>(o);
      s.GetAttribut().SelectPen(d);
      for (std::int32_t i = 0; i < s.GetNbSousElement(); ++i) {
        XPoint3 a = s.GetDebutSousElement(i);
        XPoint3 b = s.GetFinSousElement(i);
        d->DrawSegSansClip(a, b);
      }
      break;
    }
    case PersObj::kArc:
      static_cast<PersCer&>(o).Trace(d);
      break;
    case PersObj::kFace:
      TraceFaceLigne(static_cast<PersFace&>(o), d);
      break;
    case PersObj::kPoint:
      if (o.VisibleGlobal() != kCA) {
        auto& p = static_cast<PersPnt&>(o);
        p.GetAttribut().SelectPen(d);
        XPoint3 const at = p.GetPoint();
        d->DrawMarker(&at, 1, p.GetAttribut().GetCouleurSeg());
      }
      break;
    default:
      break;
  }
}

}  // namespace

void TraceOrdre(PersGroupe& objets, TDessin* d, std::uint8_t lumiere)
{
  PourChaqueObjet(objets, [d, lumiere](PersObj& o) {
    if (!EstSurface(o.GetType()))
      return;
    TraceSurface(static_cast<PersSur&>(o), d, lumiere);
  });
  PourChaqueObjet(objets, [d](PersObj& o) { TraceLigne(o, d); });
}

void ExploseResultat(PersGroupe& objets, ProcAction& pa)
{
  const auto plume = [&pa](Attribut const& a) {
    pa.ActionPlume(static_cast<std::uint32_t>(a.GetTextureSeg()), static_cast<std::uint32_t>(a.GetEpaisSeg()),
                   a.GetCouleurSeg(), a.GetBrosseSeg());
  };
  PourChaqueObjet(objets, [&](PersObj& o) {
    switch (o.GetType()) {
      case PersObj::kSegment: {
        auto& s = static_cast<PersSeg&>(o);
        plume(s.GetAttribut());
        for (std::int32_t i = 0; i < s.GetNbSousElement(); ++i)
          pa.ActionSeg(s.GetDebutSousElement(i), s.GetFinSousElement(i));
        break;
      }
      case PersObj::kArc: {
        auto& c = static_cast<PersCer&>(o);
        if (c.GetAttribut().EstVide())
          break;
        plume(c.GetAttribut());
        if (c.GetCoupSeg().VisibleGlobal() == kVI) {
          pa.ActionCer(c.GetDebut(), c.GetFin(), c.GetMillieu());
        } else if (c.GetCoupSeg().VisibleGlobal() == kPA) {
          for (std::int32_t i = 0; i < c.GetNbSousElement(); ++i)
            pa.ActionArc(c.GetDebutSousElement(i), c.GetFinSousElement(i), c.GetMillieuSousElement(i));
        }
        break;
      }
      case PersObj::kFace: {
        auto& f = static_cast<PersFace&>(o);
        if (f.GetTypeFace() == kFaceHachuree)
          PourChaqueMorceauHachure(f, [&pa](Contour const& outline) { outline.DoExplosion(pa); });
        else if (f.GetTypeFace() == kFaceTexte || f.GetTypeFace() == kFaceCotation)
          AvecSupport(f, [&pa](ElemBase& source) { source.DoExplosion(pa); });
        break;
      }
      case PersObj::kPoint:
        if (o.VisibleGlobal() != kCA) {
          auto& p = static_cast<PersPnt&>(o);
          plume(p.GetAttribut());
          pa.ActionPnt(p.GetPoint());
        }
        break;
      default:
        break;
    }
  });
}

void PersGroupe::Trace2(TDessin* d)
{
  Projection const* projection = d != nullptr ? d->GetProj() : nullptr;
  if (projection == nullptr)
    return;
  constexpr std::int32_t kMorceauxMax = 12;
  DevPointReel starts[kMorceauxMax];
  DevPointReel ends[kMorceauxMax];
  std::int32_t n = 0;
  auto same = [](DevPointReel const& a, DevPointReel const& b) { return a.x == b.x && a.y == b.y; };
  auto known = [&](DevPointReel const& a, DevPointReel const& b) {
    for (std::int32_t k = 0; k < n; ++k)
      if ((same(starts[k], a) && same(ends[k], b)) || (same(starts[k], b) && same(ends[k], a)))
        return true;
    return false;
  };
  for (PersObj* o = GetFirst(); o != nullptr && n < kMorceauxMax; o = GetNext(o)) {
    if (o->GetType() != PersObj::kSegment)
      continue;
    auto const& s = static_cast<PersSeg const&>(*o);
    for (std::int32_t i = 0; i < s.GetNbSousElement() && n < kMorceauxMax; ++i) {
      XPoint2 user[2] = {projection->Projette(s.GetDebutSousElement(i)), projection->Projette(s.GetFinSousElement(i))};
      // A piece seen end on: what is left of its segment is seen end on too.
      if (user[0].x == user[1].x && user[0].y == user[1].y)
        break;
      DevPointReel device[2];
      d->UserToDeviceCoord(user, device, 2);
      if (known(device[0], device[1]))
        continue;
      starts[n] = device[0];
      ends[n] = device[1];
      ++n;
    }
  }
  if (n == 0)
    return;
  d->StartPath();
  d->DrawSegRc(starts, ends, n, 0);
  d->EndPath();
}
