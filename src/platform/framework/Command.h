// Commands: work posted to run later from the event loop, with their undo and redo hooks.
#pragma once

#include "platform/framework/EventHandler.h"

namespace platform {

class TDocument;

// A unit of work carrying a command number. Posted commands run once (DoIt) from the event loop, in the
// order posted, and are freed by the framework afterwards (an undoable one is kept for undo).
class TCommand {
public:
  // context: the handler the command works for (a document, a window or the application); may be null.
  TCommand(CommandNumber number, TEventHandler* context, bool canUndo, bool causesChange, TEventHandler* objectToNotify);
  virtual ~TCommand() = default;
  TCommand(const TCommand&) = delete;
  TCommand& operator=(const TCommand&) = delete;

  virtual void DoIt() {}
  virtual void UndoIt() {}
  virtual void RedoIt() { DoIt(); }

  CommandNumber GetCommandNumber() const { return fCommandNumber; }
  void SetCommandNumber(CommandNumber number) { fCommandNumber = number; }
  TEventHandler* GetContext() const { return fContext; }
  TEventHandler* GetObjectToNotify() const { return fObjectToNotify; }
  bool CanUndo() const { return fCanUndo; }
  bool CausesChange() const { return fCausesChange; }
  void SetCanUndo(bool state) { fCanUndo = state; }
  void SetCausesChange(bool state) { fCausesChange = state; }

  // The document this command changes, when its context is one (or belongs to one).
  TDocument* GetContextDocument() const;

  // True for the mouse trackers, which run at once under the pointer instead of waiting in the queue.
  virtual bool IsTracker() const { return false; }

private:
  CommandNumber fCommandNumber;
  TEventHandler* fContext;
  bool fCanUndo;
  bool fCausesChange;
  TEventHandler* fObjectToNotify;
};

}  // namespace platform
