// Intermediate element classes and family drawing: the worked examples, colours, line attributes,
// line-end symbols, group boxes, and what a family sends to a drawing and to a visitor.
#include "database/ElementDialogs.h"
#include "database/ElementDoubles.h"
#include "database/Groupe.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace elemtest;

namespace {

// Expects a recorded segment with at least its two end points; there is no check for a shorter
// one.
double Length(std::vector<XPoint3> const& s)
{
  return (s[1] - s[0]).Norme();
}

}  // namespace

TEST(IntermediateClassesTest, GroupBoxWidensOverItsMembersBoxes)
{
  TestBase t;
  std::uint32_t g = Add<Groupe>(t.base);
  // The boxes overlap only in part, so each contributes to the result: the smallest corner takes y
  // = -5 from the second, the largest takes x = 20 from the second and y = z = 10 from the first.
  for (auto [lo, hi] : {std::pair{XPoint3(0, 0, 0), XPoint3(10, 10, 10)}, std::pair{XPoint3(5, -5, 0), XPoint3(20, 0, 3)}})
    Add<BoxElem>(t.base, [&](BoxElem& e) {
      e.SetIDPere(g);
      e.hasBox = true;
      e.lo = lo;
      e.hi = hi;
    });
  Add<BoxElem>(t.base, [&](BoxElem& e) { e.SetIDPere(g); });  // a member without a box
  // The members only name the group as their father; the family is updated once they have all been
  // added and before the group is asked for its box.
  t.base.GetElem(g)->MiseAJourFamille(0);
  XPoint3 min, max;
  ASSERT_EQ(t.base.GetElem(g)->GetEncombrement(&min, &max), 1);
  EXPECT_EQ(min, XPoint3(0, -5, 0));
  EXPECT_EQ(max, XPoint3(20, 10, 10));
  // Asking for the box also clears its stale mark, so the group counts the result as up to date.
  EXPECT_FALSE(t.base.GetElem(g)->Is(elemflag::kBoxStale));
  std::uint32_t empty = Add<Groupe>(t.base);
  // A group without members answers 0, so min and max are not to be used. Its distance is 2^31 -
  // 1, which makes it lose against any nearer element when the closest one is sought.
  EXPECT_EQ(t.base.GetElem(empty)->GetEncombrement(&min, &max), 0);
  XPoint3 p;
  EXPECT_EQ(t.base.GetElem(empty)->DistPtElem(&p), 2147483647.0);
  t.base.Unlock();
}

TEST(IntermediateClassesTest, LineEndSymbolsMatchTheirGeometry)
{
  XPoint3 p(100, 100, 0);
  XVecteur3 d(300, 0, 0);
  XVecteur3 n(0, 0, 5);
  struct Case {
    std::int16_t kind;
    std::size_t segments, circles;
  };
  // Kinds 1 to 4, 7 and 8 draw two segments, 5 a single one and 6 a circle. Kinds 0 and 9 draw
  // nothing; -9 checks that dropping the sign does not bring an unknown kind to life.
  const Case cases[] = {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 2, 0}, {-3, 2, 0}, {4, 2, 0},
                        {5, 1, 0}, {6, 0, 1}, {7, 2, 0}, {8, 2, 0}, {9, 0, 0}, {-9, 0, 0}};
  for (const Case& k : cases) {
    RecordingProc proc;
    ElementPlat::DoExtremite(p, d, n, k.kind, proc);
    EXPECT_EQ(proc.segs.size(), k.segments) << k.kind;
    EXPECT_EQ(proc.circles.size(), k.circles) << k.kind;
  }
  // A negative kind draws its positive symbol.
  RecordingProc plus, minus;
  ElementPlat::DoExtremite(p, d, n, 3, plus);
  ElementPlat::DoExtremite(p, d, n, -3, minus);
  for (std::size_t i = 0; i < 2; ++i)
    for (std::size_t j = 0; j < 2; ++j)
      EXPECT_EQ(plus.segs[i][j], minus.segs[i][j]);
  // The 45-degree arrow's wings are |d| long and meet at p.
  EXPECT_EQ(plus.segs[0][1], p);
  EXPECT_NEAR(Length(plus.segs[0]), 300.0, 1e-9);
  // The wing is taken from p outwards. The product of two vectors is their scalar product, so
  // dividing by both lengths gives the cosine of the angle, and acos(-1) / 4 is 45 degrees.
  XVecteur3 wing = plus.segs[0][0] - p;
  EXPECT_NEAR(std::acos(wing * d / (wing.Norme() * d.Norme())), std::acos(-1.0) / 4, 1e-12);
  // The bar is 600 long across d; the circle has radius 150 around p.
  RecordingProc bar, circle;
  ElementPlat::DoExtremite(p, d, n, 5, bar);
  // Both sizes follow from d, whose length is 300: the bar reaches 300 to each side and the
  // circle's radius is half of it. A zero scalar product shows the bar is square to d.
  EXPECT_NEAR(Length(bar.segs[0]), 600.0, 1e-9);
  EXPECT_NEAR((bar.segs[0][1] - bar.segs[0][0]) * d, 0.0, 1e-9);
  ElementPlat::DoExtremite(p, d, n, 6, circle);
  for (XPoint3 const& q : circle.circles[0])
    EXPECT_NEAR((q - p).Norme(), 150.0, 1e-9);
  // Kind 2 opens along -d.
  RecordingProc back;
  ElementPlat::DoExtremite(p, d, n, 2, back);
  // A negative scalar product means the wing points away from d.
  EXPECT_LT((back.segs[0][0] - p) * d, 0.0);
}

