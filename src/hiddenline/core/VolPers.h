// Occluding volumes: the protocol every volume answers, and the group that holds them.
#pragma once

#include "foundation/XPlan.h"
#include "foundation/XPoint.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/PersElem.h"

#include <cstdint>

class EqListe;
class PVec3;
class PrmPers;
class VolGroupe;

// A solid an element puts in front of other objects. It never answers a visibility question
// itself: it turns into occluders seen from an observer, for a run's mask list or any list.
class VolPers : public PersElem {
public:
  // The work zone's auxiliary volume group, where an element builds the volumes of its own mask.
  static VolGroupe* fAuxil;
  static void InitAuxil(char* region, std::uint32_t size);

  std::int32_t GetNb() const { return fNb; }
  std::uint32_t GetMarque() const { return fMarque; }
  void SetMarque(std::uint32_t marque) { fMarque = marque; }

  virtual Envelope GetVolume() = 0;
  // Widens the envelope by the volume.
  virtual void MAJ(Envelope& e) = 0;
  virtual bool EstVide() = 0;
  // Bytes the volume's mask may take in a mask list.
  virtual std::uint32_t GetTailleMasque() = 0;
  // Appends what the volume hides seen from the observer, or its complement.
  virtual void CalculEqV(EqListe& list, PVec3 const& observer) = 0;
  virtual void CalculAntiEq(EqListe& list, PVec3 const& observer) = 0;
  // Appends the volume's mask for the run, for one section domain.
  virtual void CalculMasque(PrmPers&) {}
  virtual void CalculMasqueInterCoupe(PrmPers&, std::int32_t) {}
  // Appends what hides the volume's own inside: its mask seen from no observer. A facet or a clip
  // window has no inside and claims nothing.
  virtual void CalculInterieur(EqListe&) {}
  // '__VI' wholly in front of the plane, '__CA' wholly behind, '__PA' both.
  virtual std::int32_t Voir(XPlan const& plane) = 0;

  // Points against a plane: '__PA' as soon as some lie on each side, then '__CA' when some lie
  // behind, else '__VI' (points on the plane count for neither side).
  static std::int32_t VoirPoints(XPlan const& plane, std::int32_t n, XPoint3 const* points);
  // The plane through points i, i + 1 (mod n) and the eye, made visible (or hidden) towards the
  // other points in turn, so that for four points the last one decides.
  static XPlan PlanBord(XPoint3 const* points, std::int32_t n, std::int32_t i, PVec3 const& observer, bool visible);

protected:

  std::int32_t fNb = 0;
  // The element that made the volume, when its maker sets it.
  std::uint32_t fMarque = 0;
};

// Volumes back to back behind a header, with the envelope of them all. Sub-groups nest.
class VolGroupe : public VolPers {
public:
  static constexpr std::uint32_t kTaille = 128;

  static constexpr std::uint32_t EvalueTaille() { return kTaille; }

  // No member, envelope reset; the capacity stays, or is set.
  void Init();
  void Init(std::uint32_t capacity);

  VolPers* GetFirst() const;
  VolPers* GetNext(VolPers const* member) const;

  // Appends a face volume of three or four consecutive points.
  void AjouteFac3(XPoint3 const* points);
  void AjouteFac4(XPoint3 const* points);
  // An empty sub-group at the free end with all the room left, not yet counted; null when short.
  VolGroupe* GetSGroupe();
  // Places an uncommitted T at the free end with all the room left, when the room holds `besoin`.
  template <class T>
  T* PlaceSuivant(std::uint32_t besoin)
  {
    T* volume = PlacerSuivant<T>(besoin);
    fPendant = volume;
    return volume;
  }
  // Counts the volume placed last at the free end as a member.
  void AjouteLeSuivant();
  // The volume placed last at the free end and not yet counted, or null.
  VolPers* GetPendant() const { return fPendant; }

  void CalculTaille() override;
  std::uint32_t GetTailleMini() override { return kTaille; }

  Envelope GetVolume() override { return fVolume; }
  void MAJ(Envelope& e) override { e.Ajoute(fVolume); }
  bool EstVide() override { return fNb == 0; }
  std::uint32_t GetTailleMasque() override;
  void CalculEqV(EqListe& list, PVec3 const& observer) override;
  void CalculAntiEq(EqListe& list, PVec3 const& observer) override;
  void CalculMasque(PrmPers& prm) override;
  void CalculMasqueInterCoupe(PrmPers& prm, std::int32_t domaine) override;
  // The members' insides, straight into the list: a point hidden by one is inside the group.
  void CalculInterieur(EqListe& list) override;
  std::int32_t Voir(XPlan const& plane) override;

private:
  // A nested list of the given view in `list` holding the members' occluders.
  template <class Member>
  void CalculListe(EqListe& list, PVec3 const& observer, std::int32_t view, std::int32_t anomaly, Member&& member);
  template <class F>
  void ForEach(F&& f) const;

  Envelope fVolume;
  VolPers* fPendant = nullptr;
};
