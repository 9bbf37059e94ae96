// Flag sets of 128 and 256 numbered flags, and the stored form of the 128-flag set.
#include "foundation/DFlag.h"

#include "foundation/TKuvFile.h"

namespace {

// One clear bit in any word is enough to answer false.
bool AllOn(const std::uint32_t (&words)[4])
{
  for (std::uint32_t w : words) {
    if (w != 0xFFFFFFFFu)
      return false;
  }
  return true;
}

void SetAll(std::uint32_t (&words)[4], std::uint32_t value)
{
  for (std::uint32_t& w : words)
    w = value;
}

// Flag `index` (0-based) of a block of four words.
bool Bit(const std::uint32_t (&words)[4], std::uint32_t index)
{
  // Index 37 is bit 5 of word 1. The callers check the range first, since nothing here does.
  return (words[index / 32] >> (index % 32)) & 1u;
}

void SetBit(std::uint32_t (&words)[4], std::uint32_t index, bool on)
{
  std::uint32_t mask = 1u << (index % 32);
  if (on)
    words[index / 32] |= mask;
  else
    words[index / 32] &= ~mask;
}

}  // namespace

DFlag::DFlag() : fWords{1, 0, 0, 0} {}

bool DFlag::IsOn(std::uint32_t n) const
{
  // Tested before the range, because 65535 lies outside 1 to 128 and would otherwise answer false.
  if (n == kAllFlags)
    return AllOn(fWords);
  // The test n >= 1 must come before n - 1: for 0 the unsigned subtraction would wrap and index
  // far past the four words.
  return n >= 1 && n <= kFlags && Bit(fWords, n - 1);
}

void DFlag::SetON(std::uint32_t n)
{
  if (n == kAllFlags)
    SetAll(fWords, 0xFFFFFFFFu);
  else if (n >= 1 && n <= kFlags)
    SetBit(fWords, n - 1, true);
}

void DFlag::SetOFF(std::uint32_t n)
{
  if (n == kAllFlags)
    SetAll(fWords, 0);
  else if (n >= 1 && n <= kFlags)
    SetBit(fWords, n - 1, false);
}

std::int16_t DFlag::Write(TKuvFile* file) const
{
  std::int16_t code = 0;
  for (std::uint32_t w : fWords) {
    std::int32_t stored = static_cast<std::int32_t>(w);
    // The answers are OR-ed, so a failure does not stop the later words and still shows in the
    // result.
    code |= file->Write(&stored);
  }
  return code;
}

// All four words are read before any changes, so a short file leaves the set as it was.
std::int16_t DFlag::Read(TKuvFile* file)
{
  std::int32_t stored[4] = {};
  std::int16_t code = 0;
  for (std::int32_t& w : stored)
    code |= file->Read(&w);
  if (code != 0)
    return code;
  for (int i = 0; i < 4; ++i)
    fWords[i] = static_cast<std::uint32_t>(stored[i]);
  return 0;
}

void DFlag::DoNeedDiskSpace(std::int32_t& total) const
{
  // Four words of 4 bytes, as Write stores them; the two must change together.
  total += 16;
}

DFlagDouble::DFlagDouble() : fExtraWords{0, 0, 0, 0} {}

bool DFlagDouble::IsOn(std::uint32_t n) const
{
  if (n == kAllFlags)
    return DFlag::IsOn(n) && AllOn(fExtraWords);
  // Flags 129 to 256 become indexes 0 to 127 of the extra words: flag 129 is bit 0 of word 0, flag
  // 256 bit 31 of word 3.
  if (n > kFlags && n <= 2 * kFlags)
    return Bit(fExtraWords, n - kFlags - 1);
  return DFlag::IsOn(n);
}

void DFlagDouble::SetON(std::uint32_t n)
{
  // There is no return here: 65535 is also above 256, so control goes on to the else below, where
  // the base class sets its own four words.
  if (n == kAllFlags)
    SetAll(fExtraWords, 0xFFFFFFFFu);
  if (n > kFlags && n <= 2 * kFlags)
    SetBit(fExtraWords, n - kFlags - 1, true);
  else
    DFlag::SetON(n);
}

void DFlagDouble::SetOFF(std::uint32_t n)
{
  if (n == kAllFlags)
    SetAll(fExtraWords, 0);
  if (n > kFlags && n <= 2 * kFlags)
    SetBit(fExtraWords, n - kFlags - 1, false);
  else
    DFlag::SetOFF(n);
}
