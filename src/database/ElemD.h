// Named drawings: saved ways of looking at the model, and the document's list of them.
#pragma once

#include "database/Photo.h"
#include "foundation/ListeTrier.h"
#include "foundation/XPoint.h"

#include <cstddef>
#include <cstdint>

class PersParam;
class TDessin;
class TKuvDoc;
class TKuvFile;

// A document has at most this many named drawings that are not deleted.
inline constexpr std::uint32_t gMaxDrawingNumber = 12;

// A stored drawing of a layout this program does not know: nothing after its version was read.
inline constexpr std::int16_t kElemDVersionInconnue = 1030;
// A drawing chunk that claims more drawings than the drawing flags can number, or whose records
// run past its end.
inline constexpr std::int16_t kDListeInvalide = 1031;

// A named drawing: a camera, a working plane, the kind of view, the section and working environment
// of hidden-line runs and a snapshot of the perspective settings. An element belongs to drawing n
// when its drawing flag n is on, n being the drawing's identifier in the document's list.
class ElemD : public ElemListe {
public:
  static constexpr std::size_t kNameSize = 32;
  // Stored form of the current layout (version 3).
  static constexpr std::int32_t kDiskSize = 225;
  static constexpr std::uint8_t kVersion = 3;
  // The named-drawing dialog and its short form (name and computation kind).
  static constexpr std::int16_t kDialogView = 1009;
  static constexpr std::int16_t kShortDialogView = 1063;

  enum Calcul : std::uint32_t {
    kCalculAucun = 0,
    kCalculPerspective = 1,
    kCalculCoupe = 2,
  };

  ElemD();
  ElemD(const ElemD&) = default;
  ElemD& operator=(const ElemD&) = default;

  // Fills a new drawing from the document: the camera and saved-view index of its drawing (a camera
  // looking down at the origin with the document's view scale while it has none), and the working
  // environment, section direction and section (unless 0) of its perspective settings. 0.
  std::int16_t IElemD(TKuvDoc* doc);
  // Every field of from but the size total.
  void SetElemD(const ElemD* from);
  // Takes the perspective snapshot (working environment, section direction, section and the
  // rendering fields) from pers.
  void SetPersParam(PersParam& pers);
  // Puts the snapshot back into pers, each value within its field's limits.
  void GetPersParam(PersParam& pers) const;
  // Applies the drawing to a view: its working plane (that of its working environment when it has
  // one), scale and camera, and its environment, section direction and section into the document's
  // perspective settings; then records it as the document's current drawing. A working plane
  // without a normal is never installed: the view keeps its own.
  void Reset(TDessin* drawing, TKuvDoc* doc);

  void GetName(char* name) override;
  void SetName(const char* name) override;
  bool EstEffacable() override { return fEfface != 0; }
  std::int16_t Effacer() override;
  // Whether no element of the database passed (a BaseDD) belongs to the drawing.
  std::int16_t IsNotUsed(void* database) override;
  // The named-drawing dialog, and its short form; non-zero when the user confirmed.
  std::int16_t Edit(TKuvDoc* doc);
  std::int16_t Edit2(TKuvDoc* doc);
  // The named-drawing dialog reached through the record base, with no document at hand.
  std::int16_t Edit() override { return Edit(nullptr); }

  // Layouts 1 to 3. A failed read answers its code and leaves the drawing as it was; a drawing of
  // another layout takes its deleted mark and answers kElemDVersionInconnue, with nothing more read.
  std::int16_t Read(TKuvFile* file) override;
  // Layouts 1 and 2 only.
  std::int16_t Read220405(TKuvFile* file);
  // The oldest layout: the name is kept, the rest is read and dropped.
  std::int16_t Read260300(TKuvFile* file);
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;

  std::uint8_t GetVersion() const { return fVersion; }

  Photo fPhoto;
  XPoint3 fPlanOrigine;
  XVecteur3 fPlanNormale;
  // 0 plan, 1, 5 and 6 parallel, 2 perspective, 3 and 4 parallel with the drawing's clip types.
  std::uint32_t fIndexPhoto;
  std::uint16_t fEnvironnement;  // identifier in the working-environment list, 0 none
  std::uint8_t fSensCoupe;  // 1 reverses the section plane
  std::uint16_t fCoupe;  // identifier in the section list
  std::uint32_t fCalcul;

  // Snapshot of the perspective settings.
  std::uint32_t fValeurPers;
  std::uint8_t fSegments;
  std::uint8_t fMonochrome;
  std::uint32_t fCouleur;
  std::uint32_t fCouleurGris;
  std::uint8_t fFaces;
  std::uint8_t fOmbre;
  std::uint8_t fInterrupteurs[2];
  std::int16_t fJour;
  std::int16_t fMois;
  std::int16_t fAnnee;
  std::int16_t fHeure;
  std::int16_t fMinute;
  double fLatitude;
  std::uint16_t fLumiereAttenuee;
  std::uint16_t fLumiereAmplifiee;
  double fNord;
  double fAngleVision;
  std::uint8_t fCoupeActive;
  std::uint8_t fOctetPers;

  // Sum of the record sizes of the elements that belong to the drawing; set by the database, not stored.
  std::uint32_t fTailleTotale;

private:
  template <class Walker>
  void VisitCommon(Walker& w);
  template <class Walker>
  void VisitCurrent(Walker& w);
  std::int16_t ReadLayout(TKuvFile* file, std::uint8_t highestVersion);

  std::uint8_t fEfface;
  std::uint8_t fVersion;
  char fName[kNameSize];
};

// The named drawings of a document, sorted for display by name while their identifiers stay put:
// a deleted drawing keeps its slot until a new drawing reuses it, and compaction cuts deleted
// drawings at the end only, so the drawing flags of the elements stay valid.
class DListe : public ListeTrier {
public:
  // The drawing flags number 128 drawings, deleted ones included.
  static constexpr std::uint32_t kMaxRecords = 128;

  DListe() = default;

  // Appends a drawing with the defaults, this name and IElemD(doc); 0, or -1 when no record can be
  // had or the limits of 12 drawings (not deleted) and 128 records are reached.
  std::int16_t AddDListe(const char* name, TKuvDoc* doc);
  // The user's new drawing, named through the dialog; its identifier, or 0.
  std::uint32_t DialAdd(TKuvDoc* doc);
  // The same reached through the list base, with no document at hand.
  std::uint32_t DialAdd() override { return DialAdd(nullptr); }
  // The same, starting from a copy of from and the short dialog.
  std::uint32_t DialAdd2(TKuvDoc* doc, const ElemD* from);

  // A drawing chunk after its tag: current records ('DLS5'), layouts 1 and 2 ('DLS4'), the oldest
  // layout ('DLS3', each drawing first filled by IElemD(doc)). The list is replaced only when the
  // whole chunk was read; otherwise it stays as it was and the code is answered. A drawing of an
  // unknown layout keeps its place (so the drawings after it keep their numbers) and is skipped by
  // its share of the chunk.
  std::int16_t ReadListe(TKuvFile* file) override;
  std::int16_t ReadListe220405(TKuvFile* file);
  std::int16_t ReadListe260300(TKuvFile* file, TKuvDoc* doc = nullptr);


private:
  using Reader = std::int16_t (ElemD::*)(TKuvFile*);

  std::uint32_t DialAddFrom(TKuvDoc* doc, const ElemD* from);
  std::int16_t ReadDrawings(TKuvFile* file, Reader read, bool oldest, TKuvDoc* doc);
};
