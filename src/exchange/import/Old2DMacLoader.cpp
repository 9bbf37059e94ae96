// Reading the older two-dimensional format: header, record heads and bounds, and the canonical records made.
#include "exchange/import/Old2DMacLoader.h"

#include "foundation/TKuvFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

namespace {

// Highest kind with a known layout. The three tables below are indexed by kind, so a kind is
// compared with this before any of them is read.
constexpr std::uint8_t kLastKind = 8;
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kHeadSize = 4;
constexpr std::size_t kTextStart = 32;
// Also the least length of an area, so the vertex count at offset 14 can be read before
// VerticesFit has been asked.
constexpr std::size_t kContourFixed = 26;
// Kinds whose length is fixed (the head's length field is not read), and the least length of the others.
constexpr bool kFixedLength[kLastKind + 1] = {true, true, true, false, false, true, false, true, false};
// For a fixed kind this is the length itself. For kinds that make a record, each entry covers the
// highest field its Make method reads, for example an arc's last field at 22 to 23 within 24
// bytes. A smaller entry would let a method read past the checked data.
constexpr std::size_t kMinLength[kLastKind + 1] = {12, 14, 24, 32, 26, 30, kContourFixed, 36, 6};
// The canonical record each kind makes at most, and its points (an area's are its vertex count).
constexpr ObjTyp kMadeType[kLastKind + 1] = {0, kCanLine, kCanArc, kCanText, kCanDimension, kCanAccessory,
                                             kCanContour, 0, 0};
constexpr std::uint32_t kMadePoints[kLastKind + 1] = {0, 2, 3, 1, 1, 1, 0, 0, 0};

// The 16-bit field at an offset of a record.
std::int16_t S16(const std::uint8_t* record, std::size_t offset)
{
  return ReadMacS16(record + offset);
}

std::uint16_t U16(const std::uint8_t* record, std::size_t offset)
{
  return platform::BigEndian16(record + offset);
}

// The length of the record whose 4-byte head is at p, with `left` bytes of records left: 0 and the
// length when the record lies inside them with at least its kind's fixed part; kEndOfRecords for a
// record of a kind above 8 that lies inside them; kLoaderBadHeader otherwise.
std::int16_t CheckHead(const std::uint8_t* p, std::size_t left, std::size_t& length)
{
  // Stays 0 when not even a head is left; the other ways out set it to the length found, even when
  // that length is refused.
  length = 0;
  if (left < kHeadSize)
    return kLoaderBadHeader;
  std::uint8_t kind = p[0];
  if (kind > kLastKind) {
    // The record that ends the others must still lie inside the data by its own length.
    length = U16(p, 2);
    return length >= kHeadSize && length <= left ? Old2DMacLoader::kEndOfRecords : kLoaderBadHeader;
  }
  // A line advances 14 bytes whatever its length field says, while a text advances by that field.
  length = kFixedLength[kind] ? kMinLength[kind] : U16(p, 2);
  // The smallest minimum is 6, so an accepted record moves the caller forward and a walk over the
  // data must end.
  return length >= kMinLength[kind] && length <= left ? 0 : kLoaderBadHeader;
}

// Whether an area's vertices fit in its record, given the record's fixed part.
bool VerticesFit(const std::uint8_t* fixed, std::size_t length)
{
  // Each vertex takes two 16-bit fields: 3 vertices need 26 + 12 = 38 bytes. The sum is made in
  // size_t, so a count of 65535 cannot wrap round and pass.
  return kContourFixed + 4 * std::size_t(U16(fixed, 14)) <= length;
}

// The file gives the vertical value first. With s = 1000, v = 20 and h = 50 become x = 50000, y =
// 20000.
XPoint3 FilePoint(std::int16_t v, std::int16_t h, double s)
{
  return XPoint3(h * s, v * s, 0);
}

TAngle DegreesAngle(double degrees)
{
  TAngle angle;
  angle.SetAngleDegres(degrees);
  return angle;
}

}  // namespace

