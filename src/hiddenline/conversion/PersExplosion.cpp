// Wall-block measures for the quantity take-off, and the take-off's measures of rooms.
#include "hiddenline/conversion/PersExplosionServices.h"
#include "hiddenline/conversion/PersInterFamille.h"

#include "elements/building/Bloc.h"
#include "elements/drafting/Salle.h"
#include "hiddenline/conversion/MetreServices.h"
#include "hiddenline/core/PFace4.h"

// With apex B0, the pyramids over the three faces that do not hold it fill the block.
double Bloc::GetMesureVolume() const
{
  XPoint3 c[8];
  for (std::uint32_t i = 0; i < 8; ++i)
    GetPt(&c[i], i);
  XPoint3 const& apex = c[0];
  // Lateral face 2 (B2 B3 H3 H2), lateral face 1 (B1 B2 H2 H1) and the top (H0 H1 H2 H3).
  int const corners[3][4] = {{2, 3, 7, 6}, {1, 2, 6, 5}, {4, 5, 6, 7}};
  PFace4 faces[3];
  for (int f = 0; f < 3; ++f)
    faces[f].Init(c[corners[f][0]], c[corners[f][1]], c[corners[f][2]], c[corners[f][3]]);
  double volume = 0.0;
  for (PFace4 const& f : faces)
    volume += f.GetMesureVolumePyramide(apex);
  return volume;
}

namespace {

// The rows of rooms and the volumes of wall blocks as the take-off lists them.
class MetreKinds final : public MetreServices {
public:
  bool GetPiece(ElemBase& room, PieceMetre& out) override
  {
    if (room.GetType() != elemtype::kContourPiece)
      return false;
    auto const& piece = static_cast<ContourPiece const&>(room);
    char text[256] = {};
    piece.GetTexteHauteurMoyenne(text);
    out.hauteurMoyenne = text;
    piece.GetTextePerimetre(text);
    out.perimetre = text;
    out.surface = piece.GetValeurSurface();
    out.volume = piece.GetValeurVolume();
    piece.GenererTexte(text);
    out.texte = text;
    return true;
  }
  double GetMesureVolume(ElemBase& bloc) override
  {
    return bloc.GetType() == elemtype::kBloc ? static_cast<Bloc const&>(bloc).GetMesureVolume() : 0.0;
  }
};

}  // namespace

void RegisterKindsEngineServices()
{
  static MetreKinds metre;
  MetreServicesRegistration::Set(&metre);
  RegisterContourEngine();
  RegisterInterBipServices();
}
