// The wall junction tools and routines: a new junction runs first, and only once it has run are the
// junctions it replaces killed, so a failing junction leaves the walls as they were.
#include "tools/FoncRaccord.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "elements/building/MultiFace.h"
#include "elements/building/Raccord.h"
#include "foundation/Constructions.h"
#include "foundation/Messages.h"
#include "platform/framework/Input.h"
#include "shell/TKuvDoc.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

constexpr std::uint32_t kMasquePick = 0x87E2;
constexpr std::int16_t kMessageRemplace = 156;
constexpr std::int16_t kQuestionDessus = 179;
constexpr std::int16_t kMessageExiste = 326;

// Callers cast to Bloc on a true answer. The type test makes that cast valid, and null is accepted
// so the result of GetElem can be passed straight in.
bool Vivant(ElemBase* e)
{
  return e != nullptr && e->GetType() == elemtype::kBloc && !e->Is(elemflag::kKilled);
}

// Leaves the element list locked; Garde, its caller, unlocks once both walls have been asked.
bool AHistorique(BaseDD* base, std::uint32_t id)
{
  ElemBase* e = base->GetElem(id);
  return e != nullptr && e->Is(elemflag::kHistory);
}

void Message(std::int16_t n)
{
  PrintMessage("%s", GetKuvMessage(n));
}

// The junctions of wall on face (low byte of code); at most one, as found among its children.
std::uint32_t RaccordSurFace(BaseDD* base, std::uint32_t wall, std::int16_t code)
{
  auto* block = static_cast<Bloc*>(base->GetElem(wall));
  if (!Vivant(block))
    return 0;
  ElemBase* found = nullptr;
  // The mask leaves the face proper, since codes may carry a second face in their high byte: 515
  // is 3 + 2 * 256, so the search is made on face 3.
  if (block->GetEnfantRaccord(static_cast<std::int16_t>(code & 0xFF), &found, 0) == 0 || found == nullptr)
    return 0;
  return found->GetID();
}

// Kills the junctions it replaces once the new one has run. Killing a junction shows its faces
// again; the faces the new junction hid stay hidden.
void TueRemplaces(BaseDD* base, const std::vector<std::uint32_t>& old, std::uint32_t wall1, std::uint32_t wall2)
{
  // Visibility is saved before the kills and put back after them, because each kill shows faces
  // that the new junction has just hidden. A wall that is missing or killed keeps seen at 0 and is
  // skipped on the way back.
  std::uint32_t seen[2] = {0, 0};
  std::uint32_t vis[2] = {0, 0};
  const std::uint32_t walls[2] = {wall1, wall2};
  for (int i = 0; i < 2; ++i)
    if (auto* b = static_cast<Bloc*>(base->GetElem(walls[i])); Vivant(b))
      vis[i] = b->GetVisibilite(), seen[i] = 1;
  std::uint32_t done = 0;
  for (std::uint32_t id : old) {
    // One old junction may join both picked faces, and then its id comes twice in a row; it is
    // killed once. Zero stands for a face that had no junction.
    if (id == 0 || id == done)
      continue;
    if (ElemBase* j = base->GetElem(id); j != nullptr && !j->Is(elemflag::kKilled))
      j->Tuer(base->GetNOFonc());
    done = id;
  }
  for (int i = 0; i < 2; ++i)
    if (auto* b = static_cast<Bloc*>(base->GetElem(walls[i])); seen[i] != 0 && Vivant(b))
      b->SetVisibilite(vis[i]);
}

