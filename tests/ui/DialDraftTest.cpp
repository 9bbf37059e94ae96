// The outline, room, arc, segment and point dialogs played by a scripted user: what each shows, what
// OK writes back, what Cancel leaves, and a double click in the plan view reaching each of them.
#include "DialElementsFixture.h"
#include "tools_gui/GuiDriver.h"

#include "database/Historique.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Salle.h"
#include "elements/drafting/Segment3.h"
#include "elements/drafting/Texte.h"
#include "foundation/Unite.h"
#include "shell/TKuVView.h"
#include "ui/dialogs/DialDraft.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using kuvtest::DialElementsTest;
using Script = platform::ScriptedModalRunner::Script;

// Outlines, rooms, arcs, segments and points are added with known values, then edited through Edit
// or a double click while queued scripts act as the user. Inspect callbacks run inside the dialog,
// where they check what is shown and note the records picked, and the tests compare those notes
// with the element afterwards. Where a dialog is accepted, most tests also undo its snapshot and
// compare bytes with a copy taken before Edit. Anything a callback captures by reference must
// therefore live until Edit returns.
constexpr std::uint32_t kSansRemplissage = 0x8000000;
// The flags the outline dialog can change, plus the one that withholds the fill. AddOutline clears
// this mask before setting its own flags, and the test compares within it, so other flags play no
// part.
constexpr std::uint32_t kOutlineFlags =
    Contour::kFerme | Contour::kRempli | Contour::kContourVisible | Contour::kCouleurInterieure | kSansRemplissage;
// A 5 m x 4 m rectangle (1 m = 100 000 units).
const std::vector<XPoint3> kRectangle = {{0, 0, 0}, {500000, 0, 0}, {500000, 400000, 0}, {0, 400000, 0}};

// One run takes a header plus a fixed size for each point; the rectangle needs the header and four
// points. AddOutline passes this size when it creates the element.
std::uint32_t RunBytes(std::size_t points)
{
  return SousElContour::kTailleEntete + SousElContour::kTaillePoint * static_cast<std::uint32_t>(points);
}

// A PntC initialised from a bare position, used as a click of a point's history.
PntC Libre(XPoint3 p)
{
  PntC c;
  c.Init(&p);
  return c;
}

// What the scripted user picked in a picker or pop-up, read back from the control.
struct Picked {
  std::uint32_t colour = 0;
  std::uint32_t inner = 0;
  std::uint32_t texture = 0;
  std::uint32_t thickness = 0;
  std::uint32_t extremity = 0;
  // Layer and hatch hold the record behind a pop-up item, unlike the fields above, which hold what
  // a picker reports. Left at 0, they show that nothing was picked.
  std::uint32_t layer = 0;
  std::uint32_t hatch = 0;
};

class DialDraftTest : public DialElementsTest {
protected:
  // K is Contour or ContourPiece. The optional fill runs after the shared values are set, so it
  // may override them or move the points.
  template <class K>
  std::uint32_t AddOutline(std::uint32_t flags, const std::function<void(K&)>& fill = {})
  {
    return Add<K>(
        [&](K& k) {
          // Clearing first makes the result independent of the flags a new element starts with.
          k.FlagOFF(kOutlineFlags);
          k.FlagON(flags);
          // The run is announced with its number of points before they are added. The count, the
          // loop and the reserved size all come from kRectangle and have to agree.
          k.AddNewType(SousElContour::kPoints, static_cast<std::int16_t>(kRectangle.size()));
          for (const XPoint3& p : kRectangle)
            k.AddPt(&p);
          k.SetCouleur(2);
          k.SetCouleurInt(4);
          k.SetBrosse(1);
          if (fill)
            fill(k);
        },
        RunBytes(kRectangle.size()));
  }

  std::uint32_t AddRoom(const char* label, std::uint32_t flags = Contour::kFerme | Contour::kContourVisible)
  {
    // At 100 000 units to the metre, the mean height of 250000 is 2.5 m.
    return AddOutline<ContourPiece>(flags, [&](ContourPiece& p) {
      p.SetTexteBase(label);
      p.SetHauteurMoyenne(250000);
    });
  }

  // A text inside room, its first child; its id.
  std::uint32_t AddLabel(std::uint32_t room)
  {
    const std::uint32_t id = Add<Texte>([&](Texte& t) {
      // The text matches no template in the room test, so an untouched label can be told from a
      // regenerated one.
      t.SetTexte(u"old label");
      const XVecteur3 h(0, 20000, 0);
      const XVecteur3 w(20000, 0, 0);
      t.SetVecHauteur(&h);
      t.SetVecLargeur(&w);
      t.SetStyleIndex(1);
      t.SetIDPere(room);
    });
    // The parent is updated after the label exists; the room dialog finds the label as a child of
    // the room.
    Elem<ElemBase>(room).MiseAJourFamille(1);
    Base().Unlock();
    return id;
  }

