// What the engine writes into a mesh element, for the mesh kind to implement.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>

class EqListe;

// A mesh element being filled with the visible pieces of engine surfaces.
class MaillagePers {
public:
  virtual ~MaillagePers() = default;
  // Adds a quadrilateral (two equal corners make a triangle); 0 when the mesh cannot take it.
  virtual std::int32_t AjouterFacette4(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c, XPoint3 const& d) = 0;
  // Adds the edge ab, filtered by the two mask lists.
  virtual void AddSegFiltre(XPoint3 const& a, XPoint3 const& b, EqListe& premier, EqListe& second) = 0;
};
