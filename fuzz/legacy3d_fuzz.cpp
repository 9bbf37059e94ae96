// Fuzz target of the three-dimensional reader: header, wall blocks and their chains, the walk with
// every record's points, and the layer names.
#include "LegacyInput.h"

#include "database/Calque.h"
#include "exchange/import/Old3DMacLoader.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  auto file = legacy_fuzz::OpenInput(data, size);
  if (!file)
    return 0;
  Old3DMacLoader loader;
  loader.IOld3DMacLoader(file.get());
  if (loader.ReadInfo() == 0 && loader.LoadCanonic(nullptr) == 0) {
    std::vector<XPoint3> points(8);
    std::uint32_t from = 0;
    for (TCanonique* record = loader.GetFirst(from); record; record = loader.GetNext())
      if (record->nbPt != 8 || loader.GetPt(record, 0, points.data(), 8) != 0)
        std::abort();
    LCalque layers;
    if (layers.IListe('CAL1', nullptr, 0) == 0)
      loader.LoadAnnexeResource(&layers);
  }
  file->CloseFile();
  return 0;
}
