// The application and document preferences: defaults, the settings sequence and the application file body.
#include "database/Preference.h"

#include "database/DocumentServices.h"
#include "database/ElemParams.h"
#include "database/OutputParams.h"
#include "database/Param.h"
#include "database/PrefRecords.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "foundation/Fontes.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"
#include "foundation/Unite.h"
#include "platform/system/Registration.h"

#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>

// Builds, fills, stores and frees the two sets of preferences, and answers the Option key and
// current unit queries from the application's set, gPref. Both objects start with null pointers
// and need InitPreference before they can be read or written. The application's body is read into
// a second object and taken over only when the end tag has been reached. The document's settings
// are records gathered by Sequence in one order, which reading, writing and sizing share. Failures
// come back as nonzero codes, and the destructors free whatever was built.
TAngle gAngleMin(-kPi, -kPi);
TAngle gAngleZero(0, -kPi);
TAngle gAngleMax(kPi, kPi);

// Write puts this header first and ReadStored refuses a file whose header differs from it, so
// changing a word here makes existing files unreadable to this program.
const FileHead gPrefUserAppHead('pref', 'KUV1', 'USRA', '0001', '2005', '0012', '0003', 0);

// Null until the preferences are initialized and again after they are released, so code that can
// run outside that span has to test it.
PreferenceApp* gPref = nullptr;

namespace {

// The Option key follows the invert option of the application preferences in force.
class InvertOptionFromPreferences final : public OptionKeyPreference {
public:
  // gPref is looked up at each call, so the answer follows when the object is replaced; without
  // preferences the key is not inverted.
  bool InvertsOptionKey() override { return gPref && gPref->fInverseOption != 0; }
};

// Defined ahead of its registration because objects in one source file are initialized in order of
// definition.
InvertOptionFromPreferences gInvertOptionFromPreferences;
// Registered as the program loads, so the option holds wherever the preferences are linked in.
[[maybe_unused]] const bool gInvertOptionRegistered =
    (platform::Registration<OptionKeyPreference>::Set(&gInvertOptionFromPreferences), true);

// These two tags frame the unit list at the end of the application file. ReadStored checks both,
// so they show whether the reading is still in step with the file.
constexpr std::uint32_t kTagUnits = 'UNIT';
constexpr std::uint32_t kTagEnd = 'FINI';
// The unit list's first block, before the predefined units are added.
constexpr std::uint32_t kUnitsInitialBlock = 10;
// A grid of 10 mm, the spacing of layout documents.
constexpr double kLayoutGridSpacing = 1000;

template <class Record>
bool Make(Record*& slot)
{
  // The old pointer is overwritten without being freed, so the slot must be empty on entry; both
  // InitPreference methods release their objects first.
  slot = new Record;
  return slot != nullptr;
}

template <class Record>
void Release(Record*& slot)
{
  // Deleting null does nothing and the slot is cleared afterwards, so releasing twice, or after a
  // creation that stopped halfway, does no harm.
  delete slot;
  slot = nullptr;
}

// Reads bytes one after another while the reads succeed; the OR of the codes.
std::int16_t ReadBytes(TKuvFile* file, std::uint8_t* bytes, std::size_t n)
{
  // The loop stops at the first nonzero code and returns it. Later bytes are then left unset, so a
  // caller must not use the array after a failure.
  std::int16_t err = 0;
  for (std::size_t i = 0; i < n && err == 0; ++i) {
    char c = 0;
    err = file->Read(&c);
    bytes[i] = static_cast<std::uint8_t>(c);
  }
  return err;
}

std::int16_t WriteBytes(TKuvFile* file, const std::uint8_t* bytes, std::size_t n)
{
  // Writing goes on after a failure. The OR of the codes is nonzero if one write failed, but it
  // need not equal a particular file code.
  std::int16_t err = 0;
  for (std::size_t i = 0; i < n; ++i)
    err |= file->Write(static_cast<char>(bytes[i]));
  return err;
}

std::int16_t WriteLongs(TKuvFile* file, std::initializer_list<std::int32_t> values)
{
  std::int16_t err = 0;
  for (std::int32_t v : values)
    err |= file->Write(&v);
  return err;
}

std::int16_t ReadLongs(TKuvFile* file, std::initializer_list<std::int32_t*> values)
{
  // Values before the failing one have already been replaced when this returns an error, and those
  // after it are untouched.
  std::int16_t err = 0;
  for (std::int32_t* v : values)
    if (err == 0)
      err = file->Read(v);
  return err;
}

// The unit list, below the database, asks which unit is current; the application preferences
// answer. Registered as the program starts: every program that has preferences links this file.
class CurrentUnitOfPreferences final : public UnitePreferences {
public:
  // An ID of 0 is the answer while there are no preferences; InitPreference sets the current unit
  // to 1.
  std::uint32_t CurrentUniteID() override { return gPref ? std::uint32_t(gPref->fUnite) : 0; }
};

CurrentUnitOfPreferences gCurrentUnitOfPreferences;
[[maybe_unused]] UnitePreferences* const gNoEarlierUnitePreferences =
    RegisterUnitePreferences(&gCurrentUnitOfPreferences);

}  // namespace

