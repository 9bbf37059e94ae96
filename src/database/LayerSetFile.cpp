// The layer-set file: written from the layer list, read back into it by position.
#include "database/LayerSetFile.h"

#include "database/Calque.h"
#include "foundation/BDate.h"
#include "platform/system/File.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

// Elements name their layer in 16 bits: no layer beyond that number can be used.
constexpr std::uint32_t kMostLayers = std::numeric_limits<std::uint16_t>::max();
constexpr std::string_view kLayerWord = "LAYERS[]:";
// A file larger than any list of that many layers is not a layer-set file.
constexpr std::int32_t kLargestFile = 64 * 1024 * 1024;

bool IsBlank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The first blank-separated word of a line and the offset just past it.
std::string_view FirstWord(std::string_view line, std::size_t& end)
{
  std::size_t start = 0;
  while (start < line.size() && IsBlank(line[start]))
    ++start;
  end = start;
  while (end < line.size() && !IsBlank(line[end]))
    ++end;
  return line.substr(start, end - start);
}

// A whole number at the front of text after blanks, in base (0: by its prefix, as C reads "%li");
// the offset past it, or nothing when there is no number or it does not fit in a long.
bool ReadNumber(std::string_view line, std::size_t& pos, int base, long& value)
{
  std::size_t start = pos;
  while (start < line.size() && IsBlank(line[start]))
    ++start;
  // The number's text, copied so that the conversion cannot run past the line.
  char digits[32];
  std::size_t n = 0;
  while (start + n < line.size() && n + 1 < sizeof digits && !IsBlank(line[start + n])) {
    digits[n] = line[start + n];
    ++n;
  }
  digits[n] = '\0';
  char* stop = nullptr;
  errno = 0;
  value = std::strtol(digits, &stop, base);
  if (stop == digits || errno == ERANGE)
    return false;
  pos = start + static_cast<std::size_t>(stop - digits);
  return true;
}

// The state and name of a layer line, when it is one with a state of 1, 2 or 3.
bool ReadLayerLine(std::string_view line, std::size_t wordEnd, std::int16_t& state, std::string& name)
{
  std::size_t pos = wordEnd;
  long index = 0;
  long value = 0;
  if (!ReadNumber(line, pos, 10, index) || !ReadNumber(line, pos, 0, value))
    return false;
  if (value < ECalque::kShown || value > ECalque::kHidden)
    return false;
  state = static_cast<std::int16_t>(value);
  // The name starts one character after the state: past the tab that separates them.
  name.clear();
  if (pos + 1 < line.size())
    name = line.substr(pos + 1, ECalque::kNameSize);
  return true;
}

// The layer at a position, appended when the list ends before it; null when none can be had.
ECalque* LayerAt(LCalque& layers, std::uint32_t position, LayerSetReadResult& result)
{
  if (position <= layers.GetNbElem())
    return static_cast<ECalque*>(layers.GetElement(position));
  if (position > kMostLayers || layers.AddECalque("") == 0)
    return nullptr;
  ++result.layersAdded;
  return static_cast<ECalque*>(layers.GetElement(position));
}

}  // namespace

std::string FormatLayerSetFile(LCalque& layers, std::string_view session)
{
  const std::uint32_t count = layers.GetNbElem();
  std::string text;
  text.reserve(256 + std::size_t(count) * (24 + ECalque::kNameSize));
  text += "//Session : ";
  text += session;
  text += "\n\n";
  text += "//\t'state': enabled=1|shown=2|hidden=3\n";
  text += "//\t'name' : 32 characters max \n";
  text += "//\tLAYERS[]: index\tstate name\n";
  for (std::uint32_t id = 1; id <= count; ++id) {
    auto* layer = static_cast<ECalque*>(layers.GetElement(id));
    if (layer == nullptr)
      continue;
    char name[256] = {};
    layer->GetName(name);
    char head[64];
    std::snprintf(head, sizeof head, "\tLAYERS[]: %05" PRIu32 "\t%#lx\t", id,
                  static_cast<unsigned long>(static_cast<std::uint16_t>(layer->GetState())));
    text += head;
    text += name;
    text += '\n';
  }
  layers.Unlock();
  text += "\nFIN\n";
  return text;
}

LayerSetReadResult ParseLayerSetFile(std::string_view text, LCalque& layers, bool add)
{
  LayerSetReadResult result;
  std::uint32_t position = add ? layers.GetNbElem() + 1 : 1;
  std::string name;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    // The line as the reader sees it, with its line feed.
    const std::string_view line = text.substr(start, next - start);
    start = next;
    if (line.size() > kLayerSetLineMax || line.size() <= 3)
      continue;
    std::size_t wordEnd = 0;
    const std::string_view word = FirstWord(line, wordEnd);
    if (word.empty() || word.front() == '/')
      continue;
    if (word != kLayerWord) {
      if (word.substr(0, 3) == "FIN")
        break;
      continue;
    }
    std::int16_t state = 0;
    if (!ReadLayerLine(line, wordEnd, state, name))
      continue;
    if (std::size_t feed = name.find('\n'); feed != std::string::npos)
      name.erase(feed);
    ECalque* layer = LayerAt(layers, position, result);
    if (layer == nullptr)
      continue;
    ++position;
    layer->SetName(name.c_str());
    layer->SetState(state);
    ++result.layersRead;
  }
  layers.Unlock();
  return result;
}

std::int16_t WriteLayerSetFile(const std::filesystem::path& file, LCalque& layers)
{
  return platform::ReplaceFileContents(file, FormatLayerSetFile(layers, DateAndTimeStr()));
}

std::int16_t ReadLayerSetFile(const std::filesystem::path& file, LCalque& layers, bool add,
                              LayerSetReadResult* result)
{
  platform::TFile input;
  input.Specify(file);
  if (std::int16_t err = input.OpenDataFork(platform::kReadPermission))
    return err;
  std::int32_t length = 0;
  std::int16_t err = input.GetDataLength(length);
  if (err == 0 && (length < 0 || length > kLargestFile))
    err = platform::kFileIOError;
  std::string text(static_cast<std::size_t>(err == 0 ? length : 0), '\0');
  if (err == 0) {
    std::int32_t count = length;
    err = input.ReadData(text.data(), count);
    if (err == 0 && count != length)
      err = platform::kFileIOError;
  }
  input.CloseFile();
  if (err != 0)
    return err;
  LayerSetReadResult read = ParseLayerSetFile(text, layers, add);
  if (result != nullptr)
    *result = read;
  return 0;
}
