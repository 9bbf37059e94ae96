// The drawing grid: stored settings, node layout, snapping and the point file.
#include "database/Trame.h"

#include "database/ParamFields.h"
#include "database/Preference.h"
#include "database/TFileText.h"
#include "foundation/Fontes.h"
#include "foundation/PlanProj.h"
#include "foundation/TAngle.h"
#include "foundation/XPoint.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kRacine3 = 1.7320508075688772;
constexpr std::int32_t kLatticeMaxSteps = 499;  // (2 × 499 + 1)² nodes stay within Trame::kMaxNoeuds

// The grid's nearest integer: halves go to the even neighbour (the default rounding mode).
double Arrondi(double t)
{
  return std::nearbyint(t);
}

// Turns (x, y) about the origin by the angle whose cosine and sine are c and s.
void Tourner(double& x, double& y, double c, double s)
{
  double u = x * c - y * s;
  y = x * s + y * c;
  x = u;
}

bool PasUtilisable(double pas)
{
  return pas != 0 && std::isfinite(pas);
}

// Reads one decimal integer of 32 bits at *text, after blanks, as "%d" does; false when there is none
// or it does not fit.
bool LireEntier(const char*& text, std::int32_t& value)
{
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE || v < INT32_MIN || v > INT32_MAX)
    return false;
  text = end;
  value = static_cast<std::int32_t>(v);
  return true;
}

bool EstVide(const char* line)
{
  for (; *line; ++line)
    if (*line != ' ' && *line != '\t')
      return false;
  return true;
}

}  // namespace

TrameReglages::TrameReglages()
    : fOrigineX(0),
      fOrigineY(0),
      fCouleur(ColorFromClut(5)),
      fAffiche(0),
      fEtendue(10),
      fAngle(0),
      fCalage(0),
      fType(Trame::kRectangulaire),
      fPasX(100000),
      fPasY(100000),
      fPasZ(100000),
      fPasTriangle(100000),
      fPasAnneau(100000),
      fReserve(5)
{
  fPasAngle.SetAngleDegres(5);
}

template <class Walker>
void TrameReglages::VisitStored(Walker& w)
{
  w.Field(fOrigineX);
  w.Field(fOrigineY);
  w.Colour(fCouleur);
  w.Field(fAffiche);
  w.Field(fEtendue);
  w.Field(fAngle);
  w.Field(fCalage);
  w.Field(fType);
  w.Field(fPasX);
  w.Field(fPasY);
  w.Field(fPasZ);
  w.Field(fPasTriangle);
  w.Field(fPasAngle);
  w.Field(fPasAnneau);
  w.Field(fReserve);
}

Trame::Trame()
{
  fPoints.ITable(sizeof(XPoint3));
}

Trame::~Trame() = default;

Trame::Trame(const Trame& other) : FoncParam(other), TrameReglages(other), fFichierPoints(other.fFichierPoints)
{
  fPoints.ITable(sizeof(XPoint3));
  CopyPoints(other);
}

Trame& Trame::operator=(const Trame& other)
{
  if (this == &other)
    return *this;
  TrameReglages::operator=(other);
  fFichierPoints = other.fFichierPoints;
  CopyPoints(other);
  return *this;
}

void Trame::CopyPoints(const Trame& other)
{
  fPoints.UnlockAll();
  other.fPoints.UnlockAll();
  other.fPoints.TClone(&fPoints);
}

std::int16_t Trame::Read(TKuvFile* file)
{
  return ReadStored<TrameReglages>(*this, file);
}

std::int16_t Trame::Write(TKuvFile* file)
{
  return WriteStored<TrameReglages>(*this, file);
}

void Trame::DoNeedDiskSpace(std::int32_t& total)
{
  SizeStored<TrameReglages>(*this, total);
}

void Trame::SwapTrame()
{
  fCalage = fCalage ? 0 : 1;
}

