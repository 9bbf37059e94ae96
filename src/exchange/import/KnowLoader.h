// The base of the readers of older drawing formats and the canonical records they hand to the import.
#pragma once

#include "foundation/DFlag.h"
#include "foundation/TAngle.h"
#include "foundation/TMatrice4.h"
#include "foundation/XPoint.h"
#include "platform/system/LargeBlock.h"
#include "platform/system/ResourceFork.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <new>

class TKuvFile;
class LCalque;
namespace platform {
class TWindow;
}

// Record types of the canonical records.
using ObjTyp = std::int32_t;
inline constexpr ObjTyp kCanBloc = 1;
inline constexpr ObjTyp kCanOuverture = 2;
inline constexpr ObjTyp kCanPoint = 3;
inline constexpr ObjTyp kCanLine = 4;
inline constexpr ObjTyp kCanCircle = 5;
inline constexpr ObjTyp kCanArc = 6;
inline constexpr ObjTyp kCanText = 7;
inline constexpr ObjTyp kCanDimension = 8;
inline constexpr ObjTyp kCanAccessory = 9;
inline constexpr ObjTyp kCanContour = 10;
inline constexpr ObjTyp kCanQuad = 11;
inline constexpr ObjTyp kCanMark = 12;
inline constexpr ObjTyp kCanTypeCount = 13;

// How points are kept: three 32-bit integers or three doubles. The readers keep doubles.
enum DataKind : std::int32_t { kDataKindNone = 0, kDataKindInt = 2, kDataKindDouble = 3 };

// The header every canonical record starts with. Records are the program's own, never stored in a
// file: each lies on an 8-byte boundary in the loader's record buffer, so its doubles are aligned.
struct alignas(8) TCanonique {
  ObjTyp type = 0;
  std::uint32_t id = 0;
  std::uint32_t nbPt = 0;
  std::uint32_t firstPt = 0;  // index in the loader's point buffer
};

// Type 1, a wall block: 8 points, the bottom corners then the top corners in the same order.
struct TCanBloc : TCanonique {
  std::uint32_t layer = 0;
  std::uint32_t reserved = 0;
  std::uint16_t nbOuverture = 0;  // openings that follow
  std::uint16_t colorIndex = 0;  // into colour table 'clut' 8
};

// Type 2, an opening of the wall block before it: 8 points as a wall block.
struct TCanOuverture : TCanonique {
  std::uint32_t layer = 0;
  std::uint32_t reserved = 0;
};

// Type 4, a straight line: its two ends.
struct TCanLine : TCanonique {
  std::uint32_t layer = 0;
  std::uint32_t lineType = 0;
  std::uint32_t thickness = 0;
  std::uint32_t color = 0;  // 0x00RRGGBB
};

// Types 5 (full circle) and 6 (arc): start, middle and end points on the circle.
struct TCanArc : TCanonique {
  std::uint32_t layer = 0;
  double radius = 0;
  std::uint32_t lineType = 0;
  std::uint32_t thickness = 0;
  std::uint32_t color = 0;
};

// Type 7, a text at its origin point.
struct TCanText : TCanonique {
  // At most 255 characters and their terminating zero.
  static constexpr std::size_t kTextSize = 256;

  std::uint32_t layer = 0;
  TAngle direction;
  TAngle slant;
  double height = 0;
  double carried = 0;  // not used by the translation
  double lineSpacing = 0;
  // Left out of default-initialisation: a reader making its records through AppendRecord writes the
  // characters and zeroes the rest, so the field is written once. A record made through AlloueEntitee
  // is value-initialised, its characters all zero.
  char text[kTextSize];  // Mac Roman
  std::uint32_t color = 0;
};

// Type 8, a linear dimension at its origin point.
struct TCanDimension : TCanonique {
  std::uint32_t layer = 0;
  double length = 0;
  TAngle direction;
  TAngle second;  // not used by the translation
  double textHeight = 0;
  double carried = 0;  // not used by the translation
  double textOffset = 0;
  std::uint32_t color = 0;
};

