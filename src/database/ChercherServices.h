// What the element searches and snapping ask of a drawing, of its pick volume and of the element kinds.
#pragma once

#include "foundation/XPoint.h"
#include "platform/system/Registration.h"

#include <cstdint>
#include <memory>

class ElemBase;
class TDessin;

// A pick volume around the line of sight of one pointer position, as the searches read it.
class ChercherViseur {
public:
  virtual ~ChercherViseur() = default;
  // Where the line of sight starts and where it aims.
  virtual XPoint3 GetObs() const = 0;
  virtual XPoint3 GetCible() const = 0;
  // Whether some part of the element lies inside the volume.
  virtual bool IsInSight(ElemBase* e) = 0;
  // Distance of p from the eye along the line of sight, and its distance from that line.
  virtual double DistanceOeil(XPoint3 const& p) const = 0;
  virtual double DistanceLat(XPoint3 const& p) const = 0;
};

// The drawing as the searches see it: its projection, its line of sight and its pick volume. The
// drawing layer registers it; without it the searches on screen find nothing.
class ChercherVueServices {
public:
  virtual ~ChercherVueServices() = default;
  // The drawing's image of p (TDessin::Projette) and the projection's own 2-D image of p.
  virtual XPoint2 ProjetteDessin(TDessin* d, XPoint3 const& p) = 0;
  virtual XPoint2 ProjetteProjection(TDessin* d, XPoint3 const& p) = 0;
  virtual bool EstDeTypeAxo(TDessin* d) = 0;
  virtual bool EstDeTypeConique(TDessin* d) = 0;
  // The observer: its point and its direction of sight.
  virtual XPoint3 GetObsPoint(TDessin* d) = 0;
  virtual XVecteur3 GetObsVecteur(TDessin* d) = 0;
  // Working coordinates to projection space, and a point moved along the line of sight onto the
  // working plane.
  virtual XPoint3 Trav3ToProj3(TDessin* d, XPoint3 const& p) = 0;
  virtual XPoint3 DeplaceTravail(TDessin* d, XPoint3 const& p) = 0;
  // Whether the drawing's hidden-line settings cut the model by sections.
  virtual bool IsCacheCoupe(TDessin* d) = 0;
  // The pick volume of p with tolerance tol, bounded by the box from min to max, its plane mask
  // computed; null when none can be had.
  virtual std::unique_ptr<ChercherViseur> GetViseur(TDessin* d, XPoint3 const& p, double tol, XPoint3 const& min,
                                                    XPoint3 const& max) = 0;
};

// What the searches ask of the element kinds beyond the element protocol. The element kinds
// register it; without it nothing is picked along the line of sight.
class ChercherElemServices {
public:
  virtual ~ChercherElemServices() = default;
  // Distances from a toward b at which the line crosses the faces of a wall block, counting only
  // the parts the drawing's sections leave (the uncut crossings are ElementEdits::FInterDroite);
  // at most capacity of them, the number written.
  virtual std::uint32_t FInterDroiteCoupe(ElemBase* wall, TDessin* d, XPoint3 const& a, XPoint3 const& b, double* t,
                                          std::uint32_t capacity) = 0;
  // The same for the geometry of an opening, cut by the sections when cut is set.
  virtual std::uint32_t InterDroiteOuverture(ElemBase* opening, TDessin* d, XPoint3 const& a, XPoint3 const& b,
                                             bool cut, double* t, std::uint32_t capacity) = 0;
  // Whether p lies outside the masonry of the opening's wall, or in one of its holes ('__VI'): a pick
  // that starts inside masonry stops at the first opening met.
  virtual bool IsInStoneVisible(ElemBase* opening, XPoint3 const& p) = 0;
  // Whether p, on the text's plane, lies inside the text.
  virtual bool TexteContient(ElemBase* text, XPoint3 const& p) = 0;
  // The point of the element (so within its box) nearest to the volume's line of sight; false
  // when there is none.
  virtual bool GetPointProche(ElemBase* e, ChercherViseur& sight, XPoint3* out) = 0;
};

using ChercherVueRegistration = platform::Registration<ChercherVueServices>;
using ChercherElemRegistration = platform::Registration<ChercherElemServices>;
