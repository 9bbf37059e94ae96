// Placement history of 3-D accessories and frames: the rebuilds of the placing commands, and the
// operations that keep a frame fitted to its opening.
#include "database/BaseDD.h"
#include "database/Historique.h"
#include "elements/building/Accessoire3D.h"
#include "elements/building/Bloc.h"
#include "elements/building/HistoReads.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace {

// Rebuilds the origin, axes and repetition of an accessory or frame from its recorded command, and
// turns or refits a frame in its opening. ExecuteHisto picks the rebuild by command number; the
// rebuild reads its points, vectors and parameters through HistoReads, then fills fOrigine, fAxe,
// fPas and fNbRep. Directions are settled first and lengths last, since cross products change
// lengths. Along an axis, a length of 1000 means the library object at its own size. Frames take
// their axes from the father opening, so the father must be set before they are computed.
constexpr XVecteur3 kVerticale(0, 0, 1);
// Insertion points on the start side and on the end side of the box along its length.
constexpr std::uint32_t kCoteDebut = 0x1089899;
// Bit k stands for insertion type k, and the two masks share no bit. Types 8, 10, 16, 18, 20, 21
// and 23 are in neither and leave the available length as it is.
constexpr std::uint32_t kCoteFin = 0x426266;
// Below this a third point lies on the line of the first two.
constexpr double kEcartMin = 0.001;

// Copies that fit along a step: the whole spacings in the length available, plus the first copy,
// at most the repetition limit. The spacing is not zero.
std::uint32_t NbRepetitions(double disponible, double espacement)
{
  // The sign of the spacing does not affect the count: 4000 available at 900 or at -900 gives 4
  // whole spacings, so 5 copies.
  const double q = std::trunc(disponible / std::fabs(espacement));
  // Written as a negation so that a NaN quotient also ends in one copy, as does a line shorter
  // than the box.
  if (!(q > 0.0))
    return 1;
  // The limit is tested while q is still a double; a huge quotient would not fit the integer
  // conversion.
  return q >= double(Accessoire3D::kMaxRepetitions - 1) ? Accessoire3D::kMaxRepetitions : std::uint32_t(q) + 1;
}

// A history value taken as a whole number toward zero; 0 when it is no usable number.
std::int32_t Entier(double v)
{
  std::int32_t n = 0;
  return EntierBorne(v, INT32_MIN, INT32_MAX, &n) ? n : 0;
}

// Whether the vertical option is asked: the lowest byte of the stored number.
bool Verticale(double v)
{
  // Only the low byte counts: 1 and 257 ask for the option, 0 and 256 do not.
  return (Entier(v) & 0xFF) != 0;
}

// Works on its own copy, so the caller's vector keeps its length and can be reused for other
// steps.
XVecteur3 Rescaled(XVecteur3 v, double length)
{
  v.Normer(length);
  return v;
}

// The insertion-point exchanges of a reversed frame.
std::int16_t TypeRetourne(std::int16_t t)
{
  // Each pair works both ways, so reversing twice gives the first type back. Types in no pair,
  // such as 9 or 20, stay as they are.
  static constexpr std::array<std::pair<std::int16_t, std::int16_t>, 9> kEchanges = {
      {{0, 3}, {1, 2}, {4, 7}, {5, 6}, {8, 10}, {13, 14}, {12, 15}, {16, 18}, {21, 23}}};
  for (auto [a, b] : kEchanges) {
    if (t == a)
      return b;
    if (t == b)
      return a;
  }
  return t;
}

// The insertion point that takes the place of t when a frame turns a quarter.
std::int16_t TypeQuartDeTour(std::int16_t t)
{
  // Each row is read left to right and wraps round: 0 becomes 4, then 5, then 1, then 0 again
  // after four quarter turns. Types 21 and 23 are in no row and are returned unchanged.
  static constexpr std::array<std::array<std::int16_t, 4>, 6> kCycles = {{{10, 15, 18, 14},
                                                                          {20, 24, 25, 22},
                                                                          {8, 12, 16, 13},
                                                                          {3, 7, 6, 2},
                                                                          {11, 19, 17, 9},
                                                                          {0, 4, 5, 1}}};
  for (auto const& cycle : kCycles)
    for (std::size_t k = 0; k < 4; ++k)
      if (cycle[k] == t)
        return cycle[(k + 1) % 4];
  return t;
}

}  // namespace

