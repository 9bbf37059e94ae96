// Fuzz target of the text-style exchange file, read over the default styles of a database; every
// style it leaves must still write out.
#include "FuzzSetup.h"

#include "elements/drafting/StyleTexteEchange.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  fuzz_setup::PrepareOnce(fuzz_setup::Texts::kWith);
  BaseDD base;
  fuzz_setup::StartScratch(base);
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
