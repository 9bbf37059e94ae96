// The two-dimensional symbol: a drawing of a library document or an image file, placed by origin,
// scale and angle, optionally cut by a clip frame, and carrying its content in its own database.
#pragma once

#include "database/AccessoireServices.h"
#include "elements/building/Accessoire.h"
#include "elements/building/ClipAccessoire2D.h"
#include "foundation/BDate.h"

#include <cstdint>
#include <filesystem>
#include <functional>

class TMatrice4;

// A 2-D symbol, element type 0x20000011 (older layouts 17 and 0x10000011). Its content lives in a
// sub-database it owns alone: a copy of a plan drawing of the library, or the visible result of a
// hidden-line run, written inside its record so that a document shows it without the library.
class Accessoire2D : public Accessoire, public ElemSymbole2D {
public:
  // Bytes of the symbol's fixed fields after the accessory part (two doubles, six shorts, a double).
  static constexpr std::int32_t kDiskSize = Accessoire::kDiskSize + 36;
  static constexpr std::uint32_t kType030300 = 17;
  static constexpr std::uint32_t kType040600 = 0x10000011;
  static constexpr std::uint32_t kTagDRAR = 0x44524152;
  // Sub-databases read inside sub-databases at most; deeper blocks are skipped.
  static constexpr std::int32_t kMaxImbrication = 4;

  // Flags of this kind (0x80000000 on every symbol, 0x4000000 the clip frame: Accessoire and
  // AccessoireTrace).
  static constexpr std::uint32_t kOptionA = 0x40000000;
  static constexpr std::uint32_t kOptionB = 0x20000000;
  static constexpr std::uint32_t kRecalculAuto = 0x10000000;
  static constexpr std::uint32_t kClipFixe = 0x1000000;

  // Construction-history commands.
  enum Commande : std::uint32_t { kCreaAcces2D = 2100, kCreaAcces2DFit = 2105 };

  Accessoire2D();
  // Destroys the sub-database.
  ~Accessoire2D() override;

