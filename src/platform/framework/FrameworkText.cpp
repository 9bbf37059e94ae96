// Texts the framework shows, from the program's supplier.
#include "platform/framework/FrameworkText.h"

#include "platform/system/Registration.h"
#include "platform/system/Utf.h"

namespace platform {

// Texts come from the registered supplier, or from a bare numeric or placeholder fallback when
// there is none. The question and failure helpers build on GetFrameworkText and put a document
// title or file name where the text has "^0".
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
  // The bare placeholder lets the callers' replacement yield just the title or file name.
  if (kind == FrameworkText::SaveChanges || kind == FrameworkText::ChangedOutside ||
      kind == FrameworkText::CannotSaveInPlace)
    return "^0";
  if (kind == FrameworkText::OpenFailed || kind == FrameworkText::SaveFailed || kind == FrameworkText::ExportFailed)
    return "^0 (" + std::to_string(code) + ")";
  // Without a supplier the third new document is titled "3", and an error alert with code -50
  // reads "-50".
  return std::to_string(kind == FrameworkText::Error ? code : number);
}

std::string SaveChangesQuestion(const std::string& title)
{
  std::string question = GetFrameworkText(FrameworkText::SaveChanges, 0);
  std::size_t at = question.find("^0");
  // A supplied text without the placeholder is used as it stands; the title replaces only an empty
  // one.
  if (at == std::string::npos)
    return question.empty() ? title : question;
  return question.replace(at, 2, title);
}

namespace {

std::string FileFailureText(FrameworkText kind, const std::filesystem::path& file, std::int32_t message,
                            std::int32_t error)
{
  std::string text = GetFrameworkText(kind, message, error);
  // File names on disk are UTF-8; the texts shown are the program's single-byte text.
  const std::string name = Utf8ToMacRoman(file.filename().string());
  std::size_t at = text.find("^0");
  if (at == std::string::npos)
    return text.empty() ? name : text;
  // Only the first "^0" is replaced. Without a supplier, "^0 (-50)" and the file plan.kf01 give
  // "plan.kf01 (-50)".
  return text.replace(at, 2, name);
}

}  // namespace

std::string OpenFailureText(const std::filesystem::path& file, std::int32_t message, std::int32_t error)
{
  return FileFailureText(FrameworkText::OpenFailed, file, message, error);
}

std::string SaveFailureText(const std::filesystem::path& file, std::int32_t message, std::int32_t error)
{
  return FileFailureText(FrameworkText::SaveFailed, file, message, error);
}

std::string ExportFailureText(const std::filesystem::path& file, std::int32_t message, std::int32_t error)
{
  return FileFailureText(FrameworkText::ExportFailed, file, message, error);
}

std::string FileText(FrameworkText kind, const std::filesystem::path& file)
{
  // Passes 0 as message and error, so this suits the kinds whose text gives no failure reason.
  return FileFailureText(kind, file, 0, 0);
}

}  // namespace platform
