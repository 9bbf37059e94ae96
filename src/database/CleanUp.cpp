// The database check and repair with its report "CleanUp.txt", and the settings' list indices kept in range.
#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/CleanUpServices.h"
#include "database/Coupe.h"
#include "database/DocumentServices.h"
#include "database/ElemBase.h"
#include "database/ElemD.h"
#include "database/ElemParams.h"
#include "database/EnvironnementTrv.h"
#include "database/Historique.h"
#include "database/PntC.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "foundation/XPlan.h"
#include "platform/system/FileName.h"

#include <cmath>
#include <cstdio>

namespace {

// Mesh kinds a block may carry, one of each at most.
constexpr std::uint32_t kNbTypesMF = 6;
// Every part of a block.
constexpr std::uint32_t kToutesParties = 0x3FFFF;
// The history function whose meshes are never kept without a father.
constexpr std::uint32_t kFonctionMeshOrpheline = 1899;
// The flag that keeps a mesh without history and without father.
constexpr std::uint32_t kMeshSelectionnable = 2;

// The report file; every line goes through here so that a report that could not be opened only
// skips the writing.
class Rapport {
public:
  // Mode "w" empties an existing file on opening, so the report holds the latest check and not a
  // series of them.
  Rapport() : fFile(platform::fopenInPrefDir("CleanUp.txt", "w")) {}
  ~Rapport()
  {
    // CleanUp keeps its Rapport as a local, so this runs on leaving the check, and FIN is the last
    // line of a report that was closed normally.
    if (fFile) {
      std::fputs("\nFIN\n", fFile);
      std::fclose(fFile);
    }
  }
  // The object owns the open file; a copy would close the same FILE a second time.
  Rapport(const Rapport&) = delete;
  Rapport& operator=(const Rapport&) = delete;

