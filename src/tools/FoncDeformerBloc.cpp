// The wall-block reshaping tools. A change is tried first on the block and taken back, so that the
// undo snapshot is taken only for a change that happens, and before it.
#include "tools/FoncDeformerBloc.h"

#include "database/Action.h"
#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "database/PrefRecords.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/building/Accessoire.h"
#include "elements/building/Bloc.h"
#include "elements/building/MultiFace.h"
#include "elements/building/Ouv.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Cotation.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Segment3.h"
#include "elements/drafting/Texte.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PVec3.h"
#include "hiddenline/core/PersCodes.h"
#include "hiddenline/core/PersElem.h"
#include "hiddenline/core/VolBloc.h"
#include "foundation/Messages.h"
#include "foundation/XDroite.h"
#include "shell/TKuvDoc.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

// Reshapes walls already in the database, by three tools. FoncDeformerBloc picks a block on its
// first click, keeps it in fChoisi, and lets Applique build a modification record, try it and then
// run it for good. FoncEdit3Z picks a block the same way but waits for three clicks, each naming
// an edge. The lasso tool turns two clicks into a volume and walks the whole database with
// ModifElem, shifting the points inside by the vector between its last two clicks.
constexpr std::int16_t kMessageRien = 158;
constexpr std::uint32_t kSonEchec = 0x40000;

// What a command records: its points and parameters and whether its click is raw.
struct Variante {
  std::uint32_t command;
  std::int32_t clicks;
  bool raw;
  std::uint32_t points;
  std::uint32_t params;
};

// The commands as the modification record replays them: 1009 forces the thickness about the middle,
// 1010 moves an edge through a point, 1019 turns a face about an edge towards a point.
constexpr Variante kVariantes[] = {
    {Action::kMoveFace, 2, false, 1, 1},       {Action::kMoveFaceBy, 1, true, 1, 2},
    {Action::kForceWidth, 1, true, 0, 2},      {Action::kForceWidthSym, 1, true, 0, 2},
    {Action::kMoveCorner, 2, false, 1, 1},     {Action::kMoveFaceBy2, 1, true, 1, 2},
    {Action::kTurnFace, 1, false, 0, 3},       {Action::kForceFaceAngle, 1, false, 0, 3},
    {Action::kForceFaceAngle0, 1, false, 0, 3}, {Action::kTurnFaceToward, 2, false, 1, 2},
};

const Variante& VarianteDe(std::uint32_t command)
{
  for (const Variante& v : kVariantes)
    if (v.command == command)
      return v;
  // A command not in the table is treated as the first entry: two clicks, one point, one
  // parameter.
  return kVariantes[0];
}

// A modification record built outside the database, to be tried and then copied into place.
class ActionLocale {
public:
  // The buffer is made of 64-bit words so that the record is aligned, with one word to spare: a
  // size of 100 bytes gives 107 / 8 + 1 = 14 words, or 112 bytes. The sizes are set before the
  // history is asked for, and Ok tells whether it was obtained.
  ActionLocale(BaseDD* base, std::uint32_t block, std::uint32_t command, std::uint32_t points,
               std::uint32_t params)
      : fTaille(TailleAvecHistorique(sizeof(Action), points, params)), fMots((fTaille + 7) / 8 + 1, 0)
  {
    auto* a = new (fMots.data()) Action;
    a->SetTailleMax(fTaille);
    a->SetTaille(fTaille);
    a->IAction(base, nullptr, block, 0);
    fOk = a->GetNewHistorique(&fHisto, command, points, params) == 0 && fHisto != nullptr;
  }
  // The record was built in place, so the vector frees its bytes without destroying it; the
  // destructor has to be called by hand. Copying is barred because the copy's fHisto would still
  // point to the history of the original.
  ~ActionLocale() { Get()->~Action(); }
  ActionLocale(const ActionLocale&) = delete;
  ActionLocale& operator=(const ActionLocale&) = delete;

