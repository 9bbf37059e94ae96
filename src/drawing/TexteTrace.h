// What the drawing reads of a text, and how an explosion or a drawing makes one.
#pragma once

#include "foundation/XPoint.h"
#include "platform/system/Registration.h"

#include <cstdint>
#include <memory>
#include <string>

class BaseDD;
class ElemBase;
class ElemParam;
class StyleTexte;

// A text element as the drawing sees it; the text element implements it.
class TexteTrace {
public:
  virtual ~TexteTrace() = default;
  virtual void GetStyleTexte(StyleTexte& style) const = 0;
  // The drawing parameters through the database's placement: the height vector is rescaled to the
  // style's height unless the text's own height is imposed (flag 0x80000000).
  virtual void GetParamDessin(StyleTexte& style, XPoint3& origine, XVecteur3& hauteur, XVecteur3& largeur,
                              double& interligne, double& largeurParagraphe) const = 0;
  virtual std::u16string GetTexte() const = 0;
  // The index of its style in the database's text-style list.
  virtual std::uint32_t GetStyleIndex() const = 0;
};

// What a new text is made of.
struct TexteNouveau {
  std::u16string texte;
  XPoint3 origine;
  XVecteur3 hauteur;
  XVecteur3 largeur;
  std::int16_t attache = 0;
  std::uint32_t style = 0;
  // Added to the text's flag word.
  std::uint32_t flags = 0;
};

// Makes texts: new ones in a database for the explosions, and temporary ones that a drawing shows
// once. The text kind registers it; without it no text is made.
class TexteFabrique {
public:
  virtual ~TexteFabrique() = default;
  // As Segment3Fabrique::Nouveau, for a text. When the text refuses the characters (more than it
  // holds), the element is destroyed, its record given back and null answered as well.
  virtual ElemBase* Nouveau(BaseDD* base, ElemParam* param, TexteNouveau const& texte) = 0;
  // A text of base that lives outside its records, for one drawing; null when it cannot be made.
  virtual std::unique_ptr<TexteTrace> Temporaire(BaseDD* base, TexteNouveau const& texte) = 0;
};

using TexteFabriqueRegistration = platform::Registration<TexteFabrique>;