  // The arguments go straight to fprintf, which cannot check them: the format must hold one %ld
  // for each long, in order, and a %s first where a name is passed.
  void Ligne(const char* format, long a)
  {
    if (fFile)
      std::fprintf(fFile, format, a);
  }
  void Ligne(const char* format, long a, long b)
  {
    if (fFile)
      std::fprintf(fFile, format, a, b);
  }
  void Ligne(const char* format, const char* name, long a, long b)
  {
    if (fFile)
      std::fprintf(fFile, format, name, a, b);
  }
  void Ligne(const char* format, const char* name, long a, long b, long c)
  {
    if (fFile)
      std::fprintf(fFile, format, name, a, b, c);
  }

private:
  std::FILE* fFile;
};

// Widens the identifier to long because the report formats use %ld, and a variadic call does not
// convert its arguments.
long Id(const ElemBase* e)
{
  return static_cast<long>(e->GetID());
}

// Whether parent lists child among its children.
bool ListeEnfant(const ElemBase* parent, const ElemBase* child)
{
  // The walk is limited to the number of elements plus one, so a damaged sibling chain that loops
  // back on itself still ends: in a base of 10 elements at most 11 children are looked at. A
  // parent without a base gets no steps and so lists nothing.
  std::uint32_t steps = parent->GetBase() ? parent->GetBase()->GetNbElem() + 1 : 0;
  for (ElemBase* c = parent->GetFirstEnfant(); c && steps > 0; c = parent->GetNextEnfant(c), --steps) {
    if (c->GetID() == child->GetID())
      return true;
  }
  return false;
}

// A plane any of whose coordinates is not a finite number.
bool PlanIncorrect(XPoint3 const& o, XVecteur3 const& n)
{
  return !std::isfinite(o.x) || !std::isfinite(o.y) || !std::isfinite(o.z) || !std::isfinite(n.x) ||
         !std::isfinite(n.y) || !std::isfinite(n.z);
}

void PlanParDefaut(XPoint3& o, XVecteur3& n)
{
  o = XPoint3{0.0, 0.0, 0.0};
  n = XVecteur3{0.0, 0.0, 1.0};
}

// Gives the plane through the origin with normal z to each record of the list whose plane is
// unusable, reporting it with its identifier.
template <class Record>
void ReparePlans(Liste* list, const char* format, Rapport& rapport)
{
  if (!list)
    return;
  // List identifiers start at 1, hence the inclusive upper bound; an identifier without a record
  // is passed over.
  for (std::uint32_t id = 1; id <= list->GetNbElem(); ++id) {
    auto* record = static_cast<Record*>(list->GetElement(id));
    if (record && PlanIncorrect(record->fPlanOrigine, record->fPlanNormale)) {
      PlanParDefaut(record->fPlanOrigine, record->fPlanNormale);
      rapport.Ligne(format, static_cast<long>(id));
    }
  }
  list->Unlock();
}

// Moves every non-planar face of an inconsistent block onto its own plane.
void RepareFacesBloc(CleanUpServices& kinds, ElemBase* bloc, Rapport& rapport)
{
  XPoint3 bas[4];
  XPoint3 haut[4];
  kinds.GetPtBasHaut(bloc, bas, haut);
  // The block gives its own plane for the face, then the face is moved onto it. Faces 0 to 3 are
  // the lateral ones, 4 the bottom and 5 the top.
  const auto repare = [&](std::uint32_t face) {
    XPlan plane;
    bloc->GetPlan(plane, face);
    kinds.AjusteSurPlan(bloc, plane, face);
  };
  if (!kinds.EstCoplanaire(bas)) {
    repare(4);
    rapport.Ligne("Bloc (%ld) face 4 not coplanaire\n", Id(bloc));
  }
  if (!kinds.EstCoplanaire(haut)) {
    repare(5);
    rapport.Ligne("Bloc (%ld) face 5 not coplanaire\n", Id(bloc));
  }
  for (std::uint32_t i = 0; i < 4; ++i) {
    // The corners are read again for each side because a repair of the bottom, the top or an
    // earlier side may have moved corners that this side shares.
    kinds.GetPtBasHaut(bloc, bas, haut);
    // The corners run around the side and the modulo closes the ring: side 3 is bas[3], bas[0],
    // haut[0], haut[3].
    const XPoint3 face[4] = {bas[i], bas[(i + 1) % 4], haut[(i + 1) % 4], haut[i]};
    if (!kinds.EstCoplanaire(face)) {
      repare(i);
      rapport.Ligne("Bloc (%ld) face %ld not coplanaire\n", Id(bloc), static_cast<long>(i));
    }
  }
}

// Kills the second mesh of a kind and the meshes no junction of the block needs.
void RepareMeshesBloc(CleanUpServices& kinds, ElemBase* bloc, std::uint32_t stamp, Rapport& rapport)
{
  bool vu[kNbTypesMF] = {};
  // As in ListeEnfant, the element count limits the walk in case the sibling chain loops.
  std::uint32_t steps = bloc->GetBase()->GetNbElem() + 1;
  ElemBase* mesh = bloc->GetFirstEnfant(elemtype::kMultiFace);
  while (mesh && steps-- > 0) {
    // The next child is taken first: killing unlinks the mesh from the block.
    ElemBase* next = bloc->GetNextEnfant(mesh, elemtype::kMultiFace);
    const std::uint32_t kind = kinds.GetTypeMF(mesh);
    // The kind is range-checked before it indexes vu; a kind of 6 or more skips the duplicate test
    // but still needs a junction of its kind.
    if (kind < kNbTypesMF && vu[kind]) {
      rapport.Ligne("Double MultiFace (%ld)\n", Id(mesh));
      mesh->Tuer(stamp);
    } else {
      // The kind is marked before the junction test, so the first mesh of a kind uses up the place
      // even when it is killed as useless. With kinds 2, 2, 5 the second mesh is reported as a
      // double whatever happened to the first.
      if (kind < kNbTypesMF)
        vu[kind] = true;
      if (!kinds.HasEnfantRaccord(bloc, kind)) {
        rapport.Ligne("Useless MultiFace (%ld)\n", Id(mesh));
        mesh->Tuer(stamp);
      }
    }
    mesh = next;
  }
  // Done once after the walk, whether or not a mesh was killed.
  kinds.VisibiliteON(bloc, kToutesParties);
}

// How many constrained points of the histories of the elements after id name it.
std::uint32_t CompteUtilisations(BaseDD& base, std::uint32_t id, std::uint32_t count)
{
  std::uint32_t uses = 0;
  // Only elements with a higher identifier are searched: for element 3 of 10, the histories of 4
  // to 10. Elements that are absent, have no history or fail to give it count for nothing.
  for (std::uint32_t other = id + 1; other <= count; ++other) {
    ElemBase* e = base.GetElem(other);
    Historique* h = nullptr;
    if (!e || !e->HasHistorique() || e->GetHistorique(&h) != 0)
      continue;
    for (std::uint32_t i = 1; i <= h->GetNbPntC(); ++i) {
      PntC point;
      if (h->GetPntC(&point, i) != 0)
        continue;
      // Both identifiers are tested separately, so a point that names the element twice adds 2.
      uses += point.GetId1() == id ? 1u : 0u;
      uses += point.GetId2() == id ? 1u : 0u;
    }
  }
  return uses;
}

// The father or the mother side of the family link check after compaction.
void VerifieParent(ElemBase* e, ElemBase* parent, std::uint32_t parentID, bool pere, std::uint32_t stamp,
                   Rapport& rapport)
{
  char name[256] = {};
  e->GetName(name);
  // A parent that cannot be found is only reported and the child is kept. A parent that exists but
  // does not list the child leads to the child being killed with its family.
  if (!parent) {
    rapport.Ligne(pere ? "Enfant %s (%ld) de pere introuvable (%ld) \n" : "Enfant %s (%ld) de mere introuvable (%ld) \n",
                  name, Id(e), static_cast<long>(parentID));
  } else if (!ListeEnfant(parent, e)) {
    rapport.Ligne(pere ? "Enfant %s (%ld) abandonner par pere (%ld) \n" : "Enfant %s (%ld) abandonner par mere (%ld) \n",
                  name, Id(e), static_cast<long>(parentID));
    e->TuerFamille(stamp);
  }
}

}  // namespace

