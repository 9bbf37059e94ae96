// Registration of the element kinds of the elements layer with the native file reader.
#include "elements/ElementKinds.h"

#include "database/KuvDocFile.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "elements/building/Raccord.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/ContourPiece.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Segment3.h"
#include "elements/drafting/Texte.h"

#include <algorithm>

namespace {

// ElemKind for a class read by the reader of one of its older layouts.
template <class Kind, std::int16_t (Kind::*Reader)(TKuvFile*)>
ElemKind OlderElemKind()
{
  return {[](void* place) -> ElemBase* { return new (place) Kind; },
          [](ElemBase* e, TKuvFile* file) { return (static_cast<Kind*>(e)->*Reader)(file); }, std::uint32_t(sizeof(Kind))};
}

}  // namespace

void RegisterElementKinds()
{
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
  RegisterElemKind(elemtype::kContour, CurrentElemKind<Contour>());
  RegisterElemKind(Contour::kTypeAncienEtape, OlderElemKind<Contour, &Contour::Read190606>());
  RegisterElemKind(Contour::kTypeAncien, OlderElemKind<Contour, &Contour::Read170200>());
  RegisterElemKind(elemtype::kContourPiece, CurrentElemKind<ContourPiece>());
  RegisterElemKind(ContourPiece::kTypeAncien, OlderElemKind<ContourPiece, &ContourPiece::Read190606>());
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
