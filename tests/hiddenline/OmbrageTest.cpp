// The shadow pass's colouring through the registered interface: every primitive of a group, nested
// groups included, takes the law's colour at its own points.
#include "EngineObjectSupport.h"

#include "elements/building/Light.h"
#include "elements/building/OmbrageServices.h"
#include "hiddenline/core/PersFac.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersSeg.h"

#include <gtest/gtest.h>

// Builds a group holding one segment and a nested group with a facet and a point, has the
// registered service colour it with a fixed ColorLight, then walks both levels to read the colours
// back. Registration comes first, because the service is fetched from the registry. The walk takes
// the nested group as the only child that is not a segment.
TEST(OmbrageServicesTest, ColoursEveryPrimitiveOfTheGroupAndItsSubGroupsByTheLaw)
{
  RegisterOmbrageServices();
  OmbrageServices* services = OmbrageServicesRegistration::Get();
  ASSERT_NE(services, nullptr);
  ObjetsTest g;
  g.group->AjouteSeg(XPoint3(0, 0, 0), XPoint3(10, 0, 0), Couleur(0x123456));
  PersGroupe* sub = g.group->GetSGroupe();
  ASSERT_NE(sub, nullptr);
  XPoint3 const square[4] = {XPoint3(0, 0, 0), XPoint3(10, 0, 0), XPoint3(10, 10, 0), XPoint3(0, 10, 0)};
  sub->AjouteFac(square, Couleur(0xABCDEF));
  sub->AjoutePnt(XPoint3(5, 5, 5), Couleur(0x00FF00));
  g.group->AjouteLeSuivant();

  ColorLight law;
  law.InitObjetFixe();
  services->Colorer(*g.group, law);

  int seen = 0;
  for (PersObj* o = g.group->GetFirst(); o; o = g.group->GetNext(o)) {
    if (o->GetType() == PersObj::kSegment) {
      auto* s = static_cast<PersSeg*>(o);
      EXPECT_EQ(s->GetCouleurDebut(), 0x123456u);
      EXPECT_EQ(s->GetCouleurFin(), 0x123456u);
      ++seen;
      continue;
    }
    ASSERT_EQ(o->GetType(), PersObj::kGroupe);
    auto* inner = static_cast<PersGroupe*>(o);
    for (PersObj* c = inner->GetFirst(); c; c = inner->GetNext(c)) {
      if (c->GetType() == PersObj::kFacette) {
        // A facet is coloured per corner, so each of the four is read; one corner left out would
        // show its index.
        for (std::int32_t i = 0; i < 4; ++i)
          EXPECT_EQ(static_cast<PersFac*>(c)->GetCouleurCoin(i), 0xABCDEFu) << i;
        ++seen;
      } else if (c->GetType() == PersObj::kPoint) {
        EXPECT_EQ(static_cast<PersPnt*>(c)->GetCouleur(), 0x00FF00u);
        ++seen;
      }
    }
  }
  // One segment, one facet and one point must have been reached, so a walk that finds nothing
  // cannot pass.
  EXPECT_EQ(seen, 3);
}
