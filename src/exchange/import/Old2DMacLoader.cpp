// Reading the older two-dimensional format: header, record heads and bounds, and the canonical records made.
#include "exchange/import/Old2DMacLoader.h"

#include "foundation/TKuvFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

namespace {

constexpr std::uint8_t kLastKind = 8;
constexpr std::size_t kHeaderSize = 8;
constexpr std::size_t kHeadSize = 4;
constexpr std::size_t kTextStart = 32;
constexpr std::size_t kContourFixed = 26;
// The data is read through a window of one large page. No record is longer than kLongestRecord, so a
// window refilled whenever fewer bytes than that are left in it holds the whole of the next record.
constexpr std::size_t kWindowSize = std::size_t(2) << 20;
constexpr std::size_t kLongestRecord = 0xFFFF;
// Kinds whose length is fixed (the head's length field is not read), and the least length of the others.
constexpr bool kFixedLength[kLastKind + 1] = {true, true, true, false, false, true, false, true, false};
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
  length = 0;
  if (left < kHeadSize)
    return kLoaderBadHeader;
  std::uint8_t kind = p[0];
  if (kind > kLastKind) {
    // The record that ends the others must still lie inside the data by its own length.
    length = U16(p, 2);
    return length >= kHeadSize && length <= left ? Old2DMacLoader::kEndOfRecords : kLoaderBadHeader;
  }
  length = kFixedLength[kind] ? kMinLength[kind] : U16(p, 2);
  return length >= kMinLength[kind] && length <= left ? 0 : kLoaderBadHeader;
}

// Whether an area's vertices fit in its record, given the record's fixed part.
bool VerticesFit(const std::uint8_t* fixed, std::size_t length)
{
  return kContourFixed + 4 * std::size_t(U16(fixed, 14)) <= length;
}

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

template <class Visit>
std::int16_t Old2DMacLoader::WalkRecords(Visit&& visit, std::size_t& position)
{
  position = 0;
  if (std::int16_t code = fFile->SetDataMark(kHeaderSize, platform::kFromStart))
    return code;
  auto* window = static_cast<std::uint8_t*>(fWindow.Data());
  const std::size_t room = std::min(fWindow.Size(), std::size_t(fDataLength));
  std::size_t held = 0;
  std::size_t at = 0;
  std::size_t unread = std::size_t(fDataLength);
  for (;;) {
    if (held - at < kLongestRecord && unread > 0) {
      std::memmove(window, window + at, held - at);
      held -= at;
      at = 0;
      // The file was checked to hold the announced data.
      std::int32_t count = std::int32_t(std::min(unread, room - held));
      if (std::int16_t code = fFile->Read(window + held, &count))
        return code;
      held += std::size_t(count);
      unread -= std::size_t(count);
    }
    if (at == held)
      return 0;
    const std::uint8_t* record = window + at;
    std::size_t length = 0;
    std::int16_t code = CheckHead(record, held - at + unread, length);
    if (code == kEndOfRecords)
      return 0;
    if (code)
      return code;
    if (record[0] == 6 && !VerticesFit(record, length))
      return kLoaderBadHeader;
    at += length;
    position += length;
    if (std::int16_t made = visit(record, length))
      return made;
  }
}

std::int16_t Old2DMacLoader::MeasureRecords(Needs& needs)
{
  // Summed apart from `needs`, which the compiler must otherwise write back after every record.
  std::uint64_t recordBytes = 0;
  std::uint64_t points = 0;
  std::size_t position = 0;
  std::int16_t code = WalkRecords(
      [&](const std::uint8_t* record, std::size_t) -> std::int16_t {
        const std::uint8_t kind = record[0];
        if (const ObjTyp made = kMadeType[kind]) {
          recordBytes += gCanSize[made];
          points += made == kCanContour ? U16(record, 14) : kMadePoints[kind];
        }
        return 0;
      },
      position);
  needs.recordBytes = recordBytes;
  needs.points = points;
  return code;
}

std::int16_t Old2DMacLoader::IOld2DMacLoader(TKuvFile* file)
{
  return IKnowLoader(file);
}

std::int16_t Old2DMacLoader::ReadInfo()
{
  std::uint8_t header[kHeaderSize];
  if (std::int16_t code = ReadHeader(header, kHeaderSize))
    return code;
  fFormat = ReadMacS32(header);
  fDataLength = ReadMacS32(header + 4);
  if (fFormat != 4 || fDataLength <= 0 || fDataLength > GetFileLength() - std::int32_t(kHeaderSize))
    return kLoaderBadHeader;
  return 0;
}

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
    return head[0] == 0 ? 0 : kLoaderNoRoom;
  });
}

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
  if (!fWindow.Allocate(std::min(kWindowSize, std::size_t(fDataLength))))
    return kLoaderNoRoom;
  std::int16_t code = LoadRecords(progress);
  fWindow.Release();
  return code;
}

