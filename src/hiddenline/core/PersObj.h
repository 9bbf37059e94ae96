// The drawable engine objects' protocol and the point object.
#pragma once

#include "foundation/XPoint.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/Envelope.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersElem.h"

#include <cstdint>

class ColorLight;
class EqPers;
class PersGroupe;
class XPlan;

// What every drawable engine object answers: its kind, box, visibility, and how an occluder cuts it
// or copies its visible and hidden parts into groups.
class PersObj : public PersElem {
public:
  // Kinds answered by GetType.
  static constexpr std::int32_t kSurface = 0;
  static constexpr std::int32_t kSegment = 1;
  static constexpr std::int32_t kArc = 2;
  static constexpr std::int32_t kPoint = 3;
  static constexpr std::int32_t kFacette = 4;
  static constexpr std::int32_t kFace = 5;
  static constexpr std::int32_t kGroupe = 6;

  // The work zone's auxiliary object group.
  static PersGroupe* fAuxil;
  static void InitAuxil(char* zone, std::uint32_t size);

  // Builds a copy in the area [place, end) with the given capacity; null when the area is too small.
  virtual PersObj* Copie(void* place, std::uint32_t capacity, void const* end) = 0;
  virtual std::int32_t GetType() const { return kSurface; }
  virtual Envelope GetVolume() = 0;
  // A box holding what is still visible of the object: its whole volume unless it knows better.
  virtual Envelope GetVolumeVisible() { return GetVolume(); }
  virtual void MAJVolume(Envelope& e) = 0;

  virtual void TestVide() {}
  virtual bool EstVide() { return true; }
  virtual bool EstPlein() { return false; }
  virtual void Vider();
  virtual std::int32_t VisibleGlobal() = 0;
  virtual std::int32_t SetVisibleGlobal() { return VisibleGlobal(); }
  // Nothing is left for an occluder to hide: PartVisible would change nothing.
  virtual bool WhollyHidden() const { return false; }

  virtual void Modifier(ModifAttribut const& m) { m.Modifier(fAttribut); }
  virtual void ModifierSeg(ModifAttribut const&) {}
  virtual void ModifierSegFixe(ModifAttribut const& m) { m.Modifier(fAttribut); }
  virtual void LumiereSimple() {}
  // The lit colour from a light's law at the object's points (defined with the engine's conversion).
  virtual void Colorer(ColorLight const&) {}
  virtual void KillPetitSeg() {}
  virtual void CacherTout() = 0;

  // Cuts the object in place by an occluder.
  virtual void PartVisible(EqPers& eq) = 0;
  // The same where `vu` is what GetVolumeVisible answers now, already asked by the caller; false
  // when the cut changed nothing, so that the box still holds for the next occluder.
  virtual bool PartVisibleVu(EqPers& eq, Envelope const& vu)
  {
    static_cast<void>(vu);
    PartVisible(eq);
    return true;
  }
  virtual void PartieVisible(PersGroupe& dest, EqPers& eq) = 0;
  virtual void PartieCache(PersGroupe& dest, EqPers& eq) = 0;
  virtual void PartieVisibleCache(PersGroupe& vis, PersGroupe& hid, EqPers& eq) = 0;
  // Copies what lies in the plane into a group.
  virtual void Intersection(PersGroupe& dest, XPlan const& plane) = 0;

  Attribut& GetAttribut() { return fAttribut; }
  Attribut const& GetAttribut() const { return fAttribut; }
  void SetAttribut(PersObj const& o) { fAttribut.Init(o.fAttribut); }
  void SetAttribut(Attribut const& a) { fAttribut.Init(a); }
  void SetAttribut() { fAttribut.Init(); }

protected:
  Attribut fAttribut;
};

// A point of the engine, visible until an occluder hides it.
class PersPnt : public PersObj {
public:
  static constexpr std::uint32_t kTaille = 116;

  static constexpr std::uint32_t EvalueTaille() { return kTaille; }

  // Attribute reset, point at the origin, visible, radius 0.
  void Init();
  void Init(XPoint3 const& p);
  void Init(PersPnt const& src);
  void SetRayon(double r) { fRayon = r; }
  double GetRayon() const { return fRayon; }
  XPoint3 GetPoint() const { return fPoint; }
  std::uint32_t GetCouleur() const { return fCouleur; }

  void CalculTaille() override { SetTailles(kTaille, Octets<PersPnt>()); }
  std::uint32_t GetTailleMini() override { return kTaille; }
  std::uint32_t GetTailleCopie() override { return kTaille; }

  PersObj* Copie(void* place, std::uint32_t capacity, void const* end) override;
  std::int32_t GetType() const override { return kPoint; }
  Envelope GetVolume() override;
  void MAJVolume(Envelope& e) override { e.Ajoute(fPoint); }
  bool EstVide() override { return fEtat == kCA; }
  bool EstPlein() override { return fEtat == kVI; }
  void Vider() override { fEtat = kCA; }
  std::int32_t VisibleGlobal() override { return fEtat; }
  bool WhollyHidden() const override { return fEtat == kCA; }
  void LumiereSimple() override { fCouleur = fAttribut.GetCouleurSeg(); }
  void Colorer(ColorLight const& light) override;
  void CacherTout() override { fEtat = kCA; }

  void PartVisible(EqPers& eq) override;
  void PartieVisible(PersGroupe& dest, EqPers& eq) override;
  void PartieCache(PersGroupe& dest, EqPers& eq) override;
  void PartieVisibleCache(PersGroupe& vis, PersGroupe& hid, EqPers& eq) override;
  // Kept when its distance to the plane is not above its radius.
  void Intersection(PersGroupe& dest, XPlan const& plane) override;

private:
  std::uint32_t fCouleur = 0;
  XPoint3 fPoint;
  double fRayon = 0.0;
  std::int32_t fEtat = kVI;
};
