// The door and window frame tools: a frame is the first 3-D accessory child of an opening.
#include "tools/FoncHuisserie.h"

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/DocumentServices.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/building/Accessoire3D.h"
#include "elements/building/Ouv.h"
#include "foundation/Messages.h"
#include "shell/TKuvDoc.h"

#include <new>
#include <vector>

namespace {

constexpr std::uint32_t kSnapPointsOuv = 0x102;
constexpr std::uint32_t kPaletteHui = 1022;

// ElementVivant filters on kOuv, which is what makes the cast valid. The database has to be
// unlocked by the caller, on a null answer too.
Ouv* OuvVivante(BaseDD& base, std::uint32_t id)
{
  return static_cast<Ouv*>(ElementVivant(base, id, elemtype::kOuv));
}

}  // namespace

// Works in two halves. The opening's element parameters are copied and the database is unlocked,
// then ConstruitAvecHistorique makes the record through three callbacks: construct in place, set
// up the frame, fill its history. Null from the last step is passed on as it is.
Accessoire3D* ConstruitHuisserie(BaseDD& base, HuiParam& settings, std::uint32_t entry, const PntC& point)
{
  const std::uint32_t openingId = point.GetId1();
  Ouv* opening = openingId != 0 ? OuvVivante(base, openingId) : nullptr;
  if (opening == nullptr) {
    base.Unlock();
    return nullptr;
  }
  ElemParam param;
  opening->GetElemParam(&param);
  // Past this point only the copy in param and openingId are used. The opening pointer belongs to
  // the lock just released.
  base.Unlock();
  Construction what;
  what.ownSize = sizeof(Accessoire3D);
  what.command = Accessoire3D::kCreaHuisserie;
  what.points = 1;
  what.params = 3;
  // A frame follows its opening through its history whatever the recording switch says.
  what.keepHistory = true;
  ElemBase* e = ConstruitAvecHistorique(
      base, what, [](void* place) -> ElemBase* { return new (place) Accessoire3D; },
      [&](ElemBase& element) {
        auto& frame = static_cast<Accessoire3D&>(element);
        frame.IAccessoire(&base, &param, entry);
        frame.SetInsertPtType(static_cast<std::int16_t>(settings.fInsertionPoint));
        frame.FlagOFF(0x2);
        frame.SetFlag(Accessoire3D::kCouleurImposee, settings.fBcol != 0);
        // The frame is tied to its opening by id alone here. FoncPoseHui::Do reads it back through
        // GetIDPere to find the family to update.
        frame.SetIDPere(openingId);
        frame.SetFlag(Accessoire3D::kLargeurAuto, settings.fXaut != 0);
        frame.SetFlag(Accessoire3D::kProfondeurAuto, settings.fYaut != 0);
        frame.SetFlag(Accessoire3D::kHauteurAuto, settings.fZaut != 0);
        frame.FlagOFF(Accessoire3D::kRetourne);
      },
      [&](Historique& h) {
        // The order is angle, insertion point, scale. Angle and scale are stored in thousandths,
        // so a scale of 1.0 goes in as 1000. The three values must agree with what.params above,
        // and the single point with what.points.
        RemplitHistorique(h, {point},
                          {settings.fAngle.Get() * 1000.0,
                           static_cast<double>(static_cast<std::int16_t>(settings.fInsertionPoint)),
                           settings.fScale.Get() * 1000.0});
      });
  return static_cast<Accessoire3D*>(e);
}

FoncPoseHui::FoncPoseHui(std::uint32_t command) : FoncPoseAcc(command)
{
  // One click commits the frame. The two history counts are the ones ConstruitHuisserie reserves
  // room for.
  fNbClicsMax = 1;
  fHistoPoints = 1;
  fHistoParams = 3;
}

HuiParam* FoncPoseHui::HuiSettings() const
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  return prefs != nullptr ? prefs->fHuiParam : nullptr;
}

