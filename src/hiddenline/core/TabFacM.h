// The three overflow stores of face partitions, chained so that their entries share one numbering.
#pragma once

#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/TableM.h"

#include <cstdint>

// A pool of face partitions of one size; a free entry has the state '__DI'. An index beyond this
// store's capacity belongs to the stores chained after it.
class TabFacM : public TableM {
public:
  // Copies f into entry i (nothing for -1).
  virtual void Affecte(CoupFac& f, std::int32_t i);
  // Entry i of the chain; a negative index reports and gives nothing.
  virtual CoupFac* Get(std::int32_t i);
  // Takes an entry and copies f into it; answers its index, -1 when the chain is full.
  virtual std::int32_t Set(CoupFac& f);
  virtual void UnSet(std::int32_t i);

  void InitElement(std::int32_t i) override;
  bool IsDisponible(std::int32_t i) const override;
  std::int64_t EvalueTaille(std::int32_t n) const override;
  std::int32_t GetNbTab(std::uint64_t size) const override;
  std::int32_t GetTailleElt() const override { return fMots; }

  // Capacity from the budget and the room in bytes from this store's start.
  void SetCapaciteDe(std::uint64_t budget, std::uint64_t room) { SetCapacite(budget, room); }
  // Appends t at the end of the chain that starts here.
  void SetChainageSuivant(TabFacM* t);
  // The second store right after this first one, whatever followed it before.
  void SetChainageSuivant2(TabFacM* m2);
  // The third store right after the second; anomaly 0 unless the chain holds exactly two stores.
  void SetChainageSuivant3(TabFacM* m3);
  // The store's own class name, under which it reports.
  char const* GetNom() const { return fNom; }

protected:
  TabFacM(std::int64_t headerOctets, std::int64_t entryOctets, std::int32_t mots, char const* nom)
    : TableM(headerOctets, entryOctets), fEntree(entryOctets), fMots(mots), fNom(nom)
  {
  }

private:
  CoupFac* Entree(std::int32_t i) const { return reinterpret_cast<CoupFac*>(GetAdresse(i)); }
  virtual void Construit(std::int32_t i) = 0;

  std::int64_t fEntree;
  std::int32_t fMots;
  char const* fNom;
};

// A store of entries of type Entry, under the name nom.
template <class Entry>
class TabFacMDe : public TabFacM {
protected:
  explicit TabFacMDe(char const* nom) : TabFacM(ArrondiSeize(sizeof(TabFacMDe)), sizeof(Entry), Entry::kMots, nom) {}

private:
  void Construit(std::int32_t i) override;
};

// The first store of the chain, of 200-word entries; CoupFac::fSurplu.
class CoupFacM1 : public TabFacMDe<CoupFacE1> {
public:
  CoupFacM1() : TabFacMDe("CoupFacM1") {}
};
// The second store, of 500-word entries.
class CoupFacM2 : public TabFacMDe<CoupFacE2> {
public:
  CoupFacM2() : TabFacMDe("CoupFacM2") {}
};
// The third store, of 4 000-word entries.
class CoupFacM3 : public TabFacMDe<CoupFacE3> {
public:
  CoupFacM3() : TabFacMDe("CoupFacM3") {}
};
