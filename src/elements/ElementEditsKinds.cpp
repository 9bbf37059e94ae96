// The one element-edits implementation: each entry goes to the kind that answers it.
#include "elements/ElementEditsKinds.h"

#include "database/ElementEdits.h"
#include "elements/drafting/DraftingFabriques.h"
#include "elements/drafting/Intersection.h"
#include "elements/drafting/IntersectionEdits.h"
#include "foundation/XPoint.h"

namespace {

// The edits of the drafting kinds. The wall-block, opening and mesh entries answer as if no kind
// could do them (-1, none) until those kinds register their own.
class EditsDesElements : public ElementEdits {
public:
  std::int16_t Elargir(ElemBase*, XPoint3*, double, std::int16_t, std::uint8_t) override { return -1; }
  std::int16_t ForceLargeur(ElemBase*, double, std::int16_t) override { return -1; }
  std::int16_t ForceLargeurSym(ElemBase*, double, std::int16_t) override { return -1; }
  std::int16_t Dep4Faces(ElemBase*, XPoint3*, XPoint3*) override { return -1; }
  std::int16_t ChangeCoin(ElemBase*, XPoint3*, std::int16_t) override { return -1; }
  std::int16_t RotFace(ElemBase*, double*, std::int16_t, std::int16_t) override { return -1; }
  std::int16_t RotFace(ElemBase*, XPoint3*, std::int16_t, std::int16_t) override { return -1; }
  std::int16_t ForceFaceAng(ElemBase*, double*, std::int16_t, std::int16_t, std::uint8_t) override { return -1; }
  std::uint32_t GetVisibilite(ElemBase*) override { return 0; }
  void SetVisibilite(ElemBase*, std::uint32_t) override {}
  std::int16_t IntersectionBlocT(ElemBase*, ElemBase*, std::int16_t, std::int16_t) override { return 0; }
  std::int16_t IntersectionBlocL(ElemBase*, ElemBase*, std::int16_t*, std::int16_t*) override { return 0; }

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
  void Allonger(ElemBase* segment, XPoint3 p, std::int16_t end) override { draftingedits::Allonger(segment, p, end); }
  void GetArcPoints(const ElemBase* arc, XPoint3* start, XPoint3* end, XPoint3* middle) override
  {
    draftingedits::GetArcPoints(arc, start, end, middle);
  }

  std::int32_t GetTypeMF(const ElemBase*) override { return -1; }

  std::int16_t IntersectionElement(ElemBase* a, ElemBase* b, XPoint3* out) override
  {
    return ::IntersectionElement(a, b, out);
  }
  std::int32_t FInterDroite(ElemBase*, XPoint3&, XPoint3&, double*, std::int32_t) override { return 0; }
};

}  // namespace

void RegisterElementServices()
{
  static EditsDesElements edits;
  ElementEditsRegistration::Set(&edits);
  RegisterDraftingFabriques();
}