// What follows a junction that ran: adds it when kept (with both walls relinked and given their face
// meshes), kills what it replaces, unlocks. The answer of the last face mesh, or 0.
std::int32_t ApresSucces(BaseDD* base, ElemRelation* junction, bool added, std::uint32_t wall1, std::int16_t code1,
                         std::uint32_t wall2, std::int16_t code2, const std::vector<std::uint32_t>& old)
{
  // A junction that is not kept has already reshaped the walls in its run, so its record is
  // destroyed without being added. The old junctions are killed all the same, since the new shape
  // takes their place.
  if (!added) {
    junction->~ElemRelation();
    base->Unlock();
    TueRemplaces(base, old, wall1, wall2);
    base->Unlock();
    return 0;
  }
  // This comes before the old junctions are killed, so a refused addition leaves them alive.
  if (base->AjouterElement(junction, 0, 0) == -1) {
    junction->~ElemRelation();
    base->Unlock();
    return -1;
  }
  for (std::uint32_t wall : {wall1, wall2})
    if (ElemBase* b = base->GetElem(wall))
      b->MiseAJourFamille(1);
  TueRemplaces(base, old, wall1, wall2);
  base->Unlock();
  AjoutMultiface(base, 0, wall2, static_cast<std::int16_t>(code2 & 0xFF));
  const std::int32_t answer = AjoutMultiface(base, 0, wall1, static_cast<std::int16_t>(code1 & 0xFF));
  base->ExecuteAllEnfantMultiFaceHistorique(wall1);
  base->ExecuteAllEnfantMultiFaceHistorique(wall2);
  base->Unlock();
  return answer;
}

// Runs a junction built in a reserved record. On failure the walls get back the records they had
// before the run, and nothing is killed.
template <class Kind>
std::int32_t Pose(BaseDD* base, Kind* junction, bool added, bool reshapeOnly, std::uint32_t wall1,
                  std::int16_t code1, std::uint32_t wall2, std::int16_t code2,
                  const std::vector<std::uint32_t>& old)
{
  // The flag also tells the two kinds of T record apart afterwards: a T junction that is kept has
  // it off, while a butt junction runs with it on, which is what ExisteRaccord0 looks for.
  if (reshapeOnly)
    junction->FlagON(ElemRelation::kReshapeOnly);
  else
    junction->FlagOFF(ElemRelation::kReshapeOnly);
  ElemBase* b1 = base->GetElem(wall1);
  ElemBase* b2 = base->GetElem(wall2);
  // The junction was built by placement new in a reserved record, so giving it up means calling
  // its destructor by hand and unlocking; there is nothing to delete.
  if (!Vivant(b1) || !Vivant(b2)) {
    junction->~Kind();
    base->Unlock();
    return -1;
  }
  // Both copies must be taken before ExecuteHistos, which may change the walls before it fails. On
  // failure the walls are looked up again by id instead of through b1 and b2, and one that no
  // longer exists is left out.
  ElemRecordCopy keep1(b1);
  ElemRecordCopy keep2(b2);
  const std::int16_t run = junction->ExecuteHistos();
  if (run != 0) {
    if (ElemBase* w = base->GetElem(wall1))
      keep1.CopyBackTo(w);
    if (ElemBase* w = base->GetElem(wall2))
      keep2.CopyBackTo(w);
    junction->~Kind();
    base->Unlock();
    return run;
  }
  return ApresSucces(base, junction, added, wall1, code1, wall2, code2, old);
}

// Builds a Kind inside a record reserved in the database and leaves it locked; Pose or ApresSucces
// then destroys or adds it and unlocks. A null answer comes with the database already unlocked, so
// callers just return.
template <class Kind>
Kind* Reserve(BaseDD* base)
{
  void* place = base->GetNouveau(sizeof(Kind));
  if (place == nullptr) {
    base->Unlock();
    return nullptr;
  }
  auto* j = new (place) Kind;
  j->SetTailleMax(sizeof(Kind));
  j->SetTaille(sizeof(Kind));
  return j;
}

