// One registration point per interface: the implementation a higher layer installs at start-up.
#pragma once

namespace platform {

// A lower layer owns an interface but cannot include the layer that implements it; the higher
// layer registers its implementation here at start-up and the lower layer finds it through Get.
// Until then (and in headless tests that register nothing) Get answers null.
template <class Interface>
class Registration {
public:
  // Installs implementation (null removes it) and answers the one it replaces, so that a caller
  // can put it back.
  static Interface* Set(Interface* implementation)
  {
    Interface* previous = sCurrent;
    sCurrent = implementation;
    return previous;
  }

  static Interface* Get() { return sCurrent; }

private:
  static inline Interface* sCurrent = nullptr;
};

}  // namespace platform
