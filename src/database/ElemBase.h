// The element base class: the record every element of a model shares and the protocol all kinds answer.
#pragma once

#include "foundation/DFlag.h"
#include "foundation/Liste.h"
#include "foundation/XPoint.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class Attribut;
class BaseDD;
class CreePersK;
class CreePersM;
class ElemParam;
class Envelope;
class EqPers;
class PersFac;
class PrmCoupe;
class PrmPers;
class Viseur;
class EqListe;
class Historique;
class ModifAttribut;
class ProcAction;
class ProcDessin;
class TDessin;
class TKuvDoc;
class TMatrice4;
class XDroite;
class XPlan;

// Bits of the element flag word that mean the same for every kind.
namespace elemflag {
inline constexpr std::uint32_t kSelected = 0x1;
inline constexpr std::uint32_t kOrdinary = 0x2;
inline constexpr std::uint32_t kKilled = 0x8;
inline constexpr std::uint32_t kSnappable = 0x10;
inline constexpr std::uint32_t kShownByType = 0x20;
inline constexpr std::uint32_t kLayerVisible = 0x40;
inline constexpr std::uint32_t kNotHidden = 0x80;
inline constexpr std::uint32_t kInDrawing = 0x100;
inline constexpr std::uint32_t kNotErased = 0x200;
inline constexpr std::uint32_t kInClip = 0x400;
inline constexpr std::uint32_t kAttachedMesh = 0x800;
inline constexpr std::uint32_t kBoxStale = 0x1000;
inline constexpr std::uint32_t kSimplified = 0x2000;
inline constexpr std::uint32_t kHistory = 0x4000;
inline constexpr std::uint32_t kLayerUnlocked = 0x8000;
inline constexpr std::uint32_t kListStale = 0x20000;
inline constexpr std::uint32_t kGreenListStale = 0x40000;
inline constexpr std::uint32_t kDisplayable = 0x3E0;
inline constexpr std::uint32_t kDisplayableInClip = 0x7E0;
inline constexpr std::uint32_t kPickable = 0x83E2;
inline constexpr std::uint32_t kPickableSelected = 0x83E3;
inline constexpr std::uint32_t kModified = 0x61000;
// A new element: 0x697F2 without the history bit.
inline constexpr std::uint32_t kNew = 0x697F2 & ~kHistory;
}  // namespace elemflag

// Type codes written now.
namespace elemtype {
inline constexpr std::uint32_t kBloc = 1;
inline constexpr std::uint32_t kPntB = 2;
inline constexpr std::uint32_t kSegment3 = 3;
inline constexpr std::uint32_t kMultiFace = 0x10000004;
inline constexpr std::uint32_t kAccessoire3D = 5;
inline constexpr std::uint32_t kOuv = 6;
inline constexpr std::uint32_t kGroupe = 7;
inline constexpr std::uint32_t kCercle = 10;
inline constexpr std::uint32_t kContour = 0x2000000B;
inline constexpr std::uint32_t kTexte = 0x1000000D;
inline constexpr std::uint32_t kRaccordL = 15;
inline constexpr std::uint32_t kRaccordT = 16;
inline constexpr std::uint32_t kAccessoire2D = 0x20000011;
inline constexpr std::uint32_t kContourPiece = 0x1000010B;
inline constexpr std::uint32_t kCotationL = 0x10C;
inline constexpr std::uint32_t kCotationA = 0x1000020C;
inline constexpr std::uint32_t kAction = 0x1000;
}  // namespace elemtype

// Base of every element: family links, use count, layer, flags, stamps, display lists and drawing
// membership, and the virtual protocol through which the database, the drawing, the tools and the
// engine treat every kind alike. Records live by value in their database and are byte-copied.
class ElemBase : public ElemListe {
public:
  // Bytes of the base part of every element record on disk.
  static constexpr std::int32_t kDiskSize = 78;

  ElemBase();
  ElemBase(const ElemBase& other);
  ElemBase& operator=(const ElemBase& other);
  // Deletes the element's display lists.
  ~ElemBase() override;

