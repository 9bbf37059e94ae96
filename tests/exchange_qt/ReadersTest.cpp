// Our export files read back by third-party readers (each test runs when its reader is installed),
// and the vector picture walked by an opcode parser of our own. Each reader's output stays in
// test-output/exchange/readers/ for a look.
#include "../exchange/ExportSupport.h"

#include "database/DocumentDoubles.h"
#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "exchange/export/ExportPict.h"
#include "exchange/export/ExportServices.h"
#include "exchange/export/ExportWriters.h"
#include "exchange/export/ProcExportHPGL2.h"
#include "exchange_qt/PictOpcodes.h"
#include "platform/framework/Failure.h"
#include "platform/framework/View.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Port.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <regex>

namespace {

namespace fs = std::filesystem;
using exporttest::AddScripted;
using exporttest::ReadAll;
using exporttest::WriteToText;

fs::path ReaderOutput(const std::string& name)
{
  const fs::path folder = fs::path(KUV_TEST_OUTPUT_DIR) / "exchange" / "readers";
  fs::create_directories(folder);
  return folder / name;
}

// Runs a command line with its standard output and error kept in files; its exit code.
int RunReader(const std::string& command, const fs::path& out, const fs::path& err)
{
  const int status = std::system((command + " >'" + out.string() + "' 2>'" + err.string() + "'").c_str());
  return status == -1 ? -1 : WEXITSTATUS(status);
}

// scripts/install-deps installs every reader: one that is missing is a machine not set up, which
// must not pass for a file the readers accept.
#define NEED_READER(path)                                                    \
  if (std::string(path).empty())                                             \
  GTEST_FAIL() << "reader not installed (scripts/install-deps installs it)"

using picttest::Op;
using picttest::ParsePict;

// A drawing of a 200 x 100 view at one pixel a model unit, the origin at the centre, drawn into
// the view's backing image; the document services give it for every document.
class ExportReaders : public exporttest::ExportBase {
protected:
  void SetUp() override
  {
    ASSERT_EQ(drawing.ITDessinDevice(nullptr, 0, 0), 0);
    drawing.SetDeviceRect(DevRectReel{0, 0, 200, 100});
    drawing.SelectPhoto(0);
    XPoint2 origin(0, 0);
    ASSERT_EQ(drawing.SetScale(&origin, 1, 1, 0), 0);
    view.SetBackingImage(true);
    ASSERT_NE(view.GetBackingImage(), nullptr);
    drawing.GetSurface().port = &view;
    drawing.GetSurface().updateRect = DevRectReel{0, 0, 200, 100};
    services.drawing = &drawing;
    AddScripted(base, elemtype::kSegment3, [](ProcAction& p) {
      p.ActionPlume(0, 2, 0x0000FF, 0);
      p.ActionSeg({-50, -20, 0}, {50, 20, 0});
      p.ActionPlume(0, 0, 0xFF0000, 0);
      p.ActionTxt({-60, 30, 0}, {0, 12, 0}, {30, 0, 0}, 0, 0, "KuV");
    });
  }
  // Draws the database into the view's image as the view would.
  platform::OffscreenImage& DrawView()
  {
    platform::OffscreenImage& image = *view.GetBackingImage();
    image.Fill(0xFFFFFF);
    drawing.SetCurrentCGContext(&image.GetPort());
    ProcDessin proc(&drawing, 1);
    base.Do(proc);
    image.GetPort().Flush();
    drawing.SetCurrentCGContext(nullptr);
    return image;
  }

