// The application preferences, the document preferences with their settings sequence, and the shared
// angle and coordinate limits.
#pragma once

#include "foundation/EValue.h"
#include "foundation/TAngle.h"
#include "foundation/TMemo.h"
#include "platform/graphics/Rect.h"

#include <cstdint>

class Acc2Param;
class Acc3Param;
class BaseParam;
class BlocParam;
class CercleParam;
class CotaParam;
class ContourParam;
class CoupeParam;
class DWGDXFParam;
class DepParam;
class ElargirBlocParam;
class ElemParam;
class FileHead;
class GreenParam;
class HuiParam;
class ImportParam;
class MltFaceParam;
class OpenGLParam;
class OuvParam;
class ParamSequence;
class PersParam;
class PntBParam;
class PrefAff;
class PrefSnap;
class PrintingParam;
class ProjParam;
class RaccordParam;
class RotParam;
class SegParam;
class SelectParam;
class TKuvDoc;
class TKuvFile;
class TexteParam;
class Trame;
class TriParam;
class UniteListe;
class WindowParam;

// The bounds of model coordinates.
inline constexpr double gLBDDMin = -1e20;
inline constexpr double gLBDDMax = 1e20;

// −180° in [−π, π), 0 in [−π, π) and +180° in [π, 3π); set by InitGlobals.
extern TAngle gAngleMin;
extern TAngle gAngleZero;
extern TAngle gAngleMax;
// Sets the three shared angles; 0.
std::int16_t InitGlobals();

// The expected header of the application preference file.
extern const FileHead gPrefUserAppHead;
// The expected header of the document preference files.
extern const FileHead gPrefUserDocHead;

// The preference files, as colon paths in the user's preferences folder, and the folder they share.
extern const char PreferenceFolder[];
extern const char PreferenceAppFile[];
extern const char PreferenceDocFile[];
extern const char PreferenceDocLayoutFile[];
// Hands a document's preferences to the document a hidden-line result opens in; it lies in the
// program's own folder, never loose in the user's preferences folder.
extern const char PreferenceTempFile[];

// A read of the application preferences that did not find what the file must hold.
inline constexpr std::int16_t kPrefFichierInvalide = -1;

// The application's preferences: colours of the views, options, intervals of long loops, units,
// the import and exchange settings. One instance, gPref, lives from launch to quit.
class PreferenceApp : public TObject {
public:
  static constexpr std::size_t kTailleTexte = 256;

  enum Control : std::uint32_t {
    kControlCouleurPlanTravail = 'wpcl',
    kControlCouleurSelection = 'slcl',
    kControlCouleurFond = 'coul',
    kControlCouleurBoite = 'cbox',
    kControlCouleurReticule = 'cret',
    kControlFocusPalette = 'pafo',
    kControlDoubleClicPalette = 'dbcp',
    kControlMarqueOrigine = 'orgr',
    kControlInversePictButton = 'ispb',
    kControlFlush = 'flus',
    kControlKbArret = 'kbar',
    kControlMetrique = 'met2',
    kControlPieds = 'foo2',
    kControlYards = 'yar2',
    kControlPrecision1 = 'pre1',  // to 'pre6'
    kControlCheminsAppli = 'appl',
    kControlCheminsFichier = 'file',
    kControlCheminsAbsolus = 'abso',
    kControlChemins2Appli = 'app2',
    kControlChemins2Fichier = 'fil2',
    kControlChemins2Absolus = 'abs2',
    kControlInverseOption = 'iopt',
    kControlSansReglages = 'csav',
    kControlSonManipulation = 'beep',
    kControlRouvrirPalettes = 'palo',
    kControlMuet = 'nobp',
    kControlAutoSave = 'asav',
  };

  enum SystemeUnites : std::int32_t { kMetrique = 0, kPieds = 1, kYards = 2 };
  // Where library paths are stored.
  enum Chemins : std::int32_t { kRelatifAppli = 0, kRelatifFichier = 1, kAbsolu = 2 };

