// The picture exports of a document that shows nothing: no file content passes for a picture.
#include "ExportSupport.h"

#include "drawing/ProcAction.h"
#include "drawing/TDessin.h"
#include "exchange/export/ExportPict.h"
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

// A vector picture recorded straight into the file is the file of the same picture kept in memory:
// for a picture within one piece and one of several pieces, written at the start of the file or
// after bytes already there, which it keeps.
TEST_F(PictExport, ARecordingWrittenAsItIsMadeIsTheFileOfThePictureKeptInMemory)
{
  TDessinDevice::InitDessinSystem();
  TDessin drawing;
  drawing.ITDessinDevice(nullptr, 0, 0);
  drawing.SetDeviceRect(DevRectReel{0, 0, 1024, 1024});
  drawing.SelectPhoto(0);
  XPoint2 origin(0, 0);
  ASSERT_EQ(drawing.SetScale(&origin, 1, 1, 0), 0);
  const auto record = [&](BaseDD& model, const std::string& before, std::int16_t& answer) {
    const std::string name = "recording-" + std::to_string(before.size()) + ".pict";
    return WriteToText(name, [&](TKuvFile* f) {
      std::int32_t count = static_cast<std::int32_t>(before.size());
      EXPECT_EQ(f->Write(before.data(), &count), 0);
      ProcDessin proc(&drawing, 1);
      return WritePictRecording(f, model, proc);
    }, &answer);
  };
  const auto kept = [&](BaseDD& model) {
    ProcDessin proc(&drawing, 1);
    const auto picture = CreatePictHandle(model, proc);
    EXPECT_TRUE(picture.has_value());
    return WriteToText("kept.pict", [&](TKuvFile* f) { return WritePictFile(f, *picture); });
  };
  exporttest::AddScripted(base, elemtype::kSegment3, [](ProcAction& p) { p.ActionSeg({-50, -20, 0}, {50, 20, 0}); });
  BaseDD large;
  large.IBaseDD(nullptr, 1, 1);
  exporttest::AddScripted(large, elemtype::kSegment3, [](ProcAction& p) {
    for (int i = 0; i < 30000; ++i) {
      p.ActionPlume(0, 0, i % 2 == 0 ? 0xFF0000 : 0x00FF00, 0);
      p.ActionSeg({double(i % 400 - 200), double(i % 300 - 150), 0}, {double(i % 250 - 120), double(i % 350), 0});
    }
  });
  for (BaseDD* model : {&base, &large}) {
    const std::string expected = kept(*model);
    ASSERT_GT(expected.size(), 512u);
    for (const std::string before : {"", "before"}) {
      std::int16_t answer = -1;
      const std::string file = record(*model, before, answer);
      EXPECT_EQ(answer, 0);
      EXPECT_EQ(file.size(), before.size() + expected.size());
      EXPECT_TRUE(file == before + expected) << expected.size() << " bytes after " << before.size();
    }
  }
  EXPECT_GT(kept(large).size(), 4u * 0x10000);
}

}  // namespace
