// The text element: its record in both layouts, its history replay, its layout into lines, its frame
// box and attach points, its queries, drawing and explosion.
#pragma once

#include "elements/drafting/ElementTx.h"
#include "drawing/StyleTexte.h"
#include "drawing/TexteTrace.h"

#include <cstdint>
#include <string>
#include <vector>

class TAngle;

// A block of text placed in a plane of the model: an origin, a height vector and a width vector, a
// text style of the database, a paragraph width at which lines wrap and one of fourteen attach
// points. The text is held as UTF-16 and stored as Mac Roman.
class Texte : public ElementTx, public TexteTrace {
public:
  static constexpr std::uint32_t kTypeAncien = 13;
  // Units of the text buffer, the terminating 0 included.
  static constexpr std::size_t kTailleTexte = 2048;
  static constexpr std::size_t kLongueurMax = kTailleTexte - 1;
  // Bytes of the text's own fields before the stored characters.
  static constexpr std::int32_t kOwnDiskSize = 114;
  // The nominal size, in points, at which texts are laid out.
  static constexpr double kTailleMiseEnPage = 20.0;
  // The flag of a text whose height vector gives its character height.
  static constexpr std::uint32_t kHauteurPropre = 0x80000000;
  static constexpr std::int16_t kCadreRectangle = 2;
  static constexpr std::uint32_t kNbPoints = 14;

  // History commands.
  static constexpr std::uint32_t kUnPoint = 1400;
  static constexpr std::uint32_t kPointReference = 1401;
  static constexpr std::uint32_t kDeuxPoints = 1404;
  static constexpr std::uint32_t kDeuxPointsParagraphe = 1405;
  static constexpr std::uint32_t kEtiquettePiece = 1607;

  Texte();

  void SetOrigine(XPoint3 const* p) { fOrigine = *p; }
  void SetVecHauteur(XVecteur3 const* v) { fHauteur = *v; }
  void SetVecLargeur(XVecteur3 const* v) { fLargeur = *v; }
  XVecteur3 GetVecHauteurStocke() const { return fHauteur; }
  XVecteur3 GetVecLargeurStocke() const { return fLargeur; }
  void SetStyleIndex(std::uint32_t index) { fStyle = index; }
  std::uint32_t GetStyleIndex() const override { return fStyle; }
  void SetEncadrement(std::int16_t frame) { fEncadrement = frame; }
  std::int16_t GetEncadrement() const { return fEncadrement; }
  void SetAttachPt(std::int16_t attach);
  std::int16_t GetAttachPt() const { return fAttache; }
  void SetLargeurParagraphe(double width);
  double GetLargeurParagraphe() const { return fLargeurParagraphe; }
  // Keeps the first 2047 units.
  void SetTexte(std::u16string_view text);
  std::u16string GetTexte() const override;
  // The Mac Roman form; a character outside that set is '?'. The buffer must hold 2048 bytes.
  void GetCharTexte(char* buffer) const;
  std::string GetCharTexte() const;
  std::uint32_t Length() const;
  // Copies the text's style into style when it names a style of the database that is not deleted.
  void GetStyleTexte(StyleTexte& style) const override;
  void GetOrientation(TAngle& angle) const;
  void SetOrientation(TAngle& angle);

  // Reads a record stored under the older type code 13.
  std::int16_t Read240905(TKuvFile* file);

  // Layout: the widest line's width at the style's height and the number of lines; optionally each
  // line's width at 20 points and each line's first unit.
  void LargeurTexteNBLigne(double* width, std::uint32_t* lines, std::vector<double>* widths = nullptr,
                           std::vector<std::uint32_t>* starts = nullptr) const;
  // The frame box B0 (top-left), B1, B2, B3 after the attach shift and, when pos is given, the
  // fourteen attach positions; sets the drawing origin.
  void Get4Pt(XPoint3* box, XPoint3* pos) const;
  void GetParamDessin(StyleTexte& style, XPoint3& origin, XVecteur3& h, XVecteur3& w, double& pitch,
                      double& paragraph) const override;
  XPoint3 GetOrigineTrace() const;
  // Whether p lies inside the frame box.
  bool Contient(XPoint3 const* p) const;
  std::int32_t DoSkelette(ProcAction& p) const;
  // The frame's four corners.
  void GetContour(XPoint3* quad) const;

