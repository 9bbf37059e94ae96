// The exception that carries a framework error across the event loop: an error code and a message number.
#pragma once

#include <cstdint>
#include <exception>

namespace platform {

// Raised by framework checks and by document reads; the event loop turns it into an error alert.
class Failure : public std::exception {
public:
  explicit Failure(std::int16_t error, std::int32_t message = 0) : fError(error), fMessage(message) {}

  std::int16_t GetError() const { return fError; }
  std::int32_t GetMessage() const { return fMessage; }
  const char* what() const noexcept override { return "platform::Failure"; }

private:
  std::int16_t fError;
  std::int32_t fMessage;
};

// Framework error codes (the file codes are those of platform/File.h).
inline constexpr std::int16_t kNoError = 0;
inline constexpr std::int16_t kUnexpectedError = -1;
inline constexpr std::int16_t kParamError = -50;
inline constexpr std::int16_t kMemFull = -108;
inline constexpr std::int16_t kUserCanceled = -128;
inline constexpr std::int16_t kNoSuchResource = -192;
inline constexpr std::int16_t kBadViewDescription = -20001;
inline constexpr std::int16_t kUnknownViewClass = -20002;
inline constexpr std::int16_t kNoDialogBehaviour = -20008;

// Throws a Failure when error is not 0.
inline void ThrowIfError(std::int16_t error, std::int32_t message = 0)
{
  if (error != kNoError)
    throw Failure(error, message);
}

// Throws the out-of-memory Failure when the pointer is null.
inline void ThrowIfNull(const void* p, std::int32_t message = 0)
{
  if (p == nullptr)
    throw Failure(kMemFull, message);
}

}  // namespace platform
