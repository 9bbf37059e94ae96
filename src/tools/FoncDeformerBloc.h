// The wall-block reshaping tools: a face, an edge or the thickness of a picked block changed by a
// modification record, the heights of its top edited at three edges, and the lasso stretch.
#pragma once

#include "tools/FonctionT.h"
#include "tools/FoncRaccord.h"

#include <memory>

class Bloc;
class ElemListe;

// Moves, widens or turns a face, an edge or the thickness of a picked wall block (1006 to 1010,
// 1013, 1015 to 1017, 1019); the change is a modification record replayed on the block, kept under
// it when histories are recorded. One undo takes the change back.
class FoncDeformerBloc : public FoncDeformer {
public:
  explicit FoncDeformerBloc(std::uint32_t command);
  bool AvecSnapSpecial(std::uint32_t* mode) override;
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

  // How many clicks the command takes: 2 when its second click is the target point.
  static std::int32_t Clics(std::uint32_t command);
  std::int16_t GetPartie() const { return fPartie; }

private:
  // The picked block, locked, when it still lives; null (pick dropped) otherwise.
  Bloc* Choisi();
  std::int16_t Applique(const XPoint3& p);

  std::int16_t fPartie = -1;
  BlocRetenu fChoisi;
};

// Picks a wall block, then three of its vertical edges, and opens the block's heights dialog for
// them (1018).
class FoncEdit3Z : public FoncDeformer {
public:
  explicit FoncEdit3Z(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

  // The vertical edge (0 to 3) whose line is nearest to p; the highest index on a tie.
  static std::int16_t AreteVerticale(const Bloc& block, const XPoint3& p);

private:
  BlocRetenu fChoisi;
};

// Stretches the model (1014): a dragged box, then a dragged displacement; every point of a plain
// element inside the box moves, wall blocks corner by corner with their openings and frames.
class FoncDeformerBlocLasso : public FonctionT {
public:
  explicit FoncDeformerBlocLasso(std::uint32_t command);
  ~FoncDeformerBlocLasso() override;
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

private:
  std::unique_ptr<Bloc> fBoite;
};

// What ModifElem reads: the displacement and the inside test of the box, and how many elements
// it changed.
struct ContexteLasso;

// Moves the points of one element that lie inside the box by the displacement.
void ModifElem(ElemListe* element, void* context);
