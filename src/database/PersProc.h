// The database feed of a hidden-line run and the creation visitors that spread an element's work over its family.
#pragma once

#include "hiddenline/core/PrmCoupe.h"
#include "hiddenline/core/SizeBufPers.h"

#include <cstdint>

class ElemBase;
class Envelope;
class EqListe;
class EqPers;
class ModifAttribut;
class PrmPers;

// The anomaly codes and lines an element reports when a section domain is not drawn, or when its
// sub-group cannot be opened.
struct AnomaliesDomaine {
  std::int32_t inutile;
  std::int32_t ligneInutile;
  std::int32_t sousGroupe;
  std::int32_t ligneSousGroupe;
};

// Opens s as a sub-group of prm with e's objects of section domain j, hidden outside the domain and
// carrying the domain's overrides, which are left in `overrides`; the caller closes it with
// prm.AjouteSousObjet(). False, after reporting through `anomaly`, when nothing was opened.
bool ObjetsDuDomaine(ElemBase const& e, PrmPers& prm, std::int32_t j, PrmPers& s, ModifAttribut& overrides,
                     AnomaliesDomaine const& codes, void (*anomaly)(std::int32_t code, std::int32_t line));

// Feeds the top-level elements of a database into a run: volumes, then occluders, then objects.
class ActionBDD {
public:
  void Init(PrmPers* prm);
  void SetPers();
  void SetCoupe();
  void ActionObj(ElemBase const* e) const;
  // Opens, in the mask list the elements feed, a list for a run of neighbours lying within `box`,
  // which the elements of the run then feed; answers the list it was opened in, to be handed to
  // FermePaquet. Null when the run feeds no occluders or the list cannot be opened: the run's
  // elements then feed the list as it is.
  EqListe* OuvrePaquet(Envelope const& box) const;
  void FermePaquet(EqListe* parent) const;
  // How far the centre of `box` lies from the observer along the view: larger is farther; 0 for no
  // observer.
  double Profondeur(Envelope const& box) const;
  std::uint64_t GetTailleObjet(ElemBase const* e) const;
  SizeBufPers CalculeTailleObjet(ElemBase const* e) const;
  SizeBufPers FGetTailleObjet(ElemBase const* e) const;
  std::uint64_t GetTailleObjet() const;
  bool GetOnlySelection() const;
  EqPers* GetClip() const;
  void InitGrisaille();
  void Cliper();
  void TermineGrisaille();

private:
  bool fVolumes = false;
  bool fMasques = false;
  bool fCoupe = false;
  PrmFiltre fFiltre;
  PrmPers* fPrm = nullptr;
};

// Root of the engine's element visitors.
class ActionBase {
public:
  virtual ~ActionBase() = default;
};

// A creation visitor: the sub-block of a family head, its closing, and what to ask of head and members.
class CreePers : public ActionBase {
public:
  virtual bool NewPrm(PrmPers& s, PrmPers& prm, ElemBase const* head) const = 0;
  virtual void IncPrm(PrmPers& s, PrmPers& prm) const = 0;
};

// A creation visitor whose actions leave the element unchanged.
class CreePersK : public CreePers {
public:
  virtual void ActionObj(PrmPers& prm, ElemBase const* e) = 0;
  virtual void ActionEnf(PrmPers& prm, ElemBase const* e) = 0;
};

// A creation visitor whose actions may change the element.
class CreePersM : public CreePers {
public:
  virtual void ActionObj(PrmPers& prm, ElemBase* e) = 0;
  virtual void ActionEnf(PrmPers& prm, ElemBase* e) = 0;
};

// Sub-blocks shared by the visitors: a sub-group, a sub-volume group, a sub-mask, or both.
namespace persbloc {
bool SousObjet(PrmPers& s, PrmPers& prm, std::int32_t anomaly, const char* label);
bool SousVolume(PrmPers& s, PrmPers& prm, std::int32_t anomaly, const char* label);
bool SousMasque(PrmPers& s, PrmPers& prm, ElemBase const* head, std::int32_t anomaly, const char* label);
bool SousObjMasque(PrmPers& s, PrmPers& prm, ElemBase const* head, std::int32_t anomaly, const char* label);
void FermeObjet(PrmPers& s, PrmPers& prm);
void FermeVolume(PrmPers& s, PrmPers& prm);
void FermeMasque(PrmPers& s, PrmPers& prm);
void FermeObjMasque(PrmPers& s, PrmPers& prm);
}  // namespace persbloc

// Drawable objects of a family.
class CreePersObj : public CreePersK {
public:
  void Init(std::uint8_t all) { fAll = all; }
  bool NewPrm(PrmPers& s, PrmPers& prm, ElemBase const*) const override { return persbloc::SousObjet(s, prm, 830, "CreePersObj"); }
  void IncPrm(PrmPers& s, PrmPers& prm) const override { persbloc::FermeObjet(s, prm); }
  void ActionObj(PrmPers& prm, ElemBase const* e) override;
  void ActionEnf(PrmPers& prm, ElemBase const* e) override;

private:
  std::uint8_t fAll = 1;
};

// Objects already classified against each member's own occluders.
class CreePersObjOrient : public CreePersM {
public:
  bool NewPrm(PrmPers& s, PrmPers& prm, ElemBase const*) const override { return persbloc::SousObjet(s, prm, 829, "CreePersObjOrient"); }
  void IncPrm(PrmPers& s, PrmPers& prm) const override { persbloc::FermeObjet(s, prm); }
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* e) override;
};

// Objects of a section view.
class CreePersObjCoupe : public CreePersK {
public:
  bool NewPrm(PrmPers& s, PrmPers& prm, ElemBase const*) const override { return persbloc::SousObjet(s, prm, 823, "CreePersObjCoupe"); }
  void IncPrm(PrmPers& s, PrmPers& prm) const override { persbloc::FermeObjet(s, prm); }
  void ActionObj(PrmPers& prm, ElemBase const* e) override;
  void ActionEnf(PrmPers& prm, ElemBase const* e) override;
};

