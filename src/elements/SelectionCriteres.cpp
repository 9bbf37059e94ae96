// Selection by criteria over the whole database.
#include "elements/SelectionCriteres.h"

#include "database/BaseDD.h"
#include "database/ElemD.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Cotation.h"
#include "elements/drafting/Texte.h"

namespace {

// Outlines and rooms compare their hatch only when they carry a hatch, and their line texture and
// thickness only when they carry an outline pen.
constexpr std::uint32_t kContourHasHatch = 0x40000000;
constexpr std::uint32_t kContourHasPen = 0x10000000;

bool IsContour(std::uint32_t type)
{
  // The kind is the low byte alone and the higher bits are ignored, so 11 and 0x2000000B both
  // count as an outline.
  return (type & 0xFF) == 11;
}

bool IsLineKind(std::uint32_t type)
{
  return type == elemtype::kSegment3 || type == elemtype::kCercle || IsContour(type);
}

// The pen criteria (texture, thickness): a segment or arc compares; an outline only with its pen.
bool PenMatches(ElemBase* e, std::uint32_t mine, std::uint32_t wanted)
{
  const std::uint32_t type = e->GetType();
  if (!IsLineKind(type))
    return false;
  // An outline without its pen flag has nothing to compare, so it passes instead of being refused
  // like the kinds that are not lines.
  if (IsContour(type) && !e->Is(kContourHasPen))
    return true;
  return mine == wanted;
}

bool DrawingsMatch(ElemBase* e, SelectParam& c)
{
  BaseDD* base = e->GetBase();
  DListe* drawings = base != nullptr ? base->GetDrawingListe() : nullptr;
  const std::uint32_t count = drawings != nullptr ? drawings->GetNbElem() : 0;
  const DFlag membership = e->GetDrawingFlag();
  // Drawings count from 1. One that is on in fAllDrawings is not compared; for the others,
  // membership must equal fDrawings both ways. With three drawings, 2 ignored and 1 wanted, an
  // element in 1 and 2 passes, while one in 1 and 3 fails at d = 3. Without a database or drawing
  // list, count is 0 and the element passes.
  for (std::uint32_t d = 1; d <= count; ++d)
    if (!c.fAllDrawings.IsOn(d) && membership.IsOn(d) != c.fDrawings.IsOn(d))
      return false;
  return true;
}

}  // namespace

// The criteria combine as "and", and the first mismatch ends the test. The drawings test has no
// tick of its own and is run whatever is ticked, so with nothing ticked it alone decides.
bool RepondAuxCriteres(ElemBase* e, SelectParam& c, TDessin* drawing)
{
  const std::uint32_t type = e->GetType();
  if (c.fByPlane != 0 && (drawing == nullptr || e->CoupeGreen(drawing) == 0))
    return false;
  if (c.fByColour != 0 && e->GetCouleur(1) != static_cast<std::uint32_t>(c.fColour))
    return false;
  if (c.fByLayer != 0 && e->GetCalque() != static_cast<std::uint32_t>(c.fLayer))
    return false;
  if (c.fByReference != 0 && e->GetReference() != static_cast<std::int32_t>(c.fReference))
    return false;
  if (!DrawingsMatch(e, c))
    return false;
  if (c.fByHatch != 0) {
    if (!IsContour(type))
      return false;
    if (e->Is(kContourHasHatch) && e->GetBrosse() != static_cast<std::uint32_t>(c.fHatchStyle))
      return false;
  }
  // The wanted value is cut to 16 bits and sign-extended, so a stored -1 is compared as 0xFFFFFFFF
  // and not as 65535.
  if (c.fByLineType != 0
      && !PenMatches(e, e->GetTexture(), static_cast<std::uint32_t>(static_cast<std::int16_t>(c.fLineType))))
    return false;
  if (c.fByThickness != 0
      && !PenMatches(e, e->GetEpaisseur(), static_cast<std::uint32_t>(static_cast<std::int16_t>(c.fThickness))))
    return false;
  // The type is tested before the cast, since GetStyleIndex may be called on a text only; the
  // dimension test below keeps the same order.
  if (c.fByTextStyle != 0
      && (type != elemtype::kTexte || static_cast<Texte*>(e)->GetStyleIndex() != static_cast<std::uint32_t>(c.fTextStyle)))
    return false;
  if (c.fByDimensionStyle != 0
      && ((type & 0xFF) != 12
          || static_cast<std::uint32_t>(static_cast<Cotation*>(e)->GetStyleIndex()) != static_cast<std::uint32_t>(c.fDimensionStyle)))
    return false;
  return true;
}

std::uint32_t SelectionnerParCriteres(BaseDD& base, SelectParam& criteria, CritereMode mode, TDessin* drawing)
{
  const bool openGL = drawing != nullptr && drawing->UseOpenGL() != 0;
  std::uint32_t changed = 0;
  const std::uint32_t count = base.GetNbElem();
  for (std::uint32_t id = 1; id <= count; ++id) {
    ElemBase* e = base.GetElem(id);
    if (e == nullptr)
      continue;
    // Taken before kSeulement clears the flag: an element that was selected and still matches goes
    // off and on again, yet is not counted as changed and keeps its display lists.
    const bool wasSelected = e->Is(elemflag::kSelected);
    // Clearing comes before the test and without a pickable check, so elements that do not match
    // end up deselected.
    if (mode == CritereMode::kSeulement)
      e->FlagOFF(elemflag::kSelected);
    if (RepondAuxCriteres(e, criteria, drawing)) {
      if (mode == CritereMode::kRetirer) {
        if (e->Is(elemflag::kPickableSelected))
          e->FlagOFF(elemflag::kSelected);
      } else if (e->Is(elemflag::kPickable)) {
        e->FlagON(elemflag::kSelected);
      }
    }
    if (e->Is(elemflag::kSelected) != wasSelected) {
      ++changed;
      if (openGL)
        e->FlagON(elemflag::kListStale | elemflag::kGreenListStale);
    }
  }
  // Released once the walk is over, after the last use of an element pointer.
  base.Unlock();
  return changed;
}
