// What the database asks of the accessory kinds: the copies a 3-D accessory places, and the refill
// of a 2-D symbol's content.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>
#include <utility>
#include <vector>

class BaseDD;
class TMatrice4;

// A 3-D accessory as the database's explosion sees it; the 3-D accessory kind implements it.
class ElemAccessoire3D {
public:
  virtual ~ElemAccessoire3D() = default;
  // The library database the accessory places, null when there is none.
  virtual BaseDD* GetAccBase() = 0;
  // Repetition counts along the first and second steps.
  virtual std::uint32_t GetNbRepX() const = 0;
  virtual std::uint32_t GetNbRepY() const = 0;
  // Placement of copy (i, j) of the library, s being the scale vector of the holding database.
  virtual void GetMatriceTrans(TMatrice4* m, std::uint32_t i, std::uint32_t j, XVecteur3 s) const = 0;
};

// A 2-D symbol whose content can be recomputed from its library document; the 2-D symbol kind
// implements it.
class ElemSymbole2D {
public:
  // What a refill came to: done, or why the symbol kept the content it had.
  enum class Recalcul : std::uint8_t {
    kFait,
    kSansBibliotheque,  // its library document is not loaded or could not be read
    kSansDessin,        // its drawing is no longer in the library
    kImage,             // it shows an image file, read again whenever it is drawn
    kMemoire,           // no room for its content or the hidden-line run
    kArrete,            // the hidden-line run was stopped or could not run
    kCopie,             // it copies a plan drawing, refilled only when every symbol is
  };

  virtual ~ElemSymbole2D() = default;
  virtual Recalcul RecalculPers() const = 0;
  // Whether the symbol shows an image file rather than a library document's drawing.
  virtual bool EstImage() const = 0;
};

// What a refill of a database's 2-D symbols did: how many it refilled, and each symbol it left as it
// was (its identifier) with the reason.
struct RapportRecalculAcc2 {
  std::uint32_t faits = 0;
  std::vector<std::pair<std::uint32_t, ElemSymbole2D::Recalcul>> sautes;
};

// Refills the database's 2-D symbols that show a view computed from a library (every symbol with
// force) and reports on each symbol: BaseDD::RecalculAcc2 with its report.
RapportRecalculAcc2 RecalculSymboles2D(BaseDD& base, std::uint8_t force);
