// Run parameters of a hidden-line computation: estimates, observer, filters, modes and the run's containers.
#pragma once

#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PrmCoupe.h"

#include <cstddef>
#include <cstdint>

class BaseDD;
class CoupeParam;
class EqListe;
class EqPers;
class PersGroupe;
class PersParam;
class Projection;
class VolGroupe;

// The record that travels with every step of a run. A copy made for an element points into a new
// sub-container of its parent's and is committed back afterwards.
class PrmPers {
public:
  // Interior and exterior codes of the face, border, section-face and section-border modes.
  static constexpr std::int32_t kInterieur = 1;
  static constexpr std::int32_t kExterieur = 2;
  // Logical bytes of the conical clip list, kept inside the record.
  static constexpr std::uint32_t kTailleConique = 1024;
  // Engine objects budget fewer bytes than they take in memory: a run buffer holds this many real
  // bytes per budgeted byte.
  static constexpr std::uint64_t kOctetsParTaille = 2;
  // The slack left at the end of a run buffer.
  static constexpr std::uint64_t kMarge = 100000;
  // The floor of the object estimate.
  static constexpr std::uint64_t kMinObjet = 100000;

  PrmPers();
  PrmPers(PrmPers const&) = delete;
  PrmPers& operator=(PrmPers const&) = delete;

  PersGroupe* GetObjet() const { return fObjet; }
  void SetObjet(PersGroupe* objet) { fObjet = objet; }
  bool IsObjet() const { return fObjet != nullptr; }
  VolGroupe* GetVolume() const { return fVolume; }
  void SetVolume(VolGroupe* volume) { fVolume = volume; }
  bool IsVolume() const { return fVolume != nullptr; }
  EqListe* GetMasque() const { return fMasque; }
  void SetMasque(EqListe* masque) { fMasque = masque; }
  EqPers* GetClip() const { return fClip; }
  void SetClip(EqPers* clip) { fClip = clip; }
  EqListe* GetClipConique() const { return fClipConique; }
  PrmCoupe& GetCoupe() { return fCoupe; }
  PrmCoupe const& GetCoupe() const { return fCoupe; }
  bool ExistePlanCoupe() const { return fCoupe.GetMode() != PrmCoupe::kSansCoupe; }
  void UnSetCoupe() { fCoupe.SetMode(PrmCoupe::kSansCoupe); }
  PVec3 GetObs() const { return fObs; }
  void SetObs(PVec3 const& obs) { fObs = obs; }

  bool IsObsInStone() const { return fObsInStone != 0; }
  void SetObsInStone() { fObsInStone = 1; }
  void UnSetObsInStone() { fObsInStone = 0; }
  void SetObsInStone(PrmPers const& p) { fObsInStone = p.fObsInStone; }
  ModifAttribut const& GetGrisaille() const { return fGrisaille; }
  void SetGrisaille(std::uint32_t couleur);

  PrmFiltre& GetFiltre() { return fFiltre; }
  PrmFiltre GetFiltreBDD() const { return fFiltre; }
  bool IsSeg() const { return fFiltre.IsSeg(); }
  bool IsFac() const { return fFiltre.IsFac(); }
  bool IsCer() const { return fFiltre.IsCer(); }
  bool IsPnt() const { return fFiltre.IsPnt(); }
  void UnSetFac() { fFiltre.fFac = 0; }
  bool IsOnlySelect() const { return fFiltre.IsOnlySelect(); }
  bool IsCouleurSegFixe() const { return fCouleurSegFixe != 0; }
  std::uint32_t GetCouleurSegFixe() const { return fCouleurSeg; }
  void SetCouleurSegFixe(bool on, std::uint32_t couleur);
  bool IsRien() const { return fFiltre.IsRien(); }

  bool IsCacheInt() const { return fCacheInt != 0; }
  bool IsCacheExt() const { return fCacheInt == 0; }
  void SetCacheInt(bool on) { fCacheInt = on ? 1 : 0; }
  // '__CA' when interior parts are hidden, else '__VI'; GetCacheExt the opposite.
  std::int32_t GetCacheInt() const;
  std::int32_t GetCacheExt() const;
  bool IsFaceInt() const { return fModeFace == kInterieur; }
  bool IsFaceExt() const { return fModeFace == kExterieur; }
  bool IsBordInt() const { return fModeBord == kInterieur; }
  bool IsBordExt() const { return fModeBord == kExterieur; }
  bool IsSFaceInt() const { return fModeSFace == kInterieur; }
  bool IsSFaceExt() const { return fModeSFace == kExterieur; }
  bool IsSBordInt() const { return fModeSBord == kInterieur; }
  bool IsSBordExt() const { return fModeSBord == kExterieur; }
  void SetModes(std::int32_t face, std::int32_t bord, std::int32_t sFace, std::int32_t sBord);
  void SetModeCache(std::uint8_t mode) { fModeCache = mode; }
  void SetAccumuleVolume(bool on) { fAccumuleVolume = on ? 1 : 0; }
  // A section is set and hides.
  bool IsCacheCoupe() const { return ExistePlanCoupe() && fModeCache == 1; }
  bool IsCacheSansCoupe() const { return !ExistePlanCoupe() || fModeCache != 1; }

