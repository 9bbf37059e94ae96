// The element property dialogs, supplied by the widget kit.
#pragma once

#include "platform/system/Registration.h"

#include <cstdint>

class Element3D;
class ElementTE;
class ElementTEB;
class MultiFace;
class TKuvDoc;

// The property dialogs of plain elements, line elements, brushed elements and meshes. Each answers
// non-zero when the user confirmed, the edited values then stored back into the element. Until the
// widget kit registers them, no dialog opens and every answer is "not confirmed".
class ElementDialogs {
public:
  virtual ~ElementDialogs() = default;
  virtual std::int16_t EditElement3D(TKuvDoc* doc, Element3D* element) = 0;
  virtual std::int16_t EditLine(TKuvDoc* doc, ElementTE* element) = 0;
  virtual std::int16_t EditBrush(TKuvDoc* doc, ElementTEB* element) = 0;
  virtual std::int16_t EditMesh(TKuvDoc* doc, MultiFace* element) = 0;
};

using ElementDialogsRegistration = platform::Registration<ElementDialogs>;
