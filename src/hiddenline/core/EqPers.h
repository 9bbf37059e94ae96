// The occluder protocol and the mask list: constant, reference and list members.
#pragma once

#include "foundation/XPoint.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersElem.h"

#include <cstdint>

class CoupFac;
class CoupSeg;
class Envelope;
class EqConcave;
class EqListe;
class PCercle;
class PersObj;
class XPlan;

// Anything that can hide engine objects. Seen from an occluder, '__CA' means hidden by it, '__VI'
// not hidden by it and '__PA' partly hidden or undecided.
class EqPers : public PersElem {
public:
  static constexpr std::uint32_t kTaille = 24;

  // The work zone's auxiliary mask list: view '__CA', complement '__VI'.
  static EqListe* fAuxil;
  static void InitAuxil(char* zone, std::uint32_t size);

  // Empty, size to be recomputed.
  void Init();
  void Init(std::uint32_t capacity);
  std::int32_t GetNb() const { return fNb; }

  virtual bool EstVide() const { return fNb == 0; }
  // Gives one answer to every question, whatever is asked.
  virtual bool EstFixe() const { return false; }
  // Builds a copy in the area [place, end) with capacity `room`; null when the area is too small.
  virtual EqPers* Copie(void* place, std::uint32_t room, void const* end) const = 0;

  virtual std::int32_t Voir(Envelope const& e) const = 0;
  virtual std::int32_t VoirP(XPoint3 const& p) const = 0;
  virtual std::int32_t Voir4P(XPoint3 const* p) const = 0;
  virtual std::int32_t VoirNP(std::int32_t n, XPoint3 const* p) const = 0;
  virtual std::int32_t VoirB(XPoint3 const* pq) const = 0;
  virtual std::int32_t VoirC(PCercle const& c) const = 0;
  virtual std::int32_t ExactVoir(Envelope const& e) const { return Voir(e); }
  virtual std::int32_t ExactVoirP(XPoint3 const& p) const { return VoirP(p); }
  virtual std::int32_t ExactVoir4P(XPoint3 const* p) const { return Voir4P(p); }
  virtual std::int32_t ExactVoirNP(std::int32_t n, XPoint3 const* p) const { return VoirNP(n, p); }
  virtual std::int32_t ExactVoirB(XPoint3 const* pq) const { return VoirB(pq); }
  virtual std::int32_t ExactVoirC(PCercle const& c) const { return VoirC(c); }

  // Code-only cut of a segment: '__ND', the partition untouched.
  virtual std::int32_t Coupe(XPoint3 const*, CoupSeg&) { return kND; }
  // Cuts a segment (two points) or an arc into a partition giving this occluder's answer stretch by
  // stretch.
  virtual void Couper(XPoint3 const* pq, CoupSeg& out) const = 0;
  virtual void Couper(PCercle const& c, CoupSeg& out) const = 0;
  // Cuts a face (four corners) into a face partition.
  virtual void Couper(XPoint3 const* corners, CoupFac& out) const = 0;
  // The same cuts for a thing of which only what lies within `vu`, the box of what is still visible
  // of it, will be read: a list whose coarse member puts the box outside answers its complement
  // without asking its members. Outside the box the cut may then answer otherwise than Couper;
  // inside it, it answers the same.
  virtual void CouperVu(XPoint3 const* pq, Envelope const& vu, CoupSeg& out) const;
  virtual void CouperVu(XPoint3 const* corners, Envelope const& vu, CoupFac& out) const;
  // Whether CouperVu and CouperVuGlobal read their box: those that do not cut as Couper and
  // CouperGlobal do, and the thing cut is spared the making of a box nobody reads.
  virtual bool LitLeVu() const { return false; }
  // Couper and CouperVu of a face, answering the partition's global answer: a cut that knows it as
  // it lays the partition gives it without the walk of the bands that asking it afterwards takes.
  virtual std::int32_t CouperGlobal(XPoint3 const* corners, CoupFac& out) const;
  virtual std::int32_t CouperVuGlobal(XPoint3 const* corners, Envelope const& vu, CoupFac& out) const;

  // Makes the object remove from its own partition what this occluder hides.
  virtual void PartVisible(PersObj& object) = 0;
  // The same for an object whose box of what is still visible, `vu`, is known: false when the
  // object is left as it was.
  virtual bool PartVisibleVu(PersObj& object, Envelope const& vu);
  // The same, where `visible` bounds what is still visible of the object: an occluder that walks
  // the object narrows it to what it leaves visible, so that the occluders asked next dismiss by
  // one question an object they can no longer touch. False once nothing of the object is visible.
  virtual bool PartVisibleTracked(PersObj& object, Envelope& visible);

protected:
  // Places a T at `place` in the area ending at `end`, with capacity `room`.
  template <class T>
  static T* PlaceCopie(void* place, std::uint32_t room, void const* end)
  {
    T* copy = Placer<T>(place, end);
    if (copy)
      copy->SetTaille(room);
    return copy;
  }

  std::int32_t fNb = 0;
};

