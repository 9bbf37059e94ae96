// The engine's planar surface: a parallelogram in model space whose visible region is a face partition.
#pragma once

#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/PersObj.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

class ActionSF;
class CoupSeg;
class EqListe;
class MaillagePers;
class PVec3;
class PFace4;
class PersSeg;
class TDessin;

// The common base of the engine facet and face. The point of coordinates (u, v) is
// c0 + (u / E)(c1 − c0) + (v / E)(c2 − c0), both coordinates in [0, E]; c3 is the corner opposite c0.
// The partition, held by the subclass as its last member, runs on into the room after the object.
class PersSur : public PersObj {
public:
  static constexpr std::int32_t E = kPosE;
  // Widening of a sub-facet drawn filled, so that adjacent pieces overlap.
  static constexpr std::int32_t kAgrandi = 1000;

  // ---- building ----
  // c0 = p[0], c1 = p[1], c2 = p[3], c3 = p[2] (polygon order); wholly visible.
  void InitRectangle(XPoint3 const* p);
  void InitRectangle(PFace4 const& f);
  // A planar quadrilateral in polygon order, convex or not.
  void InitContour(XPoint3 const* p);
  // A planar polygon of n points; left unchanged when its enclosing rectangle cannot be found.
  void InitContour(XPoint3 const* p, std::int32_t n);
  // c0 = p[0], c1 = p[1], c2 = p[2], c3 = p[1] + p[2] − p[0]; the partition is not touched.
  void SetContour3(XPoint3 const* p);
  void SetCoupe(std::int32_t code);
  void Inverser() { fCoupe->Inverser(); }
  // Combines an outline edge's element into the partition (concave outlines).
  void AjouterConcave(CoupFac const& element) { fCoupe->AjouterConcave(element); }
  void Simplifier() { fCoupe->Simplifier(); }
  void EnleveAutourDe(XPoint3 const& p);
  // The elementary partition of the outline edge ab in this surface's coordinates.
  void GetCoupEltContour(CoupFac& out, XPoint3 const& a, XPoint3 const& b);

  // ---- coordinates and sub-facets ----
  XPoint3 GetPoint(std::int32_t u, std::int32_t v) const;
  // Lengths of the oblique components along the sides, so mirrored on the negative side and
  // capped at E beyond the far side.
  void GetCoord(std::int32_t& u, std::int32_t& v, XPoint3 const& p) const;
  // The four corners of sub-facet i of the strip [vBas, vHaut]; answers the number of distinct
  // corners (4 quadrilateral, 3 triangle, 2 or less degenerate).
  std::int32_t GetSousFacette(XPoint3* out, std::int32_t vBas, std::int32_t vHaut, std::int32_t i) const;
  std::int32_t GetSousFacetteE(XPoint3* out, std::int32_t vBas, std::int32_t vHaut, std::int32_t i) const;
  // The chord of a plane across the surface as (uA, vA, uB, vB); 0 when the plane does not cross it.
  std::int32_t GetBipoint(std::int32_t* bip, XPlan const& plane) const;
  std::int32_t IntersectionS(XPoint3* pq, XPlan const& plane) const;
  XPoint3 GetCoin(std::int32_t i) const { return fCoins[i & 3]; }
  std::uint32_t GetCouleurCoin(std::int32_t i) const { return fCouleurs[i & 3]; }
  CoupFac const& GetCoupFac() const { return *fCoupe; }

