// Cuts of solid geometry by a plane, and the named section definitions with their list.
#include "database/Coupe.h"

#include "database/DocumentServices.h"
#include "database/NameField.h"
#include "database/Preference.h"
#include "database/RecordDialogs.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"

#include <cstring>
#include <new>

namespace {

// Cuts polygons, quadrilaterals and eight-corner solids by a plane, and keeps named section
// settings that can be edited and stored. The three cutting methods build on each other: the solid
// is cut face by face, each face as a quadrilateral, and each quadrilateral through the general
// polygon cut. Section::Init must run first, since it sets the planes they use. On the other side,
// CoupeListe builds ElemCoupe records in place inside the list's own storage; a record counts only
// once AjouterNouveau accepts it, and otherwise it must be destroyed by hand.
constexpr std::int16_t kMsgReplace = 220;
constexpr std::size_t kNameBuffer = 256;

}  // namespace

// ElemSec

void ElemSec::Init()
{
  fDebut.Init();
  fFin.Init();
  fID = 0;
  fFace = -1;
}

void ElemSec::Init(const XPoint3& start, const XPoint3& end, std::uint32_t id, std::int16_t face)
{
  fDebut = start;
  fFin = end;
  fID = id;
  fFace = face;
}

// Section

void Section::Init(const XPoint3& origin, const XVecteur3& normal)
{
  fPlan.Init(origin, normal);
  // The normal is brought to unit length before it is read back for fPlanBDD, so both planes start
  // from the same direction.
  fPlan.Normer();
  fPlanBDD.Init(origin, fPlan.GetNormal());
}

std::int32_t Section::Coupe(std::int32_t n, const XPoint3* polygon, XPoint3* out) const
{
  std::int32_t count = 0;
  // Each vertex gives at most one point, itself or the crossing on the edge that leaves it, so n
  // places are enough. A square with corner heights 0, 0, 2, 2 cut at height 1 gives two points,
  // on the edges from corner 1 to 2 and from 3 to 0.
  for (std::int32_t i = 0; i < n; ++i) {
    const XPoint3& p = polygon[i];
    if (fPlan.Contient(p)) {
      out[count++] = p;
      continue;
    }
    const XPoint3& q = polygon[(i + 1) % n];
    // An edge that ends on the plane is skipped because its end vertex is written on its own turn;
    // otherwise the point would appear twice.
    if (!fPlan.Contient(q) && fPlan.IntersecteS(p, q))
      out[count++] = fPlan.IntersectionI(p, q);
  }
  return count;
}

std::int16_t Section::Coupe(const XPoint3* quad, ElemSec& segment, std::uint32_t id, std::int16_t face) const
{
  XPoint3 points[4];
  // A face lying in the plane gives four points and a face touched at one corner gives one;
  // neither makes a segment. When the bottom lies in the plane, its four edges still come from the
  // side faces.
  if (Coupe(4, quad, points) != 2)
    return 0;
  segment.Init(points[0], points[1], id, face);
  return 1;
}

std::int32_t Section::Coupe(const XPoint3 (&bottom)[4], const XPoint3 (&top)[4], std::uint32_t id,
                            ElemSec* segments, std::int32_t room) const
{
  // Checking for the full six places once spares a test before each face.
  if (!segments || room < 6)
    return 0;
  std::int32_t count = 0;
  for (std::int16_t k = 0; k < 4; ++k) {
    const XPoint3 side[4] = {bottom[k], bottom[(k + 1) % 4], top[(k + 1) % 4], top[k]};
    // A face that is not cut returns 0 and leaves its segment alone, so segments[count] stays the
    // next free place and the results have no gaps.
    count += Coupe(side, segments[count], id, k);
  }
  count += Coupe(bottom, segments[count], id, 4);
  count += Coupe(top, segments[count], id, 5);
  return count;
}

// ElemCoupe

ElemCoupe::ElemCoupe() : fEfface(0), fSpare(0), fName{}, fParam()
{
  taille = tailleMax = sizeof(ElemCoupe);
}

std::int16_t ElemCoupe::IElemCoupe(const char* name, const CoupeParam* settings)
{
  SetName(name);
  fParam = settings ? *settings : CoupeParam();
  return 0;
}

void ElemCoupe::GetName(char* name)
{
  GetNameField(fName, kNameSize, name);
}

void ElemCoupe::SetName(const char* name)
{
  SetNameField(fName, kNameSize, name);
}

std::int16_t ElemCoupe::Effacer()
{
  fEfface = 1;
  return 1;
}

