// A model drawn with the tools, shown in plan, in a south elevation and in perspective, each with and
// without hidden lines, and in plan as a section, and exported as a vector picture and as an HPGL/2
// plot: each file, drawn again (the picture by its own opcodes, the plot by hp2xx), covers the view's
// picture and nothing else, within a few pixels, and no line of the picture strays off the view's.
#include "GuiDriver.h"
#include "shell_qt/NewDocument.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/ElemParams.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "exchange_qt/PictOpcodes.h"
#include "platform/framework/Modal.h"
#include "platform/graphics/Port.h"
#include "shell/ElementCommands.h"
#include "shell/ExportCommand.h"
#include "shell/TKuVView.h"

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace kuvtest {
namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kPictVector = 6;
constexpr std::int32_t kHpgl2 = 8;

std::string ReadFile(const fs::path& path)
{
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// hp2xx from the search path; empty when it is not installed.
std::string Hp2xx()
{
  for (const char* folder : {"/usr/bin", "/usr/local/bin"})
    if (fs::exists(fs::path(folder) / "hp2xx"))
      return (fs::path(folder) / "hp2xx").string();
  return {};
}

// The pixels that carry a drawing: those away from the picture's corner colour, the background.
struct Ink {
  int width = 0, height = 0;
  std::vector<bool> on;
  int left = 0, top = 0, right = -1, bottom = -1;  // the bounds of the ink, inclusive

  bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && on[std::size_t(y * width + x)]; }
  std::size_t Count() const { return std::size_t(std::count(on.begin(), on.end(), true)); }
};

Ink InkOf(const QImage& picture)
{
  const QImage image = picture.convertToFormat(QImage::Format_RGB32);
  const QRgb background = image.pixel(0, 0);
  Ink ink;
  ink.width = image.width();
  ink.height = image.height();
  ink.on.assign(std::size_t(ink.width * ink.height), false);
  ink.left = ink.width;
  ink.top = ink.height;
  for (int y = 0; y < ink.height; ++y)
    for (int x = 0; x < ink.width; ++x) {
      const QRgb c = image.pixel(x, y);
      const int d = std::max({std::abs(qRed(c) - qRed(background)), std::abs(qGreen(c) - qGreen(background)),
                              std::abs(qBlue(c) - qBlue(background))});
      if (d > 48) {
        ink.on[std::size_t(y * ink.width + x)] = true;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
        ink.top = std::min(ink.top, y);
        ink.bottom = std::max(ink.bottom, y);
      }
    }
  return ink;
}

// The share of a's ink that has some ink of b within `reach` pixels.
double CoveredBy(const Ink& a, const Ink& b, int reach)
{
  std::size_t inked = 0, covered = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (!a.At(x, y))
        continue;
      ++inked;
      bool near = false;
      for (int dy = -reach; dy <= reach && !near; ++dy)
        for (int dx = -reach; dx <= reach && !near; ++dx)
          near = b.At(x + dx, y + dy);
      covered += near;
    }
  return inked == 0 ? 0.0 : double(covered) / double(inked);
}

// A vector picture drawn again from its opcodes, lines, polygons and texts in their colours and pen
// sizes, into an image of its frame.
QImage DrawPicture(const std::string& file)
{
  const auto* b = reinterpret_cast<const std::uint8_t*>(file.data());
  const int height = std::int16_t(b[512 + 6] << 8 | b[512 + 7]), width = std::int16_t(b[512 + 8] << 8 | b[512 + 9]);
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QPen pen(Qt::black);
  int textSize = 12;
  QPoint at;
  bool complete = false;
  for (const picttest::Op& op : picttest::ParsePict(file, complete)) {
    const std::uint8_t* d = op.data.data();
    const auto word = [&](std::size_t q) { return std::int16_t(d[q] << 8 | d[q + 1]); };
    const auto point = [&](std::size_t q) { return QPoint(word(q + 2), word(q)); };
    switch (op.code) {
      case 0x0007:
        pen.setWidth(std::max<int>(1, word(0)));
        painter.setPen(pen);
        break;
      case 0x000D: textSize = std::max<int>(1, word(0)); break;
      case 0x001A:
        pen.setColor(QColor(d[0], d[2], d[4]));
        painter.setPen(pen);
        break;
      case 0x0020:
        painter.setPen(pen);
        painter.drawLine(point(0), point(4));
        at = point(4);
        break;
      case 0x0021:
        painter.setPen(pen);
        painter.drawLine(at, point(0));
        at = point(0);
        break;
      case 0x0070:
      case 0x0071: {
        QPolygon polygon;
        for (std::size_t q = 10; q + 4 <= op.data.size(); q += 4)
          polygon << point(q);
        painter.setPen(pen);
        if (op.code == 0x0071)
          painter.setBrush(pen.color());
        painter.drawPolygon(polygon);
        painter.setBrush(Qt::NoBrush);
        break;
      }
      case 0x0028: {
        QFont font;
        font.setPixelSize(textSize);
        painter.setFont(font);
        painter.drawText(point(0), QString::fromLatin1(reinterpret_cast<const char*>(d + 5), d[4]));
        break;
      }
      default: break;
    }
  }
  return image;
}

