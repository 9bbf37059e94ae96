// The polyline wall tool: the block of each pair of clicks from its history, then its junctions
// at the start, at the end and with the previous wall of the chain, in one drawing pass.
#include "tools/FoncCrBloc.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "shell/TKuvDoc.h"

// Builds one wall from two clicks and joins it to the walls it touches, keeping enough state for
// the next click to go on from it. Do looks up the walls under both clicks before adding the new
// block, then makes the start, end and chain junctions by element id. The links to the previous
// and first walls live from one Do to the next, and Fin clears them when the chain ends. Command
// 1000 takes the same path but ends after a single wall.
FoncCrBlocChaine::FoncCrBlocChaine(std::uint32_t command) : FoncBloc2Pt(command)
{
  fAcceptRepeat = 1;
  fMouseUpIsClick = 0;
}

std::uint32_t FoncCrBlocChaine::MurEn(XPoint3 p) const
{
  // The id is read before the unlock and is all that leaves here, so callers fetch the block again
  // whenever they need it.
  Bloc* block = BlocEn(fDoc, fBase, GetDessin(), p);
  const std::uint32_t id = block != nullptr ? block->GetID() : 0;
  fBase->Unlock();
  return id;
}

std::int16_t FoncCrBlocChaine::Fin()
{
  fNbClics = 0;
  fPrecedent.Oublie();
  fPremier.Oublie();
  // Junctions only raise the flag during the chain. The compaction waits until both remembered
  // walls are forgotten, so no id held by the chain is used across it.
  if (fCompacter != 0)
    fBase->Compacter();
  fCompacter = 0;
  return 0;
}

