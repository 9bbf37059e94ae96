// The document's perspective and section commands: their handler and the view light they shade with.
#pragma once

#include "foundation/XPoint.h"

// The direction of the infinite light of a view whose observer lies along `vue` from its target:
// 45° up from the view's horizontal part, turned 44° towards the right. A view straight up or
// down takes the north as its up direction.
XVecteur3 DirectionLumiereVue(XVecteur3 vue);

// Installs the document's perspective and section commands 27000 to 27014 in the dispatch chain.
void RegisterPersCommands();