bool FoncPoseHui::AvecSnapSpecial(std::uint32_t* mode)
{
  if (mode != nullptr)
    *mode = kSnapPointsOuv;
  return true;
}

Accessoire3D* FoncPoseHui::CalculNewAcc(const PntC& last)
{
  HuiParam* settings = HuiSettings();
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  // A library entry the database does not know is replaced by the one SetHuiBase gives, and that
  // one is written back so that the next call finds it directly. Zero means there is no entry to
  // build from.
  std::uint32_t entry = static_cast<std::uint32_t>(settings->fLibrary);
  if (fBase->GetHuiBase(entry) == nullptr) {
    entry = fBase->SetHuiBase();
    settings->fLibrary.Set(entry);
    if (entry == 0)
      return nullptr;
  }
  return ConstruitHuisserie(*fBase, *settings, entry, last);
}

void FoncPoseHui::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  HuiParam* settings = HuiSettings();
  // The entry is tested here before CalculNewAcc is called, so moving the pointer does not make
  // SetHuiBase pick an entry. That is left to the click.
  if (fBase == nullptr || settings == nullptr ||
      fBase->GetHuiBase(static_cast<std::uint32_t>(settings->fLibrary)) == nullptr)
    return;
  if (Accessoire3D* frame = CalculNewAcc(GetLastPntC()))
    TraceBoites(frame);
}

std::int16_t FoncPoseHui::Do()
{
  // Reset first, so that each way out leaves the tool waiting for a new click.
  fNbClics = 0;
  Accessoire3D* frame = CalculNewAcc(GetPntC(1));
  if (frame == nullptr)
    return 0;
  // Read before the frame is added. Afterwards the elements are reached by id and this pointer is
  // not used again.
  const std::uint32_t openingId = frame->GetIDPere();
  if (fBase->AjouterElement(frame, 1, 0) != -1) {
    // The element just added is the last one, so the element count is its id.
    const std::uint32_t frameId = fBase->GetNbElem();
    TDessin* drawing = GetDessin();
    if (ElemBase* opening = fBase->GetElem(openingId)) {
      // The opening's family is brought up to date before the frame's extent is computed and
      // anything is drawn.
      opening->MiseAJourFamille(1);
      const std::uint32_t wallId = opening->GetIDPere();
      if (ElemBase* added = fBase->GetElem(frameId)) {
        added->CalculEncombrement();
        if (drawing != nullptr) {
          // With OpenGL the wall's whole family is redrawn. Without it, or when the wall is not
          // found, drawing the new frame is enough.
          ElemBase* wall = drawing->UseOpenGL() != 0 ? fBase->GetElem(wallId) : nullptr;
          (wall != nullptr ? wall : added)->TraceUneFamille(drawing);
        }
      }
    }
  }
  fBase->Unlock();
  return 0;
}

std::uint32_t FoncHuiChoisie::Huisserie(bool messageSansHuisserie)
{
  fNbClics = 0;
  if (fOuv == 0) {
    Alerte(159);
    return 0;
  }
  Ouv* opening = OuvChoisie();
  if (opening == nullptr)
    return 0;
  ElemBase* frame = opening->GetFirstEnfant(elemtype::kAccessoire3D);
  // The id is taken while the database is locked. Callers get the number, not the pointer, and
  // fetch the frame again through Cadre.
  const std::uint32_t id = frame != nullptr ? frame->GetID() : 0;
  fBase->Unlock();
  if (id == 0 && messageSansHuisserie)
    Alerte(187);
  return id;
}

Accessoire3D* FoncHuiChoisie::Cadre(std::uint32_t id) const
{
  // The cast relies on an id obtained from Huisserie, which asks for a kAccessoire3D child. The
  // caller has to unlock.
  return static_cast<Accessoire3D*>(fBase->GetElem(id));
}

