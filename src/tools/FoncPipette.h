// The eyedropper: the settings of a picked element become the document's defaults for new elements.
#pragma once

#include "tools/FonctionT.h"

#include <cstdint>

// 31054 copies all the picked element's settings into the record of its kind and shows its palette;
// 31055 copies its layer, reference and drawing flags into the records of every kind.
class FoncPipette : public FonctionT {
public:
  explicit FoncPipette(std::uint32_t command);
  bool AvecSnapSpecial(std::uint32_t* mode) override;
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  bool EstRepetitive() const override { return true; }

  // Refreshes and rebuilds palette pal when it is open.
  void UpdatePal(std::uint32_t pal);
  // As UpdatePal; a closed palette is opened below the tool palette.
  void OpenOrSelectPal(std::uint32_t pal);
  std::uint32_t GetElementSurvole() const { return fElement; }

private:
  // The element of the click: the one the feedback showed when it still exists with the type it
  // had, else the displayable element nearest to the click; 0 for none.
  std::uint32_t ElementDuClic();
  std::uint32_t fElement = 0;
  std::uint32_t fTypeElement = 0;
};
