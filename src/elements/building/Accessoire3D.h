// The 3-D accessory and door/window frame: a library object placed by three axes, an angle, an
// insertion point and up to two repetition directions.
#pragma once

#include "database/AccessoireServices.h"
#include "elements/building/Accessoire.h"
#include "foundation/TMatrice4.h"

#include <cstdint>
#include <functional>

class Bloc;
class BlocGeo;
class PersAcc;

// A 3-D library object or a frame in an opening, element type 5. Axes of length 1000 stand for the
// object's own size; every use of the object walks the library database once per copy with the
// library's transform set to the copy's placement. A frame is a child of its opening.
class Accessoire3D : public Accessoire, public ElemAccessoire3D {
public:
  // Bytes of the 3-D part after the accessory part.
  static constexpr std::int32_t kDiskSize = Accessoire::kDiskSize + 166;
  // Copies along one step never exceed this, whatever a history or a file asks.
  static constexpr std::uint32_t kMaxRepetitions = 100;

  // Flags of this kind.
  static constexpr std::uint32_t kRetourne = 0x40000000;
  static constexpr std::uint32_t kHauteurAuto = 0x20000000;
  static constexpr std::uint32_t kProfondeurAuto = 0x10000000;
  static constexpr std::uint32_t kLargeurAuto = 0x8000000;
  static constexpr std::uint32_t kCouleurImposee = 0x2000000;
  static constexpr std::uint32_t kTailleFixeZ = 0x200000;
  static constexpr std::uint32_t kTailleFixeY = 0x100000;
  static constexpr std::uint32_t kTailleFixeX = 0x80000;

  // Construction-history commands.
  enum Commande : std::uint32_t {
    kCreaAcces = 1700,
    kCreaAccesLigne = 1701,
    kCreaAccesPlan = 1702,
    kCreaAcces2Pt = 1703,
    kCreaAcces3Pt = 1704,
    kCreaAcces3PtProfondeur = 1705,
    kCreaAccesLigneAjuste = 1709,
    kCreaHuisserie = 1750,
  };

  // What a walk over the copies saves of the library database and gives back at its end.
  struct Boucle {
    BaseDD* base = nullptr;
    std::uint8_t useMatrice = 0;
    TMatrice4 matrice;
    XVecteur3 echelle;
  };

  Accessoire3D();

