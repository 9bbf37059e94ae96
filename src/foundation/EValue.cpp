// The typed value fields: clamping, limits, text conversions and stored forms.
#include "foundation/EValue.h"

#include "foundation/ELBDD.h"
#include "foundation/TKuvFile.h"
#include "foundation/Unite.h"
#include "platform/system/Locale.h"
#include "platform/system/Utf.h"

#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <locale.h>
#include <type_traits>

// When nonzero, real fields write and read a decimal comma, provided SeparateurDecimal also
// answers a comma.
uint8_t gUseVirgule = 1;

// The reading formats of the integer kinds also read a double, so "12.7" or "1e3" can be typed
// into an integer field. The real writing format expects a long double, which is why RealText
// casts its argument.
const char gInValReel[] = "%lf";
const char gOutValReel[] = "%Lf";
const char gInValLong[] = "%lf";
const char gOutValLong[] = "%ld";
const char gInValULong[] = "%lf";
const char gOutValULong[] = "%lu";
const char gInValShort[] = "%lf";
const char gOutValShort[] = "%d";
const char gInValUShort[] = "%lf";
const char gOutValUShort[] = "%d";

// Stands in for the character at a refused index in operator[]. It is one byte shared by all EVStr
// objects, so what is written there remains until the next such write.
char EVStr::gTrashChar = 0;

namespace {

// The "C" numeric conventions, so that numbers are read and written with a point whatever locale
// the program runs under; the locale's comma is handled separately where a field follows it.
locale_t CLocale()
{
  // Created on the first call and kept from then on. If creation fails the value is null, and the
  // callers then leave the current locale in place.
  static locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return c;
}

void FormatC(char* out, size_t size, const char* format, ...)
{
  locale_t c = CLocale();
  // uselocale acts on the calling thread only, so other threads keep their conventions. The
  // previous locale must be put back before returning, or later conversions of this thread would
  // lose theirs.
  locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
  va_list args;
  va_start(args, format);
  std::vsnprintf(out, size, format, args);
  va_end(args);
  if (c)
    uselocale(previous);
}

// One number read with a reading format, under the same "C" conventions.
bool ScanC(const char* text, const char* format, double* value)
{
  locale_t c = CLocale();
  locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
  // The scan skips leading blanks and stops at the first character that cannot belong to the
  // number: "12abc" reads as 12. Empty text gives a result other than 1 and so counts as unread.
  int read = std::sscanf(text, format, value);
  if (c)
    uselocale(previous);
  return read == 1;
}

bool LocaleUsesComma()
{
  return platform::DecimalSeparator() == ',';
}

void Replace(char* s, char from, char to)
{
  for (; *s; ++s)
    if (*s == from)
      *s = to;
}

}  // namespace

char SeparateurDecimal()
{
  // A mark set by the shared length unit comes first; the platform's separator is used only when
  // the unit gives 0.
  if (char mark = ELBDD::GetUnit()->MarqueDecimale(); mark != 0)
    return mark;
  return platform::DecimalSeparator();
}

void Virgule2Point(char* s)
{
  // Follows the platform's separator alone, not the display unit's mark that SeparateurDecimal
  // looks at first. The text is changed in place.
  if (s && LocaleUsesComma())
    Replace(s, ',', '.');
}

void Point2Virgule(char* s)
{
  if (s && LocaleUsesComma())
    Replace(s, '.', ',');
}

// ---------------------------------------------------------------------------------------------
// EValue

EValue::~EValue()
{
  fStatus = kTypeNone;
}

int32_t EValue::Init()
{
  fStatus = kTypeNone;
  return kErrType;
}

int16_t EValue::SetStr(const char*)
{
  return 0;
}

EValue::Refus EValue::VerifieStr(const char*)
{
  return Refus::Aucun;
}

EValue::Refus EValue::VerifieUniStr(const std::u16string& text)
{
  // The same conversion as in SetUniStr, so the check sees the very bytes that would be stored.
  std::string bytes = platform::Utf16ToMacRoman(text);
  return VerifieStr(bytes.c_str());
}

std::string EValue::TexteValeur(double value)
{
  // Enough digits that a limit reads back as itself, whole numbers of every integer kind included.
  char text[64];
  FormatC(text, sizeof text, "%.15g", value);
  return text;
}