// Whether the two blocks run parallel and face f1 of the first and face f2 of the second are
// parallel and a unit or more apart: such walls do not touch there, and nothing joins them.
bool FacesParallelesEcartees(Bloc& first, std::int16_t f1, Bloc& second, std::int16_t f2)
{
  XVecteur3 along1 = first.GetPtBas(1) - first.GetPtBas(0);
  XVecteur3 along2 = second.GetPtBas(1) - second.GetPtBas(0);
  // A wall without length has no direction to normalise or compare. It is reported as not apart,
  // which lets the junction itself decide.
  if (along1.EstVide() || along2.EstVide())
    return false;
  along1.Normer(1.0);
  along2.Normer(1.0);
  // The dot product of unit vectors is 1 or -1 for parallel walls, so walls drawn in opposite
  // directions pass too. The tolerance of 1e-9 on the cosine allows an angle of about 0.00004
  // radian.
  if (std::fabs(std::fabs(along1 * along2) - 1.0) > 1e-9)
    return false;
  XPoint3 a[4], b[4];
  first.GetContourFace(f1 & 0xFF, a);
  second.GetContourFace(f2 & 0xFF, b);
  // Each face normal comes from three corners of its contour. Parallel walls are not enough, since
  // a side face of one may be picked with an end face of the other.
  XVecteur3 n1 = (a[1] - a[0]) ^ (a[2] - a[0]);
  XVecteur3 n2 = (b[1] - b[0]) ^ (b[2] - b[0]);
  if (n1.EstVide() || n2.EstVide())
    return false;
  n1.Normer(1.0);
  n2.Normer(1.0);
  if (std::fabs(std::fabs(n1 * n2) - 1.0) > 1e-9)
    return false;
  // The middle of the second face is measured along the first face's normal. Faces in the planes x
  // = 0 and x = 200 give 200 and count as apart; at x = 0.4 they give 0.4, under one unit, and may
  // still be joined.
  const XPoint3 centre((b[0].x + b[2].x) / 2, (b[0].y + b[2].y) / 2, (b[0].z + b[2].z) / 2);
  return std::fabs((centre - a[0]) * n1) >= 1.0;
}

// Whether the junction stays in the database as an element. A history on either wall forces this
// even when keep is 0.
bool Garde(BaseDD* base, std::uint32_t wall1, std::uint32_t wall2, std::uint8_t keep)
{
  const bool added = keep == 1 || AHistorique(base, wall1) || AHistorique(base, wall2);
  base->Unlock();
  return added;
}

}  // namespace

namespace {

// A digest of the block's stored corners.
std::uint64_t Empreinte(const Bloc& block)
{
  // The bytes of each coordinate are mixed in one at a time, in a fixed corner order. The digest
  // thus compares exact bit patterns: the smallest move of a corner changes the input, and 0.0
  // differs from -0.0. It serves only for comparison with another digest made here.
  std::uint64_t h = 1469598103934665603ull;
  for (std::uint32_t i = 0; i < 4; ++i)
    for (const XPoint3* p : {&block.StoredBas(i), &block.StoredHaut(i)})
      for (double v : {p->x, p->y, p->z}) {
        unsigned char bytes[sizeof v];
        std::memcpy(bytes, &v, sizeof v);
        for (unsigned char c : bytes)
          h = (h ^ c) * 1099511628211ull;
      }
  return h;
}

}  // namespace

// Corners 0, 3, 4 and 7 give false, and so does a number outside 0 to 7.
bool CoinDeFin(std::int32_t corner)
{
  return corner == 1 || corner == 2 || corner == 5 || corner == 6;
}

// The block must still be locked here, because its id, birth stamp and corners are all read from
// the record.
void BlocRetenu::Retient(const Bloc* block)
{
  if (block == nullptr) {
    Oublie();
    return;
  }
  id = block->GetID();
  naissance = block->GetNaissance();
  coins = Empreinte(*block);
}

// A block returned stays locked until the caller unlocks. With nothing remembered, the answer is
// null and the lock is left as it was.
Bloc* BlocRetenu::Get(BaseDD& base)
{
  if (id == 0)
    return nullptr;
  ElemBase* e = base.GetElem(id);
  // The order matters: Vivant checks the type before the cast to Bloc that the digest needs. A
  // wall that kept its id and birth stamp but had its corners changed since the pick is dropped as
  // well.
  if (!Vivant(e) || e->GetNaissance() != naissance || Empreinte(*static_cast<Bloc*>(e)) != coins) {
    base.Unlock();
    Oublie();
    return nullptr;
  }
  return static_cast<Bloc*>(e);
}

