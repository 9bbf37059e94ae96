// A harness whose document lists three library files (two in one folder, one in another) as
// entries 1 to 3 of its 3-D accessory, frame and 2-D symbol lists, each library a 400 x 200 x 200
// box, with entry 1 current in every palette.
#pragma once

#include "OuvToolsFixture.h"

#include "database/BddListe.h"
#include "database/KuvDocFile.h"
#include "database/PropertyDialogs.h"
#include "elements/building/Accessoire2D.h"
#include "elements/building/Accessoire3D.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "platform/system/FileName.h"

#include <filesystem>
#include <string>

namespace kuvtest {

// Stands for the property dialog of one view while it lives: counts the dialogs opened and keeps the
// identifier of the last record given; answers "not confirmed".
class PropertyDialogDouble {
public:
  explicit PropertyDialogDouble(std::int16_t view) : fView(view), fPrevious(RegisterPropertyDialog(view, &Edit))
  {
    fOpen = this;
  }
  ~PropertyDialogDouble()
  {
    RegisterPropertyDialog(fView, fPrevious);
    fOpen = nullptr;
  }
  PropertyDialogDouble(const PropertyDialogDouble&) = delete;
  PropertyDialogDouble& operator=(const PropertyDialogDouble&) = delete;
  int calls = 0;
  std::uint32_t edited = 0;

private:
  static std::int16_t Edit(TKuvDoc*, ElemListe& record)
  {
    ++fOpen->calls;
    fOpen->edited = record.GetID();
    return 0;
  }
  static inline PropertyDialogDouble* fOpen = nullptr;
  std::int16_t fView;
  PropertyDialog fPrevious;
};

// The Option key as the tests hold it, whatever the user's application preferences say.
class OptionNonInversee : public OptionKeyPreference {
public:
  bool InvertsOptionKey() override { return false; }
};

class AccToolsFixture : public OuvToolsFixture {
protected:
  void SetUp() override
  {
    OuvToolsFixture::SetUp();
    previousOption = platform::Registration<OptionKeyPreference>::Set(&option);
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::path(testing::TempDir()) / "acc-tools" / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(folder);
    const std::filesystem::path files[3] = {folder / "one" / "a.kf01", folder / "one" / "b.kf01", folder / "two" / "c.kf01"};
    for (const auto& file : files) {
      SaveLibrary(file);
      for (Liste* list : {Base().GetAcc3Liste(), Base().GetHuiListe(), Base().GetAcc2Liste()})
        AddEntry(list, file);
    }
    PreferenceDoc& prefs = *doc->GetPreferences();
    prefs.fAcc3Param->fLibrary.Set(1);
    prefs.fHuiParam->fLibrary.Set(1);
    prefs.fAcc2Param->fLibrary.Set(1);
  }

  void TearDown() override
  {
    platform::Registration<OptionKeyPreference>::Set(previousOption);
    OuvToolsFixture::TearDown();
  }

  static void SaveLibrary(const std::filesystem::path& path)
  {
    BaseDD library;
    ASSERT_EQ(library.IBaseDD(nullptr, 0, 1), 0);
    XPoint3 bottom[4] = {{0, 0, 0}, {400, 0, 0}, {400, 200, 0}, {0, 200, 0}};
    XPoint3 top[4] = {{0, 0, 200}, {400, 0, 200}, {400, 200, 200}, {0, 200, 200}};
    ElemParam param;
    auto* box = new (library.GetNouveau(sizeof(Bloc))) Bloc;
    box->SetTailleMax(sizeof(Bloc));
    box->SetTaille(sizeof(Bloc));
    box->IBloc(bottom, top, &library, &param, 0);
    box->CalculEncombrement();
    library.AjouterElement(box, 0, 0);
    library.Unlock();
    std::filesystem::create_directories(path.parent_path());
    TKuvFile file('KF01', 'KUV1');
    file.Specify(path);
    ASSERT_EQ(file.CreateFile(), 0);
    ASSERT_EQ(file.OpenDataFork(platform::kWritePermission), 0);
    ASSERT_EQ(WriteKuVDocument(&library, &file, false), 0);
    ASSERT_EQ(file.CloseFile(), 0);
  }

  static void AddEntry(Liste* list, const std::filesystem::path& path)
  {
    ElemBddListe entry;
    platform::TFileName name;
    name.IFileNameFromFile(path, false, 0);
    entry.SetFileName(name);
    entry.SetPathKind(ElemBddListe::kAbsolute);
    list->Ajouter(&entry);
    list->Unlock();
  }

  // The newest element when it is of that type, the database left unlocked; null otherwise.
  template <class T>
  T* Dernier(std::uint32_t type)
  {
    ElemBase* e = Base().GetElem(Base().GetNbElem());
    Base().Unlock();
    return e != nullptr && e->GetType() == type ? static_cast<T*>(e) : nullptr;
  }
  Accessoire3D* DernierAcc() { return Dernier<Accessoire3D>(elemtype::kAccessoire3D); }
  Accessoire2D* DerniereRef() { return Dernier<Accessoire2D>(elemtype::kAccessoire2D); }

  // Live elements of that type.
  std::uint32_t Compte(std::uint32_t type)
  {
    std::uint32_t n = 0;
    for (std::uint32_t id = 1; id <= Base().GetNbElem(); ++id)
      if (ElemBase* e = Base().GetElem(id); e != nullptr && e->GetType() == type && e->GetDeces() == 0)
        ++n;
    Base().Unlock();
    return n;
  }

  std::filesystem::path folder;
  OptionNonInversee option;
  OptionKeyPreference* previousOption = nullptr;
};

}  // namespace kuvtest