  // The default drawing mode of new views.
  struct ModeDessin : TObject {
    std::int32_t fMode = 1;
  };

  // Fields empty, owning nothing; InitPreference gives the defaults.
  PreferenceApp();
  ~PreferenceApp();
  PreferenceApp(const PreferenceApp&) = delete;
  PreferenceApp& operator=(const PreferenceApp&) = delete;

  // Every default, with the owned records and the unit list holding the predefined units; 0, or 1
  // when one of them cannot be made.
  std::int16_t InitPreference();

  // The application preference file: header, colours, text, options, intervals, units and records,
  // the unit list chunk and 'FINI'. The OR of the codes.
  std::int16_t Write(TKuvFile* file);
  // Reads that file over the stored fields, whole or not at all: 0, or kPrefFichierInvalide when
  // something is missing, foreign or unreadable, every field then staying as it was. On success the
  // import, exchange and unit records are new objects: earlier pointers to them are stale.
  std::int16_t Read(TKuvFile* file);

  // Launch step: gPref from the application preference file, or the defaults when the file is
  // missing, foreign or damaged; 0, -1 when gPref cannot be made, or the code of InitPreference.
  static std::int16_t InitGlobalsPrefsKuv();
  // Quit step: writes gPref to its file (a failed write keeps the previous file) and frees it; 0.
  static std::int16_t ReleaseGlobalsPrefsKuv();

  EULong fCouleurPlanTravail;
  EULong fCouleurSelection;
  EULong fCouleurFond;
  EULong fCouleurBoite;
  EULong fCouleurReticule;
  char fTexte[kTailleTexte];  // stored and restored; nothing else reads it
  std::uint8_t fFocusPalette;  // focus on the first edit field of a maximised palette
  std::uint8_t fDoubleClicPalette;  // a double-click on a tool button opens its palette
  std::uint8_t fMarqueOrigine;  // draw the grid origin mark, redraw after the working plane turns
  std::uint8_t fReserve1;
  std::uint8_t fInversePictButton;  // picture buttons show their selected state inverted
  std::uint8_t fReserve2;
  EReel fFlush;  // seconds between screen copies during long drawing
  EReel fKbArret;  // seconds between keyboard polls of interruptible loops
  ModeDessin* fModeDessin;  // not stored
  ImportParam* fImport;
  DWGDXFParam* fDWGDXF;
  EULong fUnite;  // identifier of the current length unit in fUnites
  std::int32_t fSystemeUnites;
  std::int32_t fPrecision;  // 1 to 6
  std::int32_t fValeur1;  // stored, no other use
  std::int32_t fValeur2;  // stored, no other use
  UniteListe* fUnites;
  std::int32_t fChemins1;
  std::int32_t fChemins2;
  std::uint8_t fInverseOption;  // invert the Option key
  std::uint8_t fSansReglages;  // save documents without their settings chunk
  std::uint8_t fSonManipulation;
  std::uint8_t fRouvrirPalettes;  // reopen the remembered tool palettes with a document's views
  std::uint8_t fMuet;  // no sound with status messages
  std::uint8_t fAutoSave;
  std::uint8_t fReserve3[3];
  platform::CLongRect_AC fRectPalette;  // stored with the palette places of a document

private:
  void ReleaseOwned();
  // The file read over this record, field by field; Read runs it on a copy.
  std::int16_t ReadStored(TKuvFile* file);
  // Takes every stored field of read, and its owned records in exchange for this one's.
  void TakeStored(PreferenceApp& read);
  std::int16_t ReadColours(TKuvFile* file);
  std::int16_t ReadText(TKuvFile* file);
  std::int16_t ReadOptions(TKuvFile* file);
};

// The application preferences, from launch to quit.
extern PreferenceApp* gPref;

