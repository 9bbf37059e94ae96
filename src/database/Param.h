// Settings records: their common base, the common part of element parameters, and the settings sequence.
#pragma once

#include "foundation/DFlag.h"
#include "foundation/EValue.h"
#include "foundation/TMemo.h"

#include <cstdint>
#include <vector>

class TKuvDoc;
class TKuvFile;

// Base of every settings record. A record lives in its own block when made with new; a copy is a new
// object with no claim on the original's block, and an assignment keeps the destination's own block.
class SettingsRecord : public TObject {
public:
  SettingsRecord() = default;
  SettingsRecord(const SettingsRecord&) : TObject() {}
  SettingsRecord& operator=(const SettingsRecord&) { return *this; }
};

// Gives a record the reading, writing and sizing of the stored fields its VisitStored lists (see
// database/ParamFields.h); a failed read answers its code and changes nothing. It adds no member and
// no virtual, so the record's layout stays its own; the record's source instantiates it once it has
// defined VisitStored.
template <class Derived, class Base = SettingsRecord>
class StoredRecord : public Base {
public:
  std::int16_t Read(TKuvFile* file);
  std::int16_t Write(TKuvFile* file);
  void DoNeedDiskSpace(std::int32_t& total);
};

// Base of the settings records that are switch sets or the grid; it holds nothing of its own.
class FoncParam : public SettingsRecord {};

// The common part of every element parameter record: what a new element takes over from the record
// (layer, reference, drawing membership, plane number, two option bytes). Stored in 48 bytes.
class ElemParam : public StoredRecord<ElemParam> {
public:
  // Controls of the element-parameter palettes and dialog.
  enum Control : std::uint32_t {
    kControlLayer = 'lmnu',
    kControlReference = 'refe',
    kControlDrawings = 'DRAF',
  };

  // Number in the general message table of the record's title.
  static constexpr std::int16_t kTitle = 100;

  ElemParam();

  // The element-parameter dialog on this record (reference and drawing membership); non-zero when
  // the user confirmed, the edited values then stored back.
  std::int16_t Edit(TKuvDoc* doc);

  // The stored fields in file order (see database/ParamFields.h); derived records walk these first.
  template <class Walker>
  void VisitStored(Walker& w);

  EUShort fLayer;  // 1-based entry of the document's layer list
  ELong fReference;
  DFlag fDrawings;  // the named drawings that show the new element
  EULong fPlane;
  std::uint8_t fOption1;
  std::uint8_t fOption2;
  std::int16_t fTitle;  // memory only
};

// The dialogs settings records open, supplied by the widget kit and registered at start-up. Until one
// is registered, every dialog answers "not confirmed" and changes nothing.
class ParamDialogs {
public:
  virtual ~ParamDialogs() = default;
  // The element-parameter dialog, titled with the record's title message; non-zero when confirmed.
  virtual std::int16_t EditElemParam(TKuvDoc* doc, ElemParam* param) = 0;
};

// Makes dialogs the implementation used from now on (null withdraws it); answers the previous one.
ParamDialogs* RegisterParamDialogs(ParamDialogs* dialogs);
ParamDialogs* GetParamDialogs();

// An ordered run of settings records stored one after another (the document settings and the settings
// chunk of documents). Records are not owned; any record with Read, Write, DoNeedDiskSpace and a copy
// may join.
class ParamSequence {
public:
  template <class Record>
  void Append(Record* record)
  {
    fEntries.push_back(Entry{record, &Operations<Record>::kOps});
  }

  std::size_t GetCount() const { return fEntries.size(); }

  // Every record in order; the OR of their codes.
  std::int16_t Write(TKuvFile* file) const;
  // Every record in order. When one fails the code of that record is answered and every record of the
  // sequence is left as it was before the call.
  std::int16_t Read(TKuvFile* file);
  void DoNeedDiskSpace(std::int32_t& total) const;

private:
  struct Ops {
    std::int16_t (*write)(void* record, TKuvFile* file);
    std::int16_t (*read)(void* record, TKuvFile* file);
    void (*size)(void* record, std::int32_t& total);
    void* (*copy)(const void* record);
    void (*assign)(void* to, const void* from);
    void (*destroy)(void* record);
  };

  template <class Record>
  struct Operations {
    static Record* Of(void* p) { return static_cast<Record*>(p); }
    static const Record* Of(const void* p) { return static_cast<const Record*>(p); }
    static constexpr Ops kOps{
        [](void* r, TKuvFile* f) { return Of(r)->Write(f); },
        [](void* r, TKuvFile* f) { return Of(r)->Read(f); },
        [](void* r, std::int32_t& t) { Of(r)->DoNeedDiskSpace(t); },
        [](const void* r) -> void* { return new Record(*Of(r)); },
        [](void* to, const void* from) { *Of(to) = *Of(from); },
        [](void* r) { delete Of(r); },
    };
  };

  struct Entry {
    void* record;
    const Ops* ops;
  };

  std::vector<Entry> fEntries;
};
