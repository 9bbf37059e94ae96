// Reading the older three-dimensional format: header, wall blocks and their chains of openings.
#include "exchange/import/Old3DMacLoader.h"

#include "foundation/TKuvFile.h"

std::int16_t Elem3D58::Read(TKuvFile* file)
{
  if (!file)
    return kLoaderNotProvided;
  std::uint8_t bytes[kSize];
  std::int32_t count = kSize;
  // The values are converted only after the whole record has been read, so a failed read leaves
  // the element with the values it held before.
  if (std::int16_t code = file->Read(bytes, &count))
    return code;
  // Each value takes two bytes: value 16, kFollowed, comes from bytes 32 and 33.
  for (int i = 0; i < kValues; ++i)
    values[i] = ReadMacS16(bytes + 2 * i);
  return 0;
}

std::int16_t Old3DMacLoader::IOld3DMacLoader(TKuvFile* file)
{
  // −1 marks a header not read yet: QuickCheck refuses a negative version, and LoadCanonic a block
  // count below 1.
  fVersion = fNbBlocks = -1;
  return IKnowLoader(file);
}

std::int16_t Old3DMacLoader::ReadInfo()
{
  std::uint8_t header[kHeaderSize];
  if (std::int16_t code = ReadHeader(header, kHeaderSize))
    return code;
  fVersion = ReadMacS16(header);
  fNbBlocks = ReadMacS16(header + 2);
  // A count of 0 passes here, but QuickCheck and LoadCanonic both refuse it with kLoaderNoRoom.
  if (fNbBlocks < 0 || (fVersion != 0 && fVersion != 1))
    return kLoaderBadHeader;
  return 0;
}

std::int16_t Old3DMacLoader::QuickCheck()
{
  return CheckWithDataOpen([this](std::int32_t) -> std::int16_t {
    if (fVersion < 0 || fVersion >= 2 || fNbBlocks < 1)
      return kLoaderNoRoom;
    // The first block stands right behind the header; reading it as a trial shows that the file
    // holds at least one whole record.
    if (std::int16_t code = fFile->SetDataMark(kHeaderSize, platform::kFromStart))
      return code;
    Elem3D58 first;
    return first.Read(fFile);
  });
}

std::uint32_t Old3DMacLoader::LayerOfCode(std::int16_t code)
{
  // The mask drops the four low bits and the sign extension, so 0xFD5 becomes 0xFD0, where only
  // bit 5 is clear: layer 2. With no clear bit, or with several, the code falls to 9.
  switch (code & 0xFF0) {
  case 0xFE0: return 1;
  case 0xFD0: return 2;
  case 0xFB0: return 3;
  case 0xF70: return 4;
  case 0xEF0: return 5;
  case 0xDF0: return 6;
  case 0xBF0: return 7;
  case 0x7F0: return 8;
  default: return 9;
  }
}

std::int16_t Old3DMacLoader::ReadElement(ObjTyp type, Elem3D58& element)
{
  XPoint3* points = nullptr;
  // The points belong to the new current record, which the caller completes and then closes with
  // ValideCurEnt. After a failure the caller closes nothing.
  if (AlloueEntitee(&points, type, gNbPt[type]) || !points)
    return kLoaderNoRoom;
  if (std::int16_t code = element.Read(fFile))
    return code;
  const double s = GetScale();
  // Values 0 to 15 are four corners of x, y and two heights. Corner 1, values 4 to 7, gives points
  // 1 and 5, which share x and y and differ in z only.
  for (int i = 0; i < 4; ++i) {
    const std::int16_t* corner = element.values + 4 * i;
    points[i] = XPoint3(corner[0] * s, corner[1] * s, corner[2] * s);
    points[i + 4] = XPoint3(corner[0] * s, corner[1] * s, corner[3] * s);
  }
  return 0;
}

std::int16_t Old3DMacLoader::LoadCanonic(ProgressProc progress)
{
  if (!fFile || !fFile->IsOpen())
    return kLoaderDataNotOpen;
  if (std::int16_t code = fFile->SetDataMark(kHeaderSize, platform::kFromStart))
    return code;
  if (fNbBlocks < 1)
    return kLoaderNoRoom;
  ResetRecords();
  // Three blocks need at least 4 + 3 × 42 = 130 bytes, summed in 64 bits. Openings are not
  // announced in the header, so one that is cut off shows only when its read fails.
  const std::uint32_t length = std::uint32_t(GetFileLength());
  std::uint32_t objects = 0;
  // Each announced wall block needs its record: a shorter file is refused before any record is made.
  if (std::int64_t(kHeaderSize) + std::int64_t(Elem3D58::kSize) * fNbBlocks > length) {
    LogLoading(platform::kFileEndOfFile, kHeaderSize, 0);
    return platform::kFileEndOfFile;
  }
  if (std::int16_t code = EntBufAlloc(28000, 2800, kDataKindDouble, 1000, 100))
    return code;
  ReportProgress(progress, kHeaderSize, length, objects, 0, true);
  std::int16_t code = 0;
  for (std::int16_t block = 0; block < fNbBlocks && !code; ++block) {
    Elem3D58 element;
    code = ReadElement(kCanBloc, element);
    if (!code) {
      // The offset and the layer are kept apart because each opening becomes the current record in
      // its turn, yet still needs both.
      const std::size_t blockOffset = CurEntOffset();
      auto* wall = CurEnt<TCanBloc>();
      wall->reserved = 0;
      wall->nbOuverture = 0;
      wall->colorIndex = static_cast<std::uint8_t>(element.values[Elem3D58::kColor] & 0xFF);
      wall->layer = LayerOfCode(element.values[Elem3D58::kLayerCode]);
      const std::uint32_t layer = wall->layer;
      fUsedLayers.SetON(layer);
      ++objects;
      ValideCurEnt(8);
      // The element is reused, so each opening's own value 16 tells whether another follows. A
      // block and a first opening with 1 there, then an opening with 0, give nbOuverture 2.
      while (!code && element.values[Elem3D58::kFollowed] != 0) {
        code = ReadElement(kCanOuverture, element);
        if (code)
          break;
        auto* opening = CurEnt<TCanOuverture>();
        opening->reserved = 0;
        opening->layer = layer;
        // The wall block is reached by its offset: the record buffer may have moved since.
        ++RecordAtOffset<TCanBloc>(blockOffset)->nbOuverture;
        ++objects;
        ValideCurEnt(8);
      }
    }
    ReportProgress(progress, std::uint32_t(GetCurFilePosition()), length, objects, code, code != 0);
  }
  ReportProgress(progress, std::uint32_t(GetCurFilePosition()), length, objects, code, true);
  LogLoading(code, GetCurFilePosition(), std::int32_t(objects));
  return code;
}

TCanonique* Old3DMacLoader::GetFirst(std::uint32_t& from)
{
  TCanonique* first = KnowLoader::GetFirst(from);
  // An opening has meaning only behind its wall block, so a walk that would start on anything else
  // is answered with null.
  return first && first->type == kCanBloc ? first : nullptr;
}

std::int16_t Old3DMacLoader::LoadAnnexeResource(LCalque* layers)
{
  if (!layers)
    return 1;
  NameLayers(layers, kLayers, kLayers - 1, "3D_");
  return 0;
}
