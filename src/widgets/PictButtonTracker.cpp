// The picture-button tracker: the command under the pointer, the pop-up copy and the tear-off.
#include "widgets/PictButtonTracker.h"

#include "platform/framework/Application.h"
#include "platform/framework/Document.h"
#include "platform/framework/Input.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowSystem.h"
#include "platform/system/Registration.h"
#include "widgets/PalKuV.h"
#include "widgets/PictButton.h"
#include "widgets/WidgetHost.h"

using namespace platform;

namespace {

// How near the pop-up copy the pointer keeps a pick (and brings a torn-off palette back).
constexpr std::int32_t kPopupMargin = 10;

WidgetHost* Host()
{
  return Registration<WidgetHost>::Get();
}

// Commands whose picture a group button does not take over.
bool KeepsPicture(CommandNumber command)
{
  return command == 9994 || command == 9995 || command == 9999 || (command >= 32100 && command <= 32199);
}

bool IsRepeatingCommand(CommandNumber command)
{
  // The range includes both ends, 3000 and 3022. HandleTrackContinue dispatches such a command at
  // every step while the mouse stays down, before the release is handled.
  return command >= 3000 && command <= 3022;
}

bool NearFrame(const VRect& frame, VPoint where)
{
  // A negative inset widens the frame by 10 on every side: with a left edge at 100, a pointer at
  // 92 counts as near and one at 88 does not.
  return frame.Inset(-kPopupMargin, -kPopupMargin).Contains(where);
}

}  // namespace

// The command starts as the picture the button shows, and the highlight is saved before tracking
// changes it, so that TrackPopupCopy can put it back at the end.
TPictButtonTracker::TPictButtonTracker(TPictButton* button, VPoint where)
    : TTracker(kTrackerCommand, button, false, false, nullptr, button, nullptr, where),
      fButton(button),
      fHiliteAtEntry(button->IsHilited()),
      fCommand(button->GetPictureRsrcID()),
      fPaletteNumber(button->GetPaletteNumber())
{
  button->Invalidate();
}

// The pop-up copy goes in every case. The real palette, made at the press, survives only when the
// tracker ends detached from its view.
TPictButtonTracker::~TPictButtonTracker()
{
  if (fPopupCopy != nullptr)
    DiscardPalette(fPopupCopy);
  if (fRealPalette == nullptr || !TEventHandler::IsAlive(fRealPalette))
    return;
  if (!IsDetached()) {
    DiscardPalette(fRealPalette);
    return;
  }
  // Torn off: the real palette replaces the copy that was open.
  if (fOpenPalette != nullptr && fOpenPalette != fRealPalette)
    DiscardPalette(fOpenPalette);
  fRealPalette->Locate(fDropLocation, false);
  fRealPalette->Show(true, false);
  fRealPalette->Open();
  fRealPalette->ForceOnScreen();
  fRealPalette->Update();
}

TDocument* TPictButtonTracker::GetButtonDocument() const
{
  return TEventHandler::IsAlive(fButton) ? fButton->GetDocument() : nullptr;
}

void TPictButtonTracker::HandleTrackBegin()
{
  // Saved before TrackMouse overwrites the pressed state with the highlight; EndWithoutCommand
  // restores it.
  fPressedAtBegin = fButton->IsEnfonce();
  TTracker::HandleTrackBegin();
  // Without a palette number the palette pointers stay null, and the later steps treat the press
  // as that of a simple button.
  if (fPaletteNumber == 0)
    return;
  TDocument* doc = GetButtonDocument();
  // Looked up before the new palettes are made, so that it can only be one that was already there.
  // The destructor discards it if the real palette takes its place.
  fOpenPalette = FindPalette(doc, static_cast<std::uint16_t>(fPaletteNumber));
  fPopupCopy = CreatePal(PalKuV::kPopupTemplate, fPaletteNumber, doc, fButton->LocalToGlobal(VPoint{}));
  if (fPopupCopy != nullptr)
    LayShownCommandOverButton();
  fRealPalette = CreatePal(PalKuV::kPaletteTemplate, fPaletteNumber, doc, VPoint{});
  if (fRealPalette != nullptr) {
    fRealPalette->InitPalKuV(fPaletteNumber);
    // The outer frame gives the size of the dragged outline, and its corner gives the offset
    // FollowPointer needs between the outline and the window's location.
    fStructure = fRealPalette->GetStructureFrame();
    fStructureTopLeft = fStructure.TopLeft();
  }
}

