// The VRML 2.0 writer's element visitor: one shape line per face, segment, arc and circle.
#pragma once

#include "drawing/ProcAction.h"
#include "exchange/export/ExportText.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class BaseDD;
class TKuvFile;

// The points of an arc through three points, start to end, in steps of about ten degrees (at
// least one step), or of the full circle through them at every ten degrees (37 points, the last
// repeating the first), in place of what points held.
void ArcPoints(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle, std::vector<XPoint3>& points);
void CirclePoints(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, std::vector<XPoint3>& points);

// Writes the primitives of the top-level elements as VRML shapes in the pen's colour, coordinates
// in metres; texts and points give nothing.
class ProcExport : public ProcAction {
public:
  ProcExport(BaseDD* base, TKuvFile* file);

  // Elements that are not part of another one, not attached meshes, and displayable.
  std::int32_t ActionOnElem(ElemBase* e) override;
  void ActionPlume(std::uint32_t, std::uint32_t, std::uint32_t colour, std::uint32_t) override;
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  std::int32_t ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  std::int32_t ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;
  std::int32_t ActionFac3(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  std::int32_t ActionFac4(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, XPoint3 const& p4) override;
  // Looks the style up in the database's text styles without adding it: an export never changes
  // the document.
  std::int32_t ActionStyleTxt(StyleTexte& style) override;
  std::int32_t ActionTxt(XPoint3 const&, XVecteur3 const&, XVecteur3 const&, double, double, const char*) override
  {
    return 0;
  }

  std::uint32_t GetStyleIndex() const { return fStyle; }
  // Writes what is pending; the OR of the codes of every write so far.
  std::int16_t GetError() { return fLine.Flush(); }
  // Writes text as it stands (the file's header and end).
  void WriteRaw(const char* text);

private:
  enum class Geometry { kLines, kFaces };
  // "Shape { ... diffuseColor r g b emissiveColor r g b}} geometry Indexed...Set {coord Coordinate
  // { point [" with the pen's colour: lines give it off whole, faces only in part so that a viewer's
  // light shades them.
  void ShapeStart(Geometry geometry);
  void PointList(std::initializer_list<XPoint3 const*> points);
  void Polyline(std::vector<XPoint3> const& points, bool closing);

  BaseDD* fBase;
  ExportLine fLine;
  // The pen's colour; line type, width and pattern have no VRML form.
  std::uint32_t fColour;
  // The appearance texts of fColour for lines and for faces, made again only when the pen's colour
  // changes: the elements keep one pen for many shapes.
  std::array<std::string, 2> fApparence;
  std::array<bool, 2> fApparenceAJour{};
  std::uint32_t fStyle = 0;
  // The points of the arc or circle being written, kept for the next one.
  std::vector<XPoint3> fPoints;
};
