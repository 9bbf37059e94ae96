// The dimension style record: terminators, extension value, text style, unit and drawing flags.
#pragma once

#include "foundation/Liste.h"
#include "foundation/XPoint.h"

#include <cstdint>

class TKuvDoc;

// What a dimension style's use count reads of a dimension: the style it refers to. Dimensions
// implement it beside their element base.
class CotationStyleUse {
public:
  virtual ~CotationStyleUse() = default;
  // The 1-based identifier of the dimension's style in its database's list.
  virtual std::uint32_t GetStyleCotIndex() const = 0;
};

// A named dimension style; dimensions refer to one by its identifier in the database's list.
class StyleCotation : public SElemListe {
public:
  static constexpr std::size_t kTailleNom = 32;
  // Bytes of a stored style.
  static constexpr std::int32_t kDiskSize = 48;

  // Flags.
  static constexpr std::uint16_t kLignesAttache = 0x1;    // witness lines are drawn
  static constexpr std::uint16_t kTextePerpendiculaire = 0x2;  // text across the dimension line
  static constexpr std::uint16_t kTexteHorizontal = 0x4;  // kept and edited, drawn no differently
  static constexpr std::uint16_t kCumulee = 0x100;        // each span measured from point 0
  static constexpr std::uint16_t kRadiale = 0x200;        // line from the centre to the extremity
  static constexpr std::uint16_t kDepuisCercle = 0x400;   // radial line starting on the circle
  static constexpr std::uint16_t kTexteLisible = 0x1000;  // text frame turned when it reads backwards

  StyleCotation();

  // Copies every value but the deleted mark.
  void IStyleCotation(const StyleCotation& src);

  void GetName(char* name) override;
  // A name that is missing, empty or begins with '[' is replaced by the automatic name.
  void SetName(const char* name) override;
  bool EstEffacable() override { return fEfface != 0; }
  std::int16_t Effacer() override;
  // The dimension-style dialog (view 1044) on doc; without one, on the active window's document.
  std::int16_t Edit(TKuvDoc* doc);
  std::int16_t Edit() override { return Edit(nullptr); }
  // Counts the dimensions of the database (a BaseDD) that use the style.
  void MAJNbUsed(void* base) override;
  std::int16_t IsNotUsed(void* base) override;
  // The stored record; the unit index is not stored and reads back as 0.
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override { total += kDiskSize; }

  // True when every bit of mask is set.
  bool Is(std::uint16_t mask) const { return (fFlags & mask) == mask; }
  void SetFlag(std::uint16_t mask, std::uint8_t on);
  void SetFlags(std::uint16_t flags) { fFlags = flags; }
  void SetExt1Type(std::int16_t kind) { fExt1Type = kind; }
  void SetExt2Type(std::int16_t kind) { fExt2Type = kind; }
  void SetExtVal(double value) { fExtVal = value; }
  void SetUniteIndex(std::int16_t unit) { fUniteIndex = unit; }
  void SetStyleTexteIndex(std::uint32_t index) { fStyleTexteIndex = static_cast<std::int16_t>(index); }
  std::uint16_t GetFlags() const { return fFlags; }
  std::int16_t GetExt1Type() const { return fExt1Type; }
  std::int16_t GetExt2Type() const { return fExt2Type; }
  double GetExtVal() const { return fExtVal; }
  std::int16_t GetUniteIndex() const { return fUniteIndex; }
  std::int16_t GetStyleTexteIndex() const { return fStyleTexteIndex; }

  // The attach point of span texts: 7 for texts across the line, else 8.
  std::int16_t GetAttachPt() const { return Is(kTextePerpendiculaire) ? 7 : 8; }
  // The width vector of texts in the text frame: (v, 0), or (0, −v) across the line, v being the
  // extension value (1 when it is 0).
  XVecteur2 GetDirTexte() const;

private:
  void SetAutomaticName();

  std::uint8_t fEfface = 0;
  char fNom[kTailleNom] = {};
  std::int16_t fExt1Type = 1;
  std::int16_t fExt2Type = 1;
  double fExtVal = 15000.0;
  std::int16_t fUniteIndex = 0;
  std::uint16_t fFlags = 0;
  std::int16_t fStyleTexteIndex = 1;
};

// The labels of a terminator kind in automatic names, at the start and at the far end of a
// dimension; "?" for kinds no terminator has.
const char* LabelExtremiteDebut(std::int16_t kind);
const char* LabelExtremiteFin(std::int16_t kind);