void TPictButtonTracker::LayShownCommandOverButton()
{
  TView* root = fPopupCopy->GetRootView();
  if (root == nullptr)
    return;
  const VPoint button = fButton->LocalToGlobal(VPoint{});
  std::optional<VPoint> shownAt;
  for (const auto& sub : root->GetSubViews()) {
    auto* picture = sub->GetStandardSignature() == 'pctb' ? dynamic_cast<TPicture*>(sub.get()) : nullptr;
    if (picture != nullptr && picture->GetPictureRsrcID() == fCommand) {
      // The copy was made at the button's corner: the picture's place from there is its place inside.
      shownAt = picture->LocalToGlobal(VPoint{}) - button;
      break;
    }
  }
  fPopupCopy->Locate(PopupCopyLocation(fButton->LocalToGlobal(fButton->GetExtent()), shownAt, fPopupCopy->GetSize(),
                                       GetDesktopBounds()),
                     false);
}

VPoint TPictButtonTracker::PopupCopyLocation(const VRect& button, std::optional<VPoint> shownAt, VPoint copySize,
                                             const VRect& desktop)
{
  // With the pressed button's corner at (200, 300) and the shown command at (40, 20) inside the
  // copy, the copy's corner goes to (160, 280).
  if (shownAt) {
    const VRect over = VRect::FromLocationSize(button.TopLeft() - *shownAt, copySize);
    // An unchanged corner means nothing had to be moved, so the copy fits on the desktop here.
    if (KeepWithin(over, desktop) == over.TopLeft())
      return over.TopLeft();
  }
  VRect beside = VRect::FromLocationSize({button.bottom, button.left}, copySize);
  // For a button from 700 to 730, a copy 100 high and a desktop ending at 800, the bottom would
  // fall at 830, so the copy goes above, with its top at 600.
  if (beside.bottom > desktop.bottom)
    beside = VRect::FromLocationSize({button.top - copySize.v, button.left}, copySize);
  return KeepWithin(beside, desktop);
}

void TPictButtonTracker::TrackMouse(TrackPhase phase, VPoint& anchor, VPoint& previous, VPoint& next, bool mouseDidMove)
{
  // Once detached, the pointer drives the torn-off palette through TrackFeedback, and the button
  // no longer follows it.
  if (IsDetached() || !TEventHandler::IsAlive(fButton))
    return;
  fButton->TrackMouse(phase, anchor, previous, next, mouseDidMove);
  fButton->Focus();
  fButton->SetEnfonce(fButton->IsHilited());
  if (fPopupCopy == nullptr) {
    // Leaving the button clears the command, so a release outside ends through EndWithoutCommand;
    // coming back restores it.
    fCommand = fButton->GetExtent().Contains(next) ? fButton->GetPictureRsrcID() : 0;
    return;
  }
  TrackPopupCopy(phase);
}

void TPictButtonTracker::TrackPopupCopy(TrackPhase phase)
{
  switch (phase) {
    case TrackPhase::Begin:
      fButton->SetHilite(true, true);
      return;
    case TrackPhase::End:
      fButton->SetHilite(fHiliteAtEntry, true);
      fButton->SetEnfonce(fButton->IsHilited());
      return;
    case TrackPhase::Continue:
      break;
  }
  // The copy opens at the first continue step and not at the press itself; later steps find it
  // open.
  if (!fPopupCopy->IsOpen()) {
    fPopupCopy->Open();
    fPopupCopy->Update();
  }
  VPoint pointer = GetGlobalNext();
  // Worked out afresh at each step; 0 means that no button is under the pointer.
  fCommand = 0;
  if (TView* root = fPopupCopy->GetRootView())
    for (const auto& sub : root->GetSubViews()) {
      if (sub->GetStandardSignature() != 'pctb')
        continue;
      auto* control = dynamic_cast<TControl*>(sub.get());
      if (control == nullptr)
        continue;
      bool over = control->LocalToGlobal(control->GetExtent()).Contains(pointer);
      control->SetHilite(over, true);
      control->Update();
      if (auto* picture = dynamic_cast<TPicture*>(control); over && picture != nullptr)
        fCommand = picture->GetPictureRsrcID();
    }
  // The pressed button itself, where the copy leaves it uncovered, keeps the command it shows.
  if (fCommand == 0 && fButton->LocalToGlobal(fButton->GetExtent()).Contains(pointer))
    fCommand = fButton->GetPictureRsrcID();
  VRect frame = fPopupCopy->GetFrame();
  // The view is detached over a bare part of the copy or beyond its margin. The strip between does
  // nothing: with a right edge at 200, a pointer at 205 keeps the tracker attached and one at 215
  // detaches it.
  if (fCommand == 0 && (frame.Contains(pointer) || !NearFrame(frame, pointer))) {
    DetachView();
    fTearOffArmed = true;
  }
}