  TDessin drawing;
  platform::TView view{platform::VPoint{0, 0}, platform::VPoint{100, 200}};
  RecordingServices services;
};

TEST_F(ExportReaders, VectorPictureHoldsTheSegmentAndTextAndIdentifiesAtItsFrame)
{
  drawing.SetModeOpenGL(2);
  const std::string file = WriteToText("vector.pict", [&](TKuvFile* f) { return WritePICTvecFile(base, f, nullptr); });
  EXPECT_EQ(drawing.GetModeOpenGL(), 2) << "the view's OpenGL mode is given back";
  ASSERT_GT(file.size(), 512u + 10u);
  const std::size_t n = std::min<std::size_t>(file.size() - 512, 512);
  EXPECT_EQ(file.substr(0, n), file.substr(512, n)) << "the header repeats the start of the picture";
  EXPECT_EQ(file.substr(n, 512 - n), std::string(512 - n, '\0'));
  bool complete = false;
  const std::vector<Op> ops = ParsePict(file, complete);
  EXPECT_TRUE(complete) << "every opcode has its published length and the picture ends with OpEndPic";
  const auto at = [](const Op& op, int i) { return std::int16_t(op.data[std::size_t(2 * i)] << 8 | op.data[std::size_t(2 * i + 1)]); };
  bool line = false, text = false, blue = false;
  for (const Op& op : ops) {
    if (op.code == 0x001A && op.data == std::vector<std::uint8_t>{0, 0, 0, 0, 0xFF, 0xFF})
      blue = true;
    if (op.code == 0x0020)
      line = line || (std::abs(at(op, 0) - 70) <= 1 && std::abs(at(op, 1) - 50) <= 1 && std::abs(at(op, 2) - 30) <= 1 &&
                      std::abs(at(op, 3) - 150) <= 1);
    if (op.code == 0x0028)
      text = text || std::string(op.data.begin() + 5, op.data.end()) == "KuV";
  }
  EXPECT_TRUE(blue);
  EXPECT_TRUE(line) << "a line from device (50, 70) to (150, 30)";
  EXPECT_TRUE(text);

  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(std::vector<std::uint8_t>(ops[1].data.begin() + 12, ops[1].data.begin() + 20),
            std::vector<std::uint8_t>({0, 0, 0, 0, 0, 100, 0, 200}))
      << "the header's source rectangle is the view's image";

  // ImageMagick 6 takes a text opcode (0x0028) for one without data and reads the characters as
  // opcodes: it is given the picture of the segment alone.
  NEED_READER(KUV_IDENTIFY);
  BaseDD segment;
  segment.IBaseDD(nullptr, 1, 1);
  AddScripted(segment, elemtype::kSegment3, [](ProcAction& p) { p.ActionSeg({-50, -20, 0}, {50, 20, 0}); });
  const fs::path pict = ReaderOutput("vector.pict");
  std::ofstream(pict, std::ios::binary)
      << WriteToText("segment.pict", [&](TKuvFile* f) { return WritePICTvecFile(segment, f, nullptr); });
  EXPECT_EQ(RunReader(std::string(KUV_IDENTIFY) + " -format %wx%h 'PICT:" + pict.string() + "'", ReaderOutput("identify-vector.txt"),
                ReaderOutput("identify-vector.err")),
            0)
      << ReadAll(ReaderOutput("identify-vector.err"));
  EXPECT_EQ(ReadAll(ReaderOutput("identify-vector.txt")), "200x100");
}

TEST_F(ExportReaders, BitmapPictureConvertsToThePixelsOfTheView)
{
  const platform::OffscreenImage& image = DrawView();
  const std::string file = WriteToText("bitmap.pict", [&](TKuvFile* f) { return WritePICTbmpFile(base, f, nullptr); });
  ASSERT_GT(file.size(), 1024u);
  EXPECT_EQ(file.substr(512, 512), file.substr(0, 512));
  NEED_READER(KUV_CONVERT);
  const fs::path pict = ReaderOutput("bitmap.pict"), png = ReaderOutput("pict.png");
  std::ofstream(pict, std::ios::binary) << file;
  fs::remove(png);
  ASSERT_EQ(RunReader(std::string(KUV_IDENTIFY) + " -format %wx%h 'PICT:" + pict.string() + "'", ReaderOutput("identify-bitmap.txt"),
                ReaderOutput("identify-bitmap.err")),
            0)
      << ReadAll(ReaderOutput("identify-bitmap.err"));
  EXPECT_EQ(ReadAll(ReaderOutput("identify-bitmap.txt")), "200x100");
  ASSERT_EQ(RunReader(std::string(KUV_CONVERT) + " 'PICT:" + pict.string() + "' 'PNG24:" + png.string() + "'",
                ReaderOutput("convert.txt"), ReaderOutput("convert.err")),
            0)
      << ReadAll(ReaderOutput("convert.err"));
  QImage read(QString::fromStdString(png.string()));
  ASSERT_EQ(read.width(), 200);
  ASSERT_EQ(read.height(), 100);
  int different = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      different += (read.pixel(x, y) & 0xFFFFFF) != image.PixelAt(x, y);
  EXPECT_EQ(different, 0);
}

class FixedQuality : public ExportDialogs {
public:
  FixedQuality() { previous_ = ExportDialogsRegistration::Set(this); }
  ~FixedQuality() override { ExportDialogsRegistration::Set(previous_); }
  bool AskJpegQuality(int& quality) override
  {
    quality = 95;
    return answer;
  }
  bool answer = true;

private:
  ExportDialogs* previous_;
};

TEST_F(ExportReaders, JpegDecodesWithinJpegToleranceOfTheView)
{
  const platform::OffscreenImage& image = DrawView();
  FixedQuality dialog;
  dialog.answer = false;
  std::int16_t answer = 0;
  EXPECT_EQ(WriteToText("cancelled.jpg", [&](TKuvFile* f) { return WriteJPGFile(base, f, nullptr); }, &answer), "");
  EXPECT_EQ(answer, platform::kUserCanceled);
  dialog.answer = true;
  const std::string file = WriteToText("view.jpg", [&](TKuvFile* f) { return WriteJPGFile(base, f, nullptr); }, &answer);
  EXPECT_EQ(answer, 0);
  ASSERT_EQ(file.substr(0, 2), "\xFF\xD8");
  NEED_READER(KUV_DJPEG);
  const fs::path jpg = ReaderOutput("view.jpg"), ppm = ReaderOutput("djpeg.ppm");
  std::ofstream(jpg, std::ios::binary) << file;
  const int code = RunReader(std::string(KUV_DJPEG) + " -pnm -outfile '" + ppm.string() + "' '" + jpg.string() + "'",
                       ReaderOutput("djpeg.txt"), ReaderOutput("djpeg.err"));
  ASSERT_EQ(code, 0) << ReadAll(ReaderOutput("djpeg.err"));
  const std::string pixels = ReadAll(ppm);
  ASSERT_EQ(pixels.substr(0, 15), "P6\n200 100\n255\n");
  double total = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      const platform::PackedColor c = image.PixelAt(x, y);
      const auto* p = reinterpret_cast<const std::uint8_t*>(pixels.data()) + 15 + 3 * (y * 200 + x);
      total += std::abs(int(p[0]) - int((c >> 16) & 0xFF)) + std::abs(int(p[1]) - int((c >> 8) & 0xFF)) +
               std::abs(int(p[2]) - int(c & 0xFF));
    }
  EXPECT_LT(total / (3 * 200 * 100), 4.0) << "mean error per component";
}