  // Protocol, in slot order. Slots 0 and 1 are the destructors.
  void CorrigeID(Table* renumbering) override;                                     // 2
  std::int16_t EClone(Liste* copy) override;                                       // 3
  std::uint32_t GetType() const override { return ElemListe::GetType(); }          // 4
  void GetName(char* name) override { ElemListe::GetName(name); }                  // 5
  void GetNameForTri(char* text, std::int16_t order) override { ElemListe::GetNameForTri(text, order); }  // 6
  void SetName(const char* name) override { ElemListe::SetName(name); }            // 7
  // Erasable by compaction: killed and named by no history.
  bool EstEffacable() override { return Is(elemflag::kKilled) && fNbUtilisation == 0; }  // 8
  bool EstAffichable() override { return ElemListe::EstAffichable(); }             // 9
  void Affichable(std::uint8_t shown) override { ElemListe::Affichable(shown); }   // 10
  std::int16_t Effacer() override { return ElemListe::Effacer(); }                 // 11
  std::int16_t IsNotUsed(void* owner) override { return ElemListe::IsNotUsed(owner); }  // 12
  void MAJNbUsed(void* owner) override { ElemListe::MAJNbUsed(owner); }            // 13
  // A list window that knows no document opens the element's dialog for the active one.
  std::int16_t Edit() override { return Edit(nullptr); }
  virtual std::int16_t Edit(TKuvDoc*) { return 0; }                                // 14
  std::int16_t EditPlus(Liste* list) override { return ElemListe::EditPlus(list); }  // 15
  void* GetDataPtr() override { return ElemListe::GetDataPtr(); }                  // 16
  // Reads the base fields from the layer on; the list reader has read type, size word and taille.
  std::int16_t Read(TKuvFile* file) override;                                      // 17
  // Writes type, size word, taille and the base fields.
  std::int16_t Write(TKuvFile* file) override;                                     // 18
  void DoNeedDiskSpace(std::int32_t& total) override { total += kDiskSize; }       // 19
  virtual void GetVElemParam(ElemParam* param) { GetElemParam(param); }            // 20
  virtual std::uint32_t GetCouleur(std::uint8_t) const { return 0; }               // 21
  virtual std::uint32_t GetCouleurFac() const { return GetCouleur(0); }            // 22
  virtual std::uint32_t GetCouleurSeg() const { return GetCouleur(0); }            // 23
  virtual void SetCouleur(std::uint32_t) {}                                        // 24
  virtual std::uint32_t GetEpaisseur() const { return 0; }                         // 25
  virtual std::uint32_t GetTexture() const { return 0; }                           // 26
  virtual std::uint32_t GetBrosse() const { return 0; }                            // 27
  virtual std::uint32_t GetPattern() const { return 0; }                           // 28
  virtual void SetBrosse(std::uint32_t) {}                                         // 29
  virtual void SetTexture(std::uint32_t) {}                                        // 30
  virtual void SetEpaisseur(std::uint32_t) {}                                      // 31
  virtual std::int32_t DoExplosion(ProcAction&) const { return 0; }                // 32
  virtual std::int32_t DoExplosionFamille(ProcAction& p) const;                    // 33
  virtual std::int32_t DoExplosionGreenFamille(ProcDessin& p) const;               // 34
  virtual std::int32_t DoTrace(ProcDessin& p) const;                               // 35
  virtual std::int32_t DoTraceFamille(ProcDessin& p) const;                        // 36
  virtual std::int32_t DoExplosionGreen(ProcDessin&) const { return 0; }           // 37
  virtual std::int32_t DoTraceGreenFamille(ProcDessin& p) const;                   // 38
  virtual std::int32_t CoupeGreen(TDessin*) { return 0; }                          // 39
  virtual void TraceFamille(TDessin* d);                                           // 40
  virtual void Trace(TDessin*) {}                                                  // 41
  virtual void TraceEncombrement(TDessin*) {}                                      // 42
  virtual void TraceGL(ProcDessin* p);                                             // 43
  virtual std::int16_t CalculEncombrement() const { return 0; }                    // 44
  virtual std::int16_t GetEncombrement(XPoint3*, XPoint3*) const { return 0; }     // 45
  virtual std::int16_t GetCentreRayonEncombrement(XPoint3* centre, double* radius);  // 46
  virtual bool EstVide() const { return true; }                                    // 47
  virtual std::int16_t ModifierElem(TMatrice4*, std::uint8_t) { return 0; }        // 48
  virtual double DistPtElem(XPoint3*) { return 2147483647.0; }                     // 49
  // Address right after the kind's own fields, where its history lives; null for none.
  virtual Historique* GetHistoriquePos() { return nullptr; }                       // 50
  virtual std::int16_t ChangeTaille() { return 0; }                                // 51
  virtual std::int16_t ExecuteHistos();                                            // 52
  virtual std::int16_t ExecuteHisto(Historique*) { return -1; }                    // 53
  virtual std::int16_t GetPt(XPoint3*, std::uint32_t) const { return -1; }         // 54
  virtual std::int32_t CoinProche(XPoint3*) { return 0; }                          // 55
  virtual std::int16_t SegProche(XPoint3* p, TDessin* d);                          // 56
  virtual std::int32_t FaceProche(XPoint3*, TDessin*, std::uint32_t) { return -1; }  // 57
  virtual XPoint3* PointProche(XPoint3* p) { return p; }                           // 58
  virtual XVecteur3 VecteurNormal(XVecteur3, XPoint3*) { return {1.0, 0.0, 0.0}; } // 59
  virtual void GetPlan(XPlan& plane, std::uint32_t) const;                         // 60
  virtual bool IsPlan() const { return false; }                                    // 61
  virtual std::uint32_t GetNbSegment() const { return 0; }                         // 62
  virtual void GetSegment(std::uint32_t, XPoint3& a, XPoint3& b) const { a.Init(); b.Init(); }  // 63
  virtual std::uint16_t GetCalque() const;                                         // 64
  virtual void Tuer(std::uint32_t stamp);                                          // 65
  virtual void Ressuciter();                                                       // 66
  virtual bool IsIn(EqListe*) { return false; }                                    // 67
  virtual void EffaceHistorique(std::uint32_t size);                               // 68
  virtual void EffaceHist(std::uint32_t stamp);                                    // 69
  virtual void MakeCln(ElemBase* dest);                                            // 70
  virtual std::int16_t ClnAutorisationPere();                                      // 71
  virtual std::int16_t ClnAutorisationMere();                                      // 72
  virtual void MajListeAnnexe(BaseDD* source);                                     // 73
  virtual XVecteur3 GetNormal(std::uint32_t) const { return {0.0, 0.0, 1.0}; }     // 74
  virtual void GetOrigine(XPoint3* p) const { p->Init(); }                         // 75