TEST(IntermediateClassesTest, ColoursAndLineAttributes)
{
  TestBase t;
  std::uint32_t father = Add<BoxElem>(t.base, [](BoxElem& e) { e.SetCouleur(0x111111); });
  std::uint32_t mesh = Add<BoxElem>(t.base, [&](BoxElem& e) {
    e.SetCouleur(0x222222);
    e.SetIDPere(father);
    e.FlagON(elemflag::kAttachedMesh);
  });
  ElemBase* f = t.base.GetElem(father);
  ElemBase* m = t.base.GetElem(mesh);
  // As long as nothing is selected or imposed, an attached mesh shows its own colour and not its
  // father's.
  EXPECT_EQ(m->GetCouleur(0), 0x222222u);
  t.base.SetImposeCouleur(1, 0x333333);
  // The argument decides whether display overrides count: with 0 the imposed colour wins, with 1
  // the element's own colour comes back. Selection follows the same rule further down.
  EXPECT_EQ(m->GetCouleur(0), 0x333333u);
  EXPECT_EQ(m->GetCouleur(1), 0x222222u);
  // The imposed colour is switched off again so that the selection colour can be seen on its own.
  t.base.SetImposeCouleur(0, 0);
  f->FlagON(elemflag::kSelected);
  const std::uint32_t selection = f->GetCouleur(0);
  EXPECT_NE(selection, 0x111111u);
  EXPECT_EQ(f->GetCouleur(1), 0x111111u);
  EXPECT_EQ(m->GetCouleur(0), selection);  // an attached mesh follows its selected father

  KindTE line;
  // The stale flag is cleared first, so only the setter can raise it. Setting the value already
  // held must leave the display list valid; only a real change may force it to be recorded again.
  line.FlagOFF(elemflag::kListStale);
  line.SetTexture(0);
  EXPECT_FALSE(line.Is(elemflag::kListStale));
  line.SetTexture(4);
  EXPECT_TRUE(line.Is(elemflag::kListStale));
  EXPECT_EQ(line.GetTexture(), 4u);
  KindTEB brushed;
  // A new brush starts at 1 and not 0, so setting 1 below is the case without a change.
  EXPECT_EQ(brushed.GetBrosse(), 1u);
  brushed.FlagOFF(elemflag::kListStale);
  brushed.SetBrosse(1);
  EXPECT_FALSE(brushed.Is(elemflag::kListStale));
  brushed.SetBrosse(3);
  EXPECT_TRUE(brushed.Is(elemflag::kListStale));

  BoxElem point;
  point.hasBox = true;
  point.FlagON(elemflag::kBoxStale);
  point.lo.Init(1, 2, 3);
  point.hi.Init(1, 2, 3);
  // The box is there but both its corners coincide, so it has no extent and the element counts as
  // empty.
  EXPECT_TRUE(point.EstVide());
  t.base.Unlock();
}

