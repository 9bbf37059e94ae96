// What a pick volume asks of the engine: the plane mask around its line of sight.
#pragma once

#include <memory>

class EqListe;
class Viseur;

// The planes that bound a pick volume, as the engine builds them; the engine's questions on the
// volume read them back.
class ViseurMasque {
public:
  virtual ~ViseurMasque() = default;
  // The occluder list the questions ask (inside the volume '__CA'); null when the mask holds none.
  virtual EqListe const* GetListe() const { return nullptr; }
};

// Builds the mask of a pick volume from its mode, observer, target and tolerance. The engine
// registers it at start-up (platform::Registration<ViseurMaskBuilder>); until then every volume
// stays not ready.
class ViseurMaskBuilder {
public:
  virtual ~ViseurMaskBuilder() = default;
  // The mask of sight, whose mode is one of 1 to 7; null when it cannot be made.
  virtual std::unique_ptr<ViseurMasque> CalculMasque(Viseur const& sight) = 0;
};