  // Hidden-line engine protocol: what an element gives a run. Sizes are run-buffer bytes, codes are
  // the engine's visibility codes.
  virtual bool IsChefDeFamille() const;                                            // 76
  virtual std::int32_t VisibleGlobal(EqListe& masks);                              // 77
  virtual std::int32_t ExactVisibleGlobal(EqListe& masks);                         // 78
  virtual std::int32_t InterBip(XPoint3& a, XPoint3& b, double* t, std::int32_t n);  // 79
  virtual std::int32_t InterBipSO(XPoint3& a, XPoint3& b, double* t, std::int32_t n);  // 80
  virtual std::int32_t InterDroite(XPoint3& a, XPoint3& b, double* t, std::int32_t n);  // 81
  virtual std::int32_t InterDroiteCoupe(XPoint3& a, XPoint3& b, double* t, std::int32_t n, PrmCoupe& c);  // 82
  virtual std::int32_t InterBip2(XDroite& d, double* t, std::int32_t n);           // 83
  virtual std::int32_t InterDroite2(XDroite& d, double* t, std::int32_t n);        // 84
  virtual bool IsInSight(Viseur& sight);                                           // 85
  virtual XPoint3 GetPointProche(Viseur& sight);                                   // 86
  virtual double DistanceOeil(Viseur& sight);                                      // 87
  virtual double DistanceLat(Viseur& sight);                                       // 88
  virtual void MAJTailles(PrmPers& prm);                                           // 89
  virtual void MAJTaillesC(PrmPers& prm);                                          // 90
  virtual std::uint64_t GetTailleSeg() const { return 0; }                         // 91
  virtual std::uint64_t GetTailleFac() const { return 0; }                         // 92
  virtual std::uint64_t GetTailleCer() const { return 0; }                         // 93
  virtual std::uint64_t GetTaillePnt() const { return 0; }                         // 94
  virtual std::uint64_t GetTailleObj(PrmPers& prm);                                // 95
  virtual std::uint64_t GetTailleObjCoupe(PrmPers& prm);                           // 96
  virtual std::uint64_t GetTailleVolume() const { return 0; }                      // 97
  virtual std::uint64_t GetTailleMasque() const { return 0; }                      // 98
  virtual std::uint64_t GetTailleMasqueCoupe(PrmPers&) const { return 0; }         // 99
  virtual void CreeSeg(PrmPers&) const {}                                          // 100
  virtual void CreeFac(PrmPers&) const {}                                          // 101
  virtual void CreeCer(PrmPers&) const {}                                          // 102
  virtual void CreePnt(PrmPers&) const {}                                          // 103
  virtual void CreeObj(PrmPers& prm) const;                                        // 104
  virtual void CreeObjOrient(PrmPers& prm);                                        // 105
  virtual void CreeVolume(PrmPers&) const {}                                       // 106
  virtual void CreeMasque(PrmPers& prm) const;                                     // 107
  virtual void CreeMasqueGlobal(PrmPers& prm) const;                               // 108
  virtual void CreeObjMasque(PrmPers& prm);                                        // 109
  virtual void CreeObjMasqueCoupe(PrmPers& prm);                                   // 110
  virtual bool IsMasqueCoupe(PrmPers& prm);                                        // 111
  virtual void CreeMasqueCoupe(PrmPers& prm) const;                                // 112
  virtual void CreeMasqueSansCoupe(PrmPers& prm) const;                            // 113
  virtual void CreeMasqueInterCoupe(PrmPers& prm, std::int32_t j) const;           // 114
  virtual bool IsObjCoupe(PrmPers& prm) const;                                     // 115
  virtual void CreeObjCoupe(PrmPers& prm) const;                                   // 116
  virtual void CreeObjSansCoupe(PrmPers& prm) const;                               // 117
  virtual void CreeFaceCoupe(PrmPers& prm, std::int32_t i) const;                  // 118
  virtual void CreeFaceCoupeSeule(PrmPers& prm, std::int32_t i) const;             // 119
  virtual void CoupeFace(PersFac& face) const;                                     // 120
  virtual void CreeObjInterCoupe(PrmPers& prm, std::int32_t j) const;              // 121
  virtual void FCreeObj(PrmPers& prm, std::uint8_t all) const;                     // 122
  virtual void FCreeObjMasque(PrmPers& prm, EqPers* clip, std::uint8_t all);       // 123
  virtual void FCreeObjMasqueCoupe(PrmPers& prm, EqPers* clip, std::uint8_t all);  // 124
  virtual void FCreeObjCoupe(PrmPers& prm) const;                                  // 125
  // The box of every point DistPtElem may measure to (a segment's own box, an arc's whole circle):
  // the searches file the element under it, and weigh the nearest such boxes first. 0 when the kind
  // gives none.
  virtual std::int16_t GetEncombrementDistance(XPoint3*, XPoint3*) const { return 0; }

