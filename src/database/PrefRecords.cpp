// The snap switches and the display defaults: defaults, mask, stored forms.
#include "database/PrefRecords.h"

#include "database/ParamFields.h"
#include "foundation/Fontes.h"

// Holds the snap switches and the display defaults, and fixes the order in which their fields are
// stored. Each class names its stored fields once, in VisitStored, and the read, write and size
// helpers walk that one list, so the three stay in step. A tool can set most switches at once
// through a mask.
PrefSnap::PrefSnap()
    : fHist(0),
      fSnap(0),
      fXSnap(0),
      fOSnap(0),
      fSnapExtremite(1),
      fLSnap(0),
      fPSnap(0),
      fSnapOuverture(0),
      fSnapGreen1(0),
      fSnapGreen2(0),
      fZSnap(0),
      fSnapPointOuverture(0),
      fFly(1),
      fAutoHist(1),
      fVSnap(0)
{
}

std::int16_t PrefSnap::IPrefSnap(std::uint32_t mask)
{
  // A mask of 0x12 has bits 1 and 4, so fSnap and fSnapExtremite become 1 and the other masked
  // switches 0.
  auto bit = [mask](std::uint32_t b) -> std::uint8_t { return (mask & b) ? 1 : 0; };
  fHist = bit(kMaskHist);
  fSnap = bit(kMaskSnap);
  fXSnap = bit(kMaskXSnap);
  fOSnap = bit(kMaskOSnap);
  fSnapExtremite = bit(kMaskExtremite);
  fLSnap = bit(kMaskLSnap);
  fPSnap = bit(kMaskPSnap);
  fZSnap = bit(kMaskZSnap);
  fSnapOuverture = bit(kMaskOuverture);
  fSnapPointOuverture = bit(kMaskPointOuverture);
  fSnapGreen1 = bit(kMaskGreen1);
  fSnapGreen2 = bit(kMaskGreen2);
  fVSnap = bit(kMaskVSnap);
  return 0;
}

template <class Walker>
void PrefSnap::VisitStored(Walker& w)
{
  // This order is the file layout; moving a line changes how existing files read.
  w.Field(fHist);
  w.Field(fSnap);
  w.Field(fXSnap);
  w.Field(fOSnap);
  w.Field(fSnapExtremite);
  w.Field(fLSnap);
  w.Field(fPSnap);
  w.Field(fZSnap);
  w.Field(fFly);
  w.Field(fAutoHist);
}

std::int16_t PrefSnap::Read(TKuvFile* file)
{
  std::int16_t err = ReadStored(*this, file);
  if (err == 0)
    fSnapOuverture = fSnapGreen1 = fSnapGreen2 = fSnapPointOuverture = fVSnap = 0;
  return err;
}

std::int16_t PrefSnap::Write(TKuvFile* file)
{
  return WriteStored(*this, file);
}

void PrefSnap::DoNeedDiskSpace(std::int32_t& total)
{
  SizeStored(*this, total);
}

PrefAff::PrefAff() : fModes{}, fAuto(1), fForceCouleur(0), fCouleur(ColorFromClut(0)) {}

template <class Walker>
void PrefAff::VisitStored(Walker& w)
{
  for (std::int32_t& mode : fModes)
    w.Field(mode);
  // Twelve modes take 48 bytes and the two flags 2, which leaves 12 of kDiskSize for the colour.
  w.Field(fAuto);
  w.Field(fForceCouleur);
  w.Field(fCouleur);
}

template class StoredRecord<PrefAff>;
