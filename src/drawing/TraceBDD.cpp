// The database drawing pass: which elements lie inside the view's clip, the two passes that draw them,
// the flushes to the screen and the keyboard stop of a long redraw.
#include "database/BaseDD.h"

#include "database/DessinServices.h"
#include "database/ElemBase.h"
#include "database/Preference.h"
#include "foundation/Fontes.h"
#include "drawing/DrawPort.h"
#include "drawing/KbArret.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "hiddenline/core/ClipVue.h"
#include "hiddenline/core/PersCodes.h"
#include "platform/graphics/Port.h"

#include <algorithm>
#include <vector>

namespace {

// Drawn in the first pass, under everything else: outlines, rooms and meshes.
bool IsFirstPassType(std::uint32_t type)
{
  return type == elemtype::kContour || type == elemtype::kContourPiece || type == elemtype::kMultiFace;
}

bool IsChild(ElemBase const* e)
{
  return e->GetIDPere() != 0 || e->GetIDMere() != 0 || e->Is(elemflag::kAttachedMesh);
}

// A head of family inside the clip: what both passes draw.
bool IsDrawnHead(ElemBase const* e)
{
  return e->Is(elemflag::kInClip) && !IsChild(e);
}

// The element's bounding box; false when it has none.
bool HasBox(ElemBase const* e, XPoint3& min, XPoint3& max)
{
  return e->GetEncombrement(&min, &max) != 0;
}

// Leaves out what a model seen from far draws into pixels already inked. In a parallel view drawn in
// copy mode, a hairline segment or circle whose box falls under one pixel can only ink the few
// pixels around it; when the port tells that all of them already differ from the background, drawing
// it changes colours at most, never which pixels show the model, and a far-out frame of a large model
// is mostly such elements. Anything larger than a pixel is always drawn, so a view where the elements
// show is drawn exactly as before.
class UnderPixelCull {
public:
  explicit UnderPixelCull(TDessin& d)
      : fDessin(d), fPort(d.GetCurrentCGContext()), fProj(d.GetProj()),
        fOn(fPort != nullptr && fProj != nullptr && !d.IsPrinter() && d.GetWrMode() == TDessinDevice::kModeCopy
            && fProj->EstDeTypeAxo() && d.GetNumerator() > 0),
        fUnitsPerPixel(fOn ? static_cast<double>(d.GetDenominator()) / d.GetNumerator() : 0.0)
  {
  }

