// Two-dimensional symbols: their records (hand-made fixtures, acc2d_fixtures.py) with the 'DRAR'
// block, nesting, copies owning their content, placement, picking, the placing commands, the fitting
// of library drawings and images, and the filling of the content from the library.
#include "AccessoireStand.h"
#include "RecordReading.h"

#include "database/Coupe.h"
#include "database/ElemD.h"
#include "database/HexFixture.h"
#include "database/Historique.h"
#include "elements/building/Accessoire2D.h"
#include "elements/building/SymboleServices.h"
#include "platform/graphics/GL.h"
#include "platform/graphics/GraphicsBackend.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Print.h"
#include "platform/graphics/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

using accstand::AddEntry;
using accstand::TestFolder;
using blocstand::FillHistory;
using blocstand::HistoPoint;
using blocstand::HistoryRoom;
using recordreading::DiskSize;
using recordreading::ReadRecord;
using recordreading::Written;
using streambytes::Bytes;

namespace {

constexpr double kPi = 3.141592653589793;
// Turns the pixels of a picture and the points of a PDF page into drawing units for the expected
// scales: 720 pixels make 720 * 90 / 2.54, about 25512 units.
constexpr double kUnites = 90.0 / 2.54;

// Element type code of a text, low byte 0x0D, as the run hides it.
class TexteDouble : public Element3D {
public:
  // Both size fields must give the size of this class; the values set by the base class could not
  // account for a derived one.
  TexteDouble() { taille = tailleMax = sizeof(TexteDouble); }
  std::uint32_t GetType() const override { return elemtype::kTexte; }
};

// Returns the new element's ID, with 0 meaning failure. The box is computed last because it
// depends on both end points, and picking and fitting rely on it.
std::uint32_t AddSegment(BaseDD& base, XPoint3 a, XPoint3 b)
{
  return elemtest::Add<Segment3>(base, [&](Segment3& s) {
    s.SetPt1(&a);
    s.SetPt2(&b);
    s.CalculEncombrement();
  });
}

// Returns void because the ASSERT macros need it. A failed step leaves this helper only: the test
// is marked as failed but its caller goes on.
void SaveDocument(BaseDD& base, std::filesystem::path const& path)
{
  std::filesystem::create_directories(path.parent_path());
  TKuvFile file('KF01', 'KUV1');
  file.Specify(path);
  // Removes what an earlier save left under this name, so that CreateFile starts with no file
  // there. A missing file is no error for remove.
  std::filesystem::remove(path);
  ASSERT_EQ(file.CreateFile(), 0);
  ASSERT_EQ(file.OpenDataFork(platform::kWritePermission), 0);
  ASSERT_EQ(WriteKuVDocument(&base, &file, false), 0);
  ASSERT_EQ(file.CloseFile(), 0);
}

// Saves a library holding one segment and named drawings 1 (a plan) and 2 (a perspective).
void SaveLibrary(std::filesystem::path const& path)
{
  BaseDD library;
  ASSERT_EQ(library.IBaseDD(nullptr, 0, 1), 0);
  ASSERT_NE(AddSegment(library, XPoint3(0, 0, 0), XPoint3(100, 50, 0)), 0u);
  DListe* drawings = library.GetDrawingListe();
  ASSERT_NE(drawings, nullptr);
  ASSERT_EQ(drawings->AddDListe("Plan", nullptr), 0);
  ASSERT_EQ(drawings->AddDListe("Vue", nullptr), 0);
  // Drawings are numbered from 1 in the order they were added, so 1 is "Plan" and 2 is "Vue".
  // Symbols choose between them by these numbers.
  auto* plan = static_cast<ElemD*>(drawings->GetElement(1));
  plan->fCalcul = ElemD::kCalculAucun;
  plan->fIndexPhoto = 0;
  auto* vue = static_cast<ElemD*>(drawings->GetElement(2));
  // The kind of computation decides how a symbol gets its content: drawing 1, with none, is copied
  // from the library, while this one has to go through the engine.
  vue->fCalcul = ElemD::kCalculPerspective;
  vue->fIndexPhoto = 2;
  // Unlocked only once both drawings have been filled in, since plan and vue point into the list.
  drawings->Unlock();
  SaveDocument(library, path);
}

// A database whose symbol list has the saved library as entry 1.
struct SymbolStand : blocstand::Stand {
  // The element kinds are registered before any document is written or read, and the library file
  // is on disk before the symbol list gets an entry naming it. That entry is number 1, which the
  // tests pass to AddSymbol.
  SymbolStand()
  {
    InitColorMaps();
    ElemBase::InitCloneTable();
    ResetLibraryReadState();
    RegisterElementKinds();
    library = TestFolder() / "library.kf01";
    SaveLibrary(library);
    AddEntry(t.base.GetAcc2Liste(), library);
  }

  // A symbol of entry, drawing and clip count, with a history when fonction is not 0 (not replayed).
  std::uint32_t AddSymbol(std::uint32_t entry, std::int16_t drawing, std::uint32_t count,
                          const std::function<void(Accessoire2D&)>& fill = {}, std::uint32_t fonction = 0,
                          const std::vector<HistoPoint>& points = {}, const std::vector<double>& params = {})
  {
    // The room for the history is asked for when the element is made, from the same point and
    // parameter counts that FillHistory then writes. The caller's fill runs before the history is
    // added, and nothing is replayed until the test calls ExecuteHistos.
    return elemtest::Add<Accessoire2D>(
        t.base,
        [&](Accessoire2D& a) {
          // Entry 0 means no library. The count is the number of points of the clip frame: with 4
          // the fill may set a rectangle, with 0 GetClipAccessoire2D answers null.
          a.IAccessoire2D(&t.base, nullptr, entry, count);
          a.SetDessin(drawing);
          if (fill)
            fill(a);
          if (fonction != 0)
            FillHistory(a, fonction, points, params);
        },
        fonction != 0 ? HistoryRoom(points.size(), params.size()) : 0);
  }
  // The cast is not checked: the ID must be that of a symbol. GetElem goes through the base's
  // lock, so a test calls Unlock once it has finished with the elements.
  Accessoire2D* S(std::uint32_t id) { return static_cast<Accessoire2D*>(t.base.GetElem(id)); }

