// Work that must not run inside a paint: at once outside one, in order once the outermost paint ends.
#include "platform/framework/View.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::PaintScope;
using platform::RunOutsidePaint;

TEST(RunOutsidePaint, RunsAtOnceOutsideAndAfterTheOutermostPaintInside)
{
  std::vector<std::string> log;
  RunOutsidePaint([&] { log.push_back("outside"); });
  {
    const PaintScope outer;
    {
      const PaintScope inner;
      RunOutsidePaint([&] { log.push_back("first"); });
    }
    RunOutsidePaint([&] {
      log.push_back("second");
      RunOutsidePaint([&] { log.push_back("from deferred work"); });
    });
    log.push_back("paint ends");
  }
  EXPECT_EQ(log, (std::vector<std::string>{"outside", "paint ends", "first", "second", "from deferred work"}));
  EXPECT_FALSE(PaintScope::IsPainting());
}

}  // namespace