// The lines of a vector picture, each as its two ends, that draw where the view shows nothing: an
// end or the middle farther than `reach` pixels from the view's ink. A line of no length counts: the
// picture draws it as a dot, and a row of them reads as a dotted line.
std::vector<std::pair<QPoint, QPoint>> StrayLines(const std::string& file, const Ink& view, int reach)
{
  const auto near = [&](QPoint p) {
    for (int dy = -reach; dy <= reach; ++dy)
      for (int dx = -reach; dx <= reach; ++dx)
        if (view.At(p.x() + dx, p.y() + dy))
          return true;
    return false;
  };
  std::vector<std::pair<QPoint, QPoint>> stray;
  bool complete = false;
  QPoint at;
  for (const picttest::Op& op : picttest::ParsePict(file, complete)) {
    const std::uint8_t* d = op.data.data();
    const auto point = [&](std::size_t q) {
      return QPoint(std::int16_t(d[q + 2] << 8 | d[q + 3]), std::int16_t(d[q] << 8 | d[q + 1]));
    };
    QPoint from = at;
    if (op.code == 0x0020) {
      from = point(0);
      at = point(4);
    } else if (op.code == 0x0021) {
      at = point(0);
    } else {
      continue;
    }
    if (!near(from) || !near(at) || !near((from + at) / 2))
      stray.emplace_back(from, at);
  }
  return stray;
}

// The ink of b laid in a picture of width x height, its bounds of ink scaled onto a's.
Ink Fitted(const Ink& a, int width, int height, const QImage& b)
{
  const Ink own = InkOf(b);
  QImage laid(width, height, QImage::Format_RGB32);
  laid.fill(Qt::white);
  if (own.right < own.left || a.right < a.left)
    return InkOf(laid);
  QImage inkOnly(own.right - own.left + 1, own.bottom - own.top + 1, QImage::Format_RGB32);
  inkOnly.fill(Qt::white);
  for (int y = own.top; y <= own.bottom; ++y)
    for (int x = own.left; x <= own.right; ++x)
      if (own.At(x, y))
        inkOnly.setPixel(x - own.left, y - own.top, qRgb(0, 0, 0));
  QPainter painter(&laid);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(a.left, a.top, a.right - a.left + 1, a.bottom - a.top + 1), inkOnly);
  painter.end();
  laid.setPixel(0, 0, qRgb(255, 255, 255));
  return InkOf(laid);
}

class ExportMatchesViewTest : public testing::Test {
protected:
  void SetUp() override
  {
    platform::SetModalRunner(&runner);
    folder = fs::path(KUV_TEST_OUTPUT_DIR) / "tools_gui" / "export-matches-view";
    fs::create_directories(folder);
  }
  void TearDown() override
  {
    if (gPref != nullptr && cutColourSaved)
      gPref->fCouleurPlanTravail = cutColour;
    gInputTexte.SetStr("");
    CloseAllAndExit(application);
    platform::SetModalRunner(nullptr);
  }

  void Menu(TKuvDoc* doc, platform::CommandNumber command) { SendMenu(application, doc, command); }

