// The run that fills a 2-D symbol from a computed drawing of its library: the visible result is
// written into the symbol's database, hidden edges removed; a drawing without hidden-line mode
// projects every edge.
#include "WallStand.h"

#include "database/ElemD.h"
#include "elements/ElementKinds.h"
#include "conversion/PersSymbole.h"
#include "elements/building/SymboleServices.h"

namespace {

using namespace wallstand;

std::uint32_t CountSegments(BaseDD& base)
{
  std::uint32_t n = 0;
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
    if (ElemBase* e = base.GetElem(id); e != nullptr && e->GetType() == elemtype::kSegment3)
      ++n;
  base.Unlock();
  return n;
}

class SymboleRunTest : public WallFixture {
protected:
  void SetUp() override
  {
    WallFixture::SetUp();
    BaseDD::OpenBuffer();
    RegisterElementKinds();
    RegisterSymboleEngine();
    // One plain box of a wall, 4 m x 20 cm x 2.5 m, seen in perspective from the front and above.
    AddWall(library.base, Wall{XPoint3(0, 0, 0), XVecteur3(1, 0, 0), 400, 20, 250, {}});
    drawing.fPhoto = Photo(XPoint3(200, 10, 125), XPoint3(200, -1500, 900), 1, 50, XPoint2());
    drawing.fIndexPhoto = 2;
    drawing.fPlanOrigine = XPoint3(0, 0, 0);
    drawing.fPlanNormale = XVecteur3(0, 0, 1);
  }

  std::int16_t Run()
  {
    SymbolePers* engine = SymbolePersRegistration::Get();
    EXPECT_NE(engine, nullptr);
    return engine == nullptr ? -1 : engine->Calculer({&library.base, &drawing, false, &symbol.base});
  }

  TestBase library;
  TestBase symbol;
  ElemD drawing;
};

TEST_F(SymboleRunTest, HiddenLineDrawingWritesOnlyTheVisibleEdgesIntoTheSymbol)
{
  drawing.fCalcul = ElemD::kCalculPerspective;
  ASSERT_EQ(Run(), SymbolePers::kFait);
  std::uint32_t const visible = CountSegments(symbol.base);
  drawing.fCalcul = ElemD::kCalculAucun;
  ASSERT_EQ(Run(), SymbolePers::kFait);
  std::uint32_t const all = CountSegments(symbol.base);
  // A box seen from the front and above hides its back and bottom edges; drawn plainly, none is.
  EXPECT_GT(visible, 0u);
  EXPECT_LT(visible, all);
}

TEST_F(SymboleRunTest, EyeOnTheTargetGivesNoProjectionAndLeavesTheSymbolAsItWas)
{
  drawing.fCalcul = ElemD::kCalculPerspective;
  ASSERT_EQ(Run(), SymbolePers::kFait);
  std::uint32_t const before = CountSegments(symbol.base);
  drawing.fPhoto.fEye = drawing.fPhoto.fTarget;
  EXPECT_EQ(Run(), SymbolePers::kArrete);
  EXPECT_EQ(CountSegments(symbol.base), before);
}

}  // namespace