  Action* Get() { return reinterpret_cast<Action*>(fMots.data()); }
  Historique* Histo() { return fHisto; }
  bool Ok() const { return fOk; }
  std::uint32_t Taille() const { return fTaille; }

private:
  std::uint32_t fTaille;
  std::vector<std::uint64_t> fMots;
  Historique* fHisto = nullptr;
  bool fOk = false;
};

// Picks the automatic or the ordinary history preference; without a document or preferences the
// answer is no.
bool Histos(const TKuvDoc* doc, bool automatic)
{
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  if (prefs == nullptr || prefs->fPrefSnap == nullptr)
    return false;
  return (automatic ? prefs->fPrefSnap->fAutoHist : prefs->fPrefSnap->fHist) != 0;
}

// Ends a drawing pass on every way out of a step.
class Passe {
public:
  // A null drawing makes both ends do nothing, so callers need not test it. Copying is barred
  // because a copy would end the same pass twice.
  Passe(TDessin* drawing, BaseDD* base) : fDessin(drawing), fBase(base)
  {
    if (fDessin != nullptr)
      fDessin->BeginDrawing(0);
  }
  ~Passe()
  {
    if (fDessin != nullptr)
      fDessin->EndDrawing(fBase);
  }
  Passe(const Passe&) = delete;
  Passe& operator=(const Passe&) = delete;

private:
  TDessin* fDessin;
  BaseDD* fBase;
};

}  // namespace

FoncDeformerBloc::FoncDeformerBloc(std::uint32_t command) : FoncDeformer(command)
{
  // The counts size the record in Applique and must match the points and parameters its switch
  // writes for the command.
  const Variante& v = VarianteDe(command);
  fHistoPoints = v.points;
  fHistoParams = v.params;
}

std::int32_t FoncDeformerBloc::Clics(std::uint32_t command)
{
  return VarianteDe(command).clicks;
}

bool FoncDeformerBloc::AvecSnapSpecial(std::uint32_t* mode)
{
  // For the other commands mode is left as it was.
  if (!VarianteDe(fCommand).raw)
    return false;
  if (mode != nullptr)
    *mode = 0;
  return true;
}

// On success the database is left for the caller to unlock, once it has finished with the block.
// When the block is gone, the unlock is done here and fElemId is cleared.
Bloc* FoncDeformerBloc::Choisi()
{
  Bloc* block = fBase != nullptr ? fChoisi.Get(*fBase) : nullptr;
  if (block == nullptr) {
    fElemId = 0;
    if (fBase != nullptr)
      fBase->Unlock();
  }
  return block;
}

void FoncDeformerBloc::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  // The preview exists only between the two clicks of a two-click command.
  if (drawing == nullptr || fNbClics != 1 || fNbClicsMax != 2)
    return;
  Bloc* block = Choisi();
  if (block == nullptr)
    return;
  XPoint3 click;
  GetPnt3(&click, 1);
  // The change is made on a local copy, so moving the cursor never alters the stored block.
  Bloc copy;
  copy.IBloc(*block);
  std::int16_t done = -1;
  switch (fCommand) {
  case Action::kTurnFaceToward: {
    // The part found from the first click stays in fPartie, and Applique takes it from there as
    // the face for this command and for kMoveFace.
    fPartie = static_cast<std::int16_t>(block->FaceProche(&click, drawing, 0));
    const std::int16_t e = block->SegProche(&click, drawing);
    done = copy.RotFace(&p, e, fPartie);
    break;
  }
  case Action::kMoveCorner:
    fPartie = block->SegProche(&click, drawing);
    done = copy.ChangeCoin(&p, fPartie);
    break;
  default:
    fPartie = static_cast<std::int16_t>(block->FaceProche(&click, drawing, 0));
    done = copy.Elargir(&p, 0.0, fPartie, 0);
    break;
  }
  drawing->SelectPen(0, 0, 0);
  // A refused change shows the block as it stands.
  if (done >= 0)
    copy.Trace(drawing);
  else
    block->Trace(drawing);
  fBase->Unlock();
}

