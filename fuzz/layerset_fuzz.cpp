// Fuzz target of the layer-set file reader, in both its replacing and its adding mode, over a list
// that already holds layers.
#include "database/Calque.h"
#include "database/LayerSetFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (bool add : {false, true}) {
    LCalque layers;
    if (layers.IListe('CAL1', nullptr, 0) != 0)
      std::abort();
    layers.AddECalque("First");
    layers.AddECalque("Second");
    const std::uint32_t before = layers.GetNbElem();
    LayerSetReadResult read = ParseLayerSetFile(text, layers, add);
    if (layers.GetNbElem() != before + read.layersAdded || read.layersAdded > read.layersRead)
      std::abort();
    for (std::uint32_t id = 1; id <= layers.GetNbElem(); ++id) {
      auto* layer = static_cast<ECalque*>(layers.GetElement(id));
      if (layer->GetState() < ECalque::kShown || layer->GetState() > ECalque::kHidden)
        std::abort();
    }
    layers.Unlock();
  }
  return 0;
}
