// What the program does while nobody touches it: an idle tick costs the same with a large model as
// with a small one.
#include "ShellFixture.h"

#include "database/BaseDD.h"
#include "database/ElementDoubles.h"
#include "platform/system/Events.h"
#include "shell/TKuVView.h"

#include <chrono>
#include <thread>

namespace kuvtest {
namespace {

// A wall-sized element that counts every time anything asks for its kind or its box, which is what
// any walk over the model does first.
class CountedElement : public Element3D {
public:
  CountedElement() { taille = tailleMax = sizeof(CountedElement); }
  std::uint32_t GetType() const override
  {
    ++visits;
    return 0x7004;
  }
  std::int16_t CalculEncombrement() const override
  {
    ++visits;
    XPoint3 lo(x, 0, 0);
    XPoint3 hi(x + 500000, 20000, 250000);
    SetEncombrement(&lo, &hi);
    return 1;
  }
  double x = 0;
  static inline std::uint64_t visits = 0;
};

class IdleTest : public ShellFixture {
protected:
  struct Work {
    std::uint64_t visits;
    std::uint32_t modelDraws;
  };

  // Idle ticks for about half a second of the program's clock, as the 60 Hz timer gives them; a
  // modifier key goes down half-way, as when the user holds Option over the palettes.
  Work IdleFor(TKuvDoc* doc)
  {
    TKuVView* view = doc->GetDrawingView();
    CountedElement::visits = 0;
    std::uint32_t const draws = view->GetModelDraws();
    std::uint32_t const start = platform::TickCount();
    while (platform::TickCount() - start < 30) {
      if (platform::TickCount() - start >= 15)
        platform::input::SetModifiers(platform::kOptionKey);
      application->Idle();
      std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    platform::input::SetModifiers(0);
    return {CountedElement::visits, view->GetModelDraws() - draws};
  }

  TKuvDoc* DocumentOf(std::uint32_t elements)
  {
    TKuvDoc* doc = NewDocument();
    for (std::uint32_t i = 0; i < elements; ++i)
      elemtest::Add<CountedElement>(*doc->GetBase(), [i](CountedElement& e) { e.x = 600000.0 * (i % 80); });
    doc->GetBase()->Unlock();
    application->ProcessPostedCommands();
    application->Idle();
    return doc;
  }
};

TEST_F(IdleTest, IdleTicksVisitNoElementAndRedrawNothingWhateverTheModelsSize)
{
  for (std::uint32_t const elements : {7u, 6300u}) {
    SCOPED_TRACE(elements);
    TKuvDoc* doc = DocumentOf(elements);
    ASSERT_EQ(doc->GetBase()->GetNbElem(), elements);
    doc->GetBase()->Unlock();
    Work const work = IdleFor(doc);
    EXPECT_EQ(work.visits, 0u) << "an idle tick walks the model";
    EXPECT_EQ(work.modelDraws, 0u) << "an idle tick redraws the model";
    // The count sees a walk: the model's box asks every element.
    CountedElement::visits = 0;
    doc->GetBase()->CalculEncombrement(1);
    doc->GetBase()->Unlock();
    EXPECT_GE(CountedElement::visits, elements);
    doc->Close(false);
    application->ProcessPostedCommands();
  }
}

}  // namespace
}  // namespace kuvtest