std::int16_t FoncDeformerBloc::Do()
{
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || fDoc == nullptr)
    return -1;
  const bool openGL = drawing != nullptr && drawing->UseOpenGL() != 0;
  XPoint3 p;
  GetPnt3(&p, 1);
  // Two-click commands come through here twice: the first call picks the block and raises the
  // limit to 2, the second goes straight to Applique. One-click commands do both in one call.
  if (fNbClicsMax == 1 || fChoisi.id == 0) {
    Bloc* block = nullptr;
    {
      // The inner scope ends this pass before Applique opens its own.
      Passe pass(drawing, fBase);
      block = BlocEn(fDoc, fBase, drawing, p);
      if (block == nullptr) {
        fNbClics = 0;
        fNbClicsMax = 1;
        fDoc->AfficheMessage(GetKuvMessage(kMessageRien));
        MessageSonore(kSonEchec);
        return 0;
      }
      if (!openGL && drawing != nullptr)
        block->EffaceFamille(drawing);
      fChoisi.Retient(block);
      fElemId = fChoisi.id;
      // No part is known until the preview runs; on a negative value Applique finds the face
      // itself from the first click.
      fPartie = -1;
      fBase->Unlock();
    }
    if (Clics(fCommand) == 2) {
      fNbClicsMax = 2;
      return 0;
    }
  }
  const std::int16_t answer = Applique(p);
  // The pick and the counts are cleared whatever the answer, so the next click chooses a block
  // afresh.
  fElemId = 0;
  fChoisi.Oublie();
  fNbClicsMax = 1;
  fNbClics = 0;
  return answer;
}

