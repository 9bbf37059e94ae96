// Working environments and their list.
#include "database/EnvironnementTrv.h"

#include "database/DessinServices.h"
#include "database/DocumentServices.h"
#include "database/NameField.h"
#include "database/Photo.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"

#include <cstring>

namespace {

// Saves a drawing's view settings as named records and puts them back on request. A record is
// filled from the drawing, named through its dialog, then stored by the list, which replaces a
// namesake or reuses a deleted slot before it appends. The file form has no deleted flag: deletion
// travels as a reserved name, so naming, erasing, reading and storing all test or set that name.
// Restoring goes through the document services, with the scale settled before the camera that
// depends on it.
constexpr std::int16_t kMsgReplace = 220;
// The name of an environment saved without one.
constexpr std::int16_t kMsgNewEnvironmentName = 404;
constexpr std::size_t kNameBuffer = 256;

// Projection kinds of the drawing and its clip types, as the saved views know them.
constexpr std::int32_t kProjConePerspective = 3;
constexpr std::int32_t kProjPerspective = 5;
constexpr std::int32_t kProjAxo = 6;
constexpr std::int32_t kProjAxoView5 = 8;
constexpr std::int32_t kProjAxoView6 = 9;
constexpr std::int16_t kClipWorkingPlane = 2;
constexpr std::int16_t kClipSection = 3;

}  // namespace

// EnvironnementTrv

EnvironnementTrv::EnvironnementTrv()
    : fOrigine(), fNumerateur(0), fDenominateur(0), fPlanOrigine(), fPlanNormale(), fCible(), fOeil(),
      fTypeProj(0), fTypeClip(0), fReserve(0.0), fEfface(0), fName{}
{
  taille = tailleMax = sizeof(EnvironnementTrv);
}

// The drawing reads its own settings into the record.
void EnvironnementTrv::IEnvironnementTrv(TDessin* drawing, const char* name)
{
  SetTaille(sizeof(EnvironnementTrv));
  SetTailleMax(sizeof(EnvironnementTrv));
  // Cleared before SetName, which would accept the deleted mark on a record still marked deleted.
  fEfface = 0;
  if (ElemDessinServices* services = ElemDessinRegistration::Get(); services && drawing)
    services->ReadDessin(*this, drawing);
  SetName(name ? name : GetKuvMessage(kMsgNewEnvironmentName));
}

bool EnvironnementTrv::IsDeletedName(const char* name)
{
  return std::strcmp(name, kDeletedName) == 0;
}

void EnvironnementTrv::GetName(char* name)
{
  GetNameField(fName, kNameSize, name);
}

// The name is cut to its field first and tested afterwards, so the comparison sees exactly what
// would be stored.
void EnvironnementTrv::SetName(const char* name)
{
  char wanted[kNameSize];
  SetNameField(wanted, kNameSize, name);
  if (fEfface == 0 && IsDeletedName(wanted))
    return;
  std::memcpy(fName, wanted, kNameSize);
}

std::int16_t EnvironnementTrv::Effacer()
{
  fEfface = 1;
  // Written straight into the field. The mark itself is not saved to disk, so this name is what
  // brings the record back deleted.
  SetNameField(fName, kNameSize, kDeletedName);
  return 1;
}

std::int16_t EnvironnementTrv::IsNotUsed(void*)
{
  return 1;
}

std::int16_t EnvironnementTrv::Read(TKuvFile* file)
{
  // Everything lands in a copy, so a failed read leaves this record whole; the copy also carries
  // over the header fields, which are not read here.
  EnvironnementTrv read(*this);
  std::int16_t err = file->Read(&read.fOrigine);
  err |= file->Read(&read.fNumerateur);
  err |= file->Read(&read.fDenominateur);
  err |= file->Read(&read.fPlanOrigine, 1);
  XPoint3 normal;
  err |= file->Read(&normal, 1);
  read.fPlanNormale.Init(normal);
  err |= file->Read(&read.fCible, 1);
  err |= file->Read(&read.fOeil, 1);
  // On disk the clip type comes before the projection type, unlike the member order; Write must
  // keep the same sequence.
  err |= file->Read(&read.fTypeClip);
  err |= file->Read(&read.fTypeProj);
  err |= file->Read(&read.fReserve);
  err |= ReadNameField(file, read.fName, kNameSize);
  if (err != 0)
    return err;
  read.fEfface = IsDeletedName(read.fName) ? 1 : 0;
  *this = read;
  return 0;
}

