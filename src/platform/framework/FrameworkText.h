// The few texts the framework itself shows (a new document's title, an error alert). The program supplies
// them from its message tables; without a supplier the framework shows only the numbers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace platform {

enum class FrameworkText {
  Untitled,  // title of the n-th new document (number = n)
  Error,     // an error alert (number = the failure's message, code = its error)
  Message,   // a line of the general message table (number = the line); empty without a supplier
  SaveChanges,  // the question asked before closing a changed document, "^0" standing for its title
  OpenFailed,   // a file that could not be opened, "^0" standing for its name (number = the failure's
                // message, code = its error)
  SaveFailed,   // a document that could not be saved into a file, "^0" standing for the file's name
                // (number = the failure's message, code = its error)
  ExportFailed, // a document that could not be exported into a file, as SaveFailed
  ChangedOutside,    // the question asked before Save writes over a file that another program changed
                     // since it was read or saved, "^0" standing for its name
  CannotSaveInPlace, // why Save asks where to save: the file or its folder cannot be written, "^0"
                     // standing for the file's name
};

// The program's texts for the framework, registered at start-up.
class FrameworkTextSupplier {
public:
  virtual ~FrameworkTextSupplier() = default;
  virtual std::string GetText(FrameworkText kind, std::int32_t number, std::int32_t code) = 0;
};

// Installs supplier (null: numbers only) and answers the one it replaces. The caller keeps it alive
// while installed.
FrameworkTextSupplier* SetFrameworkTextSupplier(FrameworkTextSupplier* supplier);
std::string GetFrameworkText(FrameworkText kind, std::int32_t number, std::int32_t code = 0);
// The question asked before closing the changed document of that title; without a supplier, the title.
std::string SaveChangesQuestion(const std::string& title);
// The alert of a file that could not be opened: its name and the reason; without a supplier, the
// name and the error.
std::string OpenFailureText(const std::filesystem::path& file, std::int32_t message, std::int32_t error);
// The alert of a save that failed: the name of the file it was writing and the reason; without a
// supplier, the name and the error.
std::string SaveFailureText(const std::filesystem::path& file, std::int32_t message, std::int32_t error);
// The alert of an export that failed, as that of a save.
std::string ExportFailureText(const std::filesystem::path& file, std::int32_t message, std::int32_t error);
// A text of that kind about a file, "^0" replaced by the file's name; without a supplier, the name.
std::string FileText(FrameworkText kind, const std::filesystem::path& file);

}  // namespace platform