class TextReaders : public exporttest::ExportBase {};

TEST_F(TextReaders, Hpgl2PlotIsReadWithoutIgnoredCommandsOverThePaperExtents)
{
  AddScripted(base, elemtype::kContour, [](ProcAction& p) {
    p.ActionPlume(1, 2, 0xFF0000, 0);
    const XPoint3 corners[] = {{0, 0, 0}, {100000, 0, 0}, {100000, 50000, 0}, {0, 50000, 0}};
    for (int i = 0; i < 4; ++i)
      p.ActionSeg(corners[i], corners[(i + 1) % 4]);
    p.ActionPlume(0, 0, 0x0000FF, 0);
    p.ActionCer({40000, 25000, 0}, {50000, 35000, 0}, {60000, 25000, 0});
    p.ActionTxt({20000, 20000, 0}, {0, 2000, 0}, {4000, 0, 0}, 0, 0, "KuV");
  }, [](exporttest::ScriptedElem& e) { e.max = {100000, 50000, 0}; });
  const std::string file = WriteToText("plot.hpgl2", [&](TKuvFile* f) { return WriteHPGL2File(base, f, nullptr); });
  NEED_READER(KUV_HP2XX);
  const fs::path plot = ReaderOutput("plot.hpgl2"), png = ReaderOutput("hp2xx.png");
  std::ofstream(plot, std::ios::binary) << file;
  fs::remove(png);
  ASSERT_EQ(RunReader(std::string(KUV_HP2XX) + " -m png -f '" + png.string() + "' '" + plot.string() + "'",
                ReaderOutput("hp2xx.txt"), ReaderOutput("hp2xx.err")),
            0);
  const std::string report = ReadAll(ReaderOutput("hp2xx.txt")) + ReadAll(ReaderOutput("hp2xx.err"));
  EXPECT_TRUE(fs::exists(png) && fs::file_size(png) > 0);
  EXPECT_NE(report.find("HPGL command(s) ignored: 0"), std::string::npos) << report;
  EXPECT_TRUE(std::regex_search(report, std::regex("Unexpected event\\(s\\): +0\\n"))) << report;
  // A rectangle of 1 m x 0.5 m at the default scale of 100: 10 mm x 5 mm, 40 plotter units a millimetre.
  EXPECT_NE(report.find("Coordinate range: (0, 0) ... (400, 200)"), std::string::npos) << report;
}

