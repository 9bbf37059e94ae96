// What the database check asks of the element kinds and of the hidden-line engine.
#pragma once

#include "foundation/XPoint.h"
#include "platform/system/Registration.h"

#include <cstdint>

class ElemBase;
class XPlan;

// The element-kind and engine answers the database check needs. The element kinds and the engine
// register it; without it the checks that need these answers find nothing to repair.
class CleanUpServices {
public:
  virtual ~CleanUpServices() = default;
  // Wall blocks: whether the geometry is consistent; the four bottom and four top corners; the
  // face moved onto a plane.
  virtual bool BlocEstCoherent(ElemBase* bloc) = 0;
  virtual void GetPtBasHaut(ElemBase* bloc, XPoint3 bottom[4], XPoint3 top[4]) = 0;
  virtual void AjusteSurPlan(ElemBase* bloc, XPlan const& plane, std::uint32_t face) = 0;
  // Whether four points lie in one plane.
  virtual bool EstCoplanaire(XPoint3 const face[4]) = 0;
  // The engine's verdict: whether some part of the opening's outline lies inside its block.
  virtual bool OuvDansBloc(ElemBase* opening, ElemBase* bloc) = 0;
  // The end point of a linear dimension.
  virtual XPoint3 GetExtremite(ElemBase* dimension) = 0;
  // The kind (0 to 5) of a mesh, and whether the block has a junction child of that kind.
  virtual std::uint32_t GetTypeMF(ElemBase* mesh) = 0;
  virtual bool HasEnfantRaccord(ElemBase* bloc, std::uint32_t kind) = 0;
  // Makes the parts of the block in mask visible.
  virtual void VisibiliteON(ElemBase* bloc, std::uint32_t mask) = 0;
  // Whether an arc, a segment is not degenerate.
  virtual bool CercleEstCoherent(ElemBase* arc) = 0;
  virtual bool SegmentEstCoherent(ElemBase* segment) = 0;
};

using CleanUpRegistration = platform::Registration<CleanUpServices>;