  // Taking part in a run: a top-level element, and a family member.
  bool IsGoodForPers(EqPers* clip, std::uint8_t all) const;
  bool IsGoodForPers() const;
  bool IsChildForPers(EqPers* clip, std::uint8_t all) const;
  // Carries a child other than an opening, directly or through an opening.
  bool IsParent() const;
  bool IsTransparent() const { return Is(0x800000); }
  Envelope GetVolume() const;
  // The box of the element and all its descendants.
  void FGetEncombrement(Envelope& box) const;
  // Sizes of the element with its whole family, and the run counters they feed.
  std::uint64_t FGetTailleVolume() const;
  std::uint64_t FGetTailleMasque() const;
  std::uint64_t FGetTailleMasqueCoupe(PrmPers& prm) const;
  std::uint64_t FGetTailleObj(PrmPers& prm) const;
  std::uint64_t FGetTailleObjCoupe(PrmPers& prm) const;
  void FMAJTaillesC(PrmPers& prm) const;
  // The family operations: each runs the family walk with the visitor of its name.
  void FCreeVolume(PrmPers& prm) const;
  void FCreeMasque(PrmPers& prm) const;
  void FCreeMasqueCoupe(PrmPers& prm) const;
  void FCreeObjOrient(PrmPers& prm);
  void FCreeObjSansCoupe(PrmPers& prm);
  void FCreeMasqueSansCoupe(PrmPers& prm);
  void FCreeObjInterCoupe(PrmPers& prm, std::int32_t j);
  void FCreeFaceCoupe(PrmPers& prm, std::int32_t i);
  void FCreeMasqueInterCoupe(PrmPers& prm, std::int32_t j);
  void DoFamillePK(PrmPers& prm, CreePersK& visitor) const;
  void DoFamilleP(PrmPers& prm, CreePersM& visitor);
  // One occluder test for the box of the whole family.
  void FCreeMasqueGlobal(PrmPers& prm) const;
  void CreeMasqueGlobalSimple(PrmPers& prm) const;
  // The drawing attribute of the element's engine objects, and the way back for result elements.
  Attribut GetAttributPers() const;
  Attribut GetAttributPers(PrmPers const& prm) const;
  void SetAttribut(Attribut const& a);
  void SetAttributFac(Attribut const& a);

