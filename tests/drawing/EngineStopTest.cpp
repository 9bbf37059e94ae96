// The engine's long walks polled through the key-interruptible section: an Escape played through
// the platform's input during a mask-list walk stops it at the next member; outside any section
// nothing stops.
#include "drawing/KbArret.h"

#include "hiddenline/EngineAreaSupport.h"
#include "hiddenline/KbArretStand.h"

#include "database/Preference.h"
#include "foundation/XPlan.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersArret.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/PersSeg.h"
#include "platform/framework/EventHandler.h"
#include "platform/framework/Input.h"
#include "platform/system/Registration.h"

#include <gtest/gtest.h>

namespace {

constexpr int kSlabs = 8;
constexpr double kLength = 200.0;

// A member that hides nothing and presses Escape when the walk reaches it, as a user would while
// the engine works.
class EscapeMember : public EqFixe {
public:
  void PartVisible(PersObj& object) override
  {
    platform::input::KeyPressed(platform::kEscapeChar);
    EqFixe::PartVisible(object);
  }
};

// Slab i hides x in [10 + 20i, 20 + 20i] of the segment from x = 0 to 200.
void AddSlab(EqListe& list, int i)
{
  XPlan const slab[2] = {XPlan(XPoint3(10 + 20 * i, 0, 0), XVecteur3(-1, 0, 0)),
                         XPlan(XPoint3(20 + 20 * i, 0, 0), XVecteur3(1, 0, 0))};
  list.AjouteFac(2, slab);
}

class EngineStop : public ::testing::Test {
protected:
  // Walks a list of eight slabs with the Escape member after the first k over one segment, inside
  // a key-interruptible section, and answers which slabs hid their stretch.
  static std::vector<bool> Walk(int k)
  {
    // The engine's overflow store, so that the segment's growing cut list is kept whole.
    std::vector<char> store(1 << 16);
    CoupSeg::InitSurplu(store.data(), store.size());
    EngineArea listArea(8192);
    EqListe* list = listArea.Place<EqListe>();
    list->Init(8192, kCA);
    list->AjouteFixe(kPA);
    for (int i = 0; i < kSlabs; ++i) {
      if (i == k) {
        EscapeMember* member = list->PlaceSuivant<EscapeMember>(EqFixe::kTaille, 0);
        member->Init(kVI);
        list->AjouteLeSuivant();
      }
      AddSlab(*list, i);
    }
    EngineArea groupArea(4096);
    PersGroupe* group = groupArea.Place<PersGroupe>();
    group->Init(4096);
    Attribut plain;
    plain.Init();
    group->AjouteSeg(XPoint3(0, 0, 0), XPoint3(kLength, 0, 0), plain);
    auto* segment = static_cast<PersSeg*>(group->GetFirst());

    KbArretStart(0);
    list->PartVisible(*segment);
    KbArretEnd();

    CoupSeg const& cut = segment->GetCoupSeg();
    EXPECT_TRUE(WellFormed(cut));
    EXPECT_TRUE(listArea.GuardsIntact() && groupArea.GuardsIntact());
    std::vector<bool> hidden;
    for (int i = 0; i < kSlabs; ++i)
      hidden.push_back(!VisibleAt(cut, static_cast<std::int32_t>((15.0 + 20 * i) / kLength * kPosE)));
    CoupSeg::InitSurplu(nullptr, 0);
    return hidden;
  }

private:
  KbArretStand stand_;
};

}  // namespace

TEST_F(EngineStop, AnEscapeDuringAMaskListWalkStopsItAfterTheMembersBefore)
{
  RegisterKbArretForEngine();
  for (int k : {0, 1, 3, 7}) {
    SCOPED_TRACE(k);
    platform::input::Reset();
    std::vector<bool> const hidden = Walk(k);
    for (int i = 0; i < kSlabs; ++i)
      EXPECT_EQ(hidden[i], i < k) << "slab " << i;
    EXPECT_EQ(gKbArretStop, 1);
  }
}

TEST_F(EngineStop, WithoutTheSectionRegisteredTheWalkGoesToTheEnd)
{
  platform::Registration<PersArret>::Set(nullptr);
  std::vector<bool> const hidden = Walk(2);
  for (int i = 0; i < kSlabs; ++i)
    EXPECT_TRUE(hidden[i]) << "slab " << i;
}

TEST_F(EngineStop, RegisteringAnswersThePollItReplaces)
{
  platform::Registration<PersArret>::Set(nullptr);
  EXPECT_EQ(RegisterKbArretForEngine(), nullptr);
  PersArret* const ours = platform::Registration<PersArret>::Get();
  ASSERT_NE(ours, nullptr);
  EXPECT_EQ(RegisterKbArretForEngine(), ours);
  KbArretStart(0);
  EXPECT_FALSE(ours->KbArret());
  platform::input::KeyPressed(platform::kEscapeChar);
  EXPECT_TRUE(ours->KbArret());
}

TEST_F(EngineStop, OutsideAnySectionThePollNeverStops)
{
  RegisterKbArretForEngine();
  PersArret* const poll = platform::Registration<PersArret>::Get();
  ASSERT_NE(poll, nullptr);
  // Escape that leaves a tool, with no long walk under way.
  platform::input::KeyPressed(platform::kEscapeChar);
  EXPECT_FALSE(poll->KbArret());
  // A walk stopped by Escape, its section closed: the request stays for its caller to read, but
  // the cuts made after it are not stopped.
  KbArretStart(0);
  platform::input::KeyPressed(platform::kEscapeChar);
  EXPECT_TRUE(poll->KbArret());
  KbArretEnd();
  EXPECT_EQ(gKbArretStop, 1);
  EXPECT_FALSE(poll->KbArret());
  // The next section, with Escape let go, starts afresh.
  platform::input::KeyReleased(platform::kEscapeChar);
  KbArretStart(0);
  EXPECT_FALSE(poll->KbArret());
  KbArretEnd();
}
