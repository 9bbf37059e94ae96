// The printf-style formatter with typed arguments.
#include "foundation/FormatText.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Widths and precisions above this are clamped: no message needs more, and the pieces stay small.
constexpr int kMaxFieldWidth = 400;

// Collects output up to the buffer's room while counting everything.
class Sink {
public:
  // One byte of the buffer is set aside for the terminator, so a size of 16 leaves room for 15
  // characters. A size of 0 leaves no room, and then neither Put nor Finish touches out, which may
  // be null.
  Sink(char* out, std::size_t size) : fOut(out), fRoom(size > 0 ? size - 1 : 0) {}

  void Put(const char* text, std::size_t length)
  {
    if (fLength < fRoom) {
      // With a size of 8 the room is 7: after 5 characters, a piece of 4 has only its first 2
      // copied.
      std::size_t n = fRoom - fLength < length ? fRoom - fLength : length;
      std::memcpy(fOut + fLength, text, n);
    }
    // The length grows even when nothing was copied, so Finish can tell the caller how much the
    // untruncated output came to.
    fLength += length;
  }

  void Put(char c) { Put(&c, 1); }

  std::size_t Finish(std::size_t size)
  {
    if (size == 0)
      return fLength;
    // The terminator follows the last copied character, or takes the buffer's last byte when the
    // output was cut.
    fOut[fLength <= fRoom ? fLength : fRoom] = '\0';
    return fLength;
  }

private:
  char* fOut;
  std::size_t fRoom;
  std::size_t fLength = 0;
};

// One parsed conversion: "%[flags][width][.precision][length]conversion".
struct Conversion {
  char flags[8] = {};
  int width = -1;
  int precision = -1;
  char conversion = 0;
};

// Reads the arguments in order; a missing one answers null.
class ArgReader {
public:
  ArgReader(const FormatArg* args, std::size_t count) : fArgs(args), fCount(count) {}
  // At the end of the list fNext stays put, so further calls keep answering null.
  const FormatArg* Next() { return fNext < fCount ? &fArgs[fNext++] : nullptr; }

private:
  const FormatArg* fArgs;
  std::size_t fCount;
  std::size_t fNext = 0;
};

bool IsInteger(const FormatArg& a)
{
  return a.GetKind() == FormatArg::Kind::Signed || a.GetKind() == FormatArg::Kind::Unsigned;
}

// An integer argument as a field size ('*'); a negative width means left-justified, as in printf.
bool ReadStarField(ArgReader& reader, int& value)
{
  // A '*' uses up an argument even when that argument is refused, so width, precision and value
  // are taken strictly in order.
  const FormatArg* a = reader.Next();
  if (!a || !IsInteger(*a))
    return false;
  // Starting from the clamp lets a huge unsigned value skip the conversion to signed, where it
  // could turn negative.
  std::int64_t v = kMaxFieldWidth;
  if (a->GetKind() == FormatArg::Kind::Signed)
    v = a->GetSigned();
  else if (a->GetUnsigned() < kMaxFieldWidth)
    v = static_cast<std::int64_t>(a->GetUnsigned());
  if (v < -kMaxFieldWidth)
    v = -kMaxFieldWidth;
  value = static_cast<int>(v > kMaxFieldWidth ? kMaxFieldWidth : v);
  return true;
}

int ReadNumber(const char*& p)
{
  int value = 0;
  while (*p >= '0' && *p <= '9') {
    // Digits past the clamp are still consumed but no longer added, so the value cannot overflow:
    // "99999" stops growing at 999 and is answered as 400.
    if (value <= kMaxFieldWidth)
      value = value * 10 + (*p - '0');
    ++p;
  }
  return value > kMaxFieldWidth ? kMaxFieldWidth : value;
}