// An unknown command number answers -1 and touches nothing. The two line commands share one
// rebuild, which looks at the number again to choose its spacing rule.
std::int16_t Accessoire3D::ExecuteHisto(Historique* h)
{
  std::int32_t answer = -1;
  switch (h->GetNumFonction()) {
    case kCreaAcces: answer = FCreaAcces(h); break;
    case kCreaAccesLigne:
    case kCreaAccesLigneAjuste: answer = FCreaAccesLigne(h); break;
    case kCreaAccesPlan: answer = FCreaAccesPlan(h); break;
    case kCreaAcces2Pt: answer = FCreaAcces2Pt(h); break;
    case kCreaAcces3Pt: answer = FCreaAcces3Pt(h, 1); break;
    case kCreaAcces3PtProfondeur: answer = FCreaAcces3Pt(h, 0); break;
    case kCreaHuisserie: answer = FCreaHuisserie(h); break;
    default: break;
  }
  return std::int16_t(answer);
}

// Also clears the frame flag, so it suits plain accessories only; FCreaHuisserie resets its steps
// and counts itself.
void Accessoire3D::SansRepetition()
{
  for (XVecteur3& pas : fPas)
    pas.Init();
  for (std::uint32_t& count : fNbRep)
    count = 1;
  FlagOFF(kHuisserie);
}

// The axes are already written when this test runs: an empty one gives 1 and skips the modified
// mark, but does not restore the old values.
std::int32_t Accessoire3D::Acheve(std::int16_t code)
{
  if (fAxe[0].EstVide() || fAxe[1].EstVide() || fAxe[2].EstVide())
    return 1;
  Modified();
  return code;
}

std::int32_t Accessoire3D::FCreaAcces(Historique* h)
{
  HistoReads r(h, fBase);
  const XPoint3 origine = r.Pt(1);
  const XVecteur3 x = r.Vec(2), y = r.Vec(3), z = r.Vec(4);
  const double orientation = r.Param(1);
  const double vertical = r.Param(3);
  fOrigine = origine;
  fAxe[0] = x;
  fAxe[1] = y;
  fAxe[2] = z;
  // Orientation is recorded in thousandths: 45000 becomes 45. RotHui writes it back with the same
  // factor.
  fOrientation = orientation / 1000.0;
  // The three axes must be in place first, because the option works from the current z and x.
  if (Verticale(vertical))
    OptionVerticale();
  SansRepetition();
  return Acheve(r.Code());
}

std::int32_t Accessoire3D::FCreaAcces2Pt(Historique* h)
{
  HistoReads r(h, fBase);
  const XPoint3 origine = r.Pt(1), second = r.Pt(2);
  const XVecteur3 z = r.Vec(3);
  const double orientation = r.Param(1);
  const double vertical = r.Param(3);
  // Without all three lengths every axis takes the length of the recorded Z vector.
  const bool toutes = r.Has(6);
  const double longueurs[3] = {r.Param(4), r.Param(5), r.Param(6)};
  const XVecteur3 x = second - origine;
  // Two coinciding points give no direction, so the rebuild stops before any field is written.
  if (x.EstVide())
    return 1;
  fOrigine = origine;
  fOrientation = orientation / 1000.0;
  fAxe[0] = x;
  // The cross product puts y at right angles to both z and the line between the points; its length
  // is meaningless until the loop below sets it.
  fAxe[1] = z ^ x;
  fAxe[2] = z;
  if (Verticale(vertical))
    OptionVerticale();
  for (int k = 0; k < 3; ++k)
    fAxe[k].Normer(toutes ? longueurs[k] : z.Norme());
  SansRepetition();
  return Acheve(r.Code());
}

