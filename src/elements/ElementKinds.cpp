// Registration of the element kinds of the elements layer with the native file reader.
#include "elements/ElementKinds.h"

#include "database/BaseDD.h"
#include "database/KuvDocFile.h"
#include "elements/building/Accessoire3D.h"
#include "elements/building/Bloc.h"
#include "elements/building/FrameLibrary.h"
#include "elements/building/Ouv.h"
#include "elements/building/Raccord.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Segment3.h"
#include "elements/drafting/Texte.h"

#include <algorithm>

namespace {

// The frame library an opening sizes itself by: the database's own frame list.
class FrameLibraryOfBase final : public FrameLibrary {
public:
  BaseDD* GetHuiBase(BaseDD* base, std::uint32_t n) override { return base ? base->GetHuiBase(n) : nullptr; }
};

}  // namespace

void RegisterElementKinds()
{
  static FrameLibraryOfBase frames;
  FrameLibraryRegistration::Set(&frames);
  RegisterElemKind(elemtype::kAccessoire3D, CurrentElemKind<Accessoire3D>());
  RegisterElemKind(elemtype::kBloc, CurrentElemKind<Bloc>());
  RegisterElemKind(elemtype::kOuv, CurrentElemKind<Ouv>());
  RegisterElemKind(elemtype::kRaccordL, CurrentElemKind<RaccordL>());
  RegisterElemKind(elemtype::kSegment3, CurrentElemKind<Segment3>());
  RegisterElemKind(elemtype::kCercle, CurrentElemKind<Cercle>());
  RegisterElemKind(elemtype::kPntB, CurrentElemKind<PntB>());
  RegisterElemKind(elemtype::kTexte, CurrentElemKind<Texte>());
  RegisterElemKind(Texte::kTypeAncien,
                   {[](void* place) -> ElemBase* { return new (place) Texte; },
                    [](ElemBase* e, TKuvFile* file) { return static_cast<Texte*>(e)->Read240905(file); },
                    std::uint32_t(sizeof(Texte))});
  // Code 16 holds both the T junction and the butt junction; the flag word read tells them apart.
  RegisterElemKind(elemtype::kRaccordT,
                   {[](void* place) -> ElemBase* { return new (place) RaccordT; },
                    [](ElemBase* e, TKuvFile* file) {
                      std::int16_t err = e->Read(file);
                      if (err == 0)
                        RaccordSelonDrapeau(static_cast<RaccordT*>(e));
                      return err;
                    },
                    std::uint32_t(std::max(sizeof(RaccordT), sizeof(Raccord0)))});
}
