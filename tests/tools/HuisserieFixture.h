// A harness whose document lists one frame library: a box saved as a library document, entry 1 of
// the frame list, and the frame settings pointing at it.
#pragma once

#include "OuvToolsFixture.h"

#include "database/BddListe.h"
#include "database/KuvDocFile.h"
#include "database/PrefRecords.h"
#include "database/Preference.h"
#include "foundation/TKuvFile.h"
#include "platform/system/FileName.h"

#include <filesystem>
#include <string>

namespace kuvtest {

class HuisserieFixture : public OuvToolsFixture {
protected:
  void SetUp() override
  {
    OuvToolsFixture::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    library = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "tools" /
              (std::string(info->test_suite_name()) + "." + info->name()) / "frame.kf01";
    SaveLibrary(library, kLo, kHi);
    ElemBddListe entry;
    platform::TFileName name;
    name.IFileNameFromFile(library, false, 0);
    entry.SetFileName(name);
    entry.SetPathKind(ElemBddListe::kAbsolute);
    Liste* frames = Base().GetHuiListe();
    ASSERT_NE(frames, nullptr);
    ASSERT_EQ(frames->Ajouter(&entry), 1u);
    frames->Unlock();
    doc->GetPreferences()->fHuiParam->fLibrary.Set(1);
  }

  // The library document: one block over the box from lo to hi.
  static void SaveLibrary(const std::filesystem::path& path, XPoint3 lo, XPoint3 hi)
  {
    BaseDD frame;
    ASSERT_EQ(frame.IBaseDD(nullptr, 0, 1), 0);
    XPoint3 bottom[4] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}};
    XPoint3 top[4] = {{lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    auto* block = new (frame.GetNouveau(sizeof(Bloc))) Bloc;
    block->SetTailleMax(sizeof(Bloc));
    block->SetTaille(sizeof(Bloc));
    block->IBloc(bottom, top, &frame, nullptr, 0);
    block->CalculEncombrement();
    frame.AjouterElement(block, 0, 0);
    frame.Unlock();
    std::filesystem::create_directories(path.parent_path());
    std::filesystem::remove(path);
    TKuvFile file('KF01', 'KUV1');
    file.Specify(path);
    ASSERT_EQ(file.CreateFile(), 0);
    ASSERT_EQ(file.OpenDataFork(platform::kWritePermission), 0);
    ASSERT_EQ(WriteKuVDocument(&frame, &file, false), 0);
    ASSERT_EQ(file.CloseFile(), 0);
  }

  // The frame's box: 100 wide along x, 20 deep, 120 high, as the fixture's opening settings.
  static constexpr XPoint3 kLo{0, 0, 0};
  static constexpr XPoint3 kHi{100, 20, 120};
  std::filesystem::path library;
};

}  // namespace kuvtest