void FoncHuiChoisie::EffaceOuverture()
{
  // First half of a pair: the callers change the frame after this and then call TraceOuverture,
  // which draws the family again and unlocks. The erasing has to come before the change, while the
  // frame still has the shape that is on screen.
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return;
  drawing->BeginDrawing(0);
  if (ElemBase* opening = fBase->GetElem(fOuv))
    opening->EffaceFamille(drawing);
  drawing->EndDrawing(fBase);
}

void FoncHuiChoisie::TraceOuverture()
{
  if (ElemBase* opening = fBase->GetElem(fOuv))
    if (TDessin* drawing = GetDessin())
      opening->TraceUneFamille(drawing);
  fBase->Unlock();
}

FoncEffaceHui::FoncEffaceHui(std::uint32_t command) : FoncHuiChoisie(command) {}

std::int16_t FoncEffaceHui::Do()
{
  fNbClics = 0;
  if (fOuv == 0) {
    Alerte(159);
    return 0;
  }
  Ouv* opening = OuvChoisie();
  if (opening == nullptr)
    return 0;
  const std::uint32_t wallId = opening->GetIDPere();
  // The ids are gathered before any child is killed, so the sibling chain is not walked while it
  // changes. GetFirstEnfant is called without a type, so the list holds all the children of the
  // opening.
  std::vector<std::uint32_t> children;
  for (ElemBase* child = opening->GetFirstEnfant(); child != nullptr; child = opening->GetNextEnfant(child))
    children.push_back(child->GetID());
  fBase->Unlock();
  // Without a snapshot the erase could not be taken back: nothing is erased.
  if (std::int16_t err = fBase->ReserveData(); err != 0)
    return err;
  TDessin* drawing = GetDessin();
  if (drawing != nullptr) {
    drawing->BeginDrawing(0);
    // The wall's family is erased as a whole, before its grandchildren disappear, and drawn again
    // once the opening and the wall are up to date.
    if (ElemBase* wall = fBase->GetElem(wallId))
      wall->EffaceFamille(drawing);
  }
  for (std::uint32_t id : children)
    if (ElemBase* child = fBase->GetElem(id))
      child->Tuer(fCommand);
  // The opening is updated after its children are gone, and the wall is marked modified after
  // that, so that the final drawing shows the filled result.
  if (ElemBase* e = fBase->GetElem(fOuv))
    e->MiseAJourFamille(0);
  if (ElemBase* wall = fBase->GetElem(wallId)) {
    wall->Modified();
    if (drawing != nullptr)
      wall->TraceUneFamille(drawing);
  }
  if (drawing != nullptr)
    drawing->EndDrawing(fBase);
  fBase->Unlock();
  // Done last and unlocked: ids gathered before this call, wallId and children included, must not
  // be used after it.
  fBase->Compacter();
  // The compaction renumbers the elements: the clicked points keep their place only.
  XPoint3 p;
  GetPnt3(&p, 1);
  fPntS.pntC.Init(&p);
  fLastClickPntC.Init(&p);
  // The picked id may now name another element, so the next action has to start from a new pick.
  fOuv = 0;
  return 0;
}

FoncReprendHui::FoncReprendHui(std::uint32_t command) : FoncHuiChoisie(command) {}

std::int16_t FoncReprendHui::Do()
{
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  HuiParam* settings = prefs != nullptr ? prefs->fHuiParam : nullptr;
  // With false, an opening without a frame ends the command without message 187.
  const std::uint32_t frameId = Huisserie(false);
  if (frameId == 0)
    return 0;
  if (Accessoire3D* frame = Cadre(frameId); frame != nullptr && settings != nullptr) {
    settings->fLibrary.Set(frame->GetBibID());
    settings->fLayer.Set(frame->GetCalque());
    settings->fDrawings = frame->GetDrawingFlag();
    settings->fReference.Set(frame->GetReference());
    // The palette is refreshed after all four settings are written, so it shows the values just
    // taken over.
    if (DocumentServices* services = GetDocumentServices())
      services->UpdatePalKuV(fDoc, kPaletteHui);
  }
  fBase->Unlock();
  return 0;
}