// Objects as if there were no cut.
class CreePersObjSansCoupe : public CreePersM {
public:
  bool NewPrm(PrmPers& s, PrmPers& prm, ElemBase const*) const override { return persbloc::SousObjet(s, prm, 824, "CreePersObjSansCoupe"); }
  void IncPrm(PrmPers& s, PrmPers& prm) const override { persbloc::FermeObjet(s, prm); }
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* e) override;
};

// Objects of the part inside one section domain.
class CreePersObjInterCoupe : public CreePersM {
public:
  void Init(std::int32_t j) { fDomaine = j; }
  bool NewPrm(PrmPers& s, PrmPers& prm, ElemBase const*) const override { return persbloc::SousObjet(s, prm, 826, "CreePersObjInterCoupe"); }
  void IncPrm(PrmPers& s, PrmPers& prm) const override { persbloc::FermeObjet(s, prm); }
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* e) override;

private:
  std::int32_t fDomaine = 0;
};

// Section faces on one cut plane.
class CreePersFaceCoupe : public CreePersM {
public:
  void Init(std::int32_t i) { fPlan = i; }
  bool NewPrm(PrmPers& s, PrmPers& prm, ElemBase const*) const override { return persbloc::SousObjet(s, prm, 825, "CreePersFaceCoupe"); }
  void IncPrm(PrmPers& s, PrmPers& prm) const override { persbloc::FermeObjet(s, prm); }
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* e) override;

private:
  std::int32_t fPlan = 0;
};

// Occluding volumes of a family; transparent members give none.
class CreePersVolume : public CreePersK {
public:
  bool NewPrm(PrmPers& s, PrmPers& prm, ElemBase const*) const override { return persbloc::SousVolume(s, prm, 828, "CreePersVolume"); }
  void IncPrm(PrmPers& s, PrmPers& prm) const override { persbloc::FermeVolume(s, prm); }
  void ActionObj(PrmPers& prm, ElemBase const* e) override;
  void ActionEnf(PrmPers& prm, ElemBase const* e) override;
};

// Occluders of a family, plain view.
class CreePersMasque : public CreePersK {
public:
  bool NewPrm(PrmPers& s, PrmPers& prm, ElemBase const* head) const override { return persbloc::SousMasque(s, prm, head, 827, "CreePersMasque"); }
  void IncPrm(PrmPers& s, PrmPers& prm) const override { persbloc::FermeMasque(s, prm); }
  void ActionObj(PrmPers& prm, ElemBase const* e) override;
  void ActionEnf(PrmPers& prm, ElemBase const* e) override;
};

// Occluders of a family in a section.
class CreePersMasqueCoupe : public CreePersK {
public:
  bool NewPrm(PrmPers& s, PrmPers& prm, ElemBase const* head) const override { return persbloc::SousMasque(s, prm, head, 820, "CreePersMasqueCoupe"); }
  void IncPrm(PrmPers& s, PrmPers& prm) const override { persbloc::FermeMasque(s, prm); }
  void ActionObj(PrmPers& prm, ElemBase const* e) override;
  void ActionEnf(PrmPers& prm, ElemBase const* e) override;
};

// Occluders of a family as if there were no cut.
class CreePersMasqueSansCoupe : public CreePersM {
public:
  bool NewPrm(PrmPers& s, PrmPers& prm, ElemBase const* head) const override { return persbloc::SousMasque(s, prm, head, 821, "CreePersMasqueSansCoupe"); }
  void IncPrm(PrmPers& s, PrmPers& prm) const override { persbloc::FermeMasque(s, prm); }
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* e) override;
};

// Occluders of the part of a family inside one section domain.
class CreePersMasqueInterCoupe : public CreePersM {
public:
  void Init(std::int32_t j) { fDomaine = j; }
  bool NewPrm(PrmPers& s, PrmPers& prm, ElemBase const* head) const override { return persbloc::SousMasque(s, prm, head, 822, "CreePersMasqueInterCoupe"); }
  void IncPrm(PrmPers& s, PrmPers& prm) const override { persbloc::FermeMasque(s, prm); }
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* e) override;

private:
  std::int32_t fDomaine = 0;
};

// Objects and occluders of a family together.
class CreePersObjMasque : public CreePersM {
public:
  void Init(EqPers* clip, std::uint8_t all) { fClip = clip; fAll = all; }
  bool NewPrm(PrmPers& s, PrmPers& prm, ElemBase const* head) const override { return persbloc::SousObjMasque(s, prm, head, 676, "CreePersObjMasque"); }
  void IncPrm(PrmPers& s, PrmPers& prm) const override { persbloc::FermeObjMasque(s, prm); }
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* e) override;

private:
  EqPers* fClip = nullptr;
  std::uint8_t fAll = 1;
};

// Objects and occluders of a family together, in a section.
class CreePersObjMasqueCoupe : public CreePersM {
public:
  void Init(EqPers* clip, std::uint8_t all) { fClip = clip; fAll = all; }
  bool NewPrm(PrmPers& s, PrmPers& prm, ElemBase const* head) const override { return persbloc::SousObjMasque(s, prm, head, 819, "CreePersObjMasqueCoupe"); }
  void IncPrm(PrmPers& s, PrmPers& prm) const override { persbloc::FermeObjMasque(s, prm); }
  void ActionObj(PrmPers& prm, ElemBase* e) override;
  void ActionEnf(PrmPers& prm, ElemBase* e) override;

private:
  EqPers* fClip = nullptr;
  std::uint8_t fAll = 1;
};
