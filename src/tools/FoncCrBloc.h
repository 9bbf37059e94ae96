// The polyline wall tool: walls drawn click after click, joined to each other and to the walls
// they start or end on.
#pragma once

#include "tools/FoncBloc.h"
#include "tools/FoncRaccord.h"

// Each pair of clicks gives the axis of a wall (1000); the chained variant (1001) goes on from the
// end of the previous wall with an L junction between the two, until a click repeats the previous
// one or a wall ends on an existing wall with an L or T junction. Junctions at the start of the
// first wall and at every end follow the wall settings, except where a chain comes back to the
// start of its own first wall: that closes it, with an L junction like every other corner.
class FoncCrBlocChaine : public FoncBloc2Pt {
public:
  explicit FoncCrBlocChaine(std::uint32_t command);
  std::int16_t Do() override;

  std::uint32_t GetMurPrecedent() const { return fPrecedent.id; }
  std::uint32_t GetPremierMur() const { return fPremier.id; }
  bool CompactageEnAttente() const { return fCompacter != 0; }

private:
  // The wall block at p (ids of the element store), 0 when none.
  std::uint32_t MurEn(XPoint3 p) const;
  // Ends the chain: no previous wall, the count at 0, the database compacted when a junction asked.
  std::int16_t Fin();

  BlocRetenu fPrecedent;
  // The first wall of the chain under way.
  BlocRetenu fPremier;
  std::uint8_t fCompacter = 0;
};