// A document's preferences: the default settings records its tools, views and outputs work with,
// its default view scale and a few document options. The records are stored, as one sequence, in
// the document preference files and in the settings chunk of every document.
class PreferenceDoc : public TObject {
public:
  // Records of the settings sequence, in stored order.
  static constexpr int kRecordsStockes = 29;

  enum Control : std::uint32_t {
    kControlRecherche = 'golt',
    kControlRecalculDessin = 'auto',
  };

  PreferenceDoc();
  ~PreferenceDoc();
  PreferenceDoc(const PreferenceDoc&) = delete;
  PreferenceDoc& operator=(const PreferenceDoc&) = delete;

  // The defaults for doc (a layout document draws at 1:50 with the print frame on and a 10 mm grid);
  // 0, or 1 at the first record that cannot be made (those after it stay absent).
  std::int16_t InitPreference(TKuvDoc* doc);
  static void ReleaseDocumentPrefs(PreferenceDoc* prefs);

  // The settings sequence. A read is whole or nothing: when a record fails, its code is answered and
  // every record stays as it was. A record that InitPreference could not make fails both with -1.
  std::int16_t WriteParam(TKuvFile* file);
  std::int16_t ReadParam(TKuvFile* file);
  void DoNeedDiskSpaceParam(std::int32_t& total);

  // The document preference file: header, settings, 'LSTP', the database's style lists, 'FINI'.
  std::int16_t Write(TKuvFile* file);
  // Reads that file over this record and the style lists into the document's database: 0, -1 for
  // a foreign header, 1 when 'LSTP' or the final 'FINI' is missing, else the codes of what failed.
  std::int16_t Read(TKuvFile* file);
  // A new record for doc from the named file, or with the defaults when the file does not read
  // whole; null only when no record can be made.
  static PreferenceDoc* InitDocumentPrefs(TKuvDoc* doc, const char* name);
  // Reads the named file over this record (what was read before a failure stays).
  void RestoreDocumentPrefs(const char* name);
  // Writes this record to the named file through a temporary file; 0, or the failure's code.
  std::int16_t SaveDocumentPrefs(const char* name);

  // True for layer 1 and for the layer of any element parameter record: such a layer may not be
  // deleted.
  bool UseCalque(std::uint16_t layer);

  TKuvDoc* fDoc;  // not owned
  std::int32_t fEchelleNumerateur;
  std::int32_t fEchelleDenominateur;
  ElemParam* fElemParam;
  BlocParam* fBlocParam;
  OuvParam* fOuvParam;
  PntBParam* fPntBParam;
  Acc3Param* fAcc3Param;
  Acc2Param* fAcc2Param;
  HuiParam* fHuiParam;
  MltFaceParam* fMltFaceParam;
  SegParam* fSegParam;
  CercleParam* fCercleParam;
  ContourParam* fContourParam;
  TexteParam* fTexteParam;
  CotaParam* fCotaParam;
  RaccordParam* fRaccordParam;
  Trame* fTrame;
  ProjParam* fProjParam;
  GreenParam* fGreenParam;
  PrefSnap* fPrefSnap;
  PrefAff* fPrefAff;
  ElargirBlocParam* fElargirBlocParam;
  SelectParam* fSelectParam;
  RotParam* fRotParam;
  DepParam* fDepParam;
  BaseParam* fBaseParam;
  WindowParam* fWindowParam;
  TriParam* fTriParam;
  PersParam* fPersParam;
  CoupeParam* fCoupeParam;
  PrintingParam* fPrintingParam;
  OpenGLParam* fOpenGLParam;  // never stored
  EVStr fRecherche;  // search text of the list pages
  std::uint8_t fRedessinCalque;  // redraw after a layer change
  std::uint8_t fRecalculDessin;  // recompute when a named drawing is applied

private:
  // The stored records in file order; false when one is missing.
  bool Sequence(ParamSequence& sequence);
  std::int16_t MakeRecords();
  void ReleaseRecords();
};
