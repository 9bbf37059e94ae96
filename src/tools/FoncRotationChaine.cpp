// The chain rotation tool: the junction faces from where the pivot lies, then one block per step
// from its history, each joined to the previous one for 11018.
#include "tools/FoncRotationChaine.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "foundation/XPlan.h"
#include "shell/TKuvDoc.h"
#include "tools/FoncRaccord.h"

#include <new>
#include <utility>

namespace {

constexpr std::uint32_t kHistoire = 11014;

// Takes its vector by value and returns it at length 1000, direction unchanged.
XVecteur3 Echelle(XVecteur3 v)
{
  v.Normer(1000.0);
  return v;
}

// The junction faces of the previous and the next block, from the pivot q on the working plane w;
// none when the pivot lies beside no pair of opposite faces; false when it lies beside one but
// neither turn fits.
bool FacesDeJonction(const Bloc& block, XPoint3 q, XPlan& w, XVecteur3 n, std::pair<std::int16_t, std::int16_t>& faces,
                     bool& joined)
{
  XPlan f[4];
  for (std::uint32_t i = 0; i < 4; ++i)
    block.GetPlan(f[i], i);
  joined = false;
  std::int16_t ends[2][2];
  std::uint32_t corners[2];
  XPlan* across = nullptr;
  // Here the pivot lies alongside the block, between its end faces, so blocks join end to end. In
  // each row of ends the first code is for the previous block and the second for the next.
  if (PtIsEntre2Plan(q, f[1], f[3])) {
    corners[0] = 1, corners[1] = 3;
    across = &f[0];
    ends[0][0] = 3, ends[0][1] = 1;
    ends[1][0] = 1, ends[1][1] = 3;
  } else if (PtIsEntre2Plan(q, f[0], f[2])) {
    // Here the pivot lies between the planes of the two sides, so the blocks join by those sides:
    // 0x102 is face 2 and 0x100 face 0, both with 1 in the high byte.
    corners[0] = 0, corners[1] = 2;
    across = &f[1];
    ends[0][0] = 0x102, ends[0][1] = 0x100;
    ends[1][0] = 0x100, ends[1][1] = 0x102;
  } else {
    // Still a success: joined stays false and the chain is built without junctions.
    return true;
  }
  const XPoint3 a = w.Projette(block.GetPtBas(corners[0]));
  const XPoint3 b = w.Projette(block.GetPtBas(corners[1]));
  const XPoint3 d = across->Projette(q);
  const XVecteur3 u = Echelle(a - q);
  const XVecteur3 v = Echelle(b - q);
  const XVecteur3 wv = Echelle(d - q);
  n = Echelle(n);
  // The turn from a corner towards the foot of the pivot on the across plane is compared with the
  // normal. With the pivot at (500, -300), corner 1 at (1000, 0), the across plane y = 0 and n
  // along z, u runs along (500, 300) and wv along (0, 300). Their cross product points up, so the
  // first row, faces 3 and 1, is taken.
  if (n.EstDeMemeSens(u ^ wv))
    faces = {ends[0][0], ends[0][1]};
  else if (n.EstDeMemeSens(v ^ wv))
    faces = {ends[1][0], ends[1][1]};
  else
    return false;
  joined = true;
  return true;
}

}  // namespace

// The point must lie strictly on the negative side of both planes; a zero answer from Sens is
// refused. For opposite faces with outward normals, that is the space between them.
bool PtIsEntre2Plan(XPoint3& p, XPlan& a, XPlan& b)
{
  for (XPlan* plane : {&a, &b}) {
    const XVecteur3 out = p - plane->Projette(p);
    if (plane->Sens(out) >= 0)
      return false;
  }
  return true;
}

FoncRotationChaine::FoncRotationChaine(std::uint32_t command) : FonctionT(command)
{
  // The clicks are the pivot, then the block. The two points and three parameters must match what
  // Do writes into each history, since the record size is computed from them.
  fNbClicsMax = 2;
  fHistoPoints = 2;
  fHistoParams = 3;
}