// Parses the conversion after '%'; answers false when it is incomplete or its '*' has no integer.
bool ParseConversion(const char*& p, ArgReader& reader, Conversion& c)
{
  std::size_t nFlags = 0;
  // The test of *p comes first because strchr also finds the terminator of its set, which would
  // carry the loop past the end of the format.
  while (*p && std::strchr("-+ #0", *p)) {
    // Each flag is kept once, so the five possible ones fit with a terminator, and the zero-filled
    // array is a valid string throughout.
    if (nFlags + 1 < sizeof c.flags && !std::strchr(c.flags, *p))
      c.flags[nFlags++] = *p;
    ++p;
  }
  if (*p == '*') {
    ++p;
    if (!ReadStarField(reader, c.width))
      return false;
    // A width of -12 from '*' becomes the '-' flag and a width of 12. ReadStarField has limited
    // the value to -400, so negating it cannot overflow.
    if (c.width < 0) {
      if (!std::strchr(c.flags, '-') && nFlags + 1 < sizeof c.flags)
        c.flags[nFlags++] = '-';
      c.width = -c.width;
    }
  } else if (*p >= '0' && *p <= '9') {
    c.width = ReadNumber(p);
  }
  if (*p == '.') {
    ++p;
    if (*p == '*') {
      ++p;
      // A negative precision from '*' stays negative, which the later steps treat as no precision
      // at all.
      if (!ReadStarField(reader, c.precision))
        return false;
    } else {
      // With no digits after the point ReadNumber answers 0, so "%.f" asks for precision 0.
      c.precision = ReadNumber(p);
    }
  }
  while (*p && std::strchr("hlLjztq", *p))
    ++p;
  // p stays on the terminator here, so the caller copies the unfinished conversion and its loop
  // then ends.
  if (!*p)
    return false;
  // The letter is consumed before anyone judges it, so a refused conversion is copied whole,
  // letter included.
  c.conversion = *p++;
  return true;
}

// The printf format of one conversion with the given length modifier and conversion letter.
// Flags that the C library leaves undefined for the conversion ('#' on decimal, character and
// pointer conversions, '0' on characters and pointers) are dropped.
void BuildConversionFormat(char* format, std::size_t size, const Conversion& c, const char* length,
               char conversion)
{
  char flags[sizeof c.flags] = {};
  std::size_t n = 0;
  for (const char* f = c.flags; *f; ++f) {
    bool alternate = std::strchr("oxXaAeEfFgG", conversion) != nullptr;
    bool zero = conversion != 'c' && conversion != 'p';
    if ((*f != '#' || alternate) && (*f != '0' || zero))
      flags[n++] = *f;
  }
  char width[16] = "";
  char precision[16] = "";
  if (c.width >= 0)
    std::snprintf(width, sizeof width, "%d", c.width);
  if (c.precision >= 0)
    std::snprintf(precision, sizeof precision, ".%d", c.precision);
  // Flags "-", width 8, precision 3, length "ll" and letter 'd' give "%-8.3lld".
  std::snprintf(format, size, "%%%s%s%s%s%c", flags, width, precision, length, conversion);
}

template <class T>
void PutPiece(Sink& sink, const char* format, T value)
{
  char piece[kMaxFieldWidth + 128];
  int n = std::snprintf(piece, sizeof piece, format, value);
  // A count of 0 is a valid empty result, such as 0 printed with "%.0d"; a negative one is an
  // encoding error.
  if (n <= 0)
    return;
  std::size_t length = static_cast<std::size_t>(n);
  // snprintf answers the length it wanted, not what it stored; without this bound Put would read
  // past the piece.
  sink.Put(piece, length < sizeof piece ? length : sizeof piece - 1);
}

// The integer as the unsigned value of its own width (what %x of a 32-bit -1 shows).
std::uint64_t AsUnsigned(const FormatArg& a)
{
  if (a.GetKind() == FormatArg::Kind::Unsigned)
    return a.GetUnsigned();
  std::uint64_t v = static_cast<std::uint64_t>(a.GetSigned());
  // The stored value was sign-extended to 64 bits, so the mask cuts it back: for a 4-byte -1 it is
  // 0xFFFFFFFF. Eight-byte values skip it because a shift by 64 is undefined.
  return a.GetBytes() >= 8 ? v : v & ((std::uint64_t{1} << (8 * a.GetBytes())) - 1);
}

bool PutInteger(Sink& sink, const Conversion& c, const FormatArg& a)
{
  if (!IsInteger(a))
    return false;
  char format[48];
  bool isSigned = c.conversion == 'd' || c.conversion == 'i';
  if (c.conversion == 'c') {
    BuildConversionFormat(format, sizeof format, c, "", 'c');
    // Only the low byte is printed, passed as the int that %c expects: a signed char of -1 becomes
    // 255.
    PutPiece(sink, format, static_cast<int>(static_cast<unsigned char>(AsUnsigned(a))));
  } else if (isSigned && a.GetKind() == FormatArg::Kind::Signed) {
    BuildConversionFormat(format, sizeof format, c, "ll", 'd');
    PutPiece(sink, format, static_cast<long long>(a.GetSigned()));
  } else {
    // An unsigned argument under %d is printed with 'u', so values above the signed maximum do not
    // turn negative.
    BuildConversionFormat(format, sizeof format, c, "ll", isSigned ? 'u' : c.conversion);
    PutPiece(sink, format, static_cast<unsigned long long>(AsUnsigned(a)));
  }
  return true;
}