bool Trame::PasUtilisables()
{
  switch (fType) {
    case kRectangulaire:
      return PasUtilisable(fPasX) && PasUtilisable(fPasY);
    case kTriangulaire:
      return PasUtilisable(fPasTriangle);
    case kPolaire:
      return PasUtilisable(fPasAngle) && PasUtilisable(fPasAnneau);
    default:
      return true;
  }
}

void Trame::Caler(XPoint3* P, const PlanProj& plane, double tol)
{
  if (fType == kAucune)
    return;
  if (fType == kFichierPoints && fCalage) {
    CalerFichier(P, tol);
    return;
  }
  XPoint2 p = plane.Converti(*P);
  if (fCalage && PasUtilisables()) {
    double x = p.x - double(fOrigineX);
    double y = p.y - double(fOrigineY);
    double a = fAngle;
    if (a != 0)
      Tourner(x, y, std::cos(a), -std::sin(a));
    CalerReseau(x, y);
    if (a != 0)
      Tourner(x, y, std::cos(a), std::sin(a));
    x += double(fOrigineX);
    y += double(fOrigineY);
    // A step so small that the node numbers overflow leaves the point where it was.
    if (std::isfinite(x) && std::isfinite(y))
      p.Init(x, y);
  }
  *P = plane.Converti(p);
}

void Trame::CalerReseau(double& x, double& y)
{
  switch (fType) {
    case kRectangulaire: {
      double dx = fPasX, dy = fPasY;
      x = Arrondi(x / dx) * dx;
      y = Arrondi(y / dy) * dy;
      break;
    }
    case kTriangulaire: {
      double s = fPasTriangle;
      double i = Arrondi((x - y / kRacine3) / s);
      double j = Arrondi((2 * y / kRacine3) / s);
      x = i * s + j * s / 2;
      y = j * s * kRacine3 / 2;
      break;
    }
    case kPolaire: {
      double r = fPasAnneau, b = fPasAngle;
      double rho = std::sqrt(x * x + y * y);
      double theta = (x == 0 && y == 0) ? 0 : std::atan2(y, x);
      if (theta == -kPi)
        theta = kPi;
      double k = Arrondi(rho / r);
      double m = Arrondi(theta / b);
      x = std::cos(m * b) * k * r;
      y = std::sin(m * b) * k * r;
      break;
    }
    default:
      break;
  }
}

void Trame::CalerFichier(XPoint3* P, double tol)
{
  double best = tol;
  bool found = false;
  XPoint3 chosen;
  for (void* cell = fPoints.GetPremier(); cell; cell = fPoints.GetSuivant()) {
    const XPoint3& Q = *static_cast<const XPoint3*>(cell);
    double ex = std::fabs(Q.x - P->x);
    double d = ex + std::fabs(Q.y - P->y);
    if (ex < best && d < best) {
      chosen = Q;
      best = d;
      found = true;
    }
  }
  fPoints.UnlockAll();
  if (found)
    *P = chosen;
}

void Trame::EnvoyerMarqueOrigine(const PlanProj& plane, TrameNodeSink& sink)
{
  if (!gPref || !gPref->fMarqueOrigine)
    return;
  sink.Plume(std::uint32_t(gPref->fCouleurPlanTravail));
  XVecteur3 V = plane.GetNormal();
  V.Normer((double(fPasX) + double(fPasY)) / 2);
  sink.Fleche(plane.Converti(double(fOrigineX), double(fOrigineY)), V);
}

std::uint32_t Trame::EnvoyerNoeuds(const PlanProj& plane, TrameNodeSink& sink)
{
  EnvoyerMarqueOrigine(plane, sink);
  sink.Plume(std::uint32_t(fCouleur));
  if (!PasUtilisables())
    return 0;
  switch (fType) {
    case kRectangulaire:
    case kTriangulaire:
      return EnvoyerReseau(plane, sink);
    case kPolaire:
      return EnvoyerPolaire(plane, sink);
    case kFichierPoints:
      return EnvoyerFichier(sink);
    default:
      return 0;
  }
}

