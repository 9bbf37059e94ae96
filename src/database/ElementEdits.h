// What junctions, modification records and constrained points ask of wall blocks, openings,
// segments, arcs and meshes.
#pragma once

#include "platform/system/Registration.h"

#include <cstdint>

class ElemBase;
struct XPoint3;
struct XVecteur3;

// The element kinds' own edits and answers, registered by the building and drafting elements.
// Without it every edit answers -1 (cannot) and every question answers "none".
class ElementEdits {
public:
  virtual ~ElementEdits() = default;

  // Wall blocks and openings; each answers 0 when done, -1 when it cannot.
  virtual std::int16_t Elargir(ElemBase* block, XPoint3* p, double d, std::int16_t face, std::uint8_t option) = 0;
  virtual std::int16_t ForceLargeur(ElemBase* block, double width, std::int16_t face) = 0;
  virtual std::int16_t ForceLargeurSym(ElemBase* block, double width, std::int16_t face) = 0;
  virtual std::int16_t Dep4Faces(ElemBase* block, XPoint3* p1, XPoint3* p2) = 0;
  virtual std::int16_t ChangeCoin(ElemBase* block, XPoint3* p, std::int16_t corner) = 0;
  virtual std::int16_t RotFace(ElemBase* block, double* angle, std::int16_t a, std::int16_t b) = 0;
  virtual std::int16_t RotFace(ElemBase* block, XPoint3* p, std::int16_t a, std::int16_t b) = 0;
  virtual std::int16_t ForceFaceAng(ElemBase* block, double* angle, std::int16_t a, std::int16_t b,
                                    std::uint8_t option) = 0;
  // The block's part-visibility word.
  virtual std::uint32_t GetVisibilite(ElemBase* block) = 0;
  virtual void SetVisibilite(ElemBase* block, std::uint32_t word) = 0;
  // Moves face1 of the father onto the plane of face2 of the mother; non-zero on success.
  virtual std::int16_t IntersectionBlocT(ElemBase* father, ElemBase* mother, std::int16_t face1,
                                         std::int16_t face2) = 0;
  // Reshapes both blocks to meet in an L, possibly rewriting the faces; 1 on success.
  virtual std::int16_t IntersectionBlocL(ElemBase* a, ElemBase* b, std::int16_t* face1, std::int16_t* face2) = 0;

  // Segments.
  virtual void GetSegmentEnds(const ElemBase* segment, XPoint3* p1, XPoint3* p2) = 0;
  virtual void SetSegmentEnds(ElemBase* segment, XPoint3 const* p1, XPoint3 const* p2) = 0;
  // Second end minus first end, through the database's transform when it is on.
  virtual XVecteur3 GetDir(const ElemBase* segment) = 0;
  virtual bool IsCoherentSegment(const ElemBase* segment) = 0;
  virtual void Allonger(ElemBase* segment, XPoint3 p, std::int16_t end) = 0;

  // Arcs: start, end and intermediate point.
  virtual void GetArcPoints(const ElemBase* arc, XPoint3* start, XPoint3* end, XPoint3* middle) = 0;

  // Meshes: the kind, for a face mesh the number of the block face it covers.
  virtual std::int32_t GetTypeMF(const ElemBase* mesh) = 0;

  // The intersection point of two elements; -1 for a pair of kinds that does not meet.
  virtual std::int16_t IntersectionElement(ElemBase* a, ElemBase* b, XPoint3* out) = 0;
  // Distances from `from` toward `to` at which the element's family crosses the line; how many.
  virtual std::int32_t FInterDroite(ElemBase* e, XPoint3& from, XPoint3& to, double* t, std::int32_t max) = 0;
};

using ElementEditsRegistration = platform::Registration<ElementEdits>;