  std::filesystem::path library;
};

// The file holds a single byte and is no real picture or PDF. That is enough because ImageSizes
// answers for any path without opening it; the suffix alone decides how the file is treated.
std::filesystem::path EmptyFile(std::string const& name)
{
  const std::filesystem::path path = TestFolder() / name;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path).put('x');
  return path;
}

// Pictures of 720 x 360 pixels; PDF documents of three pages whose crop boxes are 100 x 200,
// 300 x 400 and 500 x 600 points and whose media boxes are twice as wide.
class ImageSizes : public platform::GraphicsBackend {
public:
  class Pdf : public platform::PdfDocument {
  public:
    int PageCount() const override { return 3; }
    // Only the width is doubled, so the scale tells which box was used: page 2 is 300 x 400 by its
    // crop box, where the height governs, and 600 x 400 by its media box, where the width does.
    platform::PdfBox MediaBox(int page) const override { return {0, 0, 2.0 * Crop(page).x1, Crop(page).y1}; }
    platform::PdfBox CropBox(int page) const override { return Crop(page); }
    std::int16_t DrawPage(platform::Port&, int, platform::PdfBoxKind, bool) const override { return 0; }
    // Pages count from 1, and each has its own size, so that a wrong page gives a wrong scale:
    // page 1 gives 100 x 200 and page 3 gives 500 x 600.
    static platform::PdfBox Crop(int page) { return {0, 0, 200.0 * page - 100, 200.0 * page}; }
  };
  class Picture : public platform::Bitmap {
  public:
    int Width() const override { return 720; }
    int Height() const override { return 360; }
    void Draw(platform::Port&, const platform::PortRect&) const override {}
  };

  std::unique_ptr<platform::OffscreenImage> CreateOffscreenImage(int, int, bool) override { return nullptr; }
  std::unique_ptr<platform::TextLayout> CreateTextLayout(std::u16string_view, const platform::TextStyle&) override
  {
    return nullptr;
  }
  std::vector<std::string> InstalledFontNames() override { return {}; }
  std::unique_ptr<platform::PdfDocument> OpenPdfDocument(const std::filesystem::path&, std::int16_t&) override
  {
    return std::make_unique<Pdf>();
  }
  std::unique_ptr<platform::Bitmap> LoadBitmap(const std::filesystem::path&, std::int16_t&) override
  {
    return std::make_unique<Picture>();
  }
  std::int16_t EncodeJpeg(const platform::OffscreenImage&, int, std::vector<std::uint8_t>&) override { return -1; }
  std::unique_ptr<platform::GLContext> CreateGLContext(const platform::GLPixelFormat&) override { return nullptr; }
  std::unique_ptr<platform::PrintJob> CreatePrintJob() override { return nullptr; }
};

// Installs the image backend for one test.
struct WithImages {
  // Set returns the backend it replaces, and the destructor puts it back, even when an assertion
  // ends the test early. The tests declare this before their stand, so the backend outlives the
  // symbols that use it.
  WithImages() { previous = platform::Registration<platform::GraphicsBackend>::Set(&sizes); }
  ~WithImages() { platform::Registration<platform::GraphicsBackend>::Set(previous); }
  ImageSizes sizes;
  platform::GraphicsBackend* previous = nullptr;
};

// The engine's run, answering a set result and writing one segment on success.
class RunDouble : public SymbolePers {
public:
  // Notes what the request asked for, counts the library's texts that are shown at this very
  // moment, then answers the result chosen by the test. The count starts at -1, so a test can tell
  // a run that saw no text from no run at all.
  std::int16_t Calculer(Demande const& d) override
  {
    ++runs;
    monochrome = d.monochrome;
    drawing = d.dessin ? d.dessin->fCalcul : 0;
    textsShownDuringRun = 0;
    for (std::uint32_t id = 1; id <= d.bibliotheque->GetNbElem(); ++id) {
      ElemBase* e = d.bibliotheque->GetElem(id);
      if (e->GetType() == elemtype::kTexte && e->Is(elemflag::kShownByType))
        ++textsShownDuringRun;
    }
    d.bibliotheque->Unlock();
    // The destination is touched only on success: a stopped run leaves the content as it was. The
    // content is emptied before it is written, so a repeated run still leaves exactly one segment.
    if (result == kFait) {
      d.destination->Vider();
      AddSegment(*d.destination, XPoint3(0, 0, 0), XPoint3(7, 7, 0));
    }
    return result;
  }
  std::int16_t result = kFait;
  int runs = 0;
  bool monochrome = false;
  std::uint32_t drawing = 0;
  int textsShownDuringRun = -1;
};

struct WithEngine {
  // Until one of these exists no engine is registered by this file, so a test can check the
  // behaviour without an engine first and declare this halfway through.
  WithEngine() { previous = SymbolePersRegistration::Set(&run); }
  ~WithEngine() { SymbolePersRegistration::Set(previous); }
  RunDouble run;
  SymbolePers* previous = nullptr;
};

}  // namespace

