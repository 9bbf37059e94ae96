// The light a run's result is shaded with, chosen by the perspective settings.
#pragma once

#include "foundation/XPoint.h"

class PersParam;
class PrmPers;
class Projection;

// The direction of the infinite light of a view whose observer lies along `vue` from its target:
// 45° up from the view's horizontal part, turned 44° towards the right. A view straight up or
// down takes the north as its up direction.
XVecteur3 DirectionLumiereVue(XVecteur3 vue);

// Shades the run's result with the settings' light: the sun for shadow mode 1, the view light for
// mode 2; nothing for any other mode.
void OmbrerSelonReglages(PrmPers& prm, PersParam& settings, Projection& projection);