bool ExisteRaccord0(Bloc& wall1, std::int16_t code1, std::uint32_t wall2, std::int16_t code2)
{
  for (ElemBase* c = wall1.GetFirstEnfant(elemtype::kRaccordT); c != nullptr;
       c = wall1.GetNextEnfant(c, elemtype::kRaccordT)) {
    // Butt junctions are found among the T children by their kReshapeOnly flag. The walls' order
    // counts: wall1 must be the father and wall2 the mother, so the same pair joined the other way
    // round is not a match. Only the low bytes of the codes are compared.
    auto* j = static_cast<ElemRelation*>(c);
    if (!j->Is(elemflag::kKilled) && j->Is(ElemRelation::kReshapeOnly) && j->GetIDPere() == wall1.GetID()
        && j->GetIDMere() == wall2 && (j->GetFace1() & 0xFF) == (code1 & 0xFF)
        && (j->GetFace2() & 0xFF) == (code2 & 0xFF))
      return true;
  }
  return false;
}

std::int32_t AjoutMultiface(BaseDD* base, std::uint32_t, std::uint32_t wall, std::int16_t face)
{
  if (base == nullptr)
    return -1;
  const std::uint32_t mesh = MultiFace::AjouterFaceDeBloc(*base, wall, face);
  base->Unlock();
  return mesh != 0 ? 0 : -1;
}

std::int32_t FoncRaccordL::FaireRaccordL(BaseDD* base, RaccordParam* settings, std::uint32_t wall1, std::int16_t code1,
                                         std::uint32_t wall2, std::int16_t code2, std::uint8_t keep,
                                         std::uint8_t* replaced, std::uint8_t tell)
{
  // Cleared before the first return, so the caller can read it after a failure too.
  if (replaced != nullptr)
    *replaced = 0;
  if (base == nullptr || settings == nullptr)
    return -1;
  // The old junctions must be looked up before the new one exists; afterwards the same search by
  // face could find the new junction and have it killed as one of the old.
  const std::vector<std::uint32_t> old = {RaccordSurFace(base, wall1, code1), RaccordSurFace(base, wall2, code2)};
  const bool added = Garde(base, wall1, wall2, keep);
  auto* junction = Reserve<RaccordL>(base);
  if (junction == nullptr)
    return -1;
  junction->IRaccordL(base, settings, wall1, wall2, code1, code2);
  const std::int32_t answer = Pose(base, junction, added, !added, wall1, code1, wall2, code2, old);
  if (answer == 0 && (old[0] != 0 || old[1] != 0)) {
    if (tell == 1)
      Message(kMessageRemplace);
    if (replaced != nullptr)
      *replaced = 1;
  }
  return answer;
}

std::int32_t FoncRaccordT::FaireRaccordT(BaseDD* base, RaccordParam* settings, std::uint32_t wall1, std::int16_t code1,
                                         std::uint32_t wall2, std::int16_t code2, std::uint8_t keep)
{
  if (base == nullptr || settings == nullptr)
    return -1;
  // Only the first wall's end is searched. A junction already on the second wall's side stays, so
  // several walls can end against one side.
  const std::vector<std::uint32_t> old = {RaccordSurFace(base, wall1, code1)};
  const bool added = Garde(base, wall1, wall2, keep);
  auto* junction = Reserve<RaccordT>(base);
  if (junction == nullptr)
    return -1;
  junction->IRaccordT(base, settings, wall1, wall2, code1, code2);
  const std::int32_t answer = Pose(base, junction, added, !added, wall1, code1, wall2, code2, old);
  if (answer == 0 && old[0] != 0)
    Message(kMessageRemplace);
  return answer;
}

