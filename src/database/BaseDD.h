// The element database of a document: element records by value, its sub-lists, units, transform,
// undo snapshots and history replay.
#pragma once

#include "database/AnnexParam.h"
#include "foundation/DFlag.h"
#include "foundation/Liste.h"
#include "foundation/TMatrice4.h"
#include "foundation/XPoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CotationA;
class CotationL;
class CoupeListe;
class DListe;
class ActionBDD;
class Attribut;
class ElemParam;
class PersParam;
class PrmPers;
class Projection;
class RapportPers;
class EqPers;
class ElemBase;
class EnvListe;
class FamilleIndex;
class LCalque;
class LReglageCalque;
class PntC;
class PrefSnap;
class PrintingParam;
class ProcAction;
class Projection;
class SpatialIndex;
class TDessin;
class TKuvDoc;
struct TCanAccessory;
class Texte;
class TKuvFile;
class TDessin;
class TMemo;
class Trame;
class Unite;

// The element list of one document (or of the clipboard, or of a 2-D symbol). Every element is
// made by reserving its record (GetNouveau), building it in place, initialising it and adding it
// (AjouterElement). The database stamps elements with operation numbers, owns the document's
// sub-lists and units, keeps four undo snapshots of its element records and replays histories.
class BaseDD : public Liste {
public:
  static constexpr std::uint32_t kType = 'BDD ';
  static constexpr std::uint32_t kUndoType = 'UNRE';
  // Snapshots kept for undo and redo together.
  static constexpr std::uint32_t kUndoSlots = 4;

  // The sub-lists, in the order DoToAllListe visits them.
  enum SousListe : int {
    kEnvironnements,
    kCoupes,
    kBibliotheque3D,
    kBibliothequeHuisseries,
    kBibliotheque2D,
    kCalques,
    kStylesCotation,
    kStylesTexte,
    kReglagesCalque,
    kDessins,
    kStylesHachure,
    kNbSousListes
  };

  // Sizes of the four work buffers; buffer 0 holds the working copy of a replayed element.
  static constexpr std::uint32_t gBuffer0Size = 32000;
  static constexpr std::uint32_t gBuffer1Size = 64000;
  static constexpr std::uint32_t gBuffer2Size = 32000;
  static constexpr std::uint32_t gBuffer3Size = 32000;
  static TMemo* gBuffer0ZoneCalcul;
  static TMemo* gBuffer1ZoneCalcul;
  static TMemo* gBuffer2ZoneCalcul;
  static TMemo* gBuffer3ZoneCalcul;
  static void* gBuffer0Ptr;
  static void* gBuffer1Ptr;
  static void* gBuffer2Ptr;
  static void* gBuffer3Ptr;

  BaseDD();
  // Deletes the snapshots, the sub-lists, the units and the database's display lists.
  ~BaseDD() override;

  // Gives every field its initial value (no list, operation numbers 1, identity transform).
  void I_BaseDD();
  // Starts the element list; with undo, the four snapshot slots; with full, the library, drawing,
  // section and preset lists; always the units, environments and layers with their defaults.
  // The OR of the codes of the lists started (a list that cannot be had stays absent).
  std::int16_t IBaseDD(void* owner, std::uint8_t undo, std::uint8_t full);

  // Takes everything a read put in read (elements, sub-lists, units, settings, transform, stamps) in
  // exchange for what this database held, which read then holds. Both forget their undo steps. The
  // database keeps its address, so whoever holds it sees the new contents.
  void ExchangeContents(BaseDD& read);

  // At launch: the work buffers and the clipboard database; 1 when the clipboard cannot be had, the
  // code of its lists when they cannot. When it cannot be made, the launch report "KUV_ENV.txt" is
  // written to the data folder.
  static std::int16_t AtLaunch();
  // At quit: releases the work buffers and the clipboard database.
  static std::int16_t AtExit();
  static std::int16_t OpenBuffer();
  static std::int16_t CloseBuffer();

