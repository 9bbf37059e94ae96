// Refreshing the bound controls of a 200-control view through the identifier walk, against the same
// 200 refreshes called directly on the controls.
#include "foundation/EValue.h"
#include "platform/framework/Application.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BItems.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

// Keep this a multiple of ten, as ViewText drops an incomplete group, and at most 1000, as IdOf
// has room for three digits.
constexpr int kControls = 200;

// Packs 'c' and three decimal digits into four bytes, the first character highest: 123 gives
// 'c123'. ViewText and BoundView both rely on it to name the same control.
platform::IdentifierType IdOf(int i)
{
  return static_cast<platform::IdentifierType>('c' << 24 | ('0' + i / 100) << 16 | ('0' + i / 10 % 10) << 8 |
                                               ('0' + i % 10));
}

// Half edit fields, half check boxes, in groups of ten inside their own container views.
std::string ViewText()
{
  std::string text = "TWindow size=800,800\n{\n";
  for (int group = 0; group < kControls / 10; ++group) {
    // Twenty groups at a pitch of 40 exactly fill the window's 800.
    text += "  TView loc=" + std::to_string(group * 40) + ",0 size=40,800\n  {\n";
    for (int k = 0; k < 10; ++k) {
      int i = group * 10 + k;
      // The identifier is written as a decimal number: control 0 becomes 1664102448, the value of
      // 'c000'.
      std::string id = "id=" + std::to_string(IdOf(i));
      std::string loc = " loc=0," + std::to_string(k * 70) + " size=20,60";
      text += (i % 2 == 0 ? "    BEditVal " : "    BCheckBox ") + id + loc + "\n";
    }
    text += "  }\n";
  }
  return text + "}\n";
}

struct BoundView {
  BoundView()
  {
    application = std::make_unique<platform::TApplication>('KF01', 'KUV1');
    InitUBItem();
    window = platform::TViewServer::NewWindowFromText(ViewText(), nullptr);
    for (int i = 0; i < kControls; ++i) {
      if (i % 2 == 0) {
        reals.emplace_back(i * 0.5);
        IEdit(window, IdOf(i), &reals.back(), nullptr);
        edits.push_back(dynamic_cast<BEditVal*>(window->FindSubView(IdOf(i))));
      } else {
        // Only odd i come here, so boxes 1, 5, 9 start set and 3, 7, 11 start clear.
        flags.push_back(static_cast<std::uint8_t>(i % 4 == 1));
        IBCheckBox(window, IdOf(i), &flags.back(), nullptr);
        boxes.push_back(dynamic_cast<BCheckBox*>(window->FindSubView(IdOf(i))));
      }
    }
  }
  std::unique_ptr<platform::TApplication> application;
  platform::TWindow* window = nullptr;
  // The controls are bound to the addresses of these values. A deque keeps them in place as it
  // grows at the end, where a vector would move them.
  std::deque<EReel> reals;
  std::deque<std::uint8_t> flags;
  std::vector<BEditVal*> edits;
  std::vector<BCheckBox*> boxes;
};

// Built on the first call and shared by both benchmarks, which fetch it before their timed loops.
BoundView& TheView()
{
  static BoundView view;
  return view;
}

void BM_UpdateValueWalk(benchmark::State& state)
{
  BoundView& view = TheView();
  for (auto _ : state)
    UpdateValue(view.window, 0);
}
BENCHMARK(BM_UpdateValueWalk)->Unit(benchmark::kMicrosecond);

void BM_DirectRestoreValue(benchmark::State& state)
{
  BoundView& view = TheView();
  for (auto _ : state) {
    // Index i pairs controls 2i and 2i + 1, so one count serves both vectors and the 200 refreshes
    // follow creation order.
    for (std::size_t i = 0; i < view.edits.size(); ++i) {
      view.edits[i]->RestoreValue();
      view.boxes[i]->RestoreValue();
    }
  }
}
BENCHMARK(BM_DirectRestoreValue)->Unit(benchmark::kMicrosecond);

}  // namespace
