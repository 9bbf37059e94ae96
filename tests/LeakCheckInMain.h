// The leak check of the OpenGL test programs, run at the end of main instead of at exit.
//
// At exit the OpenGL driver's and the window system's threads are being ended by the libraries'
// own destructors while the leak checker stops every thread to read their stacks; its tracer
// crashed now and then on a thread half gone. At the end of main those threads are still idle.
// A leak found here fails the program as one found at exit would, and the check at exit is then
// not run again.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace kuvtest {

inline void CheckLeaksNow()
{
#if defined(__SANITIZE_ADDRESS__)
  __lsan_do_leak_check();
#endif
}

}  // namespace kuvtest
