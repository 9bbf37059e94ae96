// The document's drawing grid: its settings, its nodes in a working plane, snapping to it and its point file.
#pragma once

#include "database/Param.h"
#include "foundation/ELBDD.h"
#include "foundation/EValue.h"
#include "foundation/Table.h"

#include <cstdint>
#include <filesystem>

class PlanProj;
class ProcDessin;
class TDessin;
class TKuvFile;
struct XPoint3;
struct XVecteur3;

// A line of the point file that does not begin with two integers.
inline constexpr std::int16_t kTrameLigneInvalide = -50;

// The grid's stored settings, in stored order (252 bytes). Lengths are model units, in the frame of
// a view's working plane.
struct TrameReglages {
  TrameReglages();

  template <class Walker>
  void VisitStored(Walker& w);

  ELBDD fOrigineX;
  ELBDD fOrigineY;
  EULong fCouleur;  // packed 0x00RRGGBB of the grid points
  std::uint8_t fAffiche;  // 1: the grid is drawn
  EULong fEtendue;  // lattice steps drawn each side of the origin, or number of rings
  EAngle fAngle;  // rotation of the grid about its origin
  std::uint8_t fCalage;  // 1: input points snap to the grid
  std::int32_t fType;
  EULBDD fPasX;
  EULBDD fPasY;
  EULBDD fPasZ;  // stored only
  EULBDD fPasTriangle;  // side of the triangles
  EAngle fPasAngle;  // angle between the rays of the polar grid
  EULBDD fPasAnneau;  // distance between the rings of the polar grid
  EShort fReserve;  // stored only
};

// Receives what drawing the grid sends, in drawing order: pens, the origin mark and the nodes as
// model points.
class TrameNodeSink {
public:
  virtual ~TrameNodeSink() = default;
  // The pen of what follows: line type 0, width 0, this packed colour, brush 0.
  virtual void Plume(std::uint32_t colour) = 0;
  // The origin mark: an arrow from O along V. Only V's direction counts: the drawing gives the arrow
  // its on-screen length.
  virtual void Fleche(const XPoint3& O, const XVecteur3& V) = 0;
  virtual void Noeud(const XPoint3& P) = 0;
};

// The drawing grid of a document: a rectangular, triangular or polar lattice laid in the working
// plane of a view, or a free set of model points read from a text file. One settings record of the
// document preferences; the points of the point file are not stored with it.
class Trame : public FoncParam, public TrameReglages {
public:
  enum Type : std::int32_t {
    kAucune = 0,
    kRectangulaire = 1,
    kTriangulaire = 2,
    kPolaire = 3,
    kFichierPoints = 4,
  };

  // Controls of the grid palette; the type is the radio group 'gri1' to 'gri4', snapping the
  // picture button 'GRID', and 'name' shows the point file's name.
  enum Control : std::uint32_t {
    kControlOrigineX = 'orix',
    kControlOrigineY = 'oriy',
    kControlCouleur = 'coul',
    kControlAffiche = 'agrd',
    kControlEtendue = 'rayo',
    kControlAngle = 'angl',
    kControlCalage = 'GRID',
    kControlType1 = 'gri1',
    kControlType2 = 'gri2',
    kControlType3 = 'gri3',
    kControlType4 = 'gri4',
    kControlPasX = 'grdx',
    kControlPasY = 'grdy',
    kControlPasTriangle = 'grdd',
    kControlPasAngle = 'grda',
    kControlPasAnneau = 'grdr',
    kControlNomFichier = 'name',
  };

  static constexpr std::int32_t kDiskSize = 252;
  // The polar grid draws at most this many rays, however small its angle step.
  static constexpr std::uint32_t kMaxRayons = 1000;
  // Drawing sends at most this many nodes: a larger extent is drawn cut to its central part
  // (a lattice of 999 × 999 nodes, or as many rings as fit).
  static constexpr std::uint32_t kMaxNoeuds = 1000000;

  Trame();
  ~Trame();
  // A copy holds the settings, the point file and a copy of its points (none when memory is short).
  Trame(const Trame& other);
  Trame& operator=(const Trame& other);

  // The stored settings; a failed read answers its code and leaves the grid as it was.
  std::int16_t Read(TKuvFile* file);
  std::int16_t Write(TKuvFile* file);
  void DoNeedDiskSpace(std::int32_t& total);

  void SwapTrame();

  // Moves the model point *P onto the grid laid in plane (the working plane of the view the point
  // was given in). Type 0 leaves *P alone; with snapping off *P is only projected onto the plane.
  // The point-file grid takes the nearest point within tol, measured in model x and y. A lattice
  // whose step is 0 cannot be snapped to: *P is then only projected onto the plane.
  void Caler(XPoint3* P, const PlanProj& plane, double tol);

  // Sends the grid laid in plane to sink: first, when the application preferences ask for it, the
  // origin mark in the working-plane colour (whatever the type, even none); then the pen of the grid's
  // colour and the nodes in drawing order (at most kMaxNoeuds). Answers how many nodes were sent. A
  // lattice whose step is 0 has no node.
  std::uint32_t EnvoyerNoeuds(const PlanProj& plane, TrameNodeSink& sink);
  // Draws the grid laid in the drawing's working plane through its screen procedure, when the grid
  // is shown.
  void Trace(TDessin* d);
  // Sends the grid laid in the working plane of the procedure's drawing to the procedure: pens,
  // the origin mark's arrow as segments and a point per node.
  void DoExplosion(ProcDessin& p);

  // The text file of the point-file grid; choosing one does not read it.
  void SetFichierPoints(const std::filesystem::path& file) { fFichierPoints = file; }
  const std::filesystem::path& GetFichierPoints() const { return fFichierPoints; }
  // Fills the points from the point file: one point (10 × a, 10 × b, 0) per line beginning with two
  // integers a and b (a third one is read and not used); blank lines are skipped. A file that cannot
  // be read, or holds another line, leaves the points as they were and answers the file's code or
  // kTrameLigneInvalide; without memory for the points there are none afterwards (kMemoFull).
  std::int16_t LoadPointFile();
  std::uint32_t GetNbPoints() const { return fPoints.GetNbElem(); }
  // Point i (1-based) of the point file; false when there is none.
  bool GetPoint(std::uint32_t i, XPoint3& P);

private:
  // The lattice of the current type can be laid out: its steps are neither 0 nor undefined.
  bool PasUtilisables();
  void CalerReseau(double& x, double& y);
  void CalerFichier(XPoint3* P, double tol);
  std::uint32_t EnvoyerReseau(const PlanProj& plane, TrameNodeSink& sink);
  std::uint32_t EnvoyerPolaire(const PlanProj& plane, TrameNodeSink& sink);
  std::uint32_t EnvoyerFichier(TrameNodeSink& sink);
  // The node at lattice position (u, v), rotated and moved to the origin, as a model point.
  XPoint3 Noeud(const PlanProj& plane, double u, double v);
  void CopyPoints(const Trame& other);
  void EnvoyerMarqueOrigine(const PlanProj& plane, TrameNodeSink& sink);

  std::filesystem::path fFichierPoints;  // not stored
  // The points read from the point file (cells of one XPoint3); locking them is no change.
  mutable Table fPoints;
};