// Goes once over the loaded data, checking each record and summing what the walk will need,
// without making any record. It stops at the end of the data, at a record of a higher kind or at
// the first bad one.
std::int16_t Old2DMacLoader::MeasureRecords(Needs& needs)
{
  // Summed apart from `needs`, which the compiler must otherwise write back after every record.
  std::uint64_t points = 0;
  std::uint32_t maxPoints = 0;
  std::uint32_t objects = 0;
  const auto* data = static_cast<const std::uint8_t*>(fData.Data());
  const std::size_t end = std::size_t(fDataLength);
  std::size_t at = 0;
  std::int16_t code = 0;
  while (at < end) {
    const std::uint8_t* record = data + at;
    std::size_t length = 0;
    code = CheckHead(record, end - at, length);
    // An ending record is a normal end, not a failure; the break below still stops at it because
    // of its kind.
    if (code == kEndOfRecords)
      code = 0;
    const std::uint8_t kind = record[0];
    if (!code && kind == 6 && !VerticesFit(record, length))
      code = kLoaderBadHeader;
    // Must come before the tables are indexed, since an ending record's kind lies beyond their
    // last entry.
    if (code || kind > kLastKind)
      break;
    at += length;
    if (kind == 0)
      continue;
    // Counts kinds 7 and 8 and areas without vertices too, although no canonical record comes of
    // them.
    ++objects;
    const std::uint32_t n = kind == 6 ? U16(record, 14) : kMadePoints[kind];
    // The same cases for which MakeRecord makes nothing; their layers are not marked as used.
    if (kMadeType[kind] == 0 || (kind == 6 && n == 0))
      continue;
    points += n;
    maxPoints = std::max(maxPoints, n);
    // The layer byte counts from 0 and layers from 1, so 0 marks layer 1 and 255 marks layer 256.
    needs.layers[std::size_t(record[5]) + 1] = true;
  }
  needs.points = points;
  needs.maxPoints = maxPoints;
  needs.objects = objects;
  // The offset just after the last accepted record; an ending record is left out, so the walk
  // never meets it.
  needs.length = at;
  return code;
}

std::int16_t Old2DMacLoader::IOld2DMacLoader(TKuvFile* file)
{
  return IKnowLoader(file);
}

std::int16_t Old2DMacLoader::ReadInfo()
{
  // With nothing checked the walk answers no record until LoadCanonic has succeeded.
  fChecked = 0;
  std::uint8_t header[kHeaderSize];
  if (std::int16_t code = ReadHeader(header, kHeaderSize))
    return code;
  fFormat = ReadMacS32(header);
  fDataLength = ReadMacS32(header + 4);
  // The header is taken off the file's length rather than added to the data's, which could
  // overflow for a huge stored value. A file of 108 bytes allows at most 100 bytes of records.
  if (fFormat != 4 || fDataLength <= 0 || fDataLength > GetFileLength() - std::int32_t(kHeaderSize))
    return kLoaderBadHeader;
  return 0;
}

// Relies on the format and length ReadInfo has stored. A file that does not match gives
// kLoaderNoRoom here, so that code does not always mean short memory.
std::int16_t Old2DMacLoader::QuickCheck()
{
  return CheckWithDataOpen([this](std::int32_t length) -> std::int16_t {
    if (fFormat != 4 || fDataLength <= 0 || fDataLength > length - std::int32_t(kHeaderSize))
      return kLoaderNoRoom;
    if (std::int16_t code = fFile->SetDataMark(kHeaderSize, platform::kFromStart))
      return code;
    std::uint8_t head[kHeadSize];
    std::int32_t count = kHeadSize;
    if (std::int16_t code = fFile->Read(head, &count))
      return code;
    // The first record must be of kind 0, which sets the attributes for the drawing records after
    // it.
    return head[0] == 0 ? 0 : kLoaderNoRoom;
  });
}