// Record

TEST(Accessoire2DRecord, FixtureReadsFieldByFieldWithTheStoredContent)
{
  const Bytes fixture = HexFixture("elements/acc2d_record.hex");
  ReadRecord r(fixture);
  ASSERT_EQ(r.code, 0);
  auto* s = dynamic_cast<Accessoire2D*>(r.Element());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->GetStoredOrigine(), XPoint3(1000, 2000, 0));
  // Compared exactly, without a tolerance: 2.5 and 0.5 have exact binary forms, so reading the
  // record must give them back unchanged.
  EXPECT_EQ(s->GetEchelle(), 2.5);
  EXPECT_EQ(s->GetOrientation(), 0.5);
  EXPECT_EQ(s->GetDessin(), 3);
  EXPECT_EQ(s->GetListe2(), 7);
  EXPECT_EQ(s->GetReglageCalque(), 2);
  EXPECT_EQ(s->GetTexture(), 5u);
  EXPECT_EQ(s->GetEpaisseur(), 3u);
  EXPECT_EQ(s->GetDateCalcul().GetAn(), 2024);
  EXPECT_EQ(s->GetDateCalcul().GetMinute(), 30);
  ASSERT_NE(s->GetClipAccessoire2D(), nullptr);
  EXPECT_EQ(s->GetClipAccessoire2D()->GetPt(2), XPoint3(2000, 1000, 0));
  ASSERT_NE(s->GetSousBase(), nullptr);
  ASSERT_EQ(s->GetSousBase()->GetNbElem(), 1u);
  EXPECT_EQ(s->GetSousBase()->GetElem(1)->GetType(), elemtype::kSegment3);
  s->GetSousBase()->Unlock();

  // Everything from the layer up to the tag is written back as stored (the content block then
  // carries the sub-database's own lists too); the record is as long as it says.
  const Bytes written = Written(s);
  // Leaves the last 156 bytes of the fixture (4 + 4 + 4 + 4 + 136 + 4) out of the comparison. The
  // comparison also starts at byte 12, after the type and size words and the word that follows
  // them.
  const std::ptrdiff_t tagEnd = std::ptrdiff_t(fixture.size()) - 4 - 4 - 4 - 4 - 136 - 4;
  ASSERT_GE(std::ptrdiff_t(written.size()), tagEnd);
  EXPECT_EQ(Bytes(written.begin() + 12, written.begin() + tagEnd), Bytes(fixture.begin() + 12, fixture.begin() + tagEnd));
  EXPECT_EQ(DiskSize(s), std::int32_t(written.size()));
  std::int32_t sizeWord = 0;
  std::memcpy(&sizeWord, written.data() + 4, 4);
  // The size word counts what comes after the type and the size word itself, 8 bytes less than the
  // whole record: a record of 400 bytes says 392.
  EXPECT_EQ(sizeWord, std::int32_t(written.size()) - 8);

  // What was written reads back to the same bytes.
  ReadRecord again(written);
  ASSERT_EQ(again.code, 0);
  // The first writing may differ from the fixture at its end, but a second one must not differ
  // from the first: saving again and again leaves the record stable.
  EXPECT_EQ(Written(again.Element()), written);
}

TEST(Accessoire2DRecord, OlderLayoutsReadTheirFieldsAndAreWrittenInTheCurrentOne)
{
  struct Case {
    const char* name;
    bool clip;
    std::int16_t preset;
    // The values expected after reading. The first layout has a clip frame and leaves preset and
    // texture at 0; the second has no frame but gives both.
    std::uint32_t texture;
  } const cases[] = {{"acc2d_17.hex", true, 0, 0}, {"acc2d_10000011.hex", false, 2, 5}};
  for (Case const& c : cases) {
    ReadRecord r(HexFixture(std::string("elements/") + c.name));
    ASSERT_EQ(r.code, 0) << c.name;
    auto* s = dynamic_cast<Accessoire2D*>(r.Element());
    ASSERT_NE(s, nullptr) << c.name;
    EXPECT_EQ(s->GetDessin(), 3) << c.name;
    EXPECT_EQ(s->GetListe2(), 7) << c.name;
    EXPECT_EQ(s->GetReglageCalque(), c.preset) << c.name;
    EXPECT_EQ(s->GetTexture(), c.texture) << c.name;
    EXPECT_EQ(s->GetClipAccessoire2D() != nullptr, c.clip) << c.name;
    EXPECT_EQ(s->GetSousBase(), nullptr) << c.name;
    const Bytes written = Written(s);
    std::uint32_t type = 0;
    std::memcpy(&type, written.data(), 4);
    // The record is written under the current type code whatever code it was read with, and it
    // must read back without error.
    EXPECT_EQ(type, elemtype::kAccessoire2D) << c.name;
    ReadRecord current(written);
    EXPECT_EQ(current.code, 0) << c.name;
  }
}

TEST(Accessoire2DRecord, AnotherTagWhereDRARIsExpectedIsRefused)
{
  ReadRecord r(HexFixture("elements/acc2d_bad_tag.hex"));
  // The error must come back as a code from the reading, with no element built from content that
  // was misread.
  EXPECT_EQ(r.code, -1);
}

