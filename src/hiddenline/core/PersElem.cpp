// The placement base of the hidden-line engine.
#include "hiddenline/core/PersElem.h"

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
  fTailleMax = GetTaille();
  std::byte const* end = GetSuite(fOctets);
  if (!fFin || end < fFin)
    fFin = end;
}

std::uint32_t PersElem::GetTaille()
{
  if (fTaille == 0)
    CalculTaille();
  return fTaille;
}

std::uint32_t PersElem::GetTailleDispo()
{
  std::uint32_t size = GetTaille();
  return size < fTailleMax ? fTailleMax - size : 0;
}

std::size_t PersElem::GetOctets()
{
  if (fTaille == 0 || fOctets == 0)
    CalculTaille();
  return fOctets;
}

std::size_t PersElem::GetOctetsDispo()
{
  return fFin ? Reste(GetSuivant(), fFin) : 0;
}

void PersElem::SetTailles(std::uint32_t taille, std::size_t octets)
{
  fTaille = taille;
  fOctets = static_cast<std::uint32_t>(Aligne(octets));
}

bool PersElem::Engager(PersElem& child, bool childIsEmpty)
{
  if (childIsEmpty)
    return false;
  std::uint32_t taille = child.GetTaille();
  std::size_t octets = child.GetOctets();
  if (child.GetSuite(0) != GetSuivant() || !APlace(taille, octets))
    return false;
  child.SetVraieTaille();
  SetTailles(GetTaille() + taille, GetOctets() + octets);
  return true;
}

std::byte* PersElem::AligneAdresse(void* where)
{
  if (!where)
    return nullptr;
  auto address = reinterpret_cast<std::uintptr_t>(where);
  std::uintptr_t aligned = (address + kAlignement - 1) & ~std::uintptr_t{kAlignement - 1};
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