// With memeProfondeur the third point only chooses the side and the depth takes the scale of the
// length; without it the distance of that point sets the depth.
std::int32_t Accessoire3D::FCreaAcces3Pt(Historique* h, std::uint8_t memeProfondeur)
{
  HistoReads r(h, fBase);
  const XPoint3 origine = r.Pt(1), second = r.Pt(2), troisieme = r.Pt(3);
  const XVecteur3 z = r.Vec(4);
  const double hauteur = r.Param(3);
  Bloc box;
  GetBoiteAcc(&box);
  const double lb = LongueurBoite();
  const double db = ProfondeurBoite();
  // Without a library box (or a flat one) the object's size gives no scale.
  if (lb == 0.0 || (!memeProfondeur && db == 0.0))
    return -1;
  const XVecteur3 x = second - origine;
  XVecteur3 w = z ^ x;
  w.Normer(1.0);
  // As w has length 1, this is the signed distance of the third point from the line through the
  // first two, measured across it.
  const double d = (troisieme - second) * w;
  const double longueur = x.Norme();
  fOrigine = origine;
  // Stretches the library box to span the two points: 3000 between them and a box 1500 long give
  // an axis of 2000, twice the library size.
  fAxe[0] = Rescaled(x, 1000.0 * longueur / lb);
  double profondeur = 0.0;
  if (memeProfondeur) {
    const double signe = std::fabs(d) <= kEcartMin ? 0.0 : (d > 0 ? 1.0 : -1.0);
    profondeur = signe * 1000.0 * longueur / lb;
  } else {
    // With d = 200 and a box depth of 400, type 3 gives a depth of 500, type 0 gives -500 and the
    // other types give -1000.
    const double k = fTypeInsertion == 3 ? 1.0 : fTypeInsertion == 0 ? -1.0 : -2.0;
    profondeur = k * d / db * 1000.0;
  }
  fAxe[1] = Rescaled(w, profondeur);
  fAxe[2] = Rescaled(z, hauteur);
  if (fAxe[0].EstVide() || fAxe[1].EstVide() || fAxe[2].EstVide())
    return 1;
  SansRepetition();
  Modified();
  return r.Code();
}

// Takes directions from the line and lengths from the recorded axes. It refuses an empty direction
// before writing, a case both callers have already ruled out.
bool Accessoire3D::AxesLigne(XVecteur3 const& direction, XVecteur3 const (&axes)[3], bool vertical)
{
  if (direction.EstVide())
    return false;
  fAxe[0] = direction;
  fAxe[1] = axes[2] ^ direction;
  fAxe[2] = axes[2];
  if (vertical)
    OptionVerticale();
  for (int k = 0; k < 3; ++k)
    fAxe[k].Normer(axes[k].Norme());
  return true;
}

std::int32_t Accessoire3D::FCreaAccesLigne(Historique* h)
{
  HistoReads r(h, fBase);
  const XPoint3 origine = r.Pt(1), fin = r.Pt(2);
  const XVecteur3 axes[3] = {r.Vec(3), r.Vec(4), r.Vec(5)};
  const double orientation = r.Param(1);
  const double vertical = r.Param(3);
  const double espacement = r.Param(4);
  // The spacing is a divisor in NbRepetitions, so zero and non-finite values are refused while the
  // object is still unchanged.
  if (espacement == 0.0 || !std::isfinite(espacement))
    return -1;
  const XVecteur3 pas = fin - origine;
  if (pas.EstVide())
    return 1;
  Bloc box;
  GetBoiteAcc(&box);
  const double lb = LongueurBoite();
  fOrigine = origine;
  fOrientation = orientation / 1000.0;
  AxesLigne(pas, axes, Verticale(vertical));
  double pasLigne = espacement;
  // The plain command keeps the recorded spacing and leaves the remainder at the end: a line of
  // 5000, a box of 1000 and a spacing of 900 give 5 copies covering 3600 of the 4000 available.
  if (h->GetNumFonction() == kCreaAccesLigne) {
    fNbRep[0] = NbRepetitions(pas.Norme() - lb, espacement);
    fPas[0] = Rescaled(pas, espacement);
  } else {
    double disponible = pas.Norme();
    // The range test keeps the shifts within the bits of the masks.
    if (fTypeInsertion >= 0 && fTypeInsertion <= 24) {
      if ((kCoteDebut >> fTypeInsertion) & 1)
        disponible -= lb;
      else if ((kCoteFin >> fTypeInsertion) & 1)
        disponible += lb;
    }
    fNbRep[0] = NbRepetitions(disponible, espacement);
    // One copy has no spacing to fit: its step keeps the line's length.
    if (fNbRep[0] > 1) {
      // Spreads the copies over the whole available length. With 5000, a box of 1000 and a spacing
      // of 900, a start-side type has 4000 and gets 5 copies 1000 apart; an end-side type has 6000
      // and gets 7 copies, also 1000 apart.
      pasLigne = disponible / double(fNbRep[0] - 1);
      fPas[0] = Rescaled(pas, pasLigne);
    } else {
      fPas[0] = pas;
    }
  }
  // These two steps have a count of one. The second keeps the recorded spacing, the third the
  // spacing fitted above when there is more than one copy.
  fPas[1] = Rescaled(axes[2] ^ pas, espacement);
  fNbRep[1] = 1;
  fPas[2] = Rescaled(axes[2], pasLigne);
  fNbRep[2] = 1;
  FlagOFF(kHuisserie);
  return Acheve(r.Code());
}

