// The loader base: record and point buffers, the walk over the records and the delivery of points.
#include "exchange/import/KnowLoader.h"

#include "database/Calque.h"
#include "foundation/TKuvFile.h"
#include "platform/system/Events.h"
#include "platform/system/Memory.h"
#include "platform/system/ResourceFork.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

// Indexed by record type, in the order of the ObjTyp values. AlloueEntitee, ValideCurEnt and
// GetNext step through the buffer with these sizes, so an entry that disagrees with what
// ConstructRecord builds would put every later record at a wrong place.
const std::uint32_t gCanSize[kCanTypeCount] = {
    0,
    sizeof(TCanBloc),
    sizeof(TCanOuverture),
    sizeof(TCanonique),
    sizeof(TCanLine),
    sizeof(TCanArc),
    sizeof(TCanArc),
    sizeof(TCanText),
    sizeof(TCanDimension),
    sizeof(TCanAccessory),
    sizeof(TCanContour),
    sizeof(TCanonique),
    sizeof(TCanonique),
};

// The points a record of each type carries, such as 8 for a wall block and 2 for a line. A contour
// has 0 because its number varies.
const std::uint32_t gNbPt[kCanTypeCount + 1] = {0, 8, 8, 1, 2, 3, 3, 1, 1, 1, 0, 4, 1, 0};

const std::uint32_t gPtSize[4] = {0, 0, 12, 24};

namespace {

// The string list of the layer names in a file's resources.
constexpr std::int16_t kLayerNamesId = 240;

// Records lie end to end in one buffer, so a size that is not a multiple of 8 would misalign the
// doubles of the record after it.
static_assert(sizeof(TCanText) % 8 == 0 && sizeof(TCanContour) % 8 == 0, "records keep the buffer aligned");

// Builds a fresh record of the type in place.
void ConstructRecord(void* where, ObjTyp type)
{
  switch (type) {
  case kCanBloc: new (where) TCanBloc; break;
  case kCanOuverture: new (where) TCanOuverture; break;
  case kCanLine: new (where) TCanLine; break;
  case kCanCircle:
  case kCanArc: new (where) TCanArc; break;
  case kCanText: new (where) TCanText(); break;
  case kCanDimension: new (where) TCanDimension; break;
  case kCanAccessory: new (where) TCanAccessory; break;
  case kCanContour: new (where) TCanContour; break;
  default: new (where) TCanonique; break;
  }
  // Set after construction because the structure alone does not tell the type: circles and arcs
  // share TCanArc, and several types use the plain TCanonique.
  static_cast<TCanonique*>(where)->type = type;
}

}  // namespace

// Grows the store to at least that many bytes, keeping its contents; it does not shrink. If the
// allocation fails, the old block is left intact. After a growth, pointers taken into the store
// earlier are no longer valid.
bool LoaderStore::Reserve(std::size_t bytes)
{
  if (bytes <= fCapacity)
    return true;
  platform::LargeBlock larger;
  if (!larger.Allocate(bytes))
    return false;
  if (fCapacity > 0)
    std::memcpy(larger.Data(), fData.Data(), fCapacity);
  fData = std::move(larger);
  fCapacity = fData.Size();
  return true;
}

void* LoaderStore::Grow(std::size_t used, std::size_t n)
{
  // Doubling keeps repeated additions cheap: with a capacity of 120, 100 bytes used and 50 wanted,
  // the store grows to 240 rather than 150. The smallest request is 64 bytes.
  if (!Reserve(std::max({used + n, 2 * fCapacity, std::size_t(64)})))
    return nullptr;
  return static_cast<char*>(fData.Data()) + used;
}

void LoaderStore::Clear()
{
  fData.Release();
  fCapacity = 0;
}

std::int16_t KnowLoader::IKnowLoader(TKuvFile* file)
{
  fFile = file;
  fUsedLayers.SetOFF(DFlag::kAllFlags);
  return file ? 0 : platform::kFileBadParameter;
}

double KnowLoader::GetScale() const
{
  // A ratio of 0.05 gives 50; a ratio of 0 stands for a scale of 1000, so the result is not zero.
  double scale = fRatio * 1000.0;
  return scale == 0 ? 1000.0 : scale;
}

std::int32_t KnowLoader::GetCurFilePosition() const
{
  std::int32_t mark = 0;
  if (!fFile || fFile->GetDataMark(mark))
    return 0;
  return mark;
}

std::int32_t KnowLoader::GetFileLength() const
{
  std::int32_t length = 0;
  if (!fFile || fFile->GetDataLength(length))
    return 0;
  return length;
}

std::int16_t KnowLoader::ReadHeader(std::uint8_t* header, std::int32_t n)
{
  ResetRecords();
  if (!fFile || !fFile->IsOpen())
    return kLoaderDataNotOpen;
  return fFile->Read(header, &n);
}