// Type 9, a symbol placement at its insertion point.
struct TCanAccessory : TCanonique {
  std::uint32_t layer = 0;
  TAngle rotation;
  double width = 0;
  double height = 0;
  std::int32_t resource = 0;  // the symbol's resource number in its library
  double scale = 0;  // model units per file unit
};

// Type 10, a hatched area: the outline's vertices in order.
struct TCanContour : TCanonique {
  std::uint32_t layer = 0;
  double spacing = 0;
  TAngle angle;
  XVecteur3 normal;
  double offset = 0;
  std::uint32_t one = 1;
  std::uint32_t lineType = 0;
  std::uint32_t thickness = 0;
  std::uint32_t color = 0;
  std::uint16_t hatchKind = 0;
  std::uint16_t pattern = 0;
};

// Size of each type's record, by type (entry 0 unused).
extern const std::uint32_t gCanSize[kCanTypeCount];
// Points of each type's record, by type; 0 where the count varies (type 10) or for no type.
extern const std::uint32_t gNbPt[kCanTypeCount + 1];
// Size of one point by DataKind.
extern const std::uint32_t gPtSize[4];

// The signed big-endian numbers of the older files.
inline std::int16_t ReadMacS16(const std::uint8_t* p)
{
  return static_cast<std::int16_t>(platform::BigEndian16(p));
}
inline std::int32_t ReadMacS32(const std::uint8_t* p)
{
  return static_cast<std::int32_t>(platform::BigEndian32(p));
}

// Ticks between two progress reports.
inline constexpr std::uint32_t gAffProgDelay = 60;

// The import's progress procedure: phase, four progress values (position, total, free memory,
// objects), the counters, the code so far, a title and the window to report in.
using ProgressProc = void (*)(std::int16_t phase, std::uint32_t* info, std::uint32_t* counters, std::int16_t error,
                              char* title, platform::TWindow* window);

// Codes of the readers.
inline constexpr std::int16_t kLoaderNotProvided = -1;
inline constexpr std::int16_t kLoaderNoRoom = -2;
inline constexpr std::int16_t kLoaderOutsideWindow = -3;
inline constexpr std::int16_t kLoaderDataNotOpen = 264;
inline constexpr std::int16_t kLoaderBadHeader = 272;
inline constexpr std::int16_t kLoaderNoBuffer = 512;

// Storage of the loader's records and points: 8-byte aligned, growing geometrically, and leaving the
// bytes it hands out for the caller to build in. Bytes it has not handed out yet are zero.
class LoaderStore {
public:
  // Room for `bytes` in all; false when memory is short.
  bool Reserve(std::size_t bytes);
  // The address of n bytes after the first `used`, growing when needed; null when memory is short.
  // Called for every record and its points, so the common case, room already there, is inline.
  void* Extend(std::size_t used, std::size_t n)
  {
    if (fData.Data() && n <= fCapacity - used)
      return static_cast<char*>(fData.Data()) + used;
    return Grow(used, n);
  }
  void* Data() const { return fData.Data(); }
  void Clear();

private:
  void* Grow(std::size_t used, std::size_t n);

  // Records and points of a large file take many times its size: their pages are had in one piece.
  platform::LargeBlock fData;
  std::size_t fCapacity = 0;  // bytes
};

// A reader of an older format: checks the whole file, then lets the import walk its canonical records
// and their points. A reader makes its records all at once, before the walk, or each one only when the
// walk reaches it; so a record, and its points through GetPt, are read before the walk moves on. The
// walk's cursor and the end of the stored records are kept apart, so a walk can be started again;
// buffers grow geometrically.
class KnowLoader {
public:
  KnowLoader() = default;
  virtual ~KnowLoader() = default;