void TPictButtonTracker::TrackFeedback(VPoint, VPoint, bool turnItOn, bool)
{
  if (!IsDetached() || !turnItOn || fStructure.IsEmpty() || fRealPalette == nullptr || !TEventHandler::IsAlive(fRealPalette))
    return;
  FollowPointer(GetGlobalNext());
}

// Calls alternate. From the initial state, the first moves the outline and stops because the
// tear-off is still armed; the second disarms it and shows the palette. Later calls all place the
// palette, but only every other one takes a new position.
void TPictButtonTracker::FollowPointer(VPoint pointer)
{
  bool moveOutline = fFeedbackPhase;
  fFeedbackPhase = !fFeedbackPhase;
  if (moveOutline) {
    VPoint half{fStructure.Height() / 2, fStructure.Width() / 2};
    fStructure = VRect::FromLocationSize(pointer - half, fStructure.Size());
    // The outline is centred on the pointer. With a frame corner of (-20, -1), a half size of (50,
    // 30) and the pointer at (300, 400), the outline starts at (250, 370) and the window goes to
    // (270, 371).
    fDropLocation = pointer - fStructureTopLeft - half;
    // Back near the copy, the tracker takes the button as its view again and hides the palette, so
    // that TrackMouse resumes picking commands.
    if (fPopupCopy != nullptr && NearFrame(fPopupCopy->GetFrame(), pointer) && TEventHandler::IsAlive(fButton)) {
      AttachView(fButton);
      fRealPalette->Show(false, false);
      return;
    }
  } else {
    fTearOffArmed = false;
  }
  if (fTearOffArmed)
    return;
  fRealPalette->Locate(fDropLocation, false);
  fRealPalette->Show(true, true);
  if (fRealPalette->IsOpen())
    fRealPalette->Select();
  else
    fRealPalette->Open();
  // Dragged against the screen's edge, the palette stops there, title bar and all, where it will stay.
  fRealPalette->ForceOnScreen();
  // Read back because ForceOnScreen may have moved the palette; the end of tracking places it from
  // this value.
  fDropLocation = fRealPalette->GetLocation();
}

void TPictButtonTracker::HandleTrackContinue()
{
  if (StillDown() && IsRepeatingCommand(fCommand) && fPaletteNumber == 0 && TEventHandler::IsAlive(fButton)
      && fButton->GetWindow() != nullptr && gApplication != nullptr)
    gApplication->DispatchCommand(fCommand);
  TTracker::HandleTrackContinue();
}

void TPictButtonTracker::HandleTrackEnd()
{
  // A tear-off ends here too, since the view is detached only while the command is 0.
  if (fCommand == 0) {
    EndWithoutCommand();
    return;
  }
  TDocument* doc = GetButtonDocument();
  WidgetHost* host = Host();
  TView* drawing = doc != nullptr && host != nullptr ? host->GetDrawingView(doc) : nullptr;
  // A drawing view was found only if the button was alive, so the second test may read the button.
  if (drawing == nullptr || fButton->GetWindow() == nullptr) {
    TTracker::HandleTrackEnd();
    return;
  }
  EndWithCommand();
}

// Relies on HandleTrackEnd having found the document, the host and the window; none of them is
// tested again here.
void TPictButtonTracker::EndWithCommand()
{
  TDocument* doc = GetButtonDocument();
  WidgetHost* host = Host();
  TWindow* window = fButton->GetWindow();
  if (!KeepsPicture(fCommand))
    fButton->SetPictureRsrcID(static_cast<std::int16_t>(fCommand), true);
  // 9999 is never posted and leaves the target alone, but the steps below still run for it.
  if (fCommand != 9999) {
    host->PostMenuCommand(doc, fCommand);
    if (TView* drawing = host->GetDrawingView(doc))
      drawing->BecomeTarget();
  }
  if (window->GetStandardSignature() != 'bwin' && IsControlKeyDown())
    window->PostCommand(new TCloseWindowCommand(window));
  host->SendMouseMovedEvent(doc);
  TTracker::HandleTrackEnd();
}

void TPictButtonTracker::EndWithoutCommand()
{
  if (fRealPalette != nullptr && TEventHandler::IsAlive(fRealPalette))
    fRealPalette->Locate(fDropLocation, false);
  TTracker::HandleTrackEnd();
  if (!TEventHandler::IsAlive(fButton))
    return;
  fButton->SetEnfonce(fPressedAtBegin);
  TDocument* doc = fButton->GetDocument();
  if (WidgetHost* host = Host(); host != nullptr && doc != nullptr) {
    host->MAJPictButton(doc);
    host->SendMouseMovedEvent(doc);
  }
}