std::int16_t FoncCrBlocChaine::Do()
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  BlocParam* settings = Settings();
  if (fBase == nullptr || prefs == nullptr || settings == nullptr)
    return -1;
  RaccordParam* junctions = prefs->fRaccordParam;
  TDessin* drawing = GetDessin();
  std::uint8_t stop = fCommand == 1000 ? 1 : 0;
  XPoint3 p1;
  XPoint3 p2;
  GetPnt3(&p1, 1);
  GetPnt3(&p2, 2);
  if (IsSameClick())
    return Fin();

  // A previous wall gone since the last click (an undo) ends the link, not the chain.
  if (fPrecedent.id != 0 && fPrecedent.Get(*fBase) == nullptr)
    fPrecedent.Oublie();
  fBase->Unlock();
  // The first wall's corners change with its junctions; only its being gone ends the link to it.
  if (fPremier.id != 0) {
    // An id alone is not enough: an element with the same id but another birth value counts as a
    // different wall.
    const ElemBase* first = ElementVivant(*fBase, fPremier.id, elemtype::kBloc);
    if (first == nullptr || first->GetNaissance() != fPremier.naissance)
      fPremier.Oublie();
    if (first != nullptr)
      fBase->Unlock();
  }
  // With a previous wall the start is joined to that wall further down, so no other wall is looked
  // for at the first click. Both searches come before the new block is added, so neither can find
  // it.
  const std::uint32_t startWall = fPrecedent.id == 0 ? MurEn(p1) : 0;
  const std::uint32_t endWall = MurEn(p2);

  const std::uint32_t size = TailleAvecHistorique(sizeof(Bloc), fHistoPoints, fHistoParams);
  // Only a test for room: the place is given up at once, and a failure returns before anything is
  // drawn or added.
  const bool room = size != 0 && fBase->GetNouveau(size) != nullptr;
  fBase->Unlock();
  if (!room)
    return -1;

  std::int32_t answer = 0;
  Bloc* block = CalculBloc(GetPntC(2));
  if (block == nullptr) {
    // Only the link to the previous wall goes. A chain stays open, and the next wall made becomes
    // its first.
    fPrecedent.Oublie();
    answer = -1;
  } else {
    if (drawing != nullptr)
      drawing->BeginDrawing(0);
    const bool added = fBase->AjouterElement(block, 1, 0) != -1;
    fBase->Unlock();
    // The new wall's id is the element count just after the adding; 0 means the adding failed and
    // switches off each junction below.
    const std::uint32_t wall = added ? fBase->GetNbElem() : 0;
    const std::uint8_t keep = settings->fActa;
    const auto efface = [&](std::uint32_t id) {
      if (ElemBase* e = drawing != nullptr ? fBase->GetElem(id) : nullptr)
        e->EffaceFamille(drawing);
      fBase->Unlock();
    };
    const auto trace = [&](std::uint32_t id) {
      if (ElemBase* e = drawing != nullptr ? fBase->GetElem(id) : nullptr)
        e->TraceFamille(drawing);
      fBase->Unlock();
    };
    // The face of other that looks towards the new wall along its bottom corners c and c + 3.
    const auto faceVers = [&](std::uint32_t other, XPoint3 p, std::int16_t c) -> std::int16_t {
      auto* b = static_cast<Bloc*>(fBase->GetElem(other));
      auto* n = static_cast<Bloc*>(fBase->GetElem(wall));
      std::int16_t face = -1;
      if (b != nullptr && n != nullptr) {
        // A result outside 0 to 3 leaves the face at -1, and the caller then makes no T junction.
        const std::int32_t f = b->FaceProche(&p, drawing, 0);
        if (f >= 0 && f <= 3)
          face = FaceVersPremier(*n, c, *b, static_cast<std::int16_t>(f), false);
      }
      fBase->Unlock();
      return face;
    };
    const auto coin = [&](std::uint32_t other, XPoint3 p) {
      auto* b = static_cast<Bloc*>(fBase->GetElem(other));
      const std::int32_t corner = b != nullptr ? b->CoinProche8(&p) : 0;
      fBase->Unlock();
      return CoinDeFin(corner);
    };
    std::uint8_t replaced = 0;
    if (wall != 0 && startWall != 0) {
      if (settings->fStartJunction == BlocParam::kJunctionL) {
        // The new wall joins by 3 at its start and by 1 at its end. 0x200 is added when both walls
        // use the same number: 3 with 3 gives 0x203 here, 1 with 1 gives 0x201 at the end.
        const std::int16_t face = coin(startWall, p1) ? 1 : 0x203;
        efface(startWall);
        answer = FoncRaccordL::FaireRaccordL(fBase, junctions, startWall, face, wall, 3, keep, &replaced, 0);
        fCompacter |= replaced;
        trace(startWall);
      } else if (settings->fStartJunction == BlocParam::kJunctionT) {
        const std::int16_t face = faceVers(startWall, p1, 3);
        if (face >= 0) {
          efface(startWall);
          answer = FoncRaccordT::FaireRaccordT(fBase, junctions, wall, 3, startWall, face, keep);
          trace(startWall);
        }
      }
    }
    // Back at the start of the chain's own first wall: the chain closes on it, whatever the end
    // junction kind says of walls found elsewhere.
    const bool closes = wall != 0 && endWall != 0 && endWall == fPremier.id && fPrecedent.id != 0 &&
                        fPrecedent.id != fPremier.id && !coin(endWall, p2);
    // Closing takes at least three walls: after walls 10 and 11, wall 12 ending at the start of 10
    // closes the chain, but wall 11 coming straight back to 10 does not.
    if (closes) {
      efface(endWall);
      FoncRaccordL::FaireRaccordL(fBase, junctions, wall, 1, endWall, 3, keep, &replaced, 0);
      fCompacter |= replaced;
      trace(endWall);
      stop = 1;
    } else if (wall != 0 && endWall != 0) {
      if (settings->fEndJunction == BlocParam::kJunctionL) {
        const std::int16_t face = coin(endWall, p2) ? 0x201 : 3;
        efface(endWall);
        FoncRaccordL::FaireRaccordL(fBase, junctions, wall, 1, endWall, face, keep, &replaced, 0);
        fCompacter |= replaced;
        trace(endWall);
        stop = 1;
      } else if (settings->fEndJunction == BlocParam::kJunctionT) {
        const std::int16_t face = faceVers(endWall, p2, 1);
        if (face >= 0) {
          efface(endWall);
          FoncRaccordT::FaireRaccordT(fBase, junctions, wall, 1, endWall, face, keep);
          trace(endWall);
          stop = 1;
        }
      }
    }
    // The start junction and this one exclude each other, since startWall is 0 whenever there is a
    // previous wall; answer therefore comes from one of them at most.
    if (wall != 0 && fPrecedent.id != 0) {
      const std::uint32_t previous = fPrecedent.id;
      efface(previous);
      answer = FoncRaccordL::FaireRaccordL(fBase, junctions, previous, 1, wall, 3, keep, &replaced, 0);
      fCompacter |= replaced;
      trace(previous);
    }
    // Drawn once, after the junctions have given the wall its final shape.
    trace(wall);
    // Read before the link is dropped, otherwise each wall would pass for the first of its chain.
    const bool starts = fPrecedent.id == 0;
    fPrecedent.Oublie();
    if (auto* made = static_cast<Bloc*>(wall != 0 ? fBase->GetElem(wall) : nullptr)) {
      fPrecedent.Retient(made);
      if (starts)
        fPremier.Retient(made);
    }
    fBase->Unlock();
    if (drawing != nullptr)
      drawing->EndDrawing(fBase);
    fBase->Unlock();
  }
  if (stop != 0)
    return Fin();
  GardeDernierClic();
  return static_cast<std::int16_t>(answer);
}
