// What the quantity take-off asks of element kinds that measure themselves: rooms and wall blocks.
#pragma once

#include "platform/system/Registration.h"

#include <string>

class ElemBase;

// The measured columns of one room's row.
struct PieceMetre {
  // Mean height and outline perimeter as display texts in the database's length unit.
  std::string hauteurMoyenne;
  std::string perimetre;
  // Area and volume in the area and volume units of the preferences.
  double surface = 0.0;
  double volume = 0.0;
  // The label text as the room shows it.
  std::string texte;
};

// The room and wall-block kinds register it at start-up; without it no room is listed and wall
// blocks measure 0.
class MetreServices {
public:
  virtual ~MetreServices() = default;
  // The row of a room of the current layout; false for another kind or an older room layout.
  virtual bool GetPiece(ElemBase& room, PieceMetre& out) = 0;
  // The gross volume of a wall block's masonry in cubic model units, openings not subtracted.
  virtual double GetMesureVolume(ElemBase& bloc) = 0;
};

using MetreServicesRegistration = platform::Registration<MetreServices>;