bool EValue::LitNombre(const char* text, double* value)
{
  // The base reading knows only the point as decimal mark. EReel overrides it to accept the comma,
  // and ELBDD to read through the display unit.
  return ReadNumber(text, gInValReel, value);
}

namespace {

// Beyond this magnitude a limit only says "no limit" (10 000 km in model units): naming it would
// tell the user nothing.
constexpr double kLimiteHorsEchelle = 1e12;

}  // namespace

EValue::LimitesNommees EValue::NommeLimites()
{
  LimitesNommees named;
  const double min = Min();
  const double max = Max();
  // Each end is judged by itself: a length field with limits 0 and 2e20 names its minimum and
  // leaves its maximum empty.
  if (std::fabs(min) < kLimiteHorsEchelle) {
    named.min = TexteValeur(min);
    double shown = min;
    // The text is read back because writing may round it. If a minimum of 0.126 were shown as
    // 0.12, typing the shown text would fall below the limit, so the minimum is marked strict. A
    // text that cannot be read back leaves the mark false.
    named.minStrict = LitNombre(named.min.c_str(), &shown) && shown < min;
  }
  if (std::fabs(max) < kLimiteHorsEchelle)
    named.max = TexteValeur(max);
  return named;
}

int16_t EValue::SetUniStr(const std::u16string* text)
{
  if (!text)
    return 0;
  // Fields hold the stored single-byte form, so typed text is converted here, once.
  std::string bytes = platform::Utf16ToMacRoman(*text);
  return SetStr(bytes.c_str());
}

int16_t EValue::SetLimits(double, double)
{
  return 0;
}

double EValue::Min()
{
  return 0;
}

double EValue::Max()
{
  return 0;
}

double EValue::Epsilon()
{
  return 2147483647.0;
}

double EValue::MinAbs()
{
  return 0;
}

double EValue::MaxAbs()
{
  return 0;
}

double EValue::EpsilonAbs()
{
  return 2147483647.0;
}

int32_t EValue::Get(char*)
{
  return kErrType;
}

std::u16string EValue::GetUniString()
{
  // The text form shown in fields: the stored single-byte text, converted once here.
  std::string bytes(kTailleTexte, '\0');
  // The answer is not checked: when Get refuses because of the kind, the buffer is still all zeros
  // and the result is an empty string.
  Get(bytes.data());
  bytes.back() = 0;
  return platform::MacRomanToUtf16(bytes.c_str());
}

int16_t EValue::InitStr(const char* text)
{
  // Init is virtual, so each kind applies its own reset. A text that SetStr then refuses leaves
  // the field as that reset left it.
  Init();
  return SetStr(text);
}

bool EValue::TypedRead(uint16_t kind)
{
  if (IsKind(kind)) {
    // Assigning the kind, rather than adding it, clears error bits left by earlier calls, such as
    // those of ClipLimits. A mismatch below adds its bit and keeps the rest.
    fStatus = kind;
    return true;
  }
  fStatus |= kErrType;
  return false;
}

bool EValue::ClipLimits(double& min, double& max)
{
  // Written as a negation so that NaN is refused too; equal bounds are refused as well.
  if (!(min < max))
    return false;
  double absMin = MinAbs();
  double absMax = MaxAbs();
  // A range wholly outside what the kind can hold is refused, while one that overlaps it is
  // trimmed. For a signed 16-bit field, 40000 to 50000 is refused, and −100000 to 500 becomes
  // −32768 to 500 with kErrMinAbs recorded.
  if (min > absMax || max < absMin)
    return false;
  if (min < absMin) {
    min = absMin;
    fStatus |= kErrMinAbs;
  }
  if (max > absMax) {
    max = absMax;
    fStatus |= kErrMaxAbs;
  }
  return true;
}

bool EValue::ReadNumber(const char* text, const char* format, double* value)
{
  double v = 0;
  // The format also accepts "nan" and "inf". NaN is refused here, but infinity passes, so a caller
  // must clamp it or test for it. On failure *value is untouched, which ReadClampedNumber relies
  // on.
  if (!text || !ScanC(text, format, &v) || std::isnan(v))
    return false;
  *value = v;
  return true;
}

double EValue::Clamp(double x)
{
  // Max and Min are virtual, so this one clamp serves the real and the integer fields with their
  // own limits. An infinite value ends on the limit of its side.
  if (x > Max())
    return Max();
  if (x < Min())
    return Min();
  return x;
}

