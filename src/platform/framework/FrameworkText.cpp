// Texts the framework shows, from the program's supplier.
#include "platform/framework/FrameworkText.h"

#include "platform/system/Registration.h"

namespace platform {

FrameworkTextSupplier* SetFrameworkTextSupplier(FrameworkTextSupplier* supplier)
{
  return Registration<FrameworkTextSupplier>::Set(supplier);
}

std::string GetFrameworkText(FrameworkText kind, std::int32_t number, std::int32_t code)
{
  if (FrameworkTextSupplier* supplier = Registration<FrameworkTextSupplier>::Get())
    return supplier->GetText(kind, number, code);
  if (kind == FrameworkText::Message)
    return {};
  return std::to_string(kind == FrameworkText::Error ? code : number);
}

}  // namespace platform
