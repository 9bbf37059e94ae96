// The drawing reference placing tools of layout sheets: a reference of the current 2-D library
// entry at one click (2100), or fitted into the rectangle of a drag (2105).
#pragma once

#include "tools/FonctionT.h"

#include <cstdint>

class Accessoire2D;

// Places a drawing reference at the palette's scale where the sheet is clicked (2100).
class FoncPoseDrawing : public FonctionT {
public:
  explicit FoncPoseDrawing(std::uint32_t command);
  // The reference under the pointer as its bounding box.
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // The reference built for constrained point p, its history run, the database locked; null with
  // the database unlocked (message 172 when the library is missing). Reserved, never added.
  Accessoire2D* CalculNewDrawing(const PntC& p);
};

// Places a drawing reference clipped and fitted to the rectangle from the press to the release
// (2105).
class FoncPoseDrawingFit : public FonctionT {
public:
  explicit FoncPoseDrawingFit(std::uint32_t command);
  // After the press, the rectangle's outline to the pointer.
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // The reference whose frame runs from the first click to p, fitted into it, the database
  // locked; null with the database unlocked. Reserved, never added.
  Accessoire2D* CalculNewDrawing(const PntC& p);

protected:
  // The rectangle outline from the first click's point to p.
  void TraceRectangle(const XPoint3& p) const;
  // Builds and adds the fitted reference for the two clicks; clicks made return to 0.
  void PoseReference();
};

// The four corners of the rectangle spanned by p1 and p2, the third one at p2's height and the
// others at p1's, in the order clip frames keep them.
void CoinsRectangle(const XPoint3& p1, const XPoint3& p2, XPoint3 (&corners)[4]);

// A scratch reference drawn once as its box, then destroyed (its content with it) and the
// database unlocked.
void TraceReferenceBrouillon(BaseDD& base, Accessoire2D* reference, TDessin* drawing);