std::int32_t Accessoire3D::FCreaAccesPlan(Historique* h)
{
  HistoReads r(h, fBase);
  const XPoint3 origine = r.Pt(1), fin1 = r.Pt(2), fin2 = r.Pt(3);
  const XVecteur3 axes[3] = {r.Vec(4), r.Vec(5), r.Vec(6)};
  const double orientation = r.Param(1);
  const double vertical = r.Param(3);
  const double espacement1 = r.Param(4), espacement2 = r.Param(5);
  if (espacement1 == 0.0 || espacement2 == 0.0 || !std::isfinite(espacement1) || !std::isfinite(espacement2))
    return -1;
  const XVecteur3 pas1 = fin1 - origine;
  // The second direction runs from the end of the first one, not from the origin.
  const XVecteur3 pas2 = fin2 - fin1;
  if (pas1.EstVide())
    return 1;
  Bloc box;
  GetBoiteAcc(&box);
  const double lb = LongueurBoite();
  const double db = ProfondeurBoite();
  fOrigine = origine;
  fOrientation = orientation / 1000.0;
  AxesLigne(pas1, axes, Verticale(vertical));
  fNbRep[0] = NbRepetitions(pas1.Norme() - lb, espacement1);
  // Rows are counted like copies on a line, with the box depth in place of its length: 2500 less
  // 500 at a spacing of 600 gives 4 rows.
  fNbRep[1] = NbRepetitions(pas2.Norme() - db, espacement2);
  fPas[0] = Rescaled(pas1, espacement1);
  fPas[1] = Rescaled(pas2, espacement2);
  fPas[2].Init();
  fNbRep[2] = 1;
  FlagOFF(kHuisserie);
  return Acheve(r.Code());
}

std::int32_t Accessoire3D::FCreaHuisserie(Historique* h)
{
  PntC point;
  HistoReads r(h, fBase);
  const XPoint3 origine = r.Pt(1);
  const double orientation = r.Param(1);
  const double echelle = r.Param(3);
  const std::int16_t code = h->GetPntC(&point, 1);
  if (code != 0 || point.GetId1() == 0)
    return code != 0 ? code : 1;
  // GetOuverture looks the opening up through the father, so this must come first.
  SetIDPere(point.GetId1());
  BlocGeo* ouverture = GetOuverture();
  if (!ouverture)
    return -1;
  const XPoint3 b0 = ouverture->StoredBas(0);
  const XVecteur3 x = ouverture->StoredBas(1) - b0;
  const XVecteur3 y = ouverture->StoredBas(3) - b0;
  const XVecteur3 z = ouverture->StoredHaut(0) - b0;
  fOrigine = origine;
  fOrientation = orientation / 1000.0;
  // The flag is set here and the steps are reset by hand below, because SansRepetition would clear
  // it again.
  FlagON(kHuisserie);
  fAxe[0] = Rescaled(x, echelle);
  fAxe[1] = Rescaled(y, echelle);
  fAxe[2] = Rescaled(z, echelle);
  // Replaces the recorded scale only on the axes whose automatic flag is set; the others keep
  // echelle.
  CalculVecteurDirAuto();
  for (XVecteur3& pas : fPas)
    pas.Init();
  for (std::uint32_t& count : fNbRep)
    count = 1;
  // The axes were just rebuilt from the opening, so a reversal made earlier by RotHui has to be
  // applied again.
  if (Is(kRetourne))
    fAxe[0] = -fAxe[0];
  return Acheve(r.Code());
}

// The cast also gives null when the father is of another kind, so callers must test the answer.
BlocGeo* Accessoire3D::GetOuverture() const
{
  return dynamic_cast<BlocGeo*>(Element(fIDPere));
}

// Frame operations

