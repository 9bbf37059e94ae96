// The element base's default family drawing: the drawing's visitors install it, so that a family
// draws headless without the program's start-up, and they keep one a caller installed.
#include "database/DessinServices.h"
#include "database/ElementDoubles.h"
#include "drawing/DessinServicesTDessin.h"

#include <gtest/gtest.h>

namespace {

using namespace elemtest;

// Counts the family explosions it is asked for and draws nothing.
class CountingDefaults final : public ElemDessinTDessin {
public:
  std::int32_t DoExplosionFamille(ElemBase const&, ProcAction&) override
  {
    ++explosions;
    return 0;
  }
  int explosions = 0;
};

// Takes whatever is installed away for the test and puts it back after.
class ElemDrawTest : public testing::Test {
protected:
  void SetUp() override { previous_ = ElemDessinRegistration::Set(nullptr); }
  void TearDown() override { ElemDessinRegistration::Set(previous_); }

  // A head with one child, the head selected.
  ElemBase* Family(TestBase& t)
  {
    std::uint32_t head = Add<BoxElem>(t.base);
    Add<BoxElem>(t.base, [&](BoxElem& e) { e.SetIDPere(head); });
    ElemBase* h = t.base.GetElem(head);
    h->MiseAJourFamille(0);
    h->FlagON(elemflag::kSelected);
    return h;
  }

  ElemDessinServices* previous_ = nullptr;
};

}  // namespace

TEST_F(ElemDrawTest, AVisitorInstallsTheDefaultsSoAFamilyExplodesWithoutStartUp)
{
  TestBase t;
  ElemBase* head = Family(t);
  RecordingProc proc;
  ASSERT_NE(ElemDessinRegistration::Get(), nullptr);
  EXPECT_EQ(head->DoExplosionFamille(proc), 0);
  // The selection pen, then each member in the selected head's colour.
  const std::string pen = " 0 " + std::to_string(head->GetCouleur(0)) + " 0";
  EXPECT_EQ(proc.log, (std::vector<std::string>{"plume 2" + pen, "plume 0" + pen, "pnt 1 0", "plume 0" + pen, "pnt 2 0"}));
  t.base.Unlock();
}

TEST_F(ElemDrawTest, AVisitorKeepsTheDefaultsACallerInstalled)
{
  CountingDefaults counting;
  ElemDessinRegistration::Set(&counting);
  TestBase t;
  ElemBase* head = Family(t);
  RecordingProc proc;
  EXPECT_EQ(ElemDessinRegistration::Get(), &counting);
  head->DoExplosionFamille(proc);
  EXPECT_EQ(counting.explosions, 1);
  EXPECT_TRUE(proc.log.empty());
  t.base.Unlock();
}