std::int32_t FoncRaccord0::FaireRaccord0(BaseDD* base, RaccordParam* settings, std::uint32_t wall1, std::int16_t code1,
                                         std::uint32_t wall2, std::int16_t code2, std::uint8_t keep)
{
  if (base == nullptr || settings == nullptr)
    return -1;
  const bool added = Garde(base, wall1, wall2, keep);
  auto* first = static_cast<Bloc*>(base->GetElem(wall1));
  // Checked before a record is reserved. A butt junction replaces nothing, hence the empty list
  // given to Pose below, and a second one on the same faces is refused instead.
  if (Vivant(first) && ExisteRaccord0(*first, code1, wall2, code2)) {
    Message(kMessageExiste);
    base->Unlock();
    return -1;
  }
  auto* second = static_cast<Bloc*>(base->GetElem(wall2));
  // A missing or killed wall gives false here and goes on to Pose, which answers -1 for it.
  const bool apart = Vivant(first) && Vivant(second) && FacesParallelesEcartees(*first, code1, *second, code2);
  base->Unlock();
  if (apart)
    return -1;
  auto* junction = Reserve<Raccord0>(base);
  if (junction == nullptr)
    return -1;
  junction->IRaccord0(base, settings, wall1, wall2, code1, code2);
  return Pose(base, junction, added, true, wall1, code1, wall2, code2, {});
}

FoncRaccord::FoncRaccord(std::uint32_t command) : Fonction(command)
{
  // One click completes a round, so Do runs for each wall and the first wall has to be carried in
  // fBloc1 from one call to the next.
  fNbClicsMax = 1;
  fMouseUpIsClick = 0;
}

bool FoncRaccord::AvecSnapSpecial(std::uint32_t* mode)
{
  if (mode != nullptr)
    *mode = 0;
  return true;
}

// Null without a document or preferences; the FaireRaccord routines answer -1 for null settings.
RaccordParam* FoncRaccord::Reglages() const
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  return prefs != nullptr ? prefs->fRaccordParam : nullptr;
}

Bloc* BlocEn(TKuvDoc* doc, BaseDD* base, TDessin* drawing, XPoint3 p)
{
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  if (base == nullptr || prefs == nullptr || prefs->fSelectParam == nullptr || drawing == nullptr)
    return nullptr;
  const double radius = prefs->fSelectParam->GetRayonCalage(drawing);
  auto* block = static_cast<Bloc*>(base->ChercherUn(&p, radius, kMasquePick, BlocSeul));
  if (block == nullptr)
    base->Unlock();
  return block;
}

// Also fills click with the point, which the callers then use to find the nearest corner or face
// of the block.
Bloc* FoncRaccord::BlocSousClic(XPoint3& click) const
{
  GetPnt3(&click, 1);
  return BlocEn(fDoc, fBase, GetDessin(), click);
}

// Must run before the junction does, because it erases the walls in the shape they have at that
// moment. Retrace draws them again afterwards.
void FoncRaccord::Efface(std::uint32_t wall1, std::uint32_t wall2) const
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || drawing->UseOpenGL() != 0)
    return;
  drawing->BeginDrawing(0);
  for (std::uint32_t wall : {wall1, wall2})
    if (ElemBase* e = fBase->GetElem(wall))
      e->EffaceFamille(drawing);
  drawing->EndDrawing(fBase);
  fBase->Unlock();
}

void FoncRaccord::Retrace(std::uint32_t wall1, std::uint32_t wall2) const
{
  TDessin* drawing = GetDessin();
  const bool both = Vivant(fBase->GetElem(wall1)) && Vivant(fBase->GetElem(wall2));
  fBase->Unlock();
  if (drawing == nullptr)
    return;
  if (!both) {
    fDoc->Tracer(2);
    return;
  }
  if (drawing->UseOpenGL() != 0) {
    fDoc->Tracer(3);
    return;
  }
  drawing->BeginDrawing(0);
  for (std::uint32_t wall : {wall1, wall2})
    if (ElemBase* e = fBase->GetElem(wall))
      e->TraceFamille(drawing);
  drawing->EndDrawing(fBase);
  fBase->Unlock();
}

FoncRaccordL::FoncRaccordL(std::uint32_t command) : FoncRaccord(command) {}