  bool Skips(ElemBase const* e) const
  {
    if (!fOn || !IsCulledKind(e))
      return false;
    XPoint3 min;
    XPoint3 max;
    if (!HasBox(e, min, max))
      return false;
    const std::optional<Rect2> box = ProjectedBox(*fProj, min, max);
    // A screen pixel is never larger than a unit pixel of the scale: a box that spans one is drawn,
    // without asking the port.
    if (!box || box->xmax - box->xmin >= fUnitsPerPixel || box->ymax - box->ymin >= fUnitsPerPixel)
      return false;
    double x0 = 0;
    double y0 = 0;
    double x1 = 0;
    double y1 = 0;
    if (fDessin.UserToDeviceCoord(box->xmin, box->ymin, &x0, &y0) != 0
        || fDessin.UserToDeviceCoord(box->xmax, box->ymax, &x1, &y1) != 0)
      return false;
    return fPort->InkedUnderPixel({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
  }

private:
  // Kinds that draw nothing beyond their box with a hairline pen: a selected element adds markers,
  // a family head draws its children too.
  static bool IsCulledKind(ElemBase const* e)
  {
    const std::uint32_t type = e->GetType();
    return (type == elemtype::kSegment3 || type == elemtype::kCercle) && e->GetIDFils() == 0
           && e->GetEpaisseur() == 0 && !e->Is(elemflag::kSelected);
  }

  TDessin& fDessin;
  platform::Port* fPort;
  Projection* fProj;
  bool fOn;
  double fUnitsPerPixel;
};

// Keeps the drawing's pass, the list's locks and the extra occluder of one pass, and puts them back
// however the pass ends.
class PassState {
public:
  PassState(BaseDD& base, TDessin& d) : fBase(base), fDessin(d), fWasLocked(base.IsLocked()), fPasse(d.GetPasse()) {}
  ~PassState()
  {
    if (fAlias)
      fDessin.GetClipVue()->EnleveLeDernier(*fDessin.GetClipCourant());
    fDessin.SetPasse(fPasse);
    if (!fWasLocked)
      fBase.Unlock();
  }
  PassState(const PassState&) = delete;
  PassState& operator=(const PassState&) = delete;

  void AddAlias(EqPers* clip)
  {
    ClipVue* vue = fDessin.GetClipVue();
    if (clip != nullptr && vue != nullptr && fDessin.GetClipCourant())
      fAlias = vue->AjouteAlias(*fDessin.GetClipCourant(), clip);
  }

private:
  BaseDD& fBase;
  TDessin& fDessin;
  bool fWasLocked;
  std::int16_t fPasse;
  bool fAlias = false;
};

// What the database's records and sub-lists have counted of their changes.
std::int64_t ListsModifiedCount(BaseDD& base)
{
  std::int64_t count = 0;
  base.DoToAllListe(
      [](Liste* list, void* sum) {
        if (list != nullptr)
          *static_cast<std::int64_t*>(sum) += std::int64_t(list->ModifiedCount()) + list->GetRenumerotations();
      },
      &count);
  return count;
}

// The view's kept verdicts on the database's elements against its screen clip: those of the last
// frame when neither the database nor the clip changed since, all unknown otherwise. A large model
// redrawn without an edit (a zoom back, an undo of nothing, another window uncovering this one)
// then cuts no box again, though every window of the document rewrites the elements' shared bits.
ClipVerdicts& KeptVerdicts(BaseDD& base, TDessin& d)
{
  ClipVerdicts& kept = d.GetClipVerdicts();
  const ClipVerdicts::Pour now{base.GetSerial(),   base.ModifiedCount(),       ListsModifiedCount(base),
                               base.GetBoxEdits(), base.GetRenumerotations(), d.GetClipStamp()};
  if (kept.pour != now)
    kept = {now, {}};
  kept.inside.resize(base.GetNbElem(), 0);
  return kept;
}

// A box against the clip list: what ClipVerdicts keeps.
constexpr std::uint8_t kCut = 1;
constexpr std::uint8_t kOutside = 2;
constexpr std::uint8_t kInside = 3;

std::uint8_t Verdict(ClipVue* vue, ListeClip liste, XPoint3 const& min, XPoint3 const& max)
{
  if (vue == nullptr)
    return kCut;
  const std::int32_t seen = vue->ExactVoir(liste, min, max);
  return seen == kCA ? kOutside : seen == kVI ? kInside : kCut;
}

// The first pass after a clip change: every head's inside-clip bit is set again against the current
// list while the outlines, rooms and meshes inside it are drawn. A head's box is cut by the clip only
// when kept (the view's verdicts, when it may keep them) holds no verdict on it. False when the user
// stopped it.
bool FirstPassNewClip(BaseDD& base, TDessin& d, std::vector<std::uint8_t>* kept)
{
  d.SetNewClip(0);
  ClipVue* vue = d.GetClipVue();
  const ListeClip liste = *d.GetClipCourant();
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* e = base.GetElem(id);
    if (e == nullptr)
      continue;
    if (IsChild(e)) {
      e->FlagON(elemflag::kInClip);
      continue;
    }
    e->FlagOFF(elemflag::kInClip);
    if (!e->Is(elemflag::kDisplayable))
      continue;
    std::uint8_t verdict = kept != nullptr ? (*kept)[id - 1] : 0;
    if (verdict == 0) {
      XPoint3 min;
      XPoint3 max;
      if (HasBox(e, min, max))
        verdict = Verdict(vue, liste, min, max);
      if (kept != nullptr)
        (*kept)[id - 1] = verdict;
    }
    if (verdict == kCut || verdict == kInside) {
      e->FlagON(elemflag::kInClip);
      if (IsFirstPassType(e->GetType()))
        e->TraceFamille(&d);
    }
    FlushPixMap(d, 0);
    if (KbArret()) {
      // The elements not yet visited still hold the bits of the previous clip: the next redraw
      // sets them all again.
      d.SetNewClip(1);
      return false;
    }
  }
  return true;
}

bool FirstPass(BaseDD& base, TDessin& d)
{
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* e = base.GetElem(id);
    if (e == nullptr || !IsFirstPassType(e->GetType()))
      continue;
    if (IsDrawnHead(e))
      e->TraceFamille(&d);
    FlushPixMap(d, 0);
    if (KbArret())
      return false;
  }
  return true;
}

// A lone segment draws nothing outside its box: when the box lies wholly inside the clip, cutting
// it by the clip again would answer the segment as it is.
bool DrawsWithinBox(ElemBase const* e)
{
  return e->GetType() == elemtype::kSegment3 && e->GetIDFils() == 0;
}

// Everything but outlines and rooms; meshes are drawn a second time, with pass 1. verdicts: the
// view's kept verdicts, when it may keep them (none known after a change the first pass did not
// look at again).
void SecondPass(BaseDD& base, TDessin& d, std::vector<std::uint8_t> const* verdicts)
{
  d.SetPasse(1);
  const UnderPixelCull cull(d);
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    ElemBase* e = base.GetElem(id);
    if (e == nullptr)
      continue;
    const std::uint32_t type = e->GetType();
    if (type == elemtype::kContour || type == elemtype::kContourPiece)
      continue;
    if (IsDrawnHead(e) && !cull.Skips(e)) {
      const bool inside = verdicts != nullptr && id <= verdicts->size() && (*verdicts)[id - 1] == kInside
                          && DrawsWithinBox(e);
      d.SetElementInsideClip(inside);
      e->TraceFamille(&d);
      d.SetElementInsideClip(false);
      FlushPixMap(d, 0);
    }
    if (KbArret())
      return;
  }
}