  // Elements.
  // Locked room for an element of size bytes at the end of the records; null when there is none.
  // The room may move the record block: element addresses taken before the last Unlock() are
  // stale. Under the address sanitizer the block past the room stays poisoned until the element
  // is added or the database unlocked, so that a record built beyond its size is caught.
  void* GetNouveau(std::uint32_t size);
  // Releases every lock (earlier element addresses become invalid) and lifts that poisoning.
  void Unlock();
  // Counts the moves of the record block; an address kept across a change of count is stale.
  std::uint32_t GetGeneration() const { return fGeneration; }
  // For tests: every reservation of an unlocked database moves the record block, so that under
  // the address sanitizer a stale element address is caught at its next use.
  static void SetMoveOnReserve(bool on) { gMoveOnReserve = on; }
  // Adds the element built where GetNouveau pointed: with undo 1 a snapshot first, then its ID,
  // birth stamp and capacity, and the use counts of the elements its history names. -1 when the
  // list cannot grow (nothing changed); otherwise the element is in the list and the answer is the
  // snapshot's code (non-zero when the snapshot failed and the user was told).
  std::int16_t AjouterElement(ElemBase* e, std::uint8_t undo, std::uint8_t hold);
  // Locked element id, null when there is none.
  ElemBase* GetElem(std::uint32_t id);
  // Sum of the family sizes of all elements.
  std::uint32_t GetTaille();
  // Runs the visitor's operation on every element it accepts, in ID order.
  std::int16_t Do(ProcAction& p);
  std::int16_t SetFileAutoPersParam(TKuvDoc*) { return 0; }

  std::uint32_t GetNOFonc() const { return fNOFonc; }
  void SetNOFonc(std::uint32_t n) { fNOFonc = n; }
  std::uint32_t GetLastUndoFonc() const { return fLastUndoFonc; }
  void SetLastUndoFonc(std::uint32_t n) { fLastUndoFonc = n; }

  // Sub-lists.
  // The sub-list under a chunk tag ('ENV1', 'CUT2', 'ACC1', 'HUI1', 'AC21', 'CAL1', 'STX1', 'SCO1',
  // 'RCAL', 'DLS5', 'HAC1'), null while the database has none or for another tag.
  Liste* GetSousListe(std::uint32_t tag) const;
  // Gives the database the list under that tag; it deletes the list it replaces.
  void SetSousListe(std::uint32_t tag, Liste* list);
  Liste* GetSousListe(SousListe slot) const { return fSousListes[slot]; }
  EnvListe* GetListeEnvTrv() const;
  CoupeListe* GetCoupeListe() const;
  DListe* GetDrawingListe() const;
  LCalque* GetListeCalque() const;
  LReglageCalque* GetReglageCalque() const;
  Liste* GetAcc3Liste() const { return fSousListes[kBibliotheque3D]; }
  Liste* GetHuiListe() const { return fSousListes[kBibliothequeHuisseries]; }
  Liste* GetAcc2Liste() const { return fSousListes[kBibliotheque2D]; }
  Liste* GetListeStyleCot() const { return fSousListes[kStylesCotation]; }
  Liste* GetListeStyleTxt() const { return fSousListes[kStylesTexte]; }
  Liste* GetListeHachure() const { return fSousListes[kStylesHachure]; }
  // Stores the pointer only: whoever swaps library lists keeps the one it replaces.
  void SetAcc3BaseListe(Liste* list) { fSousListes[kBibliotheque3D] = list; }
  // Copies list into the database's own section list and deletes it; 0 for null, else 1.
  std::int16_t SetCoupeListe(CoupeListe* list);
  // Calls f once per sub-list slot, in slot order, with null for an absent list.
  void DoToAllListe(void (*f)(Liste*, void*), void* data);

  // State.
  // Sets the modified byte and advances the modification count; 0 also clears every sub-list.
  void Modified(std::uint8_t on) override;
  // The modified byte, which picks up the state of the sub-lists when it is not set.
  std::uint8_t IsModified();

  // Bounding box of the displayable elements; 1 when one of them gave a box (force: every element
  // recomputes its own first). The stored box stays as it was when none did.
  std::int16_t CalculEncombrement(std::uint8_t force);
  // The box, recomputed only when the list changed since the last computation; always 1.
  std::int16_t GetEncombrement(XPoint3* min, XPoint3* max);
  // Box display (TraceBoite.cpp): the user-defined box of the document settings when it is shown,
  // and the database's bounding box, both in the box colour with markers at their two corners.
  void TraceBoite(TDessin* d);
  void TraceEncombrement(TDessin* d);

  // Units.
  // Makes entry n (0: the current one) of the application's unit list the database's length unit
  // and the display unit of length fields.
  void SetUniteLongeur(std::uint32_t n);
  Unite* GetUniteLongeur() const { return fUnite; }
  std::uint32_t GetUniteLongeurIndex() const { return fUniteIndex; }

