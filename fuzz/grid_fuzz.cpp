// Fuzz target of the drawing grid as files give it: its stored settings record, and the same bytes
// as the point file of a point-file grid.
#include "LegacyInput.h"

#include "database/Trame.h"
#include "foundation/XPoint.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  auto file = legacy_fuzz::OpenInput(data, size);
  if (!file)
    return 0;
  Trame grid;
  grid.Read(file.get());
  file->CloseFile();

  Trame points;
  points.SetFichierPoints(legacy_fuzz::WriteInput(data, size));
  if (points.LoadPointFile() == 0) {
    XPoint3 P;
    for (std::uint32_t i = 1; points.GetPoint(i, P); ++i) {
    }
  }
  return 0;
}
