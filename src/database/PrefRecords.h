// The snap switches and the display defaults of a document's preferences.
#pragma once

#include "database/Param.h"
#include "foundation/EValue.h"

#include <cstdint>

class TKuvFile;

// The document's snap switches, each 0 or 1. Ten are stored; the working-plane crossings, the
// vertical projection and the two opening snaps that tools set are not, and read back as 0.
class PrefSnap : public FoncParam {
public:
  // Bits of the mask a tool gives IPrefSnap, one per switch that has one.
  enum MaskBit : std::uint32_t {
    kMaskHist = 1u << 0,
    kMaskSnap = 1u << 1,
    kMaskXSnap = 1u << 2,
    kMaskOSnap = 1u << 3,
    kMaskExtremite = 1u << 4,
    kMaskLSnap = 1u << 5,
    kMaskPSnap = 1u << 6,
    kMaskZSnap = 1u << 7,
    kMaskOuverture = 1u << 8,
    kMaskPointOuverture = 1u << 9,
    kMaskGreen1 = 1u << 10,
    kMaskGreen2 = 1u << 11,
    kMaskVSnap = 1u << 12,
  };

  // Picture buttons that show the switches, and the snap page's check box of fFly.
  enum Control : std::uint32_t {
    kControlHist = 'HIST',
    kControlSnap = 'SNAP',
    kControlXSnap = 'SNPX',
    kControlOSnap = 'SNPO',
    kControlExtremite = 'SNPK',
    kControlLSnap = 'SNPL',
    kControlPSnap = 'SNPP',
    kControlGreen1 = 'SNPI',
    kControlGreen2 = 'SNPY',
    kControlZSnap = 'SNPZ',
    kControlFly = 'flye',
    kControlAutoHist = 'AHIS',
    kControlVSnap = 'SNPV',
  };

  static constexpr std::int32_t kDiskSize = 10;

  PrefSnap();

  // Sets every switch that has a mask bit from that bit; fFly and fAutoHist stay. 0.
  std::int16_t IPrefSnap(std::uint32_t mask);

  void SwapHist() { Swap(fHist); }
  void SwapSnap() { Swap(fSnap); }
  void SwapXSnap() { Swap(fXSnap); }
  void SwapOSnap() { Swap(fOSnap); }
  void SwapSnapExtremite() { Swap(fSnapExtremite); }
  void SwapLSnap() { Swap(fLSnap); }
  void SwapPSnap() { Swap(fPSnap); }
  void SwapSnapGreen1() { Swap(fSnapGreen1); }
  void SwapSnapGreen2() { Swap(fSnapGreen2); }
  void SwapZSnap() { Swap(fZSnap); }
  void SwapVSnap() { Swap(fVSnap); }
  void SwapAutoHist() { Swap(fAutoHist); }

  // The stored switches; a failed read answers its code and changes nothing.
  std::int16_t Read(TKuvFile* file);
  std::int16_t Write(TKuvFile* file);
  void DoNeedDiskSpace(std::int32_t& total);

  template <class Walker>
  void VisitStored(Walker& w);

  std::uint8_t fHist;  // record construction history
  std::uint8_t fSnap;  // snapping on
  std::uint8_t fXSnap;  // intersections
  std::uint8_t fOSnap;  // on an element
  std::uint8_t fSnapExtremite;  // end points
  std::uint8_t fLSnap;  // on an object
  std::uint8_t fPSnap;  // element points
  std::uint8_t fSnapOuverture;  // opening points, set by tools
  std::uint8_t fSnapGreen1;  // working-plane crossings
  std::uint8_t fSnapGreen2;
  std::uint8_t fZSnap;  // Z projection
  std::uint8_t fSnapPointOuverture;  // points on an opening, set by tools
  std::uint8_t fFly;  // snap while the pointer moves
  std::uint8_t fAutoHist;  // automatic history replay
  std::uint8_t fVSnap;  // vertical projection

private:
  static void Swap(std::uint8_t& s) { s = s ? 0 : 1; }
};

// The display defaults of a document: how each element family is shown, and the forced colour.
class PrefAff : public StoredRecord<PrefAff> {
public:
  static constexpr int kFamilles = 12;
  enum Mode : std::int32_t { kComplet = 0, kSimplifie = 1, kCache = 2 };

  enum Control : std::uint32_t {
    kControlAuto = 'auto',
    kControlForceCouleur = 'fcol',
    kControlCouleur = 'coul',
  };

  static constexpr std::int32_t kDiskSize = 62;

  PrefAff();

  template <class Walker>
  void VisitStored(Walker& w);

  std::int32_t fModes[kFamilles];
  std::uint8_t fAuto;  // redraw after a display change
  std::uint8_t fForceCouleur;  // one colour for every element
  EULong fCouleur;
};
