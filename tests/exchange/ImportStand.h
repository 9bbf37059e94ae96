// Test stand of the import: a real database with its lists, the document's defaults, the application's
// import settings, a loader whose canonical records a test writes, and readings of what was made.
#pragma once

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/ElemBase.h"
#include "database/OutputParams.h"
#include "database/Preference.h"
#include "drawing/ColorMaps.h"
#include "elements/ElementKinds.h"
#include "elements/drafting/STxtListe.h"
#include "exchange/import/Importation.h"
#include "foundation/Fontes.h"
#include "platform/system/Folders.h"

#include "LegacyFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace import_test {

// The import log as the last import left it.
inline std::string LogText()
{
  std::ifstream in(platform::DataFolder() / ImportLog::kFileName, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A database, its document defaults and the application's import settings, ready to import into.
struct ImportStand {
  ImportStand()
  {
    static const bool once = [] {
      InitColorMaps();
      RegisterElementKinds();
      RegisterStyleLists();
      gFontes.Init();
      return true;
    }();
    (void)once;
    EXPECT_EQ(prefs.InitPreference(nullptr), 0);
    base.IBaseDD(nullptr, 1, 1);
    ImportLog::StartRun();
  }

  std::int16_t Import(KnowLoader& loader)
  {
    Importation import(base, prefs, settings);
    const std::int16_t code = import.Importer(loader);
    for (int i = 0; i < kNbImportCounters; ++i)
      counters[std::size_t(i)] = import.GetCounter(ImportCounter(i));
    return code;
  }

  // The type codes of the elements, in order.
  std::vector<std::uint32_t> Types()
  {
    std::vector<std::uint32_t> types;
    for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id)
      types.push_back(base.GetElem(id)->GetType());
    base.Unlock();
    return types;
  }

  template <class K>
  K* Elem(std::uint32_t id)
  {
    return dynamic_cast<K*>(base.GetElem(id));
  }

  std::string LayerName(std::uint32_t n)
  {
    char name[256] = {};
    if (auto* layer = static_cast<ECalque*>(base.GetListeCalque()->GetElement(n)))
      layer->GetName(name);
    base.GetListeCalque()->Unlock();
    return name;
  }

  PreferenceDoc prefs;
  ImportParam settings;
  BaseDD base;
  std::uint32_t counters[kNbImportCounters] = {};
};

// A loader whose records a test writes directly, as a reader would.
class ScriptedLoader : public KnowLoader {
public:
  struct Record {
    ObjTyp type;
    std::vector<XPoint3> points;
    std::function<void(TCanonique*)> fill;
  };

  ScriptedLoader(TKuvFile* file, std::vector<Record> records) : fRecords(std::move(records)) { IKnowLoader(file); }

  std::int16_t ReadInfo() override { return 0; }
  std::int16_t LoadCanonic(ProgressProc) override
  {
    ResetRecords();
    EntBufAlloc(64, 64, kDataKindDouble, 16, 16);
    for (Record& r : fRecords) {
      XPoint3* points = nullptr;
      if (AlloueEntitee(&points, r.type, std::uint32_t(r.points.size())) != 0)
        return kLoaderNoRoom;
      std::copy(r.points.begin(), r.points.end(), points);
      if (r.fill)
        r.fill(CurEnt<TCanonique>());
      ValideCurEnt(std::uint32_t(r.points.size()));
    }
    return 0;
  }

private:
  std::vector<Record> fRecords;
};

// The eight corners of a box from (x0, y0, 0) to (x1, y1, h).
inline std::vector<XPoint3> Box(double x0, double y0, double x1, double y1, double h)
{
  return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, {x0, y0, h}, {x1, y0, h}, {x1, y1, h}, {x0, y1, h}};
}

inline ScriptedLoader::Record BlocRec(double x, std::uint16_t openings)
{
  return {kCanBloc, Box(x, 0, x + 100, 20, 250), [openings](TCanonique* r) {
            auto* b = static_cast<TCanBloc*>(r);
            b->layer = 1;
            b->nbOuverture = openings;
          }};
}

inline ScriptedLoader::Record OuvRec(double x)
{
  return {kCanOuverture, Box(x, 0, x + 10, 20, 200), [](TCanonique* r) { static_cast<TCanOuverture*>(r)->layer = 1; }};
}

}  // namespace import_test