std::int16_t ElemCoupe::Edit(TKuvDoc* doc)
{
  RecordDialogs* dialogs = GetRecordDialogs();
  return dialogs ? dialogs->EditCoupe(doc, this) : 0;
}

std::int16_t ElemCoupe::Read(TKuvFile* file)
{
  char mark = 0;
  char spare = 0;
  char name[kNameSize];
  CoupeParam settings;
  // Everything is read into locals and copied only when all reads succeeded, so a failed read
  // leaves the record unchanged. The errors are joined with |=, which keeps an early failure from
  // being hidden by a later success.
  std::int16_t err = file->Read(&mark);
  err |= file->Read(&spare);
  err |= ReadNameField(file, name, kNameSize);
  if (err == 0)
    err = settings.Read(file);
  if (err != 0)
    return err;
  fEfface = std::uint8_t(mark);
  fSpare = std::uint8_t(spare);
  std::memcpy(fName, name, kNameSize);
  fParam = settings;
  return 0;
}

std::int16_t ElemCoupe::Write(TKuvFile* file)
{
  std::int16_t err = file->Write(char(fEfface));
  err |= file->Write(char(fSpare));
  err |= WriteNameField(file, fName, kNameSize);
  err |= fParam.Write(file);
  return err;
}

void ElemCoupe::DoNeedDiskSpace(std::int32_t& total)
{
  // The 34 bytes are the mark, the spare byte and the 32-byte name, in the order Write puts them
  // out.
  total += kHeadDiskSize;
  fParam.DoNeedDiskSpace(total);
}

// CoupeListe

std::int16_t CoupeListe::AddCoupeListe(const char* name, const CoupeParam* settings)
{
  void* place = GetNouveau(sizeof(ElemCoupe));
  if (!place)
    return -1;
  auto* record = new (place) ElemCoupe;
  record->IElemCoupe(name, settings);
  if (AjouterNouveau() != 0)
    return 0;
  // The record was built by placement new in memory owned by the list, so its destructor is called
  // directly and nothing is freed here.
  record->~ElemCoupe();
  Unlock();
  return -1;
}

std::uint32_t CoupeListe::DialAdd(TKuvDoc* doc)
{
  DocumentServices* services = GetDocumentServices();
  PreferenceDoc* prefs = services ? services->GetPreferences(doc) : nullptr;
  CoupeParam settings;
  std::uint32_t named = 0;
  if (prefs && prefs->fCoupeParam)
    settings = *prefs->fCoupeParam;
  if (prefs && prefs->fPersParam)
    named = std::uint16_t(prefs->fPersParam->fSection);
  return DialAddFrom(settings, named);
}

std::uint32_t CoupeListe::DialAddFrom(const CoupeParam& documentSettings,
                                      std::uint32_t perspectiveSection)
{
  CoupeParam start = documentSettings;
  auto* named = static_cast<ElemCoupe*>(GetElement(perspectiveSection));
  // The settings are copied while the element is held, before Unlock and the request for a new
  // record. A missing or deleted definition leaves the document's settings as the start.
  if (named && !named->EstEffacable())
    start = named->GetCoupeParam();
  Unlock();

  void* place = GetNouveau(sizeof(ElemCoupe));
  if (!place)
    return 0;
  auto* record = new (place) ElemCoupe;
  record->IElemCoupe(ElemCoupe::kNewName, &start);
  // The qualified call bypasses virtual dispatch: it runs the base record's Edit, not the section
  // dialog that ElemCoupe::Edit opens.
  if (!record->ElemListe::Edit()) {
    record->~ElemCoupe();
    Unlock();
    return 0;
  }

  char name[kNameBuffer];
  record->GetName(name);
  std::uint32_t existing = GetNamedElementIndex(name, 1);
  if (existing == 0) {
    std::uint32_t id = AjouterNouveau();
    if (id == 0)
      record->~ElemCoupe();
    Unlock();
    return id;
  }

  std::uint32_t answer = 0;
  if (Question2(kMsgReplace) == 'okok') {
    // Only the settings are replaced, so the existing definition keeps its identifier and whatever
    // refers to it still holds. The copy must precede the destruction of the candidate, which
    // never joins the list on this path.
    static_cast<ElemCoupe*>(GetElement(existing))->GetCoupeParam() = record->GetCoupeParam();
    Modified(1);
    answer = existing;
  }
  record->~ElemCoupe();
  Unlock();
  return answer;
}

std::int16_t CoupeListe::ReadListe(TKuvFile* file)
{
  return ReadRecordsOf<ElemCoupe>(file);
}
