// Element visitors that measure or collect instead of drawing: bounding boxes, contour lines and
// the working-plane tests.
#pragma once

#include "drawing/ProcAction.h"
#include "foundation/XPlan.h"

#include <cstdint>
#include <memory>

class Table;

// Widens a caller's box with every segment, face, arc, circle and text an element emits; arcs and
// circles by their extreme points.
class ProcEncombrement : public ProcAction {
public:
  // The corners keep the values the caller gave them until the first primitive that sets them.
  ProcEncombrement(XPoint3* min, XPoint3* max);

  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  std::int32_t ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  std::int32_t ActionArc(XPoint3 const& debut, XPoint3 const& fin, XPoint3 const& intermediaire) override;
  std::int32_t ActionFac3(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override;
  std::int32_t ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) override;
  std::int32_t ActionTxt(XPoint3 const& origine, XVecteur3 const& hauteur, XVecteur3 const& largeur, double interligne,
                         double largeurParagraphe, const char* texte) override;

private:
  // Sets both corners to P when nothing has set them yet.
  void Commencer(XPoint3 const& P);
  void Elargir(XPoint3 const& P);

  bool fPremier = true;
  XPoint3* fMin;
  XPoint3* fMax;
};

// Collects the segments it receives as a table of points and a table of 1-based point pairs, for
// the contour-line command; every other primitive is ignored.
class ProcCourbeNiveau : public ProcDessin {
public:
  ProcCourbeNiveau(TDessin* drawing, std::int32_t mode);
  ~ProcCourbeNiveau() override;

  void ActionPlume(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
  std::int32_t ActionPnt(XPoint3 const&) override { return 0; }
  // Adds both ends and their pair; a segment whose points the table refuses is skipped whole.
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  std::int32_t ActionCer(XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return 0; }
  std::int32_t ActionArc(XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return 0; }
  std::int32_t ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return 0; }
  std::int32_t ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return 0; }
  std::int32_t ActionTxt(XPoint3 const&, XVecteur3 const&, XVecteur3 const&, double, double, const char*) override
  {
    return 0;
  }

  // Cells of one XPoint3, and of two 32-bit indices into the point table.
  Table* GetPoints() const { return fPoints.get(); }
  Table* GetSegments() const { return fSegments.get(); }

private:
  std::unique_ptr<Table> fPoints;
  std::unique_ptr<Table> fSegments;
};

// Sets a byte its creator owns when a segment the element emits touches or crosses the drawing's
// working plane; everything else is drawn as the screen procedure draws it.
class PACoupePlan : public ProcDessin {
public:
  PACoupePlan(TDessin* drawing, std::uint8_t* resultat);
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;

private:
  std::uint8_t* fResultat;
  XPlan fPlan;
};

// Sets a byte its creator owns when the element's cut by the working plane holds a segment of
// positive length.
class PAInGreen : public ProcDessin {
public:
  PAInGreen(TDessin* drawing, std::uint8_t* resultat);
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;

private:
  std::uint8_t* fResultat;
};