TEST_F(TextReaders, Hpgl2LabelsOfEverySizeAreReadAtEveryScale)
{
  NEED_READER(KUV_HP2XX);
  struct Case {
    double height;  // model units: 1 mm is 100
    double scale;
  };
  std::vector<Case> cases;
  for (double height : {100.0, 1000.0, 100000.0})
    for (double scale : {50.0, 100.0, 500.0})
      cases.push_back({height, scale});
  for (const Case& c : cases) {
    BaseDD model;
    model.IBaseDD(nullptr, 1, 1);
    AddScripted(model, elemtype::kTexte, [&](ProcAction& p) {
      p.ActionPlume(0, 0, 0x000000, 0);
      p.ActionSeg({0, 0, 0}, {200000, 100000, 0});
      p.ActionTxt({20000, 20000, 0}, {0, c.height, 0}, {c.height / 2, 0, 0}, 0, 0, "Label");
      p.ActionTxt({40000, 40000, 0}, {-c.height, 0, 0}, {0, -c.height / 2, 0}, 0, 0, "Turned");
    }, [](exporttest::ScriptedElem& e) { e.max = {200000, 100000, 0}; });
    HPGL2Settings settings;
    settings.scale = c.scale;
    const std::string file = WriteToText("label.hpgl2", [&](TKuvFile* f) { return WriteHPGL2(model, f, nullptr, settings); });
    const std::string name = "label-" + std::to_string(long(c.height)) + "-at-" + std::to_string(long(c.scale));
    const fs::path plot = ReaderOutput(name + ".hpgl2"), png = ReaderOutput(name + ".png");
    std::ofstream(plot, std::ios::binary) << file;
    fs::remove(png);
    const int code = RunReader(std::string(KUV_HP2XX) + " -m png -f '" + png.string() + "' '" + plot.string() + "'",
                               ReaderOutput(name + ".txt"), ReaderOutput(name + ".err"));
    const std::string report = ReadAll(ReaderOutput(name + ".txt")) + ReadAll(ReaderOutput(name + ".err"));
    EXPECT_EQ(code, 0) << name << "\n" << report;
    EXPECT_EQ(report.find("Error"), std::string::npos) << name << "\n" << report;
    EXPECT_NE(report.find("HPGL command(s) ignored: 0"), std::string::npos) << name << "\n" << report;
    EXPECT_TRUE(fs::exists(png) && fs::file_size(png) > 0) << name;
  }
}

TEST_F(TextReaders, Hpgl2LabelsWithAccentedLettersPlotEveryLetter)
{
  NEED_READER(KUV_HP2XX);
  // The same label with its letters beyond ASCII and with blanks in their place: the plots differ
  // only when those letters are drawn.
  const auto plotted = [&](const char* name, const char* label) {
    BaseDD model;
    model.IBaseDD(nullptr, 1, 1);
    AddScripted(model, elemtype::kTexte, [&](ProcAction& p) {
      p.ActionPlume(0, 0, 0x000000, 0);
      p.ActionSeg({0, 0, 0}, {200000, 100000, 0});
      p.ActionTxt({20000, 20000, 0}, {0, 20000, 0}, {10000, 0, 0}, 0, 0, label);
    }, [](exporttest::ScriptedElem& e) { e.max = {200000, 100000, 0}; });
    const std::string file = WriteToText(std::string(name) + ".hpgl2",
                                         [&](TKuvFile* f) { return WriteHPGL2(model, f, nullptr, HPGL2Settings()); });
    const fs::path plot = ReaderOutput(std::string(name) + ".hpgl2"), png = ReaderOutput(std::string(name) + ".png");
    std::ofstream(plot, std::ios::binary) << file;
    fs::remove(png);
    const int code = RunReader(std::string(KUV_HP2XX) + " -m png -f '" + png.string() + "' '" + plot.string() + "'",
                               ReaderOutput(std::string(name) + ".txt"), ReaderOutput(std::string(name) + ".err"));
    const std::string report =
        ReadAll(ReaderOutput(std::string(name) + ".txt")) + ReadAll(ReaderOutput(std::string(name) + ".err"));
    EXPECT_EQ(code, 0) << report;
    EXPECT_EQ(report.find("Illegal char"), std::string::npos) << name << "\n" << report;
    EXPECT_NE(report.find("HPGL command(s) ignored: 0"), std::string::npos) << name << "\n" << report;
    return ReadAll(png);
  };
  const std::string accented = plotted("accented", "Caf\x8E \xAF\xBF");
  const std::string blank = plotted("blank", "Caf    ");
  ASSERT_FALSE(accented.empty());
  EXPECT_NE(accented, blank) << "the accented letters are drawn, not left blank";
}