  std::uint32_t GetType() const override { return elemtype::kAccessoire3D; }
  // The property dialog: placement, attributes and repetitions, written into the history if any.
  std::int16_t Edit(TKuvDoc* doc) override;
  void GetName(char* name) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override { total += kDiskSize; }
  void GetVElemParam(ElemParam* param) override;
  std::int32_t DoExplosion(ProcAction& pa) const override;
  std::int32_t DoExplosionGreen(ProcDessin& pd) const override;
  std::int32_t CoupeGreen(TDessin* d) override;
  void Trace(TDessin* d) override;
  std::int16_t CalculEncombrement() const override;
  std::int16_t GetCentreRayonEncombrement(XPoint3* centre, double* radius) override;
  std::int16_t ModifierElem(TMatrice4* m, std::uint8_t force) override;
  double DistPtElem(XPoint3* p) override;
  Historique* GetHistoriquePos() override
  {
    return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + sizeof(Accessoire3D));
  }
  std::int16_t ExecuteHisto(Historique* h) override;
  std::int16_t GetPt(XPoint3* p, std::uint32_t n) const override;
  std::int32_t CoinProche(XPoint3* p) override;
  XPoint3* PointProche(XPoint3* p) override;

  double GetOrientation() const override { return fOrientation; }
  BaseDD* GetAccBase() override { return Accessoire::GetAccBase(); }

  // Plain accessors; the setters set no flag.
  std::int16_t GetInsertPtType() const { return fTypeInsertion; }
  void SetInsertPtType(std::int16_t type) { fTypeInsertion = type; }
  void SetOrientation(double degrees) { fOrientation = degrees; }
  std::uint32_t GetNbRepX() const override { return fNbRep[0]; }
  std::uint32_t GetNbRepY() const override { return fNbRep[1]; }
  std::uint32_t GetNbRepZ() const { return fNbRep[2]; }
  void SetNbRep(std::uint32_t x, std::uint32_t y) { fNbRep[0] = x, fNbRep[1] = y; }
  XVecteur3 const& GetAxe(int k) const { return fAxe[k]; }
  void SetAxe(int k, XVecteur3 const& v) { fAxe[k] = v; }
  XVecteur3 const& GetPas(int k) const { return fPas[k]; }
  void SetPas(int k, XVecteur3 const& v) { fPas[k] = v; }
  // X, Y and Z axes of lengths L, l and H along the model axes.
  void SetLLH(double length, double width, double height);

  // The library object's box as an eight-corner solid in library coordinates: 0, or 1 when it must
  // be recomputed and there is no library database (the solid then has all corners at the origin).
  std::int16_t GetBoiteAcc(Bloc* box) const;
  // Placement of copy (i, j); s is the scale vector of the database holding the accessory.
  void GetMatriceTrans(TMatrice4* m, std::uint32_t i, std::uint32_t j, XVecteur3 s) const override;

  // The walk over the copies: BeforeLoop, then InLoop and the visit of w.base for each copy, then
  // AfterLoop. Nothing is walked when BeforeLoop leaves w.base null. InLoop answers whether the
  // library gave an extent for that copy.
  void BeforeLoop(Boucle& w) const;
  bool InLoop(Boucle& w, std::uint32_t i, std::uint32_t j) const;
  void AfterLoop(Boucle& w) const;

  // Hidden-line runs: the accessory is a container whose every copy's library elements go into one
  // block of the run; sizes are those of one copy times the copies.
  bool IsChefDeFamille() const override;
  std::int32_t ExactVisibleGlobal(EqListe& masks) override;
  std::uint64_t GetTailleSeg() const override;
  std::uint64_t GetTailleFac() const override;
  std::uint64_t GetTailleCer() const override;
  std::uint64_t GetTailleObj(PrmPers& prm) override;
  std::uint64_t GetTailleVolume() const override;
  std::uint64_t GetTailleMasque() const override;
  std::uint64_t GetTailleMasqueCoupe(PrmPers& prm) const override;
  void CreeSeg(PrmPers& prm) const override;
  void CreeFac(PrmPers& prm) const override;
  void CreeCer(PrmPers& prm) const override;
  void CreeObj(PrmPers& prm) const override;
  void CreeObjOrient(PrmPers& prm) override;
  void CreeVolume(PrmPers& prm) const override;
  void CreeMasque(PrmPers& prm) const override;
  void CreeObjMasque(PrmPers& prm) override;
  void CreeObjMasqueCoupe(PrmPers& prm) override;
  void CreeMasqueCoupe(PrmPers& prm) const override;
  void CreeMasqueSansCoupe(PrmPers& prm) const override;
  void CreeMasqueInterCoupe(PrmPers& prm, std::int32_t j) const override;
  void CreeObjCoupe(PrmPers& prm) const override;
  void CreeObjSansCoupe(PrmPers& prm) const override;
  void CreeFaceCoupe(PrmPers& prm, std::int32_t i) const override;
  void CreeFaceCoupeSeule(PrmPers& prm, std::int32_t i) const override;
  void CreeObjInterCoupe(PrmPers& prm, std::int32_t j) const override;
  // The walk of a run over every copy and every library element that takes part, the library
  // placed for each copy; the two differ only in constness.
  void DoLoop(PersAcc& visitor);
  void DoLoopK(PersAcc& visitor) const;

  // Placement history: the rebuilds and the frame operations.
  std::int32_t FCreaAcces(Historique* h);
  std::int32_t FCreaAccesLigne(Historique* h);
  std::int32_t FCreaAccesPlan(Historique* h);
  std::int32_t FCreaAcces2Pt(Historique* h);
  std::int32_t FCreaAcces3Pt(Historique* h, std::uint8_t memeProfondeur);
  std::int32_t FCreaHuisserie(Historique* h);
  void OptionVerticale();
  void CalculVecteurDirAuto();
  // The dialog of a door or window frame in its opening: placement, auto sizes and attributes.
  virtual std::int16_t HuiEdit(TKuvDoc* doc);
  void RotHui(std::uint32_t k);
  void Rot2Hui(std::uint32_t k);

private:
  // The walk over every copy, visiting the library database placed for each.
  void ParCopie(const std::function<void(BaseDD&)>& visite) const;
  // The library database's extent in its own coordinates.
  static void EtendueLibre(BaseDD& library, XPoint3& lo, XPoint3& hi);
  // The end of a rebuild: 1 when an axis came out null, else the element is marked modified and
  // the history's read code answered.
  std::int32_t Acheve(std::int16_t code);
  // Draws every copy's box alone.
  void TraceSimplifie(TDessin* d);
  // The father as an eight-corner solid (the opening of a frame); null when it is missing or is
  // no such solid.
  BlocGeo* GetOuverture() const;
  // Length and depth of the cached library box.
  double LongueurBoite() const;
  double ProfondeurBoite() const;
  // The axes of a line or grid placement from the history's three axis vectors; false when the
  // direction from the origin to the end is null.
  bool AxesLigne(XVecteur3 const& direction, XVecteur3 const (&axes)[3], bool vertical);
  // Steps, third vector and counts of a single object, frame bit off.
  void SansRepetition();

  XVecteur3 fAxe[3];
  double fOrientation = 0.0;
  XVecteur3 fPas[3];
  std::uint32_t fNbRep[3] = {1, 1, 1};
  std::int16_t fTypeInsertion = 0;
  mutable XPoint3 fBoiteBas[4];
  mutable XPoint3 fBoiteHaut[4];
};
