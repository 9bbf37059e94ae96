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
  if (kind == FrameworkText::SaveChanges)
    return "^0";
  return std::to_string(kind == FrameworkText::Error ? code : number);
}

std::string SaveChangesQuestion(const std::string& title)
{
  std::string question = GetFrameworkText(FrameworkText::SaveChanges, 0);
  std::size_t at = question.find("^0");
  if (at == std::string::npos)
    return question.empty() ? title : question;
  return question.replace(at, 2, title);
}

}  // namespace platform
