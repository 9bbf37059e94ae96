// Texts the framework shows, from the program's supplier.
#include "platform/framework/FrameworkText.h"

namespace platform {

namespace {
FrameworkTextSupplier& Supplier()
{
  static FrameworkTextSupplier supplier;
  return supplier;
}
}  // namespace

void SetFrameworkTextSupplier(FrameworkTextSupplier supplier)
{
  Supplier() = std::move(supplier);
}

std::string GetFrameworkText(FrameworkText kind, std::int32_t number, std::int32_t code)
{
  if (Supplier())
    return Supplier()(kind, number, code);
  if (kind == FrameworkText::Message)
    return {};
  return std::to_string(kind == FrameworkText::Error ? code : number);
}

}  // namespace platform