TEST(IntermediateClassesTest, SelectedGroupDrawsItsMembersInTheSelectionColourAndRestoresTheImposedOne)
{
  DessinDouble drawing;
  RecordingProc proc;
  TestBase t;
  std::uint32_t g = Add<Groupe>(t.base);
  Add<BoxElem>(t.base, [&](BoxElem& e) {
    e.SetIDPere(g);
    e.SetCouleur(0x445566);
  });
  Groupe* group = Get<Groupe>(t.base, g);
  group->MiseAJourFamille(0);
  group->FlagON(elemflag::kSelected);
  // The first argument is 0, so the colour is stored without being in force. The group imposes its
  // own while drawing and has to put back both the switch and this colour.
  t.base.SetImposeCouleur(0, 0x010203);
  const std::uint32_t selection = group->GetCouleur(0);

  const std::string pen = "plume 2 0 " + std::to_string(selection) + " 0";
  // Exploding hands over the members as they are: the group's pen has the selection colour, but
  // the member keeps 0x445566.
  group->DoExplosionFamille(proc);
  EXPECT_EQ(proc.log, (std::vector<std::string>{pen, "plume 0 0 " + std::to_string(0x445566) + " 0", "pnt 2 0"}));

  // Drawn, the members take the selection colour the group imposes; the imposed colour is put back.
  group->TraceFamille(nullptr);
  ASSERT_FALSE(drawing.calls.empty());
  EXPECT_EQ(drawing.calls[0], "pen 2 0 " + std::to_string(selection));
  RecordingProc gl;
  // From here on the drawing sends its output to the recording visitor instead of its own list of
  // calls, so the whole sequence can be compared.
  drawing.openGL = true;
  drawing.proc = &gl;
  group->TraceFamille(nullptr);
  EXPECT_EQ(gl.log, (std::vector<std::string>{pen, "plume 0 0 " + std::to_string(selection) + " 0", "pnt 2 0"}));
  EXPECT_EQ(t.base.GetImposeCouleur(), 0);
  EXPECT_EQ(t.base.GetCouleurImposee(), 0x010203u);
  t.base.Unlock();
}

TEST(IntermediateClassesTest, FamilyDrawingHonoursSimplifiedDisplayLayerVisibilityAndDisplayLists)
{
  DessinDouble drawing;
  ListsDouble lists;
  TestBase t;
  std::uint32_t head = Add<BoxElem>(t.base);
  Add<BoxElem>(t.base, [&](BoxElem& e) { e.SetIDPere(head); });
  ElemBase* h = t.base.GetElem(head);
  h->MiseAJourFamille(0);

  RecordingProc all;
  // Each element sends its pen and then its point, and the head comes before its child.
  h->DoTraceFamille(all);
  EXPECT_EQ(all.log, (std::vector<std::string>{"plume 0 0 " + std::to_string(h->GetCouleur(0)) + " 0", "pnt 1 0",
                                                "plume 0 0 " + std::to_string(h->GetCouleur(0)) + " 0", "pnt 2 0"}));
  h->FlagON(elemflag::kSimplified);
  RecordingProc simple;
  h->DoExplosionFamille(simple);
  // In simplified display the two entries left are the head's pen and point; the child is skipped.
  EXPECT_EQ(simple.log.size(), 2u);
  h->FlagOFF(elemflag::kSimplified);
  // Only the head's layer is hidden, yet the child disappears as well: the head decides for the
  // whole family.
  h->FlagOFF(elemflag::kLayerVisible);
  RecordingProc hidden;
  h->DoTraceFamille(hidden);
  EXPECT_TRUE(hidden.log.empty());
  h->FlagON(elemflag::kLayerVisible);

  RecordingProc green;
  h->DoTraceGreenFamille(green);
  // This pass sets no pen, and the points arrive with 1 in place of 0 as their second number.
  EXPECT_EQ(green.log, (std::vector<std::string>{"pnt 1 1", "pnt 2 1"}));

  // An OpenGL drawing records the family into the head's display list once.
  RecordingProc gl;
  drawing.openGL = true;
  drawing.proc = &gl;
  h->TraceFamille(nullptr);
  // The head had no display list until it was first drawn; drawing gives it one and clears the
  // stale flag. The four log entries are the pen and point of both elements, all within that one
  // list.
  EXPECT_EQ(h->GetIndexGL(), 101u);
  EXPECT_EQ(lists.recorded, (std::vector<std::uint32_t>{101}));
  EXPECT_FALSE(h->Is(elemflag::kListStale));
  EXPECT_EQ(gl.log.size(), 4u);
  h->EffaceFamille(nullptr);
  // Erasing records list 101 a second time instead of taking a new index, and the drawing is left
  // in write mode 1.
  EXPECT_EQ(lists.recorded, (std::vector<std::uint32_t>{101, 101}));
  EXPECT_EQ(drawing.wrMode, 1);
  t.base.Unlock();
}