std::int16_t InitGlobals()
{
  // The three angles are not constants, so this puts back the values they were defined with.
  gAngleMin.SetAngleRadian(-kPi, -kPi);
  gAngleZero.SetAngleRadian(0, -kPi);
  gAngleMax.SetAngleRadian(kPi, kPi);
  return 0;
}

// PreferenceApp

PreferenceApp::PreferenceApp()
    : fTexte{},
      fFocusPalette(0),
      fDoubleClicPalette(0),
      fMarqueOrigine(0),
      fReserve1(0),
      fInversePictButton(0),
      fReserve2(0),
      fModeDessin(nullptr),
      fImport(nullptr),
      fDWGDXF(nullptr),
      fSystemeUnites(0),
      fPrecision(0),
      fValeur1(0),
      fValeur2(0),
      fUnites(nullptr),
      fChemins1(0),
      fChemins2(0),
      fInverseOption(0),
      fSansReglages(0),
      fSonManipulation(0),
      fRouvrirPalettes(0),
      fMuet(0),
      fAutoSave(0),
      fReserve3{},
      fRectPalette{}
{
}

PreferenceApp::~PreferenceApp()
{
  ReleaseOwned();
}

void PreferenceApp::ReleaseOwned()
{
  // Clearing the pointers matters beyond the destructor: InitPreference calls this on a live
  // object and then fills the same slots again.
  Release(fModeDessin);
  Release(fImport);
  Release(fDWGDXF);
  delete fUnites;
  fUnites = nullptr;
}

std::int16_t PreferenceApp::InitPreference()
{
  fCouleurPlanTravail = EULong(ColorFromClut(2));
  fCouleurSelection = EULong(ColorFromClut(4));
  fCouleurFond = EULong(ColorFromClut(15));
  fCouleurBoite = EULong(ColorFromClut(5));
  fCouleurReticule = EULong(ColorFromClut(0));
  std::memset(fTexte, 0, sizeof fTexte);
  fFocusPalette = 0;
  fDoubleClicPalette = 1;
  fMarqueOrigine = 1;
  fReserve1 = 0;
  fInversePictButton = 1;
  fReserve2 = 0;
  fFlush = EReel(1.0);
  fKbArret = EReel(0.1);
  // This is the ID that CurrentUniteID hands to the unit list.
  fUnite = EULong(1);
  fSystemeUnites = kMetrique;
  fPrecision = 1;
  fValeur1 = 0;
  fValeur2 = 1;
  fChemins1 = kRelatifAppli;
  fChemins2 = kRelatifFichier;
  fInverseOption = fSansReglages = fSonManipulation = fRouvrirPalettes = fMuet = fAutoSave = 0;
  std::memset(fReserve3, 0, sizeof fReserve3);
  fRectPalette = platform::CLongRect_AC{};

  // The simple values above need no allocation. The owned objects are freed here, before Make
  // overwrites their pointers, so that a second initialization does not leak them.
  ReleaseOwned();
  // The chain stops at the first failure and the slots after it stay null, which Read and Write
  // test for before they use them.
  if (!Make(fModeDessin) || !Make(fImport) || !Make(fDWGDXF))
    return 1;
  fUnites = new (std::nothrow) UniteListe;
  // The list has to be initialized before units are added. It gets no owner here, and Read passes
  // on whatever owner the list has by then.
  if (!fUnites || fUnites->IListe(kTagUnits, nullptr, kUnitsInitialBlock) != 0 || fUnites->AddSomeUnit() != 0)
    return 1;
  return 0;
}

