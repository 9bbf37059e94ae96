// The target chain: passing commands, keys, control events and menu set-up from handler to handler.
#include "platform/framework/EventHandler.h"

#include "platform/framework/Application.h"
#include "platform/framework/Command.h"

#include <unordered_set>

namespace platform {

namespace {

// Keeps one current target and passes events from it along the GetNextHandler links until a
// handler deals with them or the chain ends. A null target stands for the application. Handlers
// enter a shared set when constructed and leave it when destroyed, which lets IsAlive judge a
// pointer by its address without dereferencing it.
TEventHandler* gTarget = nullptr;

std::unordered_set<const TEventHandler*>& LiveHandlers()
{
  // Built on first use, so it is ready even for a handler constructed during static
  // initialization.
  static std::unordered_set<const TEventHandler*> live;
  return live;
}

}  // namespace

TEventHandler::TEventHandler()
{
  LiveHandlers().insert(this);
}

// A copy has its own address and must register itself, or IsAlive would deny it.
TEventHandler::TEventHandler(const TEventHandler& other) : fIdleFreq(other.fIdleFreq), fLastIdle(0)
{
  LiveHandlers().insert(this);
}

TEventHandler::~TEventHandler()
{
  LiveHandlers().erase(this);
  if (gTarget == this)
    gTarget = nullptr;
}

bool TEventHandler::IsAlive(const TEventHandler* handler)
{
  return handler != nullptr && LiveHandlers().contains(handler);
}

bool TEventHandler::DoMenuCommand(CommandNumber command)
{
  TEventHandler* next = GetNextHandler();
  return next != nullptr && next->DoMenuCommand(command);
}

// Farther handlers run first, so the one nearest the target has the last word on the menus.
void TEventHandler::HandleSetupMenus()
{
  if (TEventHandler* next = GetNextHandler())
    next->HandleSetupMenus();
  DoSetupMenus();
}

void TEventHandler::DoKeyEvent(TKeyEvent& event)
{
  if (TEventHandler* next = GetNextHandler())
    next->DoKeyEvent(event);
}

void TEventHandler::DoKeyUp(TKeyEvent& event)
{
  if (TEventHandler* next = GetNextHandler())
    next->DoKeyUp(event);
}

void TEventHandler::DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event)
{
  if (TEventHandler* next = GetNextHandler())
    next->DoEvent(eventNumber, source, event);
}

bool TEventHandler::DoIdle(IdlePhase)
{
  return false;
}

TEventHandler* TEventHandler::GetTarget()
{
  if (gTarget == nullptr)
    return gApplication;
  return gTarget;
}

bool TEventHandler::BecomeTarget()
{
  TEventHandler* old = GetTarget();
  if (old == this)
    return true;
  if (old != nullptr && !old->WillingToResignTarget())
    return false;
  // The target changes before the old one is notified, so GetTarget already returns the new one
  // inside ResignedTarget.
  gTarget = this;
  if (old != nullptr)
    old->ResignedTarget();
  // The old target's resignation may have moved the target elsewhere; only announce what stuck.
  if (gTarget == this)
    BecameTarget();
  return gTarget == this;
}

// Neither asks nor notifies the old or new target, unlike BecomeTarget.
void TEventHandler::ReplaceTarget(TEventHandler* handler)
{
  gTarget = handler;
}

// Takes over the command: without an application it is deleted here.
void TEventHandler::PostCommand(TCommand* command) const
{
  if (gApplication != nullptr)
    gApplication->PostCommand(command);
  else
    delete command;
}

}  // namespace platform