// A wall 4 m wide and 2.5 m high in black, the walls' default, with an opening of 1 m by 1.2 m,
// exported and rendered by the VRML viewer on its own X server: the wall shows in the light grey
// of the shaded views and the opening shows what lies behind it.
TEST_F(TextReaders, VrmlWallAndItsOpeningAreTellableApartInTheViewer)
{
  AddScripted(base, elemtype::kBloc, [](ProcAction& p) {
    p.ActionPlume(0, 0, 0x000000, 0);
    const double w = 400000, h = 250000, x0 = 150000, x1 = 250000, z0 = 80000, z1 = 200000;
    p.ActionFac4({0, 0, 0}, {x0, 0, 0}, {x0, 0, h}, {0, 0, h});
    p.ActionFac4({x1, 0, 0}, {w, 0, 0}, {w, 0, h}, {x1, 0, h});
    p.ActionFac4({x0, 0, 0}, {x1, 0, 0}, {x1, 0, z0}, {x0, 0, z0});
    p.ActionFac4({x0, 0, z1}, {x1, 0, z1}, {x1, 0, h}, {x0, 0, h});
  });
  const std::string file = WriteToText("wall.wrl", [&](TKuvFile* f) { return WriteVRMLFile(base, f, nullptr); });
  NEED_READER(KUV_VIEW3DSCENE);
  NEED_READER(KUV_XVFB_RUN);
  const fs::path world = ReaderOutput("wall.wrl"), png = ReaderOutput("wall-rendered.png");
  std::ofstream(world, std::ios::binary) << file;
  fs::remove(png);
  ASSERT_EQ(RunReader(std::string(KUV_XVFB_RUN) + " -a -s '-screen 0 800x600x24' " + KUV_VIEW3DSCENE + " '" +
                          world.string() + "' --screenshot 0 '" + png.string() + "'",
                      ReaderOutput("view3dscene.txt"), ReaderOutput("view3dscene.err")),
            0)
      << ReadAll(ReaderOutput("view3dscene.err"));
  const QImage picture(QString::fromStdString(png.string()));
  ASSERT_FALSE(picture.isNull());
  // The viewer frames the whole wall: its opening at the middle, the wall itself left and right of it.
  const auto at = [&](double fx, double fy) { return picture.pixelColor(int(fx * picture.width()), int(fy * picture.height())); };
  for (const double fx : {0.2, 0.8}) {
    const QColor wall = at(fx, 0.5);
    EXPECT_GT(std::min({wall.red(), wall.green(), wall.blue()}), 200) << "the wall at " << fx << " is light, not black";
  }
  const QColor opening = at(0.5, 0.45);
  EXPECT_LT(std::min({opening.red(), opening.green(), opening.blue()}), 120) << "the opening shows what lies behind";
}

