// The look an engine object keeps from its element, and the overrides a run forces on it.
#pragma once

#include "foundation/DFlag.h"
#include "hiddenline/core/PTexte.h"

#include <cstdint>

class BaseDD;
class ElemBase;
class ElemParam;
class TDessin;

// Pen, brush, colours, layer and origin of an engine object. Texture, thickness and brush are shared
// by lines and faces; only the two colours are separate.
class Attribut {
public:
  // Everything 0 except the layer 1; the drawing flags are left as they are.
  void Init();
  // Copies all but the drawing flags.
  void Init(Attribut const& a);
  // Nothing is drawn: texture −1 or a negative thickness.
  bool EstVide() const { return fTexture == -1 || fEpais < 0; }

  std::int32_t GetTextureSeg() const { return fTexture; }
  std::int32_t GetTextureFac() const { return fTexture; }
  void SetTextureSeg(std::int32_t t) { fTexture = t; }
  void SetTextureFac(std::int32_t t) { fTexture = t; }
  std::int32_t GetEpaisSeg() const { return fEpais; }
  std::int32_t GetEpaisFac() const { return fEpais; }
  void SetEpaisSeg(std::int32_t e) { fEpais = e; }
  void SetEpaisFac(std::int32_t e) { fEpais = e; }
  std::uint32_t GetBrosseSeg() const { return fBrosse; }
  std::uint32_t GetBrosseFac() const { return fBrosse; }
  void SetBrosseSeg(std::uint32_t b) { fBrosse = b; }
  void SetBrosseFac(std::uint32_t b) { fBrosse = b; }
  std::uint32_t GetCouleurSeg() const { return fCouleurSeg; }
  std::uint32_t GetCouleurFac() const { return fCouleurFac; }
  void SetCouleurSeg(std::uint32_t c) { fCouleurSeg = c; }
  void SetCouleurFac(std::uint32_t c) { fCouleurFac = c; }
  void SetCouleur(std::uint32_t c) { fCouleurSeg = fCouleurFac = c; }
  std::uint32_t GetLayer() const { return fLayer; }
  void SetLayer(std::uint32_t l) { fLayer = l; }
  std::uint32_t GetId() const { return fId; }
  void SetId(std::uint32_t id) { fId = id; }
  std::int32_t GetSousId() const { return fSousId; }
  void SetSousId(std::int32_t id) { fSousId = id; }
  BaseDD* GetBase() const { return fBase; }
  void SetBase(BaseDD* base) { fBase = base; }
  DFlag& GetDFlag() { return fDessins; }
  DFlag const& GetDFlag() const { return fDessins; }
  // The element this object comes from, or null (anomaly 143 without a database). The caller
  // unlocks the database. This and GetElemParam read the database, so they are defined with the
  // conversion, above it: the engine itself never asks for its objects' elements.
  ElemBase* GetElemOrigine() const;
  // What an element written back from this object receives: the origin's layer, reference, drawing
  // flags and plane, or layer 1 and nothing else when there is no origin; option bytes 0.
  void GetElemParam(ElemParam* param) const;

  // The drawing's pen: texture, thickness and segment colour; its brush: pattern and face colour.
  void SelectPen(TDessin* d) const;
  void SelectBrush(TDessin* d) const;

protected:
  // Texture, thickness, brush, both colours and layer.
  void CopieApparence(Attribut const& a);

  std::int32_t fTexture = 0;
  std::int32_t fEpais = 0;
  std::uint32_t fBrosse = 0;
  std::uint32_t fCouleurSeg = 0;
  std::uint32_t fCouleurFac = 0;
  std::uint32_t fLayer = 1;
  DFlag fDessins;
  std::uint32_t fId = 0;
  std::int32_t fSousId = 0;
  BaseDD* fBase = nullptr;
};

// An override of some attribute values: each is forced only when its flag is set.
class ModifAttribut : public Attribut {
public:
  // The grey rendering's values, set by the engine's launch step.
  static std::int32_t fGrisailleTexture;
  static std::int32_t fGrisailleEpais;
  static std::uint32_t fGrisailleBrosse;
  static std::uint32_t fGrisailleLayer;
  static std::uint32_t fGrisailleCouleur;
  static void InitGrisailleDefauts();

  // Values as Attribut::Init, every flag set: everything forced.
  void Init();
  void Init(ModifAttribut const& m);
  void InitGrisaille();

  void SetTextureFixe(std::int32_t t);
  void TextureVariable() { fFixeTexture = 0; }
  void SetEpaisFixe(std::int32_t e);
  void EpaisVariable() { fFixeEpais = 0; }
  void SetLayerFixe(std::uint32_t l);
  void LayerVariable() { fFixeLayer = 0; }
  void SetCouleurFixe(std::uint32_t c);
  // The face colour keeps its value but is forced too.
  void SetCouleurSegFixe(std::uint32_t c);
  void CouleurVariable() { fFixeCouleurSeg = fFixeCouleurFac = 0; }
  void SetHachureFixe(std::uint32_t style, BaseDD* base);
  std::uint32_t GetHachure() const { return fHachure.GetHachure(); }
  BaseDD* GetBaseHachure() const { return fHachure.GetBase(); }
  bool IsHachureFixe() const { return fFixeHachure != 0; }
  void SetFlagsVariable();

  // The override hides everything: texture or thickness forced to −1.
  bool CacheTout() const { return (fFixeTexture && fTexture == -1) || (fFixeEpais && fEpais == -1); }
  void Modifier(Attribut& a) const;

private:
  PHachure fHachure;
  std::uint8_t fFixeTexture = 0;
  std::uint8_t fFixeEpais = 0;
  std::uint8_t fFixeCouleurSeg = 0;
  std::uint8_t fFixeCouleurFac = 0;
  std::uint8_t fFixeBrosse = 0;
  std::uint8_t fFixeLayer = 0;
  std::uint8_t fFixeHachure = 0;
};
