// Layers of a document and the layer presets that switch all layers at once.
#pragma once

#include "foundation/ListeTrier.h"

#include <cstdint>

class TKuvDoc;
class TKuvFile;

// One layer: a name, a state (shown, locked or hidden), whether the dialogs list it, a deleted
// mark and the size of the elements on it. Its identifier is the layer number the elements store.
// Its name dialog is the named-record dialog every list record opens (ElemListe::Edit).
class ECalque : public ElemListe {
public:
  static constexpr std::size_t kNameSize = 32;
  // Stored after the record header: the name and the layer word.
  static constexpr std::int32_t kDiskSize = 34;

  enum State : std::int16_t {
    kShown = 1,   // shown and selectable
    kLocked = 2,  // shown but locked
    kHidden = 3,
  };
  // Layer word of a deleted layer, and the bit added for a layer the dialogs do not list.
  static constexpr std::int16_t kDeletedWord = 4;
  static constexpr std::int16_t kNotListedBit = 8;

  ECalque();

  void GetName(char* name) override;
  // Keys 4 and 5 sort by the size total, right-aligned in 12 characters; other keys by the name.
  void GetNameForTri(char* text, std::int16_t key) override;
  void SetName(const char* name) override;
  bool EstEffacable() override { return fEfface != 0; }
  bool EstAffichable() override { return fEfface == 0 && fListed != 0; }
  void Affichable(std::uint8_t listed) override { fListed = listed; }
  // Marks the layer deleted and answers 1, or refuses (0, nothing changed) while elements lie on it.
  std::int16_t Effacer() override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;

  std::int16_t GetState() const { return fState; }
  void SetState(std::int16_t state) { fState = state; }
  bool IsListed() const { return fListed != 0; }
  // Sum of the sizes of the elements on the layer, set by the database; 0 when none uses it.
  std::uint32_t GetTailleTotale() const { return fTailleTotale; }
  void SetTailleTotale(std::uint32_t size) { fTailleTotale = size; }

  // The layer's fields, name, state and listing, over this one; the identifier stays.
  void CopyFrom(const ECalque& from);

private:
  std::uint8_t fEfface;
  char fName[kNameSize];
  std::int16_t fState;
  std::uint8_t fListed;
  std::uint32_t fTailleTotale;  // not stored
};

// The layer list of a document. Layers are never removed from the middle: deleting one marks it,
// the next new layer reuses the first deleted slot, and compaction cuts deleted layers at the end
// only, so the layer numbers stored in the elements stay valid.
class LCalque : public ListeTrier {
public:
  LCalque() = default;

  // Appends a shown, listed layer with this name; its identifier, 0 when no record could be had.
  std::uint32_t AddECalque(const char* name);
  // A layer of another database carried over: the first layer not deleted with the same name, or
  // a new one with its name and state; the identifier, 0 when no record could be had.
  std::uint32_t AddElem(ECalque& layer);
  // The user's new layer, named through the name dialog and put in the first deleted slot or at
  // the end; its identifier, or 0 when cancelled or the name is taken.
  std::uint32_t DialAdd() override;
  // Reads a layer chunk after its tag; on a failure the list stays as it was.
  std::int16_t ReadListe(TKuvFile* file) override;

};

// A named preset: the state of every layer when it was made, plus 8 for a layer that was not
// listed. Its n states follow the record in its list, so the record grows with n.
class EReglageCalque : public ElemListe {
public:
  static constexpr std::size_t kNameSize = 32;
  // The most states a preset holds; a preset read from a file is built in a record of that room.
  static constexpr std::uint32_t kMaxStates = 32000;
  // Answered when the record has no room for the states asked for.
  static constexpr std::int16_t kNoRoom = -1;

  EReglageCalque();

  // Bytes of a preset record holding n states.
  static constexpr std::uint32_t SizeFor(std::uint32_t n)
  {
    return std::uint32_t(sizeof(EReglageCalque)) + n * std::uint32_t(sizeof(std::int16_t));
  }

  // Fills a preset built in a record reserved by the caller (its capacity set) with the states of
  // every layer of layers and shrinks it to its exact size; kNoRoom (nothing changed) when the
  // capacity cannot hold one state per layer, else 0.
  std::int16_t IEReglageCalque(const char* name, LCalque* layers);
  // Records the current states of layers 1 to n; a layer that no longer exists keeps its entry.
  void SetState(LCalque* layers);
  // Applies the preset: layers 1 to n take their states and listing back; layers made after the
  // preset become listed and hidden.
  void GetState(LCalque* layers);
  // Address of entry i (1 to n), null for 0 or beyond n.
  std::int16_t* GetCalquePos(std::uint32_t i);
  std::uint32_t GetNbCalques() const { return fNb; }

  // The name, or "UnNamed Layer Setting" when it is empty.
  void GetName(char* name) override;
  void SetName(const char* name) override;
  bool EstEffacable() override { return fEfface != 0; }
  std::int16_t Effacer() override;
  // Reads a preset into a record whose capacity was set by its reader; kNoRoom when the stored
  // count exceeds that capacity.
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;

private:
  std::uint32_t Capacity() const;
  std::int16_t* States();

  std::uint8_t fEfface;
  char fName[kNameSize];
  std::uint32_t fNb;
};

// The presets of a document.
class LReglageCalque : public ListeTrier {
public:
  LReglageCalque() = default;

  // Makes a preset from the current states of layers and lets the user name it; it joins the list
  // when the user confirms. 1, or 0 when no record could be had.
  std::int16_t AddNewLCalque(LCalque* layers);
  // The same for the layers of the document's database, the database that owns this list.
  std::int16_t AddNewLCalque(TKuvDoc* doc);
  // Reads a preset chunk after its tag, then cuts deleted presets at the end; on a failure the
  // list stays as it was.
  std::int16_t ReadListe(TKuvFile* file) override;
};
