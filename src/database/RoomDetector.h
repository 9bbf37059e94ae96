// Room detection: the free region around a point between the wall blocks of a database.
#pragma once

#include "foundation/XPoint.h"
#include "platform/system/Registration.h"

#include <cstdint>

class BaseDD;
class ElemBase;
class PersFace;

// In the plane through centre of normal `normal`, the rectangle centred there with its sides from
// dir (a square of half side |dir| when that is flat), the wall blocks' footprints cut away, the
// region around centre: at most max points of its outline into out, their number into count and
// its area into area. 0.
std::int16_t GenererSurface(BaseDD& base, XPoint3 const& centre, XVecteur3 const& normal, XVecteur3 const& dir,
                            std::int32_t max, XPoint3* out, std::int32_t& count, double& area);

// The wall kind's side of room detection (Bloc::IsGoodForRoomDetector, Bloc::FiltrerRoomDetector).
// The wall kind registers it; unregistered, no wall bounds a room and the whole search rectangle
// is the room.
class RoomDetectorWalls {
public:
  virtual ~RoomDetectorWalls() = default;
  // Whether the wall block bounds rooms.
  virtual bool IsGoodForRoomDetector(ElemBase const& wall) = 0;
  // Hides the part of the room face that lies inside the wall block's masonry.
  virtual void FiltrerRoomDetector(ElemBase const& wall, PersFace& face) = 0;
};

using RoomDetectorWallsRegistration = platform::Registration<RoomDetectorWalls>;
