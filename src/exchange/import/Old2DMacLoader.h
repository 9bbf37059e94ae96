// The reader of the older two-dimensional drawing format.
#pragma once

#include "exchange/import/KnowLoader.h"

#include <array>
#include <cstdint>

// Reads a flat list of big-endian drawing records (lines, arcs, texts, dimensions, symbol placements,
// hatched areas) into canonical records. The file is refused before any record is made unless its
// records tile the announced data exactly, each within the bounds of its kind. Loading keeps the data
// and checks it; each canonical record is made from it only when the walk reaches it: a large drawing's
// records and points take six times its size, and the walk reads each of them once.
class Old2DMacLoader : public KnowLoader {
public:
  // Answered by the check of a record's head for a record of a kind that ends the others.
  static constexpr std::int16_t kEndOfRecords = 257;
  // Longest text kept from a record.
  static constexpr std::size_t kMaxText = 255;

  Old2DMacLoader() = default;

  std::int16_t IOld2DMacLoader(TKuvFile* file);

  std::int16_t ReadInfo() override;
  std::int16_t QuickCheck() override;
  std::int16_t LoadCanonic(ProgressProc progress) override;
  std::int16_t LoadAnnexeResource(LCalque* layers) override;
  TCanonique* GetFirst(std::uint32_t& from) override;
  TCanonique* GetNext() override;
  std::int16_t LoadLayerNames(LCalque* layers);

protected:
  bool IsWalkedType(ObjTyp type) const override { return type >= 3 && type < kCanTypeCount; }

private:
  // The line type, thickness and colour that the last attribute record set; all 0 before the first.
  struct Attributes {
    std::uint32_t lineType = 0;
    std::uint32_t thickness = 0;
    std::uint32_t color = 0;
  };

  // The layers the records lie on (1 to 256), gathered apart from the loader's layer flags while the
  // records are checked and handed to them at the end.
  using UsedLayers = std::array<bool, 257>;

  // What the canonical records of the data take, and what loading reports.
  struct Needs {
    std::uint64_t points = 0;
    std::uint32_t maxPoints = 0;
    std::uint32_t objects = 0;  // records of a drawn kind, made or not
    std::size_t length = 0;  // bytes of the records up to the data's end or the record that ends them
    UsedLayers layers{};
  };

  // Checks that the records of the data tile it exactly and finds what their canonical records take.
  std::int16_t MeasureRecords(Needs& needs);
  // Measures the records, then holds room for the largest of their canonical records.
  std::int16_t LoadRecords(ProgressProc progress);
  // Makes the canonical record of the record of `length` bytes at `record`, if its kind makes one;
  // kLoaderNoRoom when memory is short.
  std::int16_t MakeRecord(const std::uint8_t* record, std::size_t length);
  std::int16_t MakeLine(const std::uint8_t* record, std::uint32_t layer);
  std::int16_t MakeArc(const std::uint8_t* record, std::uint32_t layer);
  std::int16_t MakeText(const std::uint8_t* record, std::size_t length, std::uint32_t layer);
  std::int16_t MakeDimension(const std::uint8_t* record, std::uint32_t layer);
  std::int16_t MakeAccessory(const std::uint8_t* record, std::uint32_t layer);
  std::int16_t MakeContour(const std::uint8_t* record, std::uint32_t layer);

  std::int32_t fFormat = -1;
  std::int32_t fDataLength = -1;
  // The data, read whole; its first fChecked bytes hold the records checked, which the walk makes.
  platform::LargeBlock fData;
  std::size_t fChecked = 0;
  std::size_t fWalkAt = 0;  // the walk's next record in the data
  Attributes fAttributes;
  double fScale = 1000;
};
