// Length units: the predefined formats, writing a length as text, reading it back, stored form.
#include "foundation/Unite.h"

#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "platform/system/Registration.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

static_assert(Unite::kErrUniteInvalide == platform::kFileBadParameter);

namespace {

// Appends to a caller's buffer without ever passing its end; the text stays terminated.
class TextWriter {
public:
  TextWriter(char* out, size_t size) : out_(out), size_(size)
  {
    if (size_ > 0)
      out_[0] = 0;
  }

  void Add(char c)
  {
    if (length_ + 1 < size_) {
      out_[length_++] = c;
      out_[length_] = 0;
    }
  }

  void Add(const char* s)
  {
    for (; *s && length_ + 1 < size_; ++s)
      Add(*s);
  }

  // A whole number held in a double (parts of huge lengths do not fit any integer type).
  void Number(double v)
  {
    char digits[400];
    std::snprintf(digits, sizeof digits, "%.0f", v);
    Add(digits);
  }

  // Leading zeros of a part written as decimals: enough for a part of ratio steps per unit.
  void Zeros(double number, double ratio)
  {
    int d = number <= 9 ? 0 : number <= 99 ? 1 : number <= 999 ? 2 : 3;
    int w = ratio <= 10 ? 0 : ratio <= 100 ? 1 : ratio <= 1000 ? 2 : 3;
    for (; d < w; --w)
      Add('0');
  }

private:
  char* out_;
  size_t size_;
  size_t length_ = 0;
};

// The whole parts of a length and which of them are written.
struct Parts {
  double big = 0;
  double mid = 0;
  double small = 0;
  double denominator = 0;
  bool showBig = false;
  bool showMid = false;
  bool showSmall = false;
};

bool IsDigit(char c)
{
  return c >= '0' && c <= '9';
}

// A text cut into alternating runs of digits and non-digits: runs 1, 3, 5, 7 hold digits and
// runs 2, 4, 6, 8 the rest (run 1 is empty when the text starts with a non-digit).
constexpr int kRuns = 8;
constexpr size_t kRunLength = 31;

struct Runs {
  std::string run[kRuns + 1];  // run[1] .. run[8]

