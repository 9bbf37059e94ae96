// The 2-D symbol dialog played by a scripted user: the controls of each kind of symbol, switching
// kind with the library pop-up, the scale pop-up and the rescale about the box centre, Cancel.
#include "DialElementsFixture.h"

#include "database/BddListe.h"
#include "elements/building/Accessoire2D.h"
#include "elements/drafting/Segment3.h"
#include "platform/system/FileName.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BPopMenu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using kuvtest::DialElementsTest;

// ExpectKind reads these two lists as exclusive sets: a PDF entry shows the first and hides the
// second, a library view does the reverse, and a picture hides both.
constexpr platform::IdentifierType kPdfControls[] = {'sta1', 'nump', 'mdia', 'bmml'};
constexpr platform::IdentifierType kViewControls[] = {'popr', 'lset', 'notx', 'fnbc', 'aclc', 'calc'};

// Each test queues the scripted user's steps on runner first and only then calls Edit, which poses
// the dialog and plays them; the element is read back afterwards. The helpers build library
// entries and symbols beforehand and look into the open window while a script runs. A reference
// obtained through Elem is used only up to the next Base().Unlock(), so values needed later are
// copied out first.
class DialAcc2DTest : public DialElementsTest {
protected:
  // A library entry naming an empty file of that name; its identifier.
  std::uint32_t AddEntry(const std::string& name)
  {
    // The file holds a single newline. These tests tell the kinds apart by the suffix of the name,
    // so plan.PDF needs no PDF content.
    const std::filesystem::path folder = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "ui" / "symbols";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / name;
    std::ofstream(file).put('\n');
    ElemBddListe entry;
    platform::TFileName fileName;
    fileName.IFileNameFromFile(file, false, 0);
    entry.SetFileName(fileName);
    entry.SetPathKind(ElemBddListe::kAbsolute);
    Liste* list = Base().GetAcc2Liste();
    const std::uint32_t id = list->Ajouter(&entry);
    list->Unlock();
    return id;
  }

  // A symbol of entry at scale 1/50 whose content is a segment from (0, 0) to (1000, 400).
  std::uint32_t AddSymbol(std::uint32_t entry)
  {
    // The origin gets a z of 7 so that the rescale test can tell a kept z from one reset to 0.
    const std::uint32_t id = Add<Accessoire2D>([&](Accessoire2D& a) {
      a.IAccessoire2D(&Base(), nullptr, entry, 0);
      a.SetEchelle(1.0 / 50);
      a.SetFlag(0x80000000u, false);
      const XPoint3 origin(100, 200, 7);
      a.SetOrigine(&origin);
    });
    BaseDD* content = Elem<Accessoire2D>(id).GetAccBase();
    Base().Unlock();
    // Only a symbol of entry 0 gets the segment. It is built in place in room taken from the
    // content base, and its sizes and its box are set before AjouterElement receives it.
    if (content != nullptr && entry == 0) {
      content->Unlock();
      auto* s = new (content->GetNouveau(sizeof(Segment3))) Segment3;
      s->SetTaille(sizeof(Segment3));
      s->SetTailleMax(sizeof(Segment3));
      s->IElemBase(content, nullptr);
      const XPoint3 a(0, 0, 0);
      const XPoint3 b(1000, 400, 0);
      s->SetPt1(&a);
      s->SetPt2(&b);
      s->CalculEncombrement();
      content->AjouterElement(s, 0, 0);
      content->Unlock();
    }
    return id;
  }

  struct Box {
    XPoint3 lo, hi;
  };
  // Recomputes the box before reading it, so that the corners match the element's present scale
  // and origin, and copies them out before the base is unlocked.
  Box BoxOf(std::uint32_t id)
  {
    Box box;
    Accessoire2D& a = Elem<Accessoire2D>(id);
    a.CalculEncombrement();
    a.GetEncombrement(&box.lo, &box.hi);
    Base().Unlock();
    return box;
  }

  // Finds the item of the library pop-up that stands for an entry. The search starts at item 3, so
  // 0 can serve as the answer both for a window without the pop-up and for a record that is not
  // listed.
  static std::int16_t ItemOf(platform::TWindow& w, std::uint32_t record)
  {
    auto* menu = dynamic_cast<BPopMenu*>(w.FindSubView('popd'));
    if (menu == nullptr)
      return 0;
    menu->RestoreValue();
    for (std::int16_t item = 3; item <= menu->CountItems(); ++item)
      if (menu->GetRecordOfItem(item) == record)
        return item;
    return 0;
  }

