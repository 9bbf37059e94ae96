// The measuring pass of the explode command and the per-element steps of the explode and
// contour-line commands.
#pragma once

#include "drawing/ProcExplose.h"

#include <cstdint>

class ElemBase;
class ProcDessin;

// Counts what an explosion will create, and the bytes of their records, without creating anything,
// so that the database can grow once before the creating pass.
class ProcExploseTaille : public ProcExplose {
public:
  ProcExploseTaille() = default;

  std::int32_t ActionSeg(XPoint3 const&, XPoint3 const&) override;
  std::int32_t ActionCer(XPoint3 const&, XPoint3 const&, XPoint3 const&) override;
  std::int32_t ActionArc(XPoint3 const&, XPoint3 const&, XPoint3 const&) override;
  std::int32_t ActionTxt(XPoint3 const&, XVecteur3 const&, XVecteur3 const&, double, double, const char*) override;

  // Counted in 64 bits: a sum past what one record store can hold fails the reservation rather than
  // wrapping round to a small one.
  std::uint64_t GetTaille() const { return fTaille; }
  std::uint32_t GetNombre() const { return fNombre; }

private:
  std::int32_t Compter(std::uint32_t taille);

  std::uint64_t fTaille = 0;
  std::uint32_t fNombre = 0;
};

// Whether an element takes part in an explosion: selected, not a segment, arc, opening or group, and
// not drawn with another element (0x800). A killed element waiting for compaction never does.
bool ParticipeExplosion(const ElemBase& e);
// One element of the measuring pass and of the creating pass: the origin is set and the element
// explodes into the procedure; the explosion's answer, or 1 when the element does not take part.
std::int32_t ActionExploseTaille(ElemBase* e, ProcExplose* p);
std::int32_t ActionExplosion(ElemBase* e, ProcExplose* p);
// One element of the contour-line pass: a selected element cuts its family by the working plane
// into the procedure.
void CalculCourbeNiveau(ElemBase* e, ProcDessin* p);