std::int16_t FoncRaccordL::Do()
{
  XPoint3 click;
  TDessin* drawing = GetDessin();
  // A first wall picked before an undo or a compaction is dropped; this click picks it again.
  if (fBloc1.id != 0 && fBloc1.Get(*fBase) == nullptr)
    fBloc2.Oublie();
  fBase->Unlock();
  Bloc* block = BlocSousClic(click);
  if (block == nullptr)
    return -1;
  std::int16_t code = 0;
  const bool first = fBloc1.id == 0;
  if (fCommand == 330) {
    // The low byte is the end face, 1 for the far end and 3 for the start; the high byte is a
    // lateral face. The first wall gets 1 (face 1, side 0) or 515 (face 3, side 2), the second 513
    // (face 1, side 2) or 3 (face 3, side 0).
    const bool fin = CoinDeFin(block->CoinProche8(&click));
    code = first ? (fin ? 1 : 515) : (fin ? 513 : 3);
  } else {
    // The same coding from the faces nearest the click: end face 3 with lateral face 2 gives 3 +
    // 256 * 2 = 515.
    const std::int32_t f = block->FaceProche(&click, drawing, 0);
    const std::int32_t g = block->Face2LatProche(static_cast<std::int16_t>(f), &click, drawing, 0);
    code = static_cast<std::int16_t>(f + 256 * g);
  }
  if (first) {
    fBloc1.Retient(block);
    fCode1 = code;
    fBase->Unlock();
    return 0;
  }
  fBloc2.Retient(block);
  fCode2 = code;
  fBase->Unlock();
  // The ids are copied and both picks forgotten before anything can fail, so the next click starts
  // with a first wall whatever the outcome.
  const std::uint32_t wall1 = fBloc1.id;
  const std::uint32_t wall2 = fBloc2.id;
  fBloc1.Oublie();
  fBloc2.Oublie();
  if (wall1 == wall2)
    return -1;
  Efface(wall1, wall2);
  fBase->ReserveData();
  const std::uint8_t keep = Reglages() != nullptr ? Reglages()->fSrac : 1;
  const std::int32_t answer = FaireRaccordL(fBase, Reglages(), wall1, fCode1, wall2, fCode2, keep, &fRemplace, 1);
  // A junction that could not be made changed nothing: it takes no undo step.
  if (answer != 0)
    fBase->AbandonneReserve();
  // Also needed after a failure, since Efface has already taken the walls off the drawing.
  Retrace(wall1, wall2);
  // Compaction comes last because it may give ids to other elements; wall1 and wall2 must not be
  // used after it.
  if (fRemplace != 0) {
    fBase->Compacter();
    fRemplace = 0;
  }
  return static_cast<std::int16_t>(answer);
}

std::int16_t FaceVersPremier(Bloc& first, std::int16_t c, Bloc& second, std::int16_t s, bool whole)
{
  // For the end faces 1 and 3 the line runs along the wall, and b is at the end away from the
  // junction. With c = 1 it goes through corners 1 and 0. If b is at x = 0 and the two planes at x
  // = 1200 and x = 1400, the distances are 1200 and 1400, and the side at 1200 is chosen.
  const XPoint3 a = first.GetPtBas(static_cast<std::uint32_t>(c));
  const XPoint3 b = first.GetPtBas(static_cast<std::uint32_t>((c + 3) % 4));
  const auto cross = [&](std::int16_t k, XPoint3& out) {
    const XPoint3 top = second.GetPtHaut(static_cast<std::uint32_t>(k));
    const XPoint3 b0 = second.GetPtBas(static_cast<std::uint32_t>(k));
    const XPoint3 b1 = second.GetPtBas(static_cast<std::uint32_t>((k + 1) % 4));
    return IntersectionDroitePlan(&a, &b, &top, &b0, &b1, &out) != 0;
  };
  XPoint3 i1, i2;
  const double inf = std::numeric_limits<double>::infinity();
  // A plane the line does not cross counts as infinitely far, so the other side wins; when neither
  // is crossed, s is kept.
  double d1 = cross(s, i1) ? (i1 - b).Norme() : inf;
  double d2 = cross(static_cast<std::int16_t>((s + 2) % 4), i2) ? (i2 - b).Norme() : inf;
  // Truncation turns distances less than a unit apart into ties, which keep s: 200.7 for s and
  // 200.2 for its opposite both become 200. Untruncated, the opposite side would win.
  if (whole) {
    d1 = std::trunc(d1);
    d2 = std::trunc(d2);
  }
  return d2 < d1 ? static_cast<std::int16_t>((s + 2) % 4) : s;
}

