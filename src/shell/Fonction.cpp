// The tool base's defaults and the registry of tool makers.
#include "shell/Fonction.h"

#include "foundation/Messages.h"
#include "shell/TKuVView.h"

#include <cstdio>
#include <map>

namespace {

std::map<std::uint32_t, ToolMaker>& Makers()
{
  static std::map<std::uint32_t, ToolMaker> makers;
  return makers;
}

}  // namespace

std::int16_t Fonction::IFonction(TKuvDoc* doc, std::uint32_t)
{
  fDoc = doc;
  fNbClics = 0;
  return 0;
}

std::string Fonction::GetTexte(std::uint32_t command, std::int32_t step) const
{
  return PromptOf(command, step);
}

std::string PromptOf(std::uint32_t command, std::int32_t step)
{
  // Each prompt line reads "COMMAND : STEP : TEXT"; the prompt is what follows the second colon.
  std::int16_t count = GetKuvNbFoncMessage();
  for (std::int16_t n = 1; n <= count; ++n) {
    const char* line = GetKuvFoncMessage(n);
    unsigned long c = 0;
    long s = 0;
    int used = 0;
    if (std::sscanf(line, "%lu : %ld :%n", &c, &s, &used) == 2 && used > 0 && c == command && s == step)
      return line + used;
  }
  return {};
}

void Fonction::RAZReticule()
{
  if (fView != nullptr)
    fView->KillOverlayWindow();
}

void RegisterToolMaker(std::uint32_t command, ToolMaker maker)
{
  if (maker)
    Makers()[command] = std::move(maker);
  else
    Makers().erase(command);
}

const ToolMaker* FindToolMaker(std::uint32_t command)
{
  auto it = Makers().find(command);
  return it == Makers().end() ? nullptr : &it->second;
}

void ClearToolMakers()
{
  Makers().clear();
}