TEST(Accessoire2DRecord, ContentNestedDeeperThanFourIsSkippedAndTheDocumentReadsOn)
{
  // Six symbols each holding the next in its content, the innermost holding a segment, then a
  // segment after the outermost symbol.
  SymbolStand s;
  BaseDD* level = &s.t.base;
  for (int depth = 0; depth < 6; ++depth) {
    const std::uint32_t id =
        elemtest::Add<Accessoire2D>(*level, [&](Accessoire2D& a) { a.IAccessoire2D(level, nullptr, 0, 0); });
    ASSERT_NE(id, 0u);
    BaseDD* content = static_cast<Accessoire2D*>(level->GetElem(id))->GetAccBase();
    level->Unlock();
    ASSERT_NE(content, nullptr);
    level = content;
  }
  AddSegment(*level, XPoint3(0, 0, 0), XPoint3(1, 1, 0));
  // The element after the nested symbol is what shows that the reader skipped the right number of
  // bytes: read from a wrong position, it would not come out as a segment.
  AddSegment(s.t.base, XPoint3(5, 5, 0), XPoint3(9, 9, 0));

  const std::filesystem::path path = TestFolder() / "nested.kf01";
  SaveDocument(s.t.base, path);
  BaseDD read;
  ASSERT_EQ(read.IBaseDD(nullptr, 0, 1), 0);
  TKuvFile file('KF01', 'KUV1');
  file.Specify(path);
  ASSERT_EQ(file.OpenDataFork(platform::kReadPermission), 0);
  ASSERT_EQ(ReadKuVDocument(&read, &file, nullptr), 0);
  file.CloseFile();
  ASSERT_EQ(read.GetNbElem(), 2u);
  EXPECT_EQ(read.GetElem(2)->GetType(), elemtype::kSegment3);
  int depth = 0;
  // Counts the content databases that were read back. Each one kept holds a single element, the
  // next symbol; a null or empty content ends the walk, as does an element that is not a symbol.
  for (BaseDD* b = static_cast<Accessoire2D*>(read.GetElem(1))->GetSousBase(); b && b->GetNbElem() == 1; ++depth) {
    auto* inner = dynamic_cast<Accessoire2D*>(b->GetElem(1));
    b->Unlock();
    b = inner ? inner->GetSousBase() : nullptr;
  }
  read.Unlock();
  EXPECT_EQ(depth, Accessoire2D::kMaxImbrication);
}

// Ownership of the content

TEST(Accessoire2DContent, CopiesOwnTheirContentAndKillingTheSourceLeavesThemWhole)
{
  SymbolStand s;
  const std::uint32_t id = s.AddSymbol(1, 1, 0);
  // GetAccBase fills the content from the library when needed, while GetSousBase used further down
  // only returns what the symbol already holds. The library's single segment makes the count 1.
  BaseDD* own = s.S(id)->GetAccBase();
  ASSERT_NE(own, nullptr);
  ASSERT_EQ(own->GetNbElem(), 1u);
  own->Unlock();
  s.t.base.Unlock();

  // Copy through the clipboard path (record copy), and an undo snapshot (list copy).
  s.t.base.GetElem(id)->FlagON(elemflag::kSelected);
  s.t.base.Unlock();
  ASSERT_EQ(s.t.base.Dupliquer(&s.t.base), 0);
  ASSERT_EQ(s.t.base.GetNbElem(), 2u);
  BaseDD snapshot;
  ASSERT_EQ(snapshot.IBaseDD(nullptr, 0, 0), 0);
  s.t.base.LClone(&snapshot);

  BaseDD* copy = s.S(2)->GetSousBase();
  BaseDD* cloned = static_cast<Accessoire2D*>(snapshot.GetElem(id))->GetSousBase();
  snapshot.Unlock();
  EXPECT_EQ(s.S(id)->GetSousBase(), own);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(cloned, nullptr);
  EXPECT_NE(copy, own);
  EXPECT_NE(cloned, own);
  // Tuer releases the content of the source, after which own must not be used any more. The
  // element itself can still be fetched by its ID and answers null. Copies that shared the content
  // would now point to freed memory.
  s.S(id)->Tuer(0);
  EXPECT_EQ(s.S(id)->GetSousBase(), nullptr);
  EXPECT_EQ(copy->GetNbElem(), 1u);
  EXPECT_EQ(cloned->GetNbElem(), 1u);
  copy->Unlock();
  cloned->Unlock();
  s.t.base.Unlock();
}

// Placement and picking

TEST(Accessoire2DPlacement, ContentIsPlacedByOriginAngleAndScaleAndBoundedByIt)
{
  SymbolStand s;
  const std::uint32_t id = s.AddSymbol(1, 1, 0, [](Accessoire2D& a) {
    XPoint3 o(1000, 0, 0);
    a.SetOrigine(&o);
    a.SetEchelle(2);
    a.SetOrientation(kPi / 2);
  });
  Accessoire2D* a = s.S(id);
  TMatrice4 m;
  a->GetMatriceTrans(&m);
  XPoint3 p(100, 50, 0);
  // Scale first, then angle, then origin: (100, 50) doubles to (200, 100), a quarter turn makes it
  // (-100, 200), and adding (1000, 0) gives (900, 200).
  m.Transforme(&p, 1);
  EXPECT_NEAR(p.x, 900, 1e-9);
  EXPECT_NEAR(p.y, 200, 1e-9);
  ASSERT_EQ(a->CalculEncombrement(), 1);
  XPoint3 lo, hi;
  a->GetEncombrement(&lo, &hi);
  EXPECT_NEAR(lo.x, 900, 1e-6);
  EXPECT_NEAR(hi.y, 200, 1e-6);
  XPoint3 inside(950, 100, 0), outside(1000, 300, 0);
  EXPECT_EQ(a->DistPtElem(&inside), 0.0);
  // Inside the box the distance is 0. Outside, it is measured to the origin and not to the box:
  // from (1000, 300) to (1000, 0) is 300, although the top edge at 200 is only 100 away.
  EXPECT_NEAR(a->DistPtElem(&outside), 300.0, 1e-9);
  s.t.base.Unlock();
}

