// Rebuilding a sorted record pop-up at a click, against the least the same work can cost: a stable
// sort of the same names plus as many items appended to a bare pop-up.
#include "foundation/EValue.h"
#include "foundation/ListeTrier.h"
#include "platform/framework/Application.h"
#include "platform/framework/Popup.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "widgets/BItems.h"
#include "widgets/BPopMenu.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <random>
#include <string>
#include <vector>

namespace {

class NamedRecord : public ElemListe {
public:
  explicit NamedRecord(const std::string& name)
  {
    taille = tailleMax = sizeof(NamedRecord);
    std::strncpy(fName, name.c_str(), sizeof(fName) - 1);
  }
  void GetName(char* name) override { std::strcpy(name, fName); }

private:
  char fName[32] = {};
};

// Names in no order, as users type them: a word and a number.
std::vector<std::string> Names(std::int64_t n)
{
  std::mt19937 random(7);
  static const char* const kWords[] = {"Brick", "Concrete", "Glass", "Timber", "Steel", "Stone", "Plaster", "Zinc"};
  std::vector<std::string> names;
  for (std::int64_t i = 0; i < n; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s %u", kWords[random() % 8], static_cast<unsigned>(random() % 100000));
    names.emplace_back(name);
  }
  return names;
}

class NamedList : public ListeTrier {
public:
  explicit NamedList(const std::vector<std::string>& names)
  {
    IListe('BNCH', this, 0);
    for (const std::string& name : names) {
      new (GetNouveau(sizeof(NamedRecord))) NamedRecord(name);
      AjouterNouveau();
    }
  }
};

struct Framework {
  Framework()
  {
    application = std::make_unique<platform::TApplication>('KF01', 'KUV1');
    InitUBItem();
  }
  std::unique_ptr<platform::TApplication> application;
};

Framework& TheFramework()
{
  static Framework framework;
  return framework;
}

// The click's work: the items rebuilt from the sorted list, then the bound record's item checked.
void BM_SortedPopMenuRebuild(benchmark::State& state)
{
  TheFramework();
  NamedList list(Names(state.range(0)));
  platform::TWindow* window =
      platform::TViewServer::NewWindowFromText("TWindow size=40,200\n{\n  BPopMenu id='popm' size=20,180\n}\n", nullptr);
  EULong value(3);
  IPopMenu(window, 'popm', &value, &list, 1, gNewAsFirtsItem, nullptr, nullptr);
  auto* menu = dynamic_cast<BPopMenu*>(window->FindSubView('popm'));
  for (auto _ : state) {
    menu->RestoreValue();
    menu->CheckSelectItem();
    benchmark::DoNotOptimize(menu->CountItems());
  }
  state.SetComplexityN(state.range(0));
  window->Close();
}
BENCHMARK(BM_SortedPopMenuRebuild)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The baseline: the names sorted stably and appended to a bare platform pop-up.
void BM_StableSortPlusBarePopup(benchmark::State& state)
{
  TheFramework();
  const std::vector<std::string> names = Names(state.range(0));
  platform::TPopup popup;
  for (auto _ : state) {
    std::vector<std::string> sorted = names;
    std::stable_sort(sorted.begin(), sorted.end());
    popup.DeleteAllItems();
    for (const std::string& name : sorted)
      popup.AppendItem(name);
    benchmark::DoNotOptimize(popup.CountItems());
  }
}
BENCHMARK(BM_StableSortPlusBarePopup)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