  std::uint32_t AddArc(XPoint3 start, XPoint3 middle, XPoint3 end, bool whole)
  {
    // The three points are taken in order along the arc. CalculEncombrement comes last, once the
    // points it depends on are set.
    return Add<Cercle>([&](Cercle& c) {
      c.SetPDep(&start);
      c.SetPInter(&middle);
      c.SetPFin(&end);
      c.SetFlag(Cercle::kCerclePlein, whole);
      c.SetCouleur(3);
      c.CalculEncombrement();
    });
  }

  std::uint32_t AddSegment(XPoint3 a, XPoint3 b)
  {
    return Add<Segment3>([&](Segment3& s) {
      s.SetPt1(&a);
      s.SetPt2(&b);
      s.SetCouleur(3);
      s.CalculEncombrement();
    });
  }

  // A point with force 1000, placed by function between (0, 0, 0) and (1000, 0, 0) with parameter
  // second; no history for function 0.
  std::uint32_t AddPoint(std::uint32_t function, double second)
  {
    // A single click carries the force alone; the other functions have two clicks and a second
    // parameter. The numbers of clicks and of parameters are thus equal. For function 0 they go
    // unused, as no history is made and no room is asked for.
    const std::uint32_t params = function == PntB::kUnClic ? 1 : 2;
    const std::uint32_t points = params;
    return Add<PntB>(
        [&](PntB& p) {
          XPoint3 at(100, 0, 0);
          p.SetPnt(&at);
          p.SetForce(1000);
          // Without a history the point stays at x = 100, the position set above.
          if (function == 0)
            return;
          Historique* h = nullptr;
          ASSERT_EQ(p.GetNewHistorique(&h, function, points, params), 0);
          h->SetPntC(Libre({0, 0, 0}), 1);
          if (points > 1)
            h->SetPntC(Libre({1000, 0, 0}), 2);
          // Parameter 1 repeats the element's force, and the dialog test expects the two to stay
          // equal. Clicks and parameters both count from 1.
          h->SetParam(1000, 1);
          if (params > 1)
            h->SetParam(second, 2);
        },
        function == 0 ? 0 : static_cast<std::uint32_t>(Historique::Taille(points, params)));
  }

  std::int16_t Edit(std::uint32_t id)
  {
    const std::int16_t answer = Elem<ElemBase>(id).Edit(doc);
    Base().Unlock();
    return answer;
  }

  std::string Length(double value)
  {
    // Uses the base's length unit, so expected texts follow the unit that is set. The buffer is
    // copied into the returned string.
    char text[Unite::kTailleTexte];
    Base().GetUniteLongeur()->NumToPouce(value, text);
    return text;
  }

  // Picks the item of a picker as a press and release on it would, and notes what it stored.
  static void Pick(platform::TWindow& w, platform::IdentifierType id, std::uint32_t item, std::uint32_t& noted)
  {
    auto* picker = dynamic_cast<BPopItem*>(w.FindSubView(id));
    ASSERT_NE(picker, nullptr) << id;
    // The value is read back after storing, because what the picker keeps need not be the item
    // number. Tests compare the element with the value read.
    picker->StoreValue(item);
    noted = picker->ReadValue();
  }

  static std::uint32_t RecordOf(platform::TWindow& w, platform::IdentifierType id, std::int16_t item)
  {
    // A missing pop-up gives 0, which the callers reject with a check of their own.
    auto* popup = dynamic_cast<BPopMenu*>(w.FindSubView(id));
    return popup != nullptr ? popup->GetRecordOfItem(item) : 0;
  }

  // The line values and the layer chosen by the scripted user, then the reference and a drawing.
  static void ChangeLine(Script& s, Picked& picked)
  {
    // The callback runs later, inside Edit, and writes through the reference to picked. The
    // caller's Picked must stay alive until then. The layer's record is noted before the item is
    // chosen.
    s.Inspect([&](platform::TWindow& w) {
       Pick(w, 'coul', 9, picked.colour);
       Pick(w, 'txtr', 3, picked.texture);
       Pick(w, 'epai', 2, picked.thickness);
       picked.layer = RecordOf(w, 'lmnu', 2);
     })
        .Choose('lmnu', 2)
        .Type('refe', u"-12");
  }

  static void ExpectLine(const ElementTE& e, const Picked& picked)
  {
    EXPECT_EQ(e.GetCouleur(1), picked.colour);
    EXPECT_EQ(e.GetTexture(), picked.texture);
    EXPECT_EQ(e.GetEpaisseur(), picked.thickness);
    // Guards the next comparison: with a record of 0, an element without a layer of its own could
    // match by accident.
    EXPECT_NE(picked.layer, 0u);
    EXPECT_EQ(e.GetOwnCalque(), picked.layer);
    EXPECT_EQ(e.GetReference(), -12);
  }

