// One element's run-buffer estimate.
#include "hiddenline/core/SizeBufPers.h"

#include "hiddenline/core/PersGroupe.h"

#include <algorithm>
#include <limits>

namespace {

// Counts saturate instead of wrapping: an estimate that no longer fits says "too large", never "small".
std::uint32_t Sature(std::uint64_t n)
{
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, std::numeric_limits<std::uint32_t>::max()));
}

}  // namespace

void SizeBufPers::IncTailleGroupe()
{
  // One operand is widened first, so the sum reaches Sature before it can wrap.
  fGroupe = Sature(std::uint64_t{fGroupe} + PersGroupe::EvalueTaille());
}

void SizeBufPers::RAZTailleObj()
{
  fSeg = fFac = fCer = fPnt = fGroupe = 0;
}

void SizeBufPers::Inc(SizeBufPers const& o)
{
  // In 64 bits, 4294967290 + 10 gives 4294967300 and is cut to 4294967295; a 32-bit sum would wrap
  // to 4.
  fVol = Sature(std::uint64_t{fVol} + o.fVol);
  fMasque = Sature(std::uint64_t{fMasque} + o.fMasque);
  fCoupe = Sature(std::uint64_t{fCoupe} + o.fCoupe);
  fSeg = Sature(std::uint64_t{fSeg} + o.fSeg);
  fFac = Sature(std::uint64_t{fFac} + o.fFac);
  fCer = Sature(std::uint64_t{fCer} + o.fCer);
  fPnt = Sature(std::uint64_t{fPnt} + o.fPnt);
  fGroupe = Sature(std::uint64_t{fGroupe} + o.fGroupe);
}

void SizeBufPers::Multiplie(std::int32_t factor)
{
  // A negative factor counts as 0 and clears all the counts; cast directly, it would become a huge
  // one.
  std::uint64_t const k = factor < 0 ? 0 : static_cast<std::uint64_t>(factor);
  // The largest product, (2^32 - 1) * (2^31 - 1), still fits in 64 bits, so Sature sees the exact
  // value.
  for (std::uint32_t* n : {&fVol, &fMasque, &fCoupe, &fSeg, &fFac, &fCer, &fPnt, &fGroupe})
    *n = Sature(*n * k);
}

std::uint64_t SizeBufPers::GetSize() const
{
  return std::uint64_t{fVol} + fMasque + fCoupe + fSeg + fFac + fCer + fPnt + fGroupe;
}
