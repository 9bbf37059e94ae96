// The visitors an accessory's walk hands every library element to, one per run operation.
#pragma once

#include "database/PersProc.h"
#include "hiddenline/core/PrmPers.h"

#include <cstdint>

class Accessoire3D;
class ElemBase;

// Asks each library element of an accessory one run operation, into the block the visitor opened.
class PersAcc : public ActionBase {
public:
  virtual void ActionSousObjet(ElemBase& e) = 0;
};

// A visitor writing into its own block of the caller's run: Init opens it (false when it cannot),
// Termine closes it into the caller's parameters.
class PersAccBloc : public PersAcc {
public:
  explicit PersAccBloc(PrmPers& prm) : fPrm(&prm) {}
  virtual bool Init() = 0;
  virtual void Termine() = 0;

protected:
  PrmPers* fPrm;
  PrmPers fS;
};

// A sub-group of objects; with a layer set, every object of the sub-group takes it before it closes.
class PersAccObjet : public PersAccBloc {
public:
  PersAccObjet(PrmPers& prm, std::int32_t anomaly, const char* label) : PersAccBloc(prm), fAnomalie(anomaly), fLabel(label) {}
  bool Init() override;
  void Termine() override;
  void SetLayer(std::uint32_t layer)
  {
    fLayer = layer;
    fAvecLayer = true;
  }

private:
  std::int32_t fAnomalie;
  const char* fLabel;
  std::uint32_t fLayer = 0;
  bool fAvecLayer = false;
};

// A sub-group for one kind of engine object, opened only when the run wants that kind.
class PersAccObjetSorte : public PersAccObjet {
public:
  using PersAccObjet::PersAccObjet;
  bool Init() override { return Voulu() && PersAccObjet::Init(); }

protected:
  virtual bool Voulu() const = 0;
};

// A nested mask list whose first test is the accessory's global one; the caller takes back its
// observer-inside-matter flag.
class PersAccMasqueBloc : public PersAccBloc {
public:
  PersAccMasqueBloc(PrmPers& prm, Accessoire3D const& acc, std::int32_t anomaly, const char* label)
    : PersAccBloc(prm), fAcc(&acc), fAnomalie(anomaly), fLabel(label)
  {
  }
  bool Init() override;
  void Termine() override;

private:
  Accessoire3D const* fAcc;
  std::int32_t fAnomalie;
  const char* fLabel;
};

class PersAccCreeSeg final : public PersAccObjetSorte {
public:
  explicit PersAccCreeSeg(PrmPers& prm) : PersAccObjetSorte(prm, 796, "PersAccCreeSeg") {}
  void ActionSousObjet(ElemBase& e) override;

private:
  bool Voulu() const override { return fPrm->IsSeg(); }
};

class PersAccCreeFac final : public PersAccObjetSorte {
public:
  explicit PersAccCreeFac(PrmPers& prm) : PersAccObjetSorte(prm, 797, "PersAccCreeFac") {}
  void ActionSousObjet(ElemBase& e) override;

private:
  bool Voulu() const override { return fPrm->IsFac(); }
};

class PersAccCreeCer final : public PersAccObjetSorte {
public:
  explicit PersAccCreeCer(PrmPers& prm) : PersAccObjetSorte(prm, 798, "PersAccCreeCer") {}
  void ActionSousObjet(ElemBase& e) override;

private:
  bool Voulu() const override { return fPrm->IsCer(); }
};

class PersAccCreeObj final : public PersAccObjet {
public:
  explicit PersAccCreeObj(PrmPers& prm) : PersAccObjet(prm, 799, "PersAccCreeObj") {}
  void ActionSousObjet(ElemBase& e) override;
};

class PersAccCreeObjOrient final : public PersAccObjet {
public:
  explicit PersAccCreeObjOrient(PrmPers& prm) : PersAccObjet(prm, 800, "PersAccCreeObjOrient") {}
  void ActionSousObjet(ElemBase& e) override;
};