std::int16_t PreferenceApp::Write(TKuvFile* file)
{
  // Tested before the header goes out, so a half-built object writes nothing. fModeDessin is not
  // tested because it is not stored.
  if (!fImport || !fDWGDXF || !fUnites)
    return kPrefFichierInvalide;
  std::int16_t err = gPrefUserAppHead.Write(file);
  for (EULong* colour : {&fCouleurPlanTravail, &fCouleurSelection, &fCouleurFond, &fCouleurBoite, &fCouleurReticule})
    err |= colour->Write(file);

  // The length counts the closing zero and runs from 1 to kTailleTexte, the range ReadText
  // accepts. An empty text gives 1, and "abc" gives 4. A text that fills the array without a zero
  // loses its last character to the terminator set on the next line.
  std::int16_t length = std::int16_t(strnlen(fTexte, kTailleTexte - 1) + 1);
  fTexte[length - 1] = 0;
  std::int32_t count = length;
  err |= file->Write(&length);
  err |= file->Write(fTexte, &count);

  // The position in this array is the file position: ReadOptions takes the same bytes back by
  // index, from 0 for fFocusPalette to 5 for fReserve2. Reserve bytes are written as well, so
  // values that were read survive the next save.
  const std::uint8_t options1[] = {fFocusPalette, fDoubleClicPalette, fMarqueOrigine, fReserve1, fInversePictButton, fReserve2};
  err |= WriteBytes(file, options1, sizeof options1);
  err |= WriteLongs(file, {fChemins1, fChemins2});
  const std::uint8_t options2[] = {fInverseOption, fSansReglages, fSonManipulation, fRouvrirPalettes, fMuet, fAutoSave,
                                   fReserve3[0],   fReserve3[1],  fReserve3[2]};
  err |= WriteBytes(file, options2, sizeof options2);
  err |= fFlush.Write(file);
  err |= fKbArret.Write(file);
  err |= fUnite.Write(file);
  err |= WriteLongs(file, {fSystemeUnites, fPrecision, fValeur1, fValeur2});
  err |= fImport->Write(file);
  err |= fDWGDXF->Write(file);
  // ReadStored reads the list's opening tag itself and then calls ReadListe for the rest.
  err |= fUnites->WriteListe(file, kTagUnits);
  std::int32_t end = std::int32_t(kTagEnd);
  err |= file->Write(&end);
  // A nonzero result makes WritePrefFile delete its temporary file, so carrying on after an error
  // above does not spoil the previous preferences.
  return err;
}

std::int16_t PreferenceApp::ReadColours(TKuvFile* file)
{
  // The five colours must come in the order Write uses. A failure can leave the first ones
  // replaced, which is harmless on the separate object Read works with.
  for (EULong* colour : {&fCouleurPlanTravail, &fCouleurSelection, &fCouleurFond, &fCouleurBoite, &fCouleurReticule})
    if (file->ReadEColor(colour) != 0)
      return kPrefFichierInvalide;
  return 0;
}

