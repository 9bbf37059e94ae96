// The tool makers of this layer, by command number.
#include "tools/RegisterTools.h"

#include "shell/Fonction.h"
#include "tools/FoncBloc.h"
#include "tools/FoncCouper.h"
#include "tools/FoncOuv.h"
#include "tools/FoncOuvEdit.h"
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
  for (std::uint32_t command : {1100u, 1120u})
    Register<FoncCrOuv>(command);
  Register<FoncCrOuv2Pt>(1119);
  Register<FoncCrOuv4Pt>(1118);
  Register<FoncCrOuvHui>(1121);
  for (std::uint32_t command : {1101u, 1102u, 1122u})
    Register<FoncDeformerOuv>(command);
  Register<FoncReprendOuv>(1106);
  Register<FoncEditOuv>(1107);
  Register<FoncEffaceOuv>(1117);
  for (std::uint32_t command : {23000u, 23001u, 23002u, 23010u})
    Register<FoncCouperBloc>(command);
  Register<FoncCouperSelection>(23003);
}