FoncRaccordT::FoncRaccordT(std::uint32_t command) : FoncRaccord(command) {}

std::int16_t FoncRaccordT::Do()
{
  return DoCote(false);
}

FoncRaccord0::FoncRaccord0(std::uint32_t command) : FoncRaccord(command) {}

std::int16_t FoncRaccord0::Do()
{
  return DoCote(true);
}

std::int16_t FoncRaccord::DoCote(bool butt)
{
  XPoint3 click;
  TDessin* drawing = GetDessin();
  // The second wall outlives its junction only while Shift is held. One click on a new first wall
  // is then enough, as fBloc2 and fCode2 still hold the earlier side.
  if (!platform::IsShiftKeyDown())
    fBloc2.Oublie();
  // Walls picked before an undo or a compaction are dropped.
  for (BlocRetenu* kept : {&fBloc1, &fBloc2})
    if (kept->id != 0 && kept->Get(*fBase) == nullptr)
      kept->Oublie();
  fBase->Unlock();
  if (fBloc1.id == 0) {
    Bloc* block = BlocSousClic(click);
    if (block == nullptr)
      return -1;
    if (butt || fCommand == 23009)
      fCode1 = static_cast<std::int16_t>(block->FaceProche(&click, drawing, 0));
    else
      fCode1 = CoinDeFin(block->CoinProche8(&click)) ? 1 : 3;
    fBloc1.Retient(block);
    fBase->Unlock();
    if (fBloc2.id == 0)
      return 0;
  } else {
    Bloc* block = BlocSousClic(click);
    if (block == nullptr)
      return -1;
    fCode2 = static_cast<std::int16_t>(block->FaceProche(&click, drawing, 0));
    fBloc2.Retient(block);
    fBase->Unlock();
    // Face 4 or 5 brings up the question but does not stop the tool; the side is reduced modulo 4
    // below, 4 becoming 0 and 5 becoming 1.
    if ((fCommand == 331 || fCommand == 332) && (fCode2 == 4 || fCode2 == 5))
      Question1(kQuestionDessus);
  }
  const std::uint32_t wall1 = fBloc1.id;
  const std::uint32_t wall2 = fBloc2.id;
  // Only the first pick is dropped here, which leaves the second for a following Shift click.
  fBloc1.Oublie();
  if (wall1 == wall2) {
    fBloc2.Oublie();
    return 0;
  }
  if (fCommand == 331 || fCommand == 332) {
    // The corner rule of the side test is defined for the lateral faces only.
    if (fCode1 < 0 || fCode1 > 3)
      return -1;
    auto* first = static_cast<Bloc*>(fBase->GetElem(wall1));
    auto* second = static_cast<Bloc*>(fBase->GetElem(wall2));
    // The picked side only names a pair of opposite faces; which of the two is used depends on the
    // first wall's position. Command 23009 skips this and keeps the face as picked.
    if (Vivant(first) && Vivant(second))
      fCode2 = FaceVersPremier(*first, fCode1, *second, static_cast<std::int16_t>(fCode2 % 4), butt);
    fBase->Unlock();
  }
  Efface(wall1, wall2);
  fBase->ReserveData();
  RaccordParam* settings = Reglages();
  const std::uint8_t keep = settings != nullptr ? settings->fSrac : 1;
  const std::int32_t answer = butt ? FoncRaccord0::FaireRaccord0(fBase, settings, wall1, fCode1, wall2, fCode2, keep)
                                   : FoncRaccordT::FaireRaccordT(fBase, settings, wall1, fCode1, wall2, fCode2, keep);
  if (answer != 0)
    fBase->AbandonneReserve();
  Retrace(wall1, wall2);
  return static_cast<std::int16_t>(answer);
}
