// The element settings dialog: the reference and the named drawings new elements join.
#pragma once

#include <cstdint>

class ElemParam;
class TKuvDoc;

// View 1049; 1 when confirmed, the record then holding the edited reference and drawings.
std::int16_t DialElemParam(TKuvDoc* doc, ElemParam& param);

void RegisterElemParamDialog();