  // Transform applied by TransformePt, TransformeVec and TransformeLongueur while it is in use.
  std::uint8_t UseMatrice() const { return fUseMatrice; }
  void SetUseMatrice(std::uint8_t on) { fUseMatrice = on; }
  std::int16_t SetMatrice(const TMatrice4* m, const XVecteur3* v);
  std::int16_t GetMatrice(TMatrice4* m, XVecteur3* v) const;
  void TransformePt(XPoint3* p) const;
  void TransformeVec(XVecteur3* v) const;
  void TransformeLongueur(double* length) const;

  AnnexParam& GetAnnexParam() { return fAnnex; }

  // The native document file (KuvDocFile.cpp). Writing: items after the header; reading: the chunk
  // loop after the header was checked; doc may be null (no alert is then shown).
  std::int16_t WriteKuVFile(TKuvFile* file);
  std::int16_t ReadKuVFile(TKuvFile* file, TKuvDoc* doc);
  // The element records the last read could not read (unknown kind, damaged body), kept as their
  // bytes and written back unchanged.
  std::uint32_t GetUnreadRecords() const { return fUnreadRecords; }
  // A chunk this program does not know, kept as its bytes and written back after the same known
  // chunk it followed (after: that chunk's place in the writing order, -1 before all of them).
  struct KeptChunk {
    std::uint32_t tag;
    int after;
    std::vector<unsigned char> bytes;
  };
  const std::vector<KeptChunk>& GetKeptChunks() const { return fKeptChunks; }
  // Whether the last chunk loop met the element chunk: a document without one has lost its elements.
  bool ElementsRead() const { return fElementsRead; }
  std::int16_t ReadListes(TKuvFile* file, TKuvDoc* doc);
  std::int16_t WriteListes(TKuvFile* file);
  std::int16_t WriteListePref(TKuvFile* file);
  std::int16_t ReadListe(TKuvFile* file) override;
  std::int16_t WriteListe(TKuvFile* file, std::uint32_t tag) override;
  std::int16_t WriteAnnexParam(TKuvFile* file);
  // The settings chunk content of 'PRM1' (version 1) to 'PRM8' (version 8).
  // end: where the settings chunk ends (-1 when unknown), so that what follows the settings is read
  // only when the chunk holds it.
  std::int16_t ReadAnnexParam(TKuvFile* file, int version, TKuvDoc* doc, std::int32_t end = -1);
  // The paper of page setup and the print origin's choice, written after the settings.
  std::int16_t WritePageSetup(TKuvFile* file, const PrintingParam* printing);
  std::int16_t ReadPageSetup(TKuvFile* file, std::int32_t end, AnnexParam& annex, PrintingParam* printing);
  void SetAnnexparam(TKuvDoc* doc);
  void DoNeedDataDiskSpace(std::int32_t& total);
  void DoNeedDiskListesSpace(std::int32_t& total);
  void DoNeedDiskSpaceAnnexParam(std::int32_t& total);
  void DoNeedDiskSpace(std::int32_t& total) override;
  // Builds the element kind of a stored type code in place (room bytes reserved there) and reads its
  // record and history; -1 for an unregistered code, which leaves a placeholder group in place.
  std::int16_t InitElem(void* place, std::uint32_t type, TKuvFile* file, std::uint32_t room);

  // The children of each element, kept up as records are added and links change (ElemBase's
  // MiseAJourFamille reads it); NoterFamille tells it that element id's links may have changed.
  FamilleIndex& GetIndexFamilles();
  void NoterFamille(std::uint32_t id);
  // The box, bounding sphere or kind of element id may have changed, or its record was dropped:
  // the searches' grids read it again before the next search.
  void NoterBoite(std::uint32_t id);
  // Advances at every NoterBoite: what is kept from the elements' boxes is stale once it moves.
  std::uint32_t GetBoxEdits() const { return fBoxEdits; }
  // Tells this database apart from any other made in the program's run, one made later at the
  // same address included.
  std::uint64_t GetSerial() const { return fSerial; }
  // Compacts the records, renumbering the searches' grids with them.
  std::uint32_t Compacter() override;
  // Drops the last record, which the searches' grids then leave out.
  void SupprimeLastElement(std::uint32_t id) override;

  // The colour a selected family is drawn in while it is drawn.
  std::uint8_t GetImposeCouleur() const { return fImposeCouleur; }
  std::uint32_t GetCouleurImposee() const { return fCouleurImposee; }
  void SetImposeCouleur(std::uint8_t on, std::uint32_t colour)
  {
    fImposeCouleur = on;
    fCouleurImposee = colour;
  }

