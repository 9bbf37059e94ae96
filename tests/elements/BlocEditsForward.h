// Test double of the element edits: the building kinds' own answers, for tests and benchmarks that
// replay junctions and modification records on real wall blocks.
#pragma once

#include "database/ElementEdits.h"
#include "elements/building/BuildingEdits.h"
#include "foundation/XPoint.h"

namespace blocstand {

// The element edits with the building kinds' own answers; the drafting entries answer "none".
class BuildingEditsForward final : public ElementEdits {
public:
  BuildingEditsForward() : fPrevious(ElementEditsRegistration::Set(this)) {}
  ~BuildingEditsForward() override { ElementEditsRegistration::Set(fPrevious); }
  BuildingEditsForward(const BuildingEditsForward&) = delete;
  BuildingEditsForward& operator=(const BuildingEditsForward&) = delete;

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
  std::int16_t IntersectionBlocL(ElemBase* a, ElemBase* b, std::int16_t* f1, std::int16_t* f2) override
  {
    return buildingedits::IntersectionBlocL(a, b, f1, f2);
  }
  void GetSegmentEnds(const ElemBase*, XPoint3*, XPoint3*) override {}
  void SetSegmentEnds(ElemBase*, XPoint3 const*, XPoint3 const*) override {}
  XVecteur3 GetDir(const ElemBase*) override { return {}; }
  bool IsCoherentSegment(const ElemBase*) override { return false; }
  void Allonger(ElemBase*, XPoint3, std::int16_t) override {}
  void GetArcPoints(const ElemBase*, XPoint3*, XPoint3*, XPoint3*) override {}
  std::int32_t GetTypeMF(const ElemBase*) override { return -1; }
  std::int16_t IntersectionElement(ElemBase*, ElemBase*, XPoint3*) override { return -1; }
  std::int32_t FInterDroite(ElemBase*, XPoint3&, XPoint3&, double*, std::int32_t) override { return 0; }

private:
  ElementEdits* fPrevious;
};

}  // namespace blocstand
