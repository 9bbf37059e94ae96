// The eyedropper's picking and the settings records it fills.
#include "tools/FoncPipette.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "shell/EtatServices.h"
#include "shell/TKuvDoc.h"
#include "widgets/PalKuV.h"

namespace {

// Snapping on with the point-on-opening mode alone: the snapped point names the opening under the pointer.
constexpr std::uint32_t kSnapSurOuverture = 0x202;
// Menu command sent when the picked element has a settings record but no palette number, which in
// Do is the case of kGroupe alone.
constexpr std::int16_t kPageElemParam = 32103;

// The common settings copied by 31055.
void CopieCommun(ElemParam& to, const ElemParam& from)
{
  // Fields other than these three keep their values in the target record, so a 31055 pick leaves
  // the settings particular to a kind as they were.
  to.fLayer = from.fLayer;
  to.fReference = from.fReference;
  to.fDrawings = from.fDrawings;
}

}  // namespace

FoncPipette::FoncPipette(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 1;
}

bool FoncPipette::AvecSnapSpecial(std::uint32_t* mode)
{
  *mode = kSnapSurOuverture;
  return true;
}

void FoncPipette::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  // Cleared before the early return below, so a pointer that finds nothing also forgets the
  // element shown by the previous move.
  fElement = 0;
  fTypeElement = 0;
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || drawing == nullptr)
    return;
  const std::uint32_t id = GetLastPntC().GetId1();
  if (ElemBase* e = id != 0 ? fBase->GetElem(id) : nullptr; e != nullptr && !e->Is(elemflag::kKilled)) {
    // Number and type are remembered together because ElementDuClic compares both at the click.
    // The element pointer itself is not kept, as it is used only until the unlock.
    fElement = id;
    fTypeElement = e->GetType();
    e->Trace(drawing);
  }
  fBase->Unlock();
}

std::uint32_t FoncPipette::ElementDuClic()
{
  // The element the feedback showed may have gone (undone, deleted) or been replaced by another
  // kind under the same number since: it is taken only when it is still what was shown.
  if (fElement != 0) {
    ElemBase* e = fBase->GetElem(fElement);
    // Worked out before the unlock, since it reads the element through e.
    const bool same = e != nullptr && !e->Is(elemflag::kKilled) && e->GetType() == fTypeElement;
    fBase->Unlock();
    if (same)
      return fElement;
  }
  TDessin* drawing = GetDessin();
  XPoint3 p;
  GetPnt3(&p, 1);
  // Reached when the feedback showed nothing or its element no longer matches: the search is made
  // around click 1, within the radius that the selection settings give for this drawing.
  double radius = fDoc->GetPreferences()->fSelectParam->GetRayonCalage(drawing);
  ElemBase* e = fBase->ChercherUn(&p, radius, elemflag::kDisplayableInClip, nullptr);
  std::uint32_t id = e != nullptr ? e->GetID() : 0;
  fBase->Unlock();
  return id;
}

void FoncPipette::UpdatePal(std::uint32_t pal)
{
  if (fDoc == nullptr)
    return;
  // A palette that is not open is passed over silently, which lets the 31055 path call this for
  // each kind without checking first.
  if (PalKuV* palette = fDoc->GetPal(pal)) {
    palette->Update();
    palette->InitPalKuV(static_cast<std::int16_t>(pal));
    palette->Select();
  }
}

void FoncPipette::OpenOrSelectPal(std::uint32_t pal)
{
  if (fDoc == nullptr)
    return;
  if (fDoc->GetPal(pal) != nullptr) {
    UpdatePal(pal);
    return;
  }
  // The opening is posted as a command instead of being done here. Do has filled the record and
  // unlocked the database before it gets this far.
  fDoc->PostCommand(new TCmdOpenPalette(TCmdOpenPalette::kOpenPalette, fDoc, pal, TCmdOpenPalette::kExpand));
}

std::int16_t FoncPipette::Do()
{
  // Reset ahead of the tests, so every way out leaves the tool ready for another click.
  fNbClics = 0;
  if (fBase == nullptr || fDoc == nullptr || fDoc->GetPreferences() == nullptr) {
    fElement = 0;
    return 0;
  }
  const std::uint32_t id = ElementDuClic();
  // Forgotten only after ElementDuClic has compared it with the database; clearing it earlier
  // would always force the search by radius.
  fElement = 0;
  ElemBase* e = id != 0 ? fBase->GetElem(id) : nullptr;
  if (e == nullptr) {
    fBase->Unlock();
    return 0;
  }
  PreferenceDoc& prefs = *fDoc->GetPreferences();
  // Only 31054 takes this branch, where the element's kind chooses one record and one palette. Any
  // other command falls through to the common settings below. A kind missing from the switch
  // leaves record null and pal 0, so nothing is copied and nothing opens.
  if (fCommand == 31054) {
    ElemParam* record = nullptr;
    std::uint32_t pal = 0;
    switch (e->GetType()) {
      case elemtype::kBloc: record = prefs.fBlocParam; pal = 1003; break;
      case elemtype::kPntB: record = prefs.fPntBParam; pal = 1047; break;
      case elemtype::kSegment3: record = prefs.fSegParam; pal = 1012; break;
      case elemtype::kAccessoire3D: record = prefs.fAcc3Param; pal = 1021; break;
      case elemtype::kGroupe: record = prefs.fElemParam; break;
      case elemtype::kCercle: record = prefs.fCercleParam; pal = 1013; break;
      case 12:
      case elemtype::kCotationL:
      case elemtype::kCotationA: record = prefs.fCotaParam; pal = 1014; break;
      case elemtype::kTexte: record = prefs.fTexteParam; pal = 1023; break;
      case elemtype::kContourPiece:
      case elemtype::kContour: record = prefs.fContourParam; pal = 1048; break;
      case elemtype::kAccessoire2D: record = prefs.fAcc2Param; pal = 1039; break;
      default: break;
    }
    if (record != nullptr)
      e->GetVElemParam(record);
    // The copy into the record comes before this unlock because it needs e; the palettes come
    // after it because they need only the record.
    fBase->Unlock();
    if (pal != 0)
      OpenOrSelectPal(pal);
    else if (record != nullptr)
      fDoc->DoMenuCommand(kPageElemParam);
    return 0;
  }
  ElemParam common;
  e->GetElemParam(&common);
  fBase->Unlock();
  // This record receives the drawing flags in fPickedDrawings, not in fDrawings as CopieCommun
  // would write them, so it is handled apart from the loop.
  prefs.fAcc2Param->fLayer = common.fLayer;
  prefs.fAcc2Param->fReference = common.fReference;
  prefs.fAcc2Param->fPickedDrawings = common.fDrawings;
  UpdatePal(1039);
  const std::pair<ElemParam*, std::uint32_t> records[] = {
      {prefs.fAcc3Param, 1021},   {prefs.fBlocParam, 1003}, {prefs.fCercleParam, 1013},
      {prefs.fContourParam, 1048}, {prefs.fCotaParam, 1014}, {prefs.fPntBParam, 1047},
      {prefs.fSegParam, 1012},    {prefs.fTexteParam, 1023}};
  for (const auto& [record, pal] : records) {
    CopieCommun(*record, common);
    UpdatePal(pal);
  }
  // The general record is paired with no palette here, so it is copied outside the loop and
  // nothing is refreshed for it.
  CopieCommun(*prefs.fElemParam, common);
  return 0;
}