double EValue::ReadClampedNumber(const char* text, const char* format, double current)
{
  double v = current;
  // The answer is ignored on purpose: unreadable text leaves v at the current value. That value is
  // clamped as well, so limits changed since it was stored take effect even then.
  ReadNumber(text, format, &v);
  return Clamp(v);
}

// ---------------------------------------------------------------------------------------------
// EReel

EReel::EReel() : EReel(kTypeReel, 0, gMinAbsReel, gMaxAbsReel) {}

EReel::EReel(double v) : EReel(kTypeReel, v, gMinAbsReel, gMaxAbsReel) {}

// The value is stored as given, without a clamp to min and max; Set is the path that clamps.
EReel::EReel(uint16_t kind, double v, double min, double max)
  : EValue(kind), fValue(v), fMin(min), fMax(max)
{
}

int32_t EReel::Init()
{
  fValue = 0;
  fMin = gMinAbsReel;
  fMax = gMaxAbsReel;
  SetKind(kTypeReel);
  return 0;
}

void EReel::RealText(double x, char* out)
{
  // out must have room for kTailleTexte bytes. The format writes six decimals, so 2.5 gives
  // "2.500000", or "2,500000" once the comma is put in.
  FormatC(out, kTailleTexte, gOutValReel, static_cast<long double>(x));
  if (gUseVirgule && SeparateurDecimal() == ',')
    Replace(out, '.', ',');
}

bool EReel::ReadRealText(const char* text, double* x)
{
  if (!text)
    return false;
  // Under the point convention a comma simply ends the number: "2,5" reads as 2. Under the comma
  // convention both marks are accepted.
  if (!gUseVirgule || SeparateurDecimal() != ',')
    return ReadNumber(text, gInValReel, x);
  std::string copy(text);
  // Done on a copy, since the caller's text is const. Each comma becomes a point, so "1,5,2" turns
  // into "1.5.2" and reads as 1.5.
  Replace(copy.data(), ',', '.');
  return ReadNumber(copy.c_str(), gInValReel, x);
}

bool EReel::LitNombre(const char* text, double* value)
{
  return ReadRealText(text, value);
}

EValue::Refus EReel::VerifieNombre(double x) const
{
  // Both limits are allowed values. Infinity and NaN count as out of limits.
  return std::isfinite(x) && x >= fMin && x <= fMax ? Refus::Aucun : Refus::HorsLimites;
}

EValue::Refus EReel::VerifieStr(const char* text)
{
  double v;
  if (!ReadRealText(text, &v))
    return Refus::PasUnNombre;
  return VerifieNombre(v);
}

std::string EReel::TexteValeur(double value)
{
  std::string text = EValue::TexteValeur(value);
  if (gUseVirgule && SeparateurDecimal() == ',')
    Replace(text.data(), '.', ',');
  return text;
}

int16_t EReel::SetStr(const char* text)
{
  double old = fValue;
  double v;
  // A text is stored as typed, limits or not (the edit field checks those), but never as a number
  // that is not finite.
  if (!ReadRealText(text, &v) || !std::isfinite(v))
    return 0;
  fValue = v;
  // Answers 1 only when the stored number really changed, so retyping the same value reports 0.
  return fValue != old ? 1 : 0;
}

int16_t EReel::SetLimits(double min, double max)
{
  // Reversed, equal or NaN bounds are refused and the old limits stay. The current value is not
  // brought into the new limits; that happens at the next Set.
  if (!(min < max))
    return -1;
  fMin = min;
  fMax = max;
  return 0;
}

double EReel::Min()
{
  return fMin;
}

double EReel::Max()
{
  return fMax;
}

double EReel::Epsilon()
{
  return EpsilonAbs();
}

double EReel::MinAbs()
{
  return gMinAbsReel;
}

double EReel::MaxAbs()
{
  return gMaxAbsReel;
}

double EReel::EpsilonAbs()
{
  return gEpsilonAbsReel;
}

int32_t EReel::Get(char* out)
{
  if (!IsKind(kTypeReel))
    return kErrType;
  RealText(fValue, out);
  return 0;
}

int16_t EReel::Read(TKuvFile* file)
{
  double v = 0, min = 0, max = 0;
  int16_t err = file->Read(&v);
  err |= file->Read(&min);
  err |= file->Read(&max);
  // The three numbers are kept only together: one failed read leaves the value and both limits as
  // they were.
  if (err == 0) {
    fValue = v;
    fMin = min;
    fMax = max;
  }
  return err;
}

