// Lists of variable-size records held by value in one relocatable block, and the record base class.
#pragma once

#include "foundation/Table.h"

#include <cstdint>
#include <new>
#include <span>
#include <vector>

class EULong;
class EUShort;
class Liste;
class TKuvFile;

// Base of every record kept in a list: a live polymorphic object of variable size, stored by value.
// Records are moved by plain byte copies, so a record class holds no pointer into itself and no
// memory that a byte copy would silently share.
class ElemListe {
public:
  ElemListe();
  virtual ~ElemListe() = default;

  // Renumbers the record's ID, and every ID it refers to, through an old-to-new table.
  virtual void CorrigeID(Table* renumbering);
  // Told, on a record of a list just copied, which list is the copy.
  virtual std::int16_t EClone(Liste* copy);
  virtual std::uint32_t GetType() const;
  // Names and sort texts go into buffers of 256 bytes (at most 255 characters).
  virtual void GetName(char* name);
  virtual void GetNameForTri(char* text, std::int16_t order);
  virtual void SetName(const char* name);
  // True when the record is marked deleted and will be dropped by compaction.
  virtual bool EstEffacable();
  // True when the record is shown in lists and pickers.
  virtual bool EstAffichable();
  virtual void Affichable(std::uint8_t shown);
  virtual std::int16_t Effacer();
  virtual std::int16_t IsNotUsed(void* owner);
  virtual void MAJNbUsed(void* owner);
  // The name dialog; non-zero when the user confirmed.
  virtual std::int16_t Edit();
  virtual std::int16_t EditPlus(Liste* list);
  virtual void* GetDataPtr();
  virtual std::int16_t Read(TKuvFile* file);
  virtual std::int16_t Write(TKuvFile* file);
  // Adds exactly the number of bytes Write writes.
  virtual void DoNeedDiskSpace(std::int32_t& total);

  std::uint32_t GetTaille() const { return taille; }
  void SetTaille(std::uint32_t size) { taille = size; }
  std::uint32_t GetTailleMax() const { return tailleMax; }
  void SetTailleMax(std::uint32_t size) { tailleMax = size; }
  std::uint32_t GetID() const { return id; }
  void SetID(std::uint32_t newId) { id = newId; }

  // The new ID of the record that had oldId before a compaction, 0 when it was dropped or unknown.
  static std::uint32_t RenumberedID(Table* renumbering, std::uint32_t oldId);

protected:
  friend class Liste;

  // The record's size in bytes, header included; the list steps from record to record by it.
  std::uint32_t taille;
  // The record's reserved capacity in bytes.
  std::uint32_t tailleMax;
  // The record's 1-based index in its list, 0 before it is added.
  std::uint32_t id;
};

// Record with a use count, sortable by it: base of named styles and working environments.
class SElemListe : public ElemListe {
public:
  SElemListe() = default;
  void GetNameForTri(char* text, std::int16_t order) override;

  std::int32_t GetNbUsed() const { return fNbUsed; }
  void SetNbUsed(std::int32_t count) { fNbUsed = count; }

protected:
  std::int32_t fNbUsed = 0;
};

// List of records copied by value, back to back, into one relocatable block and reached through a
// table of offsets. A record's ID is its 1-based position. Record addresses handed out by the
// Get... calls stay valid until the next Unlock(), which releases every lock the list holds.
//
// In memory every record starts on an 8-byte boundary: a record occupies its `taille` rounded up
// to a multiple of 8 (its footprint), the padding bytes being zero. `taille` itself stays the
// record's exact size, so what records write to files is unaffected.
class Liste {
public:
  Liste();
  virtual ~Liste();
  Liste(const Liste&) = delete;
  Liste& operator=(const Liste&) = delete;

  // Removes the records marked deleted and renumbers the rest; the sum of the removed records' sizes.
  virtual std::uint32_t Compacter();
  // Makes copy a copy of this list; on failure copy is left empty.
  virtual std::int16_t LClone(Liste* copy);
  virtual void Modified(std::uint8_t modified);
  // Adds a record through a dialog; the record count.
  virtual std::uint32_t DialAdd();
  // ID of the first record not marked deleted with the same name as record, else 0; leaves the
  // list locked.
  virtual std::uint32_t ExisteElem(ElemListe* record);
  virtual void Trier(std::int16_t order);
  virtual ElemListe* GetElementTrier(std::uint32_t position);
  virtual std::int16_t GetOrdre();
  // Asks every record to recount its uses for the list's owner.
  virtual void MAJNbUsed();
  // Each list class reads its own chunk (usually with ReadRecords); the base reads nothing and
  // answers kFileBadParameter, so a list without a reader never passes for one that was read.
  virtual std::int16_t ReadListe(TKuvFile* file);
  // Writes the list chunk: tag, length, count, then every record's Write.
  virtual std::int16_t WriteListe(TKuvFile* file, std::uint32_t tag);
  // Adds the chunk's size: 12 plus every record's own.
  virtual void DoNeedDiskSpace(std::int32_t& total);

  // Sets type and owner and allocates the record block; a TMemo code.
  std::int16_t IListe(std::uint32_t type, void* owner, std::uint32_t size);

  std::uint32_t GetType() const { return fType; }
  void* GetProprietaire() const { return fOwner; }
  // For a list handed from one owner to another whole.
  void SetProprietaire(void* owner) { fOwner = owner; }
  // Exchanges the records with other, a list of the same kind read apart, so that whoever holds this
  // list sees what was read; both must be unlocked.
  virtual void ExchangeRecords(Liste& other) { SwapRecords(other); }
  std::uint32_t GetNbElem() const { return fOffsets.GetNbElem(); }
  std::uint32_t GetTailleData() const { return fDataSize; }
  bool IsLocked() const { return fLocks > 0; }
  bool IsModified() const { return fModified != 0; }
  std::int32_t ModifiedCount() const { return fModifiedCount; }
  // Counts the times the records were replaced, emptied or renumbered as a whole (compaction, an
  // exchange, a copy made into the list): what is kept by record ID must then be read again.
  std::uint32_t GetRenumerotations() const { return fRenumerotations; }

