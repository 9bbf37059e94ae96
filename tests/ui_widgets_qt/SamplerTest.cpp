// The widget kit on the Qt window system (offscreen): one control of each kind bound to values, the
// list rows' colours, the layer and drawing lists over a database, the shortcut sheet's page, and
// pictures of the sampler, the lists and each picker's open pop-up saved into the test output folder
// to be looked at.
#include "platform/TestApplication.h"

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/ElemD.h"
#include "drawing/ColorMaps.h"
#include "foundation/EValue.h"
#include "foundation/Fontes.h"
#include "foundation/ListeTrier.h"
#include "platform/framework/Tracker.h"
#include "platform/graphics/Image.h"
#include "platform/qt/QtBackend.h"
#include "platform/qt/QtPeers.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BItems.h"
#include "widgets/BListElemListe.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"
#include "widgets/PictButton.h"
#include "widgets/TKuVCalqueList.h"
#include "widgets/TKuVDrawingFlagList.h"
#include "widgets/TPdfView.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <new>

namespace kuvtest {
namespace {

using namespace platform;

// The four-character ids are the keys by which the test binds values, so a change here must be
// repeated in the calls below. 'butn', 'updn', 'cmdp' and 'pict' get no value there and appear as
// this text sets them up.
constexpr const char* kSampler = R"(TWindow id='samp' loc=80,80 size=330,460 title="Widget kit"
{
  'btbv' id='bord' loc=6,6 size=26,104
  {
    BEditVal id='valu' loc=3,3 size=20,98
  }
  BSlider id='slid' loc=6,120 size=20,120
  BCheckBox id='chek' loc=36,6 size=18,100 title="Byte flag"
  BCheckBoxField id='bitf' loc=36,120 size=18,100 title="Bit 3"
  BRadio id='rad0' loc=58,6 size=18,60 title="Zero" group=1
  BRadio id='rad1' loc=58,70 size=18,60 title="One" group=1
  BButton id='butn' loc=80,6 size=22,90 title="Button"
  BUpDownControl id='updn' loc=80,110 size=22,16
  BPopMenu id='popm' loc=108,6 size=22,150
  BCmdPopMenu id='cmdp' loc=108,170 size=22,150 item=1000,"Wall" item=1024,"Text"
  BColor id='colr' loc=140,6 size=22,40
  BSelBr id='brus' loc=140,56 size=22,40
  BSelTx id='type' loc=140,106 size=22,60
  BSelEp id='epai' loc=140,176 size=22,60
  BExtCot id='ext1' loc=140,246 size=22,40
  BInsertPt id='ipnt' loc=170,6 size=22,40
  TPictButton id='pict' loc=170,56 size=24,24 pict=1100
  BListElemListe id='LIST' loc=200,6 size=96,200
}
)";

// A named record with a use count.
class SampleRecord : public SElemListe {
public:
  // The size fields take the size of the whole derived record, name included. At most 31
  // characters are copied, and fName is zeroed before the body runs, so the last byte stays 0 and
  // a longer name is cut but still terminated.
  SampleRecord(const char* name, std::int32_t uses)
  {
    taille = tailleMax = sizeof(SampleRecord);
    std::strncpy(fName, name, sizeof(fName) - 1);
    fNbUsed = uses;
  }
  // The caller's buffer must have room for 32 bytes, the longest name plus its terminator.
  void GetName(char* name) override { std::strcpy(name, fName); }

private:
  char fName[32] = {};
};

class SampleList : public ListeTrier {
public:
  SampleList()
  {
    IListe('SAMP', this, 0);
    // The names are already in alphabetical order, so sorting by name would leave the record
    // numbers as they are. The counts include zero and values on both sides of a million.
    for (auto [name, uses] : {std::pair{"Brick", 12}, std::pair{"Concrete", 0}, std::pair{"Glass", 1'500'000},
                              std::pair{"Timber", 999'999}}) {
      // The record is constructed in place, in the storage GetNouveau hands out, and
      // AjouterNouveau then enters it in the list. The three steps must keep this order for each
      // record, and nothing is deleted here because the storage is the list's.
      new (GetNouveau(sizeof(SampleRecord))) SampleRecord(name, uses);
      AjouterNouveau();
    }
  }
};

class SamplerTest : public FrameworkFixture {
protected:
  void SetUp() override
  {
    qt::InstallBackend();
    FrameworkFixture::SetUp();
    // Comes before the tests because the sampler calls ColorFromClut for its starting colour.
    InitColorMaps();
    InitUPictButton();
    InitUBItem();
    folder = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "ui" / "widgets";
    std::filesystem::create_directories(folder);
  }

  QImage Grab(TView& view)
  {
    QApplication::processEvents();
    return qt::WidgetOf(view)->grab().toImage();
  }

  void Save(const QImage& image, const char* name)
  {
    EXPECT_TRUE(image.save(QString::fromStdString((folder / name).string()))) << name;
  }

  std::filesystem::path folder;
};

// The controls are given the addresses of local values, so these must outlive their use by the
// window; it is closed at the end, while they still exist. After the whole window is saved, the
// list rows are checked by colour and each picker is opened, saved and closed in turn.
TEST_F(SamplerTest, EveryKindBoundAndEachPickerOpen_SavedAsPictures)
{
  auto* document = application->AddDocument(std::make_unique<TDocument>());
  TWindow* window = TViewServer::NewWindowFromText(kSampler, document);
  ASSERT_NE(window, nullptr) << TViewServer::GetLastErrorLine();

  // One value serves both the edit field and the slider, so the two should show the same 2.5,
  // which lies inside the limits 0.1 to 100.
  EReel real(2.5);
  real.SetLimits(0.1, 100.0);
  std::uint8_t flag = 1;
  // 0x0008 is 1 << 3, so the box bound to bit 3 starts out checked.
  std::uint16_t word = 0x0008;
  // Both radio buttons share this variable and each is bound with its own number, 0 or 1. The
  // value 1 therefore selects 'rad1'.
  std::int32_t choice = 1;
  SampleList list;
  // The pop-up menu and the list show the same records but have separate selections, 3 here and 2
  // in listRecord.
  EULong record(3);
  EULong listRecord(2);
  EULong colour(ColorFromClut(2));
  EULong brush(5);
  EShort type(3);
  EShort width(2);
  EShort end(3);
  EShort point(27);
  IEdit(window, 'valu', &real, nullptr);
  ISlider(window, 'slid', &real, nullptr);
  IBCheckBox(window, 'chek', &flag, nullptr);
  IBCheckBoxField(window, 'bitf', &word, 3, 2, nullptr);
  IBRadio(window, 'rad0', &choice, 0, nullptr);
  IBRadio(window, 'rad1', &choice, 1, nullptr);
  IPopMenu(window, 'popm', &record, &list, 1, "New material", nullptr, nullptr);
  IColor(window, 'colr', &colour, nullptr, nullptr);
  ISelBr(window, 'brus', &brush, nullptr, nullptr);
  ISelTx(window, 'type', &type, nullptr, nullptr);
  ISelEp(window, 'epai', &width, nullptr, nullptr);
  IBExtCot(window, 'ext1', &end, -1, nullptr, nullptr);
  IInsertPt(window, 'ipnt', &point, nullptr, nullptr);
  IListElemListe(window, 'LIST', &listRecord, &list, nullptr);
  window->Open();

  QImage whole = Grab(*window);
  Save(whole, "sampler.png");

  // Rows are 16 pixels high, so row n starts at (n - 1) * 16 and is read one pixel in: row 2 at
  // 17, row 4 at 49. Row 2 is covered by the selection colour, which is why the light blue is
  // checked on row 4.
  QImage rows = Grab(*window->FindSubView('LIST'));
  EXPECT_EQ(rows.pixelColor(1, 1), QColor(0xFF, 0xFF, 0xFF)) << "row 1 white";
  EXPECT_EQ(rows.pixelColor(1, 16 + 1), QColor(0x38, 0x75, 0xD7)) << "row 2, the bound record's, selected";
  EXPECT_EQ(rows.pixelColor(1, 32 + 1), QColor(0xFF, 0xFF, 0xFF)) << "row 3 white";
  EXPECT_EQ(rows.pixelColor(1, 48 + 1), QColor(0xEF, 0xEF, 0xFF)) << "row 4 light blue";

  struct Picker {
    IdentifierType id;
    const char* file;
  };
  for (const Picker& p : {Picker{'colr', "picker-colour.png"}, Picker{'brus', "picker-brush.png"},
                          Picker{'type', "picker-linetype.png"}, Picker{'epai', "picker-thickness.png"},
                          Picker{'ext1', "picker-dimension-end.png"}, Picker{'ipnt', "picker-insertion-point.png"}}) {
    // The cast gives null both when the id is absent and when the control is not a BPopItem, and
    // the assertion stops the test before it is used.
    auto* picker = dynamic_cast<BPopItem*>(window->FindSubView(p.id));
    ASSERT_NE(picker, nullptr);
    VPoint anchor;
    VPoint previous;
    VPoint start{1, 1};
    // Begin opens the pop-up and End takes it down, so the picture has to be taken between the two
    // calls. Both use the same start point with the last argument false.
    picker->TrackMouse(TrackPhase::Begin, anchor, previous, start, false);
    ASSERT_NE(picker->GetPopupView(), nullptr) << p.file;
    Save(Grab(*picker->GetPopupView()), p.file);
    picker->TrackMouse(TrackPhase::End, anchor, previous, start, false);
    // The pop-up must be gone before the next picker is tried, so that each picture shows one
    // picker alone.
    EXPECT_EQ(picker->GetPopupView(), nullptr);
  }
  window->Close();
}

// Again vertical first: the layer list runs across the top, and the four drawing lists fill two
// rows of two below it.
constexpr const char* kLists = R"(TWindow id='list' loc=80,80 size=420,320 title="Layers and drawings"
{
  TKuVCalqueList id='LAYR' loc=6,6 size=96,300
  TKuVDrawingFlagList id='DRAF' loc=108,6 size=64,150
  TKuVDrawingFlagList0 id='DRW0' loc=108,160 size=64,150
  TKuVDrawingFlagList2 id='DRW2' loc=178,6 size=64,150
  TKuVDrawingFlagList3 id='DRW3' loc=178,160 size=64,150
}
)";

TEST_F(SamplerTest, LayerAndDrawingLists_SavedAsPictures)
{
  auto* document = application->AddDocument(std::make_unique<TDocument>());
  TWindow* window = TViewServer::NewWindowFromText(kLists, document);
  ASSERT_NE(window, nullptr) << TViewServer::GetLastErrorLine();
  BaseDD base;
  // Zero is the result for success; the layer and drawing lists are fetched from the base only
  // after that.
  ASSERT_EQ(base.IBaseDD(nullptr, 1, 1), 0);
  LCalque* layers = base.GetListeCalque();
  struct Layer {
    const char* name;
    std::int16_t state;
    std::uint32_t size;
  };
  // One layer for each of three states, with sizes just below and exactly at a million, and one
  // very small.
  for (const Layer& l : {Layer{"Walls", ECalque::kShown, 999'999}, Layer{"Furniture", ECalque::kLocked, 1'000'000},
                         Layer{"Site", ECalque::kHidden, 12}}) {
    // AddECalque's result is the number GetElement takes. The layer pointer is used only up to
    // Unlock, and a fresh one is fetched for the next layer.
    auto* layer = static_cast<ECalque*>(layers->GetElement(layers->AddECalque(l.name)));
    layer->SetState(l.state);
    layer->SetTailleTotale(l.size);
    layers->Unlock();
  }
  layers->Trier(1);
  DListe* drawings = base.GetDrawingListe();
  for (const char* name : {"Plan", "Elevation", "Section"}) {
    ElemD drawing;
    drawing.SetName(name);
    drawings->Ajouter(&drawing);
  }
  drawings->Unlock();
  // Sorting waits until every drawing has been added and the list is unlocked.
  drawings->Trier(1);
  EUShort current(1);
  DFlag flags;
  // 'DRAF' and 'DRW0' are bound to this same set, so both should show drawing 3 as on.
  flags.SetON(3);
  DFlag values;
  // With three drawings, keep covers three cases: 1 is switched off, 2 is switched on and 3 stays
  // as the constructor left it. 'DRW2' and 'DRW3' share both sets.
  DFlag keep;
  keep.SetOFF(1);
  keep.SetON(2);
  ICalqueList(window, 'LAYR', &base, &current, nullptr);
  IDrawingFlagList(window, 'DRAF', &flags, drawings, nullptr);
  IDrawingFlagList0(window, 'DRW0', &flags, drawings, nullptr);
  IDrawingFlagList2(window, 'DRW2', &values, &keep, drawings, nullptr);
  IDrawingFlagList3(window, 'DRW3', &values, &keep, drawings, nullptr);
  window->Open();
  // Nothing checks the pixels here; beyond the setup checks, the test fails only if the picture
  // cannot be written.
  Save(Grab(*window), "layer-and-drawing-lists.png");
  window->Close();
}

TEST_F(SamplerTest, PdfView_DrawsTheShortcutSheetsPage)
{
  ASSERT_NE(TPdfView::GetPDFDocument(), nullptr) << "the program carries its shortcut sheet";
  auto* document = application->AddDocument(std::make_unique<TDocument>());
  // The view has the window's own size, so the grabbed page fills the whole content.
  TWindow* window = TViewServer::NewWindowFromText(
      "TWindow id='pdfw' loc=80,80 size=420,300 title=\"Shortcuts\"\n{\n  TPdfView id='PDFV' size=420,300\n}\n", document);
  ASSERT_NE(window, nullptr) << TViewServer::GetLastErrorLine();
  window->Open();
  QImage page = Grab(*window->FindSubView('PDFV'));
  Save(page, "pdf-view.png");
  // Counts pixels in the darker half of the 0 to 255 grey scale. A blank white page gives 0, while
  // 200 of the 126,000 pixels in a 420 by 300 view is under 0.2 percent, so the check does not
  // depend on exactly how the text is rendered.
  int dark = 0;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128)
        ++dark;
  EXPECT_GT(dark, 200) << "the page's text is drawn";
  window->Close();
}

}  // namespace
}  // namespace kuvtest
