// The picture recorder against opcode fixtures typed from the QuickDraw PICT 2 opcode table.
#include "database/HexFixture.h"
#include "platform/graphics/PictPort.h"
#include "platform/graphics/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <numbers>

namespace {

using Bytes = std::vector<std::uint8_t>;

// An image of given pixels, with no port: the recorder only reads it.
class PixelImage : public platform::OffscreenImage {
public:
  PixelImage(int w, int h, std::vector<platform::PackedColor> pixels) : w_(w), h_(h), pixels_(std::move(pixels)) {}
  int Width() const override { return w_; }
  int Height() const override { return h_; }
  double PixelRatio() const override { return 1.0; }
  void SetPixelRatio(double) override {}
  platform::Port& GetPort() override { std::abort(); }
  platform::PackedColor PixelAt(int x, int y) const override
  {
    return x >= 0 && y >= 0 && x < w_ && y < h_ ? pixels_[std::size_t(y * w_ + x)] : 0;
  }
  double AlphaAt(int, int) const override { return 1.0; }
  void Fill(platform::PackedColor) override {}
  std::unique_ptr<platform::OffscreenImage> ScaledToFit(int) const override { return nullptr; }
  bool SavePNG(const std::filesystem::path&) const override { return false; }

private:
  int w_, h_;
  std::vector<platform::PackedColor> pixels_;
};

// The bytes after the fixed opening of every picture (size, frame, version, header, clip, colours).
Bytes Body(const Bytes& picture)
{
  return Bytes(picture.begin() + 68, picture.end());
}

Bytes Word(std::uint16_t w)
{
  return {std::uint8_t(w >> 8), std::uint8_t(w & 0xFF)};
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
  Bytes all;
  for (const Bytes& p : parts)
    all.insert(all.end(), p.begin(), p.end());
  return all;
}

// Undoes PackBits, as a reader does.
Bytes UnpackBits(const std::uint8_t* p, std::size_t count)
{
  Bytes out;
  for (std::size_t i = 0; i < count;) {
    const int n = static_cast<std::int8_t>(p[i++]);
    if (n >= 0) {
      out.insert(out.end(), p + i, p + i + n + 1);
      i += std::size_t(n) + 1;
    } else if (n != -128) {
      out.insert(out.end(), std::size_t(1 - n), p[i++]);
    }
  }
  return out;
}

// The picture of what draw records after the set-up, stroked once more: whatever draw strokes is
// consumed, so the second stroke writes nothing more.
Bytes Recorded(const std::function<void(platform::Port&)>& setUp, const std::function<void(platform::Port&)>& draw)
{
  platform::PictPort pict(64, 64);
  setUp(pict);
  draw(pict);
  pict.StrokePath();
  return pict.Close();
}

}  // namespace

TEST(PictPort, PolylineStrokeMatchesOpcodeFixture)
{
  platform::PictPort pict(20, 10);
  pict.SetStrokeColor(0xFF0000, 1.0);
  pict.SetLineWidth(2.0);
  pict.BeginPath();
  pict.MoveTo(1, 2);
  pict.LineTo(5, 6);
  pict.LineTo(7, 2);
  pict.StrokePath();
  EXPECT_EQ(pict.Close(), HexFixture("export/pict-stroke.hex"));
}

TEST(PictPort, LinesThatGoNowhereTakeNoRoomAndWhatFollowsIsWrittenRightAfter)
{
  // The same strokes with and without points that round onto the one before, each followed by a
  // text of odd length, whose padding depends on where the stroke ended.
  const auto draw = [](platform::PictPort& pict, bool repeated) {
    platform::TextStyle style;
    style.fontName = "Helvetica";
    style.size = 10.0;
    platform::TextPlacement placement;
    placement.origin = {3.0, 4.0};
    for (int i = 0; i < 3; ++i) {
      pict.BeginPath();
      pict.MoveTo(1, 2);
      pict.LineTo(5, 6);
      if (repeated) {
        pict.LineTo(5.2, 6.1);
        pict.LineTo(4.9, 5.8);
      }
      pict.LineTo(7 + i, 2);
      pict.StrokePath();
      pict.DrawTextLine(u"odd", style, placement);
    }
  };
  platform::PictPort with(20, 10), without(20, 10);
  draw(with, true);
  draw(without, false);
  EXPECT_EQ(with.Close(), without.Close());
}

