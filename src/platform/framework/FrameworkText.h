// The few texts the framework itself shows (a new document's title, an error alert). The program supplies
// them from its message tables; without a supplier the framework shows only the numbers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class FrameworkText {
  Untitled,  // title of the n-th new document (number = n)
  Error,     // an error alert (number = the failure's message, code = its error)
  Message,   // a line of the general message table (number = the line); empty without a supplier
};

using FrameworkTextSupplier = std::function<std::string(FrameworkText kind, std::int32_t number, std::int32_t code)>;

void SetFrameworkTextSupplier(FrameworkTextSupplier supplier);
std::string GetFrameworkText(FrameworkText kind, std::int32_t number, std::int32_t code = 0);

}  // namespace platform
