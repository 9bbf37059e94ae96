// Registration of the element kinds of the elements layer with the native file reader.
#include "elements/ElementKinds.h"

#include "database/BaseDD.h"
#include "database/KuvDocFile.h"
#include "elements/building/Accessoire2D.h"
#include "elements/building/Accessoire3D.h"
#include "elements/building/Bloc.h"
#include "elements/building/FrameLibrary.h"
#include "elements/building/MultiFace.h"
#include "elements/building/Ouv.h"
#include "elements/building/Raccord.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/CotationA.h"
#include "elements/drafting/CotationL.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/Salle.h"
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
  RegisterElemKind(elemtype::kAccessoire2D, CurrentElemKind<Accessoire2D>());
  RegisterElemKind(Accessoire2D::kType040600, OlderElemKind<Accessoire2D, &Accessoire2D::Read040600>());
  RegisterElemKind(Accessoire2D::kType030300, OlderElemKind<Accessoire2D, &Accessoire2D::Read030300>());
  RegisterElemKind(elemtype::kBloc, CurrentElemKind<Bloc>());
  RegisterElemKind(elemtype::kOuv, CurrentElemKind<Ouv>());
  RegisterElemKind(elemtype::kRaccordL, CurrentElemKind<RaccordL>());
  RegisterElemKind(elemtype::kSegment3, CurrentElemKind<Segment3>());
  RegisterElemKind(elemtype::kCercle, CurrentElemKind<Cercle>());
  RegisterElemKind(elemtype::kPntB, CurrentElemKind<PntB>());
  RegisterElemKind(elemtype::kTexte, CurrentElemKind<Texte>());
  // A mesh's items follow its object and are larger in memory than on disk: room for the largest.
  const auto buildMesh = [](void* place) -> ElemBase* { return new (place) MultiFace; };
  const std::uint32_t meshRoom = std::max<std::uint32_t>(sizeof(MultiFace), MultiFace::CalculTailleMax());
  RegisterElemKind(elemtype::kMultiFace, {buildMesh, [](ElemBase* e, TKuvFile* file) { return e->Read(file); }, meshRoom});
  RegisterElemKind(MultiFace::kTypeAncien,
                   {buildMesh,
                    [](ElemBase* e, TKuvFile* file) { return static_cast<MultiFace*>(e)->Read151099(file); },
                    meshRoom});
  RegisterElemKind(Texte::kTypeAncien, OlderElemKind<Texte, &Texte::Read240905>());
  RegisterElemKind(elemtype::kCotationL, CurrentElemKind<CotationL>());
  RegisterElemKind(elemtype::kCotationA, CurrentElemKind<CotationA>());
  RegisterElemKind(CotationA::kTypeAncien, OlderElemKind<CotationA, &CotationA::Read260199>());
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
