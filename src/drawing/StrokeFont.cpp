// Reading the stroke font from its text resource.
#include "drawing/StrokeFont.h"

#include "platform/system/Resources.h"

#include <charconv>
#include <string_view>

namespace {

// Skips blanks; false at the end of the line.
bool SkipBlanks(std::string_view line, std::size_t& at)
{
  // A carriage return counts as a blank, so lines that end in CR LF read the same as lines that
  // end in LF.
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r'))
    ++at;
  return at < line.size();
}

// On success `at` stands just past the number, ready for the next read. On failure `value` is
// untouched and `at` has moved over blanks at most.
bool ReadNumber(std::string_view line, std::size_t& at, float& value)
{
  if (!SkipBlanks(line, at))
    return false;
  const char* first = line.data() + at;
  const auto [end, ec] = std::from_chars(first, line.data() + line.size(), value);
  if (ec != std::errc())
    return false;
  at += static_cast<std::size_t>(end - first);
  return true;
}

// One line "code advance x,y x,y / x,y ..."; false when it does not read whole.
bool ReadGlyphLine(std::string_view line, int& code, StrokeGlyph& glyph)
{
  // For example "65 80 0,0 10,20 / 5,5" gives code 65, advance 80 and two strokes, of two points
  // and of one.
  std::size_t at = 0;
  float number = 0.0f;
  if (!ReadNumber(line, at, number))
    return false;
  code = static_cast<int>(number);
  if (!ReadNumber(line, at, glyph.advance))
    return false;
  std::vector<StrokeGlyph::Point> stroke;
  while (SkipBlanks(line, at)) {
    if (line[at] == '/') {
      ++at;
      if (stroke.empty())
        return false;
      glyph.strokes.push_back(std::move(stroke));
      // A moved-from vector has no guaranteed content, so it is emptied before the next stroke
      // uses it.
      stroke.clear();
      continue;
    }
    StrokeGlyph::Point p;
    // The comma must touch the x value, while blanks may stand before y.
    if (!ReadNumber(line, at, p.x) || at >= line.size() || line[at] != ',')
      return false;
    ++at;
    if (!ReadNumber(line, at, p.y))
      return false;
    stroke.push_back(p);
  }
  // The last stroke needs no closing slash. A line with no points at all still gives a glyph,
  // which only advances the pen.
  if (!stroke.empty())
    glyph.strokes.push_back(std::move(stroke));
  return true;
}

}  // namespace

const StrokeFont& StrokeFont::Roman()
{
  static const StrokeFont font = [] {
    const auto text = platform::GetTextResource(platform::FourCC("STRK"), kResourceId);
    return text ? Parse(text->data(), text->size()) : StrokeFont();
  }();
  return font;
}

StrokeFont StrokeFont::Parse(const char* text, std::size_t size)
{
  StrokeFont font;
  std::string_view rest(text, size);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    // A last line without a line feed leaves nothing to read, which ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.empty() || line.starts_with("//"))
      continue;
    int code = 0;
    StrokeGlyph glyph;
    // The range test comes before the code serves as an index. When two lines carry the same code,
    // the later one wins.
    if (!ReadGlyphLine(line, code, glyph) || code < kFirst || code > kLast)
      continue;
    font.fGlyphs[code - kFirst] = std::move(glyph);
    font.fPresent[code - kFirst] = true;
  }
  return font;
}

const StrokeGlyph* StrokeFont::Glyph(unsigned char c) const
{
  if (c < kFirst || c > kLast || !fPresent[c - kFirst])
    return nullptr;
  return &fGlyphs[c - kFirst];
}

std::size_t StrokeFont::GlyphCount() const
{
  std::size_t n = 0;
  for (bool present : fPresent)
    n += present ? 1 : 0;
  return n;
}