  // Initialisation: database, settings, flag word and birth stamp; answers the operation number.
  std::uint32_t IElemBase(BaseDD* base, ElemParam* param);
  void SetElemParam(ElemParam* param);
  void GetElemParam(ElemParam* param) const;

  // Plain accessors.
  std::uint32_t GetIDPere() const { return fIDPere; }
  // Setting a parent link tells the database, which keeps each element's children.
  void SetIDPere(std::uint32_t v);
  std::uint32_t GetIDMere() const { return fIDMere; }
  void SetIDMere(std::uint32_t v);
  std::uint32_t GetIDFrereP() const { return fIDFrereP; }
  void SetIDFrereP(std::uint32_t v) { fIDFrereP = v; }
  std::uint32_t GetIDFrereM() const { return fIDFrereM; }
  void SetIDFrereM(std::uint32_t v) { fIDFrereM = v; }
  std::uint32_t GetIDFils() const { return fIDFils; }
  void SetIDFils(std::uint32_t v) { fIDFils = v; }
  std::uint32_t GetNbUtilisation() const { return fNbUtilisation; }
  void IncNbUtilisation() { ++fNbUtilisation; }
  void SetNbUtilisation(std::uint32_t v) { fNbUtilisation = v; }
  bool IsUsedInHistoric() const { return fNbUtilisation != 0; }
  std::uint32_t GetNumPlan() const { return fNumPlan; }
  std::int32_t GetReference() const { return fReference; }
  void SetReference(std::int32_t v) { fReference = v; }
  std::uint32_t GetNaissance() const { return fNaissance; }
  void SetNaissance(std::uint32_t v) { fNaissance = v; }
  std::uint32_t GetDeces() const { return fDeces; }
  std::uint32_t GetIndexGL() const { return fIndexGL; }
  void SetIndexGL(std::uint32_t v) { fIndexGL = v; }
  std::uint32_t GetIndexGreenGL() const { return fIndexGreenGL; }
  void SetIndexGreenGL(std::uint32_t v) { fIndexGreenGL = v; }
  BaseDD* GetBase() const { return fBase; }
  void SetBase(BaseDD* base) { fBase = base; }
  DFlag* GetDrawingFlagPtr() { return &fDrawingFlag; }
  void SetDrawingFlags(DFlag flags) { fDrawingFlag = flags; }
  std::uint32_t GetFlag() const { return fFlag; }
  std::uint16_t GetOwnCalque() const { return fCalque; }