int16_t EReel::Write(TKuvFile* file)
{
  int16_t err = file->Write(&fValue);
  err |= file->Write(&fMin);
  err |= file->Write(&fMax);
  return err;
}

void EReel::DoNeedDiskSpace(int32_t& total)
{
  // Three doubles of 8 bytes, as Write stores them.
  total += 24;
}

int16_t EReel::Set(double x)
{
  // Unlike SetStr, which keeps a typed number even outside the limits, a value set from code is
  // clamped.
  fValue = Clamp(x);
  return 0;
}

EReel::operator double()
{
  return TypedRead(kTypeReel) ? fValue : 0;
}

// ---------------------------------------------------------------------------------------------
// Integer fields. Every numeric text is read as a double, clamped, then truncated toward zero.

namespace {

// Reads three 32-bit or 16-bit integers (value, minimum, maximum) and keeps them only when the
// whole read succeeded.
template <typename Stored, typename Field>
int16_t ReadTriple(TKuvFile* file, Field& value, Field& min, Field& max)
{
  Stored v = 0, lo = 0, hi = 0;
  int16_t err = file->Read(&v);
  err |= file->Read(&lo);
  err |= file->Read(&hi);
  if (err == 0) {
    // Stored is the signed type of the same width, so the cast restores unsigned values: 65535 is
    // stored as −1 in 16 bits and comes back as 65535.
    value = static_cast<Field>(v);
    min = static_cast<Field>(lo);
    max = static_cast<Field>(hi);
  }
  return err;
}

template <typename Stored, typename Field>
int16_t WriteTriple(TKuvFile* file, Field value, Field min, Field max)
{
  Stored v = static_cast<Stored>(value);
  Stored lo = static_cast<Stored>(min);
  Stored hi = static_cast<Stored>(max);
  int16_t err = file->Write(&v);
  err |= file->Write(&lo);
  err |= file->Write(&hi);
  return err;
}

template <typename T>
const char* InFormat()
{
  if constexpr (std::is_same_v<T, int32_t>)
    return gInValLong;
  else if constexpr (std::is_same_v<T, uint32_t>)
    return gInValULong;
  else if constexpr (std::is_same_v<T, int16_t>)
    return gInValShort;
  else
    return gInValUShort;
}

// The text of an integer through its kind's writing format, given the argument type the format
// expects.
template <typename T>
void IntegerText(T value, char* out)
{
  // The casts matter because the arguments pass through a variable argument list, where %ld and
  // %lu need a long whatever the width of int32_t.
  if constexpr (std::is_same_v<T, int32_t>)
    FormatC(out, EValue::kTailleTexte, gOutValLong, static_cast<long>(value));
  else if constexpr (std::is_same_v<T, uint32_t>)
    FormatC(out, EValue::kTailleTexte, gOutValULong, static_cast<unsigned long>(value));
  else if constexpr (std::is_same_v<T, int16_t>)
    FormatC(out, EValue::kTailleTexte, gOutValShort, static_cast<int>(value));
  else
    FormatC(out, EValue::kTailleTexte, gOutValUShort, static_cast<int>(value));
}

}  // namespace

// Resets by assigning a default-built field, so the starting value and limits are defined in one
// place, the default constructor.
template <typename T, uint16_t Kind>
int32_t EIntegerField<T, Kind>::Init()
{
  *this = EIntegerField();
  return 0;
}

template <typename T, uint16_t Kind>
int16_t EIntegerField<T, Kind>::SetStr(const char* text)
{
  T old = fValue;
  // The clamp must come before the cast, since converting a double that does not fit T is
  // undefined. With full limits, "70000" in an unsigned 16-bit field gives 65535, and "-3.7" in a
  // signed one gives −3.
  fValue = static_cast<T>(ReadClampedNumber(text, InFormat<T>(), fValue));
  return fValue != old ? 1 : 0;
}

