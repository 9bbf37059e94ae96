// The manipulation tools: their clicks, their feedback and their commit.
#include "tools/FoncManipulation.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "foundation/Messages.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"

namespace {

// These commands set fAcceptRepeat, which also lets Reticule draw while the pointer is still on
// click 1.
bool AccepteRepetition(std::uint32_t command)
{
  return command == 11005 || command == 11017 || command == 11019 || command == 11020;
}

}  // namespace

FoncManipulation::FoncManipulation(std::uint32_t command)
{
  fCommand = command;
  fNbClicsMax = 2;
  fAcceptRepeat = AccepteRepetition(command) ? 1 : 0;
  fMouseUpIsClick = 0;
}

FoncManipulation3::FoncManipulation3(std::uint32_t command) : FoncManipulation(command)
{
  fNbClicsMax = 3;
  fAcceptRepeat = 0;
}

FoncManipulation1::FoncManipulation1(std::uint32_t command) : FoncManipulation(command)
{
  fNbClicsMax = 1;
  fAcceptRepeat = 0;
  fMouseUpIsClick = 1;
}

std::int16_t FoncManipulation::Do0()
{
  // With the Option key the click clears the selection and is not counted. Commands 11007 and
  // 11008 are left out and treat it as an ordinary click.
  if (fCommand != 11007 && fCommand != 11008 && IsKuvOptionKeyDown()) {
    if (fBase != nullptr)
      fBase->DeselectAll(fDoc, 1);
    fElementPris = 0;
    CalculerSelectVolume();
    fNbClics = 0;
    return 0;
  }
  CalculerSelectVolume();
  return FonctionT::Do0();
}

std::int16_t FoncManipulation::Do1()
{
  // A box without extent stands for an empty selection. The element under the click is then taken,
  // and the flag set here makes Applique drop it after the transform.
  if (fBoite.min == fBoite.max && fBase != nullptr) {
    fSelectionneParOutil = 1;
    FoncSelect::Do1();
    TDessin* drawing = GetDessin();
    if (fElementPris != 0 && drawing != nullptr) {
      if (ElemBase* e = fBase->GetElem(fElementPris)) {
        drawing->BeginDrawing(0);
        // Erased before the flag is toggled and drawn after, so that the old look is removed and
        // the new one shown.
        e->EffaceFamille(drawing);
        e->FlagONOFF(elemflag::kSelected);
        if (gPref != nullptr && gPref->fSonManipulation != 0)
          MessageSonore(0x60000);
        e->TraceFamille(drawing);
        drawing->EndDrawing(fBase);
      }
      fBase->Unlock();
      CalculerSelectVolume();
    }
  }
  return FonctionT::Do1();
}

void FoncManipulation::TransformationPointeur(const XPoint3& p)
{
  XPoint3 c1;
  GetPnt3(&c1, 1);
  if (fCommand != 11003 && fCommand != 11016)
    InitTransformation(&c1, &p, nullptr);
}

void FoncManipulation::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  // Feedback starts when a single click is missing: after click 1 of two, after click 2 of three.
  // The zero test covers a tool with one click, where fNbClicsMax - 1 is 0.
  if (fNbClics != fNbClicsMax - 1 || fNbClics == 0 || fBase == nullptr)
    return;
  XPoint3 c1;
  GetPnt3(&c1, 1);
  // On click 1 itself there is no displacement to show, except for the repeating commands.
  if (p == c1 && fAcceptRepeat == 0)
    return;
  fMoving = 1;
  TransformationPointeur(p);
  if (fEchantillon.empty())
    CalculerSelectVolume();
  DrawSelection();
  fBase->Unlock();
}

void FoncManipulation3::TransformationPointeur(const XPoint3& p)
{
  XPoint3 c1;
  XPoint3 c2;
  GetPnt3(&c1, 1);
  GetPnt3(&c2, 2);
  // Click 1 is the centre, click 2 the start and the pointer the end; the centre goes last, as in
  // Do.
  if (fCommand == 11001 || fCommand == 11012) {
    InitTransformation(&c2, &p, &c1);
    return;
  }
  ArcDeTranslation arc;
  if (!InitArcDeTranslation(arc, c2, p, c1))
    return;
  const std::uint32_t command = fCommand;
  // The arc is previewed as a plain move from click 2 to the arc's point at 1, so
  // InitTransformation must see command 11000 for this one call. The real command is put back at
  // once, or the commit would run as a move.
  fCommand = 11000;
  XPoint3 target = arc.Point(1);
  InitTransformation(&c2, &target, nullptr);
  fCommand = command;
}

// Whatever the answer, the click count and the moving state are reset and a selection made by the
// tool is dropped. The view is redrawn only when the answer is 0.
std::int16_t FoncManipulation::Applique(const XPoint3* a, const XPoint3* b, const XPoint3* c)
{
  std::int16_t answer = 0;
  // An empty selection changes nothing: no undo step is taken for it.
  if (fBase != nullptr && fBase->GetNbSelection(0) != 0)
    answer = Transformer(true, a, b, c);
  if (fBase != nullptr && fSelectionneParOutil != 0) {
    fBase->DeselectAll(fDoc, 1);
    fSelectionneParOutil = 0;
    CalculerSelectVolume();
  }
  if (fDoc != nullptr && answer == 0) {
    if (TKuVView* view = fDoc->GetDrawingView()) {
      fDoc->Tracer(view);
      view->SendMouseMovedEvent();
    }
  }
  fMoving = 0;
  fNbClics = 0;
  return answer;
}

std::int16_t FoncManipulation::Do()
{
  XPoint3 c1;
  XPoint3 c2;
  GetPnt3(&c1, 1);
  GetPnt3(&c2, 2);
  return Applique(&c1, &c2, nullptr);
}

std::int16_t FoncManipulation3::Do()
{
  XPoint3 c1;
  XPoint3 c2;
  XPoint3 c3;
  GetPnt3(&c1, 1);
  GetPnt3(&c2, 2);
  GetPnt3(&c3, 3);
  // Same order as the preview: start, end, then the centre from click 1.
  return Applique(&c2, &c3, &c1);
}

// For the last click of a turn, when fMvwp is set, the pointer works in a plane through click 1
// with the working plane's normal. The working plane's own origin is read into o and dropped.
bool FoncManipulation3::UseAutreGreen(XPoint3& origin, XVecteur3& normal)
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr || fDoc == nullptr || fDoc->GetPreferences()->fSelectParam->fMvwp == 0
      || (fCommand != 11001 && fCommand != 11012) || fNbClics != fNbClicsMax - 1)
    return false;
  XPoint3 o;
  drawing->GetPlanTravail(o, normal);
  GetPnt3(&origin, 1);
  return true;
}

std::int16_t FoncManipulation1::Do()
{
  XPoint3 c1;
  GetPnt3(&c1, 1);
  return Applique(&c1, nullptr, nullptr);
}
