// Outlines and rooms in hidden-line runs and pick volumes, and the engine's side of outlines: the
// clip region of a fill and the area of the face an outline converts to.
#include "elements/drafting/Contour.h"
#include "foundation/BilanPers.h"
#include "foundation/PointSet.h"
#include "foundation/XPlan.h"
#include "hiddenline/conversion/ContourEngine.h"
#include "hiddenline/conversion/RoomDetector.h"
#include "hiddenline/conversion/PersExplosionServices.h"
#include "hiddenline/conversion/ProcActionPers.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/EqConcave.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/FaceEnglobante.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersSeg.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/Viseur.h"

#include <algorithm>
#include <memory>
#include <vector>

bool Contour::IsInSight(Viseur& sight) { return sight.IsInSight(*this); }
XPoint3 Contour::GetPointProche(Viseur& sight) { return sight.GetPointProche(*this); }
double Contour::DistanceOeil(Viseur& sight) { return sight.DistanceOeil(*this); }
double Contour::DistanceLat(Viseur& sight) { return sight.DistanceLat(*this); }

namespace {

void Anomalie(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersBDDC", "Contour");
}

// Bytes an engine object gets for its partition: plenty for the cuts of one outline.
constexpr std::size_t kOctetsPartition = 1 << 16;

// An aligned byte area owned by the object that builds engine objects in it.
class Zone {
public:
  explicit Zone(std::size_t bytes) : fOctets(bytes + PersElem::kAlignement), fData(new std::byte[fOctets]()) {}
  std::byte* Debut() const { return fData.get(); }
  std::byte* Fin() const { return fData.get() + fOctets; }
  // The logical budget of an object placed at the start of the area.
  std::uint32_t Capacite() const { return static_cast<std::uint32_t>(fOctets / PrmPers::kOctetsParTaille) - 64; }

private:
  std::size_t fOctets;
  std::unique_ptr<std::byte[]> fData;
};

// The region inside a closed polygon: one concave member answering '__VI' inside and '__CA' outside
// behind a constant '__PA' member, so that every question reaches it.
class ClipPolygone final : public ContourClip {
public:
  ClipPolygone(std::vector<XPoint3> const& polygon, XVecteur3 const& normal, XVecteur3 const& axis)
    : fZone(PersElem::Octets<EqListe>() + PersElem::Octets<EqFixe>() + PersElem::Octets<EqConcave>() +
            (polygon.size() + 1) * (PersElem::Octets<EqFaceC>() + Faclip::OctetsPlans(3)) + 4096)
  {
    fListe = PersElem::Placer<EqListe>(fZone.Debut(), fZone.Fin());
    if (!fListe)
      return;
    fListe->Init(fZone.Capacite(), kCA);
    fListe->AjouteFixe(kPA);
    EqConcave* region = fListe->GetSEqConcave();
    if (!region) {
      Anomalie(940, 90);
      return;
    }
    region->SetVue(kVI, kCA);
    std::size_t const n = polygon.size();
    std::int32_t pieces = 0;
    for (std::size_t k = 0; k < n; ++k) {
      XPoint3 const& p = polygon[k];
      XPoint3 const& q = polygon[(k + 1) % n];
      if (p == q) {
        Anomalie(941, 100);
        continue;
      }
      region->AjouteFaceContour(p, q, normal, axis);
      ++pieces;
    }
    fListe->AjouteLeSuivant();
    fVide = pieces == 0;
  }

  bool EstVide() const override { return fVide || !fListe; }

  std::int32_t ExactVoir(XPoint3 const (&quad)[4]) const override
  {
    if (EstVide())
      return kCA;
    return fListe->ExactVoir4P(quad);
  }

  void Couper(XPoint3 const& a, XPoint3 const& b, std::vector<XPoint3>& pieces) const override
  {
    pieces.clear();
    if (EstVide() || a == b)
      return;
    Zone work(kOctetsPartition);
    PersSeg* s = PersElem::Placer<PersSeg>(work.Debut(), work.Fin());
    if (!s)
      return;
    s->SetTaille(work.Capacite());
    s->Init(a, b);
    fListe->PartVisible(*s);
    for (std::int32_t i = 0; i < s->GetNbSousElement(); ++i) {
      pieces.push_back(s->GetDebutSousElement(i));
      pieces.push_back(s->GetFinSousElement(i));
    }
  }

private:
  Zone fZone;
  EqListe* fListe = nullptr;
  bool fVide = true;
};

// The outline's facet: its bounding face in its plane, every border edge toggling the face's
// partition so that what lies inside the polygon is left visible.
bool FaceDuPolygone(std::vector<XPoint3> const& polygon, PersFac& facet)
{
  std::int32_t const n = static_cast<std::int32_t>(polygon.size());
  if (n < 3)
    return false;
  XVecteur3 const normal = GetNormal(polygon.data(), n);
  if (normal.EstVide()) {
    Anomalie(201, 150);
    return false;
  }
  XPlan const plane(polygon[0], normal);
  XPoint3 quad[4];
  if (GetFaceEnglobante(plane, quad, polygon.data(), n) == 0)
    return false;
  Attribut a;
  a.Init();
  facet.Init(quad, a);
  ProcActionConcave concave;
  concave.Init(&facet);
  for (std::int32_t k = 0; k < n; ++k)
    concave.ActionSeg(polygon[k], polygon[(k + 1) % n]);
  concave.Termine();
  return true;
}

class ContourEngineKinds final : public ContourEngine {
public:
  std::unique_ptr<ContourClip> GetClip(std::vector<XPoint3> const& polygon, XVecteur3 const& normal,
                                       XVecteur3 const& axis) override
  {
    if (polygon.size() < 3 || normal.EstVide())
      return nullptr;
    auto clip = std::make_unique<ClipPolygone>(polygon, normal, axis);
    if (clip->EstVide())
      return nullptr;
    return clip;
  }

  bool GetAire(std::vector<XPoint3> const& polygon, double& area) override
  {
    Zone work(kOctetsPartition);
    PersFac* facet = PersElem::Placer<PersFac>(work.Debut(), work.Fin());
    if (!facet)
      return false;
    facet->SetTaille(work.Capacite());
    if (!FaceDuPolygone(polygon, *facet))
      return false;
    area = facet->GetAire();
    return true;
  }

  // The run's room detector, into a buffer of the caller's size.
  std::int16_t GenererSurface(BaseDD& base, XPoint3 const& seed, XVecteur3 const& normal, XVecteur3 const& size,
                              std::uint32_t max, std::vector<XPoint3>& points, double& area) override
  {
    points.assign(max, XPoint3());
    std::int32_t count = 0;
    area = 0.0;
    const std::int16_t err = ::GenererSurface(base, seed, normal, size, static_cast<std::int32_t>(max), points.data(),
                                              count, area);
    points.resize(err == 0 ? static_cast<std::size_t>(std::clamp<std::int32_t>(count, 0, static_cast<std::int32_t>(max))) : 0);
    return err;
  }
};

}  // namespace

void RegisterContourEngine()
{
  static ContourEngineKinds engine;
  ContourEngineRegistration::Set(&engine);
}
