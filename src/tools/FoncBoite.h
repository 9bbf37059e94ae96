// The box tool: two clicks at opposite corners define the document's user box.
#pragma once

#include "tools/FonctionT.h"

// Sets the document's axis-aligned user box from two opposite corners (32208); repetitive.
class FoncDefBoite : public FonctionT {
public:
  explicit FoncDefBoite(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
};
