// Test helpers for visibility partitions: partitions with room of a chosen size, overflow stores
// in owned zones, and reading the anomaly report by code.
#pragma once

#include "foundation/AnomalyReportReader.h"
#include "hiddenline/core/CoupSeg.h"

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

// A segment partition built in place at the end of a buffer with room for `capacity` cuts, the way
// an engine object carries it; guard words after the room catch writes past it.
class PartitionAvecPlace {
public:
  static constexpr std::int32_t kGarde = 0x5A5A5A5A;
  static constexpr std::int32_t kNbGardes = 8;

  explicit PartitionAvecPlace(std::int32_t capacity)
    : words_(3 + static_cast<std::size_t>(capacity < 4 ? 4 : capacity) + kNbGardes, 0)
  {
    partition_ = new (words_.data()) CoupSeg();
    partition_->SetMaxCoupure(capacity);
    for (std::size_t i = words_.size() - kNbGardes; i < words_.size(); ++i)
      words_[i] = kGarde;
  }
  ~PartitionAvecPlace() { partition_->~CoupSeg(); }
  PartitionAvecPlace(PartitionAvecPlace const&) = delete;
  PartitionAvecPlace& operator=(PartitionAvecPlace const&) = delete;

  CoupSeg& operator*() { return *partition_; }
  CoupSeg* operator->() { return partition_; }
  bool GardesIntactes() const
  {
    for (std::size_t i = words_.size() - kNbGardes; i < words_.size(); ++i)
      if (words_[i] != kGarde)
        return false;
    return true;
  }

private:
  std::vector<std::int32_t> words_;
  CoupSeg* partition_ = nullptr;
};

// How many times the report holds the code under the label since the last clearing.
inline std::int32_t NbAnomalies(std::int32_t code, std::string const& label)
{
  std::int32_t n = 0;
  for (AnomalyRow const& row : ReadAnomalyReport())
    if (row.reference == code && row.className == label)
      n += row.occurrences;
  return n;
}
