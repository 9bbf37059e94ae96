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
#include "platform/system/LargeBlock.h"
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
// The auxiliaries' own block once the zone's shares are too small for an element; null otherwise.
void* gAuxilAgrandi = nullptr;
bool gPrete[3] = {false, false, false};

void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersApel", "Fonc. globales");
}

std::uint64_t Quatre(std::uint64_t n)
{
  return n & ~std::uint64_t{3};
}

// The auxiliary mask list and volume group with the given budgets, each in a region holding
// twice as many real bytes.
void PlacerMasque(char* region, std::uint32_t masque)
{
  EqPers::InitAuxil(region, static_cast<std::uint32_t>(PrmPers::kOctetsParTaille * masque));
  if (EqPers::fAuxil)
    EqPers::fAuxil->SetTaille(masque);
}

void PlacerVolume(char* region, std::uint32_t volume)
{
  VolPers::InitAuxil(region, static_cast<std::uint32_t>(PrmPers::kOctetsParTaille * volume));
  if (VolPers::fAuxil)
    VolPers::fAuxil->SetTaille(volume);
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
  PlacerMasque(at, kAuxilMasque);
  at += PrmPers::kOctetsParTaille * kAuxilMasque;
  PersObj::InitAuxil(at, static_cast<std::uint32_t>(PrmPers::kOctetsParTaille * Quatre(u)));
  if (PersObj::fAuxil)
    PersObj::fAuxil->SetTaille(static_cast<std::uint32_t>(Quatre(u)));
  at += PrmPers::kOctetsParTaille * Quatre(u);
  PlacerVolume(at, kAuxilVolume);
}

void LibererAgrandi()
{
  platform::DisposePtr(gAuxilAgrandi);
  gAuxilAgrandi = nullptr;
}

// Nothing may point into the zone once it is gone.
void Liberer()
{
  LibererAgrandi();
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
  // Every run writes its partitions and scratch objects into the zone: large pages spare a fault per 4 KB.
  platform::AdviseLargePages(zone, static_cast<std::size_t>(OctetsZonePers(z)));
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

std::int16_t PreparerPers()
{
  return gZoneBufPers ? 0 : InitPers();
}

std::int16_t DimensionneAuxil(std::uint32_t masque, std::uint32_t volume)
{
  if (!EqPers::fAuxil || !VolPers::fAuxil)
    return 0;
  std::uint32_t const m = std::max(masque, EqPers::fAuxil->GetTailleMax());
  std::uint32_t const v = std::max(volume, VolPers::fAuxil->GetTailleMax());
  if (m == EqPers::fAuxil->GetTailleMax() && v == VolPers::fAuxil->GetTailleMax())
    return 0;
  void* block = platform::NewPtrClear(PrmPers::kOctetsParTaille * (std::uint64_t{m} + v) + PersElem::kAlignement);
  if (!block)
    return kMemoFull;
  LibererAgrandi();
  gAuxilAgrandi = block;
  PlacerMasque(static_cast<char*>(block), m);
  PlacerVolume(static_cast<char*>(block) + PrmPers::kOctetsParTaille * m, v);
  return 0;
}

EmpruntAuxil::EmpruntAuxil(Quoi quoi) : fQuoi(quoi)
{
  bool const existe = (quoi == kMasque && EqPers::fAuxil) || (quoi == kObjet && PersObj::fAuxil) ||
                      (quoi == kVolume && VolPers::fAuxil);
  if (gPrete[quoi]) {
    Anomaly(892, 200 + quoi);
    return;
  }
  fOk = existe;
  gPrete[quoi] = fOk;
}

EmpruntAuxil::~EmpruntAuxil()
{
  if (!fOk)
    return;
  gPrete[fQuoi] = false;
  if (fQuoi == kMasque && EqPers::fAuxil)
    EqPers::fAuxil->Init(EqPers::fAuxil->GetTailleMax(), kCA);
  else if (fQuoi == kObjet && PersObj::fAuxil)
    PersObj::fAuxil->Init(PersObj::fAuxil->GetTailleMax());
  else if (fQuoi == kVolume && VolPers::fAuxil)
    VolPers::fAuxil->Init();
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