  // Named drawings marked in the drawing palette.
  DFlag* GetPaletteDessins() { return &fPaletteDessins; }

  // Display lists of the whole model, kept by the drawing code: the master list that calls the
  // elements' lists, and the lists of the grid, the cross-hair and the user-defined box (0: none).
  std::uint8_t IsDisplayListStale() const { return fDisplayListStale; }
  void SetDisplayListStale(std::uint8_t stale) { fDisplayListStale = stale; }
  std::int32_t GetDisplayListCount() const { return fDisplayListCount; }
  void SetDisplayListCount(std::int32_t count) { fDisplayListCount = count; }
  std::uint32_t GetModelDisplayList() const { return fModelDisplayList; }
  void SetModelDisplayList(std::uint32_t name) { fModelDisplayList = name; }
  std::uint32_t GetGridDisplayList() const { return fGridDisplayList; }
  void SetGridDisplayList(std::uint32_t name) { fGridDisplayList = name; }
  std::uint8_t IsGridListStale() const { return fGridListStale; }
  void SetGridListStale(std::uint8_t stale) { fGridListStale = stale; }
  std::uint32_t GetReticuleDisplayList() const { return fReticuleDisplayList; }
  void SetReticuleDisplayList(std::uint32_t name) { fReticuleDisplayList = name; }
  std::uint32_t GetBoxDisplayList() const { return fBoxDisplayList; }
  void SetBoxDisplayList(std::uint32_t name) { fBoxDisplayList = name; }
  // Whether the user-defined box is shown: the stored setting.
  std::uint8_t IsBoiteVisible() const { return fAnnex.fBoiteVisible; }
  void SetBoiteVisible(std::uint8_t shown) { fAnnex.fBoiteVisible = shown; }

  // Drawing the database into a view's drawing (TraceBDD.cpp, DisplayLists.cpp).
  // Draws the elements inside the clip in two passes, interruptible from the keyboard; clip is an
  // extra occluder applied for this pass only (null for none); flush forces the final flush.
  void Trace(TDessin* d, EqPers* clip, std::uint8_t flush);
  // Rebuilds the drawing's clip volume, then draws the whole database.
  void TraceBDD(TDessin* d);
  // Recomputes every element's inside-clip bit against the drawing's screen list (d may be null).
  void UpdateScreenClipping(TDessin* d, std::uint8_t resetScale);
  // Brings the elements' OpenGL lists up to date and recompiles the master list; 0 when the
  // drawing has no OpenGL context.
  std::uint8_t CreerGL(TDessin* d);
  // The body of the master list, recorded into the list being compiled.
  void CreateGL(TDessin* d);
  // Recompiles the grid list; nothing without OpenGL or before the list exists.
  void CreerTrameGL(Trame* grid, TDessin* d);
  // Draws one OpenGL frame of the database; 0 when the drawing has no OpenGL context.
  std::uint8_t FlushGL(TDessin* d);
  // Recompiles the cross-hair list (named on first use) with what draw draws, the drawing's
  // feedback flag set meanwhile; 0 when the drawing has no OpenGL context.
  std::uint8_t CompileReticuleGL(TDessin* d, std::function<void()> const& draw);

  // Undo snapshots.
  // Copies the element records into the newest snapshot slot: 0, or 0 doing nothing while undo is
  // held; -1 without undo or when no snapshot list can be had; else the copy's code (the user is
  // told and the newest slot stays empty).
  std::int16_t ReserveData();
  // Gives back the snapshot the last ReserveData took, when the change it was taken for did not
  // happen: the ring, its levels and its redo step are as they were before. Nothing once the ring
  // has moved since (undo, redo) or when that call took no snapshot.
  void AbandonneReserve();
  // Exchanges the element records with the newest snapshot; nothing without one.
  void PermuteData();
  // One step back or forward; nothing when there is no step to take.
  void Undo(TKuvDoc* doc);
  void Redo(TKuvDoc* doc);
  std::uint8_t IsUndoable() const;
  std::uint8_t IsRedoable() const;
  std::uint32_t GetUndoLevels() const { return fUndoLevels; }
  std::uint32_t GetRedoCount() const { return fRedoCount; }
  void SetUndoHold(std::uint8_t hold) { fUndoHold = hold; }

