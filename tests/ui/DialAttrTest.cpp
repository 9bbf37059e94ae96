// The attribute dialogs of groups, meshes, line and brushed elements played by a scripted user: the
// controls each shows, the values written back on OK in one undo step, Cancel, and the places kept.
#include "DialElementsFixture.h"
#include "SegmentsFixture.h"

#include "database/Element3D.h"
#include "database/ElemD.h"
#include "database/ElemParams.h"
#include "database/Groupe.h"
#include "database/Param.h"
#include "database/Preference.h"
#include "elements/building/MultiFace.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"
#include "widgets/TKuVDrawingFlagList.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using kuvtest::DialElementsTest;
using Script = platform::ScriptedModalRunner::Script;

// Elements whose own class is one of the intermediate classes, as a file of another program may hold.
class PlainLine : public ElementTE {
public:
  // The element carries its own size in bytes, so the constructor sets it to that of this class
  // and not of its base.
  PlainLine() { taille = tailleMax = sizeof(PlainLine); }
};

class PlainBrushed : public ElementTEB {
public:
  PlainBrushed() { taille = tailleMax = sizeof(PlainBrushed); }
};

// The helpers make one element of each kind, and Pick and the script's own steps change it while
// Edit runs the dialog. The tests compare the element's getters, its written bytes and the number
// of undo levels before and after. Pickers are set through StoreValue, while fields, pop-ups and
// buttons go through the script.
class DialAttrTest : public DialElementsTest {
protected:
  // Two segments grouped; the group's id, the members' ids in members.
  std::uint32_t AddGroup(std::vector<std::uint32_t>& members)
  {
    for (int i = 0; i < 2; ++i) {
      members.push_back(kuvtest::AddSegment(Base(), XPoint3(0, 1000.0 * i, 0), XPoint3(1000, 1000.0 * i, 0)));
      // Grouper is given no identifiers, so the segments are marked as selected beforehand for it
      // to find.
      Base().GetElem(members.back())->FlagON(elemflag::kPickableSelected);
      Base().Unlock();
    }
    Base().Grouper(doc->GetPreferences()->fElemParam, 1, 1, 1, 0);
    Base().Unlock();
    // The group's identifier is found by scanning from 1 upwards, skipping numbers that have no
    // element. The first group met is taken, so the base must not already hold another.
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id) {
      ElemBase* e = Base().GetElem(id);
      if (e != nullptr && e->GetType() == elemtype::kGroupe) {
        Base().Unlock();
        return id;
      }
    }
    Base().Unlock();
    ADD_FAILURE() << "no group made";
    return 0;
  }

  // The starting values differ from those the tests pick later, so a value left unwritten shows
  // up: colour 3 becomes 6, texture 2 becomes 5, thickness 1 becomes 3 and brush 4 becomes 9.
  template <class K>
  std::uint32_t AddStyled()
  {
    return Add<K>([](K& k) {
      k.SetCouleur(3);
      k.SetTexture(2);
      k.SetEpaisseur(1);
      k.SetBrosse(4);
      k.SetReference(11);
    });
  }

  // A named drawing in the document; its identifier.
  std::uint32_t AddDrawing()
  {
    Liste* drawings = Base().GetDrawingListe();
    ElemD drawing;
    drawing.SetName("Plan");
    const std::uint32_t id = drawings->Ajouter(&drawing);
    drawings->Unlock();
    return id;
  }

  std::int16_t Edit(std::uint32_t id)
  {
    const std::int16_t answer = Elem<ElemBase>(id).Edit(doc);
    Base().Unlock();
    return answer;
  }

  // Picks item of the picker of that identifier, as a click in its grid would.
  static Script& Pick(Script& script, platform::IdentifierType id, std::int16_t item)
  {
    // The lambda runs later, when the dialog is open, so it captures id and item by value;
    // references to them would have ended with this call.
    return script.Inspect([id, item](platform::TWindow& w) {
      auto* picker = dynamic_cast<BPopItem*>(w.FindSubView(id));
      ASSERT_NE(picker, nullptr) << id;
      picker->StoreValue(item);
    });
  }
};

