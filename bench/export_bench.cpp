// The export writers on a 10 000-element model. The text formats (VRML, HPGL/2, take-off) are set
// against writing the same number of bytes raw through the same file stream in the same iteration
// ("over_raw" = writer time / raw time; the goal is 3 or less). "explode_share" is the part of the
// writer's time the elements take to describe themselves (a walk into a visitor that only counts),
// "format_share" the part that formatting numbers of the writer's kind alone takes for as many points
// (take-off: elements); "arc_share", for HPGL/2, the part its arcs' points take to compute.
// "walk_over_raw" is the walk alone against the raw writes. Each share is the least of ten rounds of
// its phase. "rewrite_over_raw" is what writing the same file takes once every number in it is known,
// against the raw writes: its fixed text and its numbers written again through the same stream by the
// writers' line builder, with no walk, projection or choice. Turning short numbers into digits costs
// several times copying the digits, so a text format of short numbers stays well above the raw writes
// whatever the walk costs.
// The vector picture is not set against raw writes, which say nothing of what drawing a picture
// takes: it is drawn as its export draws the view (each element's own drawing, not its explosion,
// texts laid out by the graphics backend) and set against a peer, Qt's PDF writer, given the same
// drawing through a port on its painter in the same iteration ("peer_over_writer"; the time of each
// per primitive drawn). "draw_share" is the part the drawing's path takes into a port that keeps
// nothing, "record_share" the part the recording takes (the drawing included) when its bytes go
// nowhere; the rest is writing them.
#include "database/BaseDD.h"
#include "database/Element3D.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "exchange/export/ExportPict.h"
#include "exchange/export/ExportText.h"
#include "exchange/export/ExportView.h"
#include "exchange/export/ExportWriters.h"
#include "exchange/export/ProcExport.h"
#include "conversion/MetreServices.h"
#include "exchange/export/ProcExportHPGL2.h"
#include "foundation/TKuvFile.h"
#include "platform/graphics/Port.h"
#include "platform/graphics/Text.h"
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/PainterPort.h"

#include <QGuiApplication>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <new>
#include <string>
#include <vector>