// Runs the check with the data fork open and then puts the file back as it was: the old mark if it
// was open, closed again if not. The restoring step also runs when the length or the check fails,
// and the check's code takes precedence over its own.
std::int16_t KnowLoader::CheckWithDataOpen(const std::function<std::int16_t(std::int32_t length)>& check)
{
  if (!fFile)
    return kLoaderDataNotOpen;
  const bool wasOpen = fFile->IsOpen();
  std::int32_t mark = 0;
  std::int16_t code = wasOpen ? fFile->GetDataMark(mark) : fFile->OpenDataFork(platform::kReadPermission);
  if (code)
    return code;
  std::int32_t length = 0;
  code = fFile->GetDataLength(length);
  if (!code)
    code = check(length);
  std::int16_t restore = wasOpen ? fFile->SetDataMark(mark, platform::kFromStart) : fFile->CloseDataFork();
  return code ? code : restore;
}

void KnowLoader::ResetRecords()
{
  fRecordEnd = fReadPos = 0;
  fRecords.Clear();
  fPoints.Clear();
  fMaxPt = fNbPtTotal = fNextPt = fWindowFirst = fWindowLast = 0;
  fHasCurrent = false;
  fNextId = 10;
  fRecordByRecord = false;
}

std::int16_t KnowLoader::EntBufAlloc(std::uint32_t recordBytes, std::uint32_t, DataKind kind, std::uint32_t points,
                                     std::uint32_t)
{
  // A request for no points allocates nothing and reports success. Below, a failure to get record
  // room is just noted in fHasRecords, while a failure to get point room is an error.
  if (points == 0)
    return 0;
  fHasRecords = fRecords.Reserve(recordBytes);
  if (!fPoints.Reserve(std::size_t(points) * sizeof(XPoint3)))
    return kLoaderNoBuffer;
  fHasPoints = true;
  fDataKind = kind;
  return 0;
}

// Prepares a record and room for n points at the end of the buffers without committing them. The
// reader fills the points and calls ValideCurEnt; if it does not, the next call uses the same
// place again.
std::int16_t KnowLoader::AlloueEntitee(XPoint3** points, ObjTyp type, std::uint32_t n)
{
  fHasCurrent = false;
  if (!points)
    return 0;
  *points = nullptr;
  // Returns 0 with a null point pointer when records cannot be held, so the caller has to test the
  // pointer as well as the code.
  if (fDataKind != kDataKindDouble || !fHasRecords || !fHasPoints || type < 1 || type >= kCanTypeCount)
    return 0;
  // Both buffers are extended before any address is kept, since extending can move them. The point
  // slot is relative to the window: with a window starting at 100 and 108 as the next point, it is
  // slot 8.
  void* record = fRecords.Extend(fRecordEnd, gCanSize[type]);
  void* fresh = fPoints.Extend(std::size_t(fNextPt - fWindowFirst) * sizeof(XPoint3), std::size_t(n) * sizeof(XPoint3));
  if (!record || !fresh)
    return kLoaderNoRoom;
  fCurrent = fRecordEnd;
  fHasCurrent = true;
  ConstructRecord(RecordAt(fCurrent), type);
  *points = Points() + (fNextPt - fWindowFirst);
  return 0;
}

std::int16_t KnowLoader::ValideCurEnt(std::uint32_t n)
{
  if (!fHasCurrent)
    return 0;
  // Commits the prepared record with the number of points really filled. firstPt is taken before
  // CountPoints runs, and moving fRecordEnd is what makes the record visible to GetNext.
  TCanonique* record = RecordAt(fCurrent);
  record->id = fNextId++;
  record->firstPt = fNextPt;
  record->nbPt = n;
  CountPoints(n);
  fRecordEnd = fCurrent + gCanSize[record->type];
  return 0;
}

std::int16_t KnowLoader::HoldRecordByRecord(std::uint32_t recordBytes, std::uint32_t maxPoints,
                                            std::uint32_t totalPoints)
{
  // At least one point is requested, because EntBufAlloc does nothing when asked for none. fMaxPt
  // still keeps the true maximum.
  if (std::int16_t code = EntBufAlloc(recordBytes, 0, kDataKindDouble, std::max<std::uint32_t>(maxPoints, 1), 0))
    return code;
  if (!fHasRecords)
    return kLoaderNoRoom;
  fNbPtTotal = totalPoints;
  fMaxPt = maxPoints;
  fRecordByRecord = true;
  HoldNextRecordOnly(true);
  return 0;
}

void KnowLoader::HoldNextRecordOnly(bool fromStart)
{
  if (fromStart) {
    fNextId = 10;
    fNextPt = 0;
  }
  fRecordEnd = fReadPos = 0;
  fHasCurrent = false;
  // Point numbers go on from record to record although the buffer is reused. After a record with
  // points 0 to 7 the window restarts empty at 8, and point 8 is stored in the first slot.
  fWindowFirst = fWindowLast = fNextPt;
}

std::int16_t KnowLoader::GetMaxPtCanonic(std::uint32_t* max)
{
  *max = 0;
  if (!fFile || !fFile->IsOpen() || !fHasPoints || fMaxPt == 0)
    return kLoaderNotProvided;
  *max = fMaxPt;
  return 0;
}