  // Four walls of a 4 m room, a window with its sill and head in the south wall, a door in the west
  // wall, the room with its label, a dimension along the south wall, a text, an arc and an outline.
  void DrawModel(TKuvDoc* doc)
  {
    constexpr std::uint32_t kTextStyle = 3;
    const double a = 200000;
    FramePlanWithoutSnap(doc, a);
    // The walls' cut in a colour that shows on the white view.
    cutColour = gPref->fCouleurPlanTravail;
    cutColourSaved = true;
    gPref->fCouleurPlanTravail = EULong(0x0000FFu);
    // The plan cuts the walls at 1.2 m, through the window and the door.
    XPoint3 origin(0, 0, 120000);
    XVecteur3 up(0, 0, 1);
    doc->GetDessin()->SetPlanTravail(origin, up);
    PreferenceDoc* prefs = doc->GetPreferences();
    // The plotter letters its labels in its own stroke font, whose widths are not the view's: the
    // texts keep to a size at which the two sets of letters stay within the comparison's tolerance.
    prefs->fTexteParam->fStyle.Set(kTextStyle);
    prefs->fBlocParam->fWidth.Set(20000);
    prefs->fBlocParam->fHeight.Set(250000);
    prefs->fBlocParam->fAlignment = BlocParam::kCentre;
    Menu(doc, 1001);
    const double corners[][2] = {{-a, -a}, {a, -a}, {a, a}, {-a, a}, {-a, -a}, {-a, -a}};
    for (const auto& c : corners)
      PointerAt(doc, c[0], c[1]);
    OuvParam* opening = prefs->fOuvParam;
    opening->fWidth.Set(120000);
    opening->fHeight.Set(120000);
    opening->fSill.Set(90000);
    Menu(doc, 1100);
    PointerAt(doc, 0, -a);
    opening->fWidth.Set(90000);
    opening->fHeight.Set(210000);
    opening->fSill.Set(0);
    PointerAt(doc, -a, 0.3 * a);
    Menu(doc, 1608);
    PointerAt(doc, 0, 0);
    PointerAt(doc, 1.4 * a, 1.4 * a);
    PointerAt(doc, -0.3 * a, 0.2 * a);
    Menu(doc, 1500);
    PointerAt(doc, -a, -a);
    PointerAt(doc, a, -a);
    PointerAt(doc, 0, -1.25 * a);
    gInputTexte.SetStr("North 1:100");
    Menu(doc, 1400);
    PointerAt(doc, -0.6 * a, 0.6 * a);
    Menu(doc, 1307);
    PointerAt(doc, 1.1 * a, -0.5 * a);
    PointerAt(doc, 1.1 * a, 0.5 * a);
    PointerAt(doc, 1.3 * a, 0);
    Menu(doc, 1601);
    PointerAt(doc, -1.4 * a, -1.4 * a);
    PointerAt(doc, -1.1 * a, -1.1 * a);
    // The eye outside the south-east corner, looking at the room's centre.
    Menu(doc, 27000);
    PointerAt(doc, 0.6 * a, -1.4 * a);
    PointerAt(doc, 0, 0);
  }