std::int16_t FoncDeformerBloc::Applique(const XPoint3& click1)
{
  TDessin* drawing = GetDessin();
  const bool openGL = drawing != nullptr && drawing->UseOpenGL() != 0;
  const bool keep = Histos(fDoc, false);
  Passe pass(drawing, fBase);
  Bloc* block = Choisi();
  if (block == nullptr)
    return -1;
  const std::uint32_t id = block->GetID();
  XPoint3 p = click1;
  const std::int16_t face = fCommand == Action::kMoveFace && fPartie >= 0
                                ? fPartie
                                : static_cast<std::int16_t>(block->FaceProche(&p, drawing, 0));
  const std::int16_t edge = block->SegProche(&p, drawing);
  // From here on the block is known by its id and fetched again at each use.
  fBase->Unlock();

  PreferenceDoc* prefs = fDoc->GetPreferences();
  const double d = prefs->fElargirBlocParam != nullptr ? prefs->fElargirBlocParam->fWidening.Get() : 10000.0;
  const double a = prefs->fElargirBlocParam != nullptr ? prefs->fElargirBlocParam->fAngle.Get() : 0.0;
  ActionLocale action(fBase, id, fCommand, fHistoPoints, fHistoParams);
  std::int16_t answer = -1;
  if (action.Ok()) {
    Historique& h = *action.Histo();
    // Two-click commands aim at the second click, the others at their only one.
    const PntC target = GetPntC(Clics(fCommand) == 2 ? 2 : 1);
    if (fHistoPoints == 1)
      h.SetPntC(target, 1);
    // The face or edge number comes first and the value, if there is one, last. The default case
    // fills three places: edge, face, angle.
    switch (fCommand) {
    case Action::kMoveFace: h.SetParam(face, 1); break;
    case Action::kMoveFaceBy:
    case Action::kForceWidth:
    case Action::kForceWidthSym:
      h.SetParam(face, 1);
      h.SetParam(d, 2);
      break;
    case Action::kMoveFaceBy2:
      h.SetParam(face, 1);
      // The same record as kMoveFaceBy with the sign turned: a widening of 200 is stored as -200.
      h.SetParam(-d, 2);
      break;
    case Action::kMoveCorner: h.SetParam(edge, 1); break;
    case Action::kTurnFaceToward:
      h.SetParam(edge, 1);
      h.SetParam(fPartie >= 0 ? fPartie : face, 2);
      break;
    default:
      h.SetParam(edge, 1);
      h.SetParam(face, 2);
      h.SetParam(a, 3);
      break;
    }
    // The trial: the block is changed, then given back its record.
    ElemBase* before = fBase->GetElem(id);
    // The block is put back even when the trial fails, so only the answer is left of it. Without
    // this, the real execution below would apply the change a second time.
    ElemRecordCopy saved(before);
    fBase->Unlock();
    answer = action.Get()->ExecuteHistos();
    if (ElemBase* b = fBase->GetElem(id))
      saved.CopyBackTo(b);
    fBase->Unlock();
  }
  if (answer == 0 && keep) {
    // Room is tested before ReserveData, so a full database gives -1 with the block unchanged and
    // no undo step.
    void* place = fBase->GetNouveau(action.Taille());
    fBase->Unlock();
    if (place == nullptr)
      answer = -1;
  }
  if (answer == 0) {
    fBase->ReserveData();
    if (keep) {
      void* place = fBase->GetNouveau(action.Taille());
      // The tried record is copied byte for byte into the database, run from there, and added only
      // when it succeeds.
      std::memcpy(place, action.Get(), action.Taille());
      auto* record = static_cast<Action*>(place);
      answer = record->ExecuteHistos();
      if (answer == 0 && fBase->AjouterElement(record, 0, 0) != -1) {
        if (ElemBase* b = fBase->GetElem(id))
          b->MiseAJourFamille(1);
      }
      fBase->Unlock();
    } else {
      // Without history the local record is run directly and nothing of it remains in the
      // database.
      answer = action.Get()->ExecuteHistos();
      fBase->Unlock();
    }
  }
  fBase->ExecuteAllHistorique(Histos(fDoc, true) ? 1 : 0);
  fBase->Unlock();
  ElemBase* block2 = fBase->GetElem(id);
  // A block no other element uses is redrawn with its family alone. One that is used elsewhere or
  // can no longer be found, or an OpenGL view, needs the whole drawing redone.
  const bool alone = block2 != nullptr && block2->GetNbUtilisation() == 0;
  if (alone && !openGL && drawing != nullptr)
    block2->TraceFamille(drawing);
  fBase->Unlock();
  if (openGL || !alone)
    fDoc->Tracer(3);
  return answer;
}

FoncEdit3Z::FoncEdit3Z(std::uint32_t command) : FoncDeformer(command)
{
  fHistoPoints = 3;
  fHistoParams = 0;
}

std::int16_t FoncEdit3Z::AreteVerticale(const Bloc& block, const XPoint3& p)
{
  std::int16_t best = 0;
  double nearest = 0.0;
  for (std::int16_t i = 0; i < 4; ++i) {
    XDroite line;
    line.Init(block.GetPtBas(static_cast<std::uint32_t>(i)), block.GetPtHaut(static_cast<std::uint32_t>(i)));
    const double d = line.Distance(p);
    // On a tie the later edge wins: distances 5, 3, 3, 8 give edge 2.
    if (i == 0 || d <= nearest) {
      nearest = d;
      best = i;
    }
  }
  return best;
}

void FoncEdit3Z::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClics >= 1)
    TraceClics(1, fNbClics < 2 ? fNbClics : 2, p);
}

