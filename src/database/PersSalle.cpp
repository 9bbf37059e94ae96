// Room detection: the free region around a point between the wall blocks of a database.
#include "database/RoomDetector.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "hiddenline/core/PFace4.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PrmPers.h"

#include <memory>
#include <new>

namespace {

// Room for the face's partition: a room bounded by many wall blocks cuts it into many pieces.
constexpr std::size_t kOctetsFace = 1 << 20;

}  // namespace

std::int16_t GenererSurface(BaseDD& base, XPoint3 const& centre, XVecteur3 const& normal, XVecteur3 const& dir,
                            std::int32_t max, XPoint3* out, std::int32_t& count, double& area)
{
  count = 0;
  area = 0;
  PFace4 rectangle;
  rectangle.InitCentre(centre, normal, dir);
  if (rectangle.IsAplati())
    rectangle.InitCentre(centre, normal, dir.Norme());
  std::unique_ptr<std::byte[]> zone(new (std::nothrow) std::byte[kOctetsFace + PersElem::kAlignement]);
  PersFace* face = zone ? PersElem::Placer<PersFace>(zone.get(), zone.get() + kOctetsFace + PersElem::kAlignement)
                        : nullptr;
  if (face == nullptr)
    return 0;
  face->SetTaille(static_cast<std::uint32_t>(kOctetsFace / PrmPers::kOctetsParTaille));
  face->InitRectangle(rectangle);
  if (RoomDetectorWalls* walls = RoomDetectorWallsRegistration::Get()) {
    std::uint32_t const nb = base.GetNbElem();
    for (std::uint32_t id = 1; id <= nb; ++id) {
      ElemBase const* e = base.GetElem(id);
      if (e != nullptr && !e->Is(elemflag::kKilled) && e->GetType() == elemtype::kBloc
          && walls->IsGoodForRoomDetector(*e))
        walls->FiltrerRoomDetector(*e, *face);
    }
    base.Unlock();
  }
  face->EnleveAutourDe(centre);
  face->Simplifier();
  count = face->GetContourVI(out, max);
  area = face->GetAire();
  return 0;
}