  // The stored points of an arc or a segment.
  std::vector<XPoint3> Geometry(std::uint32_t id)
  {
    // An arc fills all three places; a segment replaces the vector with its two end points. The
    // type is tested before the static_cast, which does no check of its own.
    std::vector<XPoint3> points(3);
    ElemBase& e = Elem<ElemBase>(id);
    if (e.GetType() == elemtype::kCercle) {
      const auto& arc = static_cast<const Cercle&>(e);
      arc.GetPDep(&points[0]);
      arc.GetPInter(&points[1]);
      arc.GetPFin(&points[2]);
    } else {
      const auto& segment = static_cast<const Segment3&>(e);
      points = {segment.GetPt1(), segment.GetPt2()};
    }
    Base().Unlock();
    return points;
  }

  // The dialog's OK took one undo snapshot before its first change: undoing it gives the element
  // (and its label) back as they were.
  void ExpectUndoneBySnapshot(std::uint32_t levels, std::uint32_t id, const streambytes::Bytes& before)
  {
    // Stops here unless exactly one level was added, since Undo would otherwise roll back
    // something other than the dialog's change.
    ASSERT_EQ(Base().GetUndoLevels(), levels + 1) << "one undo snapshot";
    Base().Undo(doc);
    // Released before BytesOf fetches the element again.
    Base().Unlock();
    EXPECT_EQ(BytesOf(id), before) << "the snapshot was taken before the first change";
  }

  void ExpectNoProblem() { EXPECT_TRUE(runner.GetProblems().empty()) << runner.GetProblems().front(); }
};

TEST_F(DialDraftTest, OutlineDialogWritesItsValuesAndFlagsOnOk)
{
  struct Case {
    const char* name;
    std::uint32_t flags;
    std::function<void(Script&)> user;
    // In the second case closing and line are switched off while fill and plain colour are
    // switched on, so kFerme | kContourVisible becomes kRempli | kCouleurInterieure. In the third
    // the fill is not offered, so kRempli stays and kFerme is added.
    std::uint32_t flagsAfter;
  };
  const Case cases[] = {
      {"untouched", Contour::kFerme | Contour::kRempli | Contour::kContourVisible, [](Script&) {},
       Contour::kFerme | Contour::kRempli | Contour::kContourVisible},
      {"opened, plain fill, no line", Contour::kFerme | Contour::kContourVisible,
       [](Script& s) { s.Check('clos', false).Check('fill', true).Check('uni ', true).Check('cont', false); },
       Contour::kRempli | Contour::kCouleurInterieure},
      {"no fill offered: the fill flag stays as it was", kSansRemplissage | Contour::kRempli,
       [](Script& s) { s.Check('clos', true); }, kSansRemplissage | Contour::kRempli | Contour::kFerme},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t id = AddOutline<Contour>(c.flags);
    const std::uint32_t levels = Base().GetUndoLevels();
    // Taken before Edit, as the undo check at the end of the loop compares against it.
    const streambytes::Bytes before = BytesOf(id);
    Picked picked;
    Script& script = runner.ExpectDialog();
    // The shared changes come first, then the steps of the case, then OK, so that each case also
    // proves the line values are written.
    ChangeLine(script, picked);
    script
        .Inspect([&](platform::TWindow& w) {
          Pick(w, 'cint', 7, picked.inner);
          Pick(w, 'ext0', 5, picked.extremity);
          picked.hatch = RecordOf(w, 'hach', 3);
        })
        .Choose('hach', 3)
        .Type('extv', LengthText(3000));
    c.user(script);
    script.Press('okok');
    EXPECT_EQ(Edit(id), 1);
    const Contour& o = Elem<Contour>(id);
    ExpectLine(o, picked);
    EXPECT_EQ(o.GetCouleurInt(), picked.inner);
    EXPECT_NE(picked.hatch, 0u);
    EXPECT_EQ(o.GetBrosse(), picked.hatch);
    EXPECT_EQ(o.GetExt0Type(), static_cast<std::int16_t>(picked.extremity));
    EXPECT_NEAR(o.GetExtVal(), 3000, 1e-6);
    // Only the bits in the mask are compared, which is why flagsAfter lists the complete expected
    // set within it.
    EXPECT_EQ(o.GetFlag() & kOutlineFlags, c.flagsAfter);
    EXPECT_EQ(o.GetNbPt(), kRectangle.size()) << "the geometry stays";
    Base().Unlock();
    ExpectUndoneBySnapshot(levels, id, before);
  }
  ExpectNoProblem();
}