// Reads the whole data into memory and keeps it there after success, because GetNext makes the
// records from it one by one.
std::int16_t Old2DMacLoader::LoadCanonic(ProgressProc progress)
{
  if (!fFile || !fFile->IsOpen())
    return kLoaderDataNotOpen;
  if (std::int16_t code = fFile->SetDataMark(kHeaderSize, platform::kFromStart))
    return code;
  if (fDataLength <= 0)
    return kLoaderNoRoom;
  if (fDataLength > GetFileLength() - std::int32_t(kHeaderSize))
    return kLoaderBadHeader;
  // Done before the buffer is replaced, so a failure further on leaves a walk with nothing to
  // read.
  fChecked = 0;
  if (!fData.Allocate(std::size_t(fDataLength)))
    return kLoaderNoRoom;
  std::int32_t count = fDataLength;
  std::int16_t code = fFile->Read(fData.Data(), &count);
  if (!code && count != fDataLength)
    code = platform::kFileEndOfFile;
  if (!code)
    code = LoadRecords(progress);
  if (code)
    fData.Release();
  return code;
}

std::int16_t Old2DMacLoader::LoadRecords(ProgressProc progress)
{
  Needs needs;
  // Measured before the reset: a bad record anywhere refuses the file before any earlier record or
  // layer mark is touched.
  if (std::int16_t code = MeasureRecords(needs))
    return code;
  ResetRecords();
  fScale = GetScale();
  std::uint32_t largest = 0;
  for (const ObjTyp type : kMadeType)
    largest = std::max(largest, gCanSize[type]);
  // The points come from the records themselves, which lie inside the file: fewer than 2^31.
  if (std::int16_t code = HoldRecordByRecord(largest, needs.maxPoints, std::uint32_t(needs.points)))
    return code;
  for (std::uint32_t layer = 1; layer < needs.layers.size(); ++layer)
    if (needs.layers[layer])
      fUsedLayers.SetON(layer);
  // Set once nothing more can fail; from here on GetNext has records to read.
  fChecked = needs.length;
  const std::uint32_t n = std::uint32_t(fDataLength);
  ReportProgress(progress, 0, n, 0, 0, true);
  // Position may stay below the total when an ending record closed the data early.
  ReportProgress(progress, std::uint32_t(needs.length), n, needs.objects, 0, true);
  LogLoading(0, std::int32_t(needs.length), std::int32_t(needs.objects));
  return 0;
}

TCanonique* Old2DMacLoader::GetFirst(std::uint32_t&)
{
  fWalkAt = 0;
  // Attributes depend on the records already passed, so a new walk must start from the defaults or
  // its first records would take the last ones of the walk before.
  fAttributes = Attributes{};
  HoldNextRecordOnly(true);
  return GetNext();
}

TCanonique* Old2DMacLoader::GetNext()
{
  const auto* data = static_cast<const std::uint8_t*>(fData.Data());
  while (fWalkAt < fChecked) {
    const std::uint8_t* record = data + fWalkAt;
    std::size_t length = 0;
    // Every record up to fChecked passed this check when the data was loaded.
    CheckHead(record, fChecked - fWalkAt, length);
    // Moved on before the record is made, so the next call starts behind it whatever comes of this
    // one.
    fWalkAt += length;
    // The record answered by the previous call is dropped here and its room reused.
    HoldNextRecordOnly(false);
    // The room for the largest record was had when the data was loaded.
    if (MakeRecord(record, length))
      return nullptr;
    // The base's walk hands out the record just made. It has none after an attribute record, kinds
    // 7 and 8 or an empty area, and the loop then goes on to the next.
    if (TCanonique* made = KnowLoader::GetNext())
      return made;
  }
  return nullptr;
}

std::int16_t Old2DMacLoader::MakeRecord(const std::uint8_t* record, std::size_t length)
{
  const std::uint8_t kind = record[0];
  if (kind == 0) {
    // Two bits each: a field of 14 (binary 1110) gives line type 2 and thickness 3. They hold
    // until the next record of kind 0.
    std::uint16_t bits = U16(record, 4);
    fAttributes.lineType = bits & 3;
    fAttributes.thickness = (bits >> 2) & 3;
    // Each component is 16 bits wide and its high byte is kept: FFFF, 8000, 0000 become
    // 0x00FF8000.
    fAttributes.color = (std::uint32_t(U16(record, 6) >> 8) << 16) | (std::uint32_t(U16(record, 8) >> 8) << 8) |
                        std::uint32_t(U16(record, 10) >> 8);
    return 0;
  }
  const std::uint32_t layer = std::uint32_t(record[5]) + 1;
  switch (kind) {
  case 1: return MakeLine(record, layer);
  case 2: return MakeArc(record, layer);
  case 3: return MakeText(record, length, layer);
  case 4: return MakeDimension(record, layer);
  case 5: return MakeAccessory(record, layer);
  case 6: return U16(record, 14) == 0 ? 0 : MakeContour(record, layer);
  default: return 0;
  }
}