std::int16_t FoncEdit3Z::Do()
{
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || fDoc == nullptr)
    return -1;
  // The first call only picks the block and raises the limit to 3. That click is kept and also
  // names the first edge, so two more are enough.
  if (fNbClicsMax == 1) {
    XPoint3 p;
    GetPnt3(&p, 1);
    Bloc* block = BlocEn(fDoc, fBase, drawing, p);
    if (block == nullptr) {
      fNbClics = 0;
      fDoc->AfficheMessage(GetKuvMessage(kMessageRien));
      MessageSonore(kSonEchec);
      return 0;
    }
    fChoisi.Retient(block);
    fElemId = fChoisi.id;
    fBase->Unlock();
    fNbClicsMax = 3;
    return 0;
  }
  // Reset before the checks, so every way out leaves the tool ready for a new pick.
  fNbClicsMax = 1;
  fNbClics = 0;
  Bloc* block = fChoisi.Get(*fBase);
  fElemId = 0;
  if (block == nullptr) {
    fBase->Unlock();
    return 0;
  }
  std::int16_t edges[3];
  for (std::uint32_t k = 0; k < 3; ++k) {
    XPoint3 p;
    GetPnt3(&p, k + 1);
    edges[k] = AreteVerticale(*block, p);
  }
  fBase->Unlock();
  // Three different edges are needed; two clicks nearest the same one give up before anything is
  // erased.
  if (edges[0] == edges[1] || edges[0] == edges[2] || edges[1] == edges[2])
    return -1;
  const std::uint32_t id = fChoisi.id;
  fChoisi.Oublie();
  if (drawing != nullptr) {
    // The old shape is erased in a pass of its own, which ends before the block changes.
    Passe pass(drawing, fBase);
    if (ElemBase* e = fBase->GetElem(id))
      e->EffaceFamille(drawing);
    fBase->Unlock();
  }
  if (auto* b = static_cast<Bloc*>(fBase->GetElem(id)))
    b->Edit3Z(fDoc, edges[0], edges[1], edges[2]);
  fBase->Unlock();
  if (ElemBase* e = drawing != nullptr ? fBase->GetElem(id) : nullptr)
    e->TraceUneFamille(drawing);
  fBase->Unlock();
  return 0;
}

// What ModifElem needs at each element: the shift, the box as a list of equations, and a count of
// the elements seen. The box must be set before Dedans is called, as it is not tested there.
struct ContexteLasso {
  XVecteur3 v;
  EqListe* box = nullptr;
  std::uint32_t visited = 0;

  // Every answer but kVI counts as inside.
  bool Dedans(const XPoint3& p) const { return box->ExactVoirP(p) != kVI; }
  XPoint3 Bouge(const XPoint3& p) const { return Dedans(p) ? p + v : p; }
};

namespace {


bool Libre(const ElemBase* e)
{
  return !e->Is(elemflag::kHistory) && e->Is(elemflag::kDisplayable);
}

// Whether the element sits in an opening.
bool DansOuverture(const ElemBase& e)
{
  // An element without a base or a father is not in an opening.
  BaseDD* base = e.GetBase();
  const ElemBase* father = base != nullptr && e.GetIDPere() != 0 ? base->GetElem(e.GetIDPere()) : nullptr;
  return father != nullptr && father->GetType() == elemtype::kOuv;
}

// Moves the corners of a solid inside the box on a copy; the copy is kept when it stays coherent.
bool BougeCoins(BlocGeo& solid, const ContexteLasso& c)
{
  XPoint3 bottom[4];
  XPoint3 top[4];
  for (std::uint32_t i = 0; i < 4; ++i) {
    // The inside test reads the corner through GetPtBas, while the shift is added to the StoredBas
    // value, the form given back to SetPtBasHaut.
    bottom[i] = solid.StoredBas(i) + (c.Dedans(solid.GetPtBas(i)) ? c.v : XVecteur3());
    top[i] = solid.StoredHaut(i) + (c.Dedans(solid.GetPtHaut(i)) ? c.v : XVecteur3());
  }
  BlocGeo copy(solid);
  copy.SetPtBasHaut(bottom, top);
  // All or nothing: if the moved corners do not fit together, the solid keeps the old ones, and
  // the caller also leaves alone what the solid contains.
  if (!copy.IsCoherent())
    return false;
  solid.SetPtBasHaut(bottom, top);
  solid.Modified();
  return true;
}

// Moves a placed element's origin when its whole box lies inside.
template <class Placed>
void BougeOrigine(Placed& e, const ContexteLasso& c)
{
  XPoint3 min;
  XPoint3 max;
  // Testing the two extreme corners means that an element partly in the box stays where it is.
  if (e.GetEncombrement(&min, &max) == 0 || !c.Dedans(min) || !c.Dedans(max))
    return;
  XPoint3 o;
  e.GetOrigine(&o);
  o = o + c.v;
  e.SetOrigine(&o);
}

}  // namespace

