// The picture exports of a document that shows nothing: no file content passes for a picture.
#include "ExportSupport.h"

#include "exchange/export/ExportWriters.h"

#include <gtest/gtest.h>

namespace {

using exporttest::WriteToText;

class PictExport : public exporttest::ExportBase {};

TEST_F(PictExport, WithoutAViewNothingIsWrittenAndTheExportFails)
{
  // No document services are registered: the document has no drawing and no image.
  std::int16_t answer = 0;
  EXPECT_EQ(WriteToText("none.pict", [&](TKuvFile* f) { return WritePICTbmpFile(base, f, nullptr); }, &answer), "");
  EXPECT_NE(answer, 0);
  EXPECT_EQ(WriteToText("none.pict", [&](TKuvFile* f) { return WritePICTvecFile(base, f, nullptr); }, &answer), "");
  EXPECT_NE(answer, 0);
  EXPECT_EQ(WriteToText("none.jpg", [&](TKuvFile* f) { return WriteJPGFile(base, f, nullptr); }, &answer), "");
  EXPECT_NE(answer, 0);
}

}  // namespace
