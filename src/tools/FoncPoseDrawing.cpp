// The drawing reference placing tools: a 2-D accessory built from the click or the drag, the 2-D
// library settings and a construction history.
#include "tools/FoncPoseDrawing.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/building/Accessoire2D.h"
#include "foundation/Messages.h"
#include "shell/TKuvDoc.h"

#include <new>

namespace {

// Put on a reference that is only previewed, just before it is drawn; Ajoute does not set it on
// the ones that stay.
constexpr std::uint32_t kFlagBoites = 0x2000;

Acc2Param* Settings(TKuvDoc* doc)
{
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  return prefs != nullptr ? prefs->fAcc2Param : nullptr;
}

// Drawing number, layer preset and reference option, the last three parameters of both histories.
void AjouteNumeros(std::vector<double>& params, Acc2Param& s)
{
  // The order is part of the history's layout, and these three follow whatever the caller has
  // already pushed. The drawing number passes through a signed 16-bit value, so a negative one
  // keeps its sign in the double.
  params.push_back(static_cast<double>(static_cast<std::int16_t>(s.fDrawing)));
  params.push_back(static_cast<double>(static_cast<std::uint32_t>(s.fLayerSet)));
  params.push_back(static_cast<double>(static_cast<std::uint32_t>(s.fPlacingValue)));
}

// Builds a reference of the current entry with a clip frame of count corners (0 or 4) and a
// history of that command, points and parameters.
Accessoire2D* Construit(BaseDD& base, TKuvDoc* doc, std::uint32_t count, std::uint32_t command,
                        const std::vector<PntC>& points, const std::vector<double>& params)
{
  // Used below without a test: both callers have already returned when the settings are null.
  Acc2Param* settings = Settings(doc);
  Construction what;
  what.ownSize = sizeof(Accessoire2D);
  what.command = command;
  // Both counts are taken from the vectors that RemplitHistorique later copies, so the space
  // reserved and the values written cannot disagree.
  what.points = static_cast<std::uint32_t>(points.size());
  what.params = static_cast<std::uint32_t>(params.size());
  what.keepHistory = GardeHistorique(doc);
  ElemBase* e = ConstruitAvecHistorique(
      base, what, [](void* place) -> ElemBase* { return new (place) Accessoire2D; },
      [&](ElemBase& element) {
        static_cast<Accessoire2D&>(element).IAccessoire2D(&base, settings,
                                                          static_cast<std::uint32_t>(settings->fLibrary), count);
      },
      [&](Historique& history) { RemplitHistorique(history, points, params); });
  return static_cast<Accessoire2D*>(e);
}

// Adds a built reference with an undo snapshot, its box computed, and draws it; unlocks.
void Ajoute(BaseDD& base, Accessoire2D* reference, TDessin* drawing)
{
  // Done before the reference is handed to AjouteEtTrace, so it enters the database with its box
  // already known.
  reference->CalculEncombrement();
  AjouteEtTrace(base, reference, drawing, 1);
}

}  // namespace

void CoinsRectangle(const XPoint3& p1, const XPoint3& p2, XPoint3 (&corners)[4])
{
  // The corners are read back from a ClipAccessoire2D, so the outline drawn during a drag follows
  // that class's own corner order and not a second rule kept here.
  ClipAccessoire2D frame;
  frame.IRectangle(p1, p2);
  for (std::uint32_t i = 0; i < 4; ++i)
    corners[i] = frame.GetPt(i);
}

void TraceReferenceBrouillon(BaseDD& base, Accessoire2D* reference, TDessin* drawing)
{
  reference->FlagON(kFlagBoites);
  if (drawing != nullptr)
    reference->Trace(drawing);
  // Never added, the record is reused by the next reservation: its content goes now.
  reference->~Accessoire2D();
  // Releases the lock held since the reference was built. The pointer must not be used after this
  // call, as its object has been destroyed.
  base.Unlock();
}

FoncPoseDrawing::FoncPoseDrawing(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 1;
  fHistoPoints = 1;
  // Scale and angle, then the three values of AjouteNumeros.
  fHistoParams = 5;
}