// A member that gives one answer to every question and one code to every cut.
class EqFixe : public EqPers {
public:
  static constexpr std::uint32_t kTaille = 32;

  // Answers `code`; cuts to `code`, '__PA' cutting to '__VI'.
  void Init(std::int32_t code);
  std::int32_t GetCode() const { return fCode; }
  std::int32_t GetCodeCoupe() const { return fCodeCoupe; }

  void CalculTaille() override { SetTailles(kTaille, Octets<EqFixe>()); }
  std::uint32_t GetTailleMini() override { return kTaille; }
  bool EstVide() const override { return false; }
  bool EstFixe() const override { return true; }
  EqPers* Copie(void* place, std::uint32_t room, void const* end) const override;

  std::int32_t Voir(Envelope const&) const override { return fCode; }
  std::int32_t VoirP(XPoint3 const&) const override { return fCode; }
  std::int32_t Voir4P(XPoint3 const*) const override { return fCode; }
  std::int32_t VoirNP(std::int32_t, XPoint3 const*) const override { return fCode; }
  std::int32_t VoirB(XPoint3 const*) const override { return fCode; }
  std::int32_t VoirC(PCercle const&) const override { return fCode; }
  void Couper(XPoint3 const* pq, CoupSeg& out) const override;
  void Couper(PCercle const& c, CoupSeg& out) const override;
  void Couper(XPoint3 const* corners, CoupFac& out) const override;
  // Hides the whole object unless the answer is '__VI'.
  void PartVisible(PersObj& object) override;

private:
  std::int32_t fCode = kVI;
  std::int32_t fCodeCoupe = kVI;
};

// A member standing for another occluder.
class EqAlias : public EqPers {
public:
  static constexpr std::uint32_t kTaille = 28;

  void Init(EqPers* target);
  EqPers* GetCible() const { return fCible; }

  void CalculTaille() override { SetTailles(kTaille, Octets<EqAlias>()); }
  std::uint32_t GetTailleMini() override { return kTaille; }
  bool EstVide() const override { return fCible == nullptr; }
  EqPers* Copie(void* place, std::uint32_t room, void const* end) const override;

  std::int32_t Voir(Envelope const& e) const override;
  std::int32_t VoirP(XPoint3 const& p) const override;
  std::int32_t Voir4P(XPoint3 const* p) const override;
  std::int32_t VoirNP(std::int32_t n, XPoint3 const* p) const override;
  std::int32_t VoirB(XPoint3 const* pq) const override;
  std::int32_t VoirC(PCercle const& c) const override;
  std::int32_t ExactVoir(Envelope const& e) const override;
  std::int32_t ExactVoirP(XPoint3 const& p) const override;
  std::int32_t ExactVoir4P(XPoint3 const* p) const override;
  std::int32_t ExactVoirNP(std::int32_t n, XPoint3 const* p) const override;
  std::int32_t ExactVoirB(XPoint3 const* pq) const override;
  std::int32_t ExactVoirC(PCercle const& c) const override;
  void Couper(XPoint3 const* pq, CoupSeg& out) const override;
  void Couper(PCercle const& c, CoupSeg& out) const override;
  void Couper(XPoint3 const* corners, CoupFac& out) const override;
  void CouperVu(XPoint3 const* pq, Envelope const& vu, CoupSeg& out) const override;
  void CouperVu(XPoint3 const* corners, Envelope const& vu, CoupFac& out) const override;
  bool LitLeVu() const override { return true; }
  void PartVisible(PersObj& object) override;

private:
  // '__CA' and the anomaly when there is no target.
  bool Manque(std::int32_t code) const;

  EqPers* fCible = nullptr;
};

// The occluder made of other occluders: a global member answering the quick questions for all,
// then the members proper. With view '__CA' a thing is hidden when some member hides it; with view
// '__VI' the list is a clip region.
class EqListe final : public EqPers {
public:
  static constexpr std::uint32_t kTaille = 32;

  static constexpr std::uint32_t EvalueTaille() { return kTaille; }
  // '__VI' for '__CA', '__CA' for '__VI', '__ND' for any other view.
  static std::int32_t Complement(std::int32_t view);

  // Empty list, view '__CA'.
  void Init();
  void Init(std::int32_t view);
  void Init(std::uint32_t capacity, std::int32_t view);
  // A list with src's view whose members are copies of src's.
  void Init(EqListe const& src);
  void SetVue(std::int32_t view);
  std::int32_t GetVue() const { return fVue; }
  std::int32_t GetComplement() const { return fComplement; }
  // Whether the coarse member is asked again for each part of a group it only partly covers, each
  // part by the box of what is left visible of it: worth it when the members are small beside the
  // group (the holes of one wall), or are one element's occluder, which then leaves alone the parts
  // already hidden where it would hide; not when they are whole elements, which each dismiss a group
  // they cannot hide by one question of their own.
  void SetParEnfant(bool on) { fParEnfant = on; }

  // Below 2 members: the global one alone holds nothing.
  bool EstVide() const override { return fNb < 2; }
  EqPers* GetGlobal() const;
  EqPers* GetFirst() const;
  EqPers* GetNext(EqPers const* member) const;