// A symbol just placed has not drawn itself yet: its box, which picking goes by, is still that of
// its content, so a click on the content finds it.
TEST(Accessoire2DPlacement, ANewSymbolIsBoundedByItsContentBeforeItIsFirstDrawn)
{
  SymbolStand s;
  const std::uint32_t id = s.AddSymbol(1, 1, 0, [](Accessoire2D& a) {
    XPoint3 o(1000, 0, 0);
    a.SetOrigine(&o);
  });
  Accessoire2D* a = s.S(id);
  ASSERT_EQ(a->CalculEncombrement(), 1);
  XPoint3 lo, hi;
  a->GetEncombrement(&lo, &hi);
  // At scale 1 and angle 0 the library's segment, from (0, 0) to (100, 50), is only shifted by the
  // origin, so the box runs from x = 1000 to 1100 and up to y = 50.
  EXPECT_NEAR(lo.x, 1000, 1e-6);
  EXPECT_NEAR(hi.x, 1100, 1e-6);
  EXPECT_NEAR(hi.y, 50, 1e-6);
  XPoint3 onContent(1090, 45, 0);
  EXPECT_EQ(a->DistPtElem(&onContent), 0.0);
  s.t.base.Unlock();
}

TEST(Accessoire2DPlacement, PointsAreTheOriginThenTheFourCorners)
{
  SymbolStand s;
  // The frame's corners go from (0, 0) up to (0, 1000), across to (2000, 1000) and down to (2000,
  // 0). Number 0 is the origin, so corner n of the symbol is point n - 1 of the frame; past the
  // last corner, or without a frame, GetPt answers -1.
  const std::uint32_t framed = s.AddSymbol(0, 1, 4, [](Accessoire2D& a) {
    a.GetClipAccessoire2D()->IRectangle(XPoint3(0, 0, 0), XPoint3(2000, 1000, 0));
    XPoint3 o(500, 500, 0);
    a.SetOrigine(&o);
  });
  const std::uint32_t plain = s.AddSymbol(0, 1, 0);
  struct Case {
    std::uint32_t id;
    std::uint32_t n;
    std::int16_t answer;
    XPoint3 p;
  } const cases[] = {
      {framed, 0, 0, XPoint3(500, 500, 0)},    {framed, 1, 0, XPoint3(0, 0, 0)},
      {framed, 3, 0, XPoint3(2000, 1000, 0)},  {framed, 4, 0, XPoint3(2000, 0, 0)},
      {framed, 5, -1, XPoint3()},              {plain, 1, -1, XPoint3()},
  };
  for (Case const& c : cases) {
    XPoint3 p;
    EXPECT_EQ(s.S(c.id)->GetPt(&p, c.n), c.answer) << c.id << " " << c.n;
    if (c.answer == 0) {
      EXPECT_EQ(p, c.p) << c.n;
    }
  }
  XPoint3 near(1900, 50, 0);
  EXPECT_EQ(s.S(framed)->CoinProche(&near), 4);
  // The point is equally far from the origin at (500, 500) and from corner 1 at (0, 0). On a tie
  // the lower number wins, so the answer is 0.
  XPoint3 tie(250, 250, 0);
  EXPECT_EQ(s.S(framed)->CoinProche(&tie), 0);
  s.t.base.Unlock();
}

TEST(Accessoire2DPlacement, AFixedFrameStaysWhenTheSymbolMoves)
{
  SymbolStand s;
  // The origin moves by 10 in both cases. The far corner of the frame goes from x = 100 to 110
  // only when the frame is not fixed.
  for (bool fixed : {false, true}) {
    const std::uint32_t id = s.AddSymbol(0, 1, 4, [&](Accessoire2D& a) {
      a.GetClipAccessoire2D()->IRectangle(XPoint3(0, 0, 0), XPoint3(100, 100, 0));
      a.SetFlag(Accessoire2D::kClipFixe, fixed);
    });
    TMatrice4 shift;
    shift.InitTranslate(10, 0, 0);
    s.S(id)->ModifierElem(&shift, 1);
    EXPECT_EQ(s.S(id)->GetStoredOrigine(), XPoint3(10, 0, 0)) << fixed;
    EXPECT_EQ(s.S(id)->GetClipAccessoire2D()->GetPt(2), fixed ? XPoint3(100, 100, 0) : XPoint3(110, 100, 0)) << fixed;
  }
  s.t.base.Unlock();
}

// Placing commands and fitting

