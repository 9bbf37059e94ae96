// The tool makers of this layer, by command number.
#include "tools/RegisterTools.h"

#include "shell/Fonction.h"
#include "tools/FoncBloc.h"
#include "tools/FoncCrBloc.h"
#include "tools/FoncDeformerBloc.h"
#include "tools/FoncRotationChaine.h"
#include "tools/FoncRaccord.h"
#include "tools/FonctionT.h"
#include "tools/FoncSelect.h"
#include "tools/KbdPnt3Dialog.h"

#include <memory>

namespace {

template <class Tool>
void Register(std::uint32_t command)
{
  RegisterToolMaker(command, [](std::uint32_t c) { return std::unique_ptr<Fonction>(std::make_unique<Tool>(c)); });
}

}  // namespace

void RegisterTools()
{
  static KbdPnt3Editor editor;
  ClickPointEditorRegistration::Set(&editor);
  Register<FonctionT>(9998);
  Register<FoncReprendBloc>(1002);
  for (std::uint32_t command : {1003u, 1024u})
    Register<FoncBloc4Pt>(command);
  for (std::uint32_t command : {1004u, 1012u})
    Register<FoncBloc2Pt>(command);
  Register<FoncBlocCentre>(1005);
  for (std::uint32_t command = 1020; command <= 1023; ++command)
    Register<FoncBloc3Pt>(command);
  RegisterOutilsSelectionEtVue();
  for (std::uint32_t command : {330u, 23008u})
    Register<FoncRaccordL>(command);
  for (std::uint32_t command : {331u, 23009u})
    Register<FoncRaccordT>(command);
  Register<FoncRaccord0>(332);
  for (std::uint32_t command : {1000u, 1001u})
    Register<FoncCrBlocChaine>(command);
  for (std::uint32_t command : {1006u, 1007u, 1008u, 1009u, 1010u, 1013u, 1015u, 1016u, 1017u, 1019u})
    Register<FoncDeformerBloc>(command);
  Register<FoncEdit3Z>(1018);
  Register<FoncDeformerBlocLasso>(1014);
  for (std::uint32_t command : {11014u, 11018u})
    Register<FoncRotationChaine>(command);
}
