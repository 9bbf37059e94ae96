// The one element-edits implementation: each entry goes to the kind that answers it.
#include "elements/ElementEditsKinds.h"

#include "database/ElementEdits.h"
#include "elements/ChercherElemKinds.h"
#include "elements/CleanUpKinds.h"
#include "elements/building/MaillageFabrique.h"
#include "elements/building/BuildingEdits.h"
#include "elements/building/MultiFace.h"
#include "elements/drafting/DraftingFabriques.h"
#include "elements/drafting/Intersection.h"
#include "elements/drafting/IntersectionEdits.h"
#include "foundation/XPoint.h"

namespace {

// The edits of the building and drafting kinds.
class EditsDesElements : public ElementEdits {
public:
  // This and the other building edits pass their arguments through unchanged and hand back the
  // result code of the buildingedits function, so argument checks and geometry rules belong there.
  std::int16_t Elargir(ElemBase* b, XPoint3* p, double d, std::int16_t f, std::uint8_t o) override
  {
    return buildingedits::Elargir(b, p, d, f, o);
  }
  std::int16_t ForceLargeur(ElemBase* b, double w, std::int16_t f) override { return buildingedits::ForceLargeur(b, w, f); }
  std::int16_t ForceLargeurSym(ElemBase* b, double w, std::int16_t f) override
  {
    return buildingedits::ForceLargeurSym(b, w, f);
  }
  std::int16_t Dep4Faces(ElemBase* b, XPoint3* p1, XPoint3* p2) override { return buildingedits::Dep4Faces(b, p1, p2); }
  std::int16_t ChangeCoin(ElemBase* b, XPoint3* p, std::int16_t e) override { return buildingedits::ChangeCoin(b, p, e); }
  std::int16_t RotFace(ElemBase* b, double* a, std::int16_t e, std::int16_t f) override
  {
    return buildingedits::RotFace(b, a, e, f);
  }
  // Overload chosen by the type of the second argument: a double pointer goes to the version
  // above, a point to this one. A bare nullptr would fit both and not compile.
  std::int16_t RotFace(ElemBase* b, XPoint3* p, std::int16_t e, std::int16_t f) override
  {
    return buildingedits::RotFace(b, p, e, f);
  }
  std::int16_t ForceFaceAng(ElemBase* b, double* a, std::int16_t e, std::int16_t f, std::uint8_t o) override
  {
    return buildingedits::ForceFaceAng(b, a, e, f, o);
  }
  std::uint32_t GetVisibilite(ElemBase* b) override { return buildingedits::GetVisibilite(b); }
  void SetVisibilite(ElemBase* b, std::uint32_t w) override { buildingedits::SetVisibilite(b, w); }
  std::int16_t IntersectionBlocT(ElemBase* a, ElemBase* b, std::int16_t f1, std::int16_t f2) override
  {
    return buildingedits::IntersectionBlocT(a, b, f1, f2);
  }
  // The faces travel by pointer here, whereas IntersectionBlocT takes them by value, so only this
  // variant lets the callee write to the caller's face numbers.
  std::int16_t IntersectionBlocL(ElemBase* a, ElemBase* b, std::int16_t* f1, std::int16_t* f2) override
  {
    return buildingedits::IntersectionBlocL(a, b, f1, f2);
  }

  // From here the segment and arc entries go to draftingedits; results come back through the
  // caller's pointers, which are forwarded without a null test.
  void GetSegmentEnds(const ElemBase* segment, XPoint3* p1, XPoint3* p2) override
  {
    draftingedits::GetSegmentEnds(segment, p1, p2);
  }
  void SetSegmentEnds(ElemBase* segment, XPoint3 const* p1, XPoint3 const* p2) override
  {
    draftingedits::SetSegmentEnds(segment, p1, p2);
  }
  XVecteur3 GetDir(const ElemBase* segment) override { return draftingedits::GetDir(segment); }
  bool IsCoherentSegment(const ElemBase* segment) override { return draftingedits::IsCoherentSegment(segment); }
  // The point is a copy, so the caller's own point cannot change.
  void Allonger(ElemBase* segment, XPoint3 p, std::int16_t end) override { draftingedits::Allonger(segment, p, end); }
  void GetArcPoints(const ElemBase* arc, XPoint3* start, XPoint3* end, XPoint3* middle) override
  {
    draftingedits::GetArcPoints(arc, start, end, middle);
  }

  // Gives -1 both for a null pointer and for an element that is not a mesh, so a caller needs no
  // type test of its own first.
  std::int32_t GetTypeMF(const ElemBase* mesh) override
  {
    // Must come before the cast below, which is unchecked and valid only for a MultiFace.
    if (!mesh || mesh->GetType() != elemtype::kMultiFace)
      return -1;
    return static_cast<const MultiFace*>(mesh)->GetTypeMF();
  }

  std::int16_t IntersectionElement(ElemBase* a, ElemBase* b, XPoint3* out) override
  {
    // The leading :: picks the free function; without it the name would resolve to this member,
    // which would call itself without end.
    return ::IntersectionElement(a, b, out);
  }
  std::int32_t FInterDroite(ElemBase*, XPoint3&, XPoint3&, double*, std::int32_t) override { return 0; }
};

}  // namespace

// Replaces nothing on a second call as far as the edits go, since the same object is registered
// again.
void RegisterElementServices()
{
  // A function-local static is built on the first call and lives until the program ends, so the
  // pointer handed to the registration stays valid after this function returns. The class holds no
  // fields, so one instance serves all callers.
  static EditsDesElements edits;
  ElementEditsRegistration::Set(&edits);
  RegisterDraftingFabriques();
  RegisterChercherElemServices();
  RegisterCleanUpServices();
  RegisterMaillageFabrique();
}
