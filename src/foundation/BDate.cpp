// Dates, current date and time texts, and microsecond timing.
#include "foundation/BDate.h"

#include "foundation/Messages.h"

#include <cstdio>
#include <cstring>

namespace {

std::tm LocalNow()
{
  std::time_t now = std::time(nullptr);
  std::tm fields{};
  // localtime_r fills the caller's structure, where localtime would share a static one between
  // callers.
  localtime_r(&now, &fields);
  return fields;
}

void BlankLineEnds(char* s)
{
  // Characters are replaced in place and the length stays the same: a carriage return and line
  // feed pair becomes two blanks.
  for (; *s; ++s) {
    if (*s == '\n' || *s == '\r')
      *s = ' ';
  }
}

void FormatNow(char* out, const char* format)
{
  std::tm now = LocalNow();
  // strftime answers 0 when the text does not fit, and the buffer's content is then undefined, so
  // it is ended here by hand. An empty format answers 0 as well.
  if (std::strftime(out, kDateStrSize, format, &now) == 0)
    out[0] = '\0';
  BlankLineEnds(out);
}

std::uint64_t Value(const UnsignedWide& w)
{
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // Halves hi 1 and lo 5 give 4294967301.
  return (static_cast<std::uint64_t>(w.hi) << 32) | w.lo;
}

}  // namespace

BDate::BDate(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t hour, std::int16_t minute,
             std::int16_t second)
{
  Set(year, month, day, hour, minute, second);
}

void BDate::Set(std::int16_t year, std::int16_t month, std::int16_t day, std::int16_t hour,
                std::int16_t minute, std::int16_t second)
{
  fAn = year;
  // The fields after the year keep only the low byte of what is given: 300 would be stored as 44.
  fMois = static_cast<std::uint8_t>(month);
  fJour = static_cast<std::uint8_t>(day);
  fHeure = static_cast<std::uint8_t>(hour);
  fMinute = static_cast<std::uint8_t>(minute);
  fSeconde = static_cast<std::uint8_t>(second);
}

void BDate::Now()
{
  std::tm now = LocalNow();
  // The C library counts years from 1900 and months from 0, so 100 and 0 are stored as 2000 and 1.
  Set(static_cast<std::int16_t>(now.tm_year + 1900), static_cast<std::int16_t>(now.tm_mon + 1),
      static_cast<std::int16_t>(now.tm_mday), static_cast<std::int16_t>(now.tm_hour),
      static_cast<std::int16_t>(now.tm_min), static_cast<std::int16_t>(now.tm_sec));
}

void BDate::DoNeedDiskSpace(std::int32_t& size) const
{
  // The size is added to the running total, not assigned, so a caller can sum several objects.
  size += kDiskSize;
}

std::tm DateVals(std::int32_t* year, std::int32_t* month, std::int32_t* day, std::int32_t* hour,
                 std::int32_t* minute, std::int32_t* second, std::int32_t* extra)
{
  // One clock reading serves all the fields, so they belong to the same moment.
  std::tm now = LocalNow();
  if (year)
    *year = now.tm_year;
  if (month)
    *month = now.tm_mon;
  if (day)
    *day = now.tm_mday;
  if (hour)
    *hour = now.tm_hour;
  if (minute)
    *minute = now.tm_min;
  if (second)
    *second = now.tm_sec;
  if (extra)
    *extra = 0;
  return now;
}

char* DateStr(char* s, const char* format)
{
  if (!s) {
    KuvPrintf("DateStr:NULL string!");
    return nullptr;
  }
  FormatNow(s, format ? format : "");
  return s;
}

void DateAndTimeStr(char* date, char* time)
{
  if (date)
    FormatNow(date, "%x");
  if (time)
    FormatNow(time, "%X");
}

const char* DateAndTimeStr()
{
  static char text[kDateStrSize];
  std::time_t now = std::time(nullptr);
  // ctime_r needs at least 26 bytes, which kDateStrSize covers; its closing line feed is left as a
  // trailing blank.
  if (!ctime_r(&now, text))
    text[0] = '\0';
  BlankLineEnds(text);
  return text;
}

void GetPrecTime(UnsignedWide* t)
{
  std::uint64_t now = platform::Microseconds();
  t->hi = static_cast<std::uint32_t>(now >> 32);
  t->lo = static_cast<std::uint32_t>(now);
}

void PrecTimeDiff(const UnsignedWide* start, const UnsignedWide* end, UnsignedWide* d)
{
  // Joining the halves first lets the borrow pass between them: from hi 0, lo 0xFFFFFFFF to hi 1,
  // lo 1 is 2. An end before the start wraps to a huge value.
  std::uint64_t diff = Value(*end) - Value(*start);
  d->hi = static_cast<std::uint32_t>(diff >> 32);
  d->lo = static_cast<std::uint32_t>(diff);
}

void PrecTimeConvert(const UnsignedWide* t, std::uint32_t* hours, std::uint32_t* minutes,
                     std::uint32_t* seconds, std::uint32_t* tenths, std::uint32_t* hundredths)
{
  std::uint64_t rest = Value(*t);
  // The units run from largest to smallest and must stay in step with outs. 3725250000 µs give 1
  // hour, 2 minutes, 5 seconds, 2 tenths and 5 hundredths.
  const std::uint32_t units[] = {gPrecTimeToH, gPrecTimeToM, gPrecTimeToS, gPrecTimeToDs, gPrecTimeToCs};
  std::uint32_t* outs[] = {hours, minutes, seconds, tenths, hundredths};
  for (int i = 0; i < 5; ++i) {
    if (outs[i])
      *outs[i] = static_cast<std::uint32_t>(rest / units[i]);
    // The remainder is taken even when the output is null; otherwise the skipped unit would spill
    // into the next smaller one.
    rest %= units[i];
  }
}

char* PrecTimeFormat(const UnsignedWide* t, char* out)
{
  std::uint32_t h = 0, m = 0, s = 0, ds = 0, cs = 0;
  PrecTimeConvert(t, &h, &m, &s, &ds, &cs);
  // 2 tenths and 5 hundredths are shown as 25.
  const unsigned long c = ds * 10ul + cs;
  // Only leading zero units are left out: exactly one hour reads "1 h 0 mn 0 s 0 ''".
  if (h > 0)
    std::snprintf(out, kPrecTimeFormatSize, "%lu h %lu mn %lu s %lu ''", static_cast<unsigned long>(h),
                  static_cast<unsigned long>(m), static_cast<unsigned long>(s), c);
  else if (m > 0)
    std::snprintf(out, kPrecTimeFormatSize, "%lu mn %lu s %lu ''", static_cast<unsigned long>(m),
                  static_cast<unsigned long>(s), c);
  else if (s > 0)
    std::snprintf(out, kPrecTimeFormatSize, "%lu s %lu ''", static_cast<unsigned long>(s), c);
  else
    std::snprintf(out, kPrecTimeFormatSize, "%lu ''", c);
  return out;
}
