// Element visitors' default behaviour, and the database walk that drives them.
#include "drawing/ProcAction.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "drawing/DessinServicesTDessin.h"
#include "drawing/TDessin.h"
#include "hiddenline/core/PersCodes.h"
#include "platform/system/Utf.h"

// Visitors receive an element's geometry as points, segments, paths, arcs and text, and ProcDessin
// turns each into calls on its drawing. BaseDD::Do feeds them the database, choosing explosion or
// drawing by the visitor's mode. Constructing any visitor first makes sure the element drawing
// services are registered.
ProcAction::ProcAction()
{
  InstallElemDessinServices();
}

std::int32_t ProcAction::ActionPathMoveTo(XPoint3 const& p)
{
  fPathPoint = p;
  return 0;
}

std::int32_t ProcAction::ActionPathLineTo(XPoint3 const& p)
{
  // A visitor that handles only segments thus receives paths too: a move to A, then lines to B and
  // C, give A-B and B-C.
  ActionSeg(fPathPoint, p);
  fPathPoint = p;
  return 0;
}

std::int32_t ProcAction::ActionNormal(XVecteur3 const& n)
{
  fNormal = n;
  return 0;
}

ProcDessin::ProcDessin(TDessin* drawing, std::int32_t mode) : fDessin(drawing)
{
  fMode = mode;
}

void ProcDessin::ActionPlume(std::uint32_t lineType, std::uint32_t width, std::uint32_t colour, std::uint32_t pattern)
{
  fDessin->SelectPen(lineType, width, colour);
  fDessin->SelectBrush(pattern, colour);
  // Kept because ActionPnt passes the colour to the marker itself.
  fColour = colour;
  fPattern = pattern;
}

std::int32_t ProcDessin::ActionPnt(XPoint3 const& p)
{
  fDessin->StartPath();
  fDessin->DrawMarker(&p, 1, fColour);
  fDessin->EndPath();
  return 0;
}

std::int32_t ProcDessin::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  fDessin->StrokeSeg(a, b);
  return 0;
}

std::int32_t ProcDessin::ActionPathStart()
{
  fDessin->StartPath();
  return 0;
}

std::int32_t ProcDessin::ActionPathMoveTo(XPoint3 const& p)
{
  fPathPoint = p;
  fPathStarted = true;
  return 0;
}

std::int32_t ProcDessin::ActionPathLineTo(XPoint3 const& p)
{
  // The flag is 1 only for the first segment after a move: move A, line B, line C passes 1 for A-B
  // and 0 for B-C.
  fDessin->DrawSeg(fPathPoint, p, fPathStarted ? 1 : 0);
  fPathPoint = p;
  fPathStarted = false;
  return 0;
}

std::int32_t ProcDessin::ActionPathEnd()
{
  fDessin->EndPath();
  return 0;
}

std::int32_t ProcDessin::ActionCer(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c)
{
  fDessin->DrawCercle(a, b, c, true);
  return 0;
}

std::int32_t ProcDessin::ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle)
{
  fDessin->DrawCercle(start, end, middle, false);
  return 0;
}

std::int32_t ProcDessin::ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width,
                                   double spacing, double paragraphWidth, const char* text)
{
  if (height.EstVide() || width.EstVide() || text == nullptr)
    return 0;
  ClipVue* clip = fDessin->GetClipVue();
  // Only the origin is tested, so a text is dropped or drawn as a whole.
  if (clip != nullptr && fDessin->GetClipCourant() && clip->ExactVoirP(*fDessin->GetClipCourant(), origin) == kCA)
    return 0;
  platform::MacRomanToUtf16(text, fTexte);
  fDessin->DrawText(origin, height, width, spacing, paragraphWidth, fTexte);
  return 0;
}

std::int16_t BaseDD::Do(ProcAction& p)
{
  // Remembered so that a base already locked by the caller stays locked after the walk.
  bool wasLocked = IsLocked();
  // Element numbers start at 1, and a number without an element is skipped.
  for (std::uint32_t id = 1; id <= GetNbElem(); ++id) {
    ElemBase* e = GetElem(id);
    if (!e || p.ActionOnElem(e) == 0)
      continue;
    // Modes 1 and 2 explode. Mode 3 draws, but only for a ProcDessin; with any other mode the
    // element gets nothing beyond ActionOnElem.
    if (p.GetMode() == 1 || p.GetMode() == 2)
      e->DoExplosion(p);
    else if (auto* drawing = dynamic_cast<ProcDessin*>(&p); drawing && p.GetMode() == 3)
      e->DoTrace(*drawing);
  }
  if (!wasLocked)
    Unlock();
  return 0;
}