std::int16_t PreferenceApp::ReadText(TKuvFile* file)
{
  std::int16_t length = 0;
  // The length is checked before it is used as a byte count, since a larger value would run past
  // the buffer. Zero is refused too, because a stored text has at least its terminator.
  if (file->Read(&length) != 0 || length < 1 || length > std::int16_t(kTailleTexte))
    return kPrefFichierInvalide;
  // Filled with zeros, so that the copy of the whole array below carries no stray bytes after a
  // short text.
  char text[kTailleTexte] = {};
  std::int32_t count = length;
  if (file->Read(text, &count) != 0)
    return kPrefFichierInvalide;
  // Ends the text even if the stored bytes do not; the length is at least 1, so the index is
  // valid.
  text[length - 1] = 0;
  std::memcpy(fTexte, text, sizeof fTexte);
  return 0;
}

std::int16_t PreferenceApp::ReadOptions(TKuvFile* file)
{
  // Single bytes are held here until the whole block has been read, while the longs and reals go
  // straight into the fields. A failure can therefore leave this object partly changed, and Read
  // calls it on a temporary one for that reason.
  std::uint8_t options1[6];
  std::uint8_t options2[9];
  std::int16_t err = ReadBytes(file, options1, sizeof options1);
  if (err == 0)
    err = ReadLongs(file, {&fChemins1, &fChemins2});
  if (err == 0)
    err = ReadBytes(file, options2, sizeof options2);
  if (err == 0)
    err = fFlush.Read(file);
  if (err == 0)
    err = fKbArret.Read(file);
  if (err == 0)
    err = fUnite.Read(file);
  if (err == 0)
    err = ReadLongs(file, {&fSystemeUnites, &fPrecision, &fValeur1, &fValeur2});
  if (err != 0)
    return kPrefFichierInvalide;
  fFocusPalette = options1[0];
  fDoubleClicPalette = options1[1];
  fMarqueOrigine = options1[2];
  fReserve1 = options1[3];
  fInversePictButton = options1[4];
  fReserve2 = options1[5];
  fInverseOption = options2[0];
  fSansReglages = options2[1];
  fSonManipulation = options2[2];
  fRouvrirPalettes = options2[3];
  fMuet = options2[4];
  fAutoSave = options2[5];
  // Bytes 6 to 8 are the three reserve bytes that Write puts after fAutoSave.
  std::memcpy(fReserve3, options2 + 6, sizeof fReserve3);
  return 0;
}

std::int16_t PreferenceApp::Read(TKuvFile* file)
{
  // InitPreference must have succeeded first: the records below are copied from these, and the
  // unit list takes its owner from fUnites.
  if (!fImport || !fDWGDXF || !fUnites)
    return kPrefFichierInvalide;
  // Read apart and taken whole, so that a refused file leaves every preference as it was.
  PreferenceApp read;
  // The constructor left these pointers null, so nothing is lost by assigning them. From here the
  // temporary object owns the copies, and its destructor frees them on each early return.
  read.fImport = new ImportParam(*fImport);
  read.fDWGDXF = new DWGDXFParam(*fDWGDXF);
  // Unlike InitPreference, this adds no predefined units: the list starts empty and is filled from
  // the file.
  read.fUnites = new (std::nothrow) UniteListe;
  if (!read.fImport || !read.fDWGDXF || !read.fUnites ||
      read.fUnites->IListe(kTagUnits, fUnites->GetProprietaire(), kUnitsInitialBlock) != 0)
    return kPrefFichierInvalide;
  if (read.ReadStored(file) != 0)
    return kPrefFichierInvalide;
  // Reached only once the end tag has been read; nothing before this line changes the current
  // object.
  TakeStored(read);
  return 0;
}

