// The stroke font "Roman" of texts drawn through OpenGL, read from the program's resources.
#pragma once

#include <cstdint>
#include <vector>

// One character of a stroke font: how far the pen moves after it and the runs of joined points it draws.
struct StrokeGlyph {
  struct Point {
    float x = 0.0f;
    float y = 0.0f;
  };
  float advance = 0.0f;
  std::vector<std::vector<Point>> strokes;
};

// The printable ASCII characters (32 to 126) as pen strokes, in units where the full height above the
// baseline is kFullHeight and the baseline lies at y = 0.
class StrokeFont {
public:
  static constexpr double kFullHeight = 119.05;
  static constexpr std::uint32_t kResourceId = 1000;

  // The font of resource 'STRK' 1000, read on first use; empty when the resource is missing.
  static const StrokeFont& Roman();

  // Reads the text form of the resource; lines it cannot read are left out.
  static StrokeFont Parse(const char* text, std::size_t size);

  // The glyph of a byte; null for a byte outside the printable characters or missing from the font.
  const StrokeGlyph* Glyph(unsigned char c) const;
  std::size_t GlyphCount() const;

private:
  static constexpr int kFirst = 32;
  static constexpr int kLast = 126;
  std::vector<StrokeGlyph> fGlyphs = std::vector<StrokeGlyph>(kLast - kFirst + 1);
  std::vector<bool> fPresent = std::vector<bool>(kLast - kFirst + 1, false);
};
