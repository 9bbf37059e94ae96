// Intermediate element classes: elements with a box and a colour, planar, line and brushed elements.
#pragma once

#include "database/ElemBase.h"

#include <cstdint>

class PVec3;
class TDessin;

// An element with a bounding box and a colour: the base of every element but points and
// modification records.
class Element3D : public ElemBase {
public:
  static constexpr std::int32_t kDiskSize = 84;

  Element3D();

  // The common element dialog.
  std::int16_t Edit(TKuvDoc* doc) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override { total += kDiskSize; }
  std::uint32_t GetCouleur(std::uint8_t raw) const override;
  void SetCouleur(std::uint32_t colour) override { fCouleur = colour; }
  void TraceEncombrement(TDessin* d) override;
  std::int16_t GetEncombrement(XPoint3* min, XPoint3* max) const override;
  bool EstVide() const override;
  std::int16_t ModifierElem(TMatrice4*, std::uint8_t) override;

  std::uint32_t IElement3D(BaseDD* base, ElemParam* param) { return IElemBase(base, param); }
  // Stores the box the kind computed and marks it valid.
  void SetEncombrement(XPoint3 const* min, XPoint3 const* max) const;

protected:
  mutable XPoint3 fMin;
  mutable XPoint3 fMax;
  std::int16_t fReserve3D = 0;
  std::uint32_t fCouleur;
};

// A planar element; draws the end symbols of lines and dimensions.
class ElementPlat : public Element3D {
public:
  ElementPlat() { taille = tailleMax = sizeof(ElementPlat); }

  // Seen edge-on: the eye or the viewing direction lies in the element's plane.
  bool VueDeProfil(PVec3& observer) const;
  // Every corner of the box, brought onto the element's plane, lies in `plane`.
  bool IsOnPlan(XPlan const& plane) const;
  // A flat element is drawn whole in a cut plane that holds it, else piece by piece per domain.
  void CreeObjCoupe(PrmPers& prm) const override;
  void CreeFaceCoupeSeule(PrmPers& prm, std::int32_t i) const override;

  // Emits the end symbol `kind` at p: d gives its direction and size, n the drawing plane's normal.
  static void DoExtremite(XPoint3& p, XVecteur3& d, XVecteur3& n, std::int16_t kind, ProcAction& a);
  static void TraceExtremite(TDessin& dessin, XPoint3& p, XVecteur3& d, XVecteur3& n, std::int16_t kind);
};

// A planar element drawn with a line type and a line width.
class ElementTE : public ElementPlat {
public:
  static constexpr std::int32_t kDiskSize = 88;

  ElementTE() { taille = tailleMax = sizeof(ElementTE); }

  // The line dialog.
  std::int16_t Edit(TKuvDoc* doc) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override { total += kDiskSize; }
  std::uint32_t GetTexture() const override { return std::uint32_t(std::int32_t(fTexture)); }
  std::uint32_t GetEpaisseur() const override { return std::uint32_t(std::int32_t(fEpaisseur)); }
  void SetTexture(std::uint32_t v) override;
  void SetEpaisseur(std::uint32_t v) override;
  bool IsPlan() const override { return false; }

  // Selects the element's pen for drawing it.
  void PrepareTrace(TDessin* d) const;
  // Marks the points of a selected element.
  void TraceSelection(TDessin* d) const;

protected:
  std::int16_t fTexture = 0;
  std::int16_t fEpaisseur = 0;
};

// A line element that also fills with a brush.
class ElementTEB : public ElementTE {
public:
  static constexpr std::int32_t kDiskSize = 92;

  ElementTEB() { taille = tailleMax = sizeof(ElementTEB); }

  // The brush dialog.
  std::int16_t Edit(TKuvDoc* doc) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override { total += kDiskSize; }
  std::uint32_t GetBrosse() const override { return fBrosse; }
  void SetBrosse(std::uint32_t v) override;

protected:
  std::uint32_t fBrosse = 1;
};
