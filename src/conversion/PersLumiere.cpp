// The sun and the view light of shaded runs.
#include "conversion/PersLumiere.h"

#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "elements/building/Light.h"

#include <cmath>
#include <numbers>

XVecteur3 DirectionLumiereVue(XVecteur3 vue)
{
  if (vue.EstVide())
    vue = XVecteur3(0, 0, 1);
  XVecteur3 haut(0, 0, 1);
  XVecteur3 const horizontal(vue.x, vue.y, 0);
  // Only the horizontal part of the view says where the light turns from; a view with none
  // (straight up or down) turns from the north.
  if (horizontal.EstPresqueVide())
    haut = XVecteur3(0, 1, 0);
  else
    vue = horizontal;
  XVecteur3 droite = (-vue) ^ haut;
  droite.Normer(1);
  haut.Normer(1);
  vue.Normer(1);
  double const deg = std::numbers::pi / 180.0;
  return vue * std::sin(45 * deg) + (droite * std::cos(44 * deg) + haut * std::sin(44 * deg)) * std::cos(45 * deg);
}

void OmbrerSelonReglages(PrmPers& prm, PersParam& settings, Projection& projection)
{
  Light light;
  if (settings.fShadowMode == 1) {
    light.InitHeliodon(settings);
  } else if (settings.fShadowMode == 2) {
    XVecteur3 const direction = DirectionLumiereVue(projection.GetObs().GetVecteur(projection.GetCible()));
    light.InitInfini(direction, settings);
  } else {
    return;
  }
  light.Ombrer(prm);
}