std::int16_t PreferenceApp::ReadStored(TKuvFile* file)
{
  FileHead head;
  if (head.Read(file) != 0 || head != gPrefUserAppHead)
    return kPrefFichierInvalide;
  // The three blocks follow one another in the file and each starts where the last one stopped, so
  // the calls keep the order of Write. The first failure skips the rest.
  if (ReadColours(file) || ReadText(file) || ReadOptions(file))
    return kPrefFichierInvalide;
  if (fImport->Read(file) != 0 || fDWGDXF->Read(file) != 0)
    return kPrefFichierInvalide;
  std::int32_t tag = 0;
  // The list is read only when its tag matches, so a file that is out of step is refused before
  // its bytes are taken for units.
  if (file->Read(&tag) != 0 || std::uint32_t(tag) != kTagUnits || fUnites->ReadListe(file) != 0)
    return kPrefFichierInvalide;
  // A list that ended too early or too late would leave something other than the end tag here, so
  // this also checks the length of what came before.
  if (file->Read(&tag) != 0 || std::uint32_t(tag) != kTagEnd)
    return kPrefFichierInvalide;
  return 0;
}

void PreferenceApp::TakeStored(PreferenceApp& read)
{
  // A stored field that is added to Write and ReadOptions must be copied here too, or the value
  // read is dropped. fModeDessin and fRectPalette are left out because they are not in the file,
  // and they keep their present values.
  fCouleurPlanTravail = read.fCouleurPlanTravail;
  fCouleurSelection = read.fCouleurSelection;
  fCouleurFond = read.fCouleurFond;
  fCouleurBoite = read.fCouleurBoite;
  fCouleurReticule = read.fCouleurReticule;
  std::memcpy(fTexte, read.fTexte, sizeof fTexte);
  fFocusPalette = read.fFocusPalette;
  fDoubleClicPalette = read.fDoubleClicPalette;
  fMarqueOrigine = read.fMarqueOrigine;
  fReserve1 = read.fReserve1;
  fInversePictButton = read.fInversePictButton;
  fReserve2 = read.fReserve2;
  fChemins1 = read.fChemins1;
  fChemins2 = read.fChemins2;
  fInverseOption = read.fInverseOption;
  fSansReglages = read.fSansReglages;
  fSonManipulation = read.fSonManipulation;
  fRouvrirPalettes = read.fRouvrirPalettes;
  fMuet = read.fMuet;
  fAutoSave = read.fAutoSave;
  std::memcpy(fReserve3, read.fReserve3, sizeof fReserve3);
  fFlush = read.fFlush;
  fKbArret = read.fKbArret;
  fUnite = read.fUnite;
  fSystemeUnites = read.fSystemeUnites;
  fPrecision = read.fPrecision;
  fValeur1 = read.fValeur1;
  fValeur2 = read.fValeur2;
  // Swapping hands the old objects to the temporary, which deletes them when Read returns. A
  // pointer to one of these three that was obtained before Read must not be used afterwards.
  std::swap(fImport, read.fImport);
  std::swap(fDWGDXF, read.fDWGDXF);
  std::swap(fUnites, read.fUnites);
}

// PreferenceDoc

PreferenceDoc::PreferenceDoc()
    : fDoc(nullptr),
      fEchelleNumerateur(1),
      fEchelleDenominateur(5000),
      fElemParam(nullptr),
      fBlocParam(nullptr),
      fOuvParam(nullptr),
      fPntBParam(nullptr),
      fAcc3Param(nullptr),
      fAcc2Param(nullptr),
      fHuiParam(nullptr),
      fMltFaceParam(nullptr),
      fSegParam(nullptr),
      fCercleParam(nullptr),
      fContourParam(nullptr),
      fTexteParam(nullptr),
      fCotaParam(nullptr),
      fRaccordParam(nullptr),
      fTrame(nullptr),
      fProjParam(nullptr),
      fGreenParam(nullptr),
      fPrefSnap(nullptr),
      fPrefAff(nullptr),
      fElargirBlocParam(nullptr),
      fSelectParam(nullptr),
      fRotParam(nullptr),
      fDepParam(nullptr),
      fBaseParam(nullptr),
      fWindowParam(nullptr),
      fTriParam(nullptr),
      fPersParam(nullptr),
      fCoupeParam(nullptr),
      fPrintingParam(nullptr),
      fOpenGLParam(nullptr),
      fRedessinCalque(1),
      fRecalculDessin(1)
{
}