TEST_F(DialDraftTest, OutlineDialogShowsPerimeterAndAreaOrNoFill)
{
  // The rectangle's outline measures 2 x (500000 + 400000) = 1800000.
  const std::string perimeter = Length(1800000);
  for (bool noFill : {false, true}) {
    SCOPED_TRACE(noFill);
    const std::uint32_t id = AddOutline<Contour>(Contour::kFerme | (noFill ? kSansRemplissage : 0));
    char area[Unite::kTailleTexte];
    // The area text comes from the element itself, so the expected line follows its formatting.
    Elem<Contour>(id).GetTexteSurface(area);
    Base().Unlock();
    Script& script = noFill ? ExpectDialogPicture("dialog-1043.png") : runner.ExpectDialog();
    script
        .Inspect([&](platform::TWindow& w) {
          EXPECT_EQ(w.GetIdentifier(), 1043);
          EXPECT_EQ(Shown(w, 'fill'), !noFill);
          // 'plan' is shown exactly when the fill box is not.
          EXPECT_EQ(Shown(w, 'plan'), noFill);
          const std::string expected = "( " + perimeter + " / " + (noFill ? std::string("----") : area) + " )";
          EXPECT_EQ(StaticText(w, 'surf'), expected);
          if (!noFill) {
            // The expected text uses the same function as the dialog, so this looks for the figure
            // itself: 5 m x 4 m = 20.
            EXPECT_NE(std::string(area).find("20"), std::string::npos) << area;
          }
        })
        .Press('okok');
    EXPECT_EQ(Edit(id), 1);
  }
  ExpectNoProblem();
}

TEST_F(DialDraftTest, RoomDialogStoresTemplateAndHeightAndRegeneratesItsLabel)
{
  // Both buffers outlive the loop and are refilled for each room; the last area is checked after
  // the loop.
  char area[Unite::kTailleTexte];
  char volume[Unite::kTailleTexte];
  struct Case {
    const char* name;
    bool label;
    std::function<void(Script&)> user;
    std::string templateAfter;
    double heightAfter;
    // The label expected: from the template with the area and volume texts, or as it was.
    bool regenerated;
  };
  // 240 letters and \" ^S ^V\" make 246 characters, which fits the limit of 255 for a template.
  // Expanding the two marks then takes the label past it.
  const std::string tooLong(240, 'x');
  const Case cases[] = {
      {"untouched: the label is regenerated all the same", true, [](Script&) {}, "Room ^S", 250000, true},
      {"new template and height", true,
       [](Script& s) { s.Type('text', u"Kitchen ^S ^V").Type('haut', LengthText(300000)); }, "Kitchen ^S ^V",
       300000, true},
      {"no text child: nothing else changes", false, [](Script& s) { s.Type('text', u"Hall ^S"); }, "Hall ^S",
       250000, false},
      {"an expansion past 255 characters leaves the label", true,
       [&](Script& s) { s.Type('text', std::u16string(tooLong.begin(), tooLong.end()) + u" ^S ^V"); },
       tooLong + " ^S ^V", 250000, false},
      {"a template past 255 characters is cut", false,
       [](Script& s) { s.Type('text', std::u16string(300, u'y')); }, std::string(255, 'y'), 250000, false},
  };
  // One picture of the dialog is enough, so only the first case compares it.
  bool pictured = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t room = AddRoom("Room ^S");
    // 0 means the room has no text child, and the label checks below are skipped.
    const std::uint32_t label = c.label ? AddLabel(room) : 0;
    const std::uint32_t levels = Base().GetUndoLevels();
    const streambytes::Bytes before = BytesOf(room);
    Script& script = pictured ? runner.ExpectDialog() : ExpectDialogPicture("dialog-1070.png");
    pictured = true;
    script.Inspect([](platform::TWindow& w) {
      EXPECT_EQ(w.GetIdentifier(), 1070);
      EXPECT_EQ(FieldText(w, 'text'), u"Room ^S");
      EXPECT_TRUE(Shown(w, 'fill'));
      EXPECT_FALSE(Shown(w, 'plan'));
    });
    c.user(script);
    script.Press('okok');
    EXPECT_EQ(Edit(room), 1);
    ContourPiece& p = Elem<ContourPiece>(room);
    EXPECT_EQ(std::string(p.GetTexteBase()), c.templateAfter);
    EXPECT_NEAR(p.GetHauteurMoyenne(), c.heightAfter, 1e-6);
    // Read after Edit, so the volume is that of the new height. A height of 300000 changes the
    // volume text but not the area.
    p.GetTexteSurface(area);
    p.GetTexteVolume(volume);
    Base().Unlock();
    if (label != 0) {
      std::string expected = c.templateAfter;
      // Each mark is two characters long and is replaced once where it occurs. \"Kitchen ^S ^V\"
      // takes the area and then the volume, while \"Room ^S\" has no second mark and skips that
      // step.
      for (const auto& [mark, text] : {std::pair{"^S", area}, std::pair{"^V", volume}})
        if (const std::size_t at = expected.find(mark); at != std::string::npos)
          expected.replace(at, 2, text);
      const std::u16string shown = Elem<Texte>(label).GetTexte();
      Base().Unlock();
      if (c.regenerated)
        EXPECT_EQ(shown, platform::Utf8ToUtf16(expected));
      else
        EXPECT_EQ(shown, u"old label");
    }
    ExpectUndoneBySnapshot(levels, room, before);
  }
  EXPECT_STRNE(area, "") << "the rooms have an area";
  ExpectNoProblem();
}