// One loop serves the four kinds; lines tells whether texture and thickness are offered, brush
// whether the brush is. Elements are made inside the loop, so each case starts from the element
// just built.
TEST_F(DialAttrTest, EachKindShowsItsControlsAndWritesThemBackAfterASnapshot)
{
  const std::uint32_t drawing = AddDrawing();
  std::vector<std::uint32_t> members;
  struct Case {
    const char* name;
    std::function<std::uint32_t()> make;
    const char* picture;
    bool lines;
    bool brush;
  };
  const Case cases[] = {
      {"group", [&] { return AddGroup(members); }, "dialog-1029.png", false, false},
      {"mesh", [&] { return AddStyled<MultiFace>(); }, "dialog-1037.png", true, false},
      {"line element", [&] { return AddStyled<PlainLine>(); }, "dialog-1037-line.png", true, false},
      {"brushed element", [&] { return AddStyled<PlainBrushed>(); }, "dialog-1050.png", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t id = c.make();
    // Copied before the dialog, because a kind that does not offer a texture, thickness or brush
    // must keep the one it had.
    const ElemBase& before = Elem<ElemBase>(id);
    const std::uint32_t texture = before.GetTexture();
    const std::uint32_t thickness = before.GetEpaisseur();
    const std::uint32_t brush = before.GetBrosse();
    Base().Unlock();
    const streambytes::Bytes bytes = BytesOf(id);
    std::uint32_t layer = 0;
    // The layer's identifier is read from item 2 of the pop-up while the window exists, then
    // compared with what choosing that item wrote. The drawing is switched on directly in the
    // list's flags.
    Script& script = ExpectDialogPicture(c.picture).Inspect([&](platform::TWindow& w) {
      for (platform::IdentifierType shown : {'coul', 'lmnu', 'refe', 'DRAF'})
        EXPECT_TRUE(Shown(w, shown)) << shown;
      EXPECT_EQ(Shown(w, 'txtr'), c.lines);
      EXPECT_EQ(Shown(w, 'epai'), c.lines);
      EXPECT_EQ(Shown(w, 'bros'), c.brush);
      auto* layers = dynamic_cast<BPopMenu*>(w.FindSubView('lmnu'));
      ASSERT_NE(layers, nullptr);
      layer = layers->GetRecordOfItem(2);
      auto* list = dynamic_cast<TKuVDrawingFlagList*>(w.FindSubView('DRAF'));
      ASSERT_NE(list, nullptr);
      list->GetFlags()->SetON(drawing);
    });
    Pick(script, 'coul', 6);
    // Pickers the dialog does not show are left out of the script; their values are checked as
    // unchanged below.
    if (c.lines) {
      Pick(script, 'txtr', 5);
      Pick(script, 'epai', 3);
    }
    if (c.brush)
      Pick(script, 'bros', 9);
    script.Choose('lmnu', 2).Type('refe', u"-3").Press('okok');

    ASSERT_EQ(Edit(id), 1);
    const ElemBase& e = Elem<ElemBase>(id);
    EXPECT_EQ(e.GetCouleur(1), 6u);
    EXPECT_EQ(e.GetOwnCalque(), layer);
    EXPECT_NE(layer, 0u);
    EXPECT_EQ(e.GetReference(), -3) << "references are signed";
    EXPECT_TRUE(e.GetDrawingFlag().IsOn(drawing));
    // For a group, which has no line controls, this expects the old texture; for the others, the 5
    // picked above.
    EXPECT_EQ(e.GetTexture(), c.lines ? 5u : texture);
    EXPECT_EQ(e.GetEpaisseur(), c.lines ? 3u : thickness);
    EXPECT_EQ(e.GetBrosse(), c.brush ? 9u : brush);
    Base().Unlock();
    // A single Undo must restore every byte, which shows that all the writes of this OK came after
    // one snapshot.
    Base().Undo(doc);
    EXPECT_EQ(BytesOf(id), bytes) << "the snapshot was taken before the first change";
  }
  // The list was filled by the group case of the loop. The group took the new reference and layer,
  // but its segments still have reference 0 and layer 1.
  for (std::uint32_t member : members) {
    EXPECT_EQ(Elem<ElemBase>(member).GetReference(), 0) << "a group's members keep their own values";
    EXPECT_EQ(Elem<ElemBase>(member).GetOwnCalque(), 1u);
    Base().Unlock();
  }
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

// OK alone, with nothing typed, adds an undo level although the written bytes stay equal; callers
// cannot take the answer 1 as a sign of change.
TEST_F(DialAttrTest, OkWithoutChangeStillTakesASnapshotAndAnswersTrue)
{
  const std::uint32_t id = AddStyled<PlainBrushed>();
  const streambytes::Bytes before = BytesOf(id);
  const std::uint32_t levels = Base().GetUndoLevels();
  runner.ExpectDialog().Press('okok');
  EXPECT_EQ(Edit(id), 1);
  EXPECT_EQ(Base().GetUndoLevels(), levels + 1);
  EXPECT_EQ(BytesOf(id), before);
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

// Every kind gets a new colour, layer and reference before Cancel, and neither its bytes nor the
// undo count may move.
TEST_F(DialAttrTest, CancelLeavesTheWrittenBytesAndTheUndoRingAsTheyWere)
{
  std::vector<std::uint32_t> members;
  const std::uint32_t ids[] = {AddGroup(members), AddStyled<MultiFace>(), AddStyled<PlainLine>(),
                               AddStyled<PlainBrushed>()};
  for (std::uint32_t id : ids) {
    SCOPED_TRACE(id);
    const streambytes::Bytes before = BytesOf(id);
    const std::uint32_t levels = Base().GetUndoLevels();
    Script& script = runner.ExpectDialog();
    Pick(script, 'coul', 7);
    script.Choose('lmnu', 2).Type('refe', u"99").Press('cncl');
    EXPECT_EQ(Edit(id), 0);
    EXPECT_EQ(BytesOf(id), before);
    EXPECT_EQ(Base().GetUndoLevels(), levels);
  }
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

// The mesh dialog and the line element dialog share a view but not a place.
TEST_F(DialAttrTest, MeshAndLineDialogsKeepTheirOwnPlaces)
{
  const std::uint32_t mesh = AddStyled<MultiFace>();
  const std::uint32_t line = AddStyled<PlainLine>();
  // The place of the line dialog is noted first, since an earlier test may have moved it from its
  // initial value.
  const platform::VPoint lineBefore = gElementTEEditLocation;
  runner.ExpectDialog()
      .Inspect([](platform::TWindow& w) { w.Locate(platform::VPoint{140, 230}, false); })
      .Press('cncl');
  EXPECT_EQ(Edit(mesh), 0);
  // The window was moved and then cancelled: the place is kept whatever the answer.
  EXPECT_EQ(gElementMLTEditLocation.v, 140);
  EXPECT_EQ(gElementMLTEditLocation.h, 230);
  EXPECT_EQ(gElementTEEditLocation.v, lineBefore.v);
  EXPECT_EQ(gElementTEEditLocation.h, lineBefore.h);
  platform::VPoint shownAt{};
  // Reads the location as the line dialog opens, before any step could move the window.
  runner.ExpectDialog()
      .Inspect([&](platform::TWindow& w) { shownAt = w.GetLocation(); })
      .Press('cncl');
  EXPECT_EQ(Edit(line), 0);
  EXPECT_FALSE(shownAt.v == 140 && shownAt.h == 230) << "the line dialog does not open at the mesh's place";
  EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front();
}

}  // namespace