PreferenceDoc::~PreferenceDoc()
{
  ReleaseRecords();
}

void PreferenceDoc::ReleaseDocumentPrefs(PreferenceDoc* prefs)
{
  delete prefs;
}

std::int16_t PreferenceDoc::MakeRecords()
{
  // Creation stops at the first failure and the remaining slots stay null. The order here has no
  // effect on the file; Sequence sets that one. A new record needs a line here and in
  // ReleaseRecords, and one in Sequence if it is to be stored.
  bool made = Make(fElemParam) && Make(fBlocParam) && Make(fOuvParam) && Make(fPntBParam) && Make(fAcc3Param) &&
              Make(fAcc2Param) && Make(fHuiParam) && Make(fMltFaceParam) && Make(fSegParam) && Make(fCercleParam) &&
              Make(fContourParam) && Make(fTexteParam) && Make(fCotaParam) && Make(fRaccordParam) && Make(fTrame) &&
              Make(fProjParam) && Make(fGreenParam) && Make(fPrefSnap) && Make(fPrefAff) && Make(fElargirBlocParam) &&
              Make(fSelectParam) && Make(fPersParam) && Make(fCoupeParam) && Make(fPrintingParam) &&
              Make(fOpenGLParam) && Make(fRotParam) && Make(fDepParam) && Make(fBaseParam) && Make(fWindowParam) &&
              Make(fTriParam);
  return made ? 0 : 1;
}

void PreferenceDoc::ReleaseRecords()
{
  Release(fElemParam);
  Release(fBlocParam);
  Release(fOuvParam);
  Release(fPntBParam);
  Release(fAcc3Param);
  Release(fAcc2Param);
  Release(fHuiParam);
  Release(fMltFaceParam);
  Release(fSegParam);
  Release(fCercleParam);
  Release(fContourParam);
  Release(fTexteParam);
  Release(fCotaParam);
  Release(fRaccordParam);
  Release(fTrame);
  Release(fProjParam);
  Release(fGreenParam);
  Release(fPrefSnap);
  Release(fPrefAff);
  Release(fElargirBlocParam);
  Release(fSelectParam);
  Release(fPersParam);
  Release(fCoupeParam);
  Release(fPrintingParam);
  Release(fOpenGLParam);
  Release(fRotParam);
  Release(fDepParam);
  Release(fBaseParam);
  Release(fWindowParam);
  Release(fTriParam);
}

std::int16_t PreferenceDoc::InitPreference(TKuvDoc* doc)
{
  fDoc = doc;
  fEchelleNumerateur = 1;
  fEchelleDenominateur = 5000;
  // Replaces every record, so pointers to the old ones become invalid and settings changed since
  // the last call are lost.
  ReleaseRecords();
  // After a failure some records are missing; Sequence then refuses, and ReadParam and WriteParam
  // answer -1.
  if (MakeRecords() != 0)
    return 1;
  DocumentServices* services = GetDocumentServices();
  // Runs after the records exist because it changes two of them. Without document services the
  // document keeps the ordinary defaults: 1/5000 rather than 1/50, and the grid the record was
  // built with.
  if (services && services->IsLayout(doc)) {
    fEchelleDenominateur = 50;
    fPrintingParam->fFrameShown = 1;
    // The constant is 1000 for 10 mm, so lengths here count 100 to the millimetre.
    fTrame->fPasX = EULBDD(kLayoutGridSpacing);
    fTrame->fPasY = EULBDD(kLayoutGridSpacing);
    fTrame->fPasZ = EULBDD(kLayoutGridSpacing);
  }
  // The layers page opens on every layer; a pattern is the user's to type.
  fRecherche = EVStr("");
  fRedessinCalque = 1;
  fRecalculDessin = 1;
  return 0;
}

