// The hatch style record: line hatching, brush fill or vector pattern, and its stored layout.
#pragma once

#include "foundation/Liste.h"
#include "foundation/XPoint.h"
#include "platform/system/Registration.h"

#include <cstdint>

class BaseDD;
class TKuvDoc;

// A named hatch style; outlines refer to one by its identifier in their database's list (their brush).
class StyleHachure : public SElemListe {
public:
  static constexpr std::size_t kTailleNom = 32;
  static constexpr std::size_t kTailleTexte = 32;
  static constexpr std::uint32_t kMaxSegments = 10;
  static constexpr std::uint32_t kNbValeurs = 6;
  // Bytes of a stored style without its segments, and per segment.
  static constexpr std::int32_t kDiskSize = 159;
  static constexpr std::int32_t kDiskSegment = 48;
  static constexpr std::uint8_t kVersion = 2;

  // Kinds.
  static constexpr std::uint8_t kHachure = 1;
  static constexpr std::uint8_t kBrosse = 2;
  static constexpr std::uint8_t kMotifVecteur = 3;

  StyleHachure();

  // Kind 1 with these values; the name only when one is given. 0.
  std::int16_t IHachure(const char* name, double angle, double step, double offset, std::int16_t texture,
                        std::int16_t thickness, std::uint32_t colour);
  // Kind 3 with n segments from 2 n points (start, end ...); at most 10 are kept. 0.
  std::int16_t IPatternVectorielle(const char* name, std::uint32_t n, XPoint2 const* points);
  // Kind 3 with the text, its value and the six pattern values. 0.
  std::int16_t ITexte(const char* name, const char* text, std::uint32_t value, double const (&values)[kNbValeurs]);
  // Copies every value of other but its deleted mark, identifier and use count. 0.
  std::int16_t IStyleHachure(StyleHachure const& other);

  void GetName(char* name) override;
  // At most 31 characters kept, the field padded with zeros.
  void SetName(const char* name) override;
  bool EstEffacable() override { return fEfface != 0; }
  std::int16_t Effacer() override;
  // The hatch-style dialog, with the document of the active window.
  std::int16_t Edit() override;
  // Counts the outlines and the rooms of the database (a BaseDD) whose brush is this style.
  void MAJNbUsed(void* base) override;
  std::int16_t IsNotUsed(void* base) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override { total += kDiskSize + kDiskSegment * std::int32_t(fNbSegments); }

  // The style's colour, or the colour the database imposes while own is 0 and it imposes one.
  std::uint32_t GetCouleur(BaseDD const* base, std::uint8_t own) const;

  std::uint8_t GetVersion() const { return fVersion; }
  std::uint8_t GetKind() const { return fKind; }
  void SetKind(std::uint8_t kind) { fKind = kind; }
  void SetAngle(double angle) { fAngle = angle; }
  void SetEspacement(double step) { fEspacement = step; }
  void SetDecalage(double offset) { fDecalage = offset; }
  void SetTexture(std::int16_t lineType) { fTexture = lineType; }
  void SetEpaisseur(std::int16_t thickness) { fEpaisseur = thickness; }
  double GetAngle() const { return fAngle; }
  double GetEspacement() const { return fEspacement; }
  double GetDecalage() const { return fDecalage; }
  std::int16_t GetTexture() const { return fTexture; }
  std::int16_t GetEpaisseur() const { return fEpaisseur; }
  std::uint32_t GetCouleurStyle() const { return fCouleur; }
  void SetCouleur(std::uint32_t colour) { fCouleur = colour; }
  std::uint32_t GetBrosse() const { return fBrosse; }
  void SetBrosse(std::uint32_t brush) { fBrosse = brush; }
  const char* GetTexte() const { return fTexte; }
  std::uint32_t GetValeurTexte() const { return fValeurTexte; }
  double GetValeur(std::uint32_t i) const { return i < kNbValeurs ? fValeurs[i] : 0.0; }
  std::uint32_t GetNbSegments() const { return fNbSegments; }
  // Segment i's ends in cell coordinates; (0, 0) beyond the count.
  void GetSegment(std::uint32_t i, XPoint2& start, XPoint2& end) const;

private:
  std::uint8_t fEfface = 0;
  std::uint8_t fVersion = kVersion;
  std::uint8_t fKind = kHachure;
  char fNom[kTailleNom] = {};
  double fAngle;
  double fEspacement = 20000.0;
  double fDecalage = 0.0;
  std::int16_t fTexture = 0;
  std::int16_t fEpaisseur = 0;
  std::uint32_t fCouleur;
  std::uint32_t fBrosse = 0;
  char fTexte[kTailleTexte] = {};
  std::uint32_t fValeurTexte = 1;
  double fValeurs[kNbValeurs] = {50000.0, 50000.0, 0.0, 0.0, 50000.0, 50000.0};
  std::uint32_t fNbSegments = 0;
  XPoint2 fSegments[kMaxSegments][2] = {};
};

// The hatch-style dialog of the widget kit; until one is registered no style is confirmed.
class StyleHachureDialog {
public:
  virtual ~StyleHachureDialog() = default;
  // Edits style in place; true when the user confirmed.
  virtual bool Edit(TKuvDoc* doc, StyleHachure& style) = 0;
};

using StyleHachureDialogRegistration = platform::Registration<StyleHachureDialog>;
