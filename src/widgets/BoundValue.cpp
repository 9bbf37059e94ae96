// The binding rule, typed access to bound fields, and the document services of the bound controls.
#include "widgets/BoundValue.h"

#include "foundation/ELBDD.h"
#include "foundation/EValue.h"
#include "platform/framework/Application.h"
#include "platform/framework/View.h"
#include "platform/framework/Window.h"
#include "platform/system/Registration.h"
#include "widgets/WidgetHost.h"

using namespace platform;

// Finds the control a field is bound to and converts between plain numbers and the typed field
// classes, which are told apart by dynamic_cast. Since a cast of a null pointer gives null, an
// unbound field reads as 0 and a write to it does nothing. The document services at the end go
// through the registered WidgetHost and do without it when none is registered.
TView* FindBoundControl(TView* view, IdentifierType id, Signature signature)
{
  // Identifier 0 names every unnamed view, so it can never find the one control meant.
  if (view == nullptr || id == 0)
    return nullptr;
  TView* found = view->FindSubView(id);
  if (found == nullptr || found->GetStandardSignature() != signature)
    return nullptr;
  return found;
}

// The 64-bit result holds the full signed and unsigned 32-bit ranges without changing a sign.
std::int64_t ReadFieldInteger(EValue* value)
{
  if (auto* f = dynamic_cast<ELong*>(value))
    return static_cast<std::int32_t>(*f);
  if (auto* f = dynamic_cast<EULong*>(value))
    return static_cast<std::uint32_t>(*f);
  if (auto* f = dynamic_cast<EShort*>(value))
    return static_cast<std::int16_t>(*f);
  if (auto* f = dynamic_cast<EUShort*>(value))
    return static_cast<std::uint16_t>(*f);
  return 0;
}

std::uint32_t ReadFieldUnsigned(EValue* value)
{
  if (value == nullptr)
    return 0;
  std::int64_t x = ReadFieldInteger(value);
  // Narrowing to the field's own width keeps the sign from spreading: -1 in a 16-bit field gives
  // 65535, not 4294967295.
  if (value->GetKind() == EValue::kTypeShort)
    return static_cast<std::uint16_t>(x);
  if (value->GetKind() == EValue::kTypeLong)
    return static_cast<std::uint32_t>(x);
  return 0;
}

double ReadFieldReal(EValue* value)
{
  if (auto* f = dynamic_cast<EReel*>(value))
    return f->Get();
  return 0.0;
}

void SetFieldInteger(EValue* value, std::int64_t x)
{
  if (auto* f = dynamic_cast<ELong*>(value))
    f->Set(static_cast<std::int32_t>(x));
  else if (auto* f = dynamic_cast<EULong*>(value))
    f->Set(static_cast<std::uint32_t>(x));
  else if (auto* f = dynamic_cast<EShort*>(value))
    f->Set(static_cast<std::int16_t>(x));
  else if (auto* f = dynamic_cast<EUShort*>(value))
    f->Set(static_cast<std::uint16_t>(x));
}

void SetFieldReal(EValue* value, double x)
{
  // EAngle is tried first, so its own Set is used even if the value would also pass as an EReel.
  if (auto* angle = dynamic_cast<EAngle*>(value))
    angle->Set(x);
  else if (auto* f = dynamic_cast<EReel*>(value))
    f->Set(x);
}

bool StoreFreshUnsigned(EValue* value, std::uint32_t v)
{
  // Assigns a newly built field object instead of calling Set as SetFieldInteger does; false means
  // no integer field was there to take the value.
  if (auto* f = dynamic_cast<EULong*>(value))
    *f = EULong(v);
  else if (auto* f = dynamic_cast<ELong*>(value))
    *f = ELong(static_cast<std::int32_t>(v));
  else if (auto* f = dynamic_cast<EUShort*>(value))
    *f = EUShort(static_cast<std::uint16_t>(v));
  else if (auto* f = dynamic_cast<EShort*>(value))
    *f = EShort(static_cast<std::int16_t>(v));
  else
    return false;
  return true;
}

bool IsDoubleClick()
{
  // Exactly 2, so a third click in a row no longer counts as a double click.
  return gApplication != nullptr && gApplication->GetClickCount() == 2;
}

bool InModalDialog(const TView* view)
{
  TWindow* window = view != nullptr ? view->GetWindow() : nullptr;
  return window != nullptr && window->IsModal();
}

bool IsPreferenceWindow(IdentifierType id)
{
  return id == 'PRF1' || id == 'PRF2' || id == 'PRFA';
}

TView* DrawingViewOf(TDocument* doc)
{
  WidgetHost* host = Registration<WidgetHost>::Get();
  return host != nullptr && doc != nullptr ? host->GetDrawingView(doc) : nullptr;
}

void PostDocumentCommand(TDocument* doc, CommandNumber command)
{
  // Without a host the command is dropped, and the caller is not told.
  if (WidgetHost* host = Registration<WidgetHost>::Get())
    host->PostMenuCommand(doc, command);
}
