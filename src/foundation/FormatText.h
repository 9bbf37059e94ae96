// Printf-style formatting whose arguments carry their types, so a text never reads what was not
// passed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>

// One argument of a formatted text, with the kind and width it was passed as.
class FormatArg {
public:
  enum class Kind : std::uint8_t { Signed, Unsigned, Real, Text, Pointer };

  template <class T>
    requires std::is_integral_v<T>
  FormatArg(T value) : fKind(std::is_signed_v<T> ? Kind::Signed : Kind::Unsigned), fBytes(sizeof(T))
  {
    if constexpr (std::is_signed_v<T>)
      fSigned = value;
    else
      fUnsigned = value;
  }

  template <class T>
    requires std::is_enum_v<T>
  FormatArg(T value) : FormatArg(static_cast<std::underlying_type_t<T>>(value))
  {
  }

  template <class T>
    requires std::is_floating_point_v<T>
  FormatArg(T value) : fKind(Kind::Real), fBytes(sizeof(double)), fReal(static_cast<double>(value))
  {
  }

  FormatArg(const char* text) : fKind(Kind::Text), fBytes(sizeof(text)), fText(text) {}
  FormatArg(const void* pointer)
      : fKind(Kind::Pointer), fBytes(sizeof(pointer)), fPointer(pointer)
  {
  }

  Kind GetKind() const { return fKind; }
  // Size in bytes of the integer as it was passed (a 32-bit -1 shows as ffffffff with %x).
  std::size_t GetBytes() const { return fBytes; }
  std::int64_t GetSigned() const { return fSigned; }
  std::uint64_t GetUnsigned() const { return fUnsigned; }
  double GetReal() const { return fReal; }
  const char* GetText() const { return fText; }
  const void* GetPointer() const { return fPointer; }

private:
  Kind fKind;
  std::uint8_t fBytes;
  union {
    std::int64_t fSigned;
    std::uint64_t fUnsigned;
    double fReal;
    const char* fText;
    const void* fPointer;
  };
};

// Formats `format` with `args` into out (size bytes, zero-terminated when size > 0; out may be null
// when size is 0) and answers the length the whole text needs. Texts are single-byte (Mac Roman), so a
// cut by the size keeps every character that fits.
//
// Conversions: %d %i %u %x %X %o %c take integers; %f %F %e %E %g %G %a %A take reals (integers
// are converted); %s takes texts; %p pointers; %% gives '%'. Flags, width and precision follow
// printf, '*' takes them from an integer argument; length modifiers (h, l, ll, L, j, z, t, q) are
// accepted and ignored, since each argument knows its width. A conversion whose argument is
// missing or of another kind, %n and anything unknown are copied as they stand, so the fault
// shows in the text instead of reading memory.
std::size_t FormatTextList(char* out, std::size_t size, const char* format, const FormatArg* args,
                           std::size_t count);

template <class... Args>
std::size_t FormatText(char* out, std::size_t size, const char* format, const Args&... args)
{
  const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
  return FormatTextList(out, size, format, list.data(), list.size());
}

// Cuts the zero-terminated text to at most maxLength characters (one byte each).
void CutText(char* text, std::size_t maxLength);

// Copies the first `length` bytes of text into out (size bytes), at most size − 1 of them, and ends
// the copy with a zero; writes nothing when out is null or size is 0.
void CopyText(char* out, std::size_t size, const char* text, std::size_t length);
