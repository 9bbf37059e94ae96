// Modification records: edits of an existing element kept so that a rebuild applies them again.
#pragma once

#include "database/ElemBase.h"

// A record, child of the element it modifies (for segment joins the second segment is its mother),
// whose history holds an edit's command number, points and parameters. It has no geometry, draws
// nothing and cannot be selected.
class Action : public ElemBase {
public:
  // Command numbers of the edits replayed.
  enum Fonction : std::uint32_t {
    kMoveFace = 1006,
    kMoveFaceBy = 1007,
    kForceWidth = 1008,
    kForceWidthSym = 1009,
    kMoveCorner = 1010,
    kMoveFaceBy2 = 1013,
    kTurnFace = 1015,
    kForceFaceAngle = 1016,
    kForceFaceAngle0 = 1017,
    kTurnFaceToward = 1019,
    kOpeningFace = 1101,
    kOpeningFace1 = 1102,
    kOpeningFourFaces = 1122,
    kJoinT = 1210,
    kJoinL = 1211,
    kExtendSegment = 1212,
    kMoveEnd = 1213,
    kMoveSharedEnd = 1214,
  };

  Action() { taille = tailleMax = sizeof(Action); }

  std::uint32_t GetType() const override { return elemtype::kAction; }
  void GetName(char* name) override;
  Historique* GetHistoriquePos() override
  {
    return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + sizeof(Action));
  }
  // Applies the edit the history names to the father again; 0 when done, -1 otherwise.
  std::int16_t ExecuteHisto(Historique* h) override;
  // A T join may be copied without its target segment.
  std::int16_t ClnAutorisationMere() override;

  std::uint32_t IAction(BaseDD* base, ElemParam* param, std::uint32_t father, std::uint32_t mother);

private:
  std::int16_t EditBlock(Historique* h);
  std::int16_t EditSegment(Historique* h);
  std::int16_t JoinL(Historique* h);
  std::int16_t JoinT(Historique* h);
};

// Geometry of the segment joins, on points.
namespace joingeometry {
// Where the line through a along da meets the plane through b spanned by db and da x db: for lines
// that meet, their meeting point; for skew lines, the foot on the first of their common perpendicular.
bool PiedCommun(XPoint3 const& a, XVecteur3 const& da, XPoint3 const& b, XVecteur3 const& db, XPoint3* out);
// Where the line from q toward e meets the whole circle through start, middle and end (normal n):
// of two meetings (in order along q toward e), the one nearer q when e lies outside the circle, else
// the first when it lies ahead of q, otherwise the second.
// False when the line misses the circle.
bool SurArc(XPoint3 const& q, XPoint3 const& e, XPoint3 const& start, XPoint3 const& middle, XPoint3 const& end,
            XVecteur3 const& n, XPoint3* out);
}  // namespace joingeometry
