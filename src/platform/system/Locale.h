// The decimal separator of the user's locale, which real and angle fields and the text export follow.
#pragma once

namespace platform {

// The first character of the user's numeric locale separator ('.' or ','), read from the C library
// with the environment's locale settings, whatever the program's own C locale is.
char DecimalSeparator();

// Forces DecimalSeparator() to answer a given character while it lives (tests use it to play a
// comma or a point locale); nested scopes restore the previous answer.
class ScopedDecimalSeparator {
public:
  explicit ScopedDecimalSeparator(char separator);
  ~ScopedDecimalSeparator();
  ScopedDecimalSeparator(const ScopedDecimalSeparator&) = delete;
  ScopedDecimalSeparator& operator=(const ScopedDecimalSeparator&) = delete;

private:
  char previous_;
};

}  // namespace platform
