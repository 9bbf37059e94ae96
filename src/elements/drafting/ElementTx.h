// The base class of the elements that carry a text.
#pragma once

#include "database/Element3D.h"

// A planar element whose content is a text laid out in a text style of its database.
class ElementTx : public ElementPlat {
public:
  ElementTx() { taille = tailleMax = sizeof(ElementTx); }
  bool IsPlan() const override { return true; }
  // Texts and dimensions are drawn whole in every section.
  void CreeObjCoupe(PrmPers& prm) const override;
};
