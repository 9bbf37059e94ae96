// The library accessory: what 3-D accessories, frames and 2-D symbols share of their library link.
#pragma once

#include "database/BddListe.h"
#include "database/Element3D.h"
#include "drawing/AccessoireTrace.h"

#include <cstdint>

class Liste;

// An element that places one entry of a library list of its database at an origin; never made by
// itself. It keeps the entry number only and asks the list for the library database on each use.
class Accessoire : public Element3D, public ElemBibliotheque, public AccessoireTrace {
public:
  // Bytes the accessory part adds to the Element3D part of a record.
  static constexpr std::int32_t kDiskSize = Element3D::kDiskSize + 28;
  // A frame (3-D kind) or a 2-D symbol: the frame library list for the 3-D kind.
  static constexpr std::uint32_t kHuisserie = 0x80000000;

  Accessoire();

  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override { total += kDiskSize; }
  // The origin through the database's point mapping.
  void GetOrigine(XPoint3* p) const override;
  // Copies the entry the element places into its own database's list of the same kind (after the
  // layer), and places the copy; 1 when it cannot be added.
  void MajListeAnnexe(BaseDD* source) override;

  // Angle about the vertical: degrees for the 3-D kind, radians for the 2-D kind.
  double GetOrientation() const override = 0;
  virtual bool IsImageExt() const { return false; }
  virtual bool IsImagePDF() const { return false; }
  std::filesystem::path GetURLFromImageExt() const override { return {}; }
  // The library database of the entry, null when the entry is missing or cannot be loaded.
  BaseDD* GetAccBase() override;

  std::int16_t IAccessoire(BaseDD* base, ElemParam* param, std::uint32_t entry);
  std::uint32_t GetBibID() const override { return fBibID; }
  void SetBibID(std::uint32_t entry) { fBibID = entry; }
  void SetOrigine(XPoint3 const* p) { fOrigine = *p; }
  XPoint3 const& GetStoredOrigine() const { return fOrigine; }

  // Records of the library database; every GetElem that answers a record is balanced by Libere.
  std::uint32_t GetNbElem();
  ElemBase* GetElem(std::uint32_t i);
  void Libere();

  // What the drawing reads of an accessory.
  std::uint32_t GetFlagElem() const override { return GetFlag(); }
  BaseDD* GetBaseTrace() const override { return fBase; }
  bool GetEncombrementTrace(XPoint3& min, XPoint3& max) const override { return GetEncombrement(&min, &max) != 0; }
  double GetEchelle() const override { return 1.0; }
  std::int16_t GetPage() const override { return 0; }
  std::vector<XPoint3> GetClipPolygone() const override { return {}; }

protected:
  // The library list the element's kind places from in base: the frame list for a 3-D frame, the
  // object list otherwise; the 2-D kind answers its symbol list.
  virtual Liste* ListeBibliotheque(BaseDD* base) const;

  std::uint32_t fBibID = 0;
  XPoint3 fOrigine;
};
