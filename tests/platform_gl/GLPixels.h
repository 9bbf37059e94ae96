// Pixels read back from the current OpenGL context, and the colours the tests draw with.
#pragma once

#include <GL/gl.h>

#include <array>

namespace kuvtest {

inline std::array<GLubyte, 4> ReadPixel(int x, int y)
{
  std::array<GLubyte, 4> rgba{};
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  return rgba;
}

constexpr std::array<GLubyte, 4> kRed{255, 0, 0, 255};
constexpr std::array<GLubyte, 4> kBlue{0, 0, 255, 255};
constexpr std::array<GLubyte, 4> kWhite{255, 255, 255, 255};

}  // namespace kuvtest