Accessoire2D* FoncPoseDrawing::CalculNewDrawing(const PntC& p)
{
  Acc2Param* settings = Settings(fDoc);
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  // A missing library is reported with a message and a sound, then answered with null. Since this
  // is noisy, Reticule makes the same test itself before it calls here.
  if (fBase->GetAcc2Base(static_cast<std::uint32_t>(settings->fLibrary)) == nullptr) {
    if (fDoc != nullptr)
      fDoc->AfficheMessage(GetKuvMessage(172));
    MessageSonore(0x40000);
    return nullptr;
  }
  // Scale and angle are stored in thousandths: a scale of 0.5 becomes 500 and an angle of 45
  // becomes 45000. The scale must come first, then the angle.
  std::vector<double> params{settings->fScale.Get() * 1000.0, settings->fAngle.Get() * 1000.0};
  AjouteNumeros(params, *settings);
  return Construit(*fBase, fDoc, 0, fCommand, {p}, params);
}

void FoncPoseDrawing::Reticule(XPoint3& p)
{
  // The base class handles the pointer first; the point used for the draft is read with
  // GetLastPntC after it.
  FonctionT::Reticule(p);
  Acc2Param* settings = Settings(fDoc);
  if (fBase == nullptr || settings == nullptr ||
      fBase->GetAcc2Base(static_cast<std::uint32_t>(settings->fLibrary)) == nullptr)
    return;
  if (Accessoire2D* reference = CalculNewDrawing(GetLastPntC()))
    TraceReferenceBrouillon(*fBase, reference, GetDessin());
}

std::int16_t FoncPoseDrawing::Do()
{
  fNbClics = 0;
  Acc2Param* settings = Settings(fDoc);
  // An unusable scale is refused before anything is built. Missing settings pass this test, but
  // CalculNewDrawing then answers null and nothing is added.
  if (settings != nullptr && !Accessoire2D::EchelleValable(settings->fScale.Get()))
    return -1;
  if (Accessoire2D* reference = CalculNewDrawing(GetPntC(1)))
    Ajoute(*fBase, reference, GetDessin());
  // Answered even when nothing was placed, for example after the message about a missing library.
  return 0;
}

FoncPoseDrawingFit::FoncPoseDrawingFit(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 2;
  // Releasing the button counts as a click, so one drag can supply both corners.
  fMouseUpIsClick = 1;
  fHistoPoints = 2;
  // One fewer than for the single-click tool: the scale is not among them, as the two corners are
  // given instead.
  fHistoParams = 4;
}

Accessoire2D* FoncPoseDrawingFit::CalculNewDrawing(const PntC& p)
{
  Acc2Param* settings = Settings(fDoc);
  if (fBase == nullptr || settings == nullptr)
    return nullptr;
  std::vector<double> params{settings->fAngle.Get() * 1000.0};
  AjouteNumeros(params, *settings);
  // Click 1 is one corner and p the opposite one. The history carries the fixed command
  // kCreaAcces2DFit, not the tool's own, and the reference gets a clip frame of four corners.
  return Construit(*fBase, fDoc, ClipAccessoire2D::kNbPt, Accessoire2D::kCreaAcces2DFit, {GetPntC(1), p}, params);
}

void FoncPoseDrawingFit::TraceRectangle(const XPoint3& p) const
{
  TDessin* drawing = GetDessin();
  if (drawing == nullptr)
    return;
  XPoint3 first;
  GetPnt3(&first, 1);
  XPoint3 corners[4];
  CoinsRectangle(first, p, corners);
  drawing->StartPath();
  drawing->DrawPLine(corners, 4, 1);
  drawing->EndPath();
}

void FoncPoseDrawingFit::Reticule(XPoint3& p)
{
  // Until the first corner is set the pointer is handled as usual. After that only the rectangle
  // is drawn: no reference is built while dragging, and the base class is not called.
  if (fNbClics == 0) {
    FonctionT::Reticule(p);
    return;
  }
  TraceRectangle(p);
}

void FoncPoseDrawingFit::PoseReference()
{
  // Only the count is reset; both clicks are still read after this, the second here and the first
  // in CalculNewDrawing.
  fNbClics = 0;
  if (Accessoire2D* reference = CalculNewDrawing(GetPntC(2)))
    Ajoute(*fBase, reference, GetDessin());
}

std::int16_t FoncPoseDrawingFit::Do()
{
  XPoint3 first, second;
  GetPnt3(&first, 1);
  GetPnt3(&second, 2);
  if (!ClipAccessoire2D::RectangleValable(first, second)) {
    // The refusal returns before PoseReference, which otherwise resets the count, so it is done
    // here to let the next drag start from its first corner.
    fNbClics = 0;
    return -1;
  }
  PoseReference();
  return 0;
}
