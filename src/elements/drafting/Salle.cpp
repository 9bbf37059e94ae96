// The room element: record, area, volume and perimeter with their texts, the label and the replay.
#include "elements/drafting/Salle.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "foundation/EValue.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "foundation/Unite.h"
#include "elements/drafting/ContourEngine.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// 255 characters and the terminator, the size of the buffers callers pass to the text methods.
constexpr std::size_t kTailleTexte = 256;
// Area units in the preferences.
constexpr std::int32_t kMetres = 0;
constexpr std::int32_t kPieds = 1;
constexpr std::int32_t kYards = 2;
// First of three consecutive messages, indexed by the area unit: 280 for metres, 281 for feet, 282
// for yards. The volume words follow the same order from 306.
constexpr std::int16_t kMotsSurface = 280;
constexpr std::int16_t kMotsVolume = 306;
constexpr double kPouce = 0.0254;
// Model units: 1/100 mm, so 1e10 square units to the square metre.
constexpr double kUnitesParM2 = 1e10;
constexpr double kUnitesParMetre = 100000.0;

std::int32_t UniteSurface()
{
  return gPref ? gPref->fSystemeUnites : kMetres;
}

long Precision()
{
  // Without preferences the mode is 1, which GetTexteValue handles in its default branch.
  return gPref ? gPref->fPrecision : 1;
}

// The decimal separator of a room's numbers: the one its perimeter is written with, so that a label
// reads alike throughout; the fields' own when the document's unit writes no decimals.
char Separateur(BaseDD const* base)
{
  if (base && base->GetUniteLongeur())
    if (const char mark = base->GetUniteLongeur()->MarqueDecimale(); mark != 0)
      return mark;
  return SeparateurDecimal();
}

// The value in the preferred unit joined to its word, "%s %s"; empty for an unknown unit.
void TexteAvecMot(BaseDD const* base, double value, std::int16_t firstWord, char* out)
{
  const std::int32_t unit = UniteSurface();
  // The unit is also the offset into the messages, so a value outside 0 to 2 must stop here,
  // before a wrong word is fetched.
  if (unit < kMetres || unit > kYards) {
    out[0] = 0;
    return;
  }
  char number[kTailleTexte];
  GetTexteValue(value, number, Precision());
  // The number is formatted first and its point exchanged afterwards; the unit word is joined
  // later, so a point inside it is kept.
  std::replace(number, number + std::strlen(number), '.', Separateur(base));
  const std::string text = std::string(number) + " " + GetKuvMessage(std::int16_t(firstWord + unit));
  // A longer text is cut to 255 characters, which leaves room for the terminator in the caller's
  // buffer.
  const std::size_t kept = std::min(text.size(), kTailleTexte - 1);
  std::memcpy(out, text.data(), kept);
  out[kept] = 0;
}

// A length in the database's display unit.
void TexteLongueur(BaseDD const* base, double value, char* out)
{
  if (base && base->GetUniteLongeur())
    base->GetUniteLongeur()->NumToPouce(value, out, kTailleTexte);
  else
    std::snprintf(out, kTailleTexte, "%.0f", value);
}

}  // namespace

void GetTexteValue(double v, char* out, long mode)
{
  // The formats all carry the L modifier, so the argument handed to snprintf must be a long
  // double.
  const long double x = v;
  const char* format = nullptr;
  switch (mode) {
  case 2: format = v >= 1 ? "%.0Lf" : "%.2Lf"; break;
  case 3: format = "%.6Lf"; break;
  case 4: format = v >= 400 ? "%.0Lf" : "%.1Lf"; break;
  case 5: format = "%.1Lf"; break;
  case 6: format = "%.2Lf"; break;
  default:
    // The decimals shrink as the value grows, to keep about three significant digits: 0.05 gives
    // 0.0500, 12.34 gives 12.3 and 123.4 gives 123. The range is chosen before rounding, so 9.999
    // is written 10.00. Negative values take the first branch, with six decimals.
    format = v < 0.001 ? "%.6Lf"
             : v < 0.01 ? "%.5Lf"
             : v < 0.1  ? "%.4Lf"
             : v < 1    ? "%.3Lf"
             : v < 10   ? "%.2Lf"
             : v < 100  ? "%.1Lf"
                        : "%.0Lf";
    break;
  }
  std::snprintf(out, kTailleTexte, format, x);
}

// Answers square metres. A missing engine, an outline that does not convert and a failed
// computation all give 0.0, so callers cannot tell them from an empty area. The plane argument is
// ignored.
double Contour::GetSurface(XPlan*) const
{
  ContourEngine* engine = ContourEngineRegistration::Get();
  std::vector<XPoint3> polygon;
  double area = 0.0;
  if (!engine || !Converti(polygon) || !engine->GetAire(polygon, area))
    return 0.0;
  // A room of 4 m by 5 m measures 400 000 by 500 000 units, or 2e11, which gives 20.
  return area / kUnitesParM2;
}

