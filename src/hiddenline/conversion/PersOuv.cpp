// What an opening gives its wall block in a hidden-line run: outlines, hole pairs and hole volumes.
#include "elements/building/Ouv.h"
#include "hiddenline/core/BipO.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/VolBloc.h"
#include "hiddenline/core/VolTrou.h"

// Turns an opening into four point pairs, one per corner, and hands them to a hole volume or a
// wall block's volume. The two corner lists run in step: bottom 0, bottom 1, top 1, top 0 in front
// face bottom 3, bottom 2, top 2, top 3 behind, so one index names the same corner on both sides.
// The second GetTableau joins them into pairs, and each CreeVol starts from those pairs.
std::int32_t Ouv::GetTableau(XPoint3* front, XPoint3* back) const
{
  front[0] = GetPtBas(0);
  front[1] = GetPtBas(1);
  front[2] = GetPtHaut(1);
  front[3] = GetPtHaut(0);
  back[0] = GetPtBas(3);
  back[1] = GetPtBas(2);
  back[2] = GetPtHaut(2);
  back[3] = GetPtHaut(3);
  return 4;
}

std::int32_t Ouv::GetTableau(BipO* pairs) const
{
  XPoint3 front[4];
  XPoint3 back[4];
  GetTableau(front, back);
  for (std::int32_t i = 0; i < 4; ++i)
    pairs[i].Init(front[i], back[i]);
  return 4;
}

bool Ouv::IsChildForPers(EqPers* clip, std::uint8_t) const
{
  XPoint3 min;
  XPoint3 max;
  // An empty opening or one without an extent is refused before its volume is asked for.
  if (EstVide() || GetEncombrement(&min, &max) == 0)
    return false;
  // Without a clip the opening is kept; with one, it is dropped only when wholly hidden, so a
  // partly visible opening still counts.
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
