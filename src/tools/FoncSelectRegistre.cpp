// The makers of the selection, manipulation and view tools, by command number.
#include "tools/FoncGreen.h"
#include "tools/FoncGrille.h"
#include "tools/FoncManipulation.h"
#include "tools/FoncPipette.h"
#include "tools/FoncSelect.h"
#include "tools/FoncVue.h"
#include "tools/FoncZoom.h"

#include <initializer_list>
#include <memory>

namespace {

// The command number travels through the maker into the Tool constructor, so one class can serve
// several commands and choose its behaviour by number: FoncSelect built with 9996 turns the
// selection, with 9997 it moves it.
template <class Tool>
void Enregistre(std::initializer_list<std::uint32_t> commands)
{
  for (std::uint32_t command : commands)
    RegisterToolMaker(command, [](std::uint32_t c) { return std::unique_ptr<Fonction>(std::make_unique<Tool>(c)); });
}

// For tools whose constructor takes no command: the maker drops the number it is handed, so a Tool
// listed here cannot tell which number created it.
template <class Tool>
void EnregistreSansNumero(std::initializer_list<std::uint32_t> commands)
{
  for (std::uint32_t command : commands)
    RegisterToolMaker(command, [](std::uint32_t) { return std::unique_ptr<Fonction>(std::make_unique<Tool>()); });
}

}  // namespace

// No number stands in two lists, so the order of the calls does not matter; a number added here
// must keep that.
void RegisterOutilsSelectionEtVue()
{
  Enregistre<FoncSelect>({105, 110, 316, 9996, 9997});
  Enregistre<FoncManipulation>({11000, 11003, 11005, 11010, 11016, 11017, 11019, 11020});
  Enregistre<FoncManipulation3>({11001, 11004, 11012, 11013});
  Enregistre<FoncManipulation1>({11002, 11007, 11008, 11015});
  Enregistre<FoncPers>({27000, 27012});
  Enregistre<FoncAxo>({27013});
  Enregistre<FoncChoixGreen>({32010, 32011, 32016, 32019});
  Enregistre<FoncChoixGreenPer>({32012});
  Enregistre<FoncChoixGreenH>({32239, 32251});
  EnregistreSansNumero<FoncChoixSensGreen>({32018});
  EnregistreSansNumero<FoncGreen3Pt>({32014});
  Enregistre<FoncZoom>({31012});
  Enregistre<FoncZoomP>({31014, 31015, 31016, 31017});
  Enregistre<FoncZoomD>({31044});
  Enregistre<FoncDefineGrid>({31029, 31036});
  Enregistre<FoncCoup>({32204, 32207});
  Enregistre<FoncChoixProj>({32219});
  Enregistre<FoncCadrerPrint>({32305});
  Enregistre<FoncPipette>({31054, 31055});
}
