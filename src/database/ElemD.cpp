// Named drawings: their stored layouts, applying one to a view, and the list's additions and chunk readers.
#include "database/ElemD.h"

#include "database/DocumentServices.h"
#include "database/EnvironnementTrv.h"
#include "database/NameField.h"
#include "database/ParamFields.h"
#include "database/Preference.h"
#include "database/RecordDialogs.h"
#include "database/ViewParams.h"
#include "foundation/Fontes.h"
#include "foundation/FormatText.h"
#include "foundation/ListeDialogs.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "foundation/TAngle.h"
#include "foundation/XPlan.h"

#include <new>

namespace {

constexpr std::int16_t kMsgTooManyDrawings = 50;
constexpr std::int16_t kMsgNewDrawingName = 236;
constexpr std::int16_t kNoRoom = -1;
// What the oldest layout holds after the name, read and dropped: a 2-D point, two 32-bit values,
// a point, a vector, two points, a 16-bit value, a 32-bit value, four points and a double.
constexpr std::int32_t kOldestDroppedBytes = 16 + 8 + 4 * 24 + 2 + 4 + 4 * 24 + 8;

// A camera looking down at the origin with the document's view scale.
Photo VueDeDessus(PreferenceDoc* prefs)
{
  // Without preferences the view falls back to a scale of 1:5000, so a drawing can be set up
  // before a document has any.
  std::int32_t numerator = prefs ? prefs->fEchelleNumerateur : 1;
  std::int32_t denominator = prefs ? prefs->fEchelleDenominateur : 5000;
  return Photo(XPoint3(0, 0, 0), XPoint3(0, 0, 1000), numerator, denominator, XPoint2(0, 0));
}

// Where a drawing chunk ends, how many drawings it claims, and the bytes each takes when they all
// take the same (0 otherwise).
struct ChunkFrame {
  std::int32_t end = 0;
  std::uint32_t count = 0;
  std::int32_t share = 0;
};

// The length is counted from just after its own four bytes and includes the four-byte count. A
// chunk of length 904 claiming 4 drawings leaves 900 bytes of records, so the share is 225. With 3
// drawings in 902 bytes, 898 does not divide by 3 and the share is 0, which later forbids stepping
// over a drawing in the middle.
std::int16_t ReadFrame(TKuvFile* file, ChunkFrame& frame)
{
  std::int32_t length = 0;
  std::int32_t start = 0;
  std::int32_t fileEnd = 0;
  if (std::int16_t err = file->Read(&length))
    return err;
  // Both calls run, and a failure in either makes the combined code non-zero.
  if (std::int16_t err = file->GetDataMark(start) | file->GetDataLength(fileEnd))
    return err;
  // Anything shorter could not hold the count and would make the record size below negative.
  if (length < 4)
    return kDListeInvalide;
  // Comparing with the bytes left, rather than adding length to start, cannot overflow on a huge
  // length, and it makes start + length below fit as well.
  if (length > fileEnd - start)
    return platform::kFileEndOfFile;
  std::int32_t stored = 0;
  if (std::int16_t err = file->Read(&stored))
    return err;
  // The sign is tested before the cast. The upper bound is the 128 drawings the drawing flags can
  // number, so a list filled from this count never passes it.
  if (stored < 0 || std::uint32_t(stored) > DListe::kMaxRecords)
    return kDListeInvalide;
  frame.end = start + length;
  frame.count = std::uint32_t(stored);
  std::int32_t records = length - 4;
  // Testing stored first keeps an empty chunk from dividing by zero.
  frame.share = stored && records % stored == 0 ? records / stored : 0;
  return 0;
}

// Moves forward to target, which may lie no further than end; a target behind the position read so
// far, or beyond end, means the chunk does not hold what it claims.
std::int16_t StepTo(TKuvFile* file, std::int32_t target, std::int32_t end)
{
  std::int32_t mark = 0;
  if (std::int16_t err = file->GetDataMark(mark))
    return err;
  // A target of -1, which ReadDrawings passes when there is no common share, lies behind the mark
  // and is refused here.
  if (target < mark || target > end)
    return kDListeInvalide;
  return target == mark ? 0 : file->SetDataMark(target, platform::kFromStart);
}

// Null when either the services or the preferences are missing; IElemD and Reset then skip the
// perspective settings.
PersParam* PerspectiveOf(DocumentServices* services, TKuvDoc* doc)
{
  PreferenceDoc* prefs = services ? services->GetPreferences(doc) : nullptr;
  return prefs ? prefs->fPersParam : nullptr;
}

}  // namespace