std::int16_t FoncRotationChaine::Do()
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || prefs == nullptr || prefs->fRotParam == nullptr || prefs->fBlocParam == nullptr
      || prefs->fSelectParam == nullptr || drawing == nullptr) {
    fNbClics = 0;
    return -1;
  }
  XPoint3 origin;
  XVecteur3 n(0, 0, 1);
  drawing->GetPlanTravail(origin, n);
  XPlan w(origin, n);
  XPoint3 pivot;
  XPoint3 pick;
  GetPnt3(&pivot, 1);
  GetPnt3(&pick, 2);

  Bloc* block = BlocEn(fDoc, fBase, drawing, pick);
  // A block that already has children is refused, and both clicks have to be made again.
  if (block == nullptr || block->GetFirstEnfant() != nullptr) {
    fBase->Unlock();
    fNbClics = 0;
    return -1;
  }
  std::uint32_t previous = block->GetID();
  RotParam& rot = *prefs->fRotParam;
  const double theta = rot.fAngle.GetAngleDegres();
  const std::uint32_t count = static_cast<std::uint32_t>(rot.fCount);
  const double rise = rot.fLowLevel.Get();
  const double step = rot.fHighLevel.Get();

  std::pair<std::int16_t, std::int16_t> faces{0, 0};
  bool joined = false;
  if (fCommand == 11018) {
    if (!FacesDeJonction(*block, w.Projette(pivot), w, n, faces, joined)) {
      fBase->Unlock();
      fNbClics = 0;
      return -1;
    }
    // A negative angle turns the chain the other way, so the two blocks exchange faces: 3 and 1
    // become 1 and 3.
    if (joined && theta < 0)
      std::swap(faces.first, faces.second);
  }

  drawing->BeginDrawing(0);
  block->EffaceFamille(drawing);
  fBase->Unlock();

  PntC axis;
  XVecteur3 normal = Echelle(n);
  const PntC centre = GetPntC(1);
  Construction what;
  what.ownSize = sizeof(Bloc);
  what.command = kHistoire;
  what.points = fHistoPoints;
  what.params = fHistoParams;
  // A joined chain keeps no histories: each block's history would rebuild it from the previous
  // block as the junction has since trimmed it, so every replay would cut the chain further.
  what.keepHistory = GardeHistorique(fDoc) && !joined;
  const std::uint32_t size = TailleAvecHistorique(sizeof(Bloc), fHistoPoints, fHistoParams);
  RaccordParam* junctions = prefs->fRaccordParam;
  std::uint8_t compact = 0;
  std::uint8_t undo = 1;
  std::int16_t answer = 0;
  // The picked block counts as the first, so a count of 4 adds three blocks.
  for (std::uint32_t i = 1; i < count; ++i) {
    // A trial request for a block with its history, released at once. Stopping here still reaches
    // the final drawing, which shows the erased block again.
    const bool room = fBase->GetNouveau(size) != nullptr;
    fBase->Unlock();
    if (!room) {
      answer = -1;
      break;
    }
    axis.Init(&normal);
    // Each step refers to the block before it, so the angle, rise and step passed below are the
    // same every time and are not multiplied by i.
    axis.SetId1(previous);
    ElemBase* made = ConstruitAvecHistorique(
        *fBase, what, [](void* place) -> ElemBase* { return new (place) Bloc; },
        [&](ElemBase& e) { static_cast<Bloc&>(e).IElement3D(fBase, prefs->fBlocParam); },
        [&](Historique& h) {
          h.SetPntC(axis, 1);
          h.SetPntC(centre, 2);
          // The angle is stored in hundredths of a degree: 30 degrees becomes 3000.
          h.SetParam(theta * 100.0, 1);
          h.SetParam(rise, 2);
          h.SetParam(step, 3);
        });
    if (made == nullptr) {
      fNbClics = 0;
      answer = -1;
      break;
    }
    if (fBase->AjouterElement(made, undo, 0) == -1) {
      fBase->Unlock();
      fNbClics = 0;
      answer = -1;
      break;
    }
    undo = 0;
    // The new block is the last element, so its id is the element count. It must be read before
    // the junction is made, which may add elements of its own.
    const std::uint32_t id = fBase->GetNbElem();
    fBase->Unlock();
    if (joined) {
      std::uint8_t changed = 0;
      // The answer is not tested, so a junction that fails does not end the chain.
      FoncRaccordL::FaireRaccordL(fBase, junctions, previous, faces.first, id, faces.second,
                                  junctions != nullptr ? junctions->fSrac : 1, &changed, 1);
      compact |= changed;
    }
    // Drawn only now, because the junction may have trimmed this block. The last block has no
    // successor and is drawn after the loop.
    if (ElemBase* e = fBase->GetElem(previous))
      e->TraceFamille(drawing);
    fBase->Unlock();
    previous = id;
  }
  if (ElemBase* e = fBase->GetElem(previous))
    e->TraceFamille(drawing);
  fBase->Unlock();
  drawing->EndDrawing(fBase);
  fBase->Unlock();
  // Held back until the loop and the drawing are over, since both work with ids that a compaction
  // may reassign.
  if (compact != 0)
    fBase->Compacter();
  // Keeps the pivot click, so the next click picks another block to turn about the same point.
  if (answer == 0)
    fNbClics = 1;
  return answer;
}
