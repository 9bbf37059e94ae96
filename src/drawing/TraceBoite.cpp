// Box display: the user-defined box of the document settings and the database's bounding box.
#include "database/BaseDD.h"
#include "database/DessinServices.h"
#include "database/Preference.h"
#include "drawing/DisplayLists.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "drawing/BlocTrace.h"
#include "foundation/Fontes.h"

#include <array>

namespace {

// The eight corners of the axis-aligned box in the numbering of TDessin::DrawOptBlocTrav: corners
// 0 to 3 on the face x = x0, corner i + 4 facing corner i across the box.
std::array<XPoint3, 8> CoinsBoite(XPoint3 const& a, XPoint3 const& b)
{
  return {XPoint3(a.x, a.y, a.z), XPoint3(a.x, a.y, b.z), XPoint3(a.x, b.y, b.z), XPoint3(a.x, b.y, a.z),
          XPoint3(b.x, a.y, a.z), XPoint3(b.x, a.y, b.z), XPoint3(b.x, b.y, b.z), XPoint3(b.x, b.y, a.z)};
}

// Marker kind of a small filled square.
constexpr std::int32_t kMarqueCarre = 7;

// The box's edges drawn once each with the screen clip only, and a marker at either corner.
void TracerBoite(TDessin* d, XPoint3 const& min, XPoint3 const& max)
{
  const std::array<XPoint3, 8> coins = CoinsBoite(min, max);
  const std::uint32_t couleur = CouleurBoite();
  d->SelectPen(0, 0, couleur);
  d->DrawOptBlocTrav(coins.data());
  d->StartPath();
  d->DrawMarker(&min, kMarqueCarre, couleur);
  d->DrawMarker(&max, kMarqueCarre, couleur);
  d->EndPath();
}

}  // namespace

std::uint32_t CouleurBoite()
{
  return gPref ? std::uint32_t(gPref->fCouleurBoite) : ColorFromClut(0);
}

void BaseDD::TraceBoite(TDessin* d)
{
  const AnnexParam& annexe = GetAnnexParam();
  if (d == nullptr || annexe.fBoiteVisible == 0)
    return;
  if (d->UseOpenGL() == 0) {
    TracerBoite(d, annexe.fBoite1, annexe.fBoite2);
    return;
  }
  ProcDessin* proc = d->GetProcDessin();
  DisplayListServices* lists = DisplayListRegistration::Get();
  if (proc == nullptr || lists == nullptr)
    return;
  if (GetBoxDisplayList() == 0)
    SetBoxDisplayList(lists->GenList());
  if (GetBoxDisplayList() == 0)
    return;
  const std::array<XPoint3, 8> coins = CoinsBoite(annexe.fBoite1, annexe.fBoite2);
  lists->NewList(GetBoxDisplayList());
  for (const auto& arete : BlocTrace::kAretes)
    proc->ActionSeg(coins[arete[0]], coins[arete[1]]);
  lists->EndList();
}

void BaseDD::TraceEncombrement(TDessin* d)
{
  if (d == nullptr)
    return;
  XPoint3 min;
  XPoint3 max;
  GetEncombrement(&min, &max);
  TracerBoite(d, min, max);
}
