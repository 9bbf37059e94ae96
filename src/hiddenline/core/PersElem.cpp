// The placement base of the hidden-line engine.
#include "hiddenline/core/PersElem.h"

#include <algorithm>
#include <cstdint>

PersElem::~PersElem() = default;

std::uint32_t PersElem::GetTailleCopie()
{
  return GetTaille();
}

void PersElem::SetTaille(std::uint32_t capacity)
{
  fTailleMax = capacity;
  if (capacity < fTaille) {
    fTaille = 0;
    fOctets = 0;
  }
}

void PersElem::SetVraieTaille()
{
  // GetTaille runs first because it may recompute fOctets, which the next lines use to pull the
  // area's end in; a placed object's end never moves outwards here.
  fTailleMax = GetTaille();
  if (fFinZone == 0 || fOctets < fFinZone)
    fFinZone = fOctets;
}

void PersElem::SetFinZone(std::byte const* end)
{
  std::size_t const distance = Reste(this, end);
  // A longer area is cut to 4294967280 bytes, the largest multiple of 16 that 32 bits hold.
  fFinZone = static_cast<std::uint32_t>(std::min<std::size_t>(distance, UINT32_MAX & ~(kAlignement - 1)));
}

void PersElem::SetTailles(std::uint32_t taille, std::size_t octets)
{
  fTaille = taille;
  fOctets = static_cast<std::uint32_t>(Aligne(octets));
}

bool PersElem::Engager(PersElem& child, bool childIsEmpty)
{
  // The child must start exactly where this object ends. Once committed it lies before that end,
  // so a second call for it is refused.
  if (childIsEmpty || child.GetSuite(0) != GetSuivant())
    return false;
  // Fixed first: a child may give back room it reserved but does not use.
  std::uint32_t const end = child.fFinZone;
  std::uint32_t const capacity = child.fTailleMax;
  child.SetVraieTaille();
  std::uint32_t const taille = child.GetTaille();
  std::size_t const octets = child.GetOctets();
  if (!APlace(taille, octets)) {
    child.fTailleMax = capacity;
    child.fFinZone = end;
    return false;
  }
  SetTailles(GetTaille() + taille, GetOctets() + octets);
  return true;
}

void PersElem::SetTaillesSuite(std::uint32_t taille, std::size_t octets, std::int32_t n)
{
  // Each child's real size leads to the next, so the n objects must already be built and packed
  // without gaps.
  std::byte* at = GetSuite(octets);
  for (std::int32_t i = 0; i < n; ++i) {
    auto* child = reinterpret_cast<PersElem*>(at);
    taille += child->GetTaille();
    octets += child->GetOctets();
    at = child->GetSuivant();
  }
  SetTailles(taille, octets);
}

std::int64_t PersElem::EntreesDansZone(std::size_t octetsMini, std::int64_t mini, std::int64_t parBudget) const
{
  if (fFinZone == 0)
    return mini;
  // With an area of 1000 bytes, octetsMini 300 and mini 4, the end rounds down to 992 and leaves
  // room for 173 more entries, 177 in all unless parBudget is lower.
  std::uintptr_t const area = fFinZone & ~std::uintptr_t{kAlignement - 1};
  std::int64_t const room = area > octetsMini ? static_cast<std::int64_t>((area - octetsMini) / 4) : 0;
  return std::min(parBudget, mini + room);
}

std::byte* PersElem::AligneAdresse(void* where)
{
  if (!where)
    return nullptr;
  auto address = reinterpret_cast<std::uintptr_t>(where);
  std::uintptr_t aligned = (address + kAlignement - 1) & ~std::uintptr_t{kAlignement - 1};
  // Rounding up near the top of the address range can wrap to a small value, which is refused.
  if (aligned < address)
    return nullptr;
  return reinterpret_cast<std::byte*>(aligned);
}

std::size_t PersElem::Reste(void const* from, void const* end)
{
  auto a = reinterpret_cast<std::uintptr_t>(from);
  auto b = reinterpret_cast<std::uintptr_t>(end);
  return b > a ? b - a : 0;
}
