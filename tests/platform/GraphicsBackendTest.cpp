// The graphics factories with no backend installed: code that only computes links and runs without a
// window system, getting empty answers and error codes instead of crashes.
#include "platform/graphics/GL.h"
#include "platform/graphics/GraphicsBackend.h"
#include "platform/graphics/Image.h"
#include "platform/graphics/Print.h"
#include "platform/graphics/Text.h"

#include <gtest/gtest.h>

TEST(GraphicsWithoutBackend, FactoriesAnswerNothing)
{
  ASSERT_EQ(platform::GetGraphicsBackend(), nullptr);
  EXPECT_EQ(platform::CreateOffscreenImage(10, 10), nullptr);
  EXPECT_EQ(platform::CreateTextLayout(u"abc", platform::TextStyle{}), nullptr);
  EXPECT_TRUE(platform::InstalledFontNames().empty());
  EXPECT_EQ(platform::CreateGLContext(platform::GLPixelFormat{}), nullptr);
  EXPECT_FALSE(platform::OpenGLAvailable());
  EXPECT_EQ(platform::CreatePrintJob(), nullptr);

  std::int16_t error = 0;
  EXPECT_EQ(platform::OpenPdfDocument("any.pdf", error), nullptr);
  EXPECT_EQ(error, platform::kImageNoBackend);
  error = 0;
  EXPECT_EQ(platform::LoadBitmap("any.jpg", error), nullptr);
  EXPECT_EQ(error, platform::kImageNoBackend);
}

TEST(GraphicsWithoutBackend, FontNumbersNeedNoBackend)
{
  EXPECT_EQ(platform::FontNumber(""), 0);
  // The same numbers on every run and machine: stored styles name fonts by them.
  EXPECT_EQ(platform::FontNumber("Times"), 1);
  EXPECT_EQ(platform::FontNumber("Helvetica"), 31993);
  EXPECT_EQ(platform::FontNumber("Geneva"), 22651);
  EXPECT_NE(platform::FontNumber("Times"), platform::FontNumber("times"));
  EXPECT_GE(platform::FontNumber("Helvetica"), 1);
}