FoncEditHui::FoncEditHui(std::uint32_t command) : FoncHuiChoisie(command) {}

std::int16_t FoncEditHui::Do()
{
  const std::uint32_t frameId = Huisserie(true);
  if (frameId == 0)
    return 0;
  EffaceOuverture();
  if (Accessoire3D* edited = Cadre(frameId)) {
    edited->HuiEdit(fDoc);
    fBase->Unlock();
  }
  TraceOuverture();
  return 0;
}

FoncRotHui::FoncRotHui(std::uint32_t command) : FoncHuiChoisie(command) {}

// Shared by both turning tools, which differ only in the member function they pass.
std::int16_t FoncRotHui::Tourne(void (Accessoire3D::*turn)(std::uint32_t))
{
  const std::uint32_t frameId = Huisserie(true);
  if (frameId == 0)
    return 0;
  EffaceOuverture();
  // Turning the frame is a change of its own: one undo takes it back, and only it.
  fBase->ReserveData();
  // The turn receives the counter before it advances: 0 on the first click, then 1, 2 and 3.
  if (Accessoire3D* f = Cadre(frameId))
    (f->*turn)(static_cast<std::uint32_t>(fCompteur));
  // Wraps after four clicks, since (3 + 1) % 4 is 0. The counter is kept by the tool and not by
  // the frame, so picking another opening does not restart it.
  fCompteur = static_cast<std::int16_t>((fCompteur + 1) % 4);
  TraceOuverture();
  return 0;
}

std::int16_t FoncRotHui::Do()
{
  return Tourne(&Accessoire3D::RotHui);
}

FoncRot2Hui::FoncRot2Hui(std::uint32_t command) : FoncRotHui(command) {}

std::int16_t FoncRot2Hui::Do()
{
  return Tourne(&Accessoire3D::Rot2Hui);
}

FoncPermuteHui::FoncPermuteHui(std::uint32_t command) : FoncHuiChoisie(command) {}

std::int16_t FoncPermuteHui::Do()
{
  const std::uint32_t frameId = Huisserie(true);
  if (frameId == 0)
    return 0;
  // Only the entry number is needed to search the list, so the frame is released here and fetched
  // again for the change.
  const std::uint32_t current = Cadre(frameId)->GetBibID();
  fBase->Unlock();
  Liste* list = fBase->GetHuiListe();
  // A list without the frame's entry, or without any entry it shows, has nowhere to go.
  const std::uint32_t reached = list != nullptr ? EntreeVoisine(*list, current, fCommand == 1755, IsKuvOptionKeyDown()) : 0;
  // Leaves before the snapshot and before anything is erased, so a refused swap changes neither
  // the frame nor the drawing.
  if (reached == 0)
    return -1;
  // Taken so that an undo brings back this entry, not the state before the previous edit.
  if (std::int16_t err = fBase->ReserveData(); err != 0)
    return err;
  EffaceOuverture();
  if (Accessoire3D* f = Cadre(frameId)) {
    f->SetBibID(reached);
    // The direction vector is recomputed after the new entry is set because it may depend on it.
    // The stale box flag then marks the old extent as no longer valid.
    f->CalculVecteurDirAuto();
    f->Modified();
    f->FlagON(elemflag::kBoxStale);
  }
  TraceOuverture();
  return 0;
}

FoncOpenHui::FoncOpenHui(std::uint32_t command) : FoncHuiChoisie(command) {}

std::int16_t FoncOpenHui::Do()
{
  const std::uint32_t frameId = Huisserie(true);
  if (frameId == 0)
    return 0;
  const std::uint32_t entry = Cadre(frameId)->GetBibID();
  fBase->Unlock();
  if (Liste* list = fBase->GetHuiListe()) {
    // The cast is checked: an entry that is not an ElemBddListe opens nothing, and the list is
    // still unlocked.
    if (auto* library = dynamic_cast<ElemBddListe*>(list->GetElement(entry)))
      library->OpenNewDocument();
    list->Unlock();
  }
  return 0;
}