ElemD::ElemD()
    : fPhoto(XPoint3(0, 0, 0), XPoint3(0, 0, 1), 1, 1, XPoint2(0, 0)),
      fPlanOrigine(0, 0, 0),
      fPlanNormale(0, 0, 1),
      fIndexPhoto(0),
      fEnvironnement(0),
      fSensCoupe(0),
      fCoupe(1),
      fCalcul(kCalculAucun),
      fValeurPers(1),
      fSegments(1),
      fMonochrome(0),
      fCouleur(ColorFromClut(0)),
      fCouleurGris(ColorFromClut(4)),
      fFaces(0),
      fOmbre(0),
      fInterrupteurs{1, 1},
      fJour(14),
      fMois(7),
      fAnnee(2000),
      fHeure(15),
      fMinute(1),
      fLatitude(kPi / 4),
      fLumiereAttenuee(75),
      fLumiereAmplifiee(0),
      fNord(0),
      fAngleVision(kPi / 2),
      fCoupeActive(0),
      fOctetPers(0),
      fTailleTotale(0),
      fEfface(0),
      fVersion(kVersion),
      fName{}
{
  // The list works with these record sizes, which describe the slot and not the drawing; SetElemD
  // therefore keeps them.
  taille = tailleMax = sizeof(ElemD);
}

// Takes only three values from the perspective settings; the rest of the snapshot keeps what it
// held, which for a new drawing is the constructor's defaults. SetPersParam is the call that takes
// all of it.
std::int16_t ElemD::IElemD(TKuvDoc* doc)
{
  DocumentServices* services = GetDocumentServices();
  TDessin* drawing = services ? services->GetDessin(doc) : nullptr;
  if (drawing) {
    fIndexPhoto = services->GetIndexPhoto(drawing);
    services->GetCurrentPhoto(drawing, &fPhoto);
  } else {
    fPhoto = VueDeDessus(services ? services->GetPreferences(doc) : nullptr);
    fIndexPhoto = 0;
  }
  fTailleTotale = 0;
  if (PersParam* pers = PerspectiveOf(services, doc)) {
    fEnvironnement = pers->fEnvironment;
    fSensCoupe = pers->fSectionDirection;
    // A section of 0 is passed over, so a new drawing keeps the constructor's section 1.
    if (std::uint16_t section = pers->fSection)
      fCoupe = section;
  }
  return 0;
}

// Assigns the whole object, then puts back what belongs to the receiving record: its size total,
// its two record sizes and its identifier. The name and the deleted mark do come from the source.
// Without the restored identifier, a drawing copied into a slot would answer for another drawing's
// elements.
void ElemD::SetElemD(const ElemD* from)
{
  std::uint32_t total = fTailleTotale;
  std::uint32_t size = taille, capacity = tailleMax, identifier = id;
  *this = *from;
  fTailleTotale = total;
  taille = size;
  tailleMax = capacity;
  id = identifier;
}