namespace {

constexpr int kElements = 10'000;

// An element that describes itself as one of the model's kinds would: a wall block (its twelve
// edges and six faces), a segment, an arc, a text, or a room (its outline and label).
class BenchElem : public Element3D {
public:
  BenchElem() { taille = tailleMax = sizeof(BenchElem); }
  std::uint32_t GetType() const override { return type; }
  std::int32_t DoExplosion(ProcAction& p) const override
  {
    const double x = origin.x, y = origin.y;
    p.ActionPlume(kind % 3, kind % 5, 0x102030 * (kind + 1), 0);
    switch (kind) {
      case 0: {
        const XPoint3 b[4] = {{x, y, 0}, {x + 500000, y, 0}, {x + 500000, y + 20000, 0}, {x, y + 20000, 0}};
        XPoint3 h[4];
        for (int i = 0; i < 4; ++i)
          h[i] = {b[i].x, b[i].y, 250000};
        for (int i = 0; i < 4; ++i) {
          p.ActionSeg(b[i], b[(i + 1) % 4]);
          p.ActionSeg(h[i], h[(i + 1) % 4]);
          p.ActionSeg(b[i], h[i]);
          p.ActionFac4(b[i], b[(i + 1) % 4], h[(i + 1) % 4], h[i]);
        }
        p.ActionFac4(b[0], b[1], b[2], b[3]);
        p.ActionFac4(h[0], h[1], h[2], h[3]);
        break;
      }
      case 1:
        p.ActionSeg({x, y, 0}, {x + 123456.7, y + 7654.3, 0});
        break;
      case 2:
        p.ActionArc({x + 100000, y, 0}, {x, y + 100000, 0}, {x + 70710.7, y + 70710.7, 0});
        break;
      case 3:
        p.ActionTxt({x, y, 0}, {0, 2500, 0}, {1500, 0, 0}, 1, 0, "Kitchen 12.5");
        break;
      default: {
        const XPoint3 c[4] = {{x, y, 0}, {x + 400000, y, 0}, {x + 400000, y + 300000, 0}, {x, y + 300000, 0}};
        for (int i = 0; i < 4; ++i)
          p.ActionSeg(c[i], c[(i + 1) % 4]);
        p.ActionTxt({x + 100000, y + 100000, 0}, {0, 2500, 0}, {1500, 0, 0}, 1, 0, "Room 12.00");
        break;
      }
    }
    return 0;
  }
  std::uint32_t type = elemtype::kBloc;
  int kind = 0;
  XPoint3 origin;
};

// The model's take-off quantities, the same for every room and wall block.
class BenchMetre : public MetreServices {
public:
  bool GetPiece(ElemBase&, PieceMetre& out) override
  {
    out = {"250.0", "1400.0", 12.0, 30.0, "Room 12.00"};
    return true;
  }
  double GetMesureVolume(ElemBase&) override { return 2.5e15; }
};

BaseDD& Model()
{
  static BaseDD* base = [] {
    auto* b = new BaseDD;
    b->IBaseDD(nullptr, 0, 1);
    const std::uint32_t types[] = {elemtype::kBloc, elemtype::kSegment3, elemtype::kCercle, elemtype::kTexte,
                                   elemtype::kContourPiece};
    for (int i = 0; i < kElements; ++i) {
      b->Unlock();
      void* place = b->GetNouveau(sizeof(BenchElem));
      auto* e = new (place) BenchElem;
      e->IElemBase(b, nullptr);
      e->kind = i % 5;
      e->type = types[e->kind];
      e->origin = {double(i % 100) * 600000.0, double(i / 100) * 400000.0, 0};
      b->AjouterElement(e, 0, 0);
    }
    b->Unlock();
    return b;
  }();
  return *base;
}

std::filesystem::path BenchFile(const char* name)
{
  return std::filesystem::temp_directory_path() / name;
}

template <typename F>
double Seconds(F&& work)
{
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The least time of a few rounds of work: a phase run once is cold beside the writer's iterations,
// and a single round is short enough for one interruption to double it.
template <typename F>
double Least(F&& work)
{
  double least = 0;
  for (int round = 0; round < 10; ++round) {
    const double t = Seconds(work);
    least = round == 0 ? t : std::min(least, t);
  }
  return least;
}

// Runs write on a new file; the bytes written.
std::int64_t WriteFile(const char* name, const std::function<void(TKuvFile*)>& write)
{
  const std::filesystem::path path = BenchFile(name);
  std::filesystem::remove(path);
  TKuvFile file('TEXT', '    ');
  file.Specify(path);
  file.CreateFile();
  file.OpenDataFork(platform::kWritePermission);
  write(&file);
  std::int32_t length = 0;
  file.GetDataMark(length);
  file.CloseFile();
  return length;
}

// The same number of bytes in lines of 100 through the same stream.
void WriteRaw(std::int64_t bytes)
{
  static const std::string line = std::string(99, 'x') + "\n";
  WriteFile("kuv-export-raw.txt", [&](TKuvFile* file) {
    for (std::int64_t n = 0; n < bytes; n += 100) {
      std::int32_t count = static_cast<std::int32_t>(std::min<std::int64_t>(100, bytes - n));
      file->Write(line.data(), &count);
    }
  });
}

// A walk of the model into a visitor that only counts the points and elements it is given.
class CountingProc : public ProcAction {
public:
  std::int32_t ActionOnElem(ElemBase*) override { return ++elements, 1; }
  std::int32_t ActionSeg(XPoint3 const&, XPoint3 const&) override { return points += 2, 0; }
  std::int32_t ActionArc(XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return points += 10, 0; }
  std::int32_t ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) override
  {
    return points += 4, 0;
  }
  std::int32_t ActionTxt(XPoint3 const&, XVecteur3 const&, XVecteur3 const&, double, double, const char*) override
  {
    return points += 1, 0;
  }
  std::int64_t elements = 0;
  std::int64_t points = 0;
};

// A written text file cut into what writing it again takes: copying its fixed text and turning its
// numbers into digits.
struct TextPiece {
  std::uint32_t textEnd = 0;  // the fixed text before the number ends here in the file's text
  std::int32_t decimals = -1;  // digits after the separator; -1 for a whole number, -2 for none
  double value = 0;
};

struct CutFile {
  std::string text;  // the fixed text of every piece, one after the other
  std::vector<TextPiece> pieces;
};

CutFile CutIntoPieces(const std::filesystem::path& path)
{
  std::ifstream in(path, std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  CutFile cut;
  std::size_t i = 0;
  const auto digit = [&](std::size_t k) { return k < all.size() && all[k] >= '0' && all[k] <= '9'; };
  while (i < all.size()) {
    const bool sign = all[i] == '-' && digit(i + 1);
    if (!digit(i) && !sign) {
      cut.text += all[i++];
      continue;
    }
    std::size_t end = i + (sign ? 1 : 0);
    while (digit(end))
      ++end;
    std::int32_t decimals = -1;
    if (end < all.size() && (all[end] == '.' || all[end] == ',') && digit(end + 1)) {
      std::size_t k = end + 1;
      while (digit(k))
        ++k;
      decimals = static_cast<std::int32_t>(k - end - 1);
      end = k;
    }
    std::string number = all.substr(i, end - i);
    std::replace(number.begin(), number.end(), ',', '.');
    cut.pieces.push_back({static_cast<std::uint32_t>(cut.text.size()), decimals, std::strtod(number.c_str(), nullptr)});
    i = end;
  }
  // The text after the last number.
  cut.pieces.push_back({static_cast<std::uint32_t>(cut.text.size()), -2, 0});
  return cut;
}

// Writes the pieces through the stream as the writers do, a line builder flushed in pieces.
void WritePieces(const CutFile& cut)
{
  WriteFile("kuv-export-pieces.txt", [&](TKuvFile* file) {
    ExportLine line(file);
    std::uint32_t at = 0;
    for (const TextPiece& piece : cut.pieces) {
      line.Text(std::string_view(cut.text.data() + at, piece.textEnd - at));
      at = piece.textEnd;
      if (piece.decimals == -1)
        line.Long(static_cast<std::int64_t>(piece.value));
      else if (piece.decimals >= 0)
        line.Fixed(piece.value, piece.decimals);
      line.Write();
    }
    line.Flush();
  });
}

// How a writer formats the numbers of one point (or, for the take-off, of one element).
using Formatter = std::function<void(std::string&, double)>;

// The counters of one writer's run; extra phases, measured once, are added as shares of the writer.
void Measure(benchmark::State& state, const char* name, const std::function<void(TKuvFile*)>& write,
             const Formatter& format, bool perElement = false,
             const std::function<void(benchmark::State&, double)>& phases = {})
{
  BaseDD& base = Model();
  CountingProc counting;
  base.Do(counting);
  const std::int64_t items = perElement ? counting.elements : counting.points;
  const double explode = Least([&] {
    CountingProc again;
    base.Do(again);
    benchmark::DoNotOptimize(again.points);
  });
  const double formatting = Least([&] {
    std::string text;
    for (std::int64_t i = 0; i < items; ++i) {
      format(text, i * 1234.5678);
      if (text.size() > 4096)
        text.clear();
    }
    benchmark::DoNotOptimize(text);
  });
  double writer = 0, raw = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    writer += Seconds([&] { bytes = WriteFile(name, write); });
    raw += Seconds([&] { WriteRaw(bytes); });
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["over_raw"] = writer / raw;
  // Timed against raw writes of the same rounds.
  const CutFile pieces = CutIntoPieces(BenchFile(name));
  double rewrite = 0, rawAgain = 0;
  for (int round = 0; round < 20; ++round) {
    rewrite += Seconds([&] { WritePieces(pieces); });
    rawAgain += Seconds([&] { WriteRaw(bytes); });
  }
  state.counters["rewrite_over_raw"] = rewrite / rawAgain;
  state.counters["explode_share"] = explode * n / writer;
  // The walk alone against the raw writes: no writer of the model's elements goes below it.
  state.counters["walk_over_raw"] = explode * n / raw;
  state.counters["format_share"] = formatting * n / writer;
  if (phases)
    phases(state, writer / n);
}

// Three coordinates with six decimals; two rounded plotter units; three reals of the take-off.
void FormatMetres(std::string& text, double v)
{
  for (int i = 0; i < 3; ++i)
    AppendFixed(text, v + i, 6);
}
void FormatPlotter(std::string& text, double v)
{
  AppendLong(text, static_cast<std::int64_t>(v));
  AppendLong(text, static_cast<std::int64_t>(-v));
}

void BM_VRML(benchmark::State& state)
{
  Measure(state, "kuv-export.wrl", [](TKuvFile* file) { WriteVRMLFile(Model(), file, nullptr); }, FormatMetres);
}

// The arcs of the model as the walk gives them.
class ArcCollector : public ProcAction {
public:
  std::int32_t ActionArc(XPoint3 const& start, XPoint3 const& end, XPoint3 const& middle) override
  {
    arcs.push_back({start, end, middle});
    return 0;
  }
  std::vector<std::array<XPoint3, 3>> arcs;
};

void BM_HPGL2(benchmark::State& state)
{
  // "arc_share" is the part of the writer's time that turning the model's arcs into the points of
  // their chords takes (the circle through three points, then a sine and cosine a point), before
  // any of them is projected or written.
  const auto phases = [](benchmark::State& s, double writer) {
    ArcCollector collector;
    Model().Do(collector);
    std::vector<XPoint3> points;
    const double arcs = Least([&] {
      for (const auto& arc : collector.arcs)
        ArcPoints(arc[0], arc[1], arc[2], points);
      benchmark::DoNotOptimize(points.data());
    });
    s.counters["arc_share"] = arcs / writer;
  };
  Measure(state, "kuv-export.hpgl2", [](TKuvFile* file) { WriteHPGL2File(Model(), file, nullptr); }, FormatPlotter,
          false, phases);
}

// A port that keeps nothing: what the drawing costs before anything is recorded. It counts the
// primitives it is given: whole lines and arcs, stroked and filled paths, and lines of text.
class DiscardPort : public platform::Port, public platform::TextPort {
public:
  int Width() const override { return kFrame; }
  int Height() const override { return kFrame; }
  void Save() override {}
  void Restore() override {}
  void Translate(double, double) override {}
  void Rotate(double) override {}
  void Scale(double, double) override {}
  void SetStrokeColor(platform::PackedColor, double) override {}
  void SetFillColor(platform::PackedColor, double) override {}
  void SetBackgroundColor(platform::PackedColor) override {}
  void SetLineWidth(double) override {}
  void SetLineDash(double, std::span<const double>) override {}
  void SetWriteMode(platform::WriteMode) override {}
  void SetAntialiasing(bool) override {}
  void SetFillPattern(const platform::FillPattern&) override {}
  void BeginPath() override { current_ = false; }
  void MoveTo(double x, double y) override { Point(x, y); }
  void LineTo(double x, double y) override { Point(x, y); }
  void AddArc(double cx, double cy, double, double, double, bool) override { Point(cx, cy); }
  void ClosePath() override { current_ = false; }
  bool HasCurrentPoint() const override { return current_; }
  void StrokePath() override { Primitive(); }
  // Whole lines and arcs in one call each, as the recorder takes them.
  void StrokeLine(double x0, double y0, double x1, double y1) override
  {
    sum_ += x0 + y0 + x1 + y1;
    ++primitives_;
  }
  void StrokeArc(double cx, double cy, double, double, double, bool) override
  {
    sum_ += cx + cy;
    ++primitives_;
  }
  void FillPath() override { Primitive(); }
  void ClipToPath() override { current_ = false; }
  void ClipToRect(const platform::PortRect&) override {}
  void FillRect(const platform::PortRect&) override {}
  void EraseRect(const platform::PortRect&) override {}
  void ClearRect(const platform::PortRect&) override {}
  void DrawImage(const platform::OffscreenImage&, const platform::PortRect&) override {}
  void Flush() override {}
  void SetFlushHandler(std::function<void()>) override {}
  void DrawTextLine(std::u16string_view text, const platform::TextStyle&, const platform::TextPlacement&) override
  {
    sum_ += static_cast<double>(text.size());
    ++primitives_;
    ++texts_;
  }
  double Sum() const { return sum_; }
  std::int64_t Primitives() const { return primitives_; }
  std::int64_t Texts() const { return texts_; }

  // The side of the square frame the picture is drawn in.
  static constexpr int kFrame = 1024;

private:
  void Point(double x, double y)
  {
    sum_ += x + y;
    current_ = true;
  }
  void Primitive()
  {
    current_ = false;
    ++primitives_;
  }
  double sum_ = 0;
  bool current_ = false;
  std::int64_t primitives_ = 0;
  std::int64_t texts_ = 0;
};

// The drawing the picture exports draw the view in: the model fitted into the frame.
TDessin& PictureDrawing()
{
  static TDessin* drawing = [] {
    TDessinDevice::InitDessinSystem();
    auto* d = new TDessin;
    d->ITDessinDevice(nullptr, 0, 0);
    d->SetDeviceRect(DevRectReel{0, 0, DiscardPort::kFrame, DiscardPort::kFrame});
    d->SelectPhoto(0);
    XPoint2 origin(30000000, 20000000);
    d->SetScale(&origin, 1, 60000, 0);
    // As the export draws: through the path that does not use OpenGL.
    d->SetModeOpenGL(0);
    return d;
  }();
  return *drawing;
}

// Draws the model into port as the vector picture export draws the view: each element's own
// drawing operation with its family, in the view's order.
void DrawAsExported(platform::Port& port)
{
  TDessin& drawing = PictureDrawing();
  platform::Port* previous = drawing.GetCurrentCGContext();
  drawing.SetCurrentCGContext(&port);
  ProcDessin proc(&drawing, 3);
  DrawAsShown(Model(), &drawing, proc);
  drawing.SetCurrentCGContext(previous);
}

// The peer: Qt's PDF writer given the same drawing through a port on its painter, one page the size
// of the frame.
void WritePdf(const std::filesystem::path& path)
{
  QPdfWriter pdf(QString::fromStdString(path.string()));
  pdf.setResolution(72);
  pdf.setPageSize(QPageSize(QSizeF(DiscardPort::kFrame, DiscardPort::kFrame), QPageSize::Point));
  pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&pdf);
  platform::qt::PainterPort port(&painter);
  DrawAsExported(port);
  painter.end();
}

void BM_PICTvec(benchmark::State& state)
{
  DiscardPort counted;
  DrawAsExported(counted);
  const double draw = Least([] {
    DiscardPort port;
    DrawAsExported(port);
    benchmark::DoNotOptimize(port.Sum());
  });
  const double record = Least([] {
    ProcDessin proc(&PictureDrawing(), 3);
    std::size_t bytes = 0;
    CreatePictHandle(Model(), proc, [&](std::span<const std::uint8_t> piece) { bytes += piece.size(); });
    benchmark::DoNotOptimize(bytes);
  });
  const std::filesystem::path pdf = BenchFile("kuv-export-peer.pdf");
  double writer = 0, peer = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    writer += Seconds([&] {
      bytes = WriteFile("kuv-export.pict", [](TKuvFile* file) {
        ProcDessin proc(&PictureDrawing(), 3);
        WritePictRecording(file, Model(), proc);
      });
    });
    // The benchmark's own time is the writer's alone.
    state.PauseTiming();
    peer += Seconds([&] { WritePdf(pdf); });
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  const double primitives = static_cast<double>(counted.Primitives());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["peer_bytes"] = static_cast<double>(std::filesystem::file_size(pdf));
  state.counters["primitives"] = primitives;
  state.counters["texts"] = static_cast<double>(counted.Texts());
  state.counters["us_per_primitive"] = writer / n / primitives * 1e6;
  state.counters["peer_us_per_primitive"] = peer / n / primitives * 1e6;
  state.counters["peer_over_writer"] = peer / writer;
  state.counters["draw_share"] = draw * n / writer;
  state.counters["record_share"] = record * n / writer;
}

void BM_Metre(benchmark::State& state)
{
  static BenchMetre metre;
  MetreServicesRegistration::Set(&metre);
  Measure(state, "kuv-export-metre.txt", [](TKuvFile* file) { WriteMetreFile(Model(), file, nullptr); }, FormatMetres,
          true);
  MetreServicesRegistration::Set(nullptr);
}

BENCHMARK(BM_VRML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HPGL2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PICTvec)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Metre)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  // Texts are laid out by the graphics backend, as in the program: without it they draw nothing.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  platform::qt::InstallGraphicsBackend();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
