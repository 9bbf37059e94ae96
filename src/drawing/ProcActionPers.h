// Element visitors that turn what an element emits into engine objects, count the room that would
// take, build a face partition from an outline, or find the point nearest to a reference.
#pragma once

#include "drawing/ProcAction.h"
#include "hiddenline/core/Attribut.h"

#include <cstdint>

class PersFac;
class PersGroupe;
class TDessin;

// Turns the segments it receives into engine segments of its attribute in a group.
class ProcActionSegPers : public ProcAction {
public:
  void SetAttribut(Attribut const& a) { fAttribut.Init(a); }
  void SetBuffer(PersGroupe* g) { fGroupe = g; }

  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;

protected:
  Attribut fAttribut;
  PersGroupe* fGroupe = nullptr;
};

// Counts the segments instead, for the room they would take.
class ProcActionNbSegPers : public ProcActionSegPers {
public:
  void RAZ() { fNbSeg = 0; }
  std::int32_t ActionSeg(XPoint3 const&, XPoint3 const&) override;
  std::uint64_t GetTailleNecessaire() const;

private:
  std::uint64_t fNbSeg = 0;
};

// Turns segments, circles and arcs into engine segments and arcs of its attribute in a group.
class ProcActionCerPers : public ProcAction {
public:
  void SetAttribut(Attribut const& a) { fAttribut.Init(a); }
  void SetBuffer(PersGroupe* g) { fGroupe = g; }

  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  std::int32_t ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  std::int32_t ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override;

protected:
  Attribut fAttribut;
  PersGroupe* fGroupe = nullptr;

private:
  // An arc shaped by forme, with the visitor's attribute, into the group (the anomaly without one).
  template <class Forme>
  void AjouteCercle(std::int32_t anomaly, std::int32_t line, Forme&& forme);
};

// Counts segments and arcs instead, for the room they would take.
class ProcActionNbCerPers : public ProcActionCerPers {
public:
  void RAZ()
  {
    fNbSeg = 0;
    fNbCer = 0;
  }
  std::int32_t ActionSeg(XPoint3 const&, XPoint3 const&) override;
  std::int32_t ActionCer(XPoint3 const&, XPoint3 const&, XPoint3 const&) override;
  std::int32_t ActionArc(XPoint3 const&, XPoint3 const&, XPoint3 const&) override;
  std::uint64_t GetTailleNecessaire() const;

private:
  std::uint64_t fNbSeg = 0;
  std::uint64_t fNbCer = 0;
};

// Builds a facet's partition from a concave outline sent edge by edge: the facet starts wholly
// hidden and each edge's element is combined into it.
class ProcActionConcave : public ProcAction {
public:
  void Init(PersFac* face);
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  void Termine() {}

private:
  PersFac* fFace = nullptr;
};

// Finds the point nearest to a reference among the points and segments it receives; the first of
// two points at the same distance is kept.
class ProcActionPointProche : public ProcAction {
public:
  void Init(XPoint3 const& ref);
  std::int32_t ActionPoint(XPoint3 const& p);
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  // The reference itself, with anomaly 812, when no point was given.
  XPoint3 GetPointProche() const;

private:
  bool fVide = true;
  double fDistance = 0.0;
  XPoint3 fReference;
  XPoint3 fProche;
};

// Fills the faces it receives on a drawing with an attribute's brush.
class ActionTrace : public ProcAction {
public:
  void Init(TDessin* d, Attribut const& a);
  std::int32_t ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) override;

private:
  TDessin* fDessin = nullptr;
};
