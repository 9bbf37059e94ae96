// Writes the starter library into the folder given, at build time: the program finds it in the
// "Library" folder beside itself.
#include "database/ElemBase.h"
#include "drawing/ColorMaps.h"
#include "elements/ElementKinds.h"
#include "exchange/export/StarterLibrary.h"

#include <cstdio>

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  InitColorMaps();
  ElemBase::InitCloneTable();
  RegisterElementKinds();
  if (const std::int16_t err = starterlibrary::WriteAll(argv[1]); err != 0) {
    std::fprintf(stderr, "%s: the starter library could not be written (error %d)\n", argv[0], err);
    return 1;
  }
  return 0;
}
