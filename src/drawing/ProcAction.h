// Element visitors: the primitives every element emits, and the screen drawing visitor's fields.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>
#include <string>

class ElemBase;
class StyleTexte;
class TDessin;

// Receives the stream of primitives an element describes itself with. What happens to them is the
// subclass's business; every answer but ActionPlume's is a status, 0 telling the emitter to go on.
class ProcAction {
public:
  // Installs the element base's default family drawing and explosion (InstallElemDessinServices)
  // when none is: an element is only drawn or exploded into a visitor, so one is always there first.
  ProcAction();
  virtual ~ProcAction() = default;

  // Whether the database walk runs this visitor on the element; the base accepts every one.
  virtual std::int32_t ActionOnElem(ElemBase*) { return 1; }
  virtual void ActionPlume(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {}
  virtual std::int32_t ActionPnt(XPoint3 const&) { return 0; }
  virtual std::int32_t ActionSeg(XPoint3 const&, XPoint3 const&) { return 0; }
  virtual std::int32_t ActionPathStart() { return 0; }
  virtual std::int32_t ActionPathMoveTo(XPoint3 const& p);
  // Draws the segment from the path point to p through ActionSeg, whose answer is not passed on.
  virtual std::int32_t ActionPathLineTo(XPoint3 const& p);
  virtual std::int32_t ActionPathEnd() { return 0; }
  // A full circle through three of its points.
  virtual std::int32_t ActionCer(XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }
  // An arc from start through middle to end.
  virtual std::int32_t ActionArc(XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }
  virtual std::int32_t ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }
  virtual std::int32_t ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) { return 0; }
  // A face the consumer may fill with the current pattern as a texture.
  virtual std::int32_t ActionFac4T(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d)
  {
    return ActionFac4(a, b, c, d);
  }
  virtual std::int32_t ActionStyleTxt(StyleTexte&) { return 0; }
  virtual std::int32_t ActionTxt(XPoint3 const&, XVecteur3 const&, XVecteur3 const&, double, double, const char*)
  {
    return 0;
  }
  virtual std::int32_t ActionNormal(XVecteur3 const& n);

  // Which element operation the database walk runs: 1 or 2 explode, 3 draw, others nothing.
  std::int32_t GetMode() const { return fMode; }
  void SetMode(std::int32_t mode) { fMode = mode; }
  XVecteur3 GetNormal() const { return fNormal; }
  bool GetOwnColours() const { return fOwnColours; }
  void SetOwnColours(bool own) { fOwnColours = own; }
  XPoint3 GetPathPoint() const { return fPathPoint; }

protected:
  std::int32_t fMode = 1;
  XVecteur3 fNormal;
  bool fOwnColours = false;
  XPoint3 fPathPoint;
};

// The screen drawing visitor: turns primitives into calls on a drawing. Faces are not drawn.
class ProcDessin : public ProcAction {
public:
  ProcDessin(TDessin* drawing, std::int32_t mode);

  void ActionPlume(std::uint32_t lineType, std::uint32_t width, std::uint32_t colour, std::uint32_t pattern) override;
  std::int32_t ActionPnt(XPoint3 const& p) override;
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  std::int32_t ActionPathStart() override;
  std::int32_t ActionPathMoveTo(XPoint3 const& p) override;
  std::int32_t ActionPathLineTo(XPoint3 const& p) override;
  std::int32_t ActionPathEnd() override;
  std::int32_t ActionCer(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override;
  std::int32_t ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;
  std::int32_t ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return 0; }
  std::int32_t ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return 0; }
  // In the drawing's current text style; nothing when a vector is null or the clip hides the origin.
  std::int32_t ActionTxt(XPoint3 const& origin, XVecteur3 const& height, XVecteur3 const& width, double spacing,
                         double paragraphWidth, const char* text) override;

  virtual bool GreenFirst() const { return fGreenFirst; }
  TDessin* GetDessin() const { return fDessin; }
  std::uint32_t GetColour() const { return fColour; }
  std::uint32_t GetPattern() const { return fPattern; }

protected:
  TDessin* fDessin;
  bool fGreenFirst = false;
  // Neutral until the first pen and the first path point arrive.
  std::uint32_t fColour = 0;
  std::uint32_t fPattern = 0;
  bool fPathStarted = false;
  // The text being drawn in UTF-16, its room kept from one text to the next.
  std::u16string fTexte;
};