TEST_F(DialDraftTest, ArcAndSegmentDialogsWriteTheLineAndShowTheirGeometry)
{
  struct Case {
    const char* name;
    std::function<std::uint32_t()> add;
    std::int16_t view;
    // For the quarter arc the end angle is pi / 2 = 1.5708, shown as 1.6, and its middle point is
    // 100000 x cos 45 degrees = 70710.678 on both axes. The segment's length is the root of 30000
    // squared plus 40000 squared, 50000.
    std::function<std::string()> info;
  };
  const Case cases[] = {
      {"a quarter arc: radius and angles in radians",
       [&] { return AddArc({100000, 0, 0}, {70710.678, 70710.678, 0}, {0, 100000, 0}, false); }, 1032,
       [&] { return "( " + Length(100000) + " / 0.0 / 1.6 )"; }},
      {"a whole circle: its radius alone",
       [&] { return AddArc({100000, 0, 0}, {0, 100000, 0}, {-100000, 0, 0}, true); }, 1032,
       [&] { return "( " + Length(100000) + " )"; }},
      {"a segment: its length", [&] { return AddSegment({0, 0, 0}, {30000, 40000, 0}); }, 1031,
       [&] { return "( " + Length(50000) + " )"; }},
  };
  // Arc and circle share view 1032, so the picture is compared once per view: insert reports true
  // only the first time.
  std::set<std::int16_t> pictured;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t id = c.add();
    // A copy of the points, kept to show that editing the line leaves them alone.
    const std::vector<XPoint3> geometry = Geometry(id);
    const std::uint32_t levels = Base().GetUndoLevels();
    const streambytes::Bytes before = BytesOf(id);
    Picked picked;
    Script& script = pictured.insert(c.view).second ? ExpectDialogPicture("dialog-" + std::to_string(c.view) + ".png")
                                                     : runner.ExpectDialog();
    script.Inspect([&](platform::TWindow& w) {
      EXPECT_EQ(w.GetIdentifier(), c.view);
      EXPECT_EQ(StaticText(w, 'info'), c.info());
    });
    ChangeLine(script, picked);
    script.Press('okok');
    EXPECT_EQ(Edit(id), 1);
    ExpectLine(Elem<ElementTE>(id), picked);
    Base().Unlock();
    EXPECT_EQ(Geometry(id), geometry) << "the geometry stays";
    ExpectUndoneBySnapshot(levels, id, before);
  }
  ExpectNoProblem();
}

TEST_F(DialDraftTest, PointDialogRewritesItsHistoryAndPlacesThePointAgain)
{
  struct Case {
    const char* name;
    std::uint32_t function;
    // A percentage, a distance or a divisor, depending on the function.
    double second;
    std::u16string titleShown;  // empty: the position is not offered
    std::u16string positionShown;
    std::function<void(Script&)> user;
    double forceAfter;
    // The clicks lie 1000 apart. 50 per cent gives 500, a distance of 300 gives 300, a divisor of
    // 5 gives 1000 / 5 = 200 and one of 4 gives 250. A stored divisor of 0 counts as 1 and puts
    // the point at 1000.
    double xAfter;
    double secondAfter;
  };
  const Case cases[] = {
      {"25 per cent typed 50 moves it to the middle", PntB::kPourcentage, 25, u"Percentage", u"25",
       [](Script& s) { s.Type('posi', u"50"); }, 1000, 500, 50},
      {"a distance and a new force: history and element both take the force", PntB::kDistance, 200, u"Distance",
       LengthText(200), [](Script& s) { s.Type('forc', LengthText(4000)).Type('posi', LengthText(300)); }, 4000, 300,
       300},
      {"a divisor of 4", PntB::kDivision, 4, u"Divisions", u"4", [](Script& s) { s.Type('posi', u"5"); }, 1000, 200,
       5},
      {"a typed divisor of 0 is refused, and the dialog stays open on the divisor kept", PntB::kDivision, 4,
       u"Divisions", u"4",
       [this](Script& s) {
         s.Type('posi', u"0");
         // The refused OK leaves the dialog open, and it then plays this second script. It is
         // queued while the first is still being written, before Edit runs.
         runner.ExpectDialog()
             .Inspect([this](platform::TWindow& w) {
               // Posted commands are processed first, so that the alert has been shown by the time
               // it is looked up.
               application.ProcessPostedCommands();
               ASSERT_FALSE(runner.GetAlertsShown().empty());
               EXPECT_EQ(runner.GetAlertsShown().back(),
                         "\"0\" is not taken: type a number from 1 to 4294967295. The field keeps its value.");
               EXPECT_EQ(FieldText(w, 'posi'), u"4");
             })
             .Press('okok');
       },
       1000, 250, 4},
      {"a stored divisor of 0 shows and keeps 1", PntB::kDivision, 0, u"Divisions", u"1", [](Script&) {}, 1000, 1000,
       1},
      {"one click: the force alone", PntB::kUnClic, 0, u"", u"", [](Script& s) { s.Type('forc', LengthText(3000)); }, 3000,
       0, 0},
  };
  bool pictured = false;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t id = AddPoint(c.function, c.second);
    const std::uint32_t levels = Base().GetUndoLevels();
    const streambytes::Bytes before = BytesOf(id);
    Script& script = pictured ? runner.ExpectDialog() : ExpectDialogPicture("dialog-1051.png");
    pictured = true;
    script.Inspect([&](platform::TWindow& w) {
      EXPECT_EQ(w.GetIdentifier(), 1051);
      EXPECT_TRUE(Shown(w, 'DISH'));
      EXPECT_EQ(Shown(w, 'posi'), !c.titleShown.empty());
      // The single-click case shows this field too; only the position depends on there being a
      // second parameter.
      EXPECT_EQ(FieldText(w, 'forc'), LengthText(1000)) << "parameter 1 of the history";
      if (!c.titleShown.empty()) {
        EXPECT_EQ(platform::Utf8ToUtf16(StaticText(w, 'spos')), c.titleShown);
        EXPECT_EQ(FieldText(w, 'posi'), c.positionShown);
      }
    });
    c.user(script);
    script.Press('okok');
    EXPECT_EQ(Edit(id), 1);
    PntB& p = Elem<PntB>(id);
    EXPECT_NEAR(p.GetForce(), c.forceAfter, 1e-6);
    // The force is checked in both places it is kept, the element and its history.
    Historique* h = nullptr;
    ASSERT_EQ(p.GetHistorique(&h), 0);
    double force = 0;
    h->GetParam(&force, 1);
    EXPECT_NEAR(force, c.forceAfter, 1e-6);
    // A single-click history has one parameter, so there is no second one to read.
    if (c.function != PntB::kUnClic) {
      double second = 0;
      h->GetParam(&second, 2);
      EXPECT_NEAR(second, c.secondAfter, 1e-6);
      // The point was created at x = 100, which none of these cases expects, so a match shows that
      // it was moved.
      EXPECT_NEAR(p.GetPnt().x, c.xAfter, 1e-6) << "placed again from its clicks";
    }
    Base().Unlock();
    ExpectUndoneBySnapshot(levels, id, before);
  }
  ExpectNoProblem();
}