std::int16_t Old2DMacLoader::MakeLine(const std::uint8_t* record, std::uint32_t layer)
{
  XPoint3* points = nullptr;
  auto* line = AppendRecord<TCanLine>(kCanLine, 2, points);
  if (!line)
    return kLoaderNoRoom;
  points[0] = FilePoint(S16(record, 6), S16(record, 8), fScale);
  points[1] = FilePoint(S16(record, 10), S16(record, 12), fScale);
  line->layer = layer;
  line->lineType = fAttributes.lineType;
  line->thickness = fAttributes.thickness;
  line->color = fAttributes.color;
  return 0;
}

std::int16_t Old2DMacLoader::MakeDimension(const std::uint8_t* record, std::uint32_t layer)
{
  XPoint3* points = nullptr;
  auto* dimension = AppendRecord<TCanDimension>(kCanDimension, 1, points);
  if (!dimension)
    return kLoaderNoRoom;
  const double s = fScale;
  points[0] = FilePoint(S16(record, 6), S16(record, 8), s);
  dimension->layer = layer;
  dimension->length = S16(record, 14) * s;
  // Angles are stored in tenths of a degree: 450 gives 45 degrees.
  dimension->direction = DegreesAngle(S16(record, 16) / 10.0);
  dimension->second = DegreesAngle(S16(record, 18) / 10.0);
  dimension->textHeight = S16(record, 20) * s;
  dimension->carried = S16(record, 22) * s;
  dimension->textOffset = S16(record, 24) * s;
  dimension->color = fAttributes.color;
  return 0;
}

std::int16_t Old2DMacLoader::MakeAccessory(const std::uint8_t* record, std::uint32_t layer)
{
  XPoint3* points = nullptr;
  auto* accessory = AppendRecord<TCanAccessory>(kCanAccessory, 1, points);
  if (!accessory)
    return kLoaderNoRoom;
  const double s = fScale;
  points[0] = FilePoint(S16(record, 14), S16(record, 16), s);
  accessory->layer = layer;
  accessory->rotation = DegreesAngle(S16(record, 18) / 10.0);
  accessory->width = S16(record, 20) * s;
  accessory->height = S16(record, 22) * s;
  // A resource number, so unlike the sizes around it this is not scaled.
  accessory->resource = S16(record, 24);
  accessory->scale = s;
  return 0;
}

std::int16_t Old2DMacLoader::MakeArc(const std::uint8_t* record, std::uint32_t layer)
{
  int a = S16(record, 20);
  int b = S16(record, 22);
  while (a < 0)
    a += 3600;
  while (b < 0)
    b += 3600;
  // Exactly 3600 is kept, so that 0 to 3600 is still seen as a full turn below.
  while (a > 3600)
    a -= 3600;
  while (b > 3600)
    b -= 3600;
  // An arc across the zero direction gets a negative start: 3500 to 100 becomes -100 to 100, a
  // sweep of 20 degrees, and its middle falls at 0 as it should.
  if (b < a)
    a -= 3600;
  // Equal ends also mean a whole circle, not an empty arc.
  const bool full = b - a == 3600 || b == a;
  const double start = full ? 0 : a * std::numbers::pi / 1800;
  // A circle's points lie at 0, 60 and 120 degrees. Stopping at a full turn would put the last on
  // the first, and three distinct points are needed to fix a circle.
  const double stop = full ? 2 * std::numbers::pi / 3 : b * std::numbers::pi / 1800;
  XPoint3* points = nullptr;
  auto* arc = AppendRecord<TCanArc>(full ? kCanCircle : kCanArc, 3, points);
  if (!arc)
    return kLoaderNoRoom;
  const double r = S16(record, 18) * fScale;
  const double cx = S16(record, 16) * fScale;
  const double cy = S16(record, 14) * fScale;
  const double angles[3] = {start, (start + stop) / 2, stop};
  for (int i = 0; i < 3; ++i)
    points[i] = XPoint3(cx + r * std::cos(angles[i]), cy + r * std::sin(angles[i]), 0);
  arc->layer = layer;
  arc->radius = r;
  arc->lineType = fAttributes.lineType;
  arc->thickness = fAttributes.thickness;
  arc->color = fAttributes.color;
  return 0;
}