double Contour::GetValeurSurface() const
{
  const double area = GetSurface(nullptr);
  // A foot is 0.3048 m. One square metre thus becomes about 10.764 square feet or 1.196 square
  // yards.
  const double pied = kPouce * 12;
  switch (UniteSurface()) {
  case kMetres: return area;
  case kPieds: return area / kPouce / 12 / kPouce / 12;
  case kYards: return area / pied / pied / 3 / 3;
  default: return 0.0;
  }
}

void Contour::GetTexteSurface(char* out) const
{
  TexteAvecMot(fBase, GetValeurSurface(), kMotsSurface, out);
}

void Contour::GetTextePerimetre(char* out) const
{
  TexteLongueur(fBase, GetPerimetrePiece(), out);
}

ContourPiece::ContourPiece()
{
  // The record starts with no room beyond the object itself; sub-elements need a larger
  // allocation.
  taille = tailleMax = sizeof(ContourPiece);
  fNormal = XVecteur3(0.0, 0.0, 1.0);
  // fModele has no initialiser in the class, and the methods that read it look for a terminator.
  std::memset(fModele, 0, sizeof fModele);
}

const unsigned char* ContourPiece::GetFirstSousElem() const
{
  // Sub-elements lie in memory directly behind the object, so a field added to the class shifts
  // them.
  return reinterpret_cast<const unsigned char*>(this) + sizeof(ContourPiece);
}

void ContourPiece::SetTexteBase(const char* text)
{
  // Clearing all 256 bytes first leaves a terminator after the 255 characters at most that are
  // copied. For the same reason text must not be the pointer from GetTexteBase: it would be erased
  // before the copy. A null text gives an empty template.
  std::memset(fModele, 0, sizeof fModele);
  if (text)
    std::memcpy(fModele, text, strnlen(text, kLongueurMax));
}

void ContourPiece::GetName(char* name)
{
  std::strcpy(name, "ContourPiece");
}

double ContourPiece::GetVolumePiece() const
{
  // The area is in square metres but the height in model units: 20 m² with a height of 250 000
  // gives 50 m³.
  return GetSurface(nullptr) * fHauteurMoyenne / kUnitesParMetre;
}

double ContourPiece::GetValeurVolume() const
{
  const double volume = GetVolumePiece();
  // Volumes divide by the foot three times, and by 3 three more times for yards: 50 m³ is about
  // 1765.7 cubic feet or 65.4 cubic yards.
  const double pied = kPouce * 12;
  switch (UniteSurface()) {
  case kMetres: return volume;
  case kPieds: return volume / pied / pied / pied;
  case kYards: return volume / pied / pied / pied / 3 / 3 / 3;
  default: return 0.0;
  }
}

void ContourPiece::GetTexteVolume(char* out) const
{
  TexteAvecMot(fBase, GetValeurVolume(), kMotsVolume, out);
}

void ContourPiece::GetTexteHauteurMoyenne(char* out) const
{
  TexteLongueur(fBase, fHauteurMoyenne, out);
}

void ContourPiece::GenererTexte(char* out) const
{
  char surface[kTailleTexte], volume[kTailleTexte];
  GetTexteSurface(surface);
  GetTexteVolume(volume);
  const std::size_t modele = strnlen(fModele, kLongueurMax);
  // This test counts the area and volume texts once each, whether or not the template uses them:
  // 250 template characters with two texts of 6 make 262 and are refused. Since out is then
  // untouched, the caller should give it a content beforehand.
  if (std::strlen(volume) + std::strlen(surface) + modele > kLongueurMax)
    return;
  const std::string label = EtiquetteComplete();
  // The finished label is measured as well, because the first sum leaves out the perimeter and
  // place-holders that occur more than once.
  if (label.size() > kLongueurMax)
    return;
  std::memcpy(out, label.c_str(), label.size() + 1);
}

std::string ContourPiece::EtiquetteComplete() const
{
  char surface[kTailleTexte], volume[kTailleTexte], perimetre[kTailleTexte];
  GetTexteSurface(surface);
  GetTexteVolume(volume);
  GetTextePerimetre(perimetre);
  const std::size_t modele = strnlen(fModele, kLongueurMax);
  std::string label;
  // A single pass over the template; inserted texts are not scanned again. A caret before another
  // letter, or at the very end, is copied as an ordinary character, so "^X" stays "^X".
  for (std::size_t i = 0; i < modele; ++i) {
    const char next = i + 1 < modele ? fModele[i + 1] : 0;
    const char* text = nullptr;
    if (fModele[i] == '^')
      text = next == 'S' ? surface : next == 'V' ? volume : next == 'L' ? perimetre : nullptr;
    if (text) {
      label += text;
      // Skips the place-holder's letter; the loop's own step has then passed the caret.
      ++i;
    } else {
      label += fModele[i];
    }
  }
  return label;
}

