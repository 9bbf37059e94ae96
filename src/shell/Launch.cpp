// The process-wide launch and quit steps, the journal, the shortcut keys and the menu bar resource.
#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/Preference.h"
#include "foundation/Fontes.h"
#include "foundation/Messages.h"
#include "hiddenline/core/InitPers.h"
#include "platform/framework/Menus.h"
#include "platform/system/Resources.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuvDoc.h"
#include "widgets/BPopMenu.h"

#include <cstring>
#include <filesystem>
#include <sstream>

std::array<ShortcutKey, kShortcutCount> gShortcutKeys{};

namespace {

// The messages that name a launch step that failed.
constexpr std::int16_t kFailPreferences = 120;
constexpr std::int16_t kFailElements = 121;
constexpr std::int16_t kFailDatabase = 122;
constexpr std::int16_t kFailGlobals = 123;

// The character of each shortcut entry in table order (0: the entry stays empty).
constexpr unsigned char kShortcutChars[kShortcutCount] = {
    8,   127, 27,  '<', '>', 28,  29,  30,  31,  'C', 'c', 'N', 'n', 'M', 'm', 'E', 'e', 'R',
    'r', 'T', 't', 'A', 'a', 'W', 'w', 'D', 'd', 'H', 'h', 'G', 'g', 'S', 's', 'K', 'k', 'I',
    'i', 'y', 0,   'X', 'x', 'O', 'o', 'P', 'p', 'L', 'l', 'Z', 'z', 'V', 'v', 'f', 'F', 0xC4,
    0xE1, '1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '=', ' ', '*', '+', '-'};

// One line of the menu resource split into words; a quoted text is one word.
std::vector<std::string> Words(const std::string& line)
{
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
    } else if (line[i] == '"') {
      std::size_t end = line.find('"', i + 1);
      if (end == std::string::npos)
        return {};
      words.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      std::size_t end = line.find_first_of(" \t", i);
      words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
      i = end == std::string::npos ? line.size() : end;
    }
  }
  return words;
}

// A key marked "single" is typed alone in the drawing view; the others go with Command.
std::uint16_t Modifiers(const std::string& list)
{
  std::uint16_t m = list.find("single") != std::string::npos ? 0 : platform::kCommandKey;
  if (list.find("shift") != std::string::npos)
    m |= platform::kShiftKey;
  if (list.find("option") != std::string::npos)
    m |= platform::kOptionKey;
  if (list.find("control") != std::string::npos)
    m |= platform::kControlKey;
  return m;
}

}  // namespace

void FillShortcutKeys()
{
  for (std::size_t i = 0; i < kShortcutCount; ++i) {
    gShortcutKeys[i] = {};
    if (kShortcutChars[i] != 0)
      gShortcutKeys[i] = {1, kShortcutChars[i], 0};
  }
}

std::int16_t RunLaunchSteps(const std::vector<LaunchStep>& steps)
{
  for (const LaunchStep& step : steps)
    if (step.run() != 0)
      return step.failure;
  return 0;
}

std::int16_t TKuvDoc_AtLaunch()
{
  auto always = [](auto work) {
    return [work] {
      work();
      return std::int16_t{0};
    };
  };
  const std::vector<LaunchStep> steps = {
      {0, always([] {
         std::error_code error;
         TKuvDoc::WriteJournalES(std::filesystem::read_symlink("/proc/self/exe", error).string().c_str(), "Launch KUV");
       })},
      {0, always([] { LoadMessageTables(); })},
      {0, always([] { gFontes.Init(); })},
      {kFailPreferences, [] { return PreferenceApp::InitGlobalsPrefsKuv(); }},
      {kFailElements, [] { return ElemBase::AtLaunch(); }},
      {kFailDatabase, [] { return BaseDD::AtLaunch(); }},
      {0, always([] {
         FillShortcutKeys();
         std::snprintf(gNewAsFirtsItem, sizeof gNewAsFirtsItem, "%s", GetKuvMessage(403));
         std::snprintf(gCurrentAsFirtsItem, sizeof gCurrentAsFirtsItem, "%s", GetKuvMessage(422));
       })},
      // Without its work zone the program runs; each hidden-line run then tries to start the engine
      // again, and refuses with a message while it cannot.
      {0, always([] { InitPers(); })},
      {kFailGlobals, [] { return InitGlobals(); }},
      // Every screen has millions of colours: pressed buttons are never drawn inverted.
      {0, always([] { gPref->fInversePictButton = 0; })},
  };
  return RunLaunchSteps(steps);
}

std::int16_t TKuvDoc_AtExit()
{
  FreeMessageTables();
  ElemBase::AtExit();
  BaseDD::AtExit();
  DeleteBufPers();
  if (gPref != nullptr)
    PreferenceApp::ReleaseGlobalsPrefsKuv();
  TKuvDoc::WriteJournalES(nullptr, "Quit KUV");
  return 0;
}

int LoadMenuBar()
{
  std::optional<std::string_view> text = platform::GetTextResource(platform::FourCC("MBAR"), 128);
  if (!text)
    return -1;
  platform::TMenuBar& bar = platform::GetMenuBar();
  bar.Clear();
  std::istringstream in{std::string(*text)};
  std::string line;
  int number = 0;
  std::int16_t menu = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line.rfind("//", 0) == 0)
      continue;
    std::vector<std::string> w = Words(line);
    if (w.empty())
      return number;
    if (w[0] == "menu" && w.size() == 3) {
      menu = static_cast<std::int16_t>(std::stoi(w[1]));
      bar.AddMenu(menu, w[2]);
      continue;
    }
    platform::MenuItem item;
    if (w[0] == "-") {
      item.separator = true;
    } else {
      if (w.size() < 2 || menu == 0)
        return number;
      item.command = std::stoi(w[0]);
      item.text = w[1];
      if (w.size() >= 3)
        item.key = static_cast<char16_t>(w[2] == "space" ? ' ' : w[2][0]);
      if (w.size() >= 4)
        item.keyModifiers = Modifiers(w[3]);
    }
    bar.InsertItem(menu, 32767, item);
  }
  bar.SetRedoCommand(10102);
  return 0;
}
