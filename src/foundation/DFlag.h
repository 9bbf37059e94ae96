// Sets of numbered on/off flags: the named drawings an element belongs to, the layers of old imports.
#pragma once

#include <cstdint>

class TKuvFile;

// 128 flags numbered 1 to 128; the number 65535 addresses all of them, any other number outside the
// range is ignored. Flag n is bit (n - 1) mod 32 of word (n - 1) / 32. Stored as four little-endian words.
class DFlag {
public:
  static constexpr std::uint32_t kAllFlags = 65535;

  // Flag 1 on, every other off.
  DFlag();

  bool IsOn(std::uint32_t n) const;
  void SetON(std::uint32_t n);
  void SetOFF(std::uint32_t n);

  std::int16_t Write(TKuvFile* file) const;
  std::int16_t Read(TKuvFile* file);
  void DoNeedDiskSpace(std::int32_t& total) const;

protected:
  static constexpr std::uint32_t kFlags = 128;
  std::uint32_t fWords[4];
};

// 256 flags numbered 1 to 256 (layer numbers of the old drawing formats); never stored.
class DFlagDouble : public DFlag {
public:
  DFlagDouble();

  bool IsOn(std::uint32_t n) const;
  void SetON(std::uint32_t n);
  void SetOFF(std::uint32_t n);

private:
  std::uint32_t fExtraWords[4];
};
