// The engine's mask of a pick volume: an occluder list built in place inside the mask object.
#pragma once

#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/Faclip.h"
#include "hiddenline/core/ViseurMask.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

// The list of a pick volume: view '__CA', a constant '__PA' member so that no question stops at
// the first member, then the volume's planes as one convex member (or a constant member for the
// modes that answer the same everywhere). Its room is part of the object.
class MasqueViseur : public ViseurMasque {
public:
  // The room the list budgets for its members.
  static constexpr std::uint32_t kTaille = 1056;

  MasqueViseur();
  MasqueViseur(MasqueViseur const&) = delete;
  MasqueViseur& operator=(MasqueViseur const&) = delete;

  EqListe const* GetListe() const override { return fListe; }

  // The volume's planes as one convex member, inside '__CA'.
  void MasquePlan(XPlan const* planes, std::int32_t n) { fListe->AjouteFac(n, planes); }
  // A last member that puts everything in sight, or nothing.
  void MasqueToujours() { fListe->AjouteFixe(kCA); }
  void MasqueJamais() { fListe->AjouteFixe(kVI); }

private:
  // Builds the list in place with its constant first member.
  void InitMasque();

  // The real bytes of the list, its constant member and the largest last member.
  static constexpr std::size_t kOctets =
      PersElem::Octets<EqListe>() + PersElem::Octets<EqFixe>() +
      std::max(PersElem::Octets<EqFixe>(), PersElem::Octets<Faclip>() + Faclip::OctetsPlans(6));

  alignas(PersElem::kAlignement) std::byte fZone[kOctets] = {};
  EqListe* fListe = nullptr;
};

// Builds the engine's mask for the mode of a pick volume.
class ConstructeurMasqueViseur : public ViseurMaskBuilder {
public:
  std::unique_ptr<ViseurMasque> CalculMasque(Viseur const& sight) override;
};
