// What the drawing reads of a library accessory: a 3-D accessory, a frame or a 2-D symbol.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>
#include <filesystem>
#include <vector>

class BaseDD;

// What a 2-D symbol's library file holds, told by its suffix in any case: ".pdf" a PDF document,
// ".jpg", ".jpeg" and ".png" a picture, anything else a native document.
enum class GenreSymbole : std::uint8_t { kDocument, kPdf, kImage };
GenreSymbole GenreFichierSymbole(std::filesystem::path const& file);
// The PDF page a symbol shows for its drawing number: at most the page count, page 1 for 0.
int PagePdfSymbole(std::int16_t page, int nbPages);

// A library accessory as the drawing sees it; the accessory elements implement it.
class AccessoireTrace {
public:
  // Flags of a 2-D symbol.
  static constexpr std::uint32_t kClipPolygone = 0x4000000;
  static constexpr std::uint32_t kPdfMediaBox = 0x40000000;
  static constexpr std::uint32_t kPdfMultiplier = 0x20000000;

  virtual ~AccessoireTrace() = default;
  virtual std::uint32_t GetFlagElem() const = 0;
  // The database the accessory lies in.
  virtual BaseDD* GetBaseTrace() const = 0;
  // The file of a 2-D symbol's library entry when it is a PDF document or a picture
  // (GenreFichierSymbole); empty otherwise, and always for a 3-D accessory.
  virtual std::filesystem::path GetURLFromImageExt() const = 0;
  // The library database drawn for it (a 3-D accessory's library entry, a 2-D symbol's own
  // sub-database); null when there is none.
  virtual BaseDD* GetAccBase() = 0;
  // Its origin through its database's placement.
  virtual void GetOrigine(XPoint3* p) const = 0;
  // Its bounding box; false when it has none.
  virtual bool GetEncombrementTrace(XPoint3& min, XPoint3& max) const = 0;
  // A 2-D symbol's scale factor, orientation (radians) and PDF page number.
  virtual double GetEchelle() const = 0;
  virtual double GetOrientation() const = 0;
  virtual std::int16_t GetPage() const = 0;
  // A 2-D symbol's clip polygon, as placed (before the database's placement); empty without one.
  virtual std::vector<XPoint3> GetClipPolygone() const = 0;
};