  // Estimates, in 64 bits so that a run too large for memory is seen as such and never wraps.
  std::uint64_t GetTailleObjet() const { return fTailleObjet; }
  std::uint64_t GetTailleVolume() const { return fTailleVolume; }
  std::uint64_t GetTailleMasque() const { return fTailleMasque; }
  void RAZTailles();
  void MAJTaiObj(std::uint64_t n);
  void MAJTailles(std::uint64_t volume, std::uint64_t masque, std::uint64_t objet);
  std::uint64_t AjusteTailles();
  // Budgeted bytes of the run buffer: the three estimates and the slack.
  std::uint64_t GetTaillePlace() const;
  // Real bytes to reserve for that buffer.
  std::uint64_t GetOctetsPlace() const { return GetTaillePlace() * kOctetsParTaille; }
  std::uint64_t GetTailleActuelle() const;

  // Lays the run's object group, mask list and volume group out in a buffer budgeting `total`
  // bytes (and holding kOctetsParTaille real bytes for each).
  void SetPlace(void* place, std::uint64_t total);
  void SetPlace(void* place, std::uint64_t objet, std::uint64_t volume, std::uint64_t masque);
  // Each builds its container at the place, in an area of kOctetsParTaille × size real bytes.
  void SetObjet(void* place, std::uint32_t size);
  void SetMasque(void* place, std::uint32_t size);
  void SetMasqueCA(void* place, std::uint32_t size);
  void SetVolume(void* place, std::uint32_t size);

  // This record becomes a copy of p whose container is a new sub-container of p's; 1 on success.
  std::int32_t InitSousObjet(PrmPers& p);
  std::int32_t InitSousMasque(PrmPers& p, std::int32_t vue);
  std::int32_t InitSousMasque(PrmPers& p, std::int32_t vue, std::uint32_t marque);
  std::int32_t InitSousObjMasque(PrmPers& p, std::int32_t vue);
  std::int32_t InitSousVolume(PrmPers& p);
  // Commit the sub-container placed right after this record's, unless it is empty.
  void AjouteSousObjet();
  void AjouteSousMasque();
  void AjouteSousObjMasque();
  void AjouteSousVolume();

  void CalculMasque();
  void CalculMasqueInterCoupe(std::int32_t domaine);
  void AppliqueClipping();
  void AppliqueClippingConique();
  void AppliqueGrisaille();
  void CalculVisible();
  void CalculVisibleOnce(EqPers* eq, PersGroupe* dest);
  void CalculVisibleOnce(PersGroupe* dest);
  void ModifierSeg(ModifAttribut const& m);
  void ModifierObjet(ModifAttribut const& m);
  void LibereTableFac();

  void Init();
  // Copies every field of p but the conical clip list and the hide mode.
  void Init(PrmPers const& p);
  // The following four are defined with the engine's conversion, which reads the settings.
  // The defaults, then the primitive switches, fixed colour, grey and only-selection of the settings.
  void Init(PersParam& settings);
  // A run seen from the projection: its observer, the viewing pyramid of a point observer, the
  // standard modes and a section through its working plane; the section hides (InitStandardCoupe)
  // or not (InitStandard).
  void InitStandard(Projection& projection, PersParam& settings);
  void InitStandardCoupe(Projection& projection, PersParam& settings);
  // The document's run: plain, or with the section of the section settings when the perspective
  // settings ask for one; the clip occluder given, volumes accumulated.
  void Init(BaseDD* base, Projection* projection, EqPers* clip, PersParam* settings, CoupeParam* section);
  // An empty conical clip list: a fixed '__PA' occluder only.
  void InitClipConique();
  // The viewing pyramid from the eye to the target with the given full angle (radians).
  void InitClipConique(XPoint3 const& eye, XPoint3 const& target, double angle);

  void InitSp1(PrmPers& p, EqListe* list);
  void InitSp2(PrmPers& p, EqListe* list);
  void InitSp3(PrmPers& p, EqListe* list);
  void InitSp4(PrmPers& p, EqListe* list);
  void InitSp5(PrmPers& p, EqListe* list);
  void InitSp6(VolGroupe* volume, EqListe* list);
  void InitSp7(VolGroupe* volume, EqListe* list, PVec3 const& obs);

private:
  // Init but for the section, left as it is.
  void InitSaufCoupe();
  // This record as a copy of p with a nested list of p's; the anomalies without list or room.
  std::int32_t SousMasque(PrmPers& p, std::int32_t vue, std::int32_t sansListe, std::int32_t sansPlace);
  // A copy of p with the given list, no observer, hiding interior as given, face mode 2.
  void InitSp(PrmPers& p, EqListe* list, bool cacheInt, std::int32_t sFace);

  std::uint64_t fTailleObjet = 0;
  std::uint64_t fTailleVolume = 0;
  std::uint64_t fTailleMasque = 0;
  PVec3 fObs;
  std::uint8_t fObsInStone = 0;
  ModifAttribut fGrisaille;
  EqPers* fClip = nullptr;
  EqListe* fClipConique = nullptr;
  alignas(16) std::byte fZoneConique[kTailleConique * kOctetsParTaille];
  PersGroupe* fObjet = nullptr;
  PrmFiltre fFiltre;
  std::uint8_t fCouleurSegFixe = 0;
  std::uint32_t fCouleurSeg = 0;
  VolGroupe* fVolume = nullptr;
  std::uint8_t fAccumuleVolume = 0;
  EqListe* fMasque = nullptr;
  std::uint8_t fCacheInt = 1;
  std::int32_t fModeFace = 0;
  std::int32_t fModeBord = 0;
  std::int32_t fModeSFace = 0;
  std::int32_t fModeSBord = 0;
  std::uint8_t fModeCache = 0;
  PrmCoupe fCoupe;
};
