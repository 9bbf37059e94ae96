// What a 2-D symbol asks of the hidden-line engine: the visible result of a computed drawing of its
// library document, written into the symbol's own database.
#pragma once

#include "platform/system/Registration.h"

#include <cstdint>

class BaseDD;
class ElemD;

// The run that fills a symbol from a perspective, axonometric or section drawing of its library.
// The engine implements it and registers it at start-up; until then a symbol keeps its content.
class SymbolePers {
public:
  // Answers of a run.
  static constexpr std::int16_t kFait = 0;
  static constexpr std::int16_t kArrete = 1;
  static constexpr std::int16_t kMemoire = 2;

  struct Demande {
    // The library database, showing only the drawing's elements on the preset's layers.
    BaseDD* bibliotheque = nullptr;
    // The named drawing: its camera, view kind, hidden-line mode, section, working environment and
    // run settings.
    ElemD const* dessin = nullptr;
    // Monochrome lines in palette colour 0, without shading.
    bool monochrome = false;
    // The symbol's own database.
    BaseDD* destination = nullptr;
  };

  virtual ~SymbolePers() = default;
  // Runs the drawing on the library. On kFait the destination has been emptied and holds the
  // visible result, shaded when the drawing asks for it; on kArrete (stopped by the user) and
  // kMemoire it is left as it was. The run's buffers are freed in every case.
  virtual std::int16_t Calculer(Demande const& demande) = 0;
};

using SymbolePersRegistration = platform::Registration<SymbolePers>;
