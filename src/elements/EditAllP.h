// The values and change switches of one edit-all run, and their application to the selection.
#pragma once

#include "foundation/DFlag.h"
#include "foundation/EValue.h"

#include <cstdint>

class BaseDD;
class ElemBase;

// What the edit-all dialog changes: a switch per attribute, where the change applies (the selected
// elements, the openings of selected wall blocks, the door and window frames of those openings) and
// the new values. The drawing memberships go by row of the sorted drawing list: a row that is not
// left unchanged takes its value.
class EditAllP {
public:
  EditAllP();

  // Applies the ticked changes to one element.
  void SetElem(ElemBase* e);
  // Applies them to the generated parts (flag 0x800) among the element's children, depth first.
  void SetProthese(ElemBase* e);
  // The confirmed dialog's work: one undo snapshot, then every selected element of the records the
  // database held at the start, with the openings and frames of selected wall blocks.
  void Appliquer(BaseDD& base);

  std::uint8_t fChangeColour = 0;
  std::uint8_t fChangeLayer = 0;
  std::uint8_t fChangeReference = 0;
  std::uint8_t fChangeTextStyle = 0;
  std::uint8_t fChangeDimensionStyle = 0;
  std::uint8_t fChangeHatchStyle = 0;
  std::uint8_t fChangeTexture = 0;
  std::uint8_t fChangeThickness = 0;
  std::uint8_t fApplyToElements = 1;
  std::uint8_t fApplyToOpenings = 1;
  std::uint8_t fApplyToFrames = 1;
  std::uint8_t fChangeTransparent = 0;
  std::uint8_t fDropHistory = 0;
  EULong fColour;
  EULong fLayer;
  ELong fReference;
  DFlag fDrawings;
  DFlag fDrawingsUnchanged;
  EULong fTextStyle;
  EULong fDimensionStyle;
  EULong fHatchStyle;
  EShort fTexture;
  EShort fThickness;
  std::uint8_t fTransparent = 0;

private:
  void SetProthese(ElemBase* e, std::uint32_t& budget);
  void SetDrawings(ElemBase* e);
};

// The wall block's option that the dialog's 'tran' sets.
inline constexpr std::uint32_t kFlagBlocTransparent = 0x800000;