  void CalculTaille() override;
  std::uint32_t GetTailleMini() override { return kTaille; }
  EqPers* Copie(void* place, std::uint32_t room, void const* end) const override;

  // Builders: each places its member at the free end and commits it when it is not empty.
  EqListe* GetSGroupe(std::int32_t view);
  EqListe* GetSGroupe(std::int32_t view, std::int32_t code);
  void AjouteFixe(std::int32_t code);
  void AjouteFac(std::int32_t n, XPlan const* planes);
  void AjouteFac(XPlan const* planes, std::int32_t n) { AjouteFac(n, planes); }
  void AjouteClip(std::int32_t n, XPlan const* planes);
  void AjouteClip(XPlan const* planes, std::int32_t n) { AjouteClip(n, planes); }
  void AjouteFac(XPlan const& a, XPlan const& b, XPlan const& c, XPlan const& d);
  void AjouteClip(XPlan const& a, XPlan const& b, XPlan const& c, XPlan const& d);
  void AjouteFaclip(XPlan const* planes, std::int32_t n, std::int32_t code);
  void AjouteAlias(EqPers* target);
  EqConcave* GetSEqConcave();
  void AjouteFaclipConcave(std::int32_t n, XPoint3 const* outline, std::int32_t code);
  void AjouteClipConcave(std::int32_t n, XPoint3 const* outline);
  void Ajoute(EqPers const& member);
  // Commits the member placed last at the free end; an empty one is left out silently.
  void AjouteLeSuivant();
  void EnleveLeDernier();
  // Places an uncommitted T at the free end with the budget left when the budget holds `besoin`
  // and the area holds T's fixed part and `octets` more; null otherwise.
  template <class T>
  T* PlaceSuivant(std::uint32_t besoin, std::size_t octets)
  {
    fPendant = nullptr;
    if (!APlace(besoin, Octets<T>() + octets))
      return nullptr;
    T* member = PlacerSuivant<T>(besoin);
    fPendant = member;
    return member;
  }

  std::int32_t Voir(Envelope const& e) const override;
  std::int32_t VoirP(XPoint3 const& p) const override;
  std::int32_t Voir4P(XPoint3 const* p) const override;
  std::int32_t VoirNP(std::int32_t n, XPoint3 const* p) const override;
  std::int32_t VoirB(XPoint3 const* pq) const override;
  std::int32_t VoirC(PCercle const& c) const override;
  std::int32_t ExactVoir(Envelope const& e) const override;
  std::int32_t ExactVoirP(XPoint3 const& p) const override;
  std::int32_t ExactVoir4P(XPoint3 const* p) const override;
  std::int32_t ExactVoirNP(std::int32_t n, XPoint3 const* p) const override;
  std::int32_t ExactVoirB(XPoint3 const* pq) const override;
  std::int32_t ExactVoirC(PCercle const& c) const override;
  // The complement where no member hides, the view code where one does.
  void Couper(XPoint3 const* pq, CoupSeg& out) const override;
  void Couper(PCercle const& c, CoupSeg& out) const override;
  void Couper(XPoint3 const* corners, CoupFac& out) const override;
  void CouperVu(XPoint3 const* pq, Envelope const& vu, CoupSeg& out) const override;
  void CouperVu(XPoint3 const* corners, Envelope const& vu, CoupFac& out) const override;
  bool LitLeVu() const override { return true; }
  std::int32_t CouperGlobal(XPoint3 const* corners, CoupFac& out) const override;
  std::int32_t CouperVuGlobal(XPoint3 const* corners, Envelope const& vu, CoupFac& out) const override;
  void PartVisible(PersObj& object) override;
  bool PartVisibleVu(PersObj& object, Envelope const& vu) override;
  bool PartVisibleTracked(PersObj& object, Envelope& visible) override;

private:
  // The member after `member` among members ending at `end` (FinDesEnfants): asking the members
  // cuts things but changes no list, so a walk over them reads where they end once.
  static EqPers* MemberAfter(EqPers const* member, std::byte const* end)
  {
    return reinterpret_cast<EqPers*>(SuivantAvant(*member, end));
  }
  // Merges the members' cuts into out, or gives out the list's complement when the piece lies
  // `outside` the coarse member; answers out's global answer, as each cut answers its own.
  template <class Temp, class Part, class Cut>
  std::int32_t CutByMembers(std::int32_t anomaly, Part& out, bool outside, Cut&& cut) const;
  template <class Quick>
  std::int32_t QuickAnswer(std::int32_t anomaly, Quick&& ask) const;
  template <class Quick, class Exact>
  std::int32_t ExactAnswer(std::int32_t anomaly, Quick&& quick, Exact&& ask) const;
  // The complement, '__ND' answered as '__VI'.
  std::int32_t EmptyAnswer() const { return fComplement == kND ? kVI : fComplement; }

  std::int32_t fVue = kCA;
  std::int32_t fComplement = kVI;
  bool fParEnfant = true;
  EqPers* fPendant = nullptr;
};
