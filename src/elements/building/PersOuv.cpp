// What an opening gives its wall block in a hidden-line run: outlines, hole pairs and hole volumes,
// and its reveals when the block is exploded.
#include "elements/building/Ouv.h"
#include "drawing/ProcAction.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/BipO.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/VolBloc.h"
#include "hiddenline/core/VolTrou.h"

// Goes round the front outline: bottom 0, bottom 1, top 1, top 0. Neighbours in the array share an
// edge, which lets callers step with (i + 1) % 4.
void Ouv::PointsAv(XPoint3* front) const
{
  front[0] = GetPtBas(0);
  front[1] = GetPtBas(1);
  front[2] = GetPtHaut(1);
  front[3] = GetPtHaut(0);
}

// Follows the same circuit as PointsAv, so back[i] lies opposite front[i]. The hole pairs and the
// reveals depend on this match; reorder both or neither.
void Ouv::PointsAr(XPoint3* back) const
{
  back[0] = GetPtBas(3);
  back[1] = GetPtBas(2);
  back[2] = GetPtHaut(2);
  back[3] = GetPtHaut(3);
}

std::int32_t Ouv::PointsAvAr(XPoint3* front, XPoint3* back) const
{
  PointsAv(front);
  PointsAr(back);
  return 4;
}

std::int32_t Ouv::GetTableau(XPoint3* front, XPoint3* back) const { return PointsAvAr(front, back); }

std::int32_t Ouv::GetTableau(BipO* pairs) const
{
  XPoint3 front[4];
  XPoint3 back[4];
  GetTableau(front, back);
  for (std::int32_t i = 0; i < 4; ++i)
    pairs[i].Init(front[i], back[i]);
  return 4;
}

// An opening that is empty or has no extent is refused before any clipping. A null clip accepts
// the rest; otherwise only kCA refuses, so a partly visible opening counts.
bool Ouv::IsChildForPers(EqPers* clip, std::uint8_t) const
{
  XPoint3 min;
  XPoint3 max;
  if (EstVide() || GetEncombrement(&min, &max) == 0)
    return false;
  return !clip || clip->ExactVoir(GetVolume()) != kCA;
}

void Ouv::CreeVol(XPlan const* planes, VolTrou& hole) const
{
  BipO pairs[4];
  GetTableau(pairs);
  hole.Init(pairs, 4);
  hole.SetTableaux(planes);
  hole.SetMarque(GetID());
}

void Ouv::CreeVol(VolTrou& hole) const
{
  BipO pairs[4];
  GetTableau(pairs);
  hole.Init(pairs, 4);
  hole.SetMarque(GetID());
}

void Ouv::CreeVol(XPlan const* planes, VolBloc& volume) const
{
  BipO pairs[4];
  GetTableau(pairs);
  volume.Ajoute(planes, pairs, 4);
}

void Ouv::CreeVol(XPlan const* planes, VolBloc& volume, std::int32_t side) const
{
  BipO pairs[4];
  GetTableau(pairs);
  volume.Ajoute(planes, side, pairs, 4);
}

void Ouv::CreeVol(XPlan const* planes, VolBloc& volume, PrmCoupe const& coupe) const
{
  BipO pairs[4];
  GetTableau(pairs);
  volume.Ajoute(planes, pairs, 4, coupe);
}

void Ouv::Decompose(EqListe& outer, EqListe& faces, XPlan const* blockPlanes, ProcAction& pa) const
{
  // The opening's faces that carry reveal i: the sill, one jamb, the head, the other jamb.
  static constexpr std::uint32_t kFaceDeTableau[4] = {4, 1, 5, 3};
  XPoint3 front[4];
  XPoint3 back[4];
  GetTableau(front, back);
  Attribut const attribute = GetAttributPers();
  for (std::int32_t i = 0; i < 4; ++i) {
    // Reveal i joins front edge i to the matching back edge. For i = 3 the next corner wraps to 0,
    // giving front 3, front 0, back 0, back 3.
    XPoint3 const quad[4] = {front[i], front[(i + 1) % 4], back[(i + 1) % 4], back[i]};
    if (!VolBloc::IsTableau(blockPlanes, quad))
      continue;
    PersFac reveal;
    reveal.Init(quad, attribute);
    // Clipping comes before the normal is sent, so a reveal with nothing left sends nothing at
    // all.
    reveal.PartVisible(outer);
    if (reveal.EstVide())
      continue;
    XVecteur3 outward = GetNormal(kFaceDeTableau[i]);
    outward.Normer(1.0);
    // The opening's own face normal is reversed, and must be sent before the pieces it applies to.
    pa.ActionNormal(-outward);
    reveal.BalayageSousFac(pa);
    if (pa.GetMode() != 2)
      reveal.BalayageContour(pa, faces);
  }
}

void Ouv::CreeSegReticule(PersGroupe& group) const
{
  Attribut const attribut = GetAttributPers();
  // Only an empty group takes the opening's attribute; one already holding segments keeps its own.
  if (group.EstVide())
    group.SetAttribut(attribut);
  XPoint3 front[4];
  XPoint3 back[4];
  PointsAvAr(front, back);
  // Each turn adds one depth edge, one front edge and one back edge, twelve segments in all.
  for (int i = 0; i < 4; ++i) {
    int const next = (i + 1) % 4;
    group.AjouteSeg(front[i], back[i], attribut);
    group.AjouteSeg(front[i], front[next], attribut);
    group.AjouteSeg(back[i], back[next], attribut);
  }
}
