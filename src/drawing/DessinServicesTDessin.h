// The drawing's side of what the element base asks of a drawing, and the box as a wall block.
#pragma once

#include "database/DessinServices.h"
#include "drawing/BlocTrace.h"

#include <array>

// The axis-aligned box between two opposite points as a block with every edge shown: bottom
// corners (a.x, a.y), (a.x, b.y), (b.x, b.y), (b.x, a.y) at a.z, the top ones at b.z.
class BoiteBloc : public BlocTrace {
public:
  BoiteBloc(XPoint3 const& a, XPoint3 const& b);

  std::uint32_t GetFlagElem() const override { return 0; }
  bool IsBoite() const override { return true; }
  std::int16_t GetPt8(XPoint3* p, std::uint32_t n) const override;
  std::uint32_t GetSegIndice(std::uint32_t* from, std::uint32_t* to) const override;
  // Where the working plane crosses the box's faces, one segment per face crossed.
  std::int32_t GetSegGreen(TDessin* d, XPoint3* from, XPoint3* to) const override;

private:
  std::array<XPoint3, 8> fCoins;
};

// Makes the drawing (TDessin) the one the element base draws with; answers the one it replaces.
DessinServices* RegisterDessinServices();

// The element base's default family drawing and explosion through the drawing's visitors and
// display lists, and the view's settings a working environment takes from a drawing.
class ElemDessinTDessin : public ElemDessinServices {
public:
  void TraceFamille(ElemBase& e, TDessin* d) override;
  void EffaceFamille(ElemBase& e, TDessin* d) override;
  void TraceGL(ElemBase& e, ProcDessin* p) override;
  std::int32_t DoExplosionFamille(ElemBase const& e, ProcAction& p) override;
  std::int32_t DoTrace(ElemBase const& e, ProcDessin& p) override;
  std::int32_t DoTraceFamille(ElemBase const& e, ProcDessin& p) override;
  std::int32_t DoExplosionGreenFamille(ElemBase const& e, ProcDessin& p) override;
  std::int32_t DoTraceGreenFamille(ElemBase const& e, ProcDessin& p) override;
  void TraceEncombrement(Element3D& e, TDessin* d) override;
  void TraceGroupe(Groupe& g, TDessin* d) override;
  void ReadDessin(EnvironnementTrv& env, TDessin* d) override;
};

// Installs ElemDessinTDessin when no implementation is installed, and keeps one a caller (a test)
// installed. Every element visitor does so on construction, so elements draw wherever there is a
// visitor or a drawing (which makes its visitors), whether the program's start-up ran or not.
void InstallElemDessinServices();
