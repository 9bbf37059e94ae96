// What the element base asks of a drawing and of the OpenGL display lists.
#pragma once

#include "platform/system/Registration.h"

#include <cstdint>

class BaseDD;
class ElemBase;
class Element3D;
class EnvironnementTrv;
class Groupe;
class ProcAction;
class ProcDessin;
class TDessin;
struct XPoint3;
struct XVecteur3;

// The drawing (TDessin) as the element base uses it to draw and erase families. The drawing layer
// registers it; without it nothing is drawn.
class DessinServices {
public:
  virtual ~DessinServices() = default;
  virtual bool UseOpenGL(TDessin* d) = 0;
  virtual void BeginDrawing(TDessin* d, std::uint8_t mode) = 0;
  virtual void EndDrawing(TDessin* d, BaseDD* base) = 0;
  // Write mode 1 draws, 2 erases; the previous mode.
  virtual std::int16_t SetWrMode(TDessin* d, std::int16_t mode) = 0;
  virtual void SelectPen(TDessin* d, std::uint32_t lineType, std::uint32_t width, std::uint32_t colour) = 0;
  // Restarts the dash pattern of the lines that follow.
  virtual void RestartDash(TDessin* d) = 0;
  virtual void DrawMarker(TDessin* d, XPoint3 const* p, int kind, std::uint32_t colour) = 0;
  // Draws the axis-aligned box from min to max as a wall block.
  virtual void DrawBox(TDessin* d, XPoint3 const& min, XPoint3 const& max) = 0;
  virtual void GetPlanTravail(TDessin* d, XPoint3& origin, XVecteur3& normal) = 0;
  // The drawing's direct mode: on while the view draws its cross-hair and rubber bands.
  virtual bool IsDirectMode(TDessin* d) = 0;
  virtual ProcDessin* GetProcDessin(TDessin* d) = 0;
};

// OpenGL display lists of elements, in the running program's context. The OpenGL layer registers
// it; without it no list is made and destroying an element deletes nothing.
class DisplayListServices {
public:
  virtual ~DisplayListServices() = default;
  // A new list name, 0 when none could be had.
  virtual std::uint32_t GenList() = 0;
  virtual void NewList(std::uint32_t name) = 0;
  virtual void EndList() = 0;
  virtual void DeleteList(std::uint32_t name) = 0;
};

// The element base's default drawing and explosion of families, and what a working environment
// reads from a drawing: the bodies that need the drawing's own types. The drawing layer installs
// them as soon as a drawing visitor exists, start-up or not; before that an element has nothing to
// draw on, so the defaults draw nothing, explode nothing and read nothing.
class ElemDessinServices {
public:
  virtual ~ElemDessinServices() = default;
  virtual void TraceFamille(ElemBase& e, TDessin* d) = 0;
  virtual void EffaceFamille(ElemBase& e, TDessin* d) = 0;
  virtual void TraceGL(ElemBase& e, ProcDessin* p) = 0;
  virtual std::int32_t DoExplosionFamille(ElemBase const& e, ProcAction& p) = 0;
  virtual std::int32_t DoTrace(ElemBase const& e, ProcDessin& p) = 0;
  virtual std::int32_t DoTraceFamille(ElemBase const& e, ProcDessin& p) = 0;
  virtual std::int32_t DoExplosionGreenFamille(ElemBase const& e, ProcDessin& p) = 0;
  virtual std::int32_t DoTraceGreenFamille(ElemBase const& e, ProcDessin& p) = 0;
  virtual void TraceEncombrement(Element3D& e, TDessin* d) = 0;
  virtual void TraceGroupe(Groupe& g, TDessin* d) = 0;
  // Copies the view's settings from d into env: origin, scale, working plane, eye, target, types.
  virtual void ReadDessin(EnvironnementTrv& env, TDessin* d) = 0;
};

using DessinRegistration = platform::Registration<DessinServices>;
using DisplayListRegistration = platform::Registration<DisplayListServices>;
using ElemDessinRegistration = platform::Registration<ElemDessinServices>;
