// Fuzz target of the text-style exchange file, read over the default styles of a database; every
// style it leaves must still write out.
#include "database/BaseDD.h"
#include "drawing/ColorMaps.h"
#include "elements/ElementKinds.h"
#include "elements/drafting/STxtListe.h"
#include "elements/drafting/StyleTexteEchange.h"
#include "foundation/Fontes.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  static const bool ready = [] {
    InitColorMaps();
    RegisterElementKinds();
    RegisterStyleLists();
    gFontes.Init();
    return true;
  }();
  (void)ready;
  BaseDD base;
  if (base.IBaseDD(nullptr, 0, 1) != 0)
    std::abort();
  auto* styles = static_cast<STxtListe*>(base.GetListeStyleTxt());
  if (!styles)
    std::abort();
  const std::uint32_t before = styles->GetNbElem();
  const std::uint32_t appended = ImportStylesTexte(*styles, std::string_view(reinterpret_cast<const char*>(data), size));
  if (styles->GetNbElem() != before + appended)
    std::abort();
  ExportStylesTexte(*styles, "now");
  return 0;
}
