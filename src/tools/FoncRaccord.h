// The wall junction tools (L, T and butt) and the junction routines other wall tools share.
#pragma once

#include "shell/Fonction.h"

#include <cstdint>

class BaseDD;
class Bloc;
class RaccordParam;
class TDessin;
class TKuvDoc;

// The wall block that holds p (picked with the selection settings' snap radius among the elements
// that may be edited), locked; null with the list unlocked when there is none.
Bloc* BlocEn(TKuvDoc* doc, BaseDD* base, TDessin* drawing, XPoint3 p);

// A wall block remembered from one click to a later one: its id, its birth stamp and its corners,
// so that an undo or a compaction in between, which may give the id to another element, drops
// the pick.
struct BlocRetenu {
  std::uint32_t id = 0;
  std::uint32_t naissance = 0;
  std::uint64_t coins = 0;

  // Remembers block, or forgets when it is null.
  void Retient(const Bloc* block);
  void Oublie() { id = naissance = 0, coins = 0; }
  // The remembered block, locked, when it still lives under its id; null otherwise (forgotten then).
  Bloc* Get(BaseDD& base);
};

// Base of the junction tools: one click per wall, neither constrained nor snapped.
class FoncRaccord : public Fonction {
public:
  explicit FoncRaccord(std::uint32_t command);
  bool AvecContrainte(XPoint2&) override { return false; }
  bool AvecCalage() const override { return false; }
  bool AvecSnapSpecial(std::uint32_t* mode) override;

  std::uint32_t GetBloc1() const { return fBloc1.id; }
  std::uint32_t GetBloc2() const { return fBloc2.id; }
  std::int16_t GetCode1() const { return fCode1; }
  std::int16_t GetCode2() const { return fCode2; }

protected:
  // The wall block under the latest click, locked; null (list unlocked) when there is none.
  Bloc* BlocSousClic(XPoint3& click) const;
  // Draws the two walls again after a junction: their families, or the views with OpenGL or when
  // either is gone.
  void Retrace(std::uint32_t wall1, std::uint32_t wall2) const;
  // Erases the two walls' families from a drawing without OpenGL.
  void Efface(std::uint32_t wall1, std::uint32_t wall2) const;
  RaccordParam* Reglages() const;
  // The steps of the T and butt tools: the first wall's end, the second wall's side that looks
  // towards it, then the junction.
  std::int16_t DoCote(bool butt);

  std::int16_t fCode1 = 0;
  std::int16_t fCode2 = 0;
  BlocRetenu fBloc1;
  BlocRetenu fBloc2;
};

// Corner junction between the ends of two walls (330 by the nearest corner, 23008 by faces).
class FoncRaccordL : public FoncRaccord {
public:
  explicit FoncRaccordL(std::uint32_t command);
  std::int16_t Do() override;

  // Makes an L junction of wall1's face code1 with wall2's face code2: 0, -1 when no record could
  // be had or a wall is missing, else the junction history's failure. Existing junctions on those
  // faces are killed only once the new one has run; *replaced is then 1 (the caller compacts).
  static std::int32_t FaireRaccordL(BaseDD* base, RaccordParam* settings, std::uint32_t wall1, std::int16_t code1,
                                    std::uint32_t wall2, std::int16_t code2, std::uint8_t keep,
                                    std::uint8_t* replaced, std::uint8_t tell);

private:
  std::uint8_t fRemplace = 0;
};

// The end of a first wall against a side of a second (331 by the nearest corner, 23009 by faces).
class FoncRaccordT : public FoncRaccord {
public:
  explicit FoncRaccordT(std::uint32_t command);
  std::int16_t Do() override;

  // Makes a T junction; the answers of FaireRaccordL. An existing junction on wall1's face is
  // replaced (message 156) once the new one has run.
  static std::int32_t FaireRaccordT(BaseDD* base, RaccordParam* settings, std::uint32_t wall1, std::int16_t code1,
                                    std::uint32_t wall2, std::int16_t code2, std::uint8_t keep);
};

// A butt junction: the end of a first wall against a face of a second, without trimming (332).
class FoncRaccord0 : public FoncRaccord {
public:
  explicit FoncRaccord0(std::uint32_t command);
  std::int16_t Do() override;

  // Makes a butt junction; the answers of FaireRaccordL, and -1 (message 326) when these two faces
  // already have one.
  static std::int32_t FaireRaccord0(BaseDD* base, RaccordParam* settings, std::uint32_t wall1, std::int16_t code1,
                                    std::uint32_t wall2, std::int16_t code2, std::uint8_t keep);
};

// Gives the wall a face mesh on face when it has none: 0 when it has or got one, -1 when the record
// could not be had or the mesh could not take the face's shape (nothing is added then).
std::int32_t AjoutMultiface(BaseDD* base, std::uint32_t stamp, std::uint32_t wall, std::int16_t face);

// The face of second, s or its opposite (s mod 4), that looks towards first: of the two planes, the
// one that the line along first's bottom corners c and c + 3 (mod 4) crosses nearer to corner
// c + 3. With whole set the distances are truncated to whole units first. c is 0 to 3.
std::int16_t FaceVersPremier(Bloc& first, std::int16_t c, Bloc& second, std::int16_t s, bool whole);

// Whether the corner (0 to 7) lies at a wall's far end, face 1 (corners 1, 2, 5, 6), not its start.
bool CoinDeFin(std::int32_t corner);

// Whether wall1 already has a butt junction with wall2 joining these faces; a T junction on the
// same faces is not one.
bool ExisteRaccord0(Bloc& wall1, std::int16_t code1, std::uint32_t wall2, std::int16_t code2);
