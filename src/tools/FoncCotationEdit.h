// The dimension editing tools: moving a dimension text, putting texts back at their default place,
// and removing a dimension point.
#pragma once

#include "tools/FonctionT.h"

#include <cstdint>
#include <functional>

class Cotation;

// Base of the three: the dimension picked, and the edit of one dimension in place after an undo
// snapshot, refused for a dimension built from its history.
class FoncEditCotation : public FonctionT {
public:
  using FonctionT::FonctionT;
  std::uint32_t GetCotation() const { return fCotation; }

protected:
  // Asks question 157 and answers true when element id carries a construction history; false
  // when it is gone too. The database is left unlocked.
  bool AvecHistorique(std::uint32_t id);
  // Takes the snapshot, erases dimension id, lets change edit it, draws it again and answers
  // change's answer; -1 when the dimension is gone.
  std::int16_t Edite(std::uint32_t id, const std::function<std::int16_t(Cotation&)>& change);

  std::uint32_t fCotation = 0;
};

// Moves the text of the sub-dimension nearest to click 1, or of an angular dimension, to click 2
// (1509).
class FoncDepTextCot : public FoncEditCotation {
public:
  explicit FoncDepTextCot(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // Moves one text of c from reference to target, in memory: 0, or 255 for another kind.
  static std::uint8_t RecalculCote(Cotation* c, XPoint3 reference, XPoint3 target);
};

// Puts back at its default place the text of the sub-dimension nearest to a click, or of every
// sub-dimension inside a dragged box (1510).
class FoncCentreTextCot : public FoncEditCotation {
public:
  explicit FoncCentreTextCot(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

private:
  std::int16_t CentreUne(const XPoint3& p);
  std::int16_t CentreLasso(XPoint3 p1, XPoint3 p2);
};

// Removes the dimension point nearest to the click, joining the sub-dimensions on either side
// (1515).
class FoncSupSousCot : public FoncEditCotation {
public:
  explicit FoncSupSousCot(std::uint32_t command);
  std::int16_t Do() override;
};