  KnowLoader(const KnowLoader&) = delete;
  KnowLoader& operator=(const KnowLoader&) = delete;

  // Keeps the file (which stays the caller's) and clears the used layers.
  std::int16_t IKnowLoader(TKuvFile* file);

  // Model units per file unit come from the import ratio: ratio × 1000, or 1000 when that is 0.
  void SetImportRatio(double ratio) { fRatio = ratio; }
  double GetScale() const;
  // The import log the reader writes its lines into; null for none.
  void SetLog(std::FILE* log) { fLog = log; }

  virtual std::int16_t SetTransform(const TMatrice4* m);
  virtual std::int16_t GetMaxPtCanonic(std::uint32_t* max);
  virtual std::int16_t ReadInfo() { return kLoaderNotProvided; }
  virtual std::int16_t QuickCheck() { return kLoaderNotProvided; }
  virtual std::int16_t LoadCanonic(ProgressProc) { return kLoaderNotProvided; }
  // What the file holds besides its objects (layer names) into the document's layer list.
  virtual std::int16_t LoadAnnexeResource(LCalque*) { return 0; }
  virtual TCanonique* GetFirst(std::uint32_t& from);
  virtual TCanonique* Goto(std::uint32_t& from, std::uint32_t& id);
  virtual TCanonique* GetNext();

  // Points first .. first + n − 1 of the record, as doubles through the transform.
  std::int16_t GetPt(const TCanonique* record, std::uint32_t first, XPoint3* out, std::uint32_t n) const;

  TKuvFile* GetFile() const { return fFile; }
  std::int32_t GetCurFilePosition() const;
  std::int32_t GetFileLength() const;
  const DFlagDouble& GetUsedLayers() const { return fUsedLayers; }
  std::uint32_t GetNbPtTotal() const { return fNbPtTotal; }

protected:
  // Initial sizes and growth of the buffers; the steps are only lower bounds of the geometric growth.
  std::int16_t EntBufAlloc(std::uint32_t recordBytes, std::uint32_t recordStep, DataKind kind,
                           std::uint32_t points, std::uint32_t pointStep);
  // Reserves a record of the type and n points; the points' address through the first argument. A
  // record reserved and never completed is dropped by the next reservation.
  std::int16_t AlloueEntitee(XPoint3** points, ObjTyp type, std::uint32_t n);
  // Completes the current record with its identifier and its n points.
  std::int16_t ValideCurEnt(std::uint32_t n);
  // Appends a record of type T and room for its n points, completed at once: the record, constructed
  // with its header filled in, and its points through the last argument; null when memory is short or
  // the buffers were not had. T must be the record of `type` (gCanSize[type] == sizeof(T)). Inline:
  // a large drawing makes millions of records this way. What the record's construction leaves alone
  // (a text's characters) is the caller's to write.
  template <class T>
  T* AppendRecord(ObjTyp type, std::uint32_t n, XPoint3*& points)
  {
    fHasCurrent = false;
    if (fDataKind != kDataKindDouble || !fHasRecords || !fHasPoints)
      return nullptr;
    void* where = fRecords.Extend(fRecordEnd, sizeof(T));
    void* room = fPoints.Extend(std::size_t(fNextPt - fWindowFirst) * sizeof(XPoint3), std::size_t(n) * sizeof(XPoint3));
    if (!where || !room)
      return nullptr;
    T* record = new (where) T;
    record->type = type;
    record->id = fNextId++;
    record->nbPt = n;
    record->firstPt = fNextPt;
    points = static_cast<XPoint3*>(room);
    CountPoints(n);
    fRecordEnd += sizeof(T);
    return record;
  }
  // For a reader that makes each record only when the walk reaches it. HoldRecordByRecord takes room
  // for one record of up to recordBytes and maxPoints points, and the point count of the whole walk;
  // HoldNextRecordOnly then drops the record held, so that the next one made is the only one the walk
  // answers and its points the only ones GetPt delivers. From the start, identifiers begin at 10 and
  // points at 0 again; else they go on from the records made before.
  std::int16_t HoldRecordByRecord(std::uint32_t recordBytes, std::uint32_t maxPoints, std::uint32_t totalPoints);
  void HoldNextRecordOnly(bool fromStart);
  // The current record, typed; valid until the next AlloueEntitee.
  template <class T>
  T* CurEnt()
  {
    return fHasCurrent ? reinterpret_cast<T*>(RecordAt(fCurrent)) : nullptr;
  }
  // Offset of the current record, to reach it again after the buffer has moved.
  std::size_t CurEntOffset() const { return fCurrent; }
  template <class T>
  T* RecordAtOffset(std::size_t offset)
  {
    return reinterpret_cast<T*>(RecordAt(offset));
  }
  // The start of ReadInfo: no record left, then the n header bytes at the file's position.
  std::int16_t ReadHeader(std::uint8_t* header, std::int32_t n);
  // Runs check with the file's data open and its length, then leaves the file as it found it: closed
  // again, or back at its position. The first code met.
  std::int16_t CheckWithDataOpen(const std::function<std::int16_t(std::int32_t length)>& check);
  // Drops every record and point and restarts identifiers at 10.
  void ResetRecords();
  // Reports phase 1 to the progress procedure when forced or when gAffProgDelay ticks have passed.
  void ReportProgress(ProgressProc progress, std::uint32_t position, std::uint32_t total, std::uint32_t objects,
                      std::int16_t code, bool force);
  // The reader's lines in the import log at the end of LoadCanonic.
  void LogLoading(std::int16_t code, std::int32_t position, std::int32_t objects);
  // Names layers 1 to the highest used one, up to maxLayer: a used layer takes item n of the file's
  // 'STR#' 240 when n <= namedLayers and the item is not empty, else prefix and n − 1; an unused
  // layer gets an empty name. A file without readable resources has no items.
  void NameLayers(LCalque* layers, std::uint32_t maxLayer, std::uint32_t namedLayers, const char* prefix);
  // Whether the walk may answer this type.
  virtual bool IsWalkedType(ObjTyp type) const { return type >= 1 && type < kCanTypeCount; }

