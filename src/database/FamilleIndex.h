// The children of each element of a database, for rebuilding one family's links without reading
// every record.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class BaseDD;

// Lists under each identifier the elements whose father or mother link names it. The lists may
// hold more than that (links change in place); Enfants checks each against its record, so only the
// elements still naming the parent are answered. It reads the records added since it last looked,
// and the ones whose links were changed in place, which the link setters and the renumbering note.
// It starts over when the database's records were exchanged or moved.
class FamilleIndex {
public:
  // The identifiers, in increasing order, of the elements of base whose father or mother is x,
  // living or killed.
  void Enfants(BaseDD& base, std::uint32_t x, std::vector<std::uint32_t>& out);
  // The links of element id, of a database of n records, may have changed.
  void Noter(std::uint32_t id, std::uint32_t n);
  // Everything is read again at the next question.
  void Oublier() { fConstruit = false; }

private:
  void Lire(BaseDD& base, std::uint32_t id);

  bool fConstruit = false;
  const BaseDD* fBase = nullptr;
  std::uint32_t fGeneration = 0;
  // Identifiers up to this one were read.
  std::uint32_t fLus = 0;
  std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> fEnfants;
  std::vector<std::uint32_t> fNotes;
};
