// The engine's two concrete surfaces: the facet and the face that stands for a section, a text or a dimension.
#pragma once

#include "hiddenline/core/PTexte.h"
#include "hiddenline/core/PersSur.h"

#include <cstdint>

class PFace4;
class TDessin;
class TMatrice4;

// A shaded quadrilateral or triangle: how wall blocks, openings, outlines and meshes are fed.
class PersFac final : public PersSur {
public:
  static constexpr std::uint32_t kTete = 192;

  static std::uint32_t EvalueTaille() { return kTete + static_cast<std::uint32_t>(CoupFac::EvalueTaille(CoupFac::kMinMots)); }

  PersFac() : PersSur(fCoupFac) { Init(); }

  // Default attribute, palette colours, corners at the origin, wholly hidden.
  void Init();
  // A quadrilateral of four points in polygon order, convex or not.
  void Init(XPoint3 const* p, Attribut const& a);
  void Init(PFace4 const& f, Attribut const& a);
  void Init(XPoint3 const* p);
  // The triangle p0, p1, p2 in the parallelogram completed at p1 + p2 − p0; default attribute.
  void Init3(XPoint3 const* p);
  void Init(PersFac const& o);
  void Init(PersFac const& o, CoupFac const& c);

  void Trace(TDessin* d) const { TraceFaceSimple(d); }
  void TraceLin(TDessin*) const {}
  void TraceSur(TDessin* d, unsigned char lit) const
  {
    if (lit)
      TraceFaceEclairee(d);
    else
      TraceFaceSimple(d);
  }

  PersObj* Copie(void* place, std::uint32_t capacity, void const* end) override;
  std::int32_t GetType() const override { return kFacette; }
  void SaveNewDecoupage(PersGroupe& g, CoupFac const& c) const override;
  std::uint32_t GetTete() const override { return kTete; }

private:
  // Last: its data run on into the room after the facet.
  CoupFac fCoupFac;
};

// What an engine face stands for.
enum TypePersFace : std::int32_t {
  kFacePlaine = 0,
  kFaceHachuree = 1,
  kFaceTexte = 5,
  kFaceCotation = 6,
};

// A surface with a face type: a plain or hatched section face, or the stand-in of a text or a
// dimension, so that what lies in front of it hides it.
class PersFace : public PersSur {
public:
  static constexpr std::uint32_t kTete = 412;

  static std::uint32_t EvalueTaille() { return kTete + static_cast<std::uint32_t>(CoupFac::EvalueTaille(CoupFac::kMinMots)); }

  PersFace() : PersSur(fCoupFac) { Init(); }

  // Default attribute, hatching and text frame reset, palette colours, plain, corners at the
  // origin, wholly hidden.
  void Init();
  void Init(XPoint3 const* p, Attribut const& a);
  void Init(XPoint3 const* p);
  void Init(PFace4 const& f);
  void Init(PersFace const& o);
  void Init(PersFace const& o, CoupFac const& c);

  void SetTypeFace(TypePersFace t) { fType = t; }
  TypePersFace GetTypeFace() const { return fType; }
  void SetHachure(PHachure const& h) { fHachure.Init(h); }
  PHachure const& GetHachure() const { return fHachure; }
  void MAJTexte(PTexte const& t) { fTexte.Init(t); }
  PTexte const& GetTexte() const { return fTexte; }
  void MAJCotation(TMatrice4 const& m) { fCotation.SetMatrice(m); }
  PCotation const& GetCotation() const { return fCotation; }

  PersObj* Copie(void* place, std::uint32_t capacity, void const* end) override;
  std::int32_t GetType() const override { return kFace; }
  void SaveNewDecoupage(PersGroupe& g, CoupFac const& c) const override;
  std::uint32_t GetTete() const override { return kTete; }

private:
  // Everything but the partition.
  void CopieChamps(PersFace const& o);

  TypePersFace fType = kFacePlaine;
  PHachure fHachure;
  PTexte fTexte;
  PCotation fCotation;
  // Last: its data run on into the room after the face.
  CoupFac fCoupFac;
};