// Copies the section even when it is 0, unlike IElemD.
void ElemD::SetPersParam(PersParam& pers)
{
  fEnvironnement = pers.fEnvironment;
  fSensCoupe = pers.fSectionDirection;
  fCoupe = pers.fSection;
  fValeurPers = static_cast<std::uint32_t>(pers.fNewDrawingValue);
  fSegments = pers.fSegments;
  fMonochrome = pers.fOneColour;
  fCouleur = pers.fColour;
  fCouleurGris = pers.fGreyColour;
  fFaces = pers.fFaces;
  fOmbre = pers.fShadowMode;
  fInterrupteurs[0] = pers.fNewDrawingSwitch1;
  fInterrupteurs[1] = pers.fNewDrawingSwitch2;
  fJour = pers.fSunDay;
  fMois = pers.fSunMonth;
  fAnnee = pers.fSunYear;
  fHeure = pers.fSunHour;
  fMinute = pers.fSunMinute;
  fLatitude = pers.fLatitude;
  fLumiereAttenuee = pers.fAttenuatedLight;
  fLumiereAmplifiee = pers.fAmplifiedLight;
  fNord = pers.fNorth;
  fAngleVision = pers.fViewAngle;
  fCoupeActive = pers.fSectionOn;
  fOctetPers = pers.fNewDrawingByte;
}

// The mirror of SetPersParam: a setting added to one has to be added to the other, and to
// VisitCurrent if it is to be stored. Fields with limits go through Set, plain ones are assigned.
void ElemD::GetPersParam(PersParam& pers) const
{
  pers.fEnvironment.Set(fEnvironnement);
  pers.fSectionDirection = fSensCoupe;
  pers.fSection.Set(fCoupe);
  pers.fNewDrawingValue = static_cast<std::int32_t>(fValeurPers);
  pers.fSegments = fSegments;
  pers.fOneColour = fMonochrome;
  pers.fColour.Set(fCouleur);
  pers.fGreyColour.Set(fCouleurGris);
  pers.fFaces = fFaces;
  pers.fShadowMode = fOmbre;
  pers.fNewDrawingSwitch1 = fInterrupteurs[0];
  pers.fNewDrawingSwitch2 = fInterrupteurs[1];
  pers.fSunDay.Set(fJour);
  pers.fSunMonth.Set(fMois);
  pers.fSunYear.Set(fAnnee);
  pers.fSunHour.Set(fHeure);
  pers.fSunMinute.Set(fMinute);
  pers.fLatitude.Set(fLatitude);
  pers.fAttenuatedLight.Set(fLumiereAttenuee);
  pers.fAmplifiedLight.Set(fLumiereAmplifiee);
  pers.fNorth.Set(fNord);
  pers.fViewAngle.Set(fAngleVision);
  pers.fSectionOn = fCoupeActive;
  pers.fNewDrawingByte = fOctetPers;
}

// Changes the drawing as well as the view: when its working environment still exists, the plane of
// that environment overwrites the drawing's own. Without services or a view nothing happens at
// all, and the current drawing stays what it was.
void ElemD::Reset(TDessin* drawing, TKuvDoc* doc)
{
  DocumentServices* services = GetDocumentServices();
  if (!services || !drawing)
    return;

  // The plane of the working environment, while that environment exists.
  bool planeKnown = fEnvironnement == 0;
  if (EnvListe* environments = fEnvironnement ? services->GetEnvListe(doc) : nullptr) {
    auto* environment = static_cast<EnvironnementTrv*>(environments->GetElement(fEnvironnement));
    if (environment && !environment->EstEffacable()) {
      XPlan plane(environment->fPlanOrigine, environment->fPlanNormale);
      fPlanOrigine = plane.GetOrigine();
      fPlanNormale = plane.GetNormal();
      planeKnown = true;
    }
    // The element pointer is used only before this point; the plane has already been copied into
    // the drawing's fields.
    environments->Unlock();
  }
  // A null normal gives no direction, so it cannot define a plane.
  if (planeKnown && !fPlanNormale.EstVide())
    services->SetPlanTravail(drawing, fPlanOrigine, fPlanNormale);

  services->SetScale(drawing, &fPhoto.fOffset, fPhoto.fNumerator, fPhoto.fDenominator, 1);
  services->InitProjectionPhoto(drawing, fIndexPhoto, fPhoto);
  if (PersParam* pers = PerspectiveOf(services, doc)) {
    pers->fEnvironment = EUShort(fEnvironnement);
    pers->fSectionDirection = fSensCoupe;
    pers->fSection = EUShort(fCoupe);
  }
  services->MiseAJourClipVol(drawing);
  services->SetCurrentDrawing(doc, GetID());
}