  // A hidden-line run and its results (defined with the engine's conversion).
  // One run into the result block: an empty one gets a block of the run's size, one holding an
  // earlier run's unlocked block is run into again, grown when too small. 0 done, 1 stopped by the
  // user, 2 the block could not be had (or is still locked), kPersNonPret the engine could not be
  // started (no memory for its work zone); count receives the number of elements taken into the run;
  // report may be null.
  std::int16_t CalculPers(PrmPers* prm, TMemo* result, std::int32_t* count, RapportPers* report,
                          std::uint8_t visible);
  // Sizing: resets and sums the estimates of the elements taking part; answers their number.
  std::int32_t GetTaillePers(PrmPers& prm);
  // Feeding of every element taking part.
  void GetEltPers(PrmPers* prm);
  // The loop of the feeding: the stop code when stopped, else 0 after the grey pass.
  std::int16_t DoPers(ActionBDD& action);
  // Builders of the visible parts as elements, added without undo; 1 when written (or when a
  // segment's ends are near each other), 0 when the store cannot grow.
  std::int16_t AjouteSeg(XPoint3* a, XPoint3* b, Attribut const& attribut, ElemParam* param);
  std::int16_t AjouteCercle(XPoint3* points, std::uint8_t whole, Attribut const& attribut, ElemParam& param);
  std::int16_t AjoutePntB(XPoint3 const& p, double size, Attribut const& attribut, ElemParam& param);
  // Writes a run's visible result into dest: 0, or -1 when there is none or it does not fit.
  std::int16_t PersToBaseDD(BaseDD* dest, PrmPers* prm, PersParam* settings, Projection* projection);

  // History replay.
  // Replays element id: 0 when skipped or replayed, -1 when no working copy could be made, else the
  // replay's or the resize's code (the record then stays as it was).
  std::int16_t ExecuteHistorique(std::uint32_t id);
  // Replays every mesh child of element id; the OR of the results.
  std::int16_t ExecuteAllEnfantMultiFaceHistorique(std::uint32_t id);
  // With run set, replays the whole database in four passes; the OR of the results.
  std::int16_t ExecuteAllHistorique(std::uint8_t run);

  // Selection, visibility, layers and named drawings (Selection.cpp). The operations that take a
  // document redraw the families they change on its drawing. Each unlocks the list at the end
  // unless it was locked on entry; the visibility operations and ShowOnlyDrawingAndLayer always do.
  // Every selectable, displayable, ordinary element becomes selected.
  void SelectAll(TKuvDoc* doc);
  // Every selected element is deselected; the drawing is bracketed only when bracket is set.
  void DeselectAll(TKuvDoc* doc, std::uint8_t bracket);
  // Extends the selection to the other parents of the selected elements' children, to the
  // elements their histories name, or to the later elements whose histories name them.
  void SelectConjoint(TKuvDoc* doc);
  void SelectAntecedant(TKuvDoc* doc);
  void SelectDependant(TKuvDoc* doc);
  // Selected elements from index from on; their family counts; their family sizes.
  std::uint32_t GetNbSelection(std::uint32_t from);
  std::uint32_t GetNbSelectionFamille();
  std::uint32_t GetTailleSelection();
  // Hides the selection; shows everything; toggles every top-level element; hides every
  // top-level element that is not selected; re-reads every element's layer state.
  void Cacher();
  void AnnulerCacher();
  void InverserCacher();
  void Isoler();
  void CacherParCalque();
  // Moves the selected elements (with their families when family is set) to layer; how many.
  std::uint32_t Selection2Calque(TKuvDoc* doc, std::uint16_t layer, std::uint8_t family);
  // Recomputes the size totals of the layers, and of the named drawings.
  void MAJListeCalque();
  void MAJListeElemD();
  // Shows only the elements of named drawing `drawing` on the layers that preset `preset` shows
  // (every layer for preset 0, whose layers all become shown); points never show.
  void ShowOnlyDrawingAndLayer(std::int32_t drawing, std::int16_t preset);