TEST(PictPort, DirectBitsRectMatchesOpcodeFixture)
{
  const PixelImage image(3, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF});
  platform::PictPort pict(3, 2);
  pict.DrawImage(image, {0, 0, 3, 2});
  EXPECT_EQ(pict.Close(), HexFixture("export/pict-image.hex"));
}

TEST(PictPort, WideImageRowsUseWordCountsAndUnpackToThePixels)
{
  // 70 pixels make 280 row bytes: more than 250, so each row's count is a word.
  const int w = 70, h = 3;
  std::vector<platform::PackedColor> pixels;
  for (int i = 0; i < w * h; ++i)
    pixels.push_back(static_cast<platform::PackedColor>((i * 37) % 256 << 16 | (i % 5) << 8 | (i / 7) % 256));
  const PixelImage image(w, h, pixels);
  platform::PictPort pict(w, h);
  pict.DrawImage(image, {0, 0, double(w), double(h)});
  const Bytes bytes = pict.Close();
  std::size_t at = 68 + 70;  // the fixed opening and the DirectBitsRect's own fields
  ASSERT_EQ(Bytes(bytes.begin() + 68, bytes.begin() + 70), Word(0x009A));
  ASSERT_EQ(Bytes(bytes.begin() + 74, bytes.begin() + 76), Word(0x8000 | 280));
  for (int y = 0; y < h; ++y) {
    const std::size_t count = std::size_t(bytes[at]) << 8 | bytes[at + 1];
    at += 2;
    const Bytes planes = UnpackBits(&bytes[at], count);
    at += count;
    ASSERT_EQ(planes.size(), std::size_t(3 * w));
    for (int x = 0; x < w; ++x) {
      const platform::PackedColor c = pixels[std::size_t(y * w + x)];
      EXPECT_EQ(planes[std::size_t(x)], (c >> 16) & 0xFF);
      EXPECT_EQ(planes[std::size_t(w + x)], (c >> 8) & 0xFF);
      EXPECT_EQ(planes[std::size_t(2 * w + x)], c & 0xFF);
    }
  }
  at += at % 2;
  EXPECT_EQ(Bytes(bytes.begin() + std::ptrdiff_t(at), bytes.end()), Word(0x00FF));
}

TEST(PictPort, PackBitsCodesRunsAndLiterals)
{
  const std::map<Bytes, Bytes> cases = {
      {{}, {}},
      {{7}, {0x00, 7}},
      {{5, 5, 5}, {0xFE, 5}},
      {{1, 2, 3}, {0x02, 1, 2, 3}},
      {{1, 2, 2}, {0x00, 1, 0xFF, 2}},
      {Bytes(130, 9), {0x81, 9, 0xFF, 9}},
  };
  for (const auto& [input, expected] : cases) {
    Bytes out;
    platform::PackBits(input, out);
    EXPECT_EQ(out, expected) << input.size() << " bytes";
    EXPECT_EQ(UnpackBits(out.data(), out.size()), input);
  }
  Bytes literal(300);
  for (std::size_t i = 0; i < literal.size(); ++i)
    literal[i] = std::uint8_t(i % 2 == 0 ? i : 255 - i);
  Bytes out;
  platform::PackBits(literal, out);
  EXPECT_EQ(UnpackBits(out.data(), out.size()), literal);
}

TEST(PictPort, DashedStrokeIsWrittenAsItsPaintedPieces)
{
  platform::PictPort pict(20, 20);
  const double dashes[] = {2.0, 2.0};
  pict.SetLineDash(0.0, dashes);
  pict.BeginPath();
  pict.MoveTo(0, 0);
  pict.LineTo(10, 0);
  pict.StrokePath();
  const auto line = [](std::int16_t h0, std::int16_t h1) {
    return Concat({Word(0x0020), Word(0), Word(std::uint16_t(h0)), Word(0), Word(std::uint16_t(h1))});
  };
  EXPECT_EQ(Body(pict.Close()), Concat({line(0, 2), line(4, 6), line(8, 10), Word(0x00FF)}));
}