void ElemD::GetName(char* name)
{
  GetNameField(fName, kNameSize, name);
}

void ElemD::SetName(const char* name)
{
  SetNameField(fName, kNameSize, name);
}

// Only marks the drawing. The slot and identifier stay, because elements refer to drawings by
// number.
std::int16_t ElemD::Effacer()
{
  fEfface = 1;
  return 1;
}

// Without dialogs the answer is 0, the same as a cancelled dialog, so DialAddFrom's callback
// reports no confirmation.
std::int16_t ElemD::Edit(TKuvDoc* doc)
{
  RecordDialogs* dialogs = GetRecordDialogs();
  return dialogs ? dialogs->EditElemD(doc, this) : 0;
}

std::int16_t ElemD::Edit2(TKuvDoc* doc)
{
  RecordDialogs* dialogs = GetRecordDialogs();
  return dialogs ? dialogs->EditElemD2(doc, this) : 0;
}

// Reading, writing and sizing all go through this one walk, so the order of these lines is the
// file format. It is also the shared start of layouts 1, 2 and 3: a field added, dropped or moved
// here would make stored drawings of all three unreadable.
template <class Walker>
void ElemD::VisitCommon(Walker& w)
{
  w.Name(fName, kNameSize);
  w.Field(fPhoto);
  w.Field(fPlanOrigine);
  w.Field(fPlanNormale);
  w.Field(fIndexPhoto);
  w.Field(fEnvironnement);
  w.Field(fSensCoupe);
  w.Field(fCoupe);
}

// Layout 3 is the common part followed by these fields. Layout 2 stops after fCalcul and layout 1
// before it, which is why ReadLayout handles those two itself.
template <class Walker>
void ElemD::VisitCurrent(Walker& w)
{
  VisitCommon(w);
  w.Field(fCalcul);
  w.Field(fValeurPers);
  w.Field(fSegments);
  w.Field(fMonochrome);
  w.Colour(fCouleur);
  w.Colour(fCouleurGris);
  w.Field(fFaces);
  w.Field(fOmbre);
  w.Field(fInterrupteurs[0]);
  w.Field(fInterrupteurs[1]);
  w.Field(fJour);
  w.Field(fMois);
  w.Field(fAnnee);
  w.Field(fHeure);
  w.Field(fMinute);
  w.Field(fLatitude);
  w.Field(fLumiereAttenuee);
  w.Field(fLumiereAmplifiee);
  w.Field(fNord);
  w.Field(fAngleVision);
  w.Field(fCoupeActive);
  w.Field(fOctetPers);
}

// Reads into a copy and assigns it only when every field has arrived, so an error halfway leaves
// this drawing untouched.
std::int16_t ElemD::ReadLayout(TKuvFile* file, std::uint8_t highestVersion)
{
  ElemD read(*this);
  StoredReader reader(file);
  reader.Field(read.fEfface);
  reader.Field(read.fVersion);
  // The version must have been read properly before it can choose a layout.
  if (reader.Code())
    return reader.Code();
  // A version above the caller's limit becomes 0 and falls to the default case. A version 3 record
  // met by Read220405, whose limit is 2, is thus unknown, while Read accepts it.
  switch (read.fVersion <= highestVersion ? read.fVersion : 0) {
    case 1:
      read.VisitCommon(reader);
      // Layout 1 stores no computation kind, so its drawings are given this one.
      read.fCalcul = kCalculCoupe;
      break;
    case 2:
      read.VisitCommon(reader);
      reader.Field(read.fCalcul);
      break;
    case 3:
      read.VisitCurrent(reader);
      break;
    default:
      // Only the deleted mark is kept, so the placeholder counts as live or deleted as the file
      // says. The file position is left just after the version, and the caller has to step over
      // the rest.
      fEfface = read.fEfface;
      fVersion = kVersion;
      return kElemDVersionInconnue;
  }
  if (reader.Code())
    return reader.Code();
  // Whatever layout was read, the drawing in memory counts as current, since Write stores the
  // current one.
  read.fVersion = kVersion;
  *this = read;
  return 0;
}