  // Whole-database edits (EditionBase.cpp); the callers take the undo snapshots. Selected here means
  // having all of 0x83E3.
  // Kills the selected families and compacts; advance 1 also moves the operation number on.
  void Effacer(std::uint8_t advance);
  // Copies the selected families into target (which may be this database): 0, or -1 when room
  // cannot be reserved there, both databases then being unchanged.
  std::int16_t Dupliquer(BaseDD* target);
  // Applies m to the selection; with count above 1, count - 1 times to a fresh copy of the
  // previous step. 0, or -1 when a copy fails (earlier copies stay).
  std::int16_t Transformer(TMatrice4& m, std::uint32_t count);
  // The clipboard database: copy the selection into it, copy then delete, paste it here.
  void Copier();
  void Couper();
  void Coller(TKuvDoc* doc);
  // Groups the selected elements from index from on (with all, every ordinary or selected one)
  // under a new group; nothing when fewer than two are selected and all is not set.
  void Grouper(ElemParam* p, std::uint8_t select, std::uint32_t from, std::uint8_t undo, std::uint8_t all);
  // Dissolves the selected groups, their members becoming selected top-level elements.
  void Degrouper();
  // Kills the junctions of the selected elements.
  void EffaceLiaison();
  // Drops the histories of the selected elements, or of all of them.
  void EffaceHist();
  void EffaceAllHist();
  // Moves the model so that its box is centred on the origin.
  void Recentre();
  // Reserves a record at the end holding a byte copy of element id, not yet added: the caller
  // changes it and adds it. 0, or -1 without room (or without such an element).
  std::int16_t CreerDupliquer(std::uint32_t id, ElemBase** copy);
  // Deletes the named drawings no element belongs to and sorts the rest.
  void CompacteListe();
  // Once the document's views exist: a first named drawing when there is none; then not modified.
  void DoPostCreate();
  // Makes copy (a database) a copy of this one: its element records, then each sub-list both
  // have, in slot order; units, transform and view state stay. The element list's copy code.
  std::int16_t LClone(Liste* copy) override;

  // Checks the database for what editing can leave inconsistent, repairs what it can, kills what
  // it cannot, compacts and replays, and writes what it found into "CleanUp.txt" in the
  // preferences folder (the checks run all the same when the report cannot be opened). The caller
  // takes the undo snapshot.
  void CleanUp();
  // Brings every list index held by the owning document's default settings (library entries,
  // layers, section, working environment, dimension and text styles) within its list: an index
  // above the count becomes 1, and 0 when the list is empty. Nothing without such settings.
  void ForceInListe();

  // Element search and snapping (Chercher.cpp, ChercherPntC.cpp). A filter answers non-zero to
  // leave an element out; a mask holds the flags an element must all have. Screen distances are
  // |dx| + |dy| on the drawing's image.
  using Filtre = std::uint8_t (*)(ElemBase*);
  // The element nearest to p within tol, a later element winning a tie; left locked when found.
  ElemBase* ChercherUn(XPoint3* p, double tol, std::uint32_t mask, Filtre filter);
  // As above, with an exclusion test that may carry state of its own (answers true to leave out): it
  // is asked of every element whose box lies within tol of p on each axis, in identifier order.
  ElemBase* ChercherUn(XPoint3* p, double tol, std::uint32_t mask, const std::function<bool(ElemBase*)>& exclude);
  // The two segments or arcs nearest to p within tol, an earlier element winning a tie; leaves the
  // list locked.
  void ChercherDeuxSegCer(XPoint3* p, ElemBase** first, ElemBase** second, double tol, std::uint32_t mask);
  // The child of e of that type nearest to p, strictly within tol; left locked when found.
  ElemBase* ChercherEnfant(ElemBase* e, XPoint3* p, std::uint32_t type, double tol);
  // The element point nearest to the pointer on screen, strictly within tol; 1 when found.
  std::int16_t ChercherPt(XPoint3* p, TDessin* d, XPoint3* out, std::uint32_t* id, std::int16_t* index, double tol);
  // Scans the points of e against the screen position q; 1 when it lowered the bound.
  std::int16_t TrouvePt(ElemBase* e, XPoint2* q, TDessin* d, double* bound, XPoint3* out, std::uint32_t* id,
                        std::int16_t* index);
  // The opening point nearest to the pointer on screen, strictly within tol; 1 when found.
  std::int16_t GetPtOuv(XPoint3* p, TDessin* d, XPoint3* out, std::uint32_t* id, std::int16_t* index, double tol);
  // The point of an opening first hit by the line of sight; 1 when found.
  std::int16_t GetPtOnOuv(XPoint3* p, TDessin* d, XPoint3* out, std::uint32_t* id, std::int16_t* face,
                          std::int16_t* segment, double tol, std::uint8_t stop);
  // The point of a wall, text, outline, dimension, segment or arc picked along the line of sight.
  std::int16_t GetPtOnObj(XPoint3* p, TDessin* d, XPoint3* out, std::uint32_t* id, std::int16_t* face,
                          std::int16_t* segment, double tol, Filtre filter);
  // Whether c can be computed and lies within tol of p on screen; the screen distance in dist.
  bool PntCIsOK(PntC* c, double* dist, XPoint3* p, double tol, TDessin* d);
  // Snapping: 1 when out holds the snapped point nearest to the pointer, 0 for the free point p.
  std::int16_t ChercherPntC(TDessin* d, XPoint3* p, PntC* out, PrefSnap* snap, double tol, std::uint32_t mask,
                            std::uint8_t stop, Filtre filter);
  // Whether the searches narrow their scans through the grid of element boxes (on by default);
  // either way they answer the same. Turning it off lets the grids go; turned on again, they are
  // built anew at the next search.
  void SetRechercheIndexee(bool on)
  {
    fRechercheIndexee = on;
    if (!on)
      fIndex.reset();
  }