  // A text in a hidden-line run: one text face, never an occluder.
  std::int32_t ExactVisibleGlobal(EqListe& masks) override;
  bool IsInSight(Viseur& sight) override;
  XPoint3 GetPointProche(Viseur& sight) override;
  double DistanceOeil(Viseur& sight) override;
  double DistanceLat(Viseur& sight) override;
  std::uint64_t GetTailleSeg() const override;
  std::uint64_t GetTailleObj(PrmPers& prm) override;
  void CreeSeg(PrmPers& prm) const override;
  void CreeObj(PrmPers& prm) const override;
  void CreeObjOrient(PrmPers& prm) override { CreeObj(prm); }
  void CreeMasque(PrmPers&) const override {}
  void CreeObjMasque(PrmPers& prm) override { CreeObj(prm); }
  void CreeObjMasqueCoupe(PrmPers& prm) override { CreeObjCoupe(prm); }
  bool IsMasqueCoupe(PrmPers&) override { return false; }
  void CreeMasqueCoupe(PrmPers&) const override {}
  void CreeMasqueSansCoupe(PrmPers&) const override {}
  void CreeMasqueInterCoupe(PrmPers&, std::int32_t) const override {}
  void TraceSkelette(TDessin* d) const;
  std::int32_t DoExploseMultiline(ProcAction& p) const;

  std::uint32_t GetType() const override { return elemtype::kTexte; }
  // The property dialog: attributes, layout and the text itself.
  std::int16_t Edit(TKuvDoc* doc) override;
  void GetName(char* name) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;
  // The settings record must be a TexteParam.
  void GetVElemParam(ElemParam* param) override;
  std::int32_t DoExplosion(ProcAction& p) const override;
  std::int32_t CoupeGreen(TDessin* d) override;
  void Trace(TDessin* d) override;
  std::int16_t CalculEncombrement() const override;
  std::int16_t ModifierElem(TMatrice4* m, std::uint8_t mode) override;
  double DistPtElem(XPoint3* p) override;
  Historique* GetHistoriquePos() override;
  std::int16_t ExecuteHisto(Historique* h) override;
  std::int16_t GetPt(XPoint3* p, std::uint32_t n) const override;
  std::int32_t CoinProche(XPoint3* p) override;
  XPoint3* PointProche(XPoint3* p) override;
  void GetPlan(XPlan& plane, std::uint32_t) const override;
  void MajListeAnnexe(BaseDD* source) override;
  XVecteur3 GetNormal(std::uint32_t) const override;
  void GetOrigine(XPoint3* p) const override;

private:
  // The sizes of a layout through the database's mapping: character height, line pitch, text width.
  struct Mesures {
    double h = 0, s = 0, largeur = 0;
    std::uint32_t lignes = 1;
  };
  Mesures Mesurer(StyleTexte const& style) const;
  XPoint3 Mapped(XPoint3 p) const;
  XVecteur3 MappedVec(XVecteur3 v) const;
  double MappedLength(double length) const;
  // The common steps of the replay: the text placed at origin along the directions of the plane of
  // normal n, height high.
  void Placer(XVecteur3 const& n, XPoint3 const& origin, double height);
  // The style's height, or history parameter 1 for a text of its own height.
  double HauteurReplay(Historique* h, std::int16_t& code) const;
  std::int16_t FCreaTxt1Pt(Historique* h);
  std::int16_t FCreaTxtLTexte(Historique* h);
  std::int16_t FCreaTxt2Pt(Historique* h);
  std::int16_t FCreaTxtPiece(Historique* h);
  std::int16_t ReadCharacters(TKuvFile* file);

  std::uint8_t fVersion = 3;
  std::uint8_t fReserveOctet = 1;
  std::int16_t fAttache = 0;
  std::int16_t fEncadrement = 1;
  XPoint3 fOrigine;
  // Cache: where the first line is drawn from, valid with the box.
  mutable XPoint3 fOrigineTrace;
  // The layout imposes the style's height on the vectors of a text without its own height.
  mutable XVecteur3 fHauteur;
  mutable XVecteur3 fLargeur;
  std::uint32_t fStyle = 0;
  double fLargeurParagraphe = 0;
  double fReserveReel[2] = {};
  std::int32_t fReserveMot = 0;
  // Cache of the line layout, which a text's queries would otherwise redo each time: what it was
  // made from and what it gave. Not stored.
  struct MiseEnPageCache {
    bool valide = false;
    double h0 = 0, paragraphe = 0, hauteurStyle = 0;
    std::uint32_t style = 0;
    std::int16_t face = 0;
    double largeur = 0;
    std::uint32_t lignes = 1;
  };
  mutable MiseEnPageCache fCache;
  char16_t fTexte[kTailleTexte] = {};
};

// The attach point a reference point gives a text placed at origin in the plane of normal n (the
// reference lies on the side of the text's frame that the attach point names).
std::int16_t AttachPtDepuisReference(XPoint3 const& origin, XVecteur3 const& n, XPoint3 const& reference);