std::int16_t ElemD::Read(TKuvFile* file)
{
  return ReadLayout(file, 3);
}

std::int16_t ElemD::Read220405(TKuvFile* file)
{
  return ReadLayout(file, 2);
}

// Does not look at the version to choose a layout. Beyond the name and deleted mark, the drawing
// keeps its earlier values, so ReadDrawings runs IElemD on it first. The 230 dropped bytes still
// have to be read to reach the next record.
std::int16_t ElemD::Read260300(TKuvFile* file)
{
  ElemD read(*this);
  StoredReader reader(file);
  reader.Field(read.fEfface);
  reader.Field(read.fVersion);
  reader.Name(read.fName, kNameSize);
  if (reader.Code())
    return reader.Code();
  unsigned char dropped[kOldestDroppedBytes];
  std::int32_t count = kOldestDroppedBytes;
  if (std::int16_t err = file->Read(dropped, &count))
    return err;
  read.fVersion = kVersion;
  read.fCalcul = kCalculAucun;
  *this = read;
  return 0;
}

// The deleted mark and version come first, the order in which ReadLayout needs them before it can
// pick a layout.
std::int16_t ElemD::Write(TKuvFile* file)
{
  fVersion = kVersion;
  StoredWriter writer(file);
  writer.Field(fEfface);
  writer.Field(fVersion);
  VisitCurrent(writer);
  return writer.Code();
}

// Adds to total using the same sequence as Write; a field written outside VisitCurrent must be
// counted here too.
void ElemD::DoNeedDiskSpace(std::int32_t& total)
{
  StoredSizer sizer(total);
  sizer.Field(fEfface);
  sizer.Field(fVersion);
  VisitCurrent(sizer);
}

// DListe

std::int16_t DListe::AddDListe(const char* name, TKuvDoc* doc)
{
  // Two separate limits: deleted drawings count towards the 128 records but not towards the 12
  // live ones. With 11 live and 117 deleted drawings the second limit still has room, yet the
  // first refuses.
  if (GetNbElem() >= kMaxRecords || GetNbElemTrier() >= gMaxDrawingNumber)
    return kNoRoom;
  ElemD drawing;
  drawing.SetName(name);
  drawing.IElemD(doc);
  return Ajouter(&drawing) ? 0 : kNoRoom;
}

std::uint32_t DListe::DialAdd(TKuvDoc* doc)
{
  return DialAddFrom(doc, nullptr);
}

// A null source is replaced by a default drawing, because DialAddFrom takes null to mean the full
// dialog.
std::uint32_t DListe::DialAdd2(TKuvDoc* doc, const ElemD* from)
{
  ElemD defaults;
  return DialAddFrom(doc, from ? from : &defaults);
}