  std::int16_t EClone(Liste* copy) override;
  std::uint32_t GetType() const override { return elemtype::kAccessoire2D; }
  // The property dialog: library entry, the controls of its kind, scale about the box centre.
  std::int16_t Edit(TKuvDoc* doc) override;
  void GetName(char* name) override;
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;
  void GetVElemParam(ElemParam* param) override;
  std::uint32_t GetEpaisseur() const override { return std::uint32_t(std::int32_t(fEpaisseur)); }
  std::uint32_t GetTexture() const override { return fTexture; }
  void SetTexture(std::uint32_t v) override;
  void SetEpaisseur(std::uint32_t v) override;
  std::int32_t DoExplosion(ProcAction& pa) const override;
  void Trace(TDessin* d) override;
  void TraceGL(ProcDessin* p) override;
  std::int16_t CalculEncombrement() const override;
  std::int16_t ModifierElem(TMatrice4* m, std::uint8_t force) override;
  double DistPtElem(XPoint3* p) override;
  Historique* GetHistoriquePos() override
  {
    return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + sizeof(Accessoire2D));
  }
  std::int16_t ExecuteHisto(Historique* h) override;
  std::int16_t GetPt(XPoint3* p, std::uint32_t n) const override;
  std::int32_t CoinProche(XPoint3* p) override;
  XPoint3* PointProche(XPoint3* p) override;
  void Tuer(std::uint32_t stamp) override;
  void MakeCln(ElemBase* dest) override;

  double GetOrientation() const override { return fOrientation; }
  bool IsImageExt() const override { return !GetURLFromImageExt().empty(); }
  bool IsImagePDF() const override;
  std::filesystem::path GetURLFromImageExt() const override;
  BaseDD* GetAccBase() override;
  // Forgets the sub-database without destroying it: the caller takes it over.
  void SetAccBaseToNull() { fSousBase = nullptr; }

  // What the drawing reads.
  double GetEchelle() const override { return fEchelle; }
  std::int16_t GetPage() const override { return fDessin; }
  std::vector<XPoint3> GetClipPolygone() const override;

  // Older layouts: type 17 (three shorts, no texture, thickness or date) and type 0x10000011 (no
  // date and no sub-database); both read the clip frame when flagged.
  std::int16_t Read030300(TKuvFile* file);
  std::int16_t Read040600(TKuvFile* file);

  // Library entry, flag 0x80000000; a count of 4 gives a clip frame of four zero corners, 0 none.
  void IAccessoire2D(BaseDD* base, ElemParam* param, std::uint32_t entry, std::uint32_t count);
  ClipAccessoire2D* GetClipAccessoire2D() { return Is(kClipPolygone) ? &fClip : nullptr; }
  ClipAccessoire2D const* GetClipAccessoire2D() const { return Is(kClipPolygone) ? &fClip : nullptr; }
  // The occluder list of the clip frame seen from the eye, in the caller's buffer; null without one.
  EqListe* GetEClip(PVec3 const& eye, char* buffer) const;

  void SetEchelle(double scale) { fEchelle = scale; }
  void SetOrientation(double radians) { fOrientation = radians; }
  std::int16_t GetDessin() const { return fDessin; }
  void SetDessin(std::int16_t n) { fDessin = n; }
  std::int16_t GetListe2() const { return fListe2; }
  std::int16_t GetReglageCalque() const { return fReglageCalque; }
  void SetReglageCalque(std::int16_t n) { fReglageCalque = n; }
  BDate const& GetDateCalcul() const { return fDate; }
  // The sub-database as it is, without making one.
  BaseDD* GetSousBase() const { return fSousBase; }

  // A new empty sub-database of the kind a symbol holds (no owner, no undo, no library lists);
  // null when it cannot be made.
  static BaseDD* GetNewAccBase();
  // A new sub-database holding a copy of source; null for none or when it cannot be made.
  static BaseDD* CloneSousBase(BaseDD* source);
  // Placement of the sub-database: origin + R(orientation)(scale p); identity without sub-database.
  void GetMatriceTrans(TMatrice4* m) const;

  // Content and history (Accessoire2DHisto.cpp).
  // Whether the named drawing of the library document is a computed one.
  bool UsePers() const;
  // Fills the sub-database from the library document: a copy of a plan drawing, or the engine's run;
  // makes the sub-database first when there is none. Answers what came of it.
  Recalcul RecalculPers() const override;
  bool EstImage() const override { return IsImageExt(); }
  // Fits the content into the clip frame: 0, or -1 without frame, content or size.
  std::int16_t FitToClip();
  // Whether a reference may be drawn at this scale: a number from 1/10 000 to 10 000.
  static bool EchelleValable(double scale);
  std::int16_t FCreaAcces2D(Historique* h);
  std::int16_t FCreaAcces2DFit(Historique* h);

protected:
  Liste* ListeBibliotheque(BaseDD* base) const override;

private:
  // Fields read by every layout, then those from type 0x10000011 on.
  std::int16_t ReadChamps(TKuvFile* file, bool complet);
  // The clip frame when flagged.
  std::int16_t ReadClip(TKuvFile* file);
  // The 'DRAR' block after the date.
  std::int16_t ReadSousBase(TKuvFile* file);
  std::int16_t WriteSousBase(TKuvFile* file);
  // The sub-database's placement, composed after the own database's matrix when that is in use.
  TMatrice4 MatricePlacement() const;
  // Draws the bounding box with line kind 0, thickness 0, in the selection colour when selected.
  void TraceBoite(TDessin* d);
  // Sets the sub-database's placement for the duration of visit, then restores it.
  void Place(BaseDD& sub, std::function<void()> const& visit) const;
  // The content's extent at origin 0 and scale 1 through the own database's matrix; false when
  // there is no content extent.
  bool EtendueContenu(XPoint3& lo, XPoint3& hi);
  // The width and height of the image file at 90 / 2.54 model units per pixel or PDF point; false
  // when it cannot be read.
  bool TailleImage(std::filesystem::path const& file, double& w, double& h) const;

  double fEchelle = 1.0;
  double fOrientation = 0.0;
  std::int16_t fDessin = 1;
  std::int16_t fReserve = 0;
  std::int16_t fListe2 = 0;
  std::int16_t fReglageCalque = 0;
  std::uint16_t fTexture = 0;
  std::int16_t fEpaisseur = 0;
  double fReserve2 = 0.0;
  BDate fDate;
  mutable BaseDD* fSousBase = nullptr;
  ClipAccessoire2D fClip;
};