XPoint3 Trame::Noeud(const PlanProj& plane, double u, double v)
{
  double a = fAngle;
  if (a != 0)
    Tourner(u, v, std::cos(a), std::sin(a));
  return plane.Converti(double(fOrigineX) + u, double(fOrigineY) + v);
}

std::uint32_t Trame::EnvoyerReseau(const PlanProj& plane, TrameNodeSink& sink)
{
  std::int32_t n = std::int32_t(std::min<std::uint32_t>(fEtendue, kLatticeMaxSteps));
  bool rectangle = fType == kRectangulaire;
  double dx = fPasX, dy = fPasY, s = fPasTriangle;
  std::uint32_t sent = 0;
  for (std::int32_t i = -n; i <= n; ++i) {
    for (std::int32_t j = -n; j <= n; ++j) {
      double u = rectangle ? i * dx : i * s + j * s / 2;
      double v = rectangle ? j * dy : j * s * kRacine3 / 2;
      sink.Noeud(Noeud(plane, u, v));
      ++sent;
    }
  }
  return sent;
}

std::uint32_t Trame::EnvoyerPolaire(const PlanProj& plane, TrameNodeSink& sink)
{
  double b = fPasAngle, r = fPasAnneau;
  double rays = std::trunc(k2Pi / b);
  if (!(rays >= 1))
    return 0;
  std::uint32_t m = std::uint32_t(std::min<double>(rays, kMaxRayons));
  std::uint32_t rings = std::min<std::uint32_t>(fEtendue, kMaxNoeuds / m);
  std::uint32_t sent = 0;
  for (std::uint32_t k = 0; k < rings; ++k) {
    for (std::uint32_t i = 0; i < m; ++i) {
      sink.Noeud(Noeud(plane, k * r * std::cos(i * b), k * r * std::sin(i * b)));
      ++sent;
    }
  }
  return sent;
}

std::uint32_t Trame::EnvoyerFichier(TrameNodeSink& sink)
{
  std::uint32_t sent = 0;
  for (void* cell = fPoints.GetPremier(); cell; cell = fPoints.GetSuivant()) {
    sink.Noeud(*static_cast<const XPoint3*>(cell));
    ++sent;
  }
  fPoints.UnlockAll();
  return sent;
}

bool Trame::GetPoint(std::uint32_t i, XPoint3& P)
{
  void* cell = fPoints.GetElement(i);
  if (!cell)
    return false;
  P = *static_cast<const XPoint3*>(cell);
  fPoints.Unlock();
  return true;
}

std::int16_t Trame::LoadPointFile()
{
  TFileText text;
  text.Specify(fFichierPoints);
  std::int16_t err = text.ITFileText();
  if (err != 0)
    return err;

  Table read;
  std::uint32_t lines = text.GetNbLignes();
  if (read.ITable(sizeof(XPoint3)) != 0 || (lines > 0 && read.AjouterPossible(lines) != 0)) {
    fPoints.UnlockAll();
    fPoints.Vider();
    return kMemoFull;
  }
  for (std::uint32_t n = 1; n <= lines; ++n) {
    const char* line = text.Line(std::uint16_t(n));
    if (EstVide(line))
      continue;
    std::int32_t a = 0, b = 0, unused = 0;
    if (!LireEntier(line, a) || !LireEntier(line, b))
      return kTrameLigneInvalide;
    LireEntier(line, unused);
    XPoint3 P(10.0 * a, 10.0 * b, 0);
    if (read.Ajouter(&P) == 0) {
      fPoints.UnlockAll();
      fPoints.Vider();
      return kMemoFull;
    }
  }
  read.UnlockAll();
  fPoints.UnlockAll();
  return read.TClone(&fPoints);
}
