// The click-sequence tool bases: FonctionT (five constrained-point slots, one step per click),
// the one-shot state base FonctionEtat, the deform base FoncDeformer, and the commit sequence of
// creation tools.
#pragma once

#include "database/PntC.h"
#include "shell/Fonction.h"

#include <cstdint>
#include <functional>
#include <vector>

class Historique;
class Unite;

// Base of every tool that keeps the constrained point of each click: click n runs Don, which puts
// the click's constrained point in slot n. A bare FonctionT is the idle tool (command 9998).
class FonctionT : public Fonction {
public:
  explicit FonctionT(std::uint32_t command = 9998);

  bool HasPntC() const override { return true; }
  // The marker of Fonction, then the step of the click just made (Do1 to Do5).
  std::int16_t Do0() override;
  virtual std::int16_t Do1() { return DoN(1); }
  virtual std::int16_t Do2() { return DoN(2); }
  virtual std::int16_t Do3() { return DoN(3); }
  virtual std::int16_t Do4() { return DoN(4); }
  virtual std::int16_t Do5() { return DoN(5); }
  // The last-click constrained point becomes the one of the current click record.
  void ChangeLastClickPt() override { fLastClickPntC = fPntS.pntC; }
  // The constrained point of the current click record, evaluated now against the database.
  XPoint3 LastPt() const override;
  // The last-click constrained point, evaluated now against the database.
  XPoint3 LastClickPt() const override;

  // The cross-hair through p along the grid axes and the snap label (Reticule.cpp).
  void Reticule(XPoint3& p) override;
  // Fills the coordinate palette for the pointer point p (Reticule.cpp).
  void ShowCoord(XPoint3* p) override;
  // The OpenGL feedback list compiled empty, else the view's overlay removed.
  void RAZReticule() override;
  // The four bottom and four top corners of the selection box spanned by p1 and p2: a rectangle
  // along the grid's first axis, raised along the working-plane normal by the lasso settings.
  void InitLasso(XPoint3& p1, XPoint3& p2, XPoint3* bottom, XPoint3* top) const;
  // The working-plane normal of the drawing turned with (a drag from a to b to the lower right) or
  // against (to the upper left) the projection plane's normal.
  static XVecteur3 CalculNewVecNormal(TDessin* drawing, const XPoint2& a, const XPoint2& b);
  // The pick radius of the tool's drawing in model units, from the selection settings; 0 without them.
  double RayonCalage() const;
  // The id of the nearest element at p with every flag of mask that the filter keeps, within the
  // pick radius; 0 for none. The database is left unlocked.
  std::uint32_t ChercheElement(XPoint3 p, std::uint32_t mask, std::uint8_t (*filter)(ElemBase*)) const;
  // The text the cross-hair shows for what the constrained point is snapped to.
  std::string EtiquetteCalage(const PntC& c) const;
  // The text the last cross-hair showed.
  const std::string& GetEtiquette() const { return fEtiquette; }

  // Slot n (2 to 5; any other n gives slot 1); slot n := c for n 1 to 5.
  PntC GetPntC(std::int16_t n) const;
  void SetPntC(const PntC& c, std::int16_t n);
  // Slot 1 := slot 2 ... slot 4 := slot 5; slot 5 stays.
  void DecalePntC();
  PntC GetLastClickPntC() const { return fLastClickPntC; }
  std::uint32_t GetHistoPoints() const { return fHistoPoints; }
  std::uint32_t GetHistoParams() const { return fHistoParams; }

protected:
  std::int16_t DoN(std::int16_t n);
  // The feedback path through the points of clicks from to to, then to the pointer p.
  void TraceClics(std::int32_t from, std::int32_t to, XPoint3& p) const;
  // Drops click record n of the click table (the later ones move down).
  void SupprimeClic(std::uint32_t n);
  // The newest click becomes click 1 with its constrained point, so the next click runs Do again:
  // how the tools that chain their clicks go on.
  void GardeDernierClic();

  std::uint32_t fHistoPoints = 0;
  std::uint32_t fHistoParams = 0;
  PntC fSlots[5];
  PntC fLastClickPntC;
  std::string fEtiquette;
};

// What the coordinate palette shows for pointer p and reference r, whose working-plane coordinates
// are p2 and r2; the nine texts in the order the palette sets them ('3xxx', '3yyy', '3zzz', 'zoom',
// '2xxx', '2yyy', '2zzz', 'dddd', 'aaaa').
struct CoordTextes {
  std::string texts[9];
};
CoordTextes TextesCoord(const XPoint3& p, const XPoint3& r, const XPoint2& p2, const XPoint2& r2, double distance,
                        double gridAngle, Unite* unit, std::int32_t num, std::int32_t den, bool layout);

// Base of the state tools (grid, working plane, zoom, print framing, projection choice): one-shot.
class FonctionEtat : public FonctionT {
public:
  using FonctionT::FonctionT;
  bool EstRepetitive() const override { return false; }
};

// Base of the tools that deform one element: one click, repeated points accepted; the element is
// drawn normally again when the tool goes.
class FoncDeformer : public FonctionT {
public:
  explicit FoncDeformer(std::uint32_t command = 9998);
  void DoBeforeDelete(std::int16_t command) override;
  std::uint32_t GetElemId() const { return fElemId; }
  void SetElemId(std::uint32_t id) { fElemId = id; }

protected:
  std::uint32_t fElemId = 0;
};

// The record of a creation tool's new element: its own size plus a history of `points` constrained
// points and `params` parameters; 0 when it would not fit 32 bits.
std::uint32_t TailleAvecHistorique(std::uint32_t ownSize, std::uint32_t points, std::uint32_t params);

// What the commit sequence builds: the element's own size, the command its history stores, the
// history's counts, and whether the history stays after it ran.
struct Construction {
  std::uint32_t ownSize = 0;
  std::uint32_t command = 0;
  std::uint32_t points = 0;
  std::uint32_t params = 0;
  bool keepHistory = false;
};

// The build step of the commit sequence: reserves the record (own size plus the history),
// constructs the element in place (construct), sets its size and capacity, lets init set it up
// from the settings, opens the history, lets fill store the points and parameters, runs it, and
// drops the history again unless it is kept. Answers the element with the database locked, or null
// with the database unlocked.
ElemBase* ConstruitAvecHistorique(BaseDD& base, const Construction& what,
                                  const std::function<ElemBase*(void* place)>& construct,
                                  const std::function<void(ElemBase&)>& init,
                                  const std::function<void(Historique&)>& fill);

// Adds a built element (with an undo snapshot when undo is 1), draws it with its family and unlocks
// the database; true when it was added. The snapshot may move the records, so the new element is
// drawn as fetched again by its id.
bool AjouteEtTrace(BaseDD& base, ElemBase* e, TDessin* drawing, std::uint8_t undo);
// Draws a scratch element marked as feedback, abandons it and unlocks the database.
void TraceBrouillon(BaseDD& base, ElemBase* e, TDessin* drawing);

// Stores points and params as the history's points and parameters 1, 2, …
void RemplitHistorique(Historique& history, const std::vector<PntC>& points, const std::vector<double>& params);

// A point on element id (kind 1, not recomputed) stored at p.
PntC PointSurElement(XPoint3 p, std::uint32_t id);

// The element of that id when it is alive and of that type (any type for 0), the database locked; null
// when it is gone or another kind now (an undo or a compaction since it was picked), the database's
// lock then as it was.
ElemBase* ElementVivant(BaseDD& base, std::uint32_t id, std::uint32_t type);

// Whether new elements keep their construction history: the snap settings' switch.
bool GardeHistorique(const TKuvDoc* doc);
