// Bounded typed value fields: reals, integers and short texts with limits, text forms and stored forms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

class TKuvFile;

// When set, real and angle fields show and read numbers with the locale's decimal comma.
extern uint8_t gUseVirgule;

// The formats numeric fields read and write their texts with, one per kind and direction. Every
// kind reads a double, which the field then converts to its own type.
extern const char gInValReel[];
extern const char gOutValReel[];
extern const char gInValLong[];
extern const char gOutValLong[];
extern const char gInValULong[];
extern const char gOutValULong[];
extern const char gInValShort[];
extern const char gOutValShort[];
extern const char gInValUShort[];
extern const char gOutValUShort[];

// The decimal separator real and angle fields show: the one the display unit writes lengths with,
// so that every number of a palette or dialog reads alike; the locale's for a unit without one.
char SeparateurDecimal();

// Under a locale whose decimal separator is a comma, every ',' of s becomes '.'.
void Virgule2Point(char* s);
// Under a locale whose decimal separator is a comma, every '.' of s becomes ','.
void Point2Virgule(char* s);

// Base of every user-editable value: a kind code, error flags, limits, text and stored forms.
class EValue {
public:
  // Kind codes, the low 16 bits of the status word.
  static constexpr uint16_t kTypeNone = 0;
  static constexpr uint16_t kTypeReel = 1;
  static constexpr uint16_t kTypeLong = 2;
  static constexpr uint16_t kTypeShort = 3;
  static constexpr uint16_t kTypeStr = 4;
  static constexpr uint16_t kTypeAngle = 6;
  static constexpr uint16_t kTypeLBDD = 7;

  // Error flags, the high bits of the status word.
  static constexpr uint32_t kErrType = 0x10000;
  static constexpr uint32_t kErrMinAbs = 0x20000;
  static constexpr uint32_t kErrMaxAbs = 0x40000;

  // Bytes a buffer given to Get must hold, whatever the field (the longest is a full text).
  static constexpr size_t kTailleTexte = 2048;

  static constexpr double gMinAbsReel = -1.7976931348623157e308;
  static constexpr double gMaxAbsReel = 1.7976931348623157e308;
  static constexpr double gEpsilonAbsReel = 4.9406564584124654e-324;
  static constexpr double gMinAbsLong = -2147483648.0;
  static constexpr double gMaxAbsLong = 2147483647.0;
  static constexpr double gEpsilonAbsLong = 1;
  static constexpr double gMinAbsULong = 0;
  static constexpr double gMaxAbsULong = 4294967295.0;
  static constexpr double gEpsilonAbsULong = 1;
  static constexpr double gMinAbsShort = -32768;
  static constexpr double gMaxAbsShort = 32767;
  static constexpr double gEpsilonAbsShort = 1;
  static constexpr double gMinAbsUShort = 0;
  static constexpr double gMaxAbsUShort = 65535;
  static constexpr double gEpsilonAbsUShort = 1;
  static constexpr double gMinAbsStr = 0;
  static constexpr double gMaxAbsStr = 2047;
  static constexpr double gEpsilonAbsStr = 1;

  EValue() = default;
  EValue(const EValue&) = default;
  EValue& operator=(const EValue&) = default;
  virtual ~EValue();

  virtual int32_t Init();
  virtual int16_t SetStr(const char* text);
  // Typed text: converted to the stored Mac Roman form ('?' for what the set lacks), then SetStr.
  virtual int16_t SetUniStr(const std::u16string* text);
  virtual int16_t SetLimits(double min, double max);
  // Why a typed text would not be taken: it gives no number, or no finite number within the limits.
  enum class Refus : uint8_t { Aucun, PasUnNombre, HorsLimites };
  // Whether SetStr would take text, without changing the field.
  virtual Refus VerifieStr(const char* text);
  // The same for a typed text, converted as SetUniStr converts it.
  Refus VerifieUniStr(const std::u16string& text);
  // A value of the field's kind in the form the field shows it (for the limits named to the user).
  virtual std::string TexteValeur(double value);
  // The number a text gives as the field reads it, without changing the field; false when none.
  virtual bool LitNombre(const char* text, double* value);
  // The limits as a user is told them. A limit beyond any real size is not named (its text is
  // empty); a minimum whose text reads below the minimum itself (a tiny or rounded one) is strict:
  // the user must type a number greater than that text.
  struct LimitesNommees {
    std::string min;
    std::string max;
    bool minStrict = false;
  };
  LimitesNommees NommeLimites();
  virtual double Min();
  virtual double Max();
  virtual double Epsilon();
  virtual double MinAbs();
  virtual double MaxAbs();
  virtual double EpsilonAbs();
  virtual int32_t Get(char* out);
  virtual std::u16string GetUniString();
  virtual int16_t Read(TKuvFile* file) = 0;
  virtual int16_t Write(TKuvFile* file) = 0;
  virtual void DoNeedDiskSpace(int32_t& total) = 0;

  // Init, then SetStr(text); answers what SetStr answers.
  int16_t InitStr(const char* text);

  uint32_t GetStatus() const { return fStatus; }
  uint16_t GetKind() const { return static_cast<uint16_t>(fStatus & 0xFFFF); }

protected:
  explicit EValue(uint16_t kind) : fStatus(kind) {}

  // A typed read: true (flags cleared) when the field is of the given kind, else flag kErrType.
  bool TypedRead(uint16_t kind);
  bool IsKind(uint16_t kind) const { return GetKind() == kind; }
  void SetKind(uint16_t kind) { fStatus = kind; }
  void AddFlags(uint32_t flags) { fStatus |= flags; }

