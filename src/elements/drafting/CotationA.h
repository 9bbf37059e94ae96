// The angular dimension: its record in both layouts, queries, explosion, transform and history replay.
#pragma once

#include "elements/drafting/Cotation.h"
#include "foundation/TAngle.h"

#include <cstdint>
#include <string>

class PCercle;
class Projection;

// The angle between two arms that meet at a vertex: an arc of a chosen radius about the vertex from
// the first arm to the second, a witness line along each arm and one text with the angle in
// degrees. The inherited origin and extremity are the ends of the arc.
class CotationA : public Cotation {
public:
  // Bytes of the angular fields on disk, in the current and in the older layout.
  static constexpr std::int32_t kOwnDiskSize = 112;
  static constexpr std::int32_t kOwnDiskSizeAncien = 96;
  // The older type code, read and written back in the current layout.
  static constexpr std::uint32_t kTypeAncien = 0x20C;
  static constexpr std::uint32_t kAngle = 1508;
  // The default style "Angle" a replay gives a dimension without a valid style.
  static constexpr std::int16_t kStyleAngle = 9;

  CotationA() { taille = tailleMax = sizeof(CotationA); }

  std::int16_t ICotationA(BaseDD* base, ElemParam* param);
  // This element made a copy of src flattened by proj for base.
  std::int16_t ICotationA(BaseDD* base, CotationA* src, Projection* proj);
  void SetTexte(const char* model) { CopieModele(fModele, model); }
  void SeTextePos(XVecteur2 const& offset) { fDecalage = XPoint2(offset.x, offset.y); }
  XPoint3* GetCentre(XPoint3* p) const;
  double GetRappel1() const { return fRappel1; }
  double GetRappel2() const { return fRappel2; }
  TAngle GetAngle() const { return fAngle; }
  XPoint2 GetTextePos() const { return fDecalage; }
  double GetRotationTexte() const { return fRotation; }
  // What the property dialog writes back.
  void SetRappels(double first, double second) { fRappel1 = first, fRappel2 = second; }
  void SetAngle(TAngle const& angle) { fAngle = angle; }
  void SetRotationTexte(double rotation) { fRotation = rotation; }
  std::string GetModele() const;
  bool IsCoherent() const;
  // The witness line along arm i (0 the first) from a to b; false when there is none.
  bool GetLigneRappel(StyleCotation const& style, XPoint3* a, XPoint3* b, std::uint32_t i) const;
  // The model with every "^0" replaced by the angle in degrees, two decimals, no unit.
  static std::string TraiterTexte(const char* model, double degrees);

  void GetTangenteDep(XVecteur3* v) const override;
  void GetPlanTexte(XVecteur3& X, XVecteur3& Y, XVecteur3& Z) const override;

  // Reads a record stored under the older type code.
  std::int16_t Read260199(TKuvFile* file);

  std::uint32_t GetType() const override { return elemtype::kCotationA; }
  // The property dialog: attributes, angle, text and its offset, and whether to drop the history.
  std::int16_t Edit(TKuvDoc* doc) override;
  void GetName(char* name) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;
  std::int32_t DoExplosion(ProcAction& p) const override;
  std::int16_t ModifierElem(TMatrice4* m, std::uint8_t mode) override;
  Historique* GetHistoriquePos() override;
  std::int16_t ExecuteHisto(Historique* h) override;
  std::int16_t GetPt(XPoint3* p, std::uint32_t i) const override;
  std::int32_t CoinProche(XPoint3* p) override;
  XPoint3* PointProche(XPoint3* p) override;

  // The arc of the dimension, from its origin through its middle to its extremity.
  void GetSupportArc(PCercle& c) const;
  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;

private:
  std::int16_t ReadModele(TKuvFile* file);
  std::int16_t FCrCotationA(Historique* h);

  XPoint3 fCentre;
  double fRappel1 = 0;
  TAngle fAngle;
  double fRappel2 = 0;
  XPoint2 fDecalage;
  double fRotation = 0;
  char fModele[kTailleModele] = {};
};
