// The placement base of the hidden-line engine: objects built one after another in byte areas.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

// Every engine object (drawable object, occluder, volume) lives in a byte area, placed right after
// the one before it and never freed singly.
//
// Two measures are kept apart. The size and capacity are the logical budget the design counts in
// (a group header is 184 bytes, a mask list header 32 ...): size estimates, room checks and anomalies
// are decided on them, so runs behave the same whatever the machine. The octets are what the object
// really takes in memory: its C++ object rounded up to 16 bytes plus any trailing table, also
// rounded. Objects sit 16-byte aligned at their real size, one after another, and every placement
// also checks the real room left before the end of the area, so nothing is ever written past it.
//
// A run places tens of thousands of these, and the memory it first touches for them is much of what
// feeding a scene costs: the fixed part is kept to the virtual table and four 32-bit words, the end
// of the area held as a distance from the object (an area never reaches 4 GB: a run's whole block
// is sized in 32 bits).
class PersElem {
public:
  static constexpr std::size_t kAlignement = 16;

  static constexpr std::size_t Aligne(std::size_t n) { return (n + kAlignement - 1) & ~(kAlignement - 1); }
  // Real bytes of the fixed part of T in an area.
  template <class T>
  static constexpr std::size_t Octets()
  {
    static_assert(alignof(T) <= kAlignement);
    return Aligne(sizeof(T));
  }

  // Builds a T in the area [where, end), at where rounded up to the alignment; null (and nothing
  // written) when the area cannot hold T's fixed part. The new object has capacity 0.
  template <class T>
  static T* Placer(void* where, void const* end)
  {
    std::byte* at = AligneAdresse(where);
    if (!at || !end || Reste(at, end) < Octets<T>())
      return nullptr;
    // Constructors set only what they need: the rest of a placed object starts cleared.
    std::memset(at, 0, sizeof(T));
    T* object = new (at) T();
    static_cast<PersElem*>(object)->SetFinZone(static_cast<std::byte const*>(end));
    return object;
  }

  PersElem() = default;
  PersElem(PersElem const&) = delete;
  PersElem& operator=(PersElem const&) = delete;
  virtual ~PersElem();

  // Bytes of the logical budget a copy needs.
  virtual std::uint32_t GetTailleCopie();
  // Computes and stores the size (and the octets).
  virtual void CalculTaille() = 0;
  // Sets the capacity; a capacity below the stored size clears the size so that it is computed again.
  virtual void SetTaille(std::uint32_t capacity);
  // Capacity := true size, and the area ends at the object's real end: a committed object cannot grow.
  virtual void SetVraieTaille();
  // Size of an empty object of the kind.
  virtual std::uint32_t GetTailleMini() = 0;

  // The size, computed first when it is 0.
  std::uint32_t GetTaille()
  {
    if (fTaille == 0)
      CalculTaille();
    return fTaille;
  }
  std::uint32_t GetTailleMax() const { return fTailleMax; }
  void SetTailleMini() { SetTaille(GetTailleMini()); }
  // Capacity − size, 0 when the size passed the capacity.
  std::uint32_t GetTailleDispo()
  {
    std::uint32_t const size = GetTaille();
    return size < fTailleMax ? fTailleMax - size : 0;
  }
  bool IsNotTailleDispo(std::uint32_t n) { return GetTailleDispo() < n; }

  // Real bytes taken, computed with the size.
  std::size_t GetOctets()
  {
    if (fTaille == 0 || fOctets == 0)
      CalculTaille();
    return fOctets;
  }
  // The address that many real bytes after the object's start.
  std::byte* GetSuite(std::size_t octets) { return reinterpret_cast<std::byte*>(this) + octets; }
  // Where the next object of the area starts.
  std::byte* GetSuivant() { return GetSuite(GetOctets()); }
  // The end of the area the object may write into; null for an object that is not placed.
  std::byte const* GetFinZone() const
  {
    return fFinZone == 0 ? nullptr : reinterpret_cast<std::byte const*>(this) + fFinZone;
  }
  // Real bytes between the object's end and the end of its area.
  std::size_t GetOctetsDispo()
  {
    std::size_t const used = GetOctets();
    return fFinZone > used ? fFinZone - used : 0;
  }
  // Room after the object for one that budgets `taille` bytes and really takes `octets`.
  bool APlace(std::uint32_t taille, std::size_t octets) { return !IsNotTailleDispo(taille) && GetOctetsDispo() >= octets; }

  // Places a T right after this object, in the same area, with all the free budget as its capacity;
  // null when the budget is below `besoin` or the area cannot hold T.
  template <class T>
  T* PlacerSuivant(std::uint32_t besoin)
  {
    if (!APlace(besoin, Octets<T>()))
      return nullptr;
    T* object = Placer<T>(GetSuivant(), GetFinZone());
    if (object)
      object->SetTaille(GetTailleDispo());
    return object;
  }

protected:
  // Stores both measures; octets are rounded up to the alignment.
  void SetTailles(std::uint32_t taille, std::size_t octets);
  // Adds a committed child's measures to this object's: only when the child is not empty and fits
  // both the budget and the area; its capacity is fixed to its true size first.
  bool Engager(PersElem& child, bool childIsEmpty);
  // Sizes of a header of `taille` logical and `octets` real bytes followed by n objects back to back.
  void SetTaillesSuite(std::uint32_t taille, std::size_t octets, std::int32_t n);
  // How many 4-byte entries a table at the object's end may hold: no more than `parBudget`, nor than
  // fit between `octetsMini` (the object's real bytes with `mini` entries) and the area's last
  // alignment boundary, since real sizes are rounded up to it; `mini` for an object outside an area.
  std::int64_t EntreesDansZone(std::size_t octetsMini, std::int64_t mini, std::int64_t parBudget) const;
  // The object after a committed child, or null after the last one.
  std::byte* SuivantDe(PersElem const& child) const { return SuivantAvant(child, FinDesEnfants()); }
  // Where the committed children end. A walk over the children that commits none reads it once and
  // steps with SuivantAvant.
  std::byte const* FinDesEnfants() const { return const_cast<PersElem*>(this)->GetSuivant(); }
  // The object after a child, or null when it lies at or past `fin`.
  static std::byte* SuivantAvant(PersElem const& child, std::byte const* fin)
  {
    std::byte* next = const_cast<PersElem&>(child).GetSuivant();
    return next < fin ? next : nullptr;
  }

private:
  static std::byte* AligneAdresse(void* where);
  static std::size_t Reste(void const* from, void const* end);
  // The area ends at `end`, after the object's fixed part; an area reaching past 4 GB is taken as
  // ending there.
  void SetFinZone(std::byte const* end);

  std::uint32_t fTaille = 0;
  std::uint32_t fTailleMax = 0;
  std::uint32_t fOctets = 0;
  // Bytes from the object's start to the end of its area; 0 for an object that is not placed.
  std::uint32_t fFinZone = 0;
};