bool PreferenceDoc::Sequence(ParamSequence& sequence)
{
  // All the pointers are tested before the first Append, so a caller gets a full sequence or an
  // untouched one. fOpenGLParam is missing from both the test and the list: it is created and
  // freed with the others but not stored.
  if (!fElemParam || !fBlocParam || !fOuvParam || !fPntBParam || !fAcc3Param || !fAcc2Param || !fHuiParam ||
      !fMltFaceParam || !fSegParam || !fCercleParam || !fContourParam || !fTexteParam || !fCotaParam ||
      !fRaccordParam || !fTrame || !fProjParam || !fGreenParam || !fPrefSnap || !fPrefAff || !fElargirBlocParam ||
      !fSelectParam || !fPersParam || !fCoupeParam || !fPrintingParam || !fRotParam || !fDepParam || !fBaseParam ||
      !fWindowParam || !fTriParam)
    return false;
  // Reading and writing both go through this list, so a record moved or inserted here shifts what
  // follows it, and files written before no longer match.
  sequence.Append(fElemParam);
  sequence.Append(fBlocParam);
  sequence.Append(fOuvParam);
  sequence.Append(fPntBParam);
  sequence.Append(fAcc3Param);
  sequence.Append(fAcc2Param);
  sequence.Append(fHuiParam);
  sequence.Append(fMltFaceParam);
  sequence.Append(fSegParam);
  sequence.Append(fCercleParam);
  sequence.Append(fContourParam);
  sequence.Append(fTexteParam);
  sequence.Append(fCotaParam);
  sequence.Append(fRaccordParam);
  sequence.Append(fTrame);
  sequence.Append(fProjParam);
  sequence.Append(fGreenParam);
  sequence.Append(fPrefSnap);
  sequence.Append(fPrefAff);
  sequence.Append(fElargirBlocParam);
  sequence.Append(fSelectParam);
  sequence.Append(fPersParam);
  sequence.Append(fCoupeParam);
  sequence.Append(fPrintingParam);
  sequence.Append(fRotParam);
  sequence.Append(fDepParam);
  sequence.Append(fBaseParam);
  sequence.Append(fWindowParam);
  sequence.Append(fTriParam);
  return true;
}

std::int16_t PreferenceDoc::WriteParam(TKuvFile* file)
{
  ParamSequence sequence;
  // With a record missing nothing is written and the answer is -1, which PreferenceDoc::Write
  // merges into its own result.
  return Sequence(sequence) ? sequence.Write(file) : -1;
}

std::int16_t PreferenceDoc::ReadParam(TKuvFile* file)
{
  ParamSequence sequence;
  return Sequence(sequence) ? sequence.Read(file) : -1;
}

void PreferenceDoc::DoNeedDiskSpaceParam(std::int32_t& total)
{
  ParamSequence sequence;
  // If a record is missing, the total stays as the caller passed it, with no sign of failure.
  if (Sequence(sequence))
    sequence.DoNeedDiskSpace(total);
}

bool PreferenceDoc::UseCalque(std::uint16_t layer)
{
  // Layer 1 counts as in use whatever the records hold, even before they exist.
  if (layer == 1)
    return true;
  // These are the first fourteen records of Sequence, handled through their common ElemParam type.
  // A new kind of element must be added here, or a layer that only it uses is reported as free.
  ElemParam* records[] = {fElemParam,   fBlocParam,    fOuvParam,   fPntBParam, fAcc3Param,
                          fAcc2Param,   fHuiParam,     fMltFaceParam, fSegParam, fCercleParam,
                          fContourParam, fTexteParam,  fCotaParam,  fRaccordParam};
  // Null records are skipped, so this also works on a partly built object. If fTexteParam alone is
  // set to layer 7, asking for 7 gives true at that record and asking for 8 runs through the list
  // to false.
  for (ElemParam* record : records)
    if (record && std::uint16_t(record->fLayer) == layer)
      return true;
  return false;
}
