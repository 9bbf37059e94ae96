// What an engine object's origin element gives it: the element itself and the settings an element
// written back from the object receives.
#include "hiddenline/core/Attribut.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/Param.h"
#include "foundation/BilanPers.h"

ElemBase* Attribut::GetElemOrigine() const
{
  if (fBase == nullptr) {
    gBilanPers.SetBug(143, __LINE__, "Source/S2/Pers/S/PersAttr", "Attribut");
    return nullptr;
  }
  return fId != 0 ? fBase->GetElem(fId) : nullptr;
}

void Attribut::GetElemParam(ElemParam* param) const
{
  ElemBase* origin = fBase != nullptr && fId != 0 ? fBase->GetElem(fId) : nullptr;
  if (origin != nullptr) {
    origin->GetElemParam(param);
  } else {
    param->fLayer.Set(1);
    param->fReference.Set(0);
    param->fDrawings = DFlag();
    param->fPlane.Set(0);
  }
  param->fOption1 = 0;
  param->fOption2 = 0;
  if (fBase != nullptr)
    fBase->Unlock();
}