template <typename T, uint16_t Kind>
EValue::Refus EIntegerField<T, Kind>::VerifieStr(const char* text)
{
  double v;
  if (!ReadNumber(text, InFormat<T>(), &v))
    return Refus::PasUnNombre;
  // Read as SetStr reads it: the fraction goes toward zero.
  const double whole = std::trunc(v);
  // With a maximum of 10, "10.9" is accepted, because SetStr would store 10. Likewise "-0.5"
  // passes a minimum of 0.
  return whole >= Min() && whole <= Max() ? Refus::Aucun : Refus::HorsLimites;
}

template <typename T, uint16_t Kind>
int16_t EIntegerField<T, Kind>::SetLimits(double min, double max)
{
  // ClipLimits changes its arguments, so the casts below always receive bounds that T can hold;
  // their fractions are dropped. The current value is not clamped again here.
  if (!ClipLimits(min, max))
    return -1;
  fMin = static_cast<T>(min);
  fMax = static_cast<T>(max);
  return 0;
}

template <typename T, uint16_t Kind>
double EIntegerField<T, Kind>::Min()
{
  return fMin;
}

template <typename T, uint16_t Kind>
double EIntegerField<T, Kind>::Max()
{
  return fMax;
}

template <typename T, uint16_t Kind>
double EIntegerField<T, Kind>::Epsilon()
{
  return EpsilonAbs();
}

template <typename T, uint16_t Kind>
double EIntegerField<T, Kind>::MinAbs()
{
  return std::numeric_limits<T>::min();
}

template <typename T, uint16_t Kind>
double EIntegerField<T, Kind>::MaxAbs()
{
  return std::numeric_limits<T>::max();
}

template <typename T, uint16_t Kind>
double EIntegerField<T, Kind>::EpsilonAbs()
{
  return 1;
}

template <typename T, uint16_t Kind>
int32_t EIntegerField<T, Kind>::Get(char* out)
{
  if (!IsKind(Kind))
    return kErrType;
  IntegerText(fValue, out);
  return 0;
}

template <typename T, uint16_t Kind>
int16_t EIntegerField<T, Kind>::Read(TKuvFile* file)
{
  // The file holds signed integers of the same width as T; ReadTriple casts them back to T.
  return ReadTriple<std::make_signed_t<T>>(file, fValue, fMin, fMax);
}

template <typename T, uint16_t Kind>
int16_t EIntegerField<T, Kind>::Write(TKuvFile* file)
{
  return WriteTriple<std::make_signed_t<T>>(file, fValue, fMin, fMax);
}

template <typename T, uint16_t Kind>
void EIntegerField<T, Kind>::DoNeedDiskSpace(int32_t& total)
{
  total += static_cast<int32_t>(3 * sizeof(T));
}

template <typename T, uint16_t Kind>
int16_t EIntegerField<T, Kind>::Set(T x)
{
  // A double holds each 16-bit or 32-bit integer exactly, so passing through Clamp loses nothing.
  fValue = static_cast<T>(Clamp(x));
  return 0;
}

template <typename T, uint16_t Kind>
EIntegerField<T, Kind>::operator T()
{
  return TypedRead(Kind) ? fValue : 0;
}

// The member bodies are in this source file, so other files can link only to the instances listed
// here. A new integer type needs its line here and a branch in InFormat and IntegerText, whose
// last branch treats any remaining type as unsigned 16-bit. The signed and unsigned forms of a
// width share one kind, so the kind alone does not tell them apart.
template class EIntegerField<int32_t, EValue::kTypeLong>;
template class EIntegerField<uint32_t, EValue::kTypeLong>;
template class EIntegerField<int16_t, EValue::kTypeShort>;
template class EIntegerField<uint16_t, EValue::kTypeShort>;

// ---------------------------------------------------------------------------------------------
// EVStr. The buffer's last byte is always 0, so the text always ends inside it; the stored buffer
// is the text followed by zeros, never leftovers of an earlier, longer text.

namespace {

constexpr size_t kLongueurMax = EVStr::kTailleBuffer - 1;

// A stored length limit, bounded by what the buffer can hold (limits read from a file may not be).
size_t BoundedLength(uint16_t limit)
{
  // Used wherever a limit sizes a copy or bounds an index, so a limit read from a file cannot lead
  // past the buffer.
  return limit < kLongueurMax ? limit : kLongueurMax;
}

}  // namespace

EVStr::EVStr() : EValue(kTypeStr), fTexte{}, fMin(0), fMax(static_cast<uint16_t>(gMaxAbsStr)) {}