std::int16_t EnvironnementTrv::Write(TKuvFile* file)
{
  XPoint3 normal;
  normal.Init(fPlanNormale);
  std::int16_t err = file->Write(&fOrigine);
  err |= file->Write(&fNumerateur);
  err |= file->Write(&fDenominateur);
  err |= file->Write(&fPlanOrigine, 1);
  err |= file->Write(&normal, 1);
  err |= file->Write(&fCible, 1);
  err |= file->Write(&fOeil, 1);
  err |= file->Write(&fTypeClip);
  err |= file->Write(&fTypeProj);
  err |= file->Write(&fReserve);
  err |= WriteNameField(file, fName, kNameSize);
  return err;
}

void EnvironnementTrv::DoNeedDiskSpace(std::int32_t& total)
{
  // The constant must follow any change to Write: 16 bytes of 2-D origin, 8 of scale, 96 for the
  // four 3-D values, 2 and 4 for the types, 8 reserved and 64 of name make 198.
  total += kDiskSize;
}

std::uint32_t EnvironnementTrv::GetIndexPhoto() const
{
  switch (fTypeProj) {
  case kProjConePerspective:
  case kProjPerspective:
    return 2;
  case kProjAxo:
    return fTypeClip == kClipWorkingPlane ? 3 : fTypeClip == kClipSection ? 4 : 1;
  case kProjAxoView5:
    return 5;
  case kProjAxoView6:
    return 6;
  default:
    return 0;
  }
}

void EnvironnementTrv::Reset(TDessin* drawing, std::uint8_t camera, std::uint8_t plane, std::uint8_t scale)
{
  DocumentServices* services = GetDocumentServices();
  if (!drawing || !services)
    return;

  // The drawing's present scale and origin are the fallback: with the scale switch off, a restored
  // camera uses them instead of the saved ones.
  Photo current;
  services->GetCurrentPhoto(drawing, &current);
  XPoint2 origin = current.fOffset;
  std::int32_t numerator = current.fNumerator;
  std::int32_t denominator = current.fDenominator;
  if (scale) {
    origin = fOrigine;
    numerator = fNumerateur;
    denominator = fDenominateur;
    services->SetScale(drawing, &origin, numerator, denominator, 1);
  }
  if (camera) {
    Photo view(fCible, fOeil, numerator, denominator, origin);
    services->InitProjectionPhoto(drawing, GetIndexPhoto(), view);
  }
  // A plane without a normal has no sides: the drawing keeps the plane it has.
  if (plane && !fPlanNormale.EstVide()) {
    XPoint3 planeOrigin = fPlanOrigine;
    XVecteur3 planeNormal = fPlanNormale;
    services->SetPlanTravail(drawing, planeOrigin, planeNormal);
  }
  services->MiseAJourClipVol(drawing);
}

// EnvListe

std::uint32_t EnvListe::StoreNamed(const EnvironnementTrv& record)
{
  EnvironnementTrv copy(record);
  char name[kNameBuffer];
  copy.GetName(name);
  if (copy.EstEffacable() || std::strcmp(name, EnvironnementTrv::kDeletedName) == 0)
    return 0;

  std::uint32_t existing = ExisteElem(&copy);
  Unlock();
  if (existing != 0) {
    if (Question2(kMsgReplace) == 'okok') {
      auto* target = static_cast<EnvironnementTrv*>(GetElement(existing));
      // Assignment copies the header fields too, so the copy must take the slot's identifier
      // first.
      copy.SetID(existing);
      *target = copy;
      Unlock();
    }
    Modified(1);
    return existing;
  }

  std::uint32_t id = FirstDeleted();
  if (id != 0) {
    copy.SetID(id);
    *static_cast<EnvironnementTrv*>(GetElement(id)) = copy;
  }
  Unlock();
  // No deleted slot was found, so the list grows; a zero from Ajouter means nothing was stored,
  // and the list is then not marked modified.
  if (id == 0)
    id = Ajouter(&copy);
  if (id != 0)
    Modified(1);
  return id;
}

std::uint32_t EnvListe::DialAdd(TKuvDoc* doc)
{
  DocumentServices* services = GetDocumentServices();
  EnvironnementTrv record;
  // Without services there is no drawing: the view fields keep the constructor's values and only
  // the default name is filled in.
  record.IEnvironnementTrv(services ? services->GetDessin(doc) : nullptr);
  if (record.Edit() == 0)
    return 0;
  return StoreNamed(record);
}

std::int16_t EnvListe::ReadListe(TKuvFile* file)
{
  return ReadRecordsOf<EnvironnementTrv>(file);
}
