// Selection by criteria: the elements whose colour, layer, reference, drawings, styles, texture or
// thickness match the ticked criteria of the selection settings are added to the selection, taken
// out of it, or made the whole selection.
#pragma once

#include <cstdint>

class BaseDD;
class ElemBase;
class SelectParam;
class TDessin;

// What the criteria do to the selection: the palette button pressed.
enum class CritereMode : std::uint32_t { kAjouter = 'adds', kRetirer = 'subs', kSeulement = 'only' };

// Whether the element meets every ticked criterion; drawing is the view's, for the working-plane
// criterion.
bool RepondAuxCriteres(ElemBase* e, SelectParam& criteria, TDessin* drawing);

// Walks every element record and changes the selection as the mode says; an element whose selected
// state changes in an OpenGL view has its display lists rebuilt. Answers the number changed.
std::uint32_t SelectionnerParCriteres(BaseDD& base, SelectParam& criteria, CritereMode mode, TDessin* drawing);
