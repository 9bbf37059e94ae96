// The mesh tool: two picks, each on a wall block's face or at a free point, make a prism-shaped mesh
// whose history rebuilds it from them.
#include "tools/FoncMultiFace.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/building/MultiFace.h"
#include "shell/TKuvDoc.h"

#include <new>

namespace {

// Displayable elements only.
constexpr std::uint32_t kMasqueAffichable = 0x7E0;

}  // namespace

FoncCrMultiFace::FoncCrMultiFace(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 2;
  fAcceptRepeat = 0;
  fHistoPoints = 2;
  fHistoParams = 1;
}

// Falls back to a free point when there is no drawing, no block under the click or no element for
// the id found. The database is unlocked on each way out.
PntC FoncCrMultiFace::PointDuClic(std::uint32_t n) const
{
  XPoint3 p;
  GetPnt3(&p, n);
  PntC point;
  TDessin* drawing = GetDessin();
  const std::uint32_t id = drawing != nullptr ? ChercheElement(p, kMasqueAffichable, BlocSeul) : 0;
  ElemBase* block = id != 0 ? fBase->GetElem(id) : nullptr;
  if (block == nullptr) {
    fBase->Unlock();
    point.Init(&p);
    return point;
  }
  // FaceProche gets a copy, so the point stored in the history stays the one clicked.
  XPoint3 at = p;
  const std::int32_t face = block->FaceProche(&at, drawing, 0);
  fBase->Unlock();
  point.Init(eElement, &p, id, face, 0, 0, nullptr, 0, 0);
  return point;
}

std::int16_t FoncCrMultiFace::Do()
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  if (fBase == nullptr || prefs == nullptr)
    return -1;
  // Both picks are resolved before any room is reserved, because PointDuClic unlocks the database
  // and the reservation must stay locked until the mesh is added.
  const PntC first = PointDuClic(1);
  const PntC second = PointDuClic(2);
  // The mesh's own record, its items, then the history.
  const std::uint32_t own = std::uint32_t(MultiFace::EvalueTaille(MultiFace::kPrismePoints, MultiFace::kPrismeSegments,
                                                                  MultiFace::kPrismeTriangles,
                                                                  MultiFace::kPrismeQuadrilateres) -
                                          Historique::kHeaderSize);
  const std::uint32_t size = own + std::uint32_t(Historique::Taille(fHistoPoints, fHistoParams));
  // One block holds the mesh, its items and its history, so both sizes must be known before the
  // reservation.
  void* place = fBase->GetNouveau(size);
  if (place == nullptr) {
    fBase->Unlock();
    return -1;
  }
  // Constructed in the reserved room. The sizes are set before IMultiFace and GetNewHistorique,
  // which work inside that record.
  auto* mesh = new (place) MultiFace;
  mesh->SetTailleMax(size);
  mesh->SetTaille(size);
  mesh->IMultiFace(fBase, prefs->fElemParam, MultiFace::kPrismePoints, MultiFace::kPrismeSegments,
                   MultiFace::kPrismeTriangles, MultiFace::kPrismeQuadrilateres);
  Historique* history = nullptr;
  std::int16_t answer = mesh->GetNewHistorique(&history, MultiFace::kPrisme, fHistoPoints, fHistoParams);
  if (answer == 0 && history != nullptr) {
    // The parameter and both points must be in place before ExecuteHistos, which computes the mesh
    // from them.
    history->SetParam(kLongueur, 1);
    history->SetPntC(first, 1);
    history->SetPntC(second, 2);
    answer = mesh->ExecuteHistos();
  } else if (answer == 0) {
    // No error but no history either: counted as a failure, since nothing could compute the prism.
    answer = -1;
  }
  if (answer == 0) {
    // The history is run first and dropped only afterwards when recording is off. The mesh keeps
    // its computed shape, and own is the size of the record without history.
    if (!GardeHistorique(fDoc))
      mesh->EffaceHistorique(own);
    if (!AjouteEtTrace(*fBase, mesh, GetDessin(), 1))
      answer = -1;
  } else {
    // The room belongs to the database, so the object is only destroyed, not deleted, before the
    // unlock.
    mesh->~MultiFace();
  }
  fBase->Unlock();
  fNbClics = 0;
  return answer;
}