void ModifElem(ElemListe* element, void* context)
{
  auto& c = *static_cast<ContexteLasso*>(context);
  auto* e = static_cast<ElemBase*>(element);
  // Counted before the filters, so this is the number of elements seen, not of those moved.
  ++c.visited;
  if (!Libre(e) || !e->Is(0x8002))
    return;
  const std::uint32_t type = e->GetType();
  if (type == elemtype::kBloc) {
    auto* block = static_cast<Bloc*>(e);
    if (!BougeCoins(*block, c))
      return;
    // Openings are handled only here, from their wall; met on their own they fall to the last
    // branch and are left alone. If the wall refused its move, they are not reached.
    for (ElemBase* o = block->GetFirstEnfant(elemtype::kOuv); o != nullptr;
         o = block->GetNextEnfant(o, elemtype::kOuv)) {
      if (!Libre(o) || !BougeCoins(*static_cast<Ouv*>(o), c))
        continue;
      for (ElemBase* f = o->GetFirstEnfant(elemtype::kAccessoire3D); f != nullptr;
           f = o->GetNextEnfant(f, elemtype::kAccessoire3D)) {
        if (!Libre(f))
          continue;
        XPoint3 origin;
        f->GetOrigine(&origin);
        // In an opening the origin alone decides, unlike a free accessory, whose whole box must be
        // inside.
        if (c.Dedans(origin)) {
          origin = origin + c.v;
          static_cast<Accessoire*>(f)->SetOrigine(&origin);
        }
        // Marked even when its origin stays, because the opening around it has changed.
        f->Modified();
      }
    }
    // BougeCoins has already marked the wall as modified, so the call at the end is not needed.
    return;
  }
  if (type == elemtype::kPntB) {
    auto* p = static_cast<PntB*>(e);
    XPoint3 q = c.Bouge(p->GetPnt());
    p->SetPnt(&q);
  } else if (type == elemtype::kSegment3) {
    auto* s = static_cast<Segment3*>(e);
    const XPoint3 a = c.Bouge(s->GetPt1());
    const XPoint3 b = c.Bouge(s->GetPt2());
    s->SetPt1(&a);
    s->SetPt2(&b);
  } else if (type == elemtype::kCercle) {
    // The three points are tested one by one, so an arc partly in the box changes shape instead of
    // sliding.
    auto* arc = static_cast<Cercle*>(e);
    XPoint3 p;
    arc->GetPDep(&p);
    p = c.Bouge(p);
    arc->SetPDep(&p);
    arc->GetPFin(&p);
    p = c.Bouge(p);
    arc->SetPFin(&p);
    arc->GetPInter(&p);
    p = c.Bouge(p);
    arc->SetPInter(&p);
  } else if ((type & 0xFF) == 0x0C) {
    auto* d = static_cast<Cotation*>(e);
    XPoint3 o;
    d->GetOrigine(&o);
    XPoint3 x;
    d->GetExtremite(&x);
    o = c.Bouge(o);
    x = c.Bouge(x);
    d->SetOrigine(&o);
    d->SetExtremite(&x);
  } else if (type == elemtype::kMultiFace) {
    auto* m = static_cast<MultiFace*>(e);
    // Only the points inside are written; the others keep their place and the face stretches
    // between them.
    for (std::uint32_t i = 0; i < m->GetNbPoint(); ++i)
      if (const XPoint3 p = m->GetPoint(i); c.Dedans(p))
        m->SetPoint(i, p + c.v);
  } else if (type == elemtype::kTexte) {
    BougeOrigine(*static_cast<Texte*>(e), c);
  } else if (type == elemtype::kAccessoire3D) {
    // A frame in an opening moves with its opening, from its wall block's turn.
    if (DansOuverture(*e))
      return;
    BougeOrigine(*static_cast<Accessoire*>(e), c);
  } else {
    return;
  }
  e->Modified();
}

