// Cutting wall blocks and segments by a plane: the cutting tool (23000, 23001, 23002, 23010), the
// cut of the selection by the working plane (23003), and the document operations they share.
#pragma once

#include "tools/FonctionT.h"

#include <cstdint>

class Bloc;
class Ouv;
class TKuvDoc;
class XPlan;

// Cuts the wall block or segment under the click across itself (23000), the wall block parallel to
// its nearest face (23001) or by the working plane (23002), or everything a two-click line crosses
// (23010).
class FoncCouperBloc : public FonctionT {
public:
  explicit FoncCouperBloc(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

private:
  std::int16_t CoupeLigne(const XPoint3& p, const XPoint3& q, const XVecteur3& normal);
  std::int16_t CoupeTravers(XPoint3 p, const XVecteur3& normal);
  std::int16_t CoupeBlocSous(XPoint3 p);
};

// Command 23003: the document's edit handler makes it and runs its Do at once, without making it
// active; the selected wall blocks are cut by the working plane.
class FoncCouperSelection : public FonctionT {
public:
  explicit FoncCouperSelection(std::uint32_t command) : FonctionT(command) {}
  std::int16_t Do() override;
};

// The geometric split: first and second receive the wall's two parts (the first keeps the face
// opposite to the face found, the second the face found); 1 when the plane cuts the wall, else 0.
// *face receives the first face wholly on one side of the plane, -1 when none.
std::int32_t CouperBloc(Bloc* wall, Bloc* first, Bloc* second, XPlan* plane, std::int16_t* face);

// Cuts wall block wall of the document by the plane: 0 when cut, -1 otherwise (nothing changed).
// With undo the first part is added with an undo snapshot; with ask a plane that misses the wall
// is reported by question 20.
std::int32_t CoupeBloc(TKuvDoc& doc, std::uint32_t wall, XPlan* plane, std::uint8_t undo, std::uint8_t ask);
// Cuts segment of the document where it crosses the plane: 0 when cut, -1 otherwise (nothing
// changed); undo goes to the adding of both parts.
std::int32_t CoupeSeg(TKuvDoc& doc, std::uint32_t segment, XPlan* plane, std::uint8_t undo);
// Arcs are never cut: -2.
std::int32_t CoupeCer(TKuvDoc& doc, std::uint32_t arc, XPlan* plane);
// Adds to wall block wall a copy of the opening, without history; null when there is no room.
// The database stays locked.
Ouv* CreerNewOuv(TKuvDoc& doc, std::uint32_t opening, std::uint32_t wall);
// Cuts every selected wall block by the working plane and reports the count in the status line.
// Selected elements of other kinds are left whole and do not count as attempts.
void CouperElement(TKuvDoc& doc);

