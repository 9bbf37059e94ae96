// The view state a document stores with its elements: working box, background, camera, working plane, tool.
#pragma once

#include "database/Photo.h"
#include "foundation/XPoint.h"

#include <cstdint>

// What the database keeps of its document's view between a save and the next open. Captured just
// before writing and handed back to the document after reading.
struct AnnexParam {
  // Index of the base's length unit in the unit list.
  std::int32_t fUnite = 0;
  std::uint32_t fCouleurFond = 0xFFFFFF;
  XPoint3 fBoite1;
  XPoint3 fBoite2;
  std::uint8_t fBoiteVisible = 0;
  // The print origin (x, y) and the print scale, which the plot also takes as its offsets and scale.
  double fReserve1 = 0.0;
  double fReserve2 = 0.0;
  double fReserve3 = 100.0;
  // Whether the user chose the print origin; until then a print centres the drawing on its sheets.
  // Kept beside the document's settings, as the paper of page setup is.
  std::uint8_t fPrintOriginChosen = 0;
  // The saved view shown when the file was written, and the camera of that moment.
  std::int32_t fIndexPhoto = 0;
  Photo fPhoto;
  XPoint3 fOriginePlan;
  XVecteur3 fNormalePlan{0.0, 0.0, 1.0};
  // Command number of the tool active when the file was written; 0 for none.
  std::int32_t fOutil = 0;
};
