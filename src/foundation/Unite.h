// Length units: how a length in database units (1/100 mm) is written as text and read back.
#pragma once

#include "foundation/EValue.h"
#include "foundation/TMemo.h"

#include <cstddef>
#include <cstdint>

class TKuvFile;

// A display format for lengths: up to three whole parts (big, mid, small), each followed by its
// text, with an optional fraction, zero padding and show-zero options.
class Unite : public TObject {
public:
  // Bytes of the display text NumToPouce writes by default (255 characters and the terminator).
  static constexpr size_t kTailleTexte = 256;
  // Answered for a unit whose step or small multiplier is zero (or a step that is not a positive
  // number): such a unit can neither write nor read a length.
  static constexpr int16_t kErrUniteInvalide = -50;
  // Bytes of a stored unit.
  static constexpr int32_t kTailleDisque = 10341;

  Unite();
  explicit Unite(int16_t kind);
  Unite(const Unite& other);
  Unite& operator=(const Unite& other);

  // Makes this unit a copy of other, keeping the first four characters of each part text; the
  // centimetre unit when other is null.
  void IUnite(const Unite* other);

  void Initcm();
  void Initmm();
  void Init2cm();
  void Initmm_100();
  void Initm100();
  void Initm1000();
  void InitDemicm();
  void InitPouce3(int16_t d);
  void InitPouce2(int16_t d);
  void InitPiedPouce();
  void InitPied1000();
  void InitPouce100();

  const char* GetNamePtr() const { return fNom.GetPtr(); }

  // True when the unit can convert lengths: a positive step and a non-zero small multiplier.
  bool EstValide();

  // Writes length x (database units) as display text into out, which holds size bytes; the text
  // is cut to fit. A fraction unit updates its show-zero options. An invalid unit writes an empty
  // text and answers kErrUniteInvalide.
  int16_t NumToPouce(double x, char* out, size_t size = kTailleTexte);
  // Reads display text into *x (database units); the text is not changed. An invalid unit leaves
  // *x alone and answers kErrUniteInvalide.
  int16_t PouceToNum(const char* text, double* x);

  int16_t Read(TKuvFile* file);
  int16_t Write(TKuvFile* file);
  void DoNeedDiskSpace(int32_t& total);

  // The fields, in stored order; the unit dialog edits them in place.
  EVStr fNom;
  EVStr fTexteFin;     // after everything, in fraction units (the inch mark)
  EVStr fTextePetit;   // after the small part (fraction bar, or the unit mark)
  EVStr fTexteMoyen;   // after the mid part (decimal comma, inch mark, blank before a fraction)
  EVStr fTexteGrand;   // after the big part (foot mark and blank)
  ELong fMultPetit;    // small part shown = remainder times this
  ELong fPetitParMoyen;  // smallest steps per mid unit; 0: no mid part
  ELong fMoyenParGrand;  // mid units per big unit; 0: no big part
  EReel fPas;          // the smallest step, in millimetres
  ELong fFraction;     // denominator of the fractions; 0: no fraction
  int16_t fGenre;
  uint8_t fCzr0;       // small part padded with zeros and read as decimals
  uint8_t fCzr1;       // the same for the mid part
  uint8_t fAzr0;       // show the small part at all (not used by fraction units)
  uint8_t fAzr1;       // show the small part even when 0
  uint8_t fAzr2;       // show the mid part even when 0
  uint8_t fAzr3;       // show the big part even when 0
  uint8_t fOption7;

private:
  void CopyFields(const Unite& other);
  // Sets every field from one row of the predefined units (part texts in the order end, small,
  // mid, big; options in the order czr0, czr1, azr0, azr1, azr2, azr3, seventh).
  void SetAll(const char* name, const char* end, const char* small, const char* mid,
              const char* big, int32_t smallPerMid, int32_t midPerBig, double step,
              int32_t fraction, const uint8_t (&options)[7]);
};
