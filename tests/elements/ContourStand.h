// Test helpers for outlines and rooms: a database with its style lists, outlines added with their
// points (and room for a history) the way the tools add them, and a visitor recording the path.
#pragma once

#include "ContourEngineDouble.h"
#include "SegmentArcPointHistory.h"
#include "TexteDoubles.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/Salle.h"
#include "elements/drafting/SHachureListe.h"
#include "elements/drafting/StyleHachure.h"

#include <functional>
#include <string>
#include <vector>

namespace contourtest {

using Points = std::vector<XPoint3>;

// A database with its style lists, as a new document has them.
struct Base {
  texttest::StyleListsInstalled installed;
  elemtest::TestBase t;
  SHachureListe* Styles() { return static_cast<SHachureListe*>(t.base.GetListeHachure()); }
  StyleHachure& Style(std::uint32_t id)
  {
    auto* s = static_cast<StyleHachure*>(Styles()->GetElement(id));
    Styles()->Unlock();
    return *s;
  }
};

// The bytes of one point run of points.
inline std::uint32_t TailleRun(std::size_t n)
{
  return SousElContour::kTailleEntete + SousElContour::kTaillePoint * std::uint32_t(n);
}

// Adds a K holding one point run per entry of runs, with room for `spare` more bytes; its ID.
template <class K>
std::uint32_t Ajouter(BaseDD& base, std::vector<Points> const& runs, std::uint32_t flags,
                      std::function<void(K&)> const& fill = {}, std::uint32_t spare = 0)
{
  std::uint32_t data = 0;
  for (Points const& r : runs)
    data += TailleRun(r.size());
  return elemtest::Add<K>(
      base,
      [&](K& k) {
        k.FlagON(flags);
        for (Points const& r : runs) {
          k.AddNewType(SousElContour::kPoints, std::int16_t(r.size()));
          for (XPoint3 const& p : r)
            k.AddPt(&p);
        }
        if (fill)
          fill(k);
      },
      data + spare);
}

// Adds a K carrying the recipe as its history, with room for `points` points of data.
template <class K>
std::uint32_t AjouterRecette(BaseDD& base, drafttest::Recette const& r, std::uint32_t points,
                             std::function<void(K&)> const& fill = {})
{
  return drafttest::AjouterAvecHistoire<K>(base, r, fill, TailleRun(points));
}

// Every point of an outline, mapped.
inline Points PointsDe(Contour const& c)
{
  Points out;
  for (std::uint32_t i = 0; i < c.GetNbPt(); ++i) {
    XPoint3 p;
    c.GetPt(&p, i);
    out.push_back(p);
  }
  return out;
}

// Records the path calls, the pen, the normal, the segments and the faces an outline sends, in order.
class Trace : public ProcAction {
public:
  void ActionPlume(std::uint32_t type, std::uint32_t width, std::uint32_t colour, std::uint32_t pattern) override
  {
    plumes.push_back({type, width, colour, pattern});
    log += "P";
  }
  std::int32_t ActionPathMoveTo(XPoint3 const& p) override
  {
    log += "M";
    return ProcAction::ActionPathMoveTo(p);
  }
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override
  {
    segs.push_back({a, b});
    log += "S";
    return 0;
  }
  std::int32_t ActionArc(XPoint3 const& s, XPoint3 const& e, XPoint3 const& m) override
  {
    arcs.push_back({s, e, m});
    log += "A";
    return 0;
  }
  std::int32_t ActionFac3(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override
  {
    faces.push_back({a, b, c});
    log += "3";
    return 0;
  }
  std::int32_t ActionFac4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) override
  {
    faces.push_back({a, b, c, d});
    log += "4";
    return 0;
  }
  std::int32_t ActionNormal(XVecteur3 const& n) override
  {
    log += "N";
    return ProcAction::ActionNormal(n);
  }
  std::vector<std::vector<std::uint32_t>> plumes;
  std::vector<std::vector<XPoint3>> segs, arcs, faces;
  std::string log;
};

}  // namespace contourtest
