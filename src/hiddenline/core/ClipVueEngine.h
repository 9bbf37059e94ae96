// The engine's answer to what a view's drawing asks of its clip lists.
#pragma once

#include "hiddenline/core/ClipVue.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolClip.h"

#include <cstddef>
#include <cstdint>
#include <memory>

class EqListe;

// Fills a visible piece of a face on a view's drawing. The drawing registers it; unregistered,
// faces cut by a clip list are not filled.
class FaceFiller {
public:
  virtual ~FaceFiller() = default;
  virtual void Fill(TDessin* dessin, XPoint3 const* points, std::int32_t n, std::uint32_t couleur) = 0;
};

using FaceFillerRegistration = platform::Registration<FaceFiller>;

// The clip volume of one view, its three clip lists built in place in storage of its own, and the
// view's run parameters.
class ClipVueEngine : public ClipVue {
public:
  // Logical bytes of each list; each list packs its occluders behind itself in its own area.
  static constexpr std::uint32_t kTailleListe = 512;

  ClipVueEngine();
  ClipVueEngine(ClipVueEngine const&) = delete;
  ClipVueEngine& operator=(ClipVueEngine const&) = delete;

  EqListe& GetListe(ListeClip liste) const { return *fListes[static_cast<std::size_t>(liste)]; }
  VolClip& GetVolume() { return fVolume; }
  // Made on first use by InitPrmPers.
  PrmPers* GetPrmPers() const override { return fPrm.get(); }

  void Construire(XPoint3 const (&coins)[4], PVec3 const& observer, XPoint3 const& origin,
                  XVecteur3 const& normal) override;
  std::int32_t CouperSeg(ListeClip liste, XPoint3 const& A, XPoint3 const& B, XPoint3* morceaux,
                         std::int32_t place) override;
  std::int32_t CouperArc(ListeClip liste, XPoint3 const& centre, XVecteur3 const& normal, double rayon,
                         XPoint3 const& debut, XPoint3 const& fin, bool plein, MorceauArc* morceaux,
                         std::int32_t place, bool* entier) override;
  std::int32_t VoirPremier(ListeClip liste, XPoint3 const& P) override;
  std::int32_t ExactVoirP(ListeClip liste, XPoint3 const& P) override;
  std::int32_t ExactVoir(ListeClip liste, XPoint3 const& min, XPoint3 const& max) override;
  bool AjouteAlias(ListeClip liste, EqPers* extra) override;
  void EnleveLeDernier(ListeClip liste) override;
  void TraceFace(ListeClip liste, XPoint3 const (&coins)[4], std::uint32_t couleur, TDessin* dessin) override;
  void InitPrmPers(std::int16_t typeClip, XPlan const& plan) override;

private:
  static constexpr std::size_t kOctetsListe = kTailleListe * PrmPers::kOctetsParTaille;

  alignas(16) std::byte fZones[3][kOctetsListe];
  EqListe* fListes[3] = {nullptr, nullptr, nullptr};
  VolClip fVolume;
  std::unique_ptr<PrmPers> fPrm;
};

// Registers the engine's clip lists as the maker every new view asks; calling it again changes nothing.
void RegisterClipVueEngine();