std::int16_t Old2DMacLoader::MakeText(const std::uint8_t* record, std::size_t length, std::uint32_t layer)
{
  XPoint3* points = nullptr;
  auto* text = AppendRecord<TCanText>(kCanText, 1, points);
  if (!text)
    return kLoaderNoRoom;
  points[0] = FilePoint(S16(record, 14), S16(record, 16), fScale);
  // The characters follow the fixed fields up to the record's end; the field's bytes after them are
  // zero, whatever text the record held before took.
  const std::size_t kept = std::min(length - kTextStart, kMaxText);
  // The length was checked to be at least 32, so the subtraction above cannot go below zero; a
  // record of 40 bytes offers 8 characters.
  std::memcpy(text->text, record + kTextStart, kept);
  std::memset(text->text + kept, 0, TCanText::kTextSize - kept);
  text->layer = layer;
  text->direction = DegreesAngle(S16(record, 18) / 10.0);
  text->slant = DegreesAngle(S16(record, 20) / 10.0);
  text->height = S16(record, 22) * fScale;
  text->carried = S16(record, 24) * fScale;
  text->lineSpacing = S16(record, 26) * fScale;
  text->color = fAttributes.color;
  return 0;
}

// MeasureRecords has already checked that the vertices lie inside the record and counted them for
// the room held, so neither is tested again.
std::int16_t Old2DMacLoader::MakeContour(const std::uint8_t* record, std::uint32_t layer)
{
  // The vertices follow the fixed fields; bytes after them up to the record's end are passed over.
  const std::uint16_t n = U16(record, 14);
  XPoint3* points = nullptr;
  auto* contour = AppendRecord<TCanContour>(kCanContour, n, points);
  if (!contour)
    return kLoaderNoRoom;
  const double s = fScale;
  for (std::uint16_t i = 0; i < n; ++i)
    points[i] = FilePoint(S16(record, kContourFixed + 4 * i), S16(record, kContourFixed + 4 * i + 2), s);
  contour->layer = layer;
  const std::int16_t spacing = S16(record, 16);
  // A stored spacing of 0 stands for 10 file units.
  contour->spacing = spacing == 0 ? 10 * s : spacing * s;
  contour->normal = XVecteur3(0, 0, 1);
  contour->hatchKind = U16(record, 22);
  // The field at 20 depends on the hatch kind: an offset for 0, a pattern number for 1. For other
  // kinds the angle, offset and pattern keep their initial values.
  if (contour->hatchKind == 0) {
    contour->angle.SetAngleIntervalleMini(0);
    contour->angle.SetAngleDegres(S16(record, 18) / 10.0);
    contour->offset = S16(record, 20) * s;
  } else if (contour->hatchKind == 1) {
    contour->angle.SetAngleIntervalleMini(0);
    contour->angle.SetAngleDegres(45);
    // Numbered from 1 in the file and from 0 in the record, so 1 becomes 0.
    contour->pattern = static_cast<std::uint16_t>(U16(record, 20) - 1);
  }
  contour->one = 1;
  contour->lineType = fAttributes.lineType;
  contour->thickness = fAttributes.thickness;
  contour->color = fAttributes.color;
  return 0;
}

// Answers 0 even without a layer list; the code from LoadLayerNames is not passed on.
std::int16_t Old2DMacLoader::LoadAnnexeResource(LCalque* layers)
{
  LoadLayerNames(layers);
  return 0;
}

std::int16_t Old2DMacLoader::LoadLayerNames(LCalque* layers)
{
  if (!layers)
    return 1;
  // The layer byte allows 256 layers, and all may take a name from the file. Without one, used
  // layer 5 becomes "2D_4", the number as stored in the file. Used layers are known after
  // LoadCanonic, so the names must come later.
  NameLayers(layers, 256, 256, "2D_");
  return 0;
}
