// The framework's tests without a window system: the headless backend.
#pragma once

#include "platform/TestApplication.h"

#include "platform/framework/WindowSystem.h"

#include <gtest/gtest.h>

namespace kuvtest {

class FrameworkTest : public FrameworkFixture {
protected:
  void SetUp() override
  {
    ASSERT_EQ(platform::WindowSystem::Get(), nullptr) << "these tests run without a window system";
    FrameworkFixture::SetUp();
  }
};

}  // namespace kuvtest