  // Clips integer or text limits to the kind's absolute range, raising the flags the way callers
  // expect; false when the request is out of order or misses the kind's range entirely.
  bool ClipLimits(double& min, double& max);

  // Reads the leading number of a text as a double with a reading format (gInVal...), whatever
  // the program's C locale; false when the text holds no number.
  static bool ReadNumber(const char* text, const char* format, double* value);

  // Integer kinds: the number of a text clamped into [Min(), Max()]; the current value (clamped
  // too) when the text holds no number.
  double ReadClampedNumber(const char* text, const char* format, double current);
  double Clamp(double x);

private:
  uint32_t fStatus = kTypeNone;
};

// A double with limits; its text follows the locale's decimal separator.
class EReel : public EValue {
public:
  EReel();
  explicit EReel(double v);

  int32_t Init() override;
  int16_t SetStr(const char* text) override;
  int16_t SetLimits(double min, double max) override;
  // A text must give a finite number within the limits.
  Refus VerifieStr(const char* text) override;
  std::string TexteValeur(double value) override;
  bool LitNombre(const char* text, double* value) override;
  double Min() override;
  double Max() override;
  double Epsilon() override;
  double MinAbs() override;
  double MaxAbs() override;
  double EpsilonAbs() override;
  int32_t Get(char* out) override;
  int16_t Read(TKuvFile* file) override;
  int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(int32_t& total) override;

  int16_t Set(double x);
  operator double();
  // The stored value, without the kind check.
  double Get() const { return fValue; }

protected:
  EReel(uint16_t kind, double v, double min, double max);

  // The "%Lf" text of x (six decimals), with the shown decimal separator when gUseVirgule is set.
  static void RealText(double x, char* out);
  // The number of a text typed with a comma or a point (when gUseVirgule is set and the shown
  // separator is a comma); the caller's text is left as it is.
  static bool ReadRealText(const char* text, double* x);
  // Sorts a number read from a text: infinite, or outside [fMin, fMax], is out of the limits.
  Refus VerifieNombre(double x) const;

  double fValue;
  double fMin;
  double fMax;
};

// An integer of type T with limits, of kind code Kind; stored as three integers of T's width
// (value, minimum, maximum), written in decimal.
template <typename T, uint16_t Kind>
class EIntegerField : public EValue {
public:
  EIntegerField() : EIntegerField(0) {}
  explicit EIntegerField(T v)
    : EValue(Kind), fValue(v), fMin(std::numeric_limits<T>::min()),
      fMax(std::numeric_limits<T>::max())
  {
  }

  int32_t Init() override;
  int16_t SetStr(const char* text) override;
  int16_t SetLimits(double min, double max) override;
  // A text must give a number within the limits: the edit field refuses what SetStr would clamp,
  // so a user never sees a typed number silently replaced.
  Refus VerifieStr(const char* text) override;
  double Min() override;
  double Max() override;
  double Epsilon() override;
  double MinAbs() override;
  double MaxAbs() override;
  double EpsilonAbs() override;
  int32_t Get(char* out) override;
  int16_t Read(TKuvFile* file) override;
  int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(int32_t& total) override;

  int16_t Set(T x);
  operator T();

private:
  T fValue;
  T fMin;
  T fMax;
};

extern template class EIntegerField<int32_t, EValue::kTypeLong>;
extern template class EIntegerField<uint32_t, EValue::kTypeLong>;
extern template class EIntegerField<int16_t, EValue::kTypeShort>;
extern template class EIntegerField<uint16_t, EValue::kTypeShort>;

// A signed 32-bit integer with limits.
class ELong : public EIntegerField<int32_t, EValue::kTypeLong> {
public:
  using EIntegerField::EIntegerField;
};

// An unsigned 32-bit integer with limits (colours, identifiers, counts).
class EULong : public EIntegerField<uint32_t, EValue::kTypeLong> {
public:
  using EIntegerField::EIntegerField;
};

// A signed 16-bit integer with limits.
class EShort : public EIntegerField<int16_t, EValue::kTypeShort> {
public:
  using EIntegerField::EIntegerField;
};

// An unsigned 16-bit integer with limits (small codes, list indexes).
class EUShort : public EIntegerField<uint16_t, EValue::kTypeShort> {
public:
  using EIntegerField::EIntegerField;
};

// A text of up to 2047 characters with a minimum and a maximum length, held as it is stored: one
// Mac Roman byte per character.
class EVStr : public EValue {
public:
  static constexpr size_t kTailleBuffer = 2048;

  // Stands in for every character index out of range, so that writes there are lost.
  static char gTrashChar;

  EVStr();
  explicit EVStr(const char* s);

  int32_t Init() override;
  int16_t SetStr(const char* text) override;
  int16_t SetLimits(double min, double max) override;
  double Min() override;
  double Max() override;
  double Epsilon() override;
  double MinAbs() override;
  double MaxAbs() override;
  double EpsilonAbs() override;
  int32_t Get(char* out) override;
  int16_t Read(TKuvFile* file) override;
  int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(int32_t& total) override;

  // Character i of the text while 0 <= i <= Max(); gTrashChar otherwise. The buffer's last byte
  // always stays the terminator.
  char& operator[](int i);
  // The zero-terminated text.
  const char* GetPtr() const { return fTexte; }

private:
  size_t Length() const;

  char fTexte[kTailleBuffer];
  uint16_t fMin;
  uint16_t fMax;
};