TCanonique* KnowLoader::GetFirst(std::uint32_t&)
{
  if (!fHasRecords)
    return nullptr;
  fReadPos = 0;
  return GetNext();
}

TCanonique* KnowLoader::GetNext()
{
  if (!fFile || !fHasRecords || fReadPos >= fRecordEnd)
    return nullptr;
  TCanonique* record = RecordAt(fReadPos);
  // A record of a type that is not walked ends the walk; it is not skipped.
  if (!IsWalkedType(record->type))
    return nullptr;
  fReadPos += gCanSize[record->type];
  return record;
}

TCanonique* KnowLoader::Goto(std::uint32_t& from, std::uint32_t& id)
{
  // Searches from the first record, so the walk's position is lost. On success the read position
  // is just after the record found, and GetNext goes on from there.
  for (TCanonique* record = GetFirst(from); record; record = GetNext())
    if (record->id == id)
      return record;
  return nullptr;
}

std::int16_t KnowLoader::GetPt(const TCanonique* record, std::uint32_t first, XPoint3* out, std::uint32_t n) const
{
  if (!fHasPoints || (fDataKind != kDataKindInt && fDataKind != kDataKindDouble))
    return kLoaderNotProvided;
  const std::uint64_t k0 = std::uint64_t(record->firstPt) + first;
  const std::uint64_t recordEnd = std::uint64_t(record->firstPt) + record->nbPt;
  // The whole range must lie within the record. For a record of 8 points starting at 8, asking for
  // 8 from the first is accepted, while 8 from the fifth would reach 20, past the end at 16, and
  // is refused. The sums are 64-bit so that they cannot wrap.
  if (k0 > fNbPtTotal || k0 >= recordEnd || (n > 1 && k0 + n > recordEnd) || k0 + n > fNbPtTotal)
    return kLoaderNoRoom;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint64_t k = k0 + i;
    // In record-by-record reading, points of an earlier record have left the window. On this error
    // some of the output may already be written.
    if (k < fWindowFirst || k >= fWindowLast)
      return kLoaderOutsideWindow;
    out[i] = Points()[k - fWindowFirst];
    if (!fIdentity)
      fTransform.Transforme(&out[i], 1);
  }
  return 0;
}

std::int16_t KnowLoader::SetTransform(const TMatrice4* m)
{
  fTransform = *m;
  fIdentity = fTransform.IsIdentite();
  if (fIdentity)
    return 0;
  // Points made again as the walk reaches them would miss a transform applied once in place.
  if (!fRecordByRecord && fWindowFirst == 0 && fWindowLast == fNbPtTotal) {
    fTransform.Transforme(Points(), fNbPtTotal);
    fTransform.Identite();
    fIdentity = true;
  }
  return 0;
}

void KnowLoader::ReportProgress(ProgressProc progress, std::uint32_t position, std::uint32_t total,
                                std::uint32_t objects, std::int16_t code, bool force)
{
  if (!progress)
    return;
  std::uint32_t now = platform::TickCount();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it is
  // 32.
  if (!force && now - fLastReport <= gAffProgDelay)
    return;
  fLastReport = now;
  std::uint64_t free = platform::FreeMemory();
  std::uint32_t info[4] = {position, total, free > UINT32_MAX ? UINT32_MAX : std::uint32_t(free), objects};
  progress(1, info, nullptr, code, nullptr, nullptr);
}

void KnowLoader::LogLoading(std::int16_t code, std::int32_t position, std::int32_t objects)
{
  if (!fLog)
    return;
  if (code)
    std::fprintf(fLog, "Loading error : %d at position %ld\n", code, static_cast<long>(position));
  std::fprintf(fLog, "Read Objects : \t\t%ld\n", static_cast<long>(objects));
}

void KnowLoader::NameLayers(LCalque* layers, std::uint32_t maxLayer, std::uint32_t namedLayers, const char* prefix)
{
  // Layers are handled up to the highest one in use, so unused layers below it are created as
  // well, with an empty name.
  std::uint32_t highest = 0;
  for (std::uint32_t n = 1; n <= maxLayer; ++n)
    if (fUsedLayers.IsOn(n))
      highest = n;
  // A file without readable resources still has its used layers named by number.
  platform::ResourceFork fork;
  if (fFile)
    fork.OpenRsrcFork(fFile->GetPath());
  for (std::uint32_t n = 1; n <= highest; ++n) {
    // A missing layer is added at the end of the list; if it does not receive the number n, it is
    // left unnamed.
    if (layers->GetNbElem() < n && layers->AddECalque("") != n)
      continue;
    std::string name;
    if (fUsedLayers.IsOn(n)) {
      std::optional<std::string> item;
      if (n <= namedLayers)
        item = fork.GetIndString(kLayerNamesId, static_cast<std::uint16_t>(n));
      // The file's own name is preferred, and the fallback counts from 0: with the prefix "L",
      // layer 3 becomes "L2".
      name = item && !item->empty() ? *item : prefix + std::to_string(n - 1);
    }
    if (auto* layer = static_cast<ECalque*>(layers->GetElement(n)))
      layer->SetName(name.c_str());
    layers->Unlock();
  }
}
