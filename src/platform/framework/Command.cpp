// Commands posted to the event loop.
#include "platform/framework/Command.h"

#include "platform/framework/Document.h"
#include "platform/framework/View.h"

namespace platform {

// Keeps what a command is about and works out its document from the runtime type of the context:
// the context itself when it is a document, otherwise the document of the view it is.
TCommand::TCommand(CommandNumber number, TEventHandler* context, bool canUndo, bool causesChange,
                   TEventHandler* objectToNotify)
    : fCommandNumber(number),
      fContext(context),
      fCanUndo(canUndo),
      fCausesChange(causesChange),
      fObjectToNotify(objectToNotify)
{
}

TDocument* TCommand::GetContextDocument() const
{
  if (auto* document = dynamic_cast<TDocument*>(fContext))
    return document;
  if (auto* view = dynamic_cast<TView*>(fContext))
    return view->GetDocument();
  // A null context ends here too, because dynamic_cast of null gives null.
  return nullptr;
}

}  // namespace platform
