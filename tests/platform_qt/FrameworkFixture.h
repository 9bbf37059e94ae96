// The framework's tests on the Qt backend (offscreen).
#pragma once

#include "platform/TestApplication.h"

#include "platform/qt/QtBackend.h"

#include <gtest/gtest.h>

namespace kuvtest {

class FrameworkTest : public FrameworkFixture {
protected:
  void SetUp() override
  {
    platform::qt::InstallBackend();
    FrameworkFixture::SetUp();
  }
};

}  // namespace kuvtest
