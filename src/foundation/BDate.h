// Stored dates, texts of the current date and time, and precise timing in microseconds.
#pragma once

#include "platform/system/Events.h"

#include <cstddef>
#include <cstdint>
#include <ctime>

class TKuvFile;

// A calendar date and time of day as accessories, sun settings and reports store it; no field is
// range-checked.
class BDate {
public:
  BDate() = default;
  BDate(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t hour, std::int16_t minute,
        std::int16_t second);
  virtual ~BDate() = default;

  void Set(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t hour, std::int16_t minute,
           std::int16_t second);
  // The system clock's local date and time.
  void Now();

  std::int16_t GetAn() const { return fAn; }
  std::uint8_t GetMois() const { return fMois; }
  std::uint8_t GetJour() const { return fJour; }
  std::uint8_t GetHeure() const { return fHeure; }
  std::uint8_t GetMinute() const { return fMinute; }

  // Stored form: the year as a little-endian 16-bit integer, then month, day, hour, minute and
  // second as one byte each. Both answer the OR of the file codes; a failed read changes nothing.
  std::int16_t Read(TKuvFile* file);
  std::int16_t Write(TKuvFile* file) const;
  void DoNeedDiskSpace(std::int32_t& size) const;

  static constexpr std::int32_t kDiskSize = 7;

private:
  std::int16_t fAn = 0;
  std::uint8_t fMois = 0;
  std::uint8_t fJour = 0;
  std::uint8_t fHeure = 0;
  std::uint8_t fMinute = 0;
  std::uint8_t fSeconde = 0;
};

// Size of the buffers the date texts are written into, terminator included.
inline constexpr std::size_t kDateStrSize = 256;

// The current local time's fields as the C library gives them (years since 1900, months 0 to 11);
// null pointers are skipped and extra receives 0. Answers the broken-down time.
std::tm DateVals(std::int32_t* year, std::int32_t* month, std::int32_t* day, std::int32_t* hour,
                 std::int32_t* minute, std::int32_t* second, std::int32_t* extra);

// The current local time formatted by strftime into s (kDateStrSize bytes), line ends turned into
// blanks; answers s. A text too long for the buffer gives an empty text. A null s is noted in the
// print log and answers null.
char* DateStr(char* s, const char* format);

// The locale's date ("%x") into date and time ("%X") into time, each kDateStrSize bytes; a null
// pointer is skipped.
void DateAndTimeStr(char* date, char* time);

// The ctime text of the current time with its line feed turned into a blank; the buffer is shared
// and overwritten by the next call.
const char* DateAndTimeStr();

// Microseconds in a hundredth, a tenth, a second, a minute and an hour.
inline constexpr std::uint32_t gPrecTimeToCs = 10000;
inline constexpr std::uint32_t gPrecTimeToDs = 10 * gPrecTimeToCs;
inline constexpr std::uint32_t gPrecTimeToS = 100 * gPrecTimeToCs;
inline constexpr std::uint32_t gPrecTimeToM = 6000 * gPrecTimeToCs;
inline constexpr std::uint32_t gPrecTimeToH = 360000 * gPrecTimeToCs;

// Size of the buffer PrecTimeFormat writes into, terminator included.
inline constexpr std::size_t kPrecTimeFormatSize = 64;

// Microseconds since the system started.
void GetPrecTime(UnsignedWide* t);

// d = end − start in 64-bit unsigned arithmetic.
void PrecTimeDiff(const UnsignedWide* start, const UnsignedWide* end, UnsignedWide* d);

// Splits a duration into hours, minutes, seconds, tenths and hundredths; microseconds below a
// hundredth are dropped. Null pointers are skipped.
void PrecTimeConvert(const UnsignedWide* t, std::uint32_t* hours, std::uint32_t* minutes,
                     std::uint32_t* seconds, std::uint32_t* tenths, std::uint32_t* hundredths);

// The duration as "H h M mn S s C ''" from its largest non-zero unit on, C in hundredths; out holds
// kPrecTimeFormatSize bytes. Answers out.
char* PrecTimeFormat(const UnsignedWide* t, char* out);