  // Locked address of record id, null when id is 0 or above the count.
  ElemListe* GetElement(std::uint32_t id);
  // As GetElement, without locking the offset table.
  ElemListe* GetElementFast(std::uint32_t id);
  // The locked addresses of every record in the order of their IDs, in place of what records held;
  // one lock of the records serves them all (a walk of the whole list by GetElement locks the
  // offset table and the records once per record). Empty when the list cannot be locked.
  void GetRecords(std::vector<ElemListe*>& records);
  // The same for the records from ID first on, as many as records holds: how many it was given (0
  // past the last ID). A walk in batches needs no list as long as the whole list's.
  std::size_t GetRecords(std::uint32_t first, std::span<ElemListe*> records);
  // Iteration over the IDs in order; each record is locked as by GetElement; null at the end.
  ElemListe* GetPremier();
  ElemListe* GetSuivant();
  // Releases every lock the list holds; earlier record addresses become invalid.
  void Unlock();

  // Locked address where a record of n bytes can be built in place, null when there is no room.
  void* GetNouveau(std::uint32_t n);
  // Adds the record built at the address GetNouveau returned; its new ID, 0 when it does not fit.
  std::uint32_t AjouterNouveau();
  // Appends a byte copy of record (whose ID is first set to the new index); the new ID, or 0.
  std::uint32_t Ajouter(ElemListe* record);
  std::int16_t AjouterPossible(std::uint32_t n);
  std::int16_t AgrandirTable(std::uint32_t n);
  // Grows (or shrinks, delta < 0) record id in place, the gap opened tail bytes before its end.
  std::int16_t AgrandirElement(std::uint32_t id, std::int32_t delta, std::int32_t tail);
  // Drops the last record from the list without destroying it; other IDs are ignored.
  virtual void SupprimeLastElement(std::uint32_t id);
  // A new block (owned by the caller) holding a byte copy of record id; null when none. Ends with
  // Unlock().
  TMemo* GetCopyElement(std::uint32_t id);
  // Calls visit on every record in ID order; the number of records visited.
  std::uint32_t DoToAll(void (*visit)(ElemListe*, void*), void* arg);
  // ID of the first record at or after from, not marked deleted, named name; 0 when none.
  std::uint32_t GetNamedElementIndex(const char* name, std::uint32_t from);
  // Number of records shown in lists.
  std::uint32_t GetNbElemTrier();
  // Destroys every record in place and shrinks both blocks to nothing.
  void Vider();

  // Keep an index field valid for this list: an index past the last record becomes a new field
  // holding 1, and any index becomes a new field holding 0 when the list is empty.
  void ForceInListe(EULong* field);
  void ForceInListe(EUShort* field);

  // Reads the rest of a list chunk (after its tag) into this list, each record of recordSize
  // bytes built in place by build. The length and the count are checked against the bytes left
  // in the file; bytes of the chunk after its last record are skipped. The list is replaced only
  // when every record was read; otherwise it is left as it was and the code is returned (-39 when
  // the chunk claims more than the file holds, -1 when memory is short or a record outgrows its
  // room, else the record's own code).
  std::int16_t ReadRecords(TKuvFile* file, std::uint32_t recordSize, ElemListe* (*build)(void* place));

  // ReadRecords for records of class R built by its default constructor.
  template <class R>
  std::int16_t ReadRecordsOf(TKuvFile* file)
  {
    static_assert(alignof(R) <= 8, "records start on 8-byte boundaries");
    return ReadRecords(file, sizeof(R), [](void* place) -> ElemListe* { return new (place) R; });
  }

  // The bytes a record of taille bytes occupies in the block.
  static constexpr std::uint32_t Footprint(std::uint32_t taille) { return (taille + 7u) & ~7u; }

protected:
  // Base address of the record block, locked once on the list's behalf (counted in the locks).
  unsigned char* LockRecords();
  // Offset of record id in the record block (id must be in range).
  std::uint32_t OffsetOf(std::uint32_t id);
  void DestroyRecords();
  // Exchanges the records (offsets, block and data size) with other, which a reader filled apart;
  // both lists must be unlocked.
  void SwapRecords(Liste& other);
  // LClone; with reuseBlock the copy keeps its record block when it is large enough, which spares
  // filling new memory when copies are made over and over (undo snapshots).
  std::int16_t CloneInto(Liste* copy, bool reuseBlock);
  // Reads a list chunk's length and record count, checking the length against the bytes left.
  bool ReadChunkCounts(TKuvFile* file, std::uint32_t& count, std::int32_t& chunkEnd, std::int16_t& err);

  Table fOffsets;
  TMemo* fRecords;
  std::int32_t fLocks = 0;
  std::uint32_t fDataSize = 0;
  std::uint32_t fType = 0;
  void* fOwner = nullptr;
  std::uint8_t fModified = 0;
  std::int32_t fModifiedCount = 0;
  std::uint32_t fRenumerotations = 0;

private:
  // Releases n of the record-block locks the list holds (at most all of them).
  void ReleaseLocks(std::int32_t n);
  // The record whose offset cell the table handed out locked: the cell is released, the record
  // block locked.
  ElemListe* RecordOfCell(void* cell);
};