  // Checks both lists on every call, so switching kind must also hide what the previous kind
  // showed. With pdf and view both false it expects a picture, for which none of these controls is
  // visible.
  static void ExpectKind(platform::TWindow& w, bool pdf, bool view, const char* what)
  {
    for (platform::IdentifierType id : kPdfControls)
      EXPECT_EQ(Shown(w, id), pdf) << what << " " << id;
    for (platform::IdentifierType id : kViewControls)
      EXPECT_EQ(Shown(w, id), view) << what << " " << id;
  }
};

// The three names cover an upper-case suffix, a picture suffix and a name with ".pdf" in the
// middle. The symbol starts on entry 0 and changes kind several times within one dialog.
TEST_F(DialAcc2DTest, ControlsFollowTheKindOfTheChosenEntryBySuffix)
{
  const std::uint32_t pdf = AddEntry("plan.PDF");
  const std::uint32_t picture = AddEntry("photo.jpeg");
  const std::uint32_t tricky = AddEntry("a.pdf.kuv");
  const std::uint32_t id = AddSymbol(0);
  std::int16_t items[3] = {};
  runner.ExpectDialog()
      .Inspect([&](platform::TWindow& w) {
        ExpectKind(w, false, true, "a library view");
        items[0] = ItemOf(w, pdf);
        items[1] = ItemOf(w, picture);
        items[2] = ItemOf(w, tricky);
        // ItemOf gives 0 for a miss, so the product is 0 as soon as one entry is absent. A failed
        // ASSERT leaves only this lambda; the later steps of the script still run.
        ASSERT_NE(items[0] * items[1] * items[2], 0);
        auto* menu = dynamic_cast<BPopMenu*>(w.FindSubView('popd'));
        menu->ChooseItem(items[0]);
        ExpectKind(w, true, false, "a PDF file, whatever the case of its suffix");
        EXPECT_EQ(gEditedAccIsPdf, 1);
        menu->ChooseItem(items[1]);
        ExpectKind(w, false, false, "a picture");
        EXPECT_EQ(gEditedAccIsExt, 1);
        EXPECT_EQ(gEditedAccIsPdf, 0);
        menu->ChooseItem(items[2]);
        ExpectKind(w, false, true, "\".pdf\" inside the name is no suffix");
        EXPECT_EQ(gEditedAccIsExt, 0);
        // Goes back to the PDF entry because the next steps use 'nump' and 'mdia', which are
        // hidden for the other kinds.
        menu->ChooseItem(items[0]);
      })
      .Type('nump', u"3")
      .Check('mdia', true)
      .Type('angl', u"90")
      .Press('okok');
  // The dialog runs inside this call; everything above only queued its steps. The answer is 1 for
  // OK.
  EXPECT_EQ(Elem<Accessoire2D>(id).Edit(doc), 1);
  const Accessoire2D& a = Elem<Accessoire2D>(id);
  EXPECT_EQ(a.GetBibID(), pdf);
  EXPECT_EQ(a.GetDessin(), 3) << "the page of a PDF symbol";
  EXPECT_TRUE(a.Is(0x40000000u));
  // 90 degrees is pi / 2, or 1.5708, so the symbol stores radians.
  EXPECT_NEAR(a.GetOrientation(), 1.5707963267948966, 1e-12) << "typed in degrees";
  Base().Unlock();
  // The streamed front() is evaluated only when the expectation fails, so it does not touch an
  // empty list of problems.
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

TEST_F(DialAcc2DTest, ScaleChosenFromThePopupRescalesAboutTheBoxCentre)
{
  const std::uint32_t id = AddSymbol(0);
  // Measured before the dialog, because Edit changes the symbol in place and the old box could not
  // be had afterwards.
  const Box before = BoxOf(id);
  ExpectDialogPicture("dialog-1038.png")
      .Inspect([](platform::TWindow& w) {
        // Compares only the leading digits, so decimals after them do not matter.
        EXPECT_EQ(FieldText(w, 'echl').substr(0, 2), u"50");
        EXPECT_FALSE(Shown(w, 'vfrm'));
        EXPECT_TRUE(Shown(w, 'fitv'));
      })
      .Choose('scal', 5)
      .Inspect([](platform::TWindow& w) { EXPECT_EQ(FieldText(w, 'echl').substr(0, 3), u"100"); })
      .Type('refe', u"-1")
      .Press('okok');
  EXPECT_EQ(Elem<Accessoire2D>(id).Edit(doc), 1);
  const Box after = BoxOf(id);
  const Accessoire2D& a = Elem<Accessoire2D>(id);
  // The field holds the denominator of the scale: 100 stands for 1/100, or 0.01.
  EXPECT_NEAR(a.GetEchelle(), 0.01, 1e-12);
  EXPECT_EQ(a.GetReference(), -1);
  EXPECT_NEAR(a.GetStoredOrigine().z, 7, 1e-12) << "the origin's z stays";
  Base().Unlock();
  // Going from 1/50 to 1/100 halves the box. For the centre to stay, each side moves inwards by a
  // quarter of the old width, so the origin's x and y must move along with the scale.
  EXPECT_NEAR((after.lo.x + after.hi.x) / 2, (before.lo.x + before.hi.x) / 2, 1e-6) << "the centre stays";
  EXPECT_NEAR((after.lo.y + after.hi.y) / 2, (before.lo.y + before.hi.y) / 2, 1e-6);
  EXPECT_NEAR(after.hi.x - after.lo.x, (before.hi.x - before.lo.x) / 2, 1e-6) << "half the size";
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

// A scale of 0 (or below the field's range) is refused with the field's alert, and the symbol keeps
// its scale: the dialog, posed again, keeps the value the field kept.
TEST_F(DialAcc2DTest, ScaleOfZeroIsRefusedAndTheSymbolKeepsItsScale)
{
  for (const char16_t* typed : {u"0", u"-50"}) {
    const std::uint32_t id = AddSymbol(0);
    const double before = Elem<Accessoire2D>(id).GetEchelle();
    Base().Unlock();
    // The runner keeps its alerts from one pass to the next, so the check is for one more than
    // this count.
    const std::size_t alerts = runner.GetAlertsShown().size();
    std::u16string shown;
    // Two dialogs are queued for a single Edit: the first OK meets the refusal, and the second
    // dialog is the same one posed again.
    runner.ExpectDialog()
        .Inspect([&](platform::TWindow& w) { shown = FieldText(w, 'echl'); })
        .Type('echl', typed)
        .Press('okok');
    runner.ExpectDialog()
        .Inspect([&](platform::TWindow& w) {
          // Lets the posted commands run before the alerts are counted, since the refusal is told
          // through them.
          application.ProcessPostedCommands();
          ASSERT_EQ(runner.GetAlertsShown().size(), alerts + 1);
          EXPECT_NE(runner.GetAlertsShown().back().find("is not taken"), std::string::npos)
              << runner.GetAlertsShown().back();
          EXPECT_EQ(FieldText(w, 'echl'), shown) << "the field shows the value it kept";
        })
        .Press('okok');
    // Edit still answers 1, because the second OK finds the field on its kept value.
    EXPECT_EQ(Elem<Accessoire2D>(id).Edit(doc), 1);
    EXPECT_NEAR(Elem<Accessoire2D>(id).GetEchelle(), before, 1e-12);
    Base().Unlock();
  }
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

// The two boxes act in opposite ways: checking 'sfrm' reveals 'vfrm', while checking 'fitc' hides
// 'fitv'.
TEST_F(DialAcc2DTest, FrameAndFitBoxesShowTheirCompanionsAndCancelChangesNothing)
{
  const std::uint32_t id = AddSymbol(0);
  const streambytes::Bytes before = BytesOf(id);
  runner.ExpectDialog()
      .Check('sfrm', true)
      .Inspect([](platform::TWindow& w) { EXPECT_TRUE(Shown(w, 'vfrm')); })
      .Check('fitc', true)
      .Inspect([](platform::TWindow& w) { EXPECT_FALSE(Shown(w, 'fitv')); })
      .Type('angl', u"45")
      .Press('cncl');
  EXPECT_EQ(Elem<Accessoire2D>(id).Edit(doc), 0);
  Base().Unlock();
  // Comparing the written bytes covers the boxes and the angle together, without a getter for
  // each.
  EXPECT_EQ(BytesOf(id), before);
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

}  // namespace
