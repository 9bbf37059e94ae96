// The pick volume's answer for one element: the element's own line-of-sight test.
#include "database/ViseurRecherche.h"

#include "database/ElemBase.h"

bool ViseurRecherche::IsInSight(ElemBase* e) { return e && e->IsInSight(fViseur); }
