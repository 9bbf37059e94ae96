// The element database of a document: element records by value, with their operation numbers.
#pragma once

#include "foundation/Liste.h"

#include <cstdint>

class ElemBase;
class LCalque;
class ProcAction;

// The element list of one document. Every element is made by reserving its record (GetNouveau),
// building it in place, initialising it and adding it (AjouterElement). The database stamps
// elements with operation numbers and holds the layer list and the imposed drawing colour.
class BaseDD : public Liste {
public:
  static constexpr std::uint32_t kType = 'BDD ';

  BaseDD();
  ~BaseDD() override;

  // Starts the element list and its layer list; a memory code.
  std::int16_t IBaseDD(void* owner);

  // Locked room for an element of size bytes at the end of the records; null when there is none.
  void* GetNouveau(std::uint32_t size) { return Liste::GetNouveau(size); }
  // Adds the element built where GetNouveau pointed: its ID, birth stamp and capacity, and the use
  // counts of the elements its history names. -1 when the list cannot grow (nothing changed).
  std::int16_t AjouterElement(ElemBase* e, std::uint8_t undo, std::uint8_t hold);
  // Locked element id, null when there is none.
  ElemBase* GetElem(std::uint32_t id);
  // Runs the visitor's operation on every element it accepts, in ID order.
  std::int16_t Do(ProcAction& p);

  std::uint32_t GetNOFonc() const { return fNOFonc; }
  void SetNOFonc(std::uint32_t n) { fNOFonc = n; }
  std::uint32_t GetLastUndoFonc() const { return fLastUndoFonc; }
  LCalque* GetListeCalque() const { return fCalques; }

  // The colour a selected family is drawn in while it is drawn.
  std::uint8_t GetImposeCouleur() const { return fImposeCouleur; }
  std::uint32_t GetCouleurImposee() const { return fCouleurImposee; }
  void SetImposeCouleur(std::uint8_t on, std::uint32_t colour)
  {
    fImposeCouleur = on;
    fCouleurImposee = colour;
  }

private:
  std::uint32_t fNOFonc = 1;
  std::uint32_t fLastUndoFonc = 1;
  std::uint8_t fUndoHold = 0;
  LCalque* fCalques = nullptr;
  std::uint8_t fImposeCouleur = 0;
  std::uint32_t fCouleurImposee = 0;
};