  // The view framed on the model's box as the view projects it, a tenth of it spare on every side.
  void FrameModel(TKuvDoc* doc)
  {
    TDessin* drawing = doc->GetDrawingView()->GetDessin();
    XPoint3 min, max;
    doc->GetBase()->GetEncombrement(&min, &max);
    doc->GetBase()->Unlock();
    XPoint2 low, high;
    for (int corner = 0; corner < 8; ++corner) {
      const XPoint3 p((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y, (corner & 4) ? max.z : min.z);
      const XPoint2 q = drawing->GetProj()->Projette(p);
      low = corner == 0 ? q : XPoint2(std::min(low.x, q.x), std::min(low.y, q.y));
      high = corner == 0 ? q : XPoint2(std::max(high.x, q.x), std::max(high.y, q.y));
    }
    const double spare = 0.1 * std::max(high.x - low.x, high.y - low.y);
    low = XPoint2(low.x - spare, low.y - spare);
    high = XPoint2(high.x + spare, high.y + spare);
    drawing->SetScale(&low, &high, 1);
  }

  // The view's picture as the view draws it, without the pointer's and the tools' marks over it;
  // saved as name.
  QImage Shown(TKuvDoc* doc, const fs::path& name)
  {
    TKuVView* view = doc->GetDrawingView();
    view->InvalidateAll(1, 1);
    view->Update();
    QApplication::processEvents();
    const platform::OffscreenImage* image = view->GetBackingImage();
    if (image == nullptr || !image->SavePNG(name))
      return {};
    return QImage(QString::fromStdString(name.string())).convertToFormat(QImage::Format_RGB32);
  }

  platform::ScriptedModalRunner runner;
  TApplicationKuV application;
  fs::path folder;
  EULong cutColour{};
  bool cutColourSaved = false;
};

TEST_F(ExportMatchesViewTest, PictureAndPlotOfEachViewCoverWhatTheViewShows)
{
  const std::string hp2xx = Hp2xx();
  TKuvDoc* doc = LaunchWithNewDocument(application);
  ASSERT_NE(doc, nullptr);
  DrawModel(doc);
  // The selection tool: no tool feedback is left on the view.
  Menu(doc, 105);
  {
    std::map<std::uint32_t, int> kinds;
    BaseDD& base = *doc->GetBase();
    for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
      if (ElemBase* e = base.GetElem(id); e != nullptr && e->GetDeces() == 0)
        ++kinds[e->GetType()];
    base.Unlock();
    EXPECT_EQ(kinds[elemtype::kBloc], 4);
    EXPECT_EQ(kinds[elemtype::kOuv], 2) << "the window and the door";
    EXPECT_EQ(kinds[elemtype::kContourPiece], 1) << "the room";
    EXPECT_EQ(kinds[elemtype::kTexte], 2) << "the room's label and the text";
    EXPECT_EQ(kinds[elemtype::kCotationL], 1);
    EXPECT_EQ(kinds[elemtype::kCercle], 1) << "the arc";
    EXPECT_EQ(kinds[elemtype::kContour], 1) << "the outline";
  }

  struct Case {
    const char* name;
    platform::CommandNumber view;
    int hidden;  // 0 every line, 1 hidden lines removed, 2 the section
  };
  const Case cases[] = {
      {"plan", 32200, 0},      {"plan-hidden", 32200, 1},       {"elevation", 32206, 0},
      {"elevation-hidden", 32206, 1}, {"perspective", 32202, 0}, {"perspective-hidden", 32202, 1},
      {"plan-section", 32200, 2},
  };
  PersParam& settings = *doc->GetPreferences()->fPersParam;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = c.name;
    settings.fHiddenLineDisplay = c.hidden != 0 ? 1 : 0;
    settings.fSectionOn = c.hidden == 2 ? 1 : 0;
    Menu(doc, c.view);
    FrameModel(doc);
    doc->Tracer(doc->GetDrawingView());
    const QImage shown = Shown(doc, folder / (name + "-view.png"));
    ASSERT_FALSE(shown.isNull());
    const Ink view = InkOf(shown);
    ASSERT_GT(view.Count(), 500u) << "the view shows the model";

    const fs::path pictPath = folder / (name + ".PICT"), plotPath = folder / (name + ".HPGL2");
    fs::remove(pictPath);
    fs::remove(plotPath);
    ASSERT_EQ(ExportToFile(*doc, kPictVector, pictPath), 0);
    ASSERT_EQ(ExportToFile(*doc, kHpgl2, plotPath), 0);

    // The picture's frame is the view's: its drawing lies where the view's does.
    const QImage picture = DrawPicture(ReadFile(pictPath));
    picture.save(QString::fromStdString((folder / (name + "-pict.png")).string()));
    ASSERT_EQ(picture.size(), shown.size());
    const Ink pict = InkOf(picture);
    EXPECT_GT(CoveredBy(view, pict, 3), 0.97) << "the picture holds what the view shows";
    EXPECT_GT(CoveredBy(pict, view, 3), 0.97) << "the picture holds nothing the view leaves out";
    const auto stray = StrayLines(ReadFile(pictPath), view, 3);
    EXPECT_TRUE(stray.empty()) << stray.size() << " lines of the picture draw off the view's drawing, the first from "
                               << stray.front().first.x() << ", " << stray.front().first.y() << " to "
                               << stray.front().second.x() << ", " << stray.front().second.y();

    if (hp2xx.empty())
      continue;
    const fs::path png = folder / (name + "-hp2xx.png"), report = folder / (name + "-hp2xx.txt");
    fs::remove(png);
    // hp2xx keeps file names in fixed buffers that a long path overruns: it is given short names.
    const std::string command = "cd '" + folder.string() + "' && " + hp2xx + " -m png -f '" + png.filename().string() +
                                "' '" + plotPath.filename().string() + "' >'" + report.filename().string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadFile(report);
    const std::string said = ReadFile(report);
    EXPECT_NE(said.find("HPGL command(s) ignored: 0"), std::string::npos) << said;
    // The plot's range is what the plot draws, so its aspect is that of the view's drawing.
    std::smatch range;
    ASSERT_TRUE(std::regex_search(said, range, std::regex(R"(Coordinate range: \((-?[\d.]+), (-?[\d.]+)\) \.\.\. \((-?[\d.]+), (-?[\d.]+)\))")))
        << said;
    const double plotWide = std::stod(range[3]) - std::stod(range[1]);
    const double plotHigh = std::stod(range[4]) - std::stod(range[2]);
    const double viewWide = pict.right - pict.left + 1, viewHigh = pict.bottom - pict.top + 1;
    ASSERT_GT(plotHigh, 0);
    EXPECT_NEAR(plotWide / plotHigh, viewWide / viewHigh, 0.05 * viewWide / viewHigh);
    const QImage plotted(QString::fromStdString(png.string()));
    ASSERT_FALSE(plotted.isNull());
    // The plot's ink laid on the picture's, which has the view's frame without the view's marks.
    const Ink plot = Fitted(pict, view.width, view.height, plotted);
    EXPECT_GT(CoveredBy(view, plot, 4), 0.95) << "the plot holds what the view shows";
    EXPECT_GT(CoveredBy(plot, view, 4), 0.95) << "the plot holds nothing the view leaves out";
  }
}

}  // namespace
}  // namespace kuvtest