std::uint32_t ContourPiece::CalculTailleSansHist() const
{
  // Summed in 64 bits so that large counts do not wrap, then capped at the largest 32-bit value.
  std::uint64_t size = sizeof(ContourPiece);
  for (SousElPlace const& se : GetSousElems()) {
    size += 28;
    const std::uint32_t n = se.entete.kind == SousElContour::kArcs ? 2u * std::uint32_t(se.entete.count) + 1
                                                                    : se.entete.NbPoints();
    // A run of 3 arcs counts 2 × 3 + 1 = 7 points, so it takes 28 + 168 = 196 bytes.
    size += 24ull * n;
  }
  return std::uint32_t(std::min<std::uint64_t>(size, UINT32_MAX));
}

std::int16_t ContourPiece::ReadPiece(TKuvFile* file)
{
  std::int16_t length = 0;
  std::int16_t err = file->Read(&length);
  if (err != 0)
    return err;
  // The stored length is taken as unsigned, so a negative value reads as 32 768 or more instead of
  // giving a negative size.
  const std::uint32_t stored = std::uint16_t(length);
  std::string bytes(stored, '\0');
  std::int32_t count = std::int32_t(stored);
  // The whole stored length is read even when it passes 255, because the height follows it in the
  // file; SetTexteBase does the shortening afterwards.
  if (stored != 0)
    err |= file->Read(bytes.data(), &count);
  SetTexteBase(bytes.c_str());
  err |= file->Read(&fHauteurMoyenne);
  for (double& r : fReserve)
    err |= file->Read(&r);
  return err;
}

std::int16_t ContourPiece::Read(TKuvFile* file)
{
  std::int16_t err = Contour::Read(file);
  // The room part follows the outline in the file, so it is read only once the outline has been
  // read without error.
  return err != 0 ? err : ReadPiece(file);
}

std::int16_t ContourPiece::Read190606(TKuvFile* file)
{
  std::int16_t err = Contour::Read190606(file);
  return err != 0 ? err : ReadPiece(file);
}

std::int16_t ContourPiece::Write(TKuvFile* file)
{
  std::int16_t err = Contour::Write(file);
  const std::size_t text = strnlen(fModele, kLongueurMax);
  // The length written includes the terminator, so an empty template is stored as length 1.
  // ReadPiece expects this same order: length, characters, height, reserve.
  const auto length = std::int16_t(text + 1);
  err |= file->Write(&length);
  std::int32_t count = length;
  err |= file->Write(fModele, &count);
  err |= file->Write(&fHauteurMoyenne);
  for (const double& r : fReserve)
    err |= file->Write(&r);
  return err;
}

void ContourPiece::DoNeedDiskSpace(std::int32_t& total)
{
  Contour::DoNeedDiskSpace(total);
  // 43 is 2 for the length, 1 for the terminator, 8 for the height and 32 for the four reserve
  // values; a template of 10 characters makes 53. It must change together with Write.
  total += kDiskSizePiece + std::int32_t(strnlen(fModele, kLongueurMax));
}

void ContourPiece::GetVElemParam(ElemParam* param)
{
  static_cast<ContourParam*>(param)->fHeight.Set(fHauteurMoyenne);
  Contour::GetVElemParam(param);
}

std::int16_t ContourPiece::ExecuteHisto(Historique* h)
{
  switch (h->GetNumFonction()) {
  case kPieceCoins:
  case kPieceCoinsRemplie:
    return FCrCont(h);
  case kPieceAuto:
  case kPieceAutoRemplie:
    return FCrPieceAuto(h);
  case kPartieContour:
    return FCoupeContour2(h);
  default:
    return -1;
  }
}

void ContourPiece::EffaceHistorique(std::uint32_t size)
{
  FlagOFF(elemflag::kHistory);
  // Never more than the room the record has.
  const std::uint32_t kept = std::min(size != 0 ? size : CalculTailleSansHist(), tailleMax);
  // The room beyond the kept size is given up too, as the maximum falls with the current size.
  taille = tailleMax = kept;
}

std::int16_t ContourPiece::FCrPieceAuto(Historique* h)
{
  XVecteur3 normal;
  XPoint3 seed, second;
  // The recorded parameters are the normal, a seed point and a second point; the vector from seed
  // to second is passed to the detection as its direction.
  std::int16_t code = h->GetVec(&normal, 1, fBase);
  code |= h->GetPt(&seed, 2, fBase);
  code |= h->GetPt(&second, 3, fBase);
  ContourEngine* engine = ContourEngineRegistration::Get();
  if (code != 0 || !engine || !fBase)
    return -1;
  std::vector<XPoint3> points;
  double area = 0.0;
  // Detection works on a local vector, so a failure, an empty result or more than 100 points
  // leaves the present outline as it was.
  if (engine->GenererSurface(*fBase, seed, normal, second - seed, kMaxPointsDetection, points, area) != 0 ||
      points.empty() || points.size() > kMaxPointsDetection)
    return -1;
  if (EcrirePoints(points, h->GetTaille()) != 0)
    return -1;
  fNormal = normal;
  // The size is that of the new outline plus the history, held to the room the record has. It is
  // set after EcrirePoints, since it is computed from the sub-elements now in place.
  taille = std::uint32_t(std::min<std::uint64_t>(CalculTailleSansHist() + h->GetTaille(), tailleMax));
  Reconstruit();
  return 0;
}
