// The engine's launch and quit steps.
#include "hiddenline/core/InitPers.h"

#include "foundation/BilanPers.h"
#include "foundation/LPlan.h"
#include "foundation/TMemo.h"
#include "foundation/XPlan.h"
#include "foundation/XPoint.h"
#include "hiddenline/core/Attribut.h"
#include "hiddenline/core/CoupFac.h"
#include "hiddenline/core/CoupSeg.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersGroupe.h"
#include "hiddenline/core/PersObj.h"
#include "hiddenline/core/PrmPers.h"
#include "hiddenline/core/VolPers.h"
#include "platform/system/Memory.h"

#include <algorithm>
#include <memory>

TMemo* gZoneBufPers = nullptr;

namespace {

constexpr std::uint32_t kAuxilMasque = 15000;
constexpr std::uint32_t kAuxilVolume = 10000;
constexpr std::uint64_t kPartsFixes = 25000;
// The zone is one block whose size the memory calls take in 32 bits.
constexpr std::uint64_t kMaxZonePers = 1ull << 30;

std::uint64_t gPlafond = kPlafondZonePersDefaut;

void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersApel", "Fonc. globales");
}

std::uint64_t Quatre(std::uint64_t n)
{
  return n & ~std::uint64_t{3};
}

// Cuts the locked zone: segment store 2u, face store 7u, auxiliary mask list, object group and
// volume group, each scratch object in twice its budget of real bytes.
void Decouper(char* zone, std::uint64_t z)
{
  std::uint64_t const u = (z - kPartsFixes) / 10;
  char* at = zone;
  CoupSeg::InitSurplu(at, Quatre(2 * u));
  at += Quatre(2 * u);
  CoupFac::InitSurplu(at, Quatre(7 * u));
  at += Quatre(7 * u);
  EqPers::InitAuxil(at, static_cast<std::uint32_t>(PrmPers::kOctetsParTaille * kAuxilMasque));
  if (EqPers::fAuxil)
    EqPers::fAuxil->SetTaille(kAuxilMasque);
  at += PrmPers::kOctetsParTaille * kAuxilMasque;
  PersObj::InitAuxil(at, static_cast<std::uint32_t>(PrmPers::kOctetsParTaille * Quatre(u)));
  if (PersObj::fAuxil)
    PersObj::fAuxil->SetTaille(static_cast<std::uint32_t>(Quatre(u)));
  at += PrmPers::kOctetsParTaille * Quatre(u);
  VolPers::InitAuxil(at, static_cast<std::uint32_t>(PrmPers::kOctetsParTaille * kAuxilVolume));
  if (VolPers::fAuxil)
    VolPers::fAuxil->SetTaille(kAuxilVolume);
}

// Nothing may point into the zone once it is gone.
void Liberer()
{
  CoupSeg::InitSurplu(nullptr, 0);
  CoupFac::InitSurplu(nullptr, 0);
  EqPers::InitAuxil(nullptr, 0);
  PersObj::InitAuxil(nullptr, 0);
  VolPers::InitAuxil(nullptr, 0);
  gZoneBufPers->UnlockAll();
  gZoneBufPers->Free();
  delete gZoneBufPers;
  gZoneBufPers = nullptr;
}

}  // namespace

void InitPersTolerances()
{
  gBilanPers.Init();
  LPlan::InitEcart(30);
  XPlan::InitEcart(0.1);
  PVL::InitEpsilon(50);
  PVX::InitEpsilon(2.0);
}

void SetPlafondZonePers(std::uint64_t bytes)
{
  gPlafond = std::clamp(bytes, kMinZonePers, kMaxZonePers);
}

std::uint64_t GetPlafondZonePers()
{
  return gPlafond;
}

std::uint64_t OctetsZonePers(std::uint64_t budget)
{
  std::uint64_t const u = (std::max(budget, kMinZonePers) - kPartsFixes) / 10;
  return Quatre(2 * u) + Quatre(7 * u) + PrmPers::kOctetsParTaille * (kAuxilMasque + Quatre(u) + kAuxilVolume);
}

std::uint64_t TailleZonePers(std::uint64_t freeMemory, std::uint64_t cap)
{
  // The real bytes are 11u + 50 000 for a budget of 10u + 25 000.
  std::uint64_t const fixes = PrmPers::kOctetsParTaille * (kAuxilMasque + kAuxilVolume);
  std::uint64_t const plafond = cap > fixes ? (cap - fixes) / 11 * 10 + kPartsFixes : 0;
  return std::max(std::min(freeMemory / 5, plafond), kMinZonePers);
}

std::int16_t InitBufferPers()
{
  if (gZoneBufPers)
    Liberer();
  std::uint64_t const z = TailleZonePers(platform::FreeMemory(), gPlafond);
  auto memo = std::make_unique<TMemo>();
  if (std::int16_t const code = memo->Init(static_cast<std::uint32_t>(OctetsZonePers(z))); code != 0) {
    Anomaly(89, 100);
    return code;
  }
  void* zone = nullptr;
  if (std::int16_t const code = memo->Lock(&zone); code != 0) {
    Anomaly(90, 110);
    return code;
  }
  gZoneBufPers = memo.release();
  Decouper(static_cast<char*>(zone), z);
  return 0;
}

std::int16_t InitPers()
{
  gBilanPers.Init();
  if (std::int16_t const code = InitBufferPers(); code != 0)
    return code;
  InitPersTolerances();
  ModifAttribut::InitGrisailleDefauts();
  return 0;
}

void RAZBufPers()
{
  CoupSeg::RAZSurplu();
  CoupFac::RAZSurplu();
}

void DeleteBufPers()
{
  if (gZoneBufPers)
    Liberer();
  else
    Anomaly(91, 120);
  gBilanPers.WriteFile();
}