  // ---- sweeps and products ----
  // Each visible sub-facet with more than two distinct corners to a.ActionFac4, exact or enlarged.
  template <class Action>
  void BalayageSousFac(Action& a) const
  {
    BalayageFaces(a, false);
  }
  template <class Action>
  void BalayageSousFacE(Action& a) const
  {
    BalayageFaces(a, true);
  }
  // Each border segment of the visible region to a.ActionSeg.
  template <class Action>
  void BalayageContour(Action& a) const
  {
    PourChaqueBord([&](XPoint3 const& p, XPoint3 const& q) { a.ActionSeg(p, q); });
  }
  // The same, each border segment first hidden against a mask list.
  template <class Action>
  void BalayageContour(Action& a, EqListe& masks) const
  {
    Morceaux const morceaux = [&a](XPoint3 const& s, XPoint3 const& t) { a.ActionSeg(s, t); };
    PourChaqueBord([&](XPoint3 const& p, XPoint3 const& q) { MasquerBord(p, q, masks, nullptr, morceaux); });
  }
  template <class Action>
  void Balayage(Action& a) const
  {
    BalayageSousFac(a);
    BalayageContour(a);
  }
  // Each visible sub-facet to the face visitor; 0 (anomaly 778) as soon as it refuses one.
  std::int32_t DoExploseSousFacK(ActionSF& a) const;
  void GetSegContour(PersGroupe& g) const;
  void GetSegContour(PersGroupe& g, EqListe* masks) const;
  // Occluders of the visible region seen from eye: each visible sub-facet with more than two
  // distinct corners adds its view pyramid to the list.
  void CreeMasque(EqListe& list, PVec3 const& eye) const;
  // The visible sub-facets and their border into a mesh, the border filtered by two mask lists.
  void GetMultiFace(MaillagePers* m, EqListe& a, EqListe& b) const;
  // One closed outline of the visible region, at most max points; answers the number of points.
  std::int32_t GetContourVI(XPoint3* out, std::int32_t max) const;
  double GetAire() const;
  double GetPerimetre() const;
  // The visible region filled with the attribute's brush and face colour, or with the lit colour of
  // c0; nothing (anomaly 0) when the attribute is empty.
  void TraceFaceSimple(TDessin* d) const;
  void TraceFaceEclairee(TDessin* d) const;
  // 1 for a sound surface; otherwise the first failed test is reported (933, 934, 935).
  std::int32_t EstCoherent() const;

  // ---- engine object ----
  Envelope GetVolume() override;
  // The box of the part still visible: the whole face's while nothing is hidden.
  Envelope GetVolumeVisible() override;
  void MAJVolume(Envelope& e) override { e.Ajoute(4, fCoins); }
  bool EstVide() override { return fCoupe->VisibleGlobal() == kCA; }
  bool EstPlein() override { return !EstVide() && fCoupe->VisibleGlobal() == kVI; }
  void Vider() override;
  std::int32_t VisibleGlobal() override { return EstVide() ? kCA : fCoupe->VisibleGlobal(); }
  bool WhollyHidden() const override { return fCoupe->VisibleGlobal() == kCA; }
  void LumiereSimple() override;
  void Colorer(ColorLight const& light) override;
  void CacherTout() override;
  void PartVisible(EqPers& eq) override;
  bool PartVisibleVu(EqPers& eq, Envelope const& vu) override;
  // Keeps of what is visible only the part that eq hides: a cut face brought down to the solid
  // whose occluders eq holds, without showing what the face's own outline left out.
  void PartCachee(EqPers& eq);
  void PartieVisible(PersGroupe& dest, EqPers& eq) override;
  void PartieCache(PersGroupe& dest, EqPers& eq) override;
  void PartieVisibleCache(PersGroupe& vis, PersGroupe& hid, EqPers& eq) override;
  // The section line with the visibility the partition gives along it.
  void Intersection(PersGroupe& dest, XPlan const& plane) override;
  // Appends to g a copy of this surface carrying partition c.
  virtual void SaveNewDecoupage(PersGroupe& g, CoupFac const& c) const = 0;

  // ---- sizes: a header of GetTete() logical bytes, then the partition ----
  std::uint32_t GetTailleCopie() override;
  void CalculTaille() override;
  void SetTaille(std::uint32_t capacity) override;
  void SetVraieTaille() override;
  std::uint32_t GetTailleMini() override;
  virtual std::uint32_t GetTete() const = 0;

protected:
  explicit PersSur(CoupFac& coupe) : fCoupe(&coupe) {}

  // Palette colours on the four corners, corners at the origin.
  void InitCoinsVides();
  void SetCouleurs(std::uint32_t c);
  // Corners and corner colours of another surface.
  void CopieGeometrie(PersSur const& o);

private:
  // The cut by eq, a partly hidden face asked by `vu`, its visible box made when null; false when
  // nothing changed.
  bool CoupePar(EqPers& eq, Envelope const* vu);
  // The enlarged visible pieces filled with the brush of a; nothing when the own attribute is empty.
  void TraceFace(TDessin* d, Attribut const& a) const;