  TKuvFile* fFile = nullptr;
  DFlagDouble fUsedLayers;
  std::FILE* fLog = nullptr;

private:
  TCanonique* RecordAt(std::size_t offset)
  {
    return reinterpret_cast<TCanonique*>(static_cast<char*>(fRecords.Data()) + offset);
  }

  XPoint3* Points() const { return static_cast<XPoint3*>(fPoints.Data()); }

  LoaderStore fRecords;
  std::size_t fRecordEnd = 0;  // bytes of completed records
  std::size_t fReadPos = 0;  // the walk's cursor
  bool fHasRecords = false;
  LoaderStore fPoints;
  bool fHasPoints = false;
  DataKind fDataKind = kDataKindNone;
  TMatrice4 fTransform;
  bool fIdentity = true;
  std::uint32_t fLastReport = 0;
  // Counts the n points of the record just made as the next ones.
  void CountPoints(std::uint32_t n)
  {
    fNextPt += n;
    fWindowLast = fNextPt;
    fNbPtTotal = std::max(fNbPtTotal, fNextPt);
    fMaxPt = std::max(fMaxPt, n);
  }

  std::uint32_t fMaxPt = 0;
  std::uint32_t fNbPtTotal = 0;  // of the whole walk
  std::uint32_t fNextPt = 0;  // the number the next record's first point takes
  bool fRecordByRecord = false;  // records made as the walk reaches them, one held at a time
  std::uint32_t fWindowFirst = 0;
  std::uint32_t fWindowLast = 0;
  std::size_t fCurrent = 0;
  bool fHasCurrent = false;
  std::uint32_t fNextId = 10;
  double fRatio = 1.0;
};
