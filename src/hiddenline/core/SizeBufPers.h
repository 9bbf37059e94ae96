// One element's estimate of the run-buffer bytes its engine objects, occluders and volumes take.
#pragma once

#include <cstdint>

// Eight byte counts, kind by kind, summed into the run's buffer estimate before the buffer is reserved.
class SizeBufPers {
public:
  void SetTailleVol(std::uint32_t n) { fVol = n; }
  void SetTailleMasque(std::uint32_t n) { fMasque = n; }
  void SetTailleCoupe(std::uint32_t n) { fCoupe = n; }
  void SetTailleSeg(std::uint32_t n) { fSeg = n; }
  void SetTailleFac(std::uint32_t n) { fFac = n; }
  void SetTailleCer(std::uint32_t n) { fCer = n; }
  void SetTaillePnt(std::uint32_t n) { fPnt = n; }
  std::uint32_t GetTailleVol() const { return fVol; }
  std::uint32_t GetTailleMasque() const { return fMasque; }
  std::uint32_t GetTailleCoupe() const { return fCoupe; }
  std::uint32_t GetTailleSeg() const { return fSeg; }
  std::uint32_t GetTailleFac() const { return fFac; }
  std::uint32_t GetTailleCer() const { return fCer; }
  std::uint32_t GetTaillePnt() const { return fPnt; }
  std::uint32_t GetTailleGroupe() const { return fGroupe; }

  void RAZTailleGroupe() { fGroupe = 0; }
  // One more object-group header.
  void IncTailleGroupe();
  // The object counts (segments, faces, arcs, points, groups) to 0; volume, mask and section stay.
  void RAZTailleObj();
  void Inc(SizeBufPers const& other);
  void Multiplie(std::int32_t factor);
  // The sum of the eight counts, in 64 bits so that a huge element never wraps round to a small one.
  std::uint64_t GetSize() const;

private:
  std::uint32_t fVol = 0;
  std::uint32_t fMasque = 0;
  std::uint32_t fCoupe = 0;
  std::uint32_t fSeg = 0;
  std::uint32_t fFac = 0;
  std::uint32_t fCer = 0;
  std::uint32_t fPnt = 0;
  std::uint32_t fGroupe = 0;
};
