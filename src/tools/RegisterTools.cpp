// The tool makers of this layer, by command number.
#include "tools/RegisterTools.h"

#include "shell/Fonction.h"
#include "tools/FonctionT.h"
#include "tools/FoncSelect.h"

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
  Register<FonctionT>(9998);
  RegisterOutilsSelectionEtVue();
}