  // Elements made from dimensions and texts (elements/drafting/CotationDerivees.cpp).
  // Explodes the text into elements of this database through the projection; 0.
  std::int16_t CreerTexte(Texte* t, Projection* p);
  // A dimension whose plane faces a parallel projection is copied flat into this database, any
  // other is exploded into it: 0, or -1 when the copy's record cannot be reserved.
  std::int16_t CreerCotaL(CotationL* c, Projection* p);
  std::int16_t CreerCotaA(CotationA* c, Projection* p);
  // Splits linear dimension id into one selected dimension per span and kills it: 0, or -1 when
  // the room for every new dimension cannot be had (nothing then changes). A dimension of fewer
  // than two spans, or another kind, is left alone (0).
  std::int16_t ExploseCotationL(std::uint32_t id);
  // Adds dimension style n of source to this database's styles (a style of the same name is
  // reused) and answers its index here; 0 when source has no style n.
  std::uint32_t CopyStyleCotationFromBase(BaseDD* source, std::uint32_t n);

  // Library lists and the elements that place them (BaseDDBibliotheque.cpp).
  // The database of entry n of the 3-D, frame or 2-D library list, loaded on first use; null when
  // the list or the entry is absent or the library cannot be loaded.
  BaseDD* GetAcc3Base(std::uint32_t n);
  BaseDD* GetHuiBase(std::uint32_t n);
  BaseDD* GetAcc2Base(std::uint32_t n);
  // Adds a library the user chooses to the 3-D or frame list for the owning document; its entry,
  // 0 when the list is absent or nothing was chosen.
  std::uint32_t SetAcc3Base();
  std::uint32_t SetHuiBase();
  // Live 3-D accessories, frames and 2-D symbols that place entry n of their list. Each unlocks the
  // list unless it was locked before.
  std::uint32_t GetNbUseAcc(std::uint32_t n);
  std::uint32_t GetNbUseHui(std::uint32_t n);
  std::uint32_t GetNbUseAcc2D(std::uint32_t n);
  // Puts every element of every loaded library inside the clip volume, before a hidden-line run, so
  // that library contents are never clipped away.
  void SetAccListeVisibleClip();
  // Recomputes the 2-D symbols that show a hidden-line view of a library (all of them with force).
  void RecalculAcc2(std::uint8_t force);
  // Replaces 3-D accessory id by copies of its library's elements, one set per repetition copy, on
  // its layer and drawings; the caller compacts. 0; -1 when id is no 3-D accessory, its library is
  // missing or empty (the user is told), or room cannot be reserved: nothing then changes; -1 also
  // when the last copy failed, the accessory then staying beside the copies made.
  std::int16_t ExploseAcc3D(std::uint32_t id);
  // The symbol a placement of an older drawing names, converted into an accessory library file and
  // registered in the 3-D library list (exchange/import/BiblioAcc.cpp): its entry, with the scale
  // factors of the placed size to the symbol's own size; 0 when the symbol cannot be had.
  std::uint32_t LoadBiblioAcc(TCanAccessory* placement, double* sx, double* sy);

private:
  // The owning document's automatic-history switch (on when it cannot be read).
  std::uint8_t AutoHistorique();
  // Selects, redraws and unmarks the marked elements that have all of mask; unmarks the others.
  void SelectionnerMarques(TKuvDoc* doc, std::uint32_t mask);
  // The grids over the element boxes, brought up to date; null when the searches read every element.
  SpatialIndex* GetIndexRecherche();
  // ChercherUn; with partout, the exclusion test is asked of every element in identifier order (it
  // may carry state), else only of those that may come nearer than the best found so far.
  ElemBase* ChercherUnParmi(XPoint3* p, double tol, std::uint32_t mask, const std::function<bool(ElemBase*)>& exclude,
                            bool partout);