EVStr::EVStr(const char* s) : EVStr()
{
  // During construction the virtual calls inside InitStr reach the versions of EVStr, not those of
  // a class derived from it. A null text leaves the field empty.
  InitStr(s);
}

int32_t EVStr::Init()
{
  std::memset(fTexte, 0, sizeof fTexte);
  fMin = 0;
  fMax = static_cast<uint16_t>(gMaxAbsStr);
  SetKind(kTypeStr);
  return 0;
}

size_t EVStr::Length() const
{
  return strnlen(fTexte, kLongueurMax);
}

int16_t EVStr::SetStr(const char* text)
{
  if (!text)
    return 0;
  // Built apart from the field, so that a text taken from this very field is read whole.
  char next[kTailleBuffer] = {};
  size_t length = std::strlen(text);
  size_t max = BoundedLength(fMax);
  size_t min = BoundedLength(fMin);
  // A text that is too long is cut to the maximum. One that is too short is replaced, not padded:
  // with a minimum of 3, "7" becomes "000".
  if (length > max)
    std::memcpy(next, text, max);
  else if (length < min)
    std::memset(next, '0', min);
  else
    std::memcpy(next, text, length);
  // Compared in its final form and before the copy, so a long text cut to what the field already
  // holds reports no change.
  bool changed = std::strcmp(next, fTexte) != 0;
  std::memcpy(fTexte, next, sizeof fTexte);
  return changed ? 1 : 0;
}

int16_t EVStr::SetLimits(double min, double max)
{
  // The new limits act on the next SetStr; the text already held is neither cut nor replaced here.
  if (!ClipLimits(min, max))
    return -1;
  fMin = static_cast<uint16_t>(min);
  fMax = static_cast<uint16_t>(max);
  return 0;
}

double EVStr::Min()
{
  return fMin;
}

double EVStr::Max()
{
  return fMax;
}

double EVStr::Epsilon()
{
  return 1;
}

double EVStr::MinAbs()
{
  return gMinAbsStr;
}

double EVStr::MaxAbs()
{
  return gMaxAbsStr;
}

double EVStr::EpsilonAbs()
{
  return gEpsilonAbsStr;
}

int32_t EVStr::Get(char* out)
{
  if (!IsKind(kTypeStr))
    return kErrType;
  size_t length = Length();
  // out must have room for the text and its final zero, as no size is passed in.
  std::memcpy(out, fTexte, length);
  out[length] = 0;
  return 0;
}

char& EVStr::operator[](int i)
{
  // An index equal to the maximum length is allowed, which reaches the zero after a text of full
  // length. The buffer's last byte is refused even then, so that it stays 0 and the text always
  // ends.
  if (i < 0 || static_cast<size_t>(i) > BoundedLength(fMax) ||
      static_cast<size_t>(i) >= kLongueurMax)
    return gTrashChar;
  return fTexte[i];
}

int16_t EVStr::Read(TKuvFile* file)
{
  char buffer[kTailleBuffer] = {};
  int32_t count = kTailleBuffer;
  int16_t min = 0, max = 0;
  int16_t err = file->Read(buffer, &count);
  err |= file->Read(&min);
  err |= file->Read(&max);
  if (err != 0)
    return err;
  // Only the bytes before the first zero are kept, so anything the file holds after the text is
  // dropped. The limits are taken as read, and BoundedLength restrains them at each use.
  size_t length = strnlen(buffer, kLongueurMax);
  std::memset(fTexte, 0, sizeof fTexte);
  std::memcpy(fTexte, buffer, length);
  fMin = static_cast<uint16_t>(min);
  fMax = static_cast<uint16_t>(max);
  return 0;
}

int16_t EVStr::Write(TKuvFile* file)
{
  char buffer[kTailleBuffer] = {};
  // Copied into a zeroed buffer, which is then stored at its full size whatever the length of the
  // text.
  std::memcpy(buffer, fTexte, Length());
  int32_t count = kTailleBuffer;
  int16_t min = static_cast<int16_t>(fMin);
  int16_t max = static_cast<int16_t>(fMax);
  int16_t err = file->Write(buffer, &count);
  err |= file->Write(&min);
  err |= file->Write(&max);
  return err;
}

void EVStr::DoNeedDiskSpace(int32_t& total)
{
  // The two 16-bit limits take 4 of these bytes and the text buffer the rest, so this number must
  // follow any change to Write.
  total += 2052;
}