class PersAccCreeVolume final : public PersAccBloc {
public:
  explicit PersAccCreeVolume(PrmPers& prm) : PersAccBloc(prm) {}
  bool Init() override;
  void Termine() override;
  void ActionSousObjet(ElemBase& e) override;
};

class PersAccCreeMasque final : public PersAccMasqueBloc {
public:
  PersAccCreeMasque(PrmPers& prm, Accessoire3D const& acc) : PersAccMasqueBloc(prm, acc, 802, "PersAccCreeMasque") {}
  void ActionSousObjet(ElemBase& e) override;
};

class PersAccCreeObjMasque final : public PersAccBloc {
public:
  PersAccCreeObjMasque(PrmPers& prm, Accessoire3D const& acc) : PersAccBloc(prm), fAcc(&acc) {}
  bool Init() override;
  void Termine() override;
  void ActionSousObjet(ElemBase& e) override;

private:
  Accessoire3D const* fAcc;
};

class PersAccCreeMasqueCoupe final : public PersAccMasqueBloc {
public:
  PersAccCreeMasqueCoupe(PrmPers& prm, Accessoire3D const& acc) : PersAccMasqueBloc(prm, acc, 804, "PersAccCreeMasqueCoupe") {}
  void ActionSousObjet(ElemBase& e) override;
};

class PersAccCMasqueSansCoupe final : public PersAccMasqueBloc {
public:
  PersAccCMasqueSansCoupe(PrmPers& prm, Accessoire3D const& acc) : PersAccMasqueBloc(prm, acc, 805, "PersAccCMasqueSansCoupe") {}
  void ActionSousObjet(ElemBase& e) override;
};

class PersAccCMasqueInterCoupe final : public PersAccMasqueBloc {
public:
  PersAccCMasqueInterCoupe(PrmPers& prm, Accessoire3D const& acc, std::int32_t j)
    : PersAccMasqueBloc(prm, acc, 806, "PersAccCMasqueInterCoupe"), fDomaine(j)
  {
  }
  void ActionSousObjet(ElemBase& e) override;

private:
  std::int32_t fDomaine;
};

class PersAccCObjCoupe final : public PersAccObjet {
public:
  explicit PersAccCObjCoupe(PrmPers& prm) : PersAccObjet(prm, 807, "PersAccCObjCoupe") {}
  void ActionSousObjet(ElemBase& e) override;
};

class PersAccCObjSansCoupe final : public PersAccObjet {
public:
  explicit PersAccCObjSansCoupe(PrmPers& prm) : PersAccObjet(prm, 808, "PersAccCObjSansCoupe") {}
  void ActionSousObjet(ElemBase& e) override;
};

class PersAccCFaceCoupe final : public PersAccObjet {
public:
  PersAccCFaceCoupe(PrmPers& prm, std::int32_t i) : PersAccObjet(prm, 809, "PersAccCFaceCoupe"), fPlan(i) {}
  void ActionSousObjet(ElemBase& e) override;

private:
  std::int32_t fPlan;
};

class PersAccCFaceCoupeSeule final : public PersAccObjet {
public:
  PersAccCFaceCoupeSeule(PrmPers& prm, std::int32_t i) : PersAccObjet(prm, 810, "PersAccCFaceCoupeSeule"), fPlan(i) {}
  void ActionSousObjet(ElemBase& e) override;

private:
  std::int32_t fPlan;
};

class PersAccCObjInterCoupe final : public PersAccObjet {
public:
  PersAccCObjInterCoupe(PrmPers& prm, std::int32_t j) : PersAccObjet(prm, 811, "PersAccCObjInterCoupe"), fDomaine(j) {}
  void ActionSousObjet(ElemBase& e) override;

private:
  std::int32_t fDomaine;
};

// Adds up the section-occluder sizes of the walked elements after the nested list's own.
class PersAccTMasqueCoupe final : public PersAcc {
public:
  explicit PersAccTMasqueCoupe(PrmPers& prm);
  void ActionSousObjet(ElemBase& e) override;
  std::uint64_t GetTaille() const { return fTotal; }

private:
  PrmPers* fPrm;
  std::uint64_t fTotal;
};