TEST(PictPort, StrokeLineRecordsWhatTheOneLinePathRecords)
{
  // The pen and transform in force, then a line: solid, dashed, wide, coloured, moved and turned,
  // beyond 16 bits, of no length, and after a path left unstroked.
  struct Case {
    const char* what;
    std::function<void(platform::Port&)> setUp;
    platform::PortPoint from, to;
    // A pattern that dashes nothing: the line is also what a solid pen records.
    bool solid = false;
  };
  const double dashes[] = {3.0, 2.0};
  const double noLength[] = {0.0, 0.0};
  const Case cases[] = {
      {"solid", [](platform::Port&) {}, {1, 2}, {30, 40}},
      {"dashed", [&](platform::Port& p) { p.SetLineDash(1.0, dashes); }, {0, 0}, {25, 0}},
      {"dash longer than the line", [&](platform::Port& p) { p.SetLineDash(0.0, dashes); }, {0, 0}, {2, 0}},
      {"slanted within its dash", [&](platform::Port& p) { p.SetLineDash(0.5, dashes); }, {0, 0}, {1.2, -1.2}},
      {"within a gap", [&](platform::Port& p) { p.SetLineDash(3.5, dashes); }, {0, 0}, {0, 1}},
      {"as long as what is left of its dash", [&](platform::Port& p) { p.SetLineDash(1.0, dashes); }, {0, 0}, {2, 0}},
      {"across a gap into the next dash", [&](platform::Port& p) { p.SetLineDash(3.5, dashes); }, {0, 0}, {4, 0}},
      {"a pattern of no length", [&](platform::Port& p) { p.SetLineDash(0.0, noLength); }, {0, 0}, {9, 3}, true},
      // A short line is drawn solid by such a pattern, not left out as the gap of the last one.
      {"a pattern of no length after a gap",
       [&](platform::Port& p) {
         p.SetLineDash(3.5, dashes);
         p.SetLineDash(0.0, noLength);
       },
       {0, 0}, {1, 0}, true},
      {"a pattern of no number after a gap",
       [&](platform::Port& p) {
         p.SetLineDash(3.5, dashes);
         const double noNumber[] = {std::numeric_limits<double>::quiet_NaN(), 2.0};
         p.SetLineDash(0.0, noNumber);
       },
       {0, 0}, {1, 0}, true},
      {"wide and coloured",
       [](platform::Port& p) {
         p.SetLineWidth(3.0);
         p.SetStrokeColor(0x336699);
       },
       {5, 5}, {5, 50}},
      {"moved, scaled and turned",
       [](platform::Port& p) {
         p.Translate(10.5, 20.25);
         p.Scale(2.0, 0.5);
         p.Rotate(0.3);
       },
       {1, 1}, {17, -9}},
      {"moved", [](platform::Port& p) { p.Translate(0.5, -3.0); }, {1, 1}, {17, -9}},
      {"scaled", [](platform::Port& p) { p.Scale(1.5, 1.0); }, {1, 1}, {17, -9}},
      {"turned", [](platform::Port& p) { p.Rotate(1e-3); }, {100, 1}, {17, -9}},
      {"moved, then restored",
       [](platform::Port& p) {
         p.Save();
         p.Translate(5.0, 5.0);
         p.Restore();
       },
       {1, 1}, {17, -9}},
      {"moved, saved and restored",
       [](platform::Port& p) {
         p.Translate(5.0, 5.0);
         p.Save();
         p.Restore();
       },
       {1, 1}, {17, -9}},
      {"beyond sixteen bits", [](platform::Port&) {}, {-50000, 3}, {70000.6, 1e9}},
      {"just within and just beyond sixteen bits", [](platform::Port&) {}, {32766.4, -32766.6}, {-32767.5, 32767}},
      {"an end beyond every number beside one within sixteen bits", [](platform::Port&) {},
       {5, std::numeric_limits<double>::infinity()}, {10, 10}},
      {"of no length", [](platform::Port&) {}, {7, 7}, {7, 7}},
      {"after an unstroked path",
       [](platform::Port& p) {
         p.BeginPath();
         p.MoveTo(3, 3);
         p.LineTo(9, 9);
       },
       {4, 4}, {8, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes viaPath = Recorded(c.setUp, [&](platform::Port& p) {
      p.BeginPath();
      p.MoveTo(c.from.x, c.from.y);
      p.LineTo(c.to.x, c.to.y);
      p.StrokePath();
    });
    EXPECT_EQ(Recorded(c.setUp, [&](platform::Port& p) { p.StrokeLine(c.from.x, c.from.y, c.to.x, c.to.y); }),
              viaPath);
    if (c.solid) {
      const Bytes solid = Recorded([](platform::Port&) {},
                                   [&](platform::Port& p) { p.StrokeLine(c.from.x, c.from.y, c.to.x, c.to.y); });
      EXPECT_EQ(viaPath, solid) << "drawn solid";
    }
  }
}

TEST(PictPort, ARunOfLinesRecordsWhatTheirPathsRecordWhateverChangesBetweenThem)
{
  // Lines one after the other, most with the pen the last one recorded, some after a change of
  // colour, width, dash pattern (starting in a dash or in a gap), transform or a path left
  // unstroked: each line must record what its one-line path records, the pen being written again
  // exactly when it changed. Streamed in pieces, the lines also fall across the pieces' ends.
  const double dashes[] = {6.0, 3.0};
  const auto draw = [&](platform::Port& port, bool asPaths) {
    std::uint64_t seed = 99;
    const auto next = [&seed](std::uint32_t n) {
      seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<std::uint32_t>(seed >> 33) % n;
    };
    for (int i = 0; i < 6000; ++i) {
      switch (next(16)) {
        case 0: port.SetStrokeColor(platform::PackedColor(next(4) * 0x224466), 1.0); break;
        case 1: port.SetLineWidth(double(next(3))); break;
        case 2: port.SetLineDash(next(2) == 0 ? 0.0 : 7.0, dashes); break;
        case 3: port.SetLineDash(0.0, {}); break;
        case 4:
          port.Restore();
          port.Save();
          if (next(2) == 0)
            port.Translate(0.5, 2.0);
          break;
        case 5:
          port.BeginPath();
          port.MoveTo(1, 1);
          port.LineTo(5, 9);
          break;
        default: break;
      }
      const double x0 = next(400) + next(2) * 0.5, y0 = next(300) + 0.25;
      const double x1 = next(2) == 0 ? x0 + next(5) : next(400) * 1.0, y1 = next(300) - 0.5;
      if (asPaths) {
        port.BeginPath();
        port.MoveTo(x0, y0);
        port.LineTo(x1, y1);
        port.StrokePath();
      } else {
        port.StrokeLine(x0, y0, x1, y1);
      }
    }
  };
  platform::PictPort viaPaths(400, 300);
  draw(viaPaths, true);
  const Bytes expected = viaPaths.Close();
  platform::PictPort viaLines(400, 300);
  draw(viaLines, false);
  EXPECT_TRUE(viaLines.Close() == expected);
  // A closed picture, whose bytes have been taken, takes no more lines, even with the pen its last
  // line recorded.
  platform::PictPort closed(40, 40);
  closed.StrokeLine(1, 1, 20, 20);
  const Bytes one = closed.Close();
  closed.StrokeLine(2, 2, 30, 30);
  closed.SetLineWidth(5.0);
  closed.StrokeLine(2, 2, 30, 30);
  EXPECT_TRUE(closed.Close().empty());
  EXPECT_EQ(Body(one), Concat({Word(0x0020), Word(1), Word(1), Word(20), Word(20), Word(0x00FF)}));

  Bytes streamed;
  platform::PictPort pict(400, 300, [&](std::span<const std::uint8_t> piece) {
    streamed.insert(streamed.end(), piece.begin(), piece.end());
  });
  draw(pict, false);
  const Bytes head = pict.Close();
  ASSERT_EQ(streamed.size(), expected.size());
  streamed[0] = head[0];
  streamed[1] = head[1];
  EXPECT_TRUE(streamed == expected);
  const std::size_t closedSize = streamed.size();
  pict.StrokeLine(1, 1, 20, 20);
  pict.SetLineWidth(5.0);
  pict.StrokeLine(1, 1, 20, 20);
  EXPECT_EQ(streamed.size(), closedSize);
  EXPECT_TRUE(pict.Close().empty());
}

TEST(PictPort, StrokeArcRecordsWhatTheOneArcPathRecords)
{
  // The pen and transform in force, then an arc: solid or dashed, within its first dash, in a gap or
  // cut by the pattern, made to look shorter than it is by the transform, turning either way, and
  // arcs that draw nothing.
  struct Case {
    const char* what;
    std::function<void(platform::Port&)> setUp;
    double cx, cy, radius, start, end;
    bool clockwise;
  };
  const double dashes[] = {5.0, 5.0};
  const auto dashed = [&](double phase) { return [&, phase](platform::Port& p) { p.SetLineDash(phase, dashes); }; };
  const double nan = std::nan("");
  const Case cases[] = {
      {"solid", [](platform::Port&) {}, 30, 30, 20, 0.0, 2.0, true},
      {"solid, counter-clockwise", [](platform::Port&) {}, 30, 30, 20, 2.0, 0.0, false},
      {"a whole turn", [](platform::Port&) {}, 30, 30, 12.5, 0.0, 2 * std::numbers::pi, true},
      {"dashed, within its first dash", dashed(0.0), 30, 30, 1.7, -1.5, 0.0, true},
      {"dashed, within a gap", dashed(5.5), 30, 30, 1.7, -1.5, 0.0, true},
      {"dashed, its sides just shorter than its dash", dashed(0.0), 30, 30, 2.5, -1.5, 0.0, true},
      {"dashed, its sides just longer than its dash", dashed(0.0), 30, 30, 3.0, -1.5, 0.0, true},
      {"dashed, of a radius below nought", dashed(0.0), 30, 30, -4.0, -1.5, 0.0, true},
      {"dashed, cut by the pattern", dashed(1.0), 30, 30, 20, 0.0, 3.0, true},
      {"dashed, stretched by the transform beyond its dash",
       [&](platform::Port& p) {
         p.Scale(0.1, 10.0);
         p.SetLineDash(0.0, dashes);
       },
       300, 3, 1.0, 0.0, 1.5, true},
      {"dashed, stretched from within a gap",
       [&](platform::Port& p) {
         p.Scale(0.1, 10.0);
         p.SetLineDash(7.0, dashes);
       },
       300, 3, 1.0, 0.0, 1.5, true},
      {"moved, turned and wide",
       [](platform::Port& p) {
         p.Translate(10.5, 20.25);
         p.Rotate(0.3);
         p.SetLineWidth(3.0);
         p.SetStrokeColor(0x336699);
       },
       10, 10, 15, 0.5, 4.0, false},
      {"beyond sixteen bits", dashed(0.0), 40000, -40000, 3, 0.0, 1.0, true},
      {"reaching beyond sixteen bits from a centre within them", [](platform::Port&) {}, 32700, -32700, 500, 0.0,
       6.2, true},
      {"its box just within sixteen bits", [](platform::Port&) {}, 32750.5, -32750.5, 15, 0.0, 6.2, true},
      {"so far out that its points overflow", [](platform::Port&) {}, 1e308, 5, 1e308, 0.0, 1.0,
       true},
      {"so far out, dashed", dashed(0.0), -1e308, 1e308, 1e308, 2.0, 3.0, false},
      {"of no radius", dashed(0.0), 7, 7, 0, 0.0, 1.0, true},
      {"a radius that is not a number", [](platform::Port& p) { p.SetStrokeColor(0xFF0000); }, 7, 7, nan, 0.0, 1.0,
       true},
      {"after an unstroked path",
       [](platform::Port& p) {
         p.BeginPath();
         p.MoveTo(3, 3);
         p.LineTo(9, 9);
       },
       20, 20, 5, 0.0, 1.0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes viaPath = Recorded(c.setUp, [&](platform::Port& p) {
      p.BeginPath();
      p.AddArc(c.cx, c.cy, c.radius, c.start, c.end, c.clockwise);
      p.StrokePath();
    });
    const auto viaArc = [&](platform::Port& p) { p.StrokeArc(c.cx, c.cy, c.radius, c.start, c.end, c.clockwise); };
    EXPECT_EQ(Recorded(c.setUp, viaArc), viaPath);
  }
}

TEST(PictPort, StreamedArcsTakenBackFromTheirDashAreNeverHandedOver)
{
  // Dashed arcs that look short enough for their dash but are not are written and taken back; many
  // of them, between arcs that stay, carry the picture across its pieces.
  const auto record = [](bool oneCall) {
    Bytes streamed;
    platform::PictPort pict(512, 512, [&](std::span<const std::uint8_t> piece) {
      streamed.insert(streamed.end(), piece.begin(), piece.end());
    });
    const double dashes[] = {4.0, 4.0};
    pict.Scale(0.1, 10.0);
    pict.SetLineDash(0.0, dashes);
    for (int i = 0; i < 3000; ++i) {
      const double radius = i % 2 == 0 ? 1.0 : 0.05;
      const double cx = 100.0 + i % 50;
      const double cy = 10.0 + i % 30;
      if (oneCall) {
        pict.StrokeArc(cx, cy, radius, 0.0, 1.5, true);
      } else {
        pict.BeginPath();
        pict.AddArc(cx, cy, radius, 0.0, 1.5, true);
        pict.StrokePath();
      }
    }
    const Bytes head = pict.Close();
    std::copy(head.begin(), head.begin() + 2, streamed.begin());
    return streamed;
  };
  const Bytes viaArc = record(true);
  EXPECT_GT(viaArc.size(), 0x8000u);
  EXPECT_EQ(viaArc, record(false));
}

TEST(PictPort, AnArcContinuesTheCurrentFigureOrStartsOne)
{
  const auto record = [](bool joined) {
    platform::PictPort pict(64, 64);
    pict.BeginPath();
    if (joined)
      pict.MoveTo(2, 2);
    pict.AddArc(30, 30, 20, 0.0, 1.0, true);
    pict.AddArc(30, 30, 10, 1.0, 0.0, false);
    pict.StrokePath();
    return Body(pict.Close());
  };
  const auto line = [](std::int16_t v0, std::int16_t h0, std::int16_t v1, std::int16_t h1) {
    return Concat({Word(0x0020), Word(std::uint16_t(v0)), Word(std::uint16_t(h0)), Word(std::uint16_t(v1)),
                   Word(std::uint16_t(h1))});
  };
  // Joined, the one figure's first line goes from the moved-to point to the arc's start (50, 30);
  // alone, the figure starts there. Either way the second arc continues the first: one more line.
  const Bytes joined = record(true);
  const Bytes alone = record(false);
  ASSERT_GE(alone.size(), 10u);
  EXPECT_EQ(Bytes(joined.begin(), joined.begin() + 10), line(2, 2, 30, 50));
  EXPECT_EQ(Bytes(alone.begin(), alone.begin() + 6), Concat({Word(0x0020), Word(30), Word(50)}));
  EXPECT_EQ(joined.size(), alone.size() + 6);
}

TEST(PictPort, ClosedPathIsFramedAndFilledAsPolygons)
{
  platform::PictPort pict(20, 20);
  pict.BeginPath();
  pict.MoveTo(1, 1);
  pict.LineTo(9, 1);
  pict.LineTo(9, 5);
  pict.ClosePath();
  pict.StrokePath();
  pict.SetFillColor(0x0000FF, 1.0);
  pict.BeginPath();
  pict.MoveTo(1, 1);
  pict.LineTo(9, 1);
  pict.LineTo(9, 5);
  pict.FillPath();
  const Bytes box = Concat({Word(1), Word(1), Word(5), Word(9)});
  const Bytes points = Concat({Word(1), Word(1), Word(1), Word(9), Word(5), Word(9)});
  EXPECT_EQ(Body(pict.Close()),
            Concat({Word(0x0070), Word(10 + 16), box, points, Word(1), Word(1),  // framed, back to the start
                    Word(0x001A), Word(0), Word(0), Word(0xFFFF),                  // blue
                    Word(0x0071), Word(10 + 12), box, points, Word(0x00FF)}));
}

TEST(PictPort, TextLineRecordsFontFaceSizeAndCharacters)
{
  platform::PictPort pict(100, 100);
  platform::TextStyle style;
  style.fontName = "Helvetica";
  style.size = 12.0;
  style.bold = true;
  platform::TextPlacement placement;
  placement.origin = {3.0, 4.0};
  pict.DrawTextLine(u"A\u00e9\n", style, placement);
  const std::int16_t font = platform::FontNumber("Helvetica");
  const Bytes expected = Concat({
      Word(0x0003), Word(std::uint16_t(font)),
      Word(0x0004), {1, 0},   // bold, padded
      Word(0x000D), Word(12),
      Word(0x0028), Word(4), Word(3), {2, 'A', 0x8E, 0},  // Mac Roman e acute, padded
      Word(0x00FF),
  });
  EXPECT_EQ(Body(pict.Close()), expected);
}

TEST(PictPort, CoordinatesAreKeptWithinSixteenBits)
{
  // Far points stop at the 16-bit limits; a point that is not a number goes to the origin.
  platform::PictPort pict(10, 10);
  pict.BeginPath();
  pict.MoveTo(-1e9, 50000);
  pict.LineTo(std::nan(""), 1e300);
  pict.StrokePath();
  EXPECT_EQ(Body(pict.Close()), Concat({Word(0x0020), Word(32767), Word(0x8000), Word(0), Word(0), Word(0x00FF)}));
}

TEST(PictPort, CoordinatesRoundToTheNearestWithHalvesAwayFromZero)
{
  const struct {
    double in;
    std::int16_t out;
  } cases[] = {
      {2.5, 3},      {-2.5, -3},     {0.5, 1},          {-0.5, -1},         {0.49999999999999994, 0},
      {-0.49999999999999994, 0},     {1.4999999, 1},    {-7.25, -7},        {1e-300, 0},
      {32766.5, 32767}, {32767.5, 32767}, {-32768.5, -32768}, {-32767.5, -32768},
  };
  for (const auto& c : cases) {
    platform::PictPort pict(10, 10);
    pict.BeginPath();
    pict.MoveTo(c.in, 1);
    pict.LineTo(1, c.in);
    pict.StrokePath();
    EXPECT_EQ(Body(pict.Close()), Concat({Word(0x0020), Word(1), Word(std::uint16_t(c.out)), Word(std::uint16_t(c.out)),
                                          Word(1), Word(0x00FF)}))
        << c.in;
  }
}

TEST(PictPort, EachFigureOfADashedPathStartsThePatternAgainAndAClosedOneReturnsToItsStart)
{
  platform::PictPort pict(40, 40);
  const double dashes[] = {5.0, 5.0};
  pict.SetLineDash(0.0, dashes);
  pict.BeginPath();
  pict.MoveTo(0, 0);
  pict.LineTo(10, 0);
  pict.LineTo(10, 10);
  pict.LineTo(0, 10);
  pict.ClosePath();
  pict.MoveTo(20, 0);
  pict.LineTo(30, 0);
  pict.StrokePath();
  // Points are written vertical first.
  const auto line = [](std::int16_t v0, std::int16_t h0, std::int16_t v1, std::int16_t h1) {
    return Concat({Word(0x0020), Word(std::uint16_t(v0)), Word(std::uint16_t(h0)), Word(std::uint16_t(v1)),
                   Word(std::uint16_t(h1))});
  };
  EXPECT_EQ(Body(pict.Close()), Concat({line(0, 0, 0, 5), line(0, 10, 5, 10), line(10, 10, 10, 5), line(10, 0, 5, 0),
                                        line(0, 20, 0, 25), Word(0x00FF)}));
}

TEST(PictPort, AStreamedPictureIsThePictureKeptInMemoryHandedOverInPieces)
{
  // Long enough to pass several pieces, with odd-length texts and an image between the lines so that
  // padding and long records fall across the pieces' ends.
  const auto draw = [](platform::PictPort& pict) {
    platform::TextStyle style;
    style.fontName = "Helvetica";
    style.size = 10.0;
    platform::TextPlacement placement;
    const PixelImage image(70, 2, std::vector<platform::PackedColor>(140, 0x123456));
    for (int i = 0; i < 12000; ++i) {
      pict.SetStrokeColor(platform::PackedColor(i % 3 == 0 ? 0xFF0000 : 0x0000FF), 1.0);
      pict.BeginPath();
      pict.MoveTo(i % 500, i % 300);
      pict.LineTo(i % 300, i % 500);
      pict.LineTo(i % 200, i % 100);
      pict.StrokePath();
      if (i % 700 == 0) {
        placement.origin = {double(i % 100), 5.0};
        pict.DrawTextLine(i % 1400 == 0 ? u"odd" : u"even", style, placement);
        pict.DrawImage(image, {0, 0, 70, 2});
      }
    }
  };
  platform::PictPort kept(500, 500);
  draw(kept);
  const Bytes whole = kept.Close();
  ASSERT_GT(whole.size(), 3u * 0x10000);

  Bytes streamed;
  std::size_t pieces = 0;
  platform::PictPort pict(500, 500, [&](std::span<const std::uint8_t> piece) {
    streamed.insert(streamed.end(), piece.begin(), piece.end());
    ++pieces;
  });
  draw(pict);
  const Bytes head = pict.Close();
  EXPECT_GT(pieces, 3u);
  EXPECT_EQ(head, Bytes(whole.begin(), whole.begin() + 512)) << "the head carries the size word";
  EXPECT_EQ(Bytes(streamed.begin(), streamed.begin() + 2), Word(0)) << "the sink had the start before the size";
  ASSERT_EQ(streamed.size(), whole.size());
  streamed[0] = head[0];
  streamed[1] = head[1];
  EXPECT_TRUE(streamed == whole);
  EXPECT_TRUE(pict.Close().empty()) << "a closed picture answers nothing more";

  // A picture shorter than one piece reaches the sink whole, size word included.
  Bytes small;
  platform::PictPort one(10, 10, [&](std::span<const std::uint8_t> piece) { small.assign(piece.begin(), piece.end()); });
  platform::PictPort same(10, 10);
  EXPECT_EQ(one.Close(), small);
  EXPECT_EQ(small, same.Close());
}

// The recorder's bytes for a drawing that mixes every path it takes: open and closed figures,
// solid and dashed strokes in each pattern of the drawing's line types and at several phases, arcs
// of both turns (the same arcs again at other centres, joined to a current point or not, full turns),
// transforms, widths, colours and fills, on coordinates that fall on and beside half pixels. The
// expected digest is that of the recorder as it was first written: a faster recorder must write the
// same picture.
TEST(PictPort, AVariedDrawingRecordsTheSameBytesAsEver)
{
  std::uint64_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<std::uint32_t>(seed >> 33);
  };
  // Whole, half and arbitrary pixels.
  const auto coordinate = [&next](double span) {
    const std::uint32_t r = next();
    const double whole = static_cast<double>(r % static_cast<std::uint32_t>(span));
    switch (r % 3) {
      case 0: return whole;
      case 1: return whole + 0.5;
      default: return whole + static_cast<double>(next() % 1000) / 997.0;
    }
  };
  const std::vector<std::vector<double>> patterns = {
      {}, {10, 10}, {5, 5}, {25, 5, 3, 5}, {25, 5, 3, 5, 3, 5}, {50, 50}, {75, 5, 3, 5}, {5, 75}, {75, 5}, {2, 1}};
  const double pi = std::acos(-1.0);
  platform::PictPort pict(800, 600);
  for (int i = 0; i < 4000; ++i) {
    const std::uint32_t what = next() % 10;
    if (i % 7 == 0) {
      const std::vector<double>& dashes = patterns[next() % patterns.size()];
      pict.SetLineDash(next() % 4 == 0 ? coordinate(40) : 0.0, dashes);
      pict.SetLineWidth(static_cast<double>(next() % 4));
      pict.SetStrokeColor(platform::PackedColor(next() % 4 * 0x3F1F0F), 1.0);
    }
    if (i % 211 == 0) {
      pict.Restore();
      pict.Save();
      pict.Translate(coordinate(50), coordinate(50));
      if (next() % 2 == 0)
        pict.Scale(1.0 + static_cast<double>(next() % 5) / 4.0, 1.0);
      if (next() % 3 == 0)
        pict.Rotate(static_cast<double>(next() % 360) * pi / 180.0);
    }
    pict.BeginPath();
    if (what < 4) {
      pict.MoveTo(coordinate(800), coordinate(600));
      const std::uint32_t n = 1 + next() % 5;
      for (std::uint32_t k = 0; k < n; ++k)
        pict.LineTo(next() % 2 == 0 ? coordinate(800) : coordinate(10), coordinate(600));
      if (what == 3)
        pict.ClosePath();
      pict.StrokePath();
    } else if (what < 8) {
      // A few arcs over and over at different centres, as a drawing's door swings are.
      const std::uint32_t kind = next() % 6;
      const double radius = kind < 3 ? 10.0 * (kind + 1) : coordinate(80);
      const double start = kind < 3 ? kind * pi / 2 : coordinate(7) - 3.5;
      const double end = kind < 3 ? start + pi / 2 : (kind == 5 ? start + 2 * pi : coordinate(7) - 3.5);
      if (what == 5)
        pict.MoveTo(coordinate(800), coordinate(600));
      pict.AddArc(coordinate(800), coordinate(600), radius, start, end, next() % 2 == 0);
      if (what == 6) {
        pict.ClosePath();
        pict.FillPath();
      } else {
        pict.StrokePath();
      }
    } else {
      pict.SetFillColor(platform::PackedColor(next() % 3 * 0x00FF7F), 1.0);
      pict.FillRect({coordinate(800), coordinate(600), coordinate(800), coordinate(600)});
    }
  }
  const Bytes picture = pict.Close();
  std::uint64_t digest = 14695981039346656037ULL;
  for (const std::uint8_t b : picture)
    digest = (digest ^ b) * 1099511628211ULL;
  EXPECT_EQ(digest, 17826071172720221808u) << picture.size() << " bytes";
}
