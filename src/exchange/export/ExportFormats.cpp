// The output formats and the dispatch to their writers. Formats 2 and 3 (DWG, DXF) and the two
// QuickDraw 3D formats 9 and 10 have no writer and are not offered.
#include "exchange/export/ExportFormats.h"

#include "exchange/export/ExportWriters.h"

#include <algorithm>

namespace {

// The formats with a writer, in the order they are offered.
constexpr ExportFormat kFormats[] = {
    {4, ".PICT", 192, 'PICT', '    ', WritePICTbmpFile, true},
    {6, ".PICT", 197, 'PICT', '    ', WritePICTvecFile, false},
    {5, ".jpg", 199, 'JPEG', '    ', WriteJPGFile, true},
    {8, ".HPGL2", 194, 'TEXT', '    ', WriteHPGL2File, false},
    {11, ".WRL", 198, 'TEXT', '    ', WriteVRMLFile, false},
    {7, ".TXT", 193, 'TEXT', '    ', WriteMetreFile, false},
};

}  // namespace

const ExportFormat* FindExportFormat(std::int32_t format)
{
  const auto* found = std::find_if(std::begin(kFormats), std::end(kFormats),
                                   [format](const ExportFormat& f) { return f.format == format; });
  return found != std::end(kFormats) ? found : nullptr;
}

std::span<const ExportFormat> OfferedExportFormats()
{
  return kFormats;
}

std::int16_t WriteExport(BaseDD& base, std::int32_t format, TKuvFile* file, TKuvDoc* doc)
{
  const ExportFormat* f = FindExportFormat(format);
  return f != nullptr ? f->writer(base, file, doc) : -1;
}