TEST(Accessoire2DHisto, CommandsSetTheirFieldsFromTheHistory)
{
  SymbolStand s;
  // The scale is stored in thousandths and the angle in thousandths of a degree: 2500 gives 2.5
  // and 90000 a quarter turn. Then come the drawing, the layer preset and the second list, whose
  // 9.7 is cut down to 9.
  const std::uint32_t placed = s.AddSymbol(0, 1, 0, {}, Accessoire2D::kCreaAcces2D,
                                           {HistoPoint::Pt(XPoint3(10, 20, 30))}, {2500, 90000, 4, 2, 9.7});
  ASSERT_EQ(s.S(placed)->ExecuteHistos(), 0);
  Accessoire2D* a = s.S(placed);
  EXPECT_EQ(a->GetStoredOrigine(), XPoint3(10, 20, 30));
  EXPECT_EQ(a->GetEchelle(), 2.5);
  EXPECT_NEAR(a->GetOrientation(), kPi / 2, 1e-12);
  EXPECT_EQ(a->GetDessin(), 4);
  EXPECT_EQ(a->GetReglageCalque(), 2);
  EXPECT_EQ(a->GetListe2(), 9);

  // No content to fit: the frame and the origin stay as the command set them.
  const std::uint32_t fitted = s.AddSymbol(0, 1, 0, {}, Accessoire2D::kCreaAcces2DFit,
                                           {HistoPoint::Pt(XPoint3(0, 0, 0)), HistoPoint::Pt(XPoint3(2000, 1000, 0))},
                                           {0, 1, 0, 0});
  // The replay succeeds even though there is nothing to fit, which FitToClip called directly
  // reports as -1. The origin is then the middle of the frame: (1000, 500) for 2000 x 1000.
  ASSERT_EQ(s.S(fitted)->ExecuteHistos(), 0);
  a = s.S(fitted);
  ASSERT_NE(a->GetClipAccessoire2D(), nullptr);
  const XPoint3 corners[] = {{0, 0, 0}, {0, 1000, 0}, {2000, 1000, 0}, {2000, 0, 0}};
  for (std::uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(a->GetClipAccessoire2D()->GetPt(i), corners[i]) << i;
  EXPECT_EQ(a->GetStoredOrigine(), XPoint3(1000, 500, 0));
  EXPECT_EQ(a->FitToClip(), -1);

  const std::uint32_t other = s.AddSymbol(0, 1, 0, {}, 2101, {HistoPoint::Pt(XPoint3())}, {1000});
  // A command that is neither of the two placing ones is refused by the replay.
  EXPECT_EQ(s.S(other)->ExecuteHistos(), -1);
  s.t.base.Unlock();
}

TEST(Accessoire2DHisto, UnusableScalesAndFlatFramesFromAFileAreRefusedAndChangeNothing)
{
  // Histories as a file may hold them: the replay answers -1 and the reference keeps its fields.
  SymbolStand s;
  const double nan = std::nan("");
  struct Case {
    const char* name;
    std::uint32_t command;
    std::vector<HistoPoint> points;
    std::vector<double> params;
  };
  const std::vector<HistoPoint> at{HistoPoint::Pt(XPoint3(10, 20, 30))};
  // Scales are in thousandths, so 1e303 asks for 1e300, a finite number that is refused all the
  // same. The flat frame has both points at y = 0 and so no height to fit into.
  const Case cases[] = {
      {"scale 0", Accessoire2D::kCreaAcces2D, at, {0, 0, 1, 0, 0}},
      {"scale -2", Accessoire2D::kCreaAcces2D, at, {-2000, 0, 1, 0, 0}},
      {"scale 1e300", Accessoire2D::kCreaAcces2D, at, {1e303, 0, 1, 0, 0}},
      {"scale not a number", Accessoire2D::kCreaAcces2D, at, {nan, 0, 1, 0, 0}},
      {"flat frame",
       Accessoire2D::kCreaAcces2DFit,
       {HistoPoint::Pt(XPoint3(0, 0, 0)), HistoPoint::Pt(XPoint3(2000, 0, 0))},
       {0, 1, 0, 0}},
      {"frame of a corner not a number",
       Accessoire2D::kCreaAcces2DFit,
       {HistoPoint::Pt(XPoint3(0, 0, 0)), HistoPoint::Pt(XPoint3(nan, 1000, 0))},
       {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    const std::uint32_t id = s.AddSymbol(0, 1, 0, {}, c.command, c.points, c.params);
    Accessoire2D* a = s.S(id);
    // Taken before the replay: a refused command must leave the values the symbol was made with,
    // not a partly applied placement.
    const XPoint3 origin = a->GetStoredOrigine();
    const double scale = a->GetEchelle();
    EXPECT_EQ(a->ExecuteHistos(), -1) << c.name;
    a = s.S(id);
    EXPECT_EQ(a->GetStoredOrigine(), origin) << c.name;
    EXPECT_EQ(a->GetEchelle(), scale) << c.name;
    // The symbol was made without a frame, so a refused fitting must not leave behind one it had
    // started to build.
    EXPECT_EQ(a->GetClipAccessoire2D(), nullptr) << c.name;
  }
  s.t.base.Unlock();
}

TEST(Accessoire2DHisto, ALibraryDrawingIsFittedIntoTheFrame)
{
  SymbolStand s;
  // The content is 100 x 50 and the frame 2000 x 2000. The width allows 20 and the height 40, and
  // the smaller is taken so that all of it fits. The result is 2000 x 1000, centred by leaving 500
  // below it, hence an origin at (0, 500).
  const std::uint32_t id = s.AddSymbol(1, 1, 0, {}, Accessoire2D::kCreaAcces2DFit,
                                       {HistoPoint::Pt(XPoint3(0, 0, 0)), HistoPoint::Pt(XPoint3(2000, 2000, 0))},
                                       {0, 1, 0, 0});
  ASSERT_EQ(s.S(id)->ExecuteHistos(), 0);
  Accessoire2D* a = s.S(id);
  // The library's segment runs from (0, 0) to (100, 50): the width governs.
  EXPECT_NEAR(a->GetEchelle(), 20.0, 1e-9);
  EXPECT_NEAR(a->GetStoredOrigine().x, 0.0, 1e-9);
  EXPECT_NEAR(a->GetStoredOrigine().y, 500.0, 1e-9);
  s.t.base.Unlock();
}

TEST(Accessoire2DHisto, PicturesAndPdfPagesFitTheirTurnedRectangle)
{
  WithImages images;
  SymbolStand s;
  const std::uint32_t jpeg = AddEntry(s.t.base.GetAcc2Liste(), EmptyFile("photo.JPG"));
  const std::uint32_t pdf = AddEntry(s.t.base.GetAcc2Liste(), EmptyFile("plan.Pdf"));
  // The frame is a square of this side, so the larger extent of the turned rectangle always
  // governs the scale.
  const double side = 25400;
  const double w = 720 * kUnites, h = 360 * kUnites;
  struct Case {
    // A w x h rectangle turned by an angle spans w|cos| + h|sin| across and w|sin| + h|cos| up. At
    // -30 degrees that is about 28472 by 23803 units, so the width governs and the scale is about
    // 0.892. At 135 degrees both spans are equal.
    const char* name;
    std::uint32_t entry;
    double degrees;
    std::int16_t page;
    std::uint32_t flags;
    double scale;
  } const cases[] = {
      {"picture at 0", jpeg, 0, 1, 0, side / w},
      {"picture at 90: its height spans x", jpeg, 90, 1, 0, side / w},
      {"picture at 135", jpeg, 135, 1, 0, side / (w * std::sqrt(0.5) + h * std::sqrt(0.5))},
      {"picture at -30", jpeg, -30, 1, 0, side / (w * std::cos(kPi / 6) + h * 0.5)},
      {"page 0 shows page 1", pdf, 0, 0, 0, side / (200 * kUnites)},
      {"a page past the last shows the last", pdf, 0, 9, 0, side / (600 * kUnites)},
      {"the media box with option A", pdf, 0, 2, Accessoire2D::kOptionA, side / (600 * kUnites)},
  };
  for (Case const& c : cases) {
    const std::uint32_t id =
        s.AddSymbol(c.entry, c.page, 0, [&](Accessoire2D& a) { a.FlagON(c.flags); }, Accessoire2D::kCreaAcces2DFit,
                    {HistoPoint::Pt(XPoint3(0, 0, 0)), HistoPoint::Pt(XPoint3(side, side, 0))},
                    {c.degrees * 1000, double(c.page), 0, 0});
    ASSERT_EQ(s.S(id)->ExecuteHistos(), 0) << c.name;
    Accessoire2D* a = s.S(id);
    // A PDF counts as an external image as well; IsImagePDF is what tells the two apart.
    EXPECT_TRUE(a->IsImageExt()) << c.name;
    EXPECT_EQ(a->IsImagePDF(), c.entry == pdf) << c.name;
    EXPECT_NEAR(a->GetEchelle(), c.scale, 1e-9 * c.scale) << c.name;
    // Pictures and pages are placed by their centre, so the origin is the middle of the frame
    // whatever the angle, unlike a library drawing, whose origin is that of its own coordinates.
    EXPECT_EQ(a->GetStoredOrigine(), XPoint3(side / 2, side / 2, 0)) << c.name;
  }
  s.t.base.Unlock();
}

TEST(Accessoire2DHisto, SuffixesAreClassifiedInAnyCase)
{
  // Only the last suffix decides, and it needs its dot: "a.pdf.kf01" is a document and so is a
  // file simply called "pdf".
  struct Case {
    const char* file;
    GenreSymbole kind;
  } const cases[] = {
      {"a.pdf", GenreSymbole::kPdf},    {"a.PDF", GenreSymbole::kPdf},     {"a.jpg", GenreSymbole::kImage},
      {"a.JPEG", GenreSymbole::kImage}, {"a.Png", GenreSymbole::kImage},   {"a.kf01", GenreSymbole::kDocument},
      {"pdf", GenreSymbole::kDocument}, {"a.pdf.kf01", GenreSymbole::kDocument},
  };
  for (Case const& c : cases)
    EXPECT_EQ(GenreFichierSymbole(c.file), c.kind) << c.file;
  // Page -1 of three gives the last page. A document without pages still gives 1, so the result is
  // never below the first page number.
  EXPECT_EQ(PagePdfSymbole(-1, 3), 3);
  EXPECT_EQ(PagePdfSymbole(2, 0), 1);
}

// Filling from the library

TEST(Accessoire2DContent, APlanDrawingIsCopiedAndAComputedOneGoesThroughTheEngine)
{
  SymbolStand s;
  const std::uint32_t plan = s.AddSymbol(1, 1, 0);
  BaseDD* content = s.S(plan)->GetAccBase();
  ASSERT_NE(content, nullptr);
  EXPECT_EQ(content->GetNbElem(), 1u);
  // A copied drawing gets no computation date: the year stays 0, and UsePers says that no engine
  // is involved.
  EXPECT_EQ(s.S(plan)->GetDateCalcul().GetAn(), 0);
  EXPECT_FALSE(s.S(plan)->UsePers());
  content->Unlock();

  // Without an engine a computed drawing leaves the content as it is.
  const std::uint32_t vue = s.AddSymbol(1, 2, 0);
  EXPECT_TRUE(s.S(vue)->UsePers());
  content = s.S(vue)->GetAccBase();
  // The content database exists but holds nothing, and asking for it is not an error.
  EXPECT_EQ(content->GetNbElem(), 0u);

  WithEngine engine;
  struct Case {
    const char* name;
    std::int16_t result;
    std::uint32_t flags;
    std::uint32_t count;
    bool dated;
  } const cases[] = {
      {"done", SymbolePers::kFait, 0, 1, true},
      {"monochrome", SymbolePers::kFait, Accessoire2D::kOptionA, 1, true},
      {"stopped by the user", SymbolePers::kArrete, 0, 0, false},
  };
  for (Case const& c : cases) {
    engine.run.result = c.result;
    // A new symbol for each case, so its content starts empty: a count of 0 after a stopped run
    // shows that nothing was written, and a year other than 0 that the run was dated.
    const std::uint32_t id = s.AddSymbol(1, 2, 0, [&](Accessoire2D& a) { a.FlagON(c.flags); });
    BaseDD* filled = s.S(id)->GetAccBase();
    EXPECT_EQ(filled->GetNbElem(), c.count) << c.name;
    EXPECT_EQ(s.S(id)->GetDateCalcul().GetAn() != 0, c.dated) << c.name;
    EXPECT_EQ(engine.run.monochrome, c.flags != 0) << c.name;
    EXPECT_EQ(engine.run.drawing, std::uint32_t(ElemD::kCalculPerspective)) << c.name;
    filled->Unlock();
  }
  s.t.base.Unlock();
}

TEST(Accessoire2DContent, OptionBHidesTheLibraryTextsForTheRunOnly)
{
  SymbolStand s;
  WithEngine engine;
  // The text is added to the library held in memory, not to its file. The engine is given this
  // same database, which is how its count comes to see the text.
  BaseDD* library = s.t.base.GetAcc2Base(1);
  ASSERT_NE(library, nullptr);
  const std::uint32_t text = elemtest::Add<TexteDouble>(*library, [](TexteDouble& t) { t.FlagON(elemflag::kShownByType); });
  ASSERT_NE(text, 0u);
  // Without the option first: a count of 1 proves that the run does see the text, so the 0 that
  // follows can only come from the hiding.
  for (bool optionB : {false, true}) {
    const std::uint32_t id =
        s.AddSymbol(1, 2, 0, [&](Accessoire2D& a) { a.SetFlag(Accessoire2D::kOptionB, optionB); });
    ASSERT_NE(s.S(id)->GetAccBase(), nullptr);
    EXPECT_EQ(engine.run.textsShownDuringRun, optionB ? 0 : 1) << optionB;
    // The flag must be set again after the run, since the library is shared by every symbol that
    // uses this entry.
    EXPECT_TRUE(library->GetElem(text)->Is(elemflag::kShownByType)) << optionB;
    library->Unlock();
  }
  s.t.base.Unlock();
}

TEST(Accessoire2DContent, RecomputingTellsWhichReferencesItRefilledAndWhyItLeftTheOthers)
{
  WithImages images;
  SymbolStand s;
  WithEngine engine;
  const std::uint32_t photo = AddEntry(s.t.base.GetAcc2Liste(), EmptyFile("photo.png"));
  using R = ElemSymbole2D::Recalcul;
  // Each case names an entry, a drawing and the engine's answer. The library holds drawings 1 and
  // 2 only, so 9 is missing, and the list has no entry 7.
  struct Case {
    const char* name;
    std::uint32_t entry;
    std::int16_t drawing;
    std::int16_t run;
    R expected;
  } const cases[] = {
      {"a plan drawing is copied", 1, 1, SymbolePers::kFait, R::kFait},
      {"a computed drawing is run", 1, 2, SymbolePers::kFait, R::kFait},
      {"a drawing the library no longer holds", 1, 9, SymbolePers::kFait, R::kSansDessin},
      {"an entry the library list does not hold", 7, 1, SymbolePers::kFait, R::kSansBibliotheque},
      {"an image file", photo, 1, SymbolePers::kFait, R::kImage},
      {"a run stopped", 1, 2, SymbolePers::kArrete, R::kArrete},
  };
  // One at a time: each symbol answers for itself.
  std::vector<std::uint32_t> ids;
  for (Case const& c : cases) {
    engine.run.result = c.run;
    // The IDs are kept in the order of the cases, so ids[i] belongs to cases[i] in the reports
    // below: ids[4] is the image and ids[0] the plan drawing.
    const std::uint32_t id = s.AddSymbol(c.entry, c.drawing, 0);
    ids.push_back(id);
    EXPECT_EQ(s.S(id)->RecalculPers(), c.expected) << c.name;
    EXPECT_NE(s.S(id)->GetSousBase(), nullptr) << c.name << ": the content is made even when it stays empty";
    s.t.base.Unlock();
  }

  // Unforced, only symbols marked as computed from their library are refilled: none here. The others
  // are told of as copies, or as images.
  const RapportRecalculAcc2 unforced = RecalculSymboles2D(s.t.base, 0);
  EXPECT_EQ(unforced.faits, 0u);
  ASSERT_EQ(unforced.sautes.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i)
    EXPECT_EQ(unforced.sautes[i], std::make_pair(ids[i], ids[i] == ids[4] ? R::kImage : R::kCopie)) << cases[i].name;

  // The whole database, forced: the report counts the refilled ones and names each other one, in
  // the order of the database, with its reason; the stopped run stops every computed drawing.
  engine.run.result = SymbolePers::kArrete;
  const RapportRecalculAcc2 report = RecalculSymboles2D(s.t.base, 1);
  EXPECT_EQ(report.faits, 1u) << "only the plan drawing is copied";
  const std::vector<std::pair<std::uint32_t, R>> left = {{ids[1], R::kArrete}, {ids[2], R::kSansDessin},
                                                        {ids[3], R::kSansBibliotheque}, {ids[4], R::kImage},
                                                        {ids[5], R::kArrete}};
  EXPECT_EQ(report.sautes, left);
  // Recomputing goes through the elements under the base's lock and must release it on every path,
  // including for the symbols it skipped.
  EXPECT_FALSE(s.t.base.IsLocked());
}