// A wall 20 cm thick in black with its opening's four reveals, looked at from the left of the
// opening by a viewpoint of the test's own that takes the exported world in: the viewer's light
// shades each face by how it turns, so the wall's face and the reveal that faces the eye are told
// apart. A face giving off its whole colour would show both in the same flat grey.
TEST_F(TextReaders, VrmlRevealsOfAnOpeningAreShadedApartFromTheWallsFace)
{
  AddScripted(base, elemtype::kBloc, [](ProcAction& p) {
    p.ActionPlume(0, 0, 0x000000, 0);
    const double w = 400000, h = 250000, t = 20000, x0 = 150000, x1 = 250000, z0 = 80000, z1 = 200000;
    for (const double y : {0.0, t}) {
      p.ActionFac4({0, y, 0}, {x0, y, 0}, {x0, y, h}, {0, y, h});
      p.ActionFac4({x1, y, 0}, {w, y, 0}, {w, y, h}, {x1, y, h});
      p.ActionFac4({x0, y, 0}, {x1, y, 0}, {x1, y, z0}, {x0, y, z0});
      p.ActionFac4({x0, y, z1}, {x1, y, z1}, {x1, y, h}, {x0, y, h});
    }
    p.ActionFac4({x0, 0, z0}, {x1, 0, z0}, {x1, t, z0}, {x0, t, z0});
    p.ActionFac4({x0, 0, z1}, {x1, 0, z1}, {x1, t, z1}, {x0, t, z1});
    p.ActionFac4({x0, 0, z0}, {x0, t, z0}, {x0, t, z1}, {x0, 0, z1});
    p.ActionFac4({x1, 0, z0}, {x1, t, z0}, {x1, t, z1}, {x1, 0, z1});
  });
  const std::string file = WriteToText("room.wrl", [&](TKuvFile* f) { return WriteVRMLFile(base, f, nullptr); });
  NEED_READER(KUV_VIEW3DSCENE);
  NEED_READER(KUV_XVFB_RUN);
  const fs::path world = ReaderOutput("room.wrl"), scene = ReaderOutput("room-seen.wrl"),
                 png = ReaderOutput("room-rendered.png");
  std::ofstream(world, std::ios::binary) << file;
  // VRML's y is the model's z and its z the model's -y: the eye stands 3 m in front of the wall, at
  // x = 0.9 m and the opening's height, turned towards the opening's right reveal.
  std::ofstream(scene, std::ios::binary)
      << "#VRML V2.0 utf8\nViewpoint { position 0.9 1.4 3.0 orientation 0 1 0 -0.33 fieldOfView 0.6 }\n"
         "Inline { url \"room.wrl\" }\n";
  fs::remove(png);
  ASSERT_EQ(RunReader(std::string(KUV_XVFB_RUN) + " -a -s '-screen 0 800x600x24' " + KUV_VIEW3DSCENE + " '" +
                          scene.string() + "' --screenshot 0 '" + png.string() + "'",
                      ReaderOutput("room-view3dscene.txt"), ReaderOutput("room-view3dscene.err")),
            0)
      << ReadAll(ReaderOutput("room-view3dscene.err"));
  EXPECT_EQ(ReadAll(ReaderOutput("room-view3dscene.err")), "");
  const QImage picture(QString::fromStdString(png.string()));
  ASSERT_FALSE(picture.isNull());
  // Greys, as the black pen's faces are: light where a face turns to the eye, darker where it turns away.
  std::size_t light = 0, shaded = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QColor c = picture.pixelColor(x, y);
      const int low = std::min({c.red(), c.green(), c.blue()}), high = std::max({c.red(), c.green(), c.blue()});
      if (high - low > 6)
        continue;
      if (low >= 225)
        ++light;
      else if (low >= 60 && low <= 200)
        ++shaded;
    }
  const double pixels = double(picture.width()) * picture.height();
  EXPECT_GT(light / pixels, 0.3) << "the wall's face is light";
  EXPECT_GT(shaded / pixels, 0.01) << "the reveal turned aside is shaded darker than the wall's face";
}

TEST_F(TextReaders, VrmlWorldIsReadWithOneShapePerShapeWritten)
{
  AddScripted(base, elemtype::kBloc, [](ProcAction& p) {
    p.ActionPlume(0, 0, 0x808080, 0);
    p.ActionSeg({0, 0, 0}, {100000, 0, 0});
    p.ActionFac3({0, 0, 0}, {100000, 0, 0}, {0, 100000, 0});
    p.ActionFac4({0, 0, 0}, {100000, 0, 0}, {100000, 0, 250000}, {0, 0, 250000});
    p.ActionArc({100000, 0, 0}, {0, 100000, 0}, {70710, 70710, 0});
    p.ActionCer({100000, 0, 0}, {0, 100000, 0}, {-100000, 0, 0});
  });
  const std::string file = WriteToText("world.wrl", [&](TKuvFile* f) { return WriteVRMLFile(base, f, nullptr); });
  NEED_READER(KUV_TOVRMLX3D);
  const fs::path world = ReaderOutput("world.wrl"), out = ReaderOutput("tovrmlx3d.wrl");
  std::ofstream(world, std::ios::binary) << file;
  ASSERT_EQ(RunReader(std::string(KUV_TOVRMLX3D) + " '" + world.string() + "'", out, ReaderOutput("tovrmlx3d.err")), 0);
  // The converter answers 0 even for a file it cannot parse and says so on its error stream.
  EXPECT_EQ(ReadAll(ReaderOutput("tovrmlx3d.err")), "");
  const std::string converted = ReadAll(out);
  std::size_t shapes = 0;
  for (std::size_t at = converted.find("Shape {"); at != std::string::npos; at = converted.find("Shape {", at + 1))
    ++shapes;
  EXPECT_EQ(shapes, 5u);
}

}  // namespace
