// The text style record: font, face, height, line pitch, stretch, attach point and frame of texts.
#pragma once

#include "foundation/Liste.h"
#include "platform/graphics/Text.h"

#include <cstdint>

class TKuvDoc;

// A named text style; texts and dimension styles refer to one by its identifier in the database's list.
class StyleTexte : public SElemListe {
public:
  static constexpr std::size_t kTailleNom = 32;
  static constexpr std::size_t kTaillePolice = 64;
  static constexpr char kPlateFormeMac = 'M';
  static constexpr char kPlateFormeDos = 'D';
  // Bytes of a stored style.
  static constexpr std::int32_t kDiskSize = 190;

  StyleTexte();

  // Copies every value but the deleted mark and the version.
  void IStyleTexte(StyleTexte& src);
  // Sets the values (font names cut to 63 characters), then the name, so that an automatic name
  // shows the new values; answers 0.
  std::int16_t IStyleTexte(const char* name, double height, double pitch, double ratio, std::int16_t face,
                           std::int16_t attach, std::int16_t frame, const char* mac, const char* dos);

  void GetName(char* name) override;
  // A name that is missing, empty or begins with '[' is replaced by the automatic name.
  void SetName(const char* name) override;
  bool EstEffacable() override { return fEfface != 0; }
  std::int16_t Effacer() override;
  // The text-style dialog (view 1045) on doc; without one, on the active window's document.
  std::int16_t Edit(TKuvDoc* doc);
  std::int16_t Edit() override { return Edit(nullptr); }
  // Counts the texts of the database (a BaseDD) that use the style.
  void MAJNbUsed(void* base) override;
  std::int16_t IsNotUsed(void* base) override;
  // The stored record; a deleted style is written with height and pitch 0 and read back deleted.
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override { total += kDiskSize; }

  // 'M' or 'D' answer 0; anything else answers −1 and changes nothing.
  std::int16_t SetPlateForme(char platform);
  char GetPlateForme() const { return fPlateForme; }
  void SetHauteurTexte(double height) { fHauteur = height; }
  void SetInterligne(double pitch) { fInterligne = pitch; }
  void SetLargeurSurHauteur(double ratio) { fLargeurSurHauteur = ratio; }
  void SetFace(std::int16_t face) { fFace = face; }
  void SetAttachPt(std::int16_t attach) { fAttachPt = attach; }
  void SetTypeEncadrement(std::int16_t frame) { fTypeEncadrement = frame; }
  double GetHauteurTexte() const { return fHauteur; }
  double GetInterligne() const { return fInterligne; }
  double GetLargeurSurHauteur() const { return fLargeurSurHauteur; }
  std::int16_t GetFace() const { return fFace; }
  std::int16_t GetAttachPt() const { return fAttachPt; }
  std::int16_t GetTypeEncadrement() const { return fTypeEncadrement; }
  std::uint8_t GetVersion() const { return fVersion; }

  // The DOS font name for platform 'D' (0: the style's own platform), else the Mac one.
  const char* GetPoliceName(char platform) const;
  // Sets the font name chosen the same way; −1 and no change for a name of more than 63 characters.
  std::int16_t SetPoliceName(const char* name, char platform);

  // 1 when the two styles differ in name, sizes, face, attach point, frame or font names.
  std::int16_t operator!=(const StyleTexte& other) const;

private:
  void SetAutomaticName();

  std::uint8_t fEfface = 0;
  std::uint8_t fVersion = 1;
  char fNom[kTailleNom] = {};
  char fPlateForme = kPlateFormeMac;
  double fHauteur = 20000.0;
  double fInterligne = 5000.0;
  double fLargeurSurHauteur = 1.0;
  std::int16_t fFace = 0;
  std::int16_t fAttachPt = 1;
  std::int16_t fTypeEncadrement = 1;
  char fPoliceMac[kTaillePolice] = {};
  char fPoliceDos[kTaillePolice] = {};
};

// The style of the platform's text layout for a text style: its own font and its faces at size points
// (outline and shadow have no counterpart).
platform::TextStyle StyleSysteme(StyleTexte const& style, double size);