TEST_F(DialDraftTest, PointWithoutHistoryHidesThePositionAndTakesLayerReferenceAndForce)
{
  // Function 0 builds a point that has no history at all, unlike the single-click case.
  const std::uint32_t id = AddPoint(0, 0);
  std::uint32_t layer = 0;
  runner.ExpectDialog()
      .Inspect([&](platform::TWindow& w) {
        EXPECT_FALSE(Shown(w, 'DISH'));
        EXPECT_FALSE(Shown(w, 'DISI'));
        EXPECT_EQ(FieldText(w, 'forc'), LengthText(1000));
        layer = RecordOf(w, 'lmnu', 2);
      })
      .Type('forc', LengthText(2500))
      .Type('refe', u"-4")
      .Choose('lmnu', 2)
      .Press('okok');
  EXPECT_EQ(Edit(id), 1);
  const PntB& p = Elem<PntB>(id);
  EXPECT_NEAR(p.GetForce(), 2500, 1e-6);
  EXPECT_NEAR(p.GetPnt().x, 100, 1e-9) << "not moved";
  EXPECT_EQ(p.GetReference(), -4);
  EXPECT_NE(layer, 0u);
  EXPECT_EQ(p.GetOwnCalque(), layer);
  Base().Unlock();
  ExpectNoProblem();
}

