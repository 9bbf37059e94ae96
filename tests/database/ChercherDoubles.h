// Test kinds, drawing views and kind services for the element searches and snapping.
#pragma once

#include "database/ChercherServices.h"
#include "database/Element3D.h"
#include "database/ElementDoubles.h"
#include "database/Historique.h"
#include "database/PntC.h"
#include "foundation/TMatrice4.h"
#include "foundation/XPlan.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace cherchertest {

// The point of the segment a-b nearest to p.
inline XPoint3 NearestOnSegment(XPoint3 const& a, XPoint3 const& b, XPoint3 const& p)
{
  const XVecteur3 ab = b - a;
  const double len2 = ab * ab;
  const double t = len2 > 0 ? std::clamp(((p - a) * ab) / len2, 0.0, 1.0) : 0.0;
  return a + ab * t;
}

// A straight element between two ends, answering as a segment (type 3) or, with type 10, an arc.
class Trait : public ElementTE {
public:
  Trait() { taille = tailleMax = sizeof(Trait); }
  std::uint32_t GetType() const override { return type; }
  std::int16_t CalculEncombrement() const override
  {
    XPoint3 lo(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
    XPoint3 hi(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
    SetEncombrement(&lo, &hi);
    return 1;
  }
  double DistPtElem(XPoint3* p) override { return (NearestOnSegment(a, b, *p) - *p).Norme(); }
  std::int16_t GetPt(XPoint3* p, std::uint32_t n) const override
  {
    if (n > 1)
      return -1;
    *p = n == 0 ? a : b;
    return 0;
  }
  std::int32_t CoinProche(XPoint3* p) override { return (*p - a).Norme() <= (*p - b).Norme() ? 0 : 1; }
  XPoint3* PointProche(XPoint3* p) override
  {
    *p = NearestOnSegment(a, b, *p);
    return p;
  }
  std::uint32_t GetNbSegment() const override { return 1; }
  void GetSegment(std::uint32_t, XPoint3& p1, XPoint3& p2) const override
  {
    p1 = a;
    p2 = b;
  }
  std::int16_t ModifierElem(TMatrice4* m, std::uint8_t) override
  {
    m->Transforme(&a, 1);
    m->Transforme(&b, 1);
    Modified();
    return 0;
  }
  std::uint32_t type = elemtype::kSegment3;
  XPoint3 a, b;
};

// An element with a set box, a set distance to every point and set points: ties on demand. Its
// type is settable, so that it can stand for a wall, an opening or a text.
class Tache : public Element3D {
public:
  Tache() { taille = tailleMax = sizeof(Tache); }
  std::uint32_t GetType() const override { return type; }
  std::int16_t CalculEncombrement() const override
  {
    if (!boxed)
      return 0;
    SetEncombrement(&lo, &hi);
    return 1;
  }
  double DistPtElem(XPoint3*) override { return dist; }
  std::int16_t GetPt(XPoint3* p, std::uint32_t n) const override
  {
    if (n >= nbPoints)
      return -1;
    *p = points[n];
    return 0;
  }
  std::int32_t FaceProche(XPoint3*, TDessin*, std::uint32_t) override { return face; }
  std::int16_t SegProche(XPoint3*, TDessin*) override { return segment; }
  void GetPlan(XPlan& plane, std::uint32_t) const override { plane.Init(planOrigin, planNormal); }

  std::uint32_t type = 0x7201;
  bool boxed = true;
  XPoint3 lo, hi;
  double dist = 0.0;
  std::uint32_t nbPoints = 0;
  XPoint3 points[4];
  std::int32_t face = 0;
  std::int16_t segment = 0;
  XPoint3 planOrigin;
  XVecteur3 planNormal{0.0, 0.0, 1.0};
};

// Adds a Trait from a to b of the given type.
inline std::uint32_t AddTrait(BaseDD& base, XPoint3 a, XPoint3 b, std::uint32_t type = elemtype::kSegment3)
{
  return elemtest::Add<Trait>(base, [&](Trait& t) {
    t.a = a;
    t.b = b;
    t.type = type;
  });
}

// An element whose history holds one constrained point naming id1 and id2, added as a tool would.
inline std::uint32_t AddWithHistory(BaseDD& base, std::uint32_t id1, std::uint32_t id2)
{
  return elemtest::Add<elemtest::BoxElem>(
      base,
      [&](elemtest::BoxElem& k) {
        Historique* h = nullptr;
        if (k.GetNewHistorique(&h, 1, 1, 0) != 0)
          return;
        XPoint3 origin;
        PntC point;
        point.Init(eIntersection, &origin, id1, 0, id2, 0, nullptr, 0, 0);
        h->SetPntC(point, 1);
      },
      std::uint32_t(Historique::Taille(1, 0)));
}

// Makes child the only child of father, through the father link.
inline void Adopt(BaseDD& base, std::uint32_t father, std::uint32_t child)
{
  base.GetElem(child)->SetIDPere(father);
  base.GetElem(father)->SetIDFils(child);
  base.Unlock();
}

// A pick volume along the line from obs to cible: every element is in sight.
class ViseurDouble final : public ChercherViseur {
public:
  ViseurDouble(XPoint3 o, XPoint3 c) : fObs(o), fCible(c) {}
  XPoint3 GetObs() const override { return fObs; }
  XPoint3 GetCible() const override { return fCible; }
  bool IsInSight(ElemBase*) override { return true; }
  double DistanceOeil(XPoint3 const& p) const override { return (p - fObs) * Dir(); }
  double DistanceLat(XPoint3 const& p) const override
  {
    const XVecteur3 v = p - fObs;
    const XVecteur3 along = Dir() * (v * Dir());
    return (v - along).Norme();
  }

private:
  XVecteur3 Dir() const
  {
    XVecteur3 d = fCible - fObs;
    return d / d.Norme();
  }
  XPoint3 fObs, fCible;
};

// A view of the model: with eye unset a plan (looking down, the image is x and y times scale);
// with an eye a perspective onto the plane z = 0. Registered while it lives.
class VueDouble final : public ChercherVueServices {
public:
  VueDouble() : fPrevious(ChercherVueRegistration::Set(this)) {}
  ~VueDouble() override { ChercherVueRegistration::Set(fPrevious); }
  VueDouble(const VueDouble&) = delete;
  VueDouble& operator=(const VueDouble&) = delete;

  XPoint2 ProjetteDessin(TDessin*, XPoint3 const& p) override { return Image(p); }
  XPoint2 ProjetteProjection(TDessin*, XPoint3 const& p) override { return Image(p); }
  bool EstDeTypeAxo(TDessin*) override { return !perspective; }
  bool EstDeTypeConique(TDessin*) override { return perspective; }
  XPoint3 GetObsPoint(TDessin*) override { return eye; }
  XVecteur3 GetObsVecteur(TDessin*) override { return {0.0, 0.0, 1.0}; }
  XPoint3 Trav3ToProj3(TDessin*, XPoint3 const& p) override { return p; }
  XPoint3 DeplaceTravail(TDessin*, XPoint3 const& p) override { return p; }
  bool IsCacheCoupe(TDessin*) override { return cut; }
  std::unique_ptr<ChercherViseur> GetViseur(TDessin*, XPoint3 const& p, double, XPoint3 const&,
                                            XPoint3 const&) override
  {
    if (perspective)
      return std::make_unique<ViseurDouble>(eye, p);
    return std::make_unique<ViseurDouble>(p + XVecteur3(0.0, 0.0, 1e6), p);
  }

  XPoint2 Image(XPoint3 const& p) const
  {
    if (!perspective)
      return {p.x * scale, p.y * scale};
    const double k = eye.z / (eye.z - p.z);
    return {(eye.x + (p.x - eye.x) * k) * scale, (eye.y + (p.y - eye.y) * k) * scale};
  }

  bool perspective = false;
  XPoint3 eye{0.0, 0.0, 1000.0};
  double scale = 1.0;
  bool cut = false;

private:
  ChercherVueServices* fPrevious;
};

// Kind answers scripted per element ID. Registered while it lives.
class KindsDouble final : public ChercherElemServices {
public:
  KindsDouble() : fPrevious(ChercherElemRegistration::Set(this)) {}
  ~KindsDouble() override { ChercherElemRegistration::Set(fPrevious); }
  KindsDouble(const KindsDouble&) = delete;
  KindsDouble& operator=(const KindsDouble&) = delete;

  std::uint32_t FInterDroiteCoupe(ElemBase* wall, TDessin*, XPoint3 const&, XPoint3 const&, double* t,
                                  std::uint32_t capacity) override
  {
    return Copy(cutHits[wall->GetID()], t, capacity);
  }
  // The sight a-b meets an opening where it crosses the opening's heights in hits, at the distances
  // from a of those crossings; a sight that runs level meets none.
  std::uint32_t InterDroiteOuverture(ElemBase* opening, TDessin*, XPoint3 const& a, XPoint3 const& b, bool, double* t,
                                     std::uint32_t capacity) override
  {
    const XVecteur3 v = b - a;
    const double length = v.Norme();
    if (!(length > 0.0) || v.z == 0.0)
      return 0;
    std::vector<double> along;
    for (double z : hits[opening->GetID()])
      along.push_back((z - a.z) * length / v.z);
    return Copy(along, t, capacity);
  }
  bool IsInStoneVisible(ElemBase* opening, XPoint3 const&) override { return !hidden[opening->GetID()]; }
  bool TexteContient(ElemBase* text, XPoint3 const& p) override
  {
    auto it = textBoxes.find(text->GetID());
    if (it == textBoxes.end())
      return false;
    return it->second.first.x <= p.x && p.x <= it->second.second.x && it->second.first.y <= p.y &&
           p.y <= it->second.second.y;
  }
  bool GetPointProche(ElemBase* e, ChercherViseur& sight, XPoint3* out) override
  {
    XPoint3 p = sight.GetCible();
    e->PointProche(&p);
    *out = p;
    return true;
  }

  // Heights at which each opening is crossed by a sight.
  std::map<std::uint32_t, std::vector<double>> hits;
  std::map<std::uint32_t, std::vector<double>> cutHits;
  std::map<std::uint32_t, bool> hidden;
  std::map<std::uint32_t, std::pair<XPoint3, XPoint3>> textBoxes;

private:
  static std::uint32_t Copy(std::vector<double> const& from, double* t, std::uint32_t capacity)
  {
    std::uint32_t n = 0;
    for (double v : from)
      if (n < capacity)
        t[n++] = v;
    return n;
  }
  ChercherElemServices* fPrevious;
};

}  // namespace cherchertest
