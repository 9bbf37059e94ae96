// A harness with small wall blocks and openings built directly in the database, and opening
// settings sized to them.
#pragma once

#include "ToolHarness.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/PntC.h"
#include "database/PrefRecords.h"
#include "drawing/TDessin.h"
#include "database/Param.h"
#include "database/Preference.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"

#include <algorithm>
#include <new>

namespace kuvtest {

class OuvToolsFixture : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    settings = doc->GetPreferences()->fOuvParam;
    settings->fWidth.Set(100);
    settings->fHeight.Set(120);
    settings->fSill.Set(80);
    // Snapping while the pointer moves, so that the opening tools see the opening under it.
    doc->GetPreferences()->fPrefSnap->fFly = 1;
  }

  // A wall block over the box [x0, x1] × [y0, y1] × [z0, z1], added without undo; its id.
  std::uint32_t AddWall(double x0, double x1, double y0, double y1, double z0, double z1)
  {
    BaseDD& base = Base();
    XPoint3 bottom[4] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}};
    XPoint3 top[4] = {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    auto* wall = new (base.GetNouveau(sizeof(Bloc))) Bloc;
    wall->SetTailleMax(sizeof(Bloc));
    wall->SetTaille(sizeof(Bloc));
    wall->IBloc(bottom, top, &base, doc->GetPreferences()->fElemParam, 0);
    base.AjouterElement(wall, 0, 0);
    base.Unlock();
    return base.GetNbElem();
  }

  // An opening of wall over x in [x0, x1], z in [z0, z1], through the wall's thickness y0 to y1.
  std::uint32_t AddOuv(std::uint32_t wallId, double x0, double x1, double y0, double y1, double z0, double z1)
  {
    BaseDD& base = Base();
    XPoint3 bottom[4] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}};
    XPoint3 top[4] = {{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
    auto* opening = new (base.GetNouveau(sizeof(Ouv))) Ouv;
    opening->SetTailleMax(sizeof(Ouv));
    opening->SetTaille(sizeof(Ouv));
    opening->IOuv(bottom, top, &base, doc->GetPreferences()->fElemParam, 0, wallId);
    base.AjouterElement(opening, 0, 0);
    const std::uint32_t id = base.GetNbElem();
    base.GetElem(wallId)->MiseAJourFamille(1);
    base.Unlock();
    return id;
  }

  // Clicks at p with the constrained point lying on element id, as snapping onto it gives; the
  // tool's feedback runs first, as at a pointer move.
  void ClickOn(std::uint32_t id, XPoint3 p)
  {
    PntC c;
    c.Init(ePointProche, &p, id, 0, 0, 0, nullptr, 0, 0);
    Fonction* tool = Tool();
    static std::int32_t nextPixel = 0;
    XPoint2 viewPoint(p.x + 1e-3 * ++nextPixel, p.y);
    tool->SetLastPntS(viewPoint, c, &Base(), Dessin().GetProj());
    tool->SetCurPt(p);
    tool->Reticule(p);
    Base().Unlock();
    doc->DoTrackMouseBegin(p);
    doc->DoTrackMouseEnd(p);
  }

  Ouv* OuvN(std::uint32_t id)
  {
    ElemBase* e = Base().GetElem(id);
    return e != nullptr && e->GetType() == elemtype::kOuv ? static_cast<Ouv*>(e) : nullptr;
  }

  struct Boite {
    XPoint3 min;
    XPoint3 max;
  };
  static Boite BoiteDe(const BlocGeo& g)
  {
    Boite b{g.GetPtBas(0), g.GetPtBas(0)};
    for (std::uint32_t i = 0; i < 4; ++i)
      for (const XPoint3& p : {g.GetPtBas(i), g.GetPtHaut(i)}) {
        b.min = XPoint3(std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z));
        b.max = XPoint3(std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z));
      }
    return b;
  }

  OuvParam* settings = nullptr;
};

}  // namespace kuvtest
