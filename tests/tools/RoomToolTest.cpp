// The room tool driven through the document: a room by its vertices, its clipboard item and its
// label, the label's upward normal, a label cut to what a label keeps, and one undo for both.
#include "ToolHarness.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "elements/drafting/Salle.h"
#include "elements/drafting/Texte.h"
#include "platform/framework/WindowSystem.h"
#include "platform/system/Utf.h"
#include "tools/FoncContour.h"

#include <string>
#include <vector>

namespace kuvtest {
namespace {

// A test gives a room command, clicks the outline through DrawRoom, then clicks once more for the
// label, so the same tool passes through both stages. The results are read back from the base by
// element type.
class RoomToolTest : public ToolHarness {
protected:
  void SetUp() override
  {
    ToolHarness::SetUp();
    // Points into the document's own preferences, so it can be set only after the harness has made
    // doc.
    settings = doc->GetPreferences()->fContourParam;
    settings->fName.SetStr("^S");
    settings->fHeight.Set(250000);
  }
  // A 5 x 4 m room drawn through its corners, anticlockwise or not, ended by a double click.
  void DrawRoom(std::int16_t command, bool clockwise)
  {
    ASSERT_EQ(Cmd(command), kCmdDone);
    std::vector<XPoint3> corners = {{0, 0, 0}, {500000, 0, 0}, {500000, 400000, 0}, {0, 400000, 0}};
    // Swapping corners 1 and 3 reverses the turn but keeps the start at the origin. The last
    // corner is then (500000, 0, 0), so the closing click uses back() instead of a fixed point.
    if (clockwise)
      std::swap(corners[1], corners[3]);
    for (const XPoint3& p : corners)
      ClickAt(p);
    ClickAt(corners.back());
  }
  // A hit returns with the base still locked, and the caller must call Base().Unlock() once it has
  // finished with the pointer; a miss unlocks here. The cast is unchecked, so T must be the class
  // that belongs to type.
  template <class T>
  T* Find(std::uint32_t type)
  {
    // Ids run from 1 to GetNbElem(), and counting down finds the newest live element first.
    for (std::uint32_t id = Base().GetNbElem(); id >= 1; --id)
      if (ElemBase* e = Base().GetElem(id); e != nullptr && e->GetType() == type && !e->Is(elemflag::kKilled))
        return static_cast<T*>(e);
    Base().Unlock();
    return nullptr;
  }
  ContourParam* settings = nullptr;
};

TEST_F(RoomToolTest, RoomByVertices_ClipboardLabelAndOneUndo)
{
  GardeHistoriques(true);
  const EtatBase before = Etat();
  DrawRoom(1617, false);
  ContourPiece* room = Find<ContourPiece>(elemtype::kContourPiece);
  ASSERT_NE(room, nullptr);
  EXPECT_TRUE(room->Is(0x40000000)) << "1617 is filled";
  Historique* h = nullptr;
  ASSERT_EQ(room->GetHistorique(&h), 0);
  EXPECT_EQ(h->GetNumFonction(), 1607u) << "1617 stores 1607";
  char area[256] = {}, volume[256] = {};
  room->GetTexteSurface(area);
  room->GetTexteVolume(volume);
  // Area, volume and label are copied out of the room before Unlock, because they are compared
  // after the element is released.
  const std::string label = FoncCreaPiece::Etiquette(*room);
  Base().Unlock();
  EXPECT_EQ(platform::GetClipboardText(),
            platform::Utf16ToUtf8(platform::MacRomanToUtf16(std::string(area) + '\t' + volume)))
      << "area, a tab and volume, no line end";
  // 5 m by 4 m gives 20; a substring search leaves decimals and unit free.
  EXPECT_NE(std::string(area).find("20"), std::string::npos) << area;

  ClickAt(XPoint3(250000, 200000, 0));
  Texte* text = Find<Texte>(elemtype::kTexte);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetCharTexte(), label);
  Base().Unlock();
  EXPECT_EQ(Tool()->GetNbClicsMax(), 1) << "back to the first vertex";
  EXPECT_EQ(Etat().undoLevels, before.undoLevels + 1);
  Base().Undo(doc);
  EXPECT_EQ(Base().GetNbElem(), before.nbElem) << "one undo removes the room and its label";
}

TEST_F(RoomToolTest, LabelNormalPointsUpWhateverTheOutlinesTurn)
{
  GardeHistoriques(true);
  // A clockwise outline has its own normal along -z, so a label that merely copied it would fail
  // the test on normal.z below.
  DrawRoom(1607, true);
  ClickAt(XPoint3(100000, 100000, 0));
  Texte* text = Find<Texte>(elemtype::kTexte);
  ASSERT_NE(text, nullptr);
  Historique* h = nullptr;
  ASSERT_EQ(text->GetHistorique(&h), 0);
  PntC first;
  h->GetPntC(&first, 1);
  XVecteur3 normal;
  first.GetVec(&normal);
  EXPECT_GT(normal.z, 0.0);
  Base().Unlock();
}

TEST_F(RoomToolTest, WithoutHistoriesTheLabelKeepsOnlyTheTextsOwnSize)
{
  GardeHistoriques(false);
  DrawRoom(1607, false);
  ContourPiece* room = Find<ContourPiece>(elemtype::kContourPiece);
  ASSERT_NE(room, nullptr);
  EXPECT_FALSE(room->HasHistorique());
  Base().Unlock();
  ClickAt(XPoint3(100000, 100000, 0));
  Texte* text = Find<Texte>(elemtype::kTexte);
  ASSERT_NE(text, nullptr);
  // Exactly sizeof(Texte) means that nothing is stored behind the object itself.
  EXPECT_EQ(text->GetTaille(), sizeof(Texte));
  Base().Unlock();
}

TEST_F(RoomToolTest, ALabelTooLongIsCutNotLeftEmpty)
{
  // The 250 leading characters must all survive, so the cut has to fall in what follows them.
  settings->fName.SetStr((std::string(250, 'x') + "^S").c_str());
  DrawRoom(1607, false);
  ClickAt(XPoint3(100000, 100000, 0));
  Texte* text = Find<Texte>(elemtype::kTexte);
  ASSERT_NE(text, nullptr);
  const std::string label = text->GetCharTexte();
  Base().Unlock();
  EXPECT_EQ(label.size(), ContourPiece::kLongueurMax);
  EXPECT_EQ(label.substr(0, 250), std::string(250, 'x'));
}

TEST_F(RoomToolTest, LabelClickWithoutARoomIsRefused)
{
  ASSERT_EQ(Cmd(1607), kCmdDone);
  ClickAt(XPoint3(0, 0, 0));
  // The repeated click closes the outline after a single vertex.
  ClickAt(XPoint3(0, 0, 0));
  EXPECT_EQ(Tool()->GetNbClicsMax(), 3) << "a room of one vertex fails, the label stage follows";
  ClickAt(XPoint3(10, 10, 0));
  EXPECT_TRUE(ShowsMessage(5));
  EXPECT_EQ(Tool()->GetNbClicsMax(), 1);
  EXPECT_EQ(Base().GetNbElem(), 0u);
}

}  // namespace
}  // namespace kuvtest
