// The export writers: the document's database written into an open file in another format. Each
// answers 0 or the OR of its write codes; doc gives the drawing and the settings.
#pragma once

#include "platform/graphics/PictPort.h"

#include <cstdint>
#include <optional>
#include <vector>

class BaseDD;
class ProcDessin;
class TKuvDoc;
class TKuvFile;

// The view's image as a bitmap picture; nothing is written (answer -1) without an image.
std::int16_t WritePICTbmpFile(BaseDD& base, TKuvFile* file, TKuvDoc* doc);
// What the document's view shows, recorded as a vector picture; nothing is written (answer -1)
// without a drawing.
std::int16_t WritePICTvecFile(BaseDD& base, TKuvFile* file, TKuvDoc* doc);
// Records what the visitor's drawing shows into a new picture framed by the drawing's image (1024 x
// 1024 without one): the hidden-line run's result as the view draws it (its faces lit when lighting
// is not 0), or the elements drawn through the visitor. None without a drawing. With a sink the
// picture is streamed into it and what answers is its head (platform::PictPort::Close).
std::optional<std::vector<std::uint8_t>> CreatePictHandle(BaseDD& base, ProcDessin& proc,
                                                          platform::PictPort::Sink sink = {},
                                                          std::uint8_t lighting = 0);
// The view's image as JPEG at the quality the user chooses; platform::kUserCanceled when the user
// cancels, -1 without an image, the encoder's code when it fails.
std::int16_t WriteJPGFile(BaseDD& base, TKuvFile* file, TKuvDoc* doc);
std::int16_t WriteVRMLFile(BaseDD& base, TKuvFile* file, TKuvDoc* doc);
std::int16_t WriteHPGL2File(BaseDD& base, TKuvFile* file, TKuvDoc* doc);
// The quantity take-off text.
std::int16_t WriteMetreFile(BaseDD& base, TKuvFile* file, TKuvDoc* doc);