TEST_F(DialDraftTest, CancelLeavesEveryElementAndTheUndoRingAsTheyWere)
{
  struct Case {
    const char* name;
    std::function<std::uint32_t()> add;
    // Changes boxes, texts or menus that OK would write, so a value applied before the button is
    // pressed would show in the bytes.
    std::function<void(Script&)> user;
  };
  const Case cases[] = {
      {"outline", [&] { return AddOutline<Contour>(Contour::kFerme); },
       [](Script& s) { s.Check('clos', false).Check('fill', true).Type('refe', u"3").Type('extv', u"9").Choose('hach', 3); }},
      {"room", [&] { return AddRoom("Room ^S"); },
       [](Script& s) { s.Type('text', u"Hall").Type('haut', u"7").Check('uni ', true); }},
      {"arc", [&] { return AddArc({100000, 0, 0}, {70710.678, 70710.678, 0}, {0, 100000, 0}, false); },
       [](Script& s) { s.Type('refe', u"3").Choose('lmnu', 2); }},
      {"segment", [&] { return AddSegment({0, 0, 0}, {1000, 0, 0}); }, [](Script& s) { s.Type('refe', u"3"); }},
      {"point", [&] { return AddPoint(PntB::kPourcentage, 25); },
       [](Script& s) { s.Type('posi', u"75").Type('forc', u"2"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::uint32_t id = c.add();
    // The name is turned into a string because comparing the pointers would not compare the text.
    // Only the room has a label, whose bytes are checked as well.
    const std::uint32_t label = std::string(c.name) == "room" ? AddLabel(id) : 0;
    const streambytes::Bytes before = BytesOf(id);
    const streambytes::Bytes labelBefore = label != 0 ? BytesOf(label) : streambytes::Bytes{};
    // Read after the element and its label are added, so that it reflects the state just before
    // the dialog.
    const std::uint32_t levels = Base().GetUndoLevels();
    Script& script = runner.ExpectDialog();
    c.user(script);
    script.Press('cncl');
    EXPECT_EQ(Edit(id), 0);
    EXPECT_EQ(BytesOf(id), before);
    if (label != 0) {
      EXPECT_EQ(BytesOf(label), labelBefore);
    }
    EXPECT_EQ(Base().GetUndoLevels(), levels);
  }
  ExpectNoProblem();
}

TEST_F(DialDraftTest, DoubleClickOnEachElementInThePlanViewOpensItsDialog)
{
  XPoint2 low(-100000, -100000);
  XPoint2 high(900000, 900000);
  // The window from -100000 to 900000 on both axes contains all the elements and the places
  // clicked below.
  doc->GetDrawingView()->GetDessin()->SetScale(&low, &high, 1);
  doc->GetPreferences()->fTrame->fCalage = 0;
  doc->GetPreferences()->fPrefSnap->IPrefSnap(0);
  struct Case {
    const char* name;
    std::uint32_t id;
    // Each place lies on the element's own line or point: (250000, 0) is the middle of the
    // outline's lower edge, and (800000, 0) is the start of the arc.
    double x, y;
    std::int16_t view;
  };
  const Case cases[] = {
      {"outline", AddOutline<Contour>(Contour::kFerme | Contour::kContourVisible), 250000, 0, 1043},
      {"room", AddOutline<ContourPiece>(Contour::kFerme | Contour::kContourVisible,
                                        [](ContourPiece& p) {
                                          // Moves the room up to y from 450000 to 850000, above
                                          // the outline that ends at 400000, so a click on its
                                          // lower edge cannot meet the outline.
                                          const XVecteur3 up(0, 450000, 0);
                                          for (std::uint32_t i = 0; i < 4; ++i) {
                                            XPoint3 q;
                                            p.GetPt(&q, i);
                                            q = q + up;
                                            p.SetPt(&q, i);
                                          }
                                        }),
       250000, 450000, 1070},
      {"arc", AddArc({800000, 0, 0}, {800000 - 70710.678, 70710.678, 0}, {700000, 100000, 0}, false), 800000, 0,
       1032},
      {"segment", AddSegment({600000, 300000, 0}, {800000, 300000, 0}), 700000, 300000, 1031},
      {"point", Add<PntB>([](PntB& p) {
         XPoint3 at(700000, 600000, 0);
         p.SetPnt(&at);
         p.SetForce(2000);
       }),
       700000, 600000, 1051},
  };
  kuvtest::SendMenu(application, doc, 9997);
  platform::TMouseEvent click;
  click.when = 100;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the selection left by the case before, so that the check after the first click proves
    // that this element was selected.
    Base().DeselectAll(doc, 1);
    Base().Unlock();
    // The event time stays at 100 throughout, so the position alone separates clicks. This far
    // place keeps the coming click from pairing with the double click of the previous case.
    click.where = {-500, -500};
    gApplicationKuV->CountClicks(click);
    kuvtest::PointerAt(doc, c.x, c.y);
    ASSERT_TRUE(Elem<ElemBase>(c.id).Is(elemflag::kSelected)) << "the first click selects";
    Base().Unlock();
    click.where = {10, 10};
    // Two counts at the same place and time make a double click. The state has to be set before
    // PointerAt delivers the click that opens the dialog.
    gApplicationKuV->CountClicks(click);
    gApplicationKuV->CountClicks(click);
    ASSERT_TRUE(gApplicationKuV->DoubleClick());
    // Counted just before the second click, so exactly one more dialog shows that the double click
    // opened it.
    const std::size_t dialogs = runner.CountDialogsRun();
    runner.ExpectDialog()
        .Inspect([&](platform::TWindow& w) { EXPECT_EQ(w.GetIdentifier(), c.view); })
        .Type('refe', u"77")
        .Press('okok');
    kuvtest::PointerAt(doc, c.x, c.y);
    EXPECT_EQ(runner.CountDialogsRun(), dialogs + 1);
    EXPECT_EQ(Elem<ElemBase>(c.id).GetReference(), 77);
    Base().Unlock();
  }
  EXPECT_EQ(runner.CountPendingScripts(), 0u);
  ExpectNoProblem();
}

TEST_F(DialDraftTest, HatchPopupNewItemAddsAStyleThatTheOutlineTakes)
{
  const std::uint32_t id = AddOutline<Contour>(Contour::kFerme | Contour::kRempli);
  Liste* hatches = Base().GetListeHachure();
  ASSERT_NE(hatches, nullptr);
  // Identifiers count from 1 and the new style goes to the end, so it is expected at count + 1.
  const std::uint32_t count = hatches->GetNbElem();
  // Item 1 creates a new style instead of choosing one, which opens a dialog of its own; the
  // script queued next is for that.
  runner.ExpectDialog().Choose('hach', 1).Press('okok');
  runner.ExpectDialog()
      .Inspect([](platform::TWindow& w) { EXPECT_EQ(w.GetIdentifier(), 1062); })
      .Type('name', u"Dense")
      .Press('okok');
  EXPECT_EQ(Edit(id), 1);
  EXPECT_EQ(hatches->GetNbElem(), count + 1);
  EXPECT_EQ(Elem<Contour>(id).GetBrosse(), count + 1);
  Base().Unlock();
  EXPECT_EQ(runner.CountPendingScripts(), 0u);
  ExpectNoProblem();
}

TEST_F(DialDraftTest, EachDialogReopensWhereItWasLeftWithAPlaceOfItsOwn)
{
  struct Case {
    const char* name;
    std::function<std::uint32_t()> add;
    // Points to the global in which the dialog keeps its place, so the test can reset, compare and
    // restore it.
    platform::VPoint* place;
  };
  const Case cases[] = {
      {"outline", [&] { return AddOutline<Contour>(Contour::kFerme); }, &gContourEditLocation},
      {"room", [&] { return AddRoom("Room"); }, &gContourPieceEditLocation},
      {"arc", [&] { return AddArc({100000, 0, 0}, {0, 100000, 0}, {-100000, 0, 0}, true); },
       &gElementCercleEditLocation},
      {"segment", [&] { return AddSegment({0, 0, 0}, {1000, 0, 0}); }, &gSegment3EditLocation},
      {"point", [&] { return AddPoint(0, 0); }, &gPntBEditLocation},
  };
  // The places are globals that outlive this test, so they are saved here and put back at the end.
  std::vector<platform::VPoint> saved;
  for (const Case& c : cases) {
    saved.push_back(*c.place);
    *c.place = {0, 0};
  }
  // All places start at (0, 0), and an entry changes only after its own dialog has been moved.
  std::vector<platform::VPoint> expected(std::size(cases), platform::VPoint{0, 0});
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const std::uint32_t id = c.add();
    // Every dialog gets a different target: (120, 160) for the first, (140, 190) for the second,
    // up to (200, 280) for the fifth.
    const platform::VPoint target{static_cast<std::int32_t>(120 + 20 * i), static_cast<std::int32_t>(160 + 30 * i)};
    // The dialog is cancelled on purpose: its place must be kept even though the element is not
    // changed.
    runner.ExpectDialog().Inspect([&](platform::TWindow& w) { w.Locate(target, false); }).Press('cncl');
    EXPECT_EQ(Edit(id), 0);
    expected[i] = target;
    // All five places are compared after each dialog, so one that wrote into another's place would
    // be caught.
    for (std::size_t k = 0; k < std::size(cases); ++k)
      EXPECT_EQ(*cases[k].place, expected[k]) << cases[k].name;
    platform::VPoint reopened;
    // The second opening reads the place before anything moves the window, so it must come from
    // the global.
    runner.ExpectDialog().Inspect([&](platform::TWindow& w) { reopened = w.GetLocation(); }).Press('cncl');
    EXPECT_EQ(Edit(id), 0);
    EXPECT_EQ(reopened, target);
  }
  for (std::size_t k = 0; k < std::size(cases); ++k)
    *cases[k].place = saved[k];
  ExpectNoProblem();
}

// Needs no document or dialog, because the conversion is a plain function of the stored value and
// the lowest number allowed.
TEST(DialDraftPosition, AStoredParameterBecomesAnIntegerInRange)
{
  constexpr std::uint32_t kMax = std::numeric_limits<std::uint32_t>::max();
  struct Case {
    double value;
    // The smallest result allowed: 1 for a divisor, which cannot be 0.
    std::uint32_t lowest;
    std::uint32_t shown;
  };
  // Fractions are cut and not rounded, so 25.9 gives 25. Values below the lowest, such as 0.5 with
  // a lowest of 1, are raised to it, and so are NaN and minus infinity. 1e30 stops at the largest
  // 32-bit number.
  const Case cases[] = {
      {25.9, 0, 25},  {-5, 0, 0},   {0, 1, 1},        {0.5, 1, 1},
      {7, 1, 7},      {1e30, 0, kMax}, {std::nan(""), 1, 1}, {-std::numeric_limits<double>::infinity(), 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(EntierDeParametre(c.value, c.lowest), c.shown) << c.value << " " << c.lowest;
}

}  // namespace