// The bounding box of the whole database, in the box colour, with a marker at either corner.
void DrawBoundingBox(BaseDD& base, TDessin& d)
{
  DessinServices* drawing = DessinRegistration::Get();
  XPoint3 min;
  XPoint3 max;
  if (drawing == nullptr || base.GetEncombrement(&min, &max) == 0)
    return;
  const std::uint32_t colour = gPref != nullptr ? std::uint32_t(gPref->fCouleurBoite) : ColorFromClut(0);
  drawing->SelectPen(&d, 0, 0, colour);
  drawing->DrawBox(&d, min, max);
  drawing->DrawMarker(&d, &min, 7, colour);
  drawing->DrawMarker(&d, &max, 7, colour);
}

}  // namespace

void BaseDD::Trace(TDessin* d, EqPers* clip, std::uint8_t flush)
{
  if (d == nullptr)
    return;
  // Drawing the elements again leaves the hidden-line result, with OpenGL as without.
  d->SetPers(0);
  if (d->UseOpenGL() != 0) {
    CreerGL(d);
    return;
  }
  KbArretStart(1);
  {
    PassState state(*this, *d);
    if (!KbArret()) {
      state.AddAlias(clip);
      d->InitPrmPers();
      d->SetPasse(2);
      // The clip lists are built from the view alone; an extra occluder is not, and keeps no verdict.
      std::vector<std::uint8_t>* kept = nullptr;
      if (clip == nullptr && d->GetClipVue() != nullptr && d->GetClipCourant())
        kept = &KeptVerdicts(*this, *d).inside;
      const bool drawn =
          d->IsNewClip() && d->GetClipCourant() ? FirstPassNewClip(*this, *d, kept) : FirstPass(*this, *d);
      if (drawn) {
        FlushPixMap(*d, 0);
        if (!KbArret())
          SecondPass(*this, *d, kept);
      }
    }
    FlushPixMap(*d, flush);
    // Only a stop of this section by an arrow key: a flag left from an earlier section does not count.
    if (gKbArretStop != 0 && gKbDown == 1)
      DrawBoundingBox(*this, *d);
  }
  KbArretEnd();
}

void BaseDD::TraceBDD(TDessin* d)
{
  if (d == nullptr)
    return;
  d->MiseAJourClipVol();
  Trace(d, nullptr, 1);
}

void BaseDD::UpdateScreenClipping(TDessin* d, std::uint8_t resetScale)
{
  const bool wasLocked = IsLocked();
  ClipVue* vue = nullptr;
  if (d != nullptr) {
    if (resetScale != 0) {
      // The view keeps its centre: only the clip lists of the scale are rebuilt.
      XPoint2 origin = d->GetOrigin();
      d->SetScale(&origin, d->GetNumerator(), d->GetDenominator(), 1);
    }
    d->MiseAJourClipVol();
    d->SetNewClip(0);
    if (d->GetClipCourant())
      vue = d->GetClipVue();
  }
  for (std::uint32_t id = 1; id <= GetNbElem(); ++id) {
    ElemBase* e = GetElem(id);
    if (e == nullptr)
      continue;
    e->FlagOFF(elemflag::kInClip);
    XPoint3 min;
    XPoint3 max;
    if (!e->Is(elemflag::kDisplayable) || !HasBox(e, min, max))
      continue;
    if (vue == nullptr || vue->ExactVoir(ListeClip::Ecran, min, max) != kCA)
      e->FlagON(elemflag::kInClip);
  }
  if (!wasLocked)
    Unlock();
}
