// Test stand for 3-D accessories and frames: a library document holding a box and its diagonal, saved to a file and
// listed as entry 1 of the 3-D and frame lists of the stand's database, and accessories added with
// their histories.
#pragma once

#include "BlocStand.h"
#include "database/BddListe.h"
#include "database/KuvDocFile.h"
#include "drawing/ColorMaps.h"
#include "elements/ElementKinds.h"
#include "elements/building/Accessoire3D.h"
#include "elements/drafting/Segment3.h"
#include "foundation/TKuvFile.h"
#include "platform/system/FileName.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace accstand {

using blocstand::HistoPoint;

// A library box lengths 400 x 200 x 200 about no particular point.
inline constexpr XPoint3 kBoxLo(-100, -50, 0);
inline constexpr XPoint3 kBoxHi(300, 150, 200);

inline std::filesystem::path TestFolder()
{
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  return std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "accessories" / (std::string(info->test_suite_name()) + "." + info->name());
}

// Saves a library document holding the box between lo and hi (a wall block) and its diagonal from
// lo to hi (a segment).
inline void SaveLibrary(const std::filesystem::path& path, XPoint3 lo, XPoint3 hi)
{
  BaseDD library;
  ASSERT_EQ(library.IBaseDD(nullptr, 0, 1), 0);
  Bloc shape(lo, hi);
  XPoint3 bas[4], haut[4];
  shape.GetPtBasHaut(bas, haut);
  ASSERT_NE(elemtest::Add<Bloc>(library,
                                [&](Bloc& b) {
                                  b.SetPtBasHaut(bas, haut);
                                  b.CalculEncombrement();
                                }),
            0u);
  // The diagonal: what the explosion of the library sends without the engine's wall conversion.
  ASSERT_NE(elemtest::Add<Segment3>(library,
                                    [&](Segment3& d) {
                                      d.SetPt1(&lo);
                                      d.SetPt2(&hi);
                                      d.CalculEncombrement();
                                    }),
            0u);
  std::filesystem::create_directories(path.parent_path());
  std::filesystem::remove(path);
  TKuvFile file('KF01', 'KUV1');
  file.Specify(path);
  ASSERT_EQ(file.CreateFile(), 0);
  ASSERT_EQ(file.OpenDataFork(platform::kWritePermission), 0);
  ASSERT_EQ(WriteKuVDocument(&library, &file, false), 0);
  ASSERT_EQ(file.CloseFile(), 0);
}

// Appends an entry naming the file by its absolute path; its index.
inline std::uint32_t AddEntry(Liste* list, const std::filesystem::path& path)
{
  ElemBddListe entry;
  platform::TFileName name;
  name.IFileNameFromFile(path, false, 0);
  entry.SetFileName(name);
  entry.SetPathKind(ElemBddListe::kAbsolute);
  const std::uint32_t id = list->Ajouter(&entry);
  list->Unlock();
  return id;
}

struct AccStand : blocstand::Stand {
  explicit AccStand(XPoint3 lo = kBoxLo, XPoint3 hi = kBoxHi)
  {
    InitColorMaps();
    ElemBase::InitCloneTable();
    ResetLibraryReadState();
    RegisterElementKinds();
    library = TestFolder() / "library.kf01";
    SaveLibrary(library, lo, hi);
    AddEntry(t.base.GetAcc3Liste(), library);
    AddEntry(t.base.GetHuiListe(), library);
  }

  // An accessory of entry 1, filled by fill, with a history when fonction is not 0 (not replayed).
  std::uint32_t AddAcc(const std::function<void(Accessoire3D&)>& fill, std::uint32_t fonction = 0,
                       const std::vector<HistoPoint>& points = {}, const std::vector<double>& params = {})
  {
    return elemtest::Add<Accessoire3D>(
        t.base,
        [&](Accessoire3D& a) {
          a.SetBibID(1);
          a.FlagON(elemflag::kBoxStale);
          if (fill)
            fill(a);
          if (fonction != 0)
            blocstand::FillHistory(a, fonction, points, params);
        },
        fonction != 0 ? blocstand::HistoryRoom(points.size(), params.size()) : 0);
  }
  Accessoire3D* A(std::uint32_t id) { return static_cast<Accessoire3D*>(t.base.GetElem(id)); }

  std::filesystem::path library;
};

}  // namespace accstand