// Works in two stages around a compaction. First it kills or repairs elements, recounts uses and
// removes broken junctions and actions; then it compacts the base, runs the histories again and
// checks family links, degenerate geometry, sibling links and orphan meshes on the result. Planes
// and layers come last. The order matters, because compaction and the histories must work on
// elements already repaired, and the later checks must see what they produced.
void BaseDD::CleanUp()
{
  Rapport rapport;
  // May be null; the checks that depend on it are then skipped and the others still run.
  CleanUpServices* kinds = CleanUpRegistration::Get();
  std::uint32_t count = GetNbElem();

  // Frames cannot hang from a wall block.
  for (std::uint32_t id = 1; id <= count; ++id) {
    ElemBase* e = GetElem(id);
    if (!e || e->GetType() != elemtype::kAccessoire3D || e->GetIDPere() == 0)
      continue;
    ElemBase* pere = GetElem(e->GetIDPere());
    if (pere && pere->GetType() == elemtype::kBloc) {
      rapport.Ligne("Huisserie (%ld) enfant d'un bloc(%ld)\n", Id(e), Id(pere));
      e->Tuer(fNOFonc);
    }
  }

  // Block faces are repaired before the openings are tested, so that OuvDansBloc judges each
  // opening against the adjusted block.
  if (kinds) {
    for (std::uint32_t id = 1; id <= count; ++id) {
      ElemBase* e = GetElem(id);
      if (e && e->GetType() == elemtype::kBloc && !kinds->BlocEstCoherent(e))
        RepareFacesBloc(*kinds, e, rapport);
    }
    for (std::uint32_t id = 1; id <= count; ++id) {
      ElemBase* e = GetElem(id);
      ElemBase* bloc = e && e->GetType() == elemtype::kOuv && e->GetIDPere() ? GetElem(e->GetIDPere()) : nullptr;
      if (bloc && !kinds->OuvDansBloc(e, bloc)) {
        rapport.Ligne("Opening out of bloc (%ld)\n", Id(e));
        e->Tuer(fNOFonc);
      }
      Unlock();
    }
    for (std::uint32_t id = 1; id <= count; ++id) {
      ElemBase* e = GetElem(id);
      if (!e || e->GetType() != elemtype::kCotationL)
        continue;
      XPoint3 origine;
      e->GetOrigine(&origine);
      // A dimension whose two ends compare equal measures nothing.
      if (origine == kinds->GetExtremite(e)) {
        rapport.Ligne("Null dimension (%ld)\n", Id(e));
        e->Tuer(fNOFonc);
      }
    }
    for (std::uint32_t id = 1; id <= count; ++id) {
      ElemBase* e = GetElem(id);
      if (e && e->GetType() == elemtype::kBloc)
        RepareMeshesBloc(*kinds, e, fNOFonc, rapport);
    }
  }

  // A new operation: the repairs below are undone together.
  fLastUndoFonc = fNOFonc;
  ++fNOFonc;

  for (std::uint32_t id = 1; id <= count; ++id) {
    ElemBase* e = GetElem(id);
    // Each count walks all later elements, so skipping a zero counter also spares that inner pass.
    if (!e || e->GetNbUtilisation() == 0)
      continue;
    const std::uint32_t uses = CompteUtilisations(*this, id, count);
    // The count has called GetElem on other elements, so the pointer is fetched afresh and not
    // assumed to have stayed valid.
    e = GetElem(id);
    if (uses != e->GetNbUtilisation()) {
      char name[256] = {};
      e->GetName(name);
      rapport.Ligne("%s  id(%ld) Nb Use old(%ld) new(%ld) \n", name, Id(e), static_cast<long>(e->GetNbUtilisation()),
                    static_cast<long>(uses));
    }
    e->SetNbUtilisation(uses);
  }

  for (std::uint32_t id = 1; id <= count; ++id) {
    ElemBase* e = GetElem(id);
    if (!e)
      continue;
    const std::uint32_t type = e->GetType();
    // A junction joins two parents, so one with father 5 and mother 0 is killed. Only the
    // identifiers are tested here; whether the parents exist and list the child is checked after
    // compaction.
    if ((type == elemtype::kRaccordL || type == elemtype::kRaccordT) && (e->GetIDPere() == 0 || e->GetIDMere() == 0)) {
      rapport.Ligne("Bad Link (%ld)(not 2 parent)\n", Id(e));
      e->Tuer(fNOFonc);
    } else if (type == elemtype::kAction) {
      ElemBase* pere = e->GetIDPere() ? GetElem(e->GetIDPere()) : nullptr;
      // The null test must come first, since ListeEnfant dereferences the parent.
      if (!pere || !ListeEnfant(pere, e)) {
        rapport.Ligne("Action modif (ouv, seg) (%ld) idpere(%ld) \n", Id(e), static_cast<long>(e->GetIDPere()));
        e->TuerFamille(fNOFonc);
      }
    }
  }

  // No element pointer is used across the compaction; the loops after it fetch their elements
  // again.
  Unlock();
  Compacter();
  ExecuteAllHistorique(1);
  // The second pass runs the histories on the geometry left by the first.
  ExecuteAllHistorique(1);
  // Compaction can change the number of elements, so the limit of the following loops is read
  // again.
  count = GetNbElem();

  for (std::uint32_t id = 1; id <= count; ++id) {
    ElemBase* e = GetElem(id);
    if (e && e->GetIDPere() != 0)
      VerifieParent(e, GetElem(e->GetIDPere()), e->GetIDPere(), true, fNOFonc, rapport);
    // VerifieParent may have killed the element with its family, so it is fetched and tested again
    // before each further check.
    e = GetElem(id);
    if (e && e->GetIDMere() != 0)
      VerifieParent(e, GetElem(e->GetIDMere()), e->GetIDMere(), false, fNOFonc, rapport);
    e = GetElem(id);
    // At this stage an inconsistent block is only reported; the face repair is not run again.
    if (kinds && e && e->GetType() == elemtype::kBloc && !kinds->BlocEstCoherent(e))
      rapport.Ligne("Bloc (%ld) non coherent\n", Id(e));
  }

  for (std::uint32_t id = 1; id <= count; ++id) {
    ElemBase* e = GetElem(id);
    if (!e)
      continue;
    const std::uint32_t type = e->GetType();
    // Degenerate arcs and segments that have a history are reported and kept; those without one
    // are killed with their family.
    const bool histoire = e->Is(elemflag::kHistory);
    if (kinds && type == elemtype::kCercle && !kinds->CercleEstCoherent(e)) {
      if (histoire) {
        rapport.Ligne("Cercle (%ld) avec dependancy out of zone-> for info\n", Id(e));
      } else {
        rapport.Ligne("Cercle (%ld) out of zone -> Distroyed\n", Id(e));
        e->TuerFamille(fNOFonc);
      }
    } else if (kinds && type == elemtype::kSegment3 && !kinds->SegmentEstCoherent(e)) {
      if (histoire) {
        rapport.Ligne("Segment (%ld) with 2 equal points and with dependancy-> for info\n", Id(e));
      } else {
        rapport.Ligne("Segment (%ld) with 2 equal points -> Distroyed\n", Id(e));
        e->TuerFamille(fNOFonc);
      }
    }
  }

  for (std::uint32_t id = 1; id <= count; ++id) {
    ElemBase* e = GetElem(id);
    // A sibling link has meaning only under a father, so it is cleared when there is none; the
    // element itself is kept.
    if (e && e->GetIDPere() == 0 && e->GetIDFrereP() != 0) {
      e->SetIDFrereP(0);
      rapport.Ligne("Objet (%ld) with brother but without parent\n", Id(e));
    }
  }

  for (std::uint32_t id = 1; id <= count; ++id) {
    ElemBase* e = GetElem(id);
    if (!e || e->GetType() != elemtype::kMultiFace || e->GetIDPere() != 0)
      continue;
    bool detruire = false;
    Historique* h = nullptr;
    if (!e->HasHistorique())
      detruire = !e->Is(kMeshSelectionnable);
    else
      detruire = e->GetHistorique(&h) == 0 && h->GetNumFonction() == kFonctionMeshOrpheline;
    if (detruire) {
      rapport.Ligne("Multiface (%ld) without parent and not selectionnable -> Distroyed\n", Id(e));
      e->TuerFamille(fNOFonc);
    }
  }
  Unlock();

  // Any coordinate that is not a finite number, not only +infinity, makes a plane unusable.
  ReparePlans<ElemD>(GetDrawingListe(), "ElemD (%ld) plan incorrect\n", rapport);
  ReparePlans<EnvironnementTrv>(GetListeEnvTrv(), "EnvironnementTrv (%ld) plan TRV incorrect\n", rapport);

  if (LCalque* layers = GetListeCalque()) {
    MAJListeCalque();
    for (std::uint32_t id = 1; id <= layers->GetNbElem(); ++id) {
      auto* layer = static_cast<ECalque*>(layers->GetElement(id));
      // Only a layer marked deleted whose total size is not zero is restored: with size 3 it comes
      // back, with size 0 it stays deleted.
      if (!layer || !layer->EstEffacable() || layer->GetTailleTotale() == 0)
        continue;
      // The layer's own fields with the deleted mark cleared.
      ECalque restored;
      char name[256] = {};
      layer->GetName(name);
      restored.SetName(name);
      restored.Affichable(layer->IsListed() ? 1 : 0);
      // Name, listing and size are carried over from the layer, but the state passed is kLocked
      // whatever the layer had before.
      restored.SetState(ECalque::kLocked);
      restored.SetTailleTotale(layer->GetTailleTotale());
      layer->CopyFrom(restored);
      rapport.Ligne("Calque (%ld) effacé mais utilisé\n", static_cast<long>(id));
    }
    layers->Unlock();
    // Sorting waits until the walk is over, so that the identifiers being walked and reported do
    // not shift under the loop.
    layers->Trier(3);
    CacherParCalque();
  }
  Unlock();
}

