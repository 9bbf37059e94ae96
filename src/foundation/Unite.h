// Length units: how a length in database units (1/100 mm) is written as text and read back.
#pragma once

#include "foundation/EValue.h"
#include "foundation/ListeTrier.h"
#include "foundation/TMemo.h"

#include <cstddef>
#include <cstdint>

class TKuvFile;
struct PredefinedUnit;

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
  // Whether a typed text is a length PouceToNum reads whole: at least one digit, and besides
  // digits, a leading sign, blanks, decimal separators and fraction bars only the unit's own marks.
  // PouceToNum itself reads any text, taking what it cannot read as 0.
  bool EstLisible(const char* text) const;
  // The decimal separator the unit writes between whole units and their decimals (its mid text
  // when that is a lone comma or point), or 0 for a unit that writes no decimals that way.
  char MarqueDecimale() const;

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
  // Sets every field from one of the predefined units.
  void SetAll(const PredefinedUnit& unit);
  // The inch units with fractions of 1/d inch; withFeet adds the foot part.
  void SetInchFraction(int16_t d, bool withFeet);
};

// One unit of the unit list: an erased mark and the unit.
class ElemUnite : public ElemListe {
public:
  // Bytes of a stored record: the erased mark, then the unit.
  static constexpr int32_t kTailleDisque = 1 + Unite::kTailleDisque;

  ElemUnite();

  // The unit's name, cut to 255 characters.
  void GetName(char* name) override;
  bool EstEffacable() override;
  std::int16_t Effacer() override;
  // 0 for the unit the application preferences hold as current, 1 for every other.
  std::int16_t IsNotUsed(void* owner) override;
  // The unit dialog; non-zero when the user confirmed, the record then holding the edited unit.
  std::int16_t Edit() override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;

  Unite* GetUnitePtr() { return &fUnite; }

private:
  std::uint8_t fEfface;
  Unite fUnite;
};

// The sorted list of units kept in the application preferences: the predefined ones and the
// user's own.
class UniteListe : public ListeTrier {
public:
  // Adds a unit through the unit dialog, starting from the active document's current unit.
  std::uint32_t DialAdd() override;
  // Adds a unit through the unit dialog, starting from start (the default unit when null). The
  // identifier of the unit added or of the equal entry the user chose instead; 0 when nothing was
  // added or chosen.
  std::uint32_t DialAddFrom(const Unite* start);
  // Reads the list chunk after its tag; on a failure the list stays as it was.
  std::int16_t ReadListe(TKuvFile* file) override;

  // Adds the 26 predefined units in order; 1 when the list could not take one more (the units
  // added so far stay), else 0.
  std::int16_t AddSomeUnit();
  // Adds a record holding a copy of u; its identifier, 0 when no record could be had.
  std::uint32_t StoreUnite(const Unite* u);
};

// What the unit list needs from the widget kit and the shell: the unit dialog and the active
// document's unit. The application registers its implementation at start-up; until then the
// dialog answers "not confirmed" and changes nothing, and there is no active document.
class UniteServices {
public:
  virtual ~UniteServices() = default;
  // The modal unit dialog on record's unit; stores the edited unit back on OK. Non-zero when the
  // user confirmed.
  virtual std::int16_t EditUnite(ElemUnite* record) = 0;
  // The current length unit of the document of the application's active window; null when there
  // is no such document or it has no unit.
  virtual const Unite* ActiveDocumentUnite() = 0;
};

// Makes services the implementation used from now on (null withdraws it); the previous one.
UniteServices* RegisterUniteServices(UniteServices* services);
UniteServices* GetUniteServices();

// What the unit list needs from the application preferences, which live in the database layer and
// register their answer there; until then no unit is current.
class UnitePreferences {
public:
  virtual ~UnitePreferences() = default;
  // The identifier, in the application's unit list, of the current unit; 0 when none.
  virtual std::uint32_t CurrentUniteID() = 0;
};

UnitePreferences* RegisterUnitePreferences(UnitePreferences* preferences);
UnitePreferences* GetUnitePreferences();