  // Grows the record block so that n more bytes fit, by half its size at least; a memory code.
  std::int16_t ReserveRecordRoom(std::uint32_t n);
  // The kept chunks that followed the known chunk at place after in the writing order.
  std::int16_t WriteKeptChunks(TKuvFile* file, int after);
  // The sub-lists, the elements and 'FINI', each followed by the kept chunks that followed it.
  std::int16_t WriteListesAndKept(TKuvFile* file);
  // Releases every display list the database holds.
  void DeleteDisplayLists();
  void MakeUnits(std::int16_t& err);
  void MakeDefaultLists(std::uint8_t full, std::int16_t& err);
  // Puts the replayed working copy back as record id, changing the record's size when it changed.
  std::int16_t StoreReplayed(std::uint32_t id, const ElemBase* copy, std::uint32_t oldSize, std::uint32_t history);
  // While a whole-database replay runs, the records keep a gap of free bytes right after the last
  // record that changed size: a record resized in the gap moves nothing else, and the gap only
  // moves forward over the records of a pass, so each pass shifts every record at most once.
  std::int16_t StoreInGap(std::uint32_t id, const ElemBase* copy, std::uint32_t oldSize);
  void MoveGapAfter(std::uint32_t id);
  // Makes the gap at least bytes wide by shifting the records after it; a memory code.
  std::int16_t WidenGap(std::uint32_t bytes);
  // Moves the gap past the last record and gives its bytes back.
  void CloseGap();

  std::uint32_t fNOFonc = 1;
  std::uint32_t fLastUndoFonc = 1;
  XPoint3 fBoxMin;
  XPoint3 fBoxMax;
  std::int32_t fBoxCount = -1;
  std::uint32_t fBoxEdits = 0;
  std::uint64_t fSerial = 0;

  Liste* fUndo[kUndoSlots] = {};
  std::uint32_t fUndoLevels = 0;
  std::uint32_t fRedoCount = 0;
  // The snapshot the last ReserveData pushed out of the ring, kept whole until the next one, and
  // the levels and redo step before it, for AbandonneReserve.
  Liste* fEcarte = nullptr;
  std::uint32_t fEcarteLevels = 0;
  std::uint32_t fEcarteRedo = 0;
  bool fAbandonPossible = false;
  std::uint8_t fUndoEnabled = 0;
  std::uint8_t fUndoHold = 0;

  Liste* fSousListes[kNbSousListes] = {};

  std::uint32_t fUniteIndex = 0;
  Unite* fUnite = nullptr;
  Unite* fUnite2 = nullptr;
  Unite* fUnite3 = nullptr;

  std::uint8_t fUseMatrice = 0;
  TMatrice4 fMatrice;
  XVecteur3 fTranslation;

  std::uint8_t fImposeCouleur = 0;
  std::uint32_t fCouleurImposee = 0;
  DFlag fPaletteDessins;

  // Poisons the record block from offset on, and lifts it (both only under the address sanitizer).
  void PoisonFrom(std::uint32_t offset);
  void LiftPoison();

  static bool gMoveOnReserve;
  std::uint32_t fGeneration = 0;
  const void* fBlockAddress = nullptr;
  std::uint32_t fPoisonedFrom = 0;
  std::uint32_t fPoisonedTo = 0;

  std::int32_t fDisplayListCount = -1;
  std::uint8_t fDisplayListStale = 1;
  std::uint32_t fModelDisplayList = 0;
  std::uint32_t fGridDisplayList = 0;
  std::uint8_t fGridListStale = 1;
  std::uint32_t fReticuleDisplayList = 0;
  std::uint32_t fBoxDisplayList = 0;

  // Set while ExecuteAllHistorique runs; the gap lies after record fGapAfter.
  bool fBatchReplay = false;
  std::uint32_t fGapAfter = 0;
  std::uint32_t fGapSize = 0;
  AnnexParam fAnnex;
  bool fRechercheIndexee = true;
  std::shared_ptr<SpatialIndex> fIndex;
  std::shared_ptr<FamilleIndex> fFamilles;
  std::uint32_t fUnreadRecords = 0;
  std::vector<KeptChunk> fKeptChunks;
  bool fElementsRead = false;
};

// The clipboard database, from launch to quit.
extern BaseDD* gPressePapier;

// Puts every element of base whose type code has the low byte of type into display state state
// (1 full, 2 simplified, 3 hidden) and marks its display list stale. 1 when state is outside 1 to 3
// (nothing changes) or no element matched, else 0; a valid state marks the database modified.
std::int16_t UpdateFlagAffichageBDD(BaseDD* base, std::uint32_t type, std::int32_t state);
