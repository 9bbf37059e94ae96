// The room element: an outline with a label template and a mean height, its area, volume and
// perimeter texts, its label and its replay with automatic detection.
#pragma once

#include "elements/drafting/Contour.h"

#include <cstdint>
#include <string>

// A closed outline that knows its area, volume and perimeter and writes them into its label.
class ContourPiece : public Contour {
public:
  static constexpr std::size_t kTailleModele = 256;
  // The bytes of the room part beyond its template's characters: length, terminator, height, reserve.
  static constexpr std::int32_t kDiskSizePiece = 43;
  static constexpr std::uint32_t kTypeAncien = 0x10B;
  // The longest label and value text, without the terminator.
  static constexpr std::size_t kLongueurMax = 255;
  // At most this many points come from automatic detection.
  static constexpr std::uint32_t kMaxPointsDetection = 100;

  // History commands.
  static constexpr std::uint32_t kPieceCoins = 1607;
  static constexpr std::uint32_t kPieceCoinsRemplie = 1617;
  static constexpr std::uint32_t kPieceAuto = 1608;
  static constexpr std::uint32_t kPieceAutoRemplie = 1618;

  ContourPiece();

  // At most 255 characters kept.
  void SetTexteBase(const char* text);
  const char* GetTexteBase() const { return fModele; }
  void SetHauteurMoyenne(double height) { fHauteurMoyenne = height; }
  double GetHauteurMoyenne() const { return fHauteurMoyenne; }

  // Cubic metres: the area times the mean height / 100 000.
  double GetVolumePiece() const;
  double GetValeurVolume() const;
  // The texts below are written into buffers of 256 bytes.
  void GetTexteVolume(char* out) const;
  void GetTexteHauteurMoyenne(char* out) const;
  // The template with ^S, ^V and ^L replaced by the area, volume and perimeter texts; out is left
  // untouched when the label would pass 255 characters.
  void GenererTexte(char* out) const;
  // The template with its place-holders replaced, however long.
  std::string EtiquetteComplete() const;
  // The record's size without history: own size, 28 per sub-element and 24 per point (2 n + 1 for
  // an arc run of n arcs).
  std::uint32_t CalculTailleSansHist() const;

  const unsigned char* GetFirstSousElem() const override;
  // The room dialog.
  std::int16_t Edit(TKuvDoc* doc) override;
  std::uint32_t GetType() const override { return elemtype::kContourPiece; }
  void GetName(char* name) override;
  std::int16_t Read(TKuvFile* file) override;
  // The older layout: the intermediate outline, then the room part.
  std::int16_t Read190606(TKuvFile* file);
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;
  // The settings record must be a ContourParam.
  void GetVElemParam(ElemParam* param) override;
  std::int16_t ExecuteHisto(Historique* h) override;
  void EffaceHistorique(std::uint32_t size) override;

  std::int16_t FCrPieceAuto(Historique* h);

private:
  std::int16_t ReadPiece(TKuvFile* file);

  char fModele[kTailleModele];
  double fHauteurMoyenne = 0.0;
  double fReserve[4] = {};
};

// Formats an area or volume value for precision mode 1 to 6 into out (256 bytes).
void GetTexteValue(double v, char* out, long mode);
