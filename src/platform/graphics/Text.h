// Styled text: line breaking at a width, measurement, and drawing of a character range through a
// port, with the list of the fonts installed on the system.
#pragma once

#include "platform/graphics/Port.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The one style of a laid-out text. Lengths of the layout are in the unit of `size`
// (pixels when drawn on a port).
struct TextStyle {
  std::string fontName;  // a family name (Mac Roman); an unknown or empty name gives the default font
  double size = 12.0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool condensed = false;
  bool extended = false;
  PackedColor color = 0;
};

// Where and how a line of text is drawn on a port.
struct TextPlacement {
  PortPoint origin;            // left end of the baseline
  double baselineAngle = 0.0;  // radians, in the port's frame (growing angles turn clockwise on screen)
  // Lean of the letters: the top of a letter of height h moves by -sin(slant) h along the baseline
  // and its height becomes cos(slant) h. 0 draws upright letters.
  double slant = 0.0;
  // When positive, the spaces of the line are widened so that it spans this width.
  double justifiedWidth = 0.0;
};

// A text laid out in one style. Offsets and counts are in UTF-16 units. Carriage returns and line
// feeds end lines (a carriage return followed by a line feed ends one line).
class TextLayout {
 public:
  virtual ~TextLayout() = default;

  virtual const std::u16string& Text() const = 0;
  virtual const TextStyle& Style() const = 0;
  // A new style; the breaks found so far are kept.
  virtual void SetStyle(const TextStyle& style) = 0;

  // Breaks the text into lines no wider than width (only at the line ends of the text when width is
  // not positive) and answers the offsets at which the second and later lines start. A line broken
  // at a space keeps its trailing spaces.
  virtual const std::vector<std::uint32_t>& BreakLines(double width) = 0;
  virtual const std::vector<std::uint32_t>& Breaks() const = 0;

  // The advance of characters [first, first + count) set on one line, trailing spaces included and
  // line ends excluded.
  virtual double MeasureWidth(std::uint32_t first, std::uint32_t count) const = 0;

  // Draws characters [first, first + count) on one line of the port in the style's colour
  // (the background colour when the port erases). Line ends in the range draw nothing.
  virtual void Draw(Port& port, std::uint32_t first, std::uint32_t count, const TextPlacement& placement) const = 0;
};

// A port that keeps text as characters instead of painted letters (a picture being recorded):
// layouts hand it each line they would draw on it.
class TextPort {
 public:
  virtual ~TextPort() = default;
  virtual void DrawTextLine(std::u16string_view text, const TextStyle& style, const TextPlacement& placement) = 0;
};

// A layout of text in style; null when no graphics backend is installed.
std::unique_ptr<TextLayout> CreateTextLayout(std::u16string_view text, const TextStyle& style);

// The family names of the installed fonts that Mac Roman can spell, in that form, sorted, without
// duplicates; empty without a backend.
std::vector<std::string> InstalledFontNames();

// The number a font name takes unless another name forces it to move: the same on every run and
// machine, 1 to 32767; 0 for an empty name. Different names may share it, so a machine's fonts take
// their numbers from FontNumbers.
std::int16_t FontNumber(std::string_view name);

// Numbers for a set of font names, unique among the distinct names: numbers[i] belongs to names[i].
// Each name keeps its FontNumber unless a name before it in byte order has the same one; the names so
// displaced then take, in that order, the next number (32767 wraps to 1) that no name holds. Equal
// names share a number; an empty name gets 0, and so do the displaced names left when all are taken.
std::vector<std::int16_t> FontNumbers(const std::vector<std::string>& names);

}  // namespace platform