  template <class Action>
  void BalayageFaces(Action& a, bool agrandie) const
  {
    PourChaqueSousFacette(agrandie, [&](XPoint3 const* c, std::int32_t n) {
      if (n > 2)
        a.ActionFac4(c[0], c[1], c[2], c[3]);
      return true;
    });
  }

  // f(corners, distinct) for each visible sub-facet, in the partition's order, until f answers false.
  template <class F>
  bool PourChaqueSousFacette(bool agrandie, F&& f) const
  {
    CoupFac const& c = *fCoupe;
    std::int32_t const n = c.GetNbSousFacetteVI();
    if (n <= 0)
      return true;
    std::int32_t vBas = 0, vHaut = 0;
    std::int32_t i = c.GetFirstSousFacetteVI(vBas, vHaut);
    XPoint3 corners[4];
    for (std::int32_t k = 0; k < n && i >= 0; ++k, i = c.GetNextSousFacetteVI(vBas, vHaut, i)) {
      std::int32_t const distinct =
          agrandie ? GetSousFacetteE(corners, vBas, vHaut, i) : GetSousFacette(corners, vBas, vHaut, i);
      if (!f(static_cast<XPoint3 const*>(corners), distinct))
        return false;
    }
    return true;
  }

  // f(from, to) for each border segment: the left then the right side of each visible sub-facet,
  // then the horizontal runs.
  template <class F>
  void PourChaqueBord(F&& f) const
  {
    if (fCoupe->GetNbSousFacetteVI() <= 0)
      return;
    PourChaqueSousFacette(false, [&](XPoint3 const* c, std::int32_t) {
      f(c[0], c[3]);
      f(c[1], c[2]);
      return true;
    });
    PourChaqueRun(f);
  }

  // f(from, to) for each interval of a strip boundary (the bottom and top edges included) where the
  // states on its two sides differ, boundary after boundary from v = 0; every run is taken.
  template <class F>
  void PourChaqueRun(F&& f) const
  {
    std::vector<std::int32_t> grand;
    std::int32_t petit[2 * kRunsPetits];
    std::int32_t ruban = 0, y = 0;
    bool premier = true;
    do {
      std::int32_t const v = premier ? 0 : y;
      std::int32_t const* runs = nullptr;
      std::int32_t const n = LireRuns(premier, ruban, y, petit, grand, runs);
      premier = false;
      for (std::int32_t k = 0; k < n; ++k)
        f(GetPoint(runs[2 * k], v), GetPoint(runs[2 * k + 1], v));
    } while (ruban != 0);
  }

  using Morceaux = std::function<void(XPoint3 const&, XPoint3 const&)>;
  // The border segment pq hidden against the masks: appended to g when there is one, otherwise each
  // visible piece handed to morceaux.
  void MasquerBord(XPoint3 const& p, XPoint3 const& q, EqListe& masks, PersGroupe* g, Morceaux const& morceaux) const;

  static constexpr std::int32_t kRunsPetits = 64;
  // The horizontal runs of the next strip boundary (the first one when premier); runs points at
  // petit, or at grand when petit may have been too small for all of them.
  std::int32_t LireRuns(bool premier, std::int32_t& ruban, std::int32_t& y, std::int32_t* petit,
                        std::vector<std::int32_t>& grand, std::int32_t const*& runs) const;
  // The occluder's cut of the surface, hidden too where the surface already is.
  void CoupeVisible(EqPers& eq, CoupFac& t) const;
  // Real bytes up to the end of a partition of n words.
  std::size_t OctetsPour(std::int32_t n) const;
  void SetPartitionCapacity();

  CoupFac* fCoupe;
  // The partition's own capacity in words: its data may live in an overflow entry of another size.
  std::int32_t fMotsMax = CoupFac::kMinMots;

protected:
  // Lit colours of c0 (the surface's lit colour), c1, c2 and c3.
  std::uint32_t fCouleurs[4] = {0, 0, 0, 0};
  XPoint3 fCoins[4];
};