void Accessoire3D::OptionVerticale()
{
  XVecteur3& x = fAxe[0];
  XVecteur3& y = fAxe[1];
  XVecteur3& z = fAxe[2];
  const double lz = z.Norme();
  // A z axis already parallel to the vertical, even one pointing down, is left alone with its x
  // and y.
  if ((z ^ kVerticale).EstVide())
    return;
  // A leaning z is stood upright and x is flattened: x = (1, 0, 1) gives y = (0, 1, 0) and then x
  // = (1, 0, 0).
  if (z.z != 0.0) {
    z = kVerticale;
    y = z ^ x;
    x = y ^ z;
  } else {
    // A z lying flat becomes the depth axis and the old x is dropped: z = (0, 1, 0) gives y = (0,
    // 1, 0) and x = (1, 0, 0).
    y = z;
    z = kVerticale;
    x = y ^ z;
  }
  // Only z gets its length back here; FCreaAcces2Pt and AxesLigne set all three lengths after the
  // call.
  z.Normer(lz);
}

void Accessoire3D::CalculVecteurDirAuto()
{
  BlocGeo* ouverture = GetOuverture();
  BaseDD* library = GetAccBase();
  if (!ouverture || !library)
    return;
  const XPoint3 b0 = ouverture->StoredBas(0);
  const double lw = (ouverture->StoredBas(1) - b0).Norme();
  const double ld = (ouverture->StoredBas(3) - b0).Norme();
  const double lh = (ouverture->StoredHaut(0) - b0).Norme();
  const AnnexParam& annexe = library->GetAnnexParam();
  XVecteur3 s(std::fabs(annexe.fBoite2.x - annexe.fBoite1.x), std::fabs(annexe.fBoite2.y - annexe.fBoite1.y),
              std::fabs(annexe.fBoite2.z - annexe.fBoite1.z));
  // A library box flat in one direction borrows that size alone from the extent of the library's
  // contents.
  if (s.x == 0.0 || s.y == 0.0 || s.z == 0.0) {
    XPoint3 lo, hi;
    EtendueLibre(*library, lo, hi);
    if (s.x == 0.0)
      s.x = hi.x - lo.x;
    if (s.y == 0.0)
      s.y = hi.y - lo.y;
    if (s.z == 0.0)
      s.z = hi.z - lo.z;
  }
  // An opening 900 wide and a library object 600 wide give an axis of 1500. A size still zero
  // leaves the axis alone, which avoids a division by zero.
  if (Is(kLargeurAuto) && s.x != 0.0)
    fAxe[0].Normer(1000.0 * lw / s.x);
  if (Is(kProfondeurAuto) && s.y != 0.0)
    fAxe[1].Normer(1000.0 * ld / s.y);
  if (Is(kHauteurAuto) && s.z != 0.0)
    fAxe[2].Normer(1000.0 * lh / s.z);
}

void Accessoire3D::RotHui(std::uint32_t k)
{
  fAxe[0] = -fAxe[0];
  FlagONOFF(kRetourne);
  if ((k & 1) == 0)
    return;
  fOrientation += 180.0;
  // Brings 450 back to 90; exactly 360 is kept, as the test is strict.
  if (fOrientation > 360.0)
    fOrientation -= 360.0;
  Historique* h = nullptr;
  // Stores the new angle in the frame's own record, or the next replay would bring the old one
  // back.
  if (HasHistorique() && GetHistorique(&h) == 0 && h->GetNumFonction() == kCreaHuisserie)
    h->SetParam(fOrientation * 1000.0, 1);
  fTypeInsertion = TypeRetourne(fTypeInsertion);
}

void Accessoire3D::Rot2Hui(std::uint32_t)
{
  BlocGeo* ouverture = GetOuverture();
  if (!ouverture)
    return;
  XPoint3 bas[4], haut[4];
  for (std::uint32_t k = 0; k < 4; ++k) {
    bas[k] = ouverture->StoredBas(k);
    haut[k] = ouverture->StoredHaut(k);
  }
  // The same eight points under new numbers: the opening stays in place while its width and height
  // change roles.
  const XPoint3 nouveauxBas[4] = {bas[1], haut[1], haut[2], bas[2]};
  const XPoint3 nouveauxHaut[4] = {bas[0], haut[0], haut[3], bas[3]};
  ouverture->SetPtBasHaut(nouveauxBas, nouveauxHaut);
  ouverture->Modified();
  const XVecteur3 x = fAxe[0];
  fAxe[0] = -fAxe[2];
  fAxe[2] = x;
  // Must follow both the renumbering and the axis exchange, since it measures the opening from its
  // new corners.
  CalculVecteurDirAuto();
  fTypeInsertion = TypeQuartDeTour(fTypeInsertion);
}