TEST(IntermediateClassesTest, WithoutTheDrawingsDefaultsAFamilyDrawsAndExplodesNothing)
{
  DessinDouble drawing;
  ListsDouble lists;
  RecordingProc proc;  // made first: a visitor installs the drawing's defaults
  ElemDessinServices* previous = ElemDessinRegistration::Set(nullptr);
  TestBase t;
  std::uint32_t g = Add<Groupe>(t.base);
  // The member has a real box and the group is selected, so empty output cannot be put down to
  // there being nothing to draw.
  Add<BoxElem>(t.base, [&](BoxElem& e) {
    e.SetIDPere(g);
    e.hasBox = true;
    e.hi = XPoint3(100000, 100000, 250000);
  });
  Groupe* group = Get<Groupe>(t.base, g);
  group->MiseAJourFamille(0);
  group->FlagON(elemflag::kSelected);
  // The double is not a TDessin; its address serves as a non-null handle only and must not be used
  // as an object of that type.
  TDessin* const view = reinterpret_cast<TDessin*>(&drawing);

  EXPECT_EQ(group->DoExplosionFamille(proc), 0);
  EXPECT_EQ(group->DoTrace(proc), 0);
  EXPECT_EQ(group->DoTraceFamille(proc), 0);
  EXPECT_EQ(group->DoExplosionGreenFamille(proc), 0);
  EXPECT_EQ(group->DoTraceGreenFamille(proc), 0);
  group->TraceFamille(view);
  group->EffaceFamille(view);
  group->Trace(view);
  group->TraceEncombrement(view);
  // OpenGL is switched on only now, so the calls above took the ordinary path and TraceGL tries
  // the one with display lists.
  drawing.openGL = true;
  group->TraceGL(&proc);
  ElemDessinRegistration::Set(previous);

  EXPECT_TRUE(proc.log.empty());
  EXPECT_TRUE(drawing.calls.empty());
  EXPECT_TRUE(lists.recorded.empty());
  // No index was taken either: a list number without a recording would look like a drawn family
  // later.
  EXPECT_EQ(group->GetIndexGL(), 0u);
  t.base.Unlock();
}

TEST(IntermediateClassesTest, EachClassOpensItsOwnPropertyDialog)
{
  // The object installs itself when built and puts the previous dialogs back when destroyed, so
  // the registration is restored even if a check ends the test early. Each method both notes and
  // answers its own number, which tells the classes apart.
  struct Dialogs final : ElementDialogs {
    Dialogs() : previous(ElementDialogsRegistration::Set(this)) {}
    ~Dialogs() override { ElementDialogsRegistration::Set(previous); }
    std::int16_t EditElement3D(TKuvDoc*, Element3D*) override { return opened = 1; }
    std::int16_t EditLine(TKuvDoc*, ElementTE*) override { return opened = 2; }
    std::int16_t EditBrush(TKuvDoc*, ElementTEB*) override { return opened = 3; }
    std::int16_t EditMesh(TKuvDoc*, MultiFace*) override { return opened = 4; }
    ElementDialogs* previous;
    std::int16_t opened = 0;
  };
  Kind3D plain;
  KindTE line;
  KindTEB brushed;
  // This has to come before the Dialogs object exists: without registered dialogs Edit answers 0
  // instead of failing.
  EXPECT_EQ(plain.Edit(nullptr), 0);  // no dialog without the widget kit
  Dialogs dialogs;
  // The null document is merely passed along. The answers 1, 2 and 3 show that each class reaches
  // its own method and not that of a more general class.
  EXPECT_EQ(plain.Edit(nullptr), 1);
  EXPECT_EQ(line.Edit(nullptr), 2);
  EXPECT_EQ(brushed.Edit(nullptr), 3);
}
