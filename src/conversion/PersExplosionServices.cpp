// The take-off's measures of rooms and wall blocks, and the registration of the engine's services
// for element kinds.
#include "conversion/PersExplosionServices.h"
#include "conversion/PersInterFamille.h"

#include "elements/building/Bloc.h"
#include "elements/drafting/ContourEngine.h"
#include "elements/drafting/Salle.h"
#include "conversion/MetreServices.h"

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
