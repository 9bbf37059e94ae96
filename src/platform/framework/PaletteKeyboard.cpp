// Where the keyboard goes between the floating windows and the document window they act on.
#include "platform/framework/PaletteKeyboard.h"

#include "platform/framework/Application.h"
#include "platform/framework/Window.h"

namespace platform {

namespace {

bool HoldsTarget(const TWindow& window)
{
  auto* view = dynamic_cast<TView*>(TEventHandler::GetTarget());
  return view != nullptr && view->GetWindow() == &window;
}

// The active document window, which a palette's controls act on.
TWindow* WindowWorkedIn()
{
  TWindow* active = gApplication != nullptr ? gApplication->GetActiveWindow() : nullptr;
  return active != nullptr && TEventHandler::IsAlive(active) && !active->IsFloating() ? active : nullptr;
}

}  // namespace

bool RegainWindowTarget(TWindow& window)
{
  TEventHandler* last = window.GetWindowTarget();
  TEventHandler* target = TEventHandler::IsAlive(last) ? last : &window;
  return target->BecomeTarget() || window.BecomeTarget();
}

void RegainTargetOnReturn(TWindow& window)
{
  if (window.IsActive() && !window.IsFloating() && gApplication != nullptr && !gApplication->InModalState()
      && !HoldsTarget(window))
    RegainWindowTarget(window);
}

void GiveKeyboardBackFromPalette()
{
  auto* view = dynamic_cast<TView*>(TEventHandler::GetTarget());
  TWindow* palette = view != nullptr ? view->GetWindow() : nullptr;
  if (palette == nullptr || !palette->IsFloating() || palette->IsBorderless() || view->IsKeyboardTarget()
      || gApplication == nullptr || gApplication->InModalState())
    return;
  if (TWindow* active = WindowWorkedIn())
    RegainWindowTarget(*active);
}

void GiveKeyboardBackAfterClick(TWindow& palette, VPoint where)
{
  // A field of the palette the person clicked into keeps the keyboard, and a click that sent it to
  // another window (a tool button to the drawing) is left alone. Any other control clicked here (a
  // radio button, a box, a page list) gives the keys and the menus back to the window worked in,
  // which commits a field typed in before, as a click in the drawing does.
  if (gApplication == nullptr || gApplication->InModalState())
    return;
  auto* view = dynamic_cast<TView*>(TEventHandler::GetTarget());
  if (view != nullptr && view->GetWindow() != &palette)
    return;
  if (view != nullptr && view->IsKeyboardTarget() && view->GetExtent().Contains(view->GlobalToLocal(where)))
    return;
  if (TWindow* active = WindowWorkedIn(); active != nullptr && active != &palette)
    RegainWindowTarget(*active);
}

}  // namespace platform