// Hands each list the address of the index that the preferences store for it, so the list can
// correct that index in place. Without a document, services or preferences there is nothing to
// correct.
void BaseDD::ForceInListe()
{
  auto* doc = static_cast<TKuvDoc*>(GetProprietaire());
  DocumentServices* docs = doc ? GetDocumentServices() : nullptr;
  PreferenceDoc* prefs = docs ? docs->GetPreferences(doc) : nullptr;
  if (!prefs)
    return;
  // The field type is left open because the index fields need not share one type; a missing list
  // leaves its field unchanged.
  const auto force = [](Liste* list, auto* field) {
    if (list)
      list->ForceInListe(field);
  };
  if (prefs->fAcc3Param)
    force(GetAcc3Liste(), &prefs->fAcc3Param->fLibrary);
  if (prefs->fAcc2Param)
    force(GetAcc2Liste(), &prefs->fAcc2Param->fLibrary);
  if (prefs->fHuiParam)
    force(GetHuiListe(), &prefs->fHuiParam->fLibrary);
  // These blocks share the ElemParam base and so its fLayer field, which lets one loop handle
  // them. fHuiParam appears here for its layer, in addition to its library index above.
  ElemParam* const layered[] = {prefs->fElemParam,   prefs->fBlocParam,    prefs->fOuvParam,   prefs->fPntBParam,
                                prefs->fSegParam,    prefs->fCercleParam,  prefs->fContourParam, prefs->fTexteParam,
                                prefs->fCotaParam,   prefs->fHuiParam,     prefs->fMltFaceParam, prefs->fRaccordParam};
  for (ElemParam* param : layered) {
    if (param)
      force(GetListeCalque(), &param->fLayer);
  }
  if (prefs->fPersParam) {
    // CoupeListe::DialAdd later uses this index to choose the section its new definition starts
    // from.
    force(GetCoupeListe(), &prefs->fPersParam->fSection);
    force(GetListeEnvTrv(), &prefs->fPersParam->fEnvironment);
  }
  if (prefs->fCotaParam)
    force(GetListeStyleCot(), &prefs->fCotaParam->fStyle);
  if (prefs->fTexteParam)
    force(GetListeStyleTxt(), &prefs->fTexteParam->fStyle);
}
