// Test helpers for visibility partitions: partitions with room of a chosen size, overflow stores
// in owned zones, and reading the anomaly report by code.
#pragma once

#include "foundation/AnomalyReportReader.h"
#include "hiddenline/core/CoupSeg.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

// A partition built in place at the end of a buffer with room for `capacity` cuts or words, the
// way an engine object carries it; guard words after the room catch writes past it. Header is the
// number of words before the cuts (3 for a segment partition, 4 for a face partition).
template <class P, std::size_t Header>
class AvecPlace {
public:
  static constexpr std::int32_t kGarde = 0x5A5A5A5A;
  static constexpr std::size_t kNbGardes = 8;

  explicit AvecPlace(std::int32_t capacity)
    : words_(Header + static_cast<std::size_t>(capacity) + kNbGardes + sizeof(P) / 4, 0)
  {
    partition_ = new (words_.data()) P();
    partition_->SetMaxCoupure(capacity);
    room_ = Header + static_cast<std::size_t>(std::max<std::int32_t>(capacity, (sizeof(P) / 4) - Header));
    for (std::size_t i = room_; i < words_.size(); ++i)
      words_[i] = kGarde;
  }
  ~AvecPlace() { partition_->~P(); }
  AvecPlace(AvecPlace const&) = delete;
  AvecPlace& operator=(AvecPlace const&) = delete;

  P& operator*() { return *partition_; }
  P* operator->() { return partition_; }
  bool GardesIntactes() const
  {
    for (std::size_t i = room_; i < words_.size(); ++i)
      if (words_[i] != kGarde)
        return false;
    return true;
  }

private:
  std::vector<std::int32_t> words_;
  std::size_t room_ = 0;
  P* partition_ = nullptr;
};

using PartitionAvecPlace = AvecPlace<CoupSeg, 3>;

// How many times the report holds the code under the label since the last clearing.
inline std::int32_t NbAnomalies(std::int32_t code, std::string const& label)
{
  std::int32_t n = 0;
  for (AnomalyRow const& row : ReadAnomalyReport())
    if (row.reference == code && row.className == label)
      n += row.occurrences;
  return n;
}