// Four clicks: the first two span the box, the last two give the shift. fBoite is a block used
// only to draw the box.
FoncDeformerBlocLasso::FoncDeformerBlocLasso(std::uint32_t command)
    : FonctionT(command), fBoite(std::make_unique<Bloc>())
{
  fNbClicsMax = 4;
  fMouseUpIsClick = 1;
  fHistoPoints = 0;
  fHistoParams = 0;
}

// Defined here, where Bloc is a complete type, as the destruction of the unique_ptr requires.
FoncDeformerBlocLasso::~FoncDeformerBlocLasso() = default;

void FoncDeformerBlocLasso::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fBase == nullptr)
    return;
  // After one click the box follows the cursor; after three, the shift is traced from the third
  // click. Between the two nothing more is drawn.
  if (fNbClics == 1) {
    XPoint3 a;
    GetPnt3(&a, 1);
    XPoint3 bottom[4];
    XPoint3 top[4];
    InitLasso(a, p, bottom, top);
    fBoite->IBloc(bottom, top, fBase, nullptr, 0);
    fBoite->Trace(drawing);
  } else if (fNbClics == 3) {
    TraceClics(3, 3, p);
  }
}

std::int16_t FoncDeformerBlocLasso::Do()
{
  fNbClics = 0;
  fNbClicsMax = 4;
  if (fBase == nullptr)
    return -1;
  XPoint3 p[4];
  for (std::uint32_t i = 0; i < 4; ++i)
    GetPnt3(&p[i], i + 1);
  XPoint3 bottom[4];
  XPoint3 top[4];
  InitLasso(p[0], p[1], bottom, top);
  // Volume and list live on the stack, with spare bytes to align the volume. A null from Placer
  // ends the command before anything is touched.
  alignas(PersElem::kAlignement) unsigned char volumeArea[PersElem::Octets<VolBloc>() + PersElem::kAlignement];
  alignas(PersElem::kAlignement) unsigned char listArea[1000];
  VolBloc* volume = PersElem::Placer<VolBloc>(volumeArea, volumeArea + sizeof volumeArea);
  EqListe* list = PersElem::Placer<EqListe>(listArea, listArea + sizeof listArea);
  if (volume == nullptr || list == nullptr)
    return -1;
  volume->SetTaille(VolBloc::kTaille);
  volume->Init(bottom, top);
  list->Init(sizeof listArea, kCA);
  list->AjouteFixe(kPA);
  PVec3 eye;
  eye.SetNul();
  // The volume is turned into the equations that Dedans tests, so it must be initialised first.
  volume->CalculEqV(*list, eye);
  // A flat box moves nothing: no undo step either.
  if (list->GetFirst() == nullptr)
    return -1;
  // The undo step is taken before the walk, since ModifElem writes straight into the elements.
  const std::int16_t answer = fBase->ReserveData();
  ContexteLasso context;
  // Clicks at (100, 0, 0) and (150, 20, 0) give a shift of (50, 20, 0).
  context.v = p[3] - p[2];
  // The context points to the list on this stack, so it serves only during the DoToAll call.
  context.box = list;
  fBase->DoToAll(ModifElem, &context);
  fBase->Unlock();
  // True as soon as one element was seen, so the histories are run and the view redrawn even when
  // nothing lay in the box.
  if (context.visited > 0) {
    fBase->ExecuteAllHistorique(Histos(fDoc, true) ? 1 : 0);
    fBase->Unlock();
    if (fDoc != nullptr)
      fDoc->Tracer(2);
  }
  return answer;
}
