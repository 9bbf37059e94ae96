// The reader of the older two-dimensional drawing format.
#pragma once

#include "exchange/import/KnowLoader.h"

#include <cstdint>

// A point of the older format: vertical first.
struct MacPoint {
  std::int16_t v = 0;
  std::int16_t h = 0;
};

// Reads a flat list of big-endian drawing records (lines, arcs, texts, dimensions, symbol placements,
// hatched areas) into canonical records. The file is refused before any record is made unless its
// records tile the announced data exactly, each within the bounds of its kind.
class Old2DMacLoader : public KnowLoader {
public:
  // Answered by ReadEl2Dent at the end of the records.
  static constexpr std::int16_t kEndOfRecords = 257;
  // Longest text kept from a record.
  static constexpr std::size_t kMaxText = 255;

  Old2DMacLoader() = default;

  std::int16_t IOld2DMacLoader(TKuvFile* file);

  std::int16_t ReadInfo() override;
  std::int16_t QuickCheck() override;
  std::int16_t LoadCanonic(ProgressProc progress) override;
  std::int16_t LoadAnnexeResource(LCalque* layers) override;
  std::int16_t LoadLayerNames(LCalque* layers);

  // Record mode (no point, no text): the next record's address in the data read, and the bytes of it
  // left for the other modes (−1 for a long record passed over after its fixed fields).
  // Point mode: the next vertex. Text mode: the record's text, at most 255 bytes and a 0, the rest
  // skipped. kEndOfRecords when every record has been read.
  std::int16_t ReadEl2Dent(const std::uint8_t** record, std::int32_t* remaining, MacPoint* point, char* text);

protected:
  bool IsWalkedType(ObjTyp type) const override { return type >= 3 && type < kCanTypeCount; }

private:
  // The line type, thickness and colour that the last attribute record set; all 0 before the first.
  struct Attributes {
    std::uint32_t lineType = 0;
    std::uint32_t thickness = 0;
    std::uint32_t color = 0;
  };

  // What the canonical records of a file take: their bytes and their points.
  struct Needs {
    std::uint64_t recordBytes = 0;
    std::uint64_t points = 0;
  };

  // Reads the announced data from the file's position into memory in one piece: a large drawing holds
  // millions of records of a few bytes each, which are then taken from memory.
  std::int16_t ReadData();
  // Checks that the records of the data read tile it exactly, up to its end or to a record of a kind
  // above 8, and finds what their canonical records take, so the buffers are sized once.
  // kLoaderBadHeader when they do not tile it.
  std::int16_t MeasureRecords(Needs& needs) const;
  // Makes the canonical records of the data read.
  std::int16_t LoadRecords(ProgressProc progress);
  std::int16_t MakeRecord(const std::uint8_t* record, std::int32_t remaining, std::uint32_t& objects);
  std::int16_t MakeArc(const std::uint8_t* record, std::uint32_t layer);
  std::int16_t MakeText(const std::uint8_t* record, std::int32_t remaining, std::uint32_t layer);
  std::int16_t MakeContour(const std::uint8_t* record, std::int32_t remaining, std::uint32_t layer);

  std::int32_t fFormat = -1;
  std::int32_t fDataLength = -1;
  // The data's bytes read into memory, and how many of them the records read so far have taken.
  platform::LargeBlock fData;
  std::size_t fDataSize = 0;
  std::size_t fBytesRead = 0;
  Attributes fAttributes;
  double fScale = 1000;
};
