// Fills on a view's drawing what its clip lists leave of a face, as an engine face fills its pieces.
#include "conversion/PersRemplissage.h"

#include "drawing/TDessin.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/ClipVueEngine.h"

#include <vector>

namespace {

// Fills each visible piece with the face's colour in the plain brush, the drawing's brush kept.
class RemplissageDessin final : public FaceFiller {
public:
  void Fill(TDessin* dessin, XPoint3 const* points, std::int32_t n, std::uint32_t couleur) override
  {
    if (dessin == nullptr || points == nullptr || n < 3)
      return;
    std::uint32_t const motif = dessin->GetPattern();
    std::uint32_t const plume = dessin->GetColor();
    Attribut face;
    face.Init();
    face.SetCouleurFac(couleur);
    face.SelectBrush(dessin);
    std::vector<XPoint3> piece(points, points + n);
    dessin->FillArea(piece.data(), n);
    dessin->SelectBrush(motif, plume);
  }
};

}  // namespace

void RegisterFaceFiller()
{
  static RemplissageDessin filler;
  FaceFillerRegistration::Set(&filler);
}
