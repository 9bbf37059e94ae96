// The starter library: each object described as boxes (wall blocks) or plan strokes in centimetres,
// built into a database and written as a library document.
#include "exchange/export/StarterLibrary.h"

#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/KuvDocFile.h"
#include "database/Param.h"
#include "elements/building/Bloc.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Segment3.h"
#include "foundation/TKuvFile.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <system_error>

namespace starterlibrary {
namespace {

// Builds the starter objects from coordinate tables and writes each one out as its own library
// document. WriteAll walks kEntries; for each entry it sets up a new database, has Build turn the
// entry's name into boxes or strokes and add them one by one as elements, then passes the database
// to WriteLibrary. The name is the only link between an entry and its geometry, so a renamed entry
// needs the same change in BoxesOf or StrokesOf. Coordinates stay in centimetres until Cm converts
// them, just before an element is made.
constexpr std::uint32_t kAccessories = 'ACC3';
constexpr std::uint32_t kFrames = 'HUI3';
constexpr std::uint32_t kSymbols = 'ACC2';
// Model units in a centimetre (1 m = 100 000).
constexpr double kCm = 1000;

// A box between two corners, in centimetres: x along the object's width, y its depth, z up.
struct Box {
  double x0, y0, z0, x1, y1, z1;
};

// A stroke of a plan symbol in centimetres: a segment, or an arc through a middle point.
struct Stroke {
  double x0, y0, x1, y1;
  bool arc = false;
  // The point the arc passes through on its way from start to end, not its centre; read only when
  // arc is set.
  double mx = 0, my = 0;
};

// The one place where centimetres become model units: a 90 cm width becomes 90 000.
XPoint3 Cm(double x, double y, double z)
{
  return {x * kCm, y * kCm, z * kCm};
}

// Frames of doors and windows share their posts and head: posts `post` wide at both sides, a head
// `post` high, all `depth` deep, for an outside size of width by height.
std::vector<Box> Surround(double width, double depth, double height, double post, bool sill)
{
  // The head runs between the posts, so the parts touch without overlapping. For 90 by 210 with
  // posts of 5, the posts cover x 0 to 5 and 85 to 90, and the head covers x 5 to 85 at z 205 to
  // 210.
  std::vector<Box> boxes = {{0, 0, 0, post, depth, height},
                            {width - post, 0, 0, width, depth, height},
                            {post, 0, height - post, width - post, depth, height}};
  // The sill also fits between the posts. Doors go without it, so their leaves can start at z 0.
  if (sill)
    boxes.push_back({post, 0, 0, width - post, depth, post});
  return boxes;
}

std::vector<Box> Append(std::vector<Box> boxes, std::initializer_list<Box> more)
{
  boxes.insert(boxes.end(), more);
  return boxes;
}

// Each shape must fill exactly the size that kEntries states for its name, as nothing here
// compares the two.
std::vector<Box> BoxesOf(const std::string& name)
{
  if (name == "Single door")
    return Append(Surround(90, 10, 210, 5, false), {{5, 3, 0, 85, 7, 205}});
  // The leaves stop at 74.8 and 75.2, which leaves a 0.4 cm gap centred on the middle of the 150
  // cm width.
  if (name == "Double door")
    return Append(Surround(150, 10, 210, 5, false), {{5, 3, 0, 74.8, 7, 205}, {75.2, 3, 0, 145, 7, 205}});
  // The two panels overlap from x 90 to 95 but lie at different depths, 12 to 16 and 0 to 4, so
  // they do not intersect.
  if (name == "Sliding door")
    return {{0, 10, 210, 180, 20, 216}, {0, 12, 0, 95, 16, 209}, {90, 0, 0, 180, 4, 209}};
  if (name == "Casement window")
    return Append(Surround(120, 10, 140, 5, true),
                  {{57.5, 0, 5, 62.5, 10, 135}, {5, 4.5, 5, 57.5, 5.5, 135}, {62.5, 4.5, 5, 115, 5.5, 135}});
  if (name == "Fixed window")
    return Append(Surround(100, 10, 120, 5, true), {{5, 4.5, 5, 95, 5.5, 115}});
  if (name == "Sliding window")
    return Append(Surround(160, 12, 120, 5, true), {{5, 2, 5, 82, 5, 115}, {78, 7, 5, 155, 10, 115}});
  if (name == "Table")
    return {{0, 0, 71, 160, 80, 75},  {4, 4, 0, 10, 10, 71},   {150, 4, 0, 156, 10, 71},
            {4, 70, 0, 10, 76, 71},   {150, 70, 0, 156, 76, 71}};
  if (name == "Chair")
    return {{0, 0, 43, 45, 45, 47}, {1, 1, 0, 5, 5, 43},    {40, 1, 0, 44, 5, 43},
            {1, 41, 0, 5, 45, 43},  {40, 41, 0, 44, 45, 43}, {0, 45, 0, 45, 49, 90}};
  if (name == "Bed")
    return {{0, 0, 15, 140, 194, 45}, {2, 2, 45, 138, 192, 60}, {0, 194, 0, 140, 200, 90}};
  if (name == "Cabinet")
    return {{0, 2, 10, 100, 60, 200}, {3, 5, 0, 97, 60, 10}, {0, 0, 10, 49.8, 2, 200}, {50.2, 0, 10, 100, 2, 200}};
  if (name == "Stair flight") {
    // Ten risers of 17.5 cm on treads of 28 cm, one metre wide.
    std::vector<Box> steps;
    // Each step is a solid block from the floor up. The last, k = 9, spans y 252 to 280 and rises
    // to 175, which gives the entry its depth and height.
    for (int k = 0; k < 10; ++k)
      steps.push_back({0, 28.0 * k, 0, 100, 28.0 * (k + 1), 17.5 * (k + 1)});
    return steps;
  }
  if (name == "Door frame")
    return Append(Surround(90, 20, 210, 5, false), {{5, 8, 0, 85, 12, 205}});
  if (name == "Double door frame")
    return Append(Surround(150, 20, 210, 5, false), {{5, 8, 0, 74.8, 12, 205}, {75.2, 8, 0, 145, 12, 205}});
  if (name == "Window frame")
    return Append(Surround(120, 20, 140, 5, true),
                  {{57.5, 6, 5, 62.5, 14, 135}, {5, 9.5, 5, 57.5, 10.5, 135}, {62.5, 9.5, 5, 115, 10.5, 135}});
  // An empty result is normal for a plan symbol; Build fails only when StrokesOf finds nothing
  // either.
  return {};
}

std::vector<Stroke> StrokesOf(const std::string& name)
{
  // Cosine and sine of 45 degrees: the door swing's middle point is about (63.6, 63.6), halfway
  // along a quarter circle of radius 90 around the origin.
  const double s = std::sqrt(0.5);
  if (name == "Door swing")
    return {{0, 0, 0, 90}, {90, 0, 0, 90, true, 90 * s, 90 * s}, {0, 0, 90, 0}};
  // A full circle is drawn as two half arcs, because an arc whose start and end coincide would not
  // be fixed by its three points.
  if (name == "North arrow")
    return {{0, 50, 100, 50, true, 50, 100}, {100, 50, 0, 50, true, 50, 0}, {50, 0, 50, 100},
            {50, 100, 35, 70},              {50, 100, 65, 70}};
  if (name == "Tree")
    return {{0, 150, 300, 150, true, 150, 300}, {300, 150, 0, 150, true, 150, 0}, {110, 150, 190, 150},
            {150, 110, 150, 190}};
  return {};
}

constexpr Entry kEntries[] = {
    {kAccessories, "Single door", {90 * kCm, 10 * kCm, 210 * kCm}},
    {kAccessories, "Double door", {150 * kCm, 10 * kCm, 210 * kCm}},
    {kAccessories, "Sliding door", {180 * kCm, 20 * kCm, 216 * kCm}},
    {kAccessories, "Casement window", {120 * kCm, 10 * kCm, 140 * kCm}},
    {kAccessories, "Fixed window", {100 * kCm, 10 * kCm, 120 * kCm}},
    {kAccessories, "Sliding window", {160 * kCm, 12 * kCm, 120 * kCm}},
    {kAccessories, "Table", {160 * kCm, 80 * kCm, 75 * kCm}},
    {kAccessories, "Chair", {45 * kCm, 49 * kCm, 90 * kCm}},
    {kAccessories, "Bed", {140 * kCm, 200 * kCm, 90 * kCm}},
    {kAccessories, "Cabinet", {100 * kCm, 60 * kCm, 200 * kCm}},
    {kAccessories, "Stair flight", {100 * kCm, 280 * kCm, 175 * kCm}},
    {kFrames, "Door frame", {90 * kCm, 20 * kCm, 210 * kCm}},
    {kFrames, "Double door frame", {150 * kCm, 20 * kCm, 210 * kCm}},
    {kFrames, "Window frame", {120 * kCm, 20 * kCm, 140 * kCm}},
    {kSymbols, "Door swing", {90 * kCm, 90 * kCm, 0}},
    {kSymbols, "North arrow", {100 * kCm, 100 * kCm, 0}},
    {kSymbols, "Tree", {300 * kCm, 300 * kCm, 0}},
};

bool AddBox(BaseDD& library, const Box& box)
{
  void* place = library.GetNouveau(sizeof(Bloc));
  if (place == nullptr)
    return false;
  // This temporary block serves only to turn two opposite corners into the four bottom and four
  // top points that IBloc takes.
  Bloc shape(Cm(box.x0, box.y0, box.z0), Cm(box.x1, box.y1, box.z1));
  XPoint3 bottom[4];
  XPoint3 top[4];
  shape.GetPtBasHaut(bottom, top);
  ElemParam param;
  auto* bloc = new (place) Bloc;
  bloc->SetTailleMax(sizeof(Bloc));
  bloc->SetTaille(sizeof(Bloc));
  bloc->IBloc(bottom, top, &library, &param, 0);
  bloc->CalculEncombrement();
  // The result is kept before Unlock, so the unlock runs whether or not the element was accepted.
  const bool added = library.AjouterElement(bloc, 0, 0) == 0;
  library.Unlock();
  return added;
}

bool AddStroke(BaseDD& library, const Stroke& stroke)
{
  XPoint3 start = Cm(stroke.x0, stroke.y0, 0);
  XPoint3 end = Cm(stroke.x1, stroke.y1, 0);
  ElemParam param;
  ElemBase* made = nullptr;
  if (stroke.arc) {
    // The size requested must be that of the class constructed in the place, hence a separate
    // request in each branch.
    void* place = library.GetNouveau(sizeof(Cercle));
    if (place == nullptr)
      return false;
    XPoint3 middle = Cm(stroke.mx, stroke.my, 0);
    auto* arc = new (place) Cercle;
    arc->ICercle(&start, &end, &middle, &library, &param);
    made = arc;
  } else {
    void* place = library.GetNouveau(sizeof(Segment3));
    if (place == nullptr)
      return false;
    auto* segment = new (place) Segment3;
    segment->ISegment3(&start, &end, &library, &param);
    made = segment;
  }
  made->CalculEncombrement();
  const bool added = library.AjouterElement(made, 0, 0) == 0;
  library.Unlock();
  return added;
}

std::int16_t WriteLibrary(BaseDD& library, const std::filesystem::path& path)
{
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path temporary = path;
  // The suffix is appended to the full file name, so the temporary file sits in the target's
  // folder and the rename stays within one file system.
  temporary += ".tmp";
  std::filesystem::remove(temporary, ec);
  TKuvFile file('KF01', 'KUV1');
  file.Specify(temporary);
  std::int16_t err = file.CreateFile();
  if (err == 0)
    err = file.OpenDataFork(platform::kWritePermission);
  if (err == 0) {
    err = WriteKuVDocument(&library, &file, false);
    // The file is closed even after a failed write. A close error counts only if the write
    // succeeded, so the first error is the one returned.
    const std::int16_t closed = file.CloseFile();
    err = err != 0 ? err : closed;
  }
  if (err == 0) {
    // The target is touched only after both write and close have succeeded; until then an earlier
    // library of that name stays as it was.
    std::filesystem::rename(temporary, path, ec);
    if (ec)
      err = -1;
  }
  if (err != 0)
    std::filesystem::remove(temporary, ec);
  return err;
}

}  // namespace

std::span<const Entry> Entries()
{
  return kEntries;
}

bool Build(const Entry& entry, BaseDD& library)
{
  const std::vector<Box> boxes = BoxesOf(entry.name);
  const std::vector<Stroke> strokes = StrokesOf(entry.name);
  if (boxes.empty() && strokes.empty())
    return false;
  // A failure here leaves the elements already added in the database, so the caller should discard
  // it, as WriteAll does.
  for (const Box& box : boxes)
    if (!AddBox(library, box))
      return false;
  for (const Stroke& stroke : strokes)
    if (!AddStroke(library, stroke))
      return false;
  return true;
}

std::int16_t WriteAll(const std::filesystem::path& root)
{
  for (const Entry& entry : kEntries) {
    // A new database for each entry keeps one object's elements out of the next document.
    BaseDD library;
    if (std::int16_t err = library.IBaseDD(nullptr, 0, 1); err != 0)
      return err;
    if (!Build(entry, library))
      return -1;
    const std::filesystem::path path =
        StarterLibraryFolder(root, entry.listType) / (std::string(entry.name) + kLibrarySuffix);
    // The first error ends the run; libraries written before it stay on disk.
    if (std::int16_t err = WriteLibrary(library, path); err != 0)
      return err;
  }
  return 0;
}

}  // namespace starterlibrary
