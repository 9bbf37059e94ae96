// How the contour-line command makes a mesh of segments: the mesh kind implements it.
#pragma once

#include "foundation/XPoint.h"
#include "platform/system/Registration.h"

#include <cstdint>

class BaseDD;
class ElemBase;
class ElemParam;

// Makes meshes of bare segments (no faces) in a database. The mesh kind registers it; without it no
// contour-line mesh is made.
class MaillageFabrique {
public:
  virtual ~MaillageFabrique() = default;
  // Bytes of the record of a mesh with n points, m segments and no faces.
  virtual std::uint32_t TailleSegments(std::uint32_t n, std::uint32_t m) const = 0;
  // Builds at place, where size bytes were reserved in base, a mesh of n points and m segments and
  // no faces initialised with param, its record size and capacity size, element flag 2 set and the
  // colour given. The mesh is not added to base. Null when it cannot be initialised.
  virtual ElemBase* NouveauSegments(void* place, std::uint32_t size, BaseDD* base, ElemParam* param,
                                    std::uint32_t couleur, std::uint32_t n, std::uint32_t m) = 0;
  // Point i (from 0) and segment j (from 0) joining points a and b (from 0).
  virtual void SetPoint(ElemBase* mesh, std::uint32_t i, XPoint3 const& p) = 0;
  virtual void SetSegment(ElemBase* mesh, std::uint32_t j, std::uint32_t a, std::uint32_t b) = 0;
};

using MaillageFabriqueRegistration = platform::Registration<MaillageFabrique>;

// Registers the mesh kind's maker; RegisterElementServices calls it.
void RegisterMaillageFabrique();