bool PutReal(Sink& sink, const Conversion& c, const FormatArg& a)
{
  double value = 0;
  if (a.GetKind() == FormatArg::Kind::Real)
    value = a.GetReal();
  else if (a.GetKind() == FormatArg::Kind::Signed)
    value = static_cast<double>(a.GetSigned());
  else if (a.GetKind() == FormatArg::Kind::Unsigned)
    value = static_cast<double>(a.GetUnsigned());
  else
    return false;
  char format[48];
  BuildConversionFormat(format, sizeof format, c, "", c.conversion);
  PutPiece(sink, format, value);
  return true;
}

bool PutText(Sink& sink, const Conversion& c, const FormatArg& a)
{
  if (a.GetKind() != FormatArg::Kind::Text)
    return false;
  const char* text = a.GetText() ? a.GetText() : "";
  // With a precision the text may be a slice without a terminating zero: read no further.
  std::size_t length = 0;
  if (c.precision >= 0) {
    while (length < static_cast<std::size_t>(c.precision) && text[length])
      ++length;
  } else {
    length = std::strlen(text);
  }
  std::size_t width = c.width > 0 ? static_cast<std::size_t>(c.width) : 0;
  // Padding is done by hand, so a long text is not limited by the size of PutPiece's buffer. "%6s"
  // with "abc" puts three spaces first, "%-6s" puts them after.
  std::size_t pad = width > length ? width - length : 0;
  bool left = std::strchr(c.flags, '-') != nullptr;
  for (std::size_t i = 0; !left && i < pad; ++i)
    sink.Put(' ');
  sink.Put(text, length);
  for (std::size_t i = 0; left && i < pad; ++i)
    sink.Put(' ');
  return true;
}

bool PutPointer(Sink& sink, const Conversion& c, const FormatArg& a)
{
  if (a.GetKind() != FormatArg::Kind::Pointer)
    return false;
  char format[48];
  BuildConversionFormat(format, sizeof format, c, "", 'p');
  PutPiece(sink, format, a.GetPointer());
  return true;
}

// Writes one conversion; false when it cannot be honoured (the caller then copies it as it stands).
bool PutConversion(Sink& sink, const Conversion& c, ArgReader& reader)
{
  // The letter is checked before an argument is taken, so an unknown conversion leaves the value
  // for the next one.
  if (c.conversion == 'n' || !std::strchr("diuxXocfFeEgGaAsp", c.conversion))
    return false;
  // An argument of the wrong kind is used up all the same, which keeps later conversions in step:
  // "%s %d" with 5 and 7 gives "%s 7".
  const FormatArg* a = reader.Next();
  if (!a)
    return false;
  switch (c.conversion) {
    case 's':
      return PutText(sink, c, *a);
    case 'p':
      return PutPointer(sink, c, *a);
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
      return PutReal(sink, c, *a);
    default:
      return PutInteger(sink, c, *a);
  }
}

}  // namespace

std::size_t FormatTextList(char* out, std::size_t size, const char* format, const FormatArg* args,
                           std::size_t count)
{
  Sink sink(out, size);
  ArgReader reader(args, count);
  const char* p = format ? format : "";
  while (*p) {
    if (*p != '%') {
      const char* run = p;
      while (*p && *p != '%')
        ++p;
      sink.Put(run, static_cast<std::size_t>(p - run));
      continue;
    }
    // start stays on the '%', so a failed conversion is copied from there up to p; a lone '%' at
    // the end comes out as itself.
    const char* start = p++;
    if (*p == '%') {
      sink.Put('%');
      ++p;
      continue;
    }
    Conversion c;
    if (!ParseConversion(p, reader, c) || !PutConversion(sink, c, reader))
      sink.Put(start, static_cast<std::size_t>(p - start));
  }
  return sink.Finish(size);
}

void CutText(char* text, std::size_t maxLength)
{
  // The terminator is written only into a longer text, so nothing beyond the existing text is
  // touched.
  if (std::strlen(text) > maxLength)
    text[maxLength] = '\0';
}

void CopyText(char* out, std::size_t size, const char* text, std::size_t length)
{
  if (!out || size == 0)
    return;
  if (length >= size)
    length = size - 1;
  // With a length of 0 text is not read, so it may then be null.
  if (length > 0)
    std::memcpy(out, text, length);
  out[length] = '\0';
}
