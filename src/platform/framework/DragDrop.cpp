// Drag sessions: finding the view that accepts the drop and driving its drag tracker.
#include "platform/framework/DragDrop.h"

#include "platform/framework/Application.h"
#include "platform/framework/View.h"
#include "platform/framework/Window.h"

#include <algorithm>
#include <cctype>

namespace platform {

// Carries a drag from view to view and turns the drop into a command. Each move looks for an
// accepting view under the pointer; when that view changes, the old tracker is told and freed and
// a new one starts. Drop asks the current tracker for a command and posts it to the application.
// The session owns its tracker but not the views, which can be destroyed during the drag, hence
// the IsAlive checks on stored view pointers.
std::string MimeTypeForFlavour(std::uint32_t flavour)
{
  std::string type = "application/x-kuv-";
  // Takes the bytes from the highest down: 0x41422043 ends the type with "AB_C", since the space
  // (0x20) is not alphanumeric.
  for (int shift = 24; shift >= 0; shift -= 8) {
    char c = static_cast<char>((flavour >> shift) & 0xFF);
    type.push_back(std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_');
  }
  return type;
}

TDragTracker::TDragTracker(CommandNumber number, TView* view, VPoint anchor)
    : TTracker(number, view, false, false, nullptr, view, nullptr, anchor)
{
}

void TDragTracker::DoDragEnter() {}

void TDragTracker::DoDragWithin(VPoint) {}

void TDragTracker::DoDragLeave() {}

TCommand* TDragTracker::DoMakeDragDropCommand()
{
  TView* view = GetView();
  if (view == nullptr || fSession == nullptr || !TEventHandler::IsAlive(view))
    return nullptr;
  return view->DoMakeDragDropCommand(*fSession);
}

void TDragTracker::DoFulfillPromise(std::uint32_t) {}

DragSession::DragSession(TView* source) : fSource(source) {}

DragSession::~DragSession()
{
  LeaveTarget();
}

TView* DragSession::GetSourceView() const
{
  return TEventHandler::IsAlive(fSource) ? fSource : nullptr;
}

void DragSession::AddItem(std::uint32_t reference)
{
  fItems.push_back({reference, {}});
}

void DragSession::AddFlavour(std::uint32_t reference, std::uint32_t flavour)
{
  auto it = std::find_if(fItems.begin(), fItems.end(), [reference](const Item& i) { return i.reference == reference; });
  if (it == fItems.end()) {
    fItems.push_back({reference, {}});
    it = fItems.end() - 1;
  }
  it->flavours.push_back(flavour);
}

bool DragSession::ItemHasFlavour(std::size_t index, std::uint32_t flavour) const
{
  if (index >= fItems.size())
    return false;
  const auto& flavours = fItems[index].flavours;
  return std::find(flavours.begin(), flavours.end(), flavour) != flavours.end();
}

// The tracker hears of the leave only while its view lives, but is freed either way. With no
// tracker this changes nothing, so it may be called repeatedly.
void DragSession::LeaveTarget()
{
  if (fTracker != nullptr && TEventHandler::IsAlive(fTargetView))
    fTracker->DoDragLeave();
  fTracker.reset();
  fTargetView = nullptr;
}

void DragSession::MoveTo(TWindow* window, VPoint global)
{
  fLastPoint = global;
  TView* target = nullptr;
  if (window != nullptr && window->IsOpen()) {
    // Climbs outwards from the innermost view, so when a child refuses, the nearest enclosing view
    // that accepts gets the drop.
    for (TView* v = window->FindViewAt(window->GlobalToLocal(global)); v != nullptr; v = v->GetSuperView())
      if (v->IsDroppable() && v->IsViewEnabled() && v->WillAcceptDrop(*this)) {
        target = v;
        break;
      }
  }
  if (target != fTargetView || !TEventHandler::IsAlive(fTargetView)) {
    LeaveTarget();
    if (target != nullptr) {
      VPoint local = target->GlobalToLocal(global);
      TDragTracker* made = target->DoMakeDragTracker(*this, local);
      fTracker.reset(made != nullptr ? made : new TDragTracker(cNoCommand, target, local));
      // Must precede DoDragEnter, so that the tracker can already look at the dragged items there.
      fTracker->SetSession(this);
      fTargetView = target;
      fTracker->DoDragEnter();
    }
  }
  if (fTracker != nullptr)
    fTracker->DoDragWithin(fTargetView->GlobalToLocal(global));
}

bool DragSession::Drop()
{
  if (fTracker == nullptr || !TEventHandler::IsAlive(fTargetView)) {
    LeaveTarget();
    return false;
  }
  // The command has to be made before LeaveTarget, which frees the tracker. A null command still
  // counts as a drop taken.
  TCommand* command = fTracker->DoMakeDragDropCommand();
  for (const Item& item : fItems)
    for (std::uint32_t flavour : item.flavours)
      fTracker->DoFulfillPromise(flavour);
  LeaveTarget();
  if (command != nullptr && gApplication != nullptr)
    gApplication->PostCommand(command);
  else
    delete command;
  return true;
}

void DragSession::Abandon()
{
  LeaveTarget();
}

}  // namespace platform