std::int16_t Old2DMacLoader::LoadRecords(ProgressProc progress)
{
  Needs needs;
  if (std::int16_t code = MeasureRecords(needs))
    return code;
  ResetRecords();
  fScale = GetScale();
  const std::uint32_t n = std::uint32_t(fDataLength);
  // The sizes come from the records themselves, which lie inside the file.
  if (std::int16_t code = EntBufAlloc(std::uint32_t(std::min<std::uint64_t>(needs.recordBytes, UINT32_MAX)), 10240,
                                      kDataKindDouble, std::uint32_t(std::max<std::uint64_t>(needs.points, 1)), 100))
    return code;
  fAttributes = Attributes{};
  UsedLayers layers{};
  std::uint32_t objects = 0;
  ReportProgress(progress, 0, n, objects, 0, true);
  // Progress is looked at every so many records: asking the time for each would cost more than the record.
  constexpr std::uint32_t kRecordsBetweenLooks = 1024;
  std::uint32_t untilLook = kRecordsBetweenLooks;
  std::size_t position = 0;
  const std::int16_t code = WalkRecords(
      [&](const std::uint8_t* record, std::size_t length) -> std::int16_t {
        if (std::int16_t made = MakeRecord(record, length, objects, layers))
          return made;
        if (progress && --untilLook == 0) {
          untilLook = kRecordsBetweenLooks;
          ReportProgress(progress, std::uint32_t(position), n, objects, 0, false);
        }
        return 0;
      },
      position);
  for (std::uint32_t layer = 1; layer < layers.size(); ++layer)
    if (layers[layer])
      fUsedLayers.SetON(layer);
  ReportProgress(progress, std::uint32_t(position), n, objects, code, true);
  LogLoading(code, std::int32_t(position), std::int32_t(objects));
  return code;
}

std::int16_t Old2DMacLoader::MakeRecord(const std::uint8_t* record, std::size_t length, std::uint32_t& objects,
                                        UsedLayers& layers)
{
  const std::uint8_t kind = record[0];
  if (kind == 0) {
    std::uint16_t bits = U16(record, 4);
    fAttributes.lineType = bits & 3;
    fAttributes.thickness = (bits >> 2) & 3;
    fAttributes.color = (std::uint32_t(U16(record, 6) >> 8) << 16) | (std::uint32_t(U16(record, 8) >> 8) << 8) |
                        std::uint32_t(U16(record, 10) >> 8);
    return 0;
  }
  ++objects;
  const std::uint32_t layer = std::uint32_t(record[5]) + 1;
  std::int16_t code = 0;
  switch (kind) {
  case 1: code = MakeLine(record, layer); break;
  case 2: code = MakeArc(record, layer); break;
  case 3: code = MakeText(record, length, layer); break;
  case 4: code = MakeDimension(record, layer); break;
  case 5: code = MakeAccessory(record, layer); break;
  case 6:
    if (U16(record, 14) == 0)
      return 0;
    code = MakeContour(record, layer);
    break;
  default: return 0;
  }
  if (!code)
    layers[layer] = true;
  return code;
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
  while (a > 3600)
    a -= 3600;
  while (b > 3600)
    b -= 3600;
  if (b < a)
    a -= 3600;
  const bool full = b - a == 3600 || b == a;
  const double start = full ? 0 : a * std::numbers::pi / 1800;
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
  // The characters follow the fixed fields up to the record's end.
  const std::size_t kept = std::min(length - kTextStart, kMaxText);
  std::memcpy(text->text, record + kTextStart, kept);
  text->text[kept] = 0;
  text->layer = layer;
  text->direction = DegreesAngle(S16(record, 18) / 10.0);
  text->slant = DegreesAngle(S16(record, 20) / 10.0);
  text->height = S16(record, 22) * fScale;
  text->carried = S16(record, 24) * fScale;
  text->lineSpacing = S16(record, 26) * fScale;
  text->color = fAttributes.color;
  return 0;
}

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
  contour->spacing = spacing == 0 ? 10 * s : spacing * s;
  contour->normal = XVecteur3(0, 0, 1);
  contour->hatchKind = U16(record, 22);
  if (contour->hatchKind == 0) {
    contour->angle.SetAngleIntervalleMini(0);
    contour->angle.SetAngleDegres(S16(record, 18) / 10.0);
    contour->offset = S16(record, 20) * s;
  } else if (contour->hatchKind == 1) {
    contour->angle.SetAngleIntervalleMini(0);
    contour->angle.SetAngleDegres(45);
    contour->pattern = static_cast<std::uint16_t>(U16(record, 20) - 1);
  }
  contour->one = 1;
  contour->lineType = fAttributes.lineType;
  contour->thickness = fAttributes.thickness;
  contour->color = fAttributes.color;
  return 0;
}

std::int16_t Old2DMacLoader::LoadAnnexeResource(LCalque* layers)
{
  LoadLayerNames(layers);
  return 0;
}

std::int16_t Old2DMacLoader::LoadLayerNames(LCalque* layers)
{
  if (!layers)
    return 1;
  NameLayers(layers, 256, 256, "2D_");
  return 0;
}