// The source serves twice: it supplies the starting values, and its presence selects the short
// dialog over the full one.
std::uint32_t DListe::DialAddFrom(TKuvDoc* doc, const ElemD* from)
{
  if (GetNbElemTrier() >= gMaxDrawingNumber) {
    if (DocumentServices* services = GetDocumentServices())
      services->PostAlerteCommand(doc, kMsgTooManyDrawings);
    else
      PostAlerte(kMsgTooManyDrawings);
    return 0;
  }
  // Unlike the limit on live drawings, this one is refused without an alert.
  if (GetNbElem() >= kMaxRecords)
    return 0;

  ElemD drawing;
  if (from)
    drawing.SetElemD(from);
  // The first callback runs the dialog and tells whether the user confirmed; the second copies the
  // result into a slot with SetElemD, which leaves the slot its own identifier and record sizes.
  return AddNamed(
      drawing, kMsgNewDrawingName,
      [doc, from](ElemListe& named) {
        auto& edited = static_cast<ElemD&>(named);
        return (from ? edited.Edit2(doc) : edited.Edit(doc)) != 0;
      },
      [](ElemListe& slot, const ElemListe& named) {
        static_cast<ElemD&>(slot).SetElemD(&static_cast<const ElemD&>(named));
      });
}

std::int16_t DListe::ReadListe(TKuvFile* file)
{
  return ReadDrawings(file, &ElemD::Read, false, nullptr);
}

std::int16_t DListe::ReadListe220405(TKuvFile* file)
{
  return ReadDrawings(file, &ElemD::Read220405, false, nullptr);
}

std::int16_t DListe::ReadListe260300(TKuvFile* file, TKuvDoc* doc)
{
  return ReadDrawings(file, &ElemD::Read260300, true, doc);
}

// Builds a separate list and swaps it in at the end, so each early return leaves this one
// unchanged. An unknown drawing can be stepped over only if all records have equal size, so the
// loop tracks both facts. With a share of 225, one known drawing that takes 200 bytes proves the
// sizes unequal, and the chunk is refused if an unknown one was skipped before or after it.
std::int16_t DListe::ReadDrawings(TKuvFile* file, Reader read, bool oldest, TKuvDoc* doc)
{
  ChunkFrame frame;
  if (std::int16_t err = ReadFrame(file, frame))
    return err;
  bool steppedByShare = false;
  bool evenShares = true;

  DListe fresh;
  if (fresh.IListe(GetType(), GetProprietaire(), 0) != 0)
    return kNoRoom;
  for (std::uint32_t i = 0; i < frame.count; ++i) {
    std::int32_t recordStart = 0;
    file->GetDataMark(recordStart);
    void* place = fresh.GetNouveau(sizeof(ElemD));
    if (!place)
      return kNoRoom;
    // Built in storage owned by the list, so it is never deleted; until AjouterNouveau accepts it,
    // an error must run its destructor by hand.
    ElemD* drawing = new (place) ElemD;
    if (oldest)
      drawing->IElemD(doc);
    std::int16_t err = (drawing->*read)(file);
    if (err == kElemDVersionInconnue) {
      bool last = i + 1 == frame.count;
      steppedByShare |= !last;
      // The last drawing needs no share, since the rest of the chunk is its own. Earlier ones
      // advance by the share from their start, or fail when there is none.
      err = StepTo(file, last ? frame.end : (frame.share ? recordStart + frame.share : -1), frame.end);
    } else {
      std::int32_t mark = 0;
      file->GetDataMark(mark);
      evenShares &= mark - recordStart == frame.share;
    }
    // Tested on each pass, because the uneven record may come before or after the skipped one.
    if (err == 0 && steppedByShare && !evenShares)
      err = kDListeInvalide;
    // Appended even when its layout was unknown, so that the drawings behind it keep their
    // numbers.
    if (err == 0 && fresh.AjouterNouveau() == 0)
      err = kNoRoom;
    if (err != 0) {
      drawing->~ElemD();
      return err;
    }
  }
  // Skips bytes left over after the last drawing, and refuses a chunk whose records ran past its
  // end.
  if (std::int16_t err = StepTo(file, frame.end, frame.end))
    return err;

  // Both lists are unlocked before their records change hands; pointers to drawings obtained
  // earlier must not be used afterwards.
  Unlock();
  fresh.Unlock();
  SwapRecords(fresh);
  // An empty chunk still replaces the records, but without the call to Modified.
  if (frame.count != 0)
    Modified(1);
  return 0;
}