  // Inherited attributes: a family lives on the layer and in the drawings of its head.
  DFlag GetDrawingFlag() const;
  void SetCalque(std::uint16_t layer);
  void SetCalqueFamille(std::uint16_t layer);
  void UpdateCalque();
  void SetDrawingFlag(std::uint16_t n, std::uint8_t on);
  void SetDrawingFlagFamille(std::uint16_t n, std::uint8_t on);

  // Family walking. Every walk takes at most as many steps as the database has records, so a link
  // loop from a damaged file ends.
  ElemBase* GetFirstEnfant() const;
  ElemBase* GetNextEnfant(const ElemBase* child) const;
  ElemBase* GetFirstEnfant(std::uint32_t type) const;
  ElemBase* GetNextEnfant(const ElemBase* child, std::uint32_t type) const;
  std::uint32_t GetLastEnfantID() const;
  std::uint32_t GetNbElemFamille() const;
  std::uint32_t GetTailleFamille() const;
  void MiseAJourFamille(std::uint8_t both);
  std::int16_t ModifierFamille(TMatrice4* m, std::uint8_t mode);
  void TuerFamille(std::uint32_t stamp);

  // Flags.
  bool Is(std::uint32_t mask) const { return (fFlag & mask) == mask; }
  void FlagON(std::uint32_t mask) { fFlag |= mask; }
  void FlagOFF(std::uint32_t mask) { fFlag &= ~mask; }
  void FlagONOFF(std::uint32_t mask) { fFlag ^= mask; }
  void SetFlag(std::uint32_t mask, bool on) { on ? FlagON(mask) : FlagOFF(mask); }
  // Marks the box and display lists stale, and tells the database that the element changed.
  void Modified();

  // Family drawing for tools: one family drawn or erased at once.
  void TraceUneFamille(TDessin* d);
  void EffaceUneFamille(TDessin* d);
  void EffaceFamille(TDessin* d);
  void TraceGreenGL(ProcDessin* p);
  void GetSeg(XDroite& line, std::uint32_t n) const;

  // Histories.
  std::int16_t DecNbUtilisationPntC();
  void EffaceUtilisation();
  // *out = the history's place; 0 when the element carries a history that fits its record, else 1.
  std::int16_t GetHistorique(Historique** out);
  std::int16_t GetNewHistorique(Historique** out, std::uint32_t fonction, std::uint32_t nbPntC, std::uint32_t nbParam);
  std::uint32_t GetTailleHistorique();
  bool HasHistorique() const { return Is(elemflag::kHistory); }
  std::int16_t CleanUpHistorique(Historique* h, BaseDD* source);
  // Whether p lies in the fixed work area that replays histories of at most 6876 bytes.
  static bool IsHistoWorkArea(const void* p);
  std::int16_t WriteElemBase(TKuvFile* file);
  std::int16_t WriteHistoriques(TKuvFile* file);
  std::int16_t ReadHistoriques(TKuvFile* file);
  void DoNeedDiskSpaceHistoriques(std::int32_t& total);

  // Copies through the clone table.
  static std::int16_t InitCloneTable();
  static void EmptyCloneTable();
  static void UnlockCloneTable();
  static void DeleteCloneTable();
  static std::int16_t AtLaunch() { return InitCloneTable(); }
  static std::int16_t AtExit();
  static Table* GetCloneTable() { return gCloneTable; }
  std::int16_t ClnAjouter();
  void ClnMarquerFamille();
  bool IsClnMarquer() const;
  void ClnVerifier(std::uint8_t sameBase);
  std::int16_t Cln(BaseDD* dest, std::uint8_t undo);
  void ClnMajParent();
  void ClnMajFrere();
  void ClnMajGrandFrere(std::uint32_t parentID);

