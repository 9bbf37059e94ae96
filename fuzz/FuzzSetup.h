// What the fuzz targets that read into a database prepare once per process: the colour maps and
// element kinds every reader needs, and for readers of texts the style lists and the fonts they name.
#pragma once

#include "database/BaseDD.h"
#include "drawing/ColorMaps.h"
#include "elements/ElementKinds.h"
#include "elements/drafting/STxtListe.h"
#include "foundation/Fontes.h"

#include <cstdlib>

namespace fuzz_setup {

enum class Texts { kWithout, kWith };

inline void PrepareOnce(Texts texts = Texts::kWithout)
{
  static const bool ready = [texts] {
    InitColorMaps();
    RegisterElementKinds();
    if (texts == Texts::kWith) {
      RegisterStyleLists();
      gFontes.Init();
    }
    return true;
  }();
  (void)ready;
}

// An empty database as a new document starts it; the process stops when none can be made.
inline void StartScratch(BaseDD& base)
{
  if (base.IBaseDD(nullptr, 0, 1) != 0)
    std::abort();
}

}  // namespace fuzz_setup