  char First(int i) const { return run[i].empty() ? 0 : run[i][0]; }
};

Runs SplitRuns(const char* p, bool minusIsBlank)
{
  Runs runs;
  for (int k = 1; *p && k <= kRuns; ++k) {
    bool digits = (k % 2) == 1;
    for (; *p && IsDigit(*p) == digits; ++p) {
      char c = (minusIsBlank && *p == '-') ? ' ' : *p;
      if (runs.run[k].size() < kRunLength)
        runs.run[k] += c;
    }
  }
  return runs;
}

// Targets of a reading, numbered as the general rule walks them downwards.
enum Target { kNoTarget = 0, kBig = 1, kMid = 2, kSmall = 3, kDenominator = 4 };

struct Reading {
  std::string part[5];  // indexed by Target
};

// One fixed layout: the first characters allowed for runs 2, 4, 6 and 8 and the runs that go to
// big, mid, small and denominator (0: none). In the tables "\1" (kNone) allows an empty run and
// "\2" (kAny) any run.
constexpr char kNone = '\1';
constexpr char kAny = '\2';

struct Layout {
  const char* allowed[4];
  int runFor[5];
};

const Layout kLayoutsWithoutBig[] = {
  {{"\1\"", "\1", "\1", "\1"}, {0, 0, 1, 0, 0}},
  {{" ", "\1", "\1", "\1"}, {0, 0, 1, 3, 0}},
  {{".,", "\2", "\1", "\1"}, {0, 0, 1, 3, 0}},
  {{" ", "/", "\1\"", "\1"}, {0, 0, 1, 3, 5}},
  {{"/", "\1 ", "\1", "\1"}, {0, 0, 0, 1, 3}},
};

const Layout kLayoutsWithBig[] = {
  {{" ", "\1", "\1", "\1"}, {0, 1, 3, 0, 0}},
  {{"'", "\"\1", "\1", "\1"}, {0, 1, 3, 0, 0}},
  {{"-", "\1", "\1", "\1"}, {0, 1, 3, 0, 0}},
  {{"\1\"", "\1", "\1", "\1"}, {0, 0, 1, 0, 0}},
  {{" ", "/", "\1\"", "\1"}, {0, 0, 1, 3, 5}},
  {{"/", "\1 ", "\1", "\1"}, {0, 0, 0, 1, 3}},
  {{" ", " ", "\1", "\1"}, {0, 1, 3, 5, 0}},
  {{" ", " ", "/", "\1\""}, {0, 1, 3, 5, 7}},
  {{"'", " ", "\1", "\1"}, {0, 1, 3, 5, 0}},
  {{"'", " ", "/", "\1"}, {0, 1, 3, 5, 7}},
};

bool Allows(const char* allowed, char first)
{
  if (allowed[0] == kAny)
    return true;
  char wanted = first == 0 ? kNone : first;
  return std::strchr(allowed, wanted) != nullptr;
}

bool MatchLayout(const Runs& runs, const Layout& layout, Reading& reading)
{
  for (int i = 0; i < 4; ++i)
    if (!Allows(layout.allowed[i], runs.First(2 + 2 * i)))
      return false;
  for (int t = kBig; t <= kDenominator; ++t)
    if (layout.runFor[t] != 0)
      reading.part[t] = runs.run[layout.runFor[t]];
  return true;
}

// The integer given by the leading digits of a text (0 for none), as a double: a run may hold
// more digits than any integer type.
double LeadingNumber(const std::string& text)
{
  double n = 0;
  for (char c : text) {
    if (!IsDigit(c))
      break;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A part read as a fixed number of decimals: cut to k digits, completed with zeros to k digits.
void FixDecimals(std::string& part, double ratio)
{
  if (ratio <= 0)
    return;
  size_t k = static_cast<size_t>(std::floor(std::log10(ratio)));
  part.resize(k, '0');
}

bool ReadFixedLayout(const Runs& runs, bool withBig, Reading& reading)
{
  if (withBig) {
    for (const Layout& layout : kLayoutsWithBig)
      if (MatchLayout(runs, layout, reading))
        return true;
  } else {
    for (const Layout& layout : kLayoutsWithoutBig)
      if (MatchLayout(runs, layout, reading))
        return true;
  }
  return false;
}

// The first characters of the unit's big, mid, small and end texts (0 for an empty text), indexed
// by the target they introduce.
struct UnitMarks {
  char first[5];

  int Match(char c) const
  {
    for (int t = kBig; t <= kDenominator; ++t)
      if (first[t] != 0 && first[t] == c)
        return t;
    return kNoTarget;
  }
};

// The general rule: each non-digit run that begins like one of the unit's texts gives the digits
// before it to that text's part; any other run gives them to the part below the last one given.
void ReadByUnitTexts(const Runs& runs, const UnitMarks& marks, Reading& reading)
{
  if (runs.run[1].empty())
    return;
  int last = kNoTarget;
  for (int i = 2; i <= kRuns; ++i) {
    const std::string& before = runs.run[i - 1];
    if (runs.run[i].empty()) {
      if (last != kNoTarget && last != kDenominator)
        reading.part[last + 1] = before;
      return;
    }
    if (i % 2 == 1)
      continue;
    int target = marks.Match(runs.First(i));
    // A number followed at once by the end text ("12cm"): the writer leaves the mid text out when
    // there is no fraction, so that number is a whole part, not a denominator. Anywhere later the
    // end text keeps its meaning, so a separator the unit does not know still reads as nothing.
    if (target == kDenominator && i == 2)
      target = kMid;
    if (target == kNoTarget) {
      if (last == kNoTarget || last == kDenominator)
        continue;
      target = last + 1;
    }
    reading.part[target] = before;
    last = target;
  }
}

}  // namespace

// One predefined unit: part texts in the order end, small, mid, big; options in the order czr0,
// czr1, azr0, azr1, azr2, azr3, seventh.
struct PredefinedUnit {
  const char* name;
  const char* end;
  const char* small;
  const char* mid;
  const char* big;
  int32_t smallPerMid;
  int32_t midPerBig;
  double step;
  int32_t fraction;
  std::array<uint8_t, 7> options;
};

namespace {

constexpr std::array<uint8_t, 7> kOptionsDecimal = {1, 0, 1, 1, 1, 0, 1};
constexpr std::array<uint8_t, 7> kOptionsWhole = {1, 0, 0, 1, 1, 0, 1};
constexpr std::array<uint8_t, 7> kOptionsMetre = {1, 0, 1, 1, 1, 0, 0};
constexpr std::array<uint8_t, 7> kOptionsDemicm = {0, 0, 0, 0, 1, 0, 1};
constexpr std::array<uint8_t, 7> kOptionsInchFraction = {0, 0, 1, 0, 0, 0, 1};
constexpr std::array<uint8_t, 7> kOptionsFeetInch = {0, 0, 1, 0, 1, 0, 1};

const char kInchText[] = "\"";
const char kFootText[] = "'";
const char kFootBlank[] = "' ";

const PredefinedUnit kCentimetre = {"X,X cm", "", "", ",", "", 10, 0, 1.0, 0, kOptionsDecimal};
const PredefinedUnit kMillimetre = {"X mm", "", "", "", "", 1000, 0, 0.001, 0, kOptionsWhole};
const PredefinedUnit kCentimetreWhole = {"X cm", "", "", "", "", 1000, 0, 0.01, 0, kOptionsWhole};
const PredefinedUnit kMillimetreHundredths = {"X,XX mm", "", "", ",", "", 100, 10, 0.01, 0,
                                              kOptionsDecimal};
const PredefinedUnit kMetreHundredths = {"X,XX m", "", "", ",", "", 100, 0, 10.0, 0,
                                         kOptionsMetre};
const PredefinedUnit kMetreThousandths = {"X,XXX m", "", "", ",", "", 1000, 0, 1.0, 0,
                                          kOptionsMetre};
const PredefinedUnit kHalfCentimetre = {"X X/2 cm", "cm", "/", " ", "", 2, 0, 5.0, 2,
                                        kOptionsDemicm};
const PredefinedUnit kFeetInches = {"X' X\"", "", "", kInchText, kFootBlank, 1, 12, 25.4, 0,
                                    kOptionsFeetInch};
const PredefinedUnit kFeetThousandths = {"X,XXX'", "", kFootText, ",", "", 1000, 0, 0.3048, 0,
                                         kOptionsMetre};
const PredefinedUnit kInchHundredths = {"X,XX\"", "", kInchText, ",", "", 100, 0, 0.254, 0,
                                        kOptionsMetre};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Construction and the predefined units

Unite::Unite() : fGenre(1), fCzr0(0), fCzr1(0), fAzr0(0), fAzr1(0), fAzr2(0), fAzr3(0), fOption7(0)
{
  Initcm();
}

Unite::Unite(int16_t kind)
  : fGenre(kind), fCzr0(0), fCzr1(0), fAzr0(0), fAzr1(0), fAzr2(0), fAzr3(0), fOption7(0)
{
  if (kind >= 1 && kind <= 3)
    Initcm();
  fGenre = kind;
}

Unite::Unite(const Unite& other) : TObject()
{
  CopyFields(other);
}

Unite& Unite::operator=(const Unite& other)
{
  if (this != &other)
    CopyFields(other);
  return *this;
}

void Unite::CopyFields(const Unite& other)
{
  fNom = other.fNom;
  fTexteFin = other.fTexteFin;
  fTextePetit = other.fTextePetit;
  fTexteMoyen = other.fTexteMoyen;
  fTexteGrand = other.fTexteGrand;
  fMultPetit = other.fMultPetit;
  fPetitParMoyen = other.fPetitParMoyen;
  fMoyenParGrand = other.fMoyenParGrand;
  fPas = other.fPas;
  fFraction = other.fFraction;
  fGenre = other.fGenre;
  fCzr0 = other.fCzr0;
  fCzr1 = other.fCzr1;
  fAzr0 = other.fAzr0;
  fAzr1 = other.fAzr1;
  fAzr2 = other.fAzr2;
  fAzr3 = other.fAzr3;
  fOption7 = other.fOption7;
}

void Unite::IUnite(const Unite* other)
{
  if (!other) {
    Initcm();
    return;
  }
  CopyFields(*other);
  // The part texts are cut to four characters, which keeps every display text short.
  constexpr size_t kPartTextLength = 4;
  for (EVStr* text : {&fTexteFin, &fTextePetit, &fTexteMoyen, &fTexteGrand}) {
    std::string start(text->GetPtr(), strnlen(text->GetPtr(), kPartTextLength));
    text->SetStr(start.c_str());
  }
}

void Unite::SetAll(const PredefinedUnit& unit)
{
  fNom = EVStr(unit.name);
  fTexteFin = EVStr(unit.end);
  fTextePetit = EVStr(unit.small);
  fTexteMoyen = EVStr(unit.mid);
  fTexteGrand = EVStr(unit.big);
  fMultPetit = ELong(1);
  fPetitParMoyen = ELong(unit.smallPerMid);
  fMoyenParGrand = ELong(unit.midPerBig);
  fPas = EReel(unit.step);
  fFraction = ELong(unit.fraction);
  fGenre = 1;
  fCzr0 = unit.options[0];
  fCzr1 = unit.options[1];
  fAzr0 = unit.options[2];
  fAzr1 = unit.options[3];
  fAzr2 = unit.options[4];
  fAzr3 = unit.options[5];
  fOption7 = unit.options[6];
}

void Unite::SetInchFraction(int16_t d, bool withFeet)
{
  char name[64];
  std::snprintf(name, sizeof name, "%sX X/%d\"", withFeet ? "X' " : "", static_cast<int>(d));
  SetAll({name, kInchText, "/", " ", withFeet ? kFootBlank : "", d, withFeet ? 12 : 0, 25.4 / d,
          d, kOptionsInchFraction});
}

void Unite::Initcm() { SetAll(kCentimetre); }
void Unite::Initmm() { SetAll(kMillimetre); }
void Unite::Init2cm() { SetAll(kCentimetreWhole); }
void Unite::Initmm_100() { SetAll(kMillimetreHundredths); }
void Unite::Initm100() { SetAll(kMetreHundredths); }
void Unite::Initm1000() { SetAll(kMetreThousandths); }
void Unite::InitDemicm() { SetAll(kHalfCentimetre); }
void Unite::InitPouce3(int16_t d) { SetInchFraction(d, true); }
void Unite::InitPouce2(int16_t d) { SetInchFraction(d, false); }
void Unite::InitPiedPouce() { SetAll(kFeetInches); }
void Unite::InitPied1000() { SetAll(kFeetThousandths); }
void Unite::InitPouce100() { SetAll(kInchHundredths); }

bool Unite::EstValide()
{
  double step = fPas;
  return std::isfinite(step) && step > 0 && static_cast<int32_t>(fMultPetit) != 0;
}

// ---------------------------------------------------------------------------------------------
// Writing a length

namespace {

// The ratios of a unit as both directions of conversion use them.
struct Ratios {
  double fraction;
  bool hasFraction;
  double smallPerMid;
  double midPerBig;
  double multiplier;
};

Ratios RatiosOf(Unite& unit)
{
  double fraction = static_cast<int32_t>(unit.fFraction);
  return {fraction, fraction > 0, static_cast<double>(static_cast<int32_t>(unit.fPetitParMoyen)),
          static_cast<double>(static_cast<int32_t>(unit.fMoyenParGrand)),
          static_cast<double>(static_cast<int32_t>(unit.fMultPetit))};
}

}  // namespace

int16_t Unite::NumToPouce(double x, char* out, size_t size)
{
  if (!out)
    return 0;
  TextWriter text(out, size);
  if (!EstValide())
    return kErrUniteInvalide;
  auto [fraction, hasFraction, smallPerMid, midPerBig, multiplier] = RatiosOf(*this);
  if (hasFraction)
    fAzr1 = fAzr2 = fAzr3 = 0;
  if (x < 0) {
    text.Add('-');
    x = -x;
  }
  // Adding 0 turns a negative zero into 0, so that no "-0" is written.
  double n = std::nearbyint(x / static_cast<double>(fPas) / 100) + 0.0;

  Parts p;
  if (midPerBig * smallPerMid != 0) {
    double perBig = midPerBig * smallPerMid;
    p.big = std::trunc(n / perBig);
    if (hasFraction && p.big > 0)
      fAzr2 = 1;
    p.mid = std::trunc(std::fmod(n, perBig) / smallPerMid);
    p.small = std::fmod(n, smallPerMid) * multiplier;
    p.showBig = fAzr3 || p.big != 0;
    p.showMid = fAzr2 || p.mid != 0;
    p.showSmall = fAzr0 && (fAzr1 || p.small != 0);
  } else if (smallPerMid != 0) {
    p.mid = std::trunc(n / smallPerMid);
    p.small = std::fmod(n, smallPerMid) * multiplier;
    p.showMid = fAzr2 || p.mid != 0;
    p.showSmall = fAzr0 && (fAzr1 || p.small != 0);
  } else {
    p.small = n;
    p.showSmall = true;
  }

  if (hasFraction) {
    p.showBig = p.big != 0;
    p.showMid = p.big != 0 || p.mid != 0;
    p.showSmall = p.small != 0;
    p.denominator = fraction;
    while (std::fmod(p.denominator, 2) == 0 && std::fmod(p.small, 2) == 0) {
      p.denominator /= 2;
      p.small /= 2;
    }
  }

  if (p.showBig) {
    text.Number(p.big);
    text.Add(fTexteGrand.GetPtr());
  }
  if (p.showMid) {
    if (fCzr1)
      text.Zeros(p.mid, midPerBig);
    text.Number(p.mid);
    if (!(hasFraction && p.small == 0) || fAzr1)
      text.Add(fTexteMoyen.GetPtr());
  }
  if (p.showSmall) {
    if (fCzr0)
      text.Zeros(p.small, smallPerMid);
    text.Number(p.small);
    text.Add(fTextePetit.GetPtr());
    if (hasFraction)
      text.Number(p.denominator);
  }
  if (hasFraction) {
    if (p.big == 0 && p.mid == 0 && p.small == 0) {
      text.Add('0');
      text.Add(fTexteFin.GetPtr());
    } else if (p.mid != 0 || p.small != 0 || fAzr2 || fAzr1) {
      text.Add(fTexteFin.GetPtr());
    }
  }
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Reading a length

int16_t Unite::PouceToNum(const char* text, double* x)
{
  if (!x)
    return 0;
  if (!EstValide())
    return kErrUniteInvalide;
  auto [fraction, hasFraction, smallPerMid, midPerBig, multiplier] = RatiosOf(*this);

  const char* p = text ? text : "";
  double sign = 1;
  if (*p == '-') {
    sign = -1;
    ++p;
  }
  Runs runs = SplitRuns(p, hasFraction);
  Reading reading;
  if (!ReadFixedLayout(runs, fTexteGrand.GetPtr()[0] != 0, reading)) {
    UnitMarks marks = {{0, fTexteGrand.GetPtr()[0], fTexteMoyen.GetPtr()[0],
                        fTextePetit.GetPtr()[0], fTexteFin.GetPtr()[0]}};
    ReadByUnitTexts(runs, marks, reading);
  }

  if (fCzr1 && midPerBig != 0)
    FixDecimals(reading.part[kMid], midPerBig);
  if (fCzr0 && smallPerMid != 0)
    FixDecimals(reading.part[kSmall], smallPerMid);

  double big = LeadingNumber(reading.part[kBig]);
  double mid = LeadingNumber(reading.part[kMid]);
  double small = LeadingNumber(reading.part[kSmall]);
  double denominator = LeadingNumber(reading.part[kDenominator]);
  if (denominator == 0)
    denominator = fraction;
  double f = small;
  if (hasFraction && denominator != fraction && denominator != 0)
    f = small * fraction / denominator;
  *x = sign * ((big * midPerBig + mid) * smallPerMid + f / multiplier) *
       static_cast<double>(fPas) * 100;
  return 0;
}

bool Unite::EstLisible(const char* text) const
{
  if (text == nullptr)
    return false;
  const std::string marks = std::string(fTexteFin.GetPtr()) + fTextePetit.GetPtr() + fTexteMoyen.GetPtr() +
                            fTexteGrand.GetPtr();
  const char* p = text;
  while (*p == ' ')
    ++p;
  if (*p == '-' || *p == '+')
    ++p;
  bool digit = false;
  for (; *p != 0; ++p) {
    const char c = *p;
    if (IsDigit(c))
      digit = true;
    else if (c != ' ' && c != '.' && c != ',' && c != '/' && marks.find(c) == std::string::npos)
      return false;
  }
  return digit;
}

char Unite::MarqueDecimale() const
{
  const char* mid = fTexteMoyen.GetPtr();
  if ((mid[0] == ',' || mid[0] == '.') && mid[1] == 0 && fCzr0 != 0)
    return mid[0];
  return 0;
}

// ---------------------------------------------------------------------------------------------
// Stored form

int16_t Unite::Write(TKuvFile* file)
{
  int16_t err = fNom.Write(file);
  err |= fTexteFin.Write(file);
  err |= fTextePetit.Write(file);
  err |= fTexteMoyen.Write(file);
  err |= fTexteGrand.Write(file);
  err |= fMultPetit.Write(file);
  err |= fPetitParMoyen.Write(file);
  err |= fMoyenParGrand.Write(file);
  err |= fPas.Write(file);
  err |= fFraction.Write(file);
  err |= file->Write(&fGenre);
  for (uint8_t option : {fCzr0, fCzr1, fAzr0, fAzr1, fAzr2, fAzr3, fOption7})
    err |= file->Write(static_cast<char>(option));
  return err;
}

int16_t Unite::Read(TKuvFile* file)
{
  // Read apart, so that a unit refused for a short file or a zero step leaves this one whole.
  Unite read(*this);
  int16_t err = read.fNom.Read(file);
  err |= read.fTexteFin.Read(file);
  err |= read.fTextePetit.Read(file);
  err |= read.fTexteMoyen.Read(file);
  err |= read.fTexteGrand.Read(file);
  err |= read.fMultPetit.Read(file);
  err |= read.fPetitParMoyen.Read(file);
  err |= read.fMoyenParGrand.Read(file);
  err |= read.fPas.Read(file);
  err |= read.fFraction.Read(file);
  err |= file->Read(&read.fGenre);
  for (uint8_t* option : {&read.fCzr0, &read.fCzr1, &read.fAzr0, &read.fAzr1, &read.fAzr2,
                          &read.fAzr3, &read.fOption7}) {
    char c = 0;
    err |= file->Read(&c);
    *option = static_cast<uint8_t>(c);
  }
  if (err != 0)
    return err;
  if (!read.EstValide())
    return kErrUniteInvalide;
  CopyFields(read);
  return 0;
}

void Unite::DoNeedDiskSpace(int32_t& total)
{
  total += kTailleDisque;
}

// ---------------------------------------------------------------------------------------------
// The unit list

UniteServices* RegisterUniteServices(UniteServices* services)
{
  return platform::Registration<UniteServices>::Set(services);
}

UniteServices* GetUniteServices()
{
  return platform::Registration<UniteServices>::Get();
}

UnitePreferences* RegisterUnitePreferences(UnitePreferences* preferences)
{
  return platform::Registration<UnitePreferences>::Set(preferences);
}

UnitePreferences* GetUnitePreferences()
{
  return platform::Registration<UnitePreferences>::Get();
}

ElemUnite::ElemUnite() : fEfface(0)
{
  taille = sizeof(ElemUnite);
  tailleMax = sizeof(ElemUnite);
}

void ElemUnite::GetName(char* name)
{
  constexpr size_t kMaxName = 255;
  size_t length = strnlen(fUnite.GetNamePtr(), kMaxName);
  std::memcpy(name, fUnite.GetNamePtr(), length);
  name[length] = 0;
}

bool ElemUnite::EstEffacable()
{
  return fEfface != 0;
}

std::int16_t ElemUnite::Effacer()
{
  fEfface = 1;
  return 0;
}

std::int16_t ElemUnite::IsNotUsed(void*)
{
  UnitePreferences* preferences = GetUnitePreferences();
  bool current = preferences && preferences->CurrentUniteID() == GetID();
  return current ? 0 : 1;
}

std::int16_t ElemUnite::Edit()
{
  UniteServices* services = GetUniteServices();
  return services ? services->EditUnite(this) : 0;
}

std::int16_t ElemUnite::Read(TKuvFile* file)
{
  char mark = 0;
  std::int16_t err = file->Read(&mark);
  if (err == 0)
    err = fUnite.Read(file);
  if (err == 0)
    fEfface = static_cast<std::uint8_t>(mark);
  return err;
}

std::int16_t ElemUnite::Write(TKuvFile* file)
{
  std::int16_t err = file->Write(static_cast<char>(fEfface));
  err |= fUnite.Write(file);
  return err;
}

void ElemUnite::DoNeedDiskSpace(std::int32_t& total)
{
  total += 1;
  fUnite.DoNeedDiskSpace(total);
}

std::int16_t UniteListe::ReadListe(TKuvFile* file)
{
  return ReadRecordsOf<ElemUnite>(file);
}

std::uint32_t UniteListe::StoreUnite(const Unite* u)
{
  void* place = GetNouveau(sizeof(ElemUnite));
  if (!place)
    return 0;
  ElemUnite* record = new (place) ElemUnite;
  if (u)
    *record->GetUnitePtr() = *u;
  return AjouterNouveau();
}

std::int16_t UniteListe::AddSomeUnit()
{
  Unite u;
  auto store = [&](void (Unite::*init)()) {
    (u.*init)();
    return StoreUnite(&u) != 0;
  };
  auto storeFraction = [&](void (Unite::*init)(int16_t), int16_t d) {
    (u.*init)(d);
    return StoreUnite(&u) != 0;
  };
  for (auto init : {&Unite::Initcm, &Unite::Initmm, &Unite::Init2cm, &Unite::Initmm_100,
                    &Unite::Initm100, &Unite::Initm1000, &Unite::InitDemicm})
    if (!store(init))
      return 1;
  for (auto init : {&Unite::InitPouce3, &Unite::InitPouce2})
    for (int16_t d = 2; d <= 256; d *= 2)
      if (!storeFraction(init, d))
        return 1;
  for (auto init : {&Unite::InitPiedPouce, &Unite::InitPied1000, &Unite::InitPouce100})
    if (!store(init))
      return 1;
  return 0;
}

std::uint32_t UniteListe::DialAdd()
{
  UniteServices* services = GetUniteServices();
  return DialAddFrom(services ? services->ActiveDocumentUnite() : nullptr);
}

std::uint32_t UniteListe::DialAddFrom(const Unite* start)
{
  constexpr std::int16_t kSameNameQuestion = 220;
  ElemUnite record;
  if (start)
    *record.GetUnitePtr() = *start;

  std::uint32_t chosen = 0;
  while (record.Edit()) {
    // A unit that cannot convert lengths would be refused when the preferences are read again.
    if (!record.GetUnitePtr()->EstValide())
      continue;
    std::uint32_t existing = ExisteElem(&record);
    Unlock();
    if (existing == 0) {
      chosen = Ajouter(&record);
      break;
    }
    // Kept when the user goes back to the dialog and then cancels it.
    chosen = existing;
    if (Question2(kSameNameQuestion) == static_cast<std::uint32_t>('okok'))
      break;
  }
  if (chosen != 0)
    Modified(1);
  Unlock();
  return chosen;
}