  // One diagnostic line.
  void PrintElem(std::FILE* f);

protected:
  // The drawing's default family drawing walks the family and keeps the display lists.
  friend class ElemDessinTDessin;

  // The new ID of a link through a compaction table; IDs without a cell are kept, 0 stays 0.
  static std::uint32_t RenumberedLink(Table* renumbering, std::uint32_t old);
  // Element id of the database, null when there is no database or no such record.
  ElemBase* Element(std::uint32_t id) const;
  // Record count of the database: the bound of every family walk.
  std::uint32_t WalkBound() const;
  // The start of the record, for checks that a history lies within it.
  const unsigned char* RecordStart() const { return reinterpret_cast<const unsigned char*>(this); }
  // The colour selected elements are drawn in.
  static std::uint32_t SelectionColour();
  // The face plane i of the run's section cuts from the element: the large face grande makes in the
  // plane, kept where CoupeFace keeps it, and the plane's attribute overrides; false when nothing is
  // left or the run has no plane i.
  using GrandeFace = bool (*)(const ElemBase& element, PersFac& face, XPlan const& plane);
  bool FaceDuPlanCoupe(PrmPers& prm, std::int32_t i, GrandeFace grande, PersFac& face,
                       ModifAttribut& overrides) const;
  // True when the clone-table cell of id exists and is marked; copyId gets its copy's ID.
  static bool CloneCell(std::uint32_t id, std::uint32_t* mark, std::uint32_t* copyId);

  std::uint32_t fIDPere = 0;
  std::uint32_t fIDFrereP = 0;
  std::uint32_t fIDMere = 0;
  std::uint32_t fIDFrereM = 0;
  std::uint32_t fIDFils = 0;
  std::uint32_t fNbUtilisation = 0;
  std::int16_t fReserve = 0;
  std::uint16_t fCalque = 0;
  std::uint32_t fNumPlan = 0;
  std::uint32_t fFlag = 0;
  std::uint32_t fNaissance = 0;
  std::uint32_t fDeces = 0;
  std::uint8_t fOption1 = 0;
  std::uint8_t fOption2 = 0;
  std::int32_t fReference = 0;
  std::uint32_t fIndexGL = 0;
  std::uint32_t fIndexGreenGL = 0;
  BaseDD* fBase = nullptr;
  DFlag fDrawingFlag;

private:
  void UnlinkFrom(std::uint32_t parentID, bool asFather);
  // The recursive family walks; budget is the number of elements they may still visit.
  std::uint32_t CountFamily(std::uint32_t& budget) const;
  std::uint32_t SizeFamily(std::uint32_t& budget) const;
  void ModifyFamily(TMatrice4* m, std::uint8_t mode, std::uint32_t& budget);
  void KillFamily(std::uint32_t stamp, std::uint32_t& budget);
  void SetLayerFamily(std::uint16_t layer, std::uint32_t& budget);
  void SetDrawingFamily(std::uint16_t n, std::uint8_t on, std::uint32_t& budget);
  void MarkFamily(std::uint32_t& budget);
  void DropFamilyHistories(std::uint32_t stamp, std::uint32_t& budget);

  static Table* gCloneTable;
};

// A byte copy of an element record, kept aside while an edit that may fail works on it.
class ElemRecordCopy {
public:
  explicit ElemRecordCopy(const ElemBase* e);
  ElemBase* Get() { return reinterpret_cast<ElemBase*>(fWords.data()); }
  // Puts the edited copy back over the record it was taken from.
  void CopyBackTo(ElemBase* e) const;

private:
  std::uint32_t fSize;
  std::vector<std::uint64_t> fWords;
};
