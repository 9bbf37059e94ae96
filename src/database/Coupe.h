// Cuts of solid geometry by a plane, and the named section definitions of a document.
#pragma once

#include "database/ViewParams.h"
#include "foundation/ListeTrier.h"
#include "foundation/XPlan.h"
#include "foundation/XPoint.h"

#include <cstdint>

class TKuvDoc;
class TKuvFile;

// One segment along which a cutting plane crosses a face of an element.
struct ElemSec {
  ElemSec() { Init(); }

  void Init();
  void Init(const XPoint3& start, const XPoint3& end, std::uint32_t id, std::int16_t face);

  XPoint3 fDebut;
  XPoint3 fFin;
  std::uint32_t fID;    // the element cut
  std::int16_t fFace;   // 0 to 3 a block's lateral faces, 4 its bottom, 5 its top; -1 none
};

// A cutting plane for drawing the working-plane cut of solids. Its own plane has a unit normal,
// so that the side tests' dead band (0.001 on the plane product) is a true distance.
class Section {
public:
  Section() = default;

  void Init(const XPoint3& origin, const XVecteur3& normal);

  // Cuts the closed polygon of n points: a vertex on the plane is kept, and each edge that crosses
  // the plane strictly between two vertices off it gives its crossing point. out must have room for
  // n points; answers how many were written.
  std::int32_t Coupe(std::int32_t n, const XPoint3* polygon, XPoint3* out) const;
  // Cuts a quadrilateral: when it gives exactly two points, segment becomes them with the element
  // and face given, and the answer is 1; otherwise 0 and segment is unchanged.
  std::int16_t Coupe(const XPoint3* quad, ElemSec& segment, std::uint32_t id, std::int16_t face) const;
  // Cuts the six faces of an eight-corner solid given by its four bottom and four top corners:
  // the lateral faces 0 to 3 (bottom k, bottom k+1, top k+1, top k), then the bottom (4) and the
  // top (5). Each face crossed writes the next segment, carrying the solid's identifier; answers
  // how many (0 to 6), and writes nothing when room is less than 6.
  std::int32_t Coupe(const XPoint3 (&bottom)[4], const XPoint3 (&top)[4], std::uint32_t id, ElemSec* segments,
                     std::int32_t room) const;

  // The same plane as a regular plane, its normal of length 1000.
  const XPlan& GetPlan() const { return fPlanBDD; }

private:
  XPlan fPlan;
  XPlan fPlanBDD;
};

// A named section definition: a name and the section settings a section run uses.
class ElemCoupe : public ElemListe {
public:
  static constexpr std::size_t kNameSize = 32;
  // Stored before the settings: the deleted mark, a spare byte and the name.
  static constexpr std::int32_t kHeadDiskSize = 34;
  // The name the user's new definition starts with.
  static constexpr const char* kNewName = "New cut";

  ElemCoupe();

  // Names the definition and takes a copy of the settings (the defaults when null); 0.
  std::int16_t IElemCoupe(const char* name, const CoupeParam* settings);

  void GetName(char* name) override;
  void SetName(const char* name) override;
  bool EstEffacable() override { return fEfface != 0; }
  std::int16_t Effacer() override;
  // The section dialog of the widget kit; non-zero when the user confirmed.
  std::int16_t Edit(TKuvDoc* doc);
  // The section dialog reached through the record base, with no document at hand.
  std::int16_t Edit() override { return Edit(nullptr); }
  std::int16_t Read(TKuvFile* file) override;
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;

  CoupeParam& GetCoupeParam() { return fParam; }

private:
  std::uint8_t fEfface;
  std::uint8_t fSpare;  // stored, always 0
  char fName[kNameSize];
  CoupeParam fParam;
};

// The section definitions of a document. Deleted definitions stay in place; compaction cuts them
// at the end only, so the identifiers that drawings and settings store stay valid.
class CoupeListe : public ListeTrier {
public:
  CoupeListe() = default;

  // Appends a definition; 0, or -1 when no record could be had.
  std::int16_t AddCoupeListe(const char* name, const CoupeParam* settings);
  // The user's new definition, starting from the document's section settings, or from those of
  // definition `perspectiveSection` (the one the perspective settings name) when it exists: named
  // "New cut" in the name dialog, it joins the list; when a definition not deleted already has that
  // name, the user may replace its settings (question 220). The identifier concerned, 0 when
  // cancelled, declined or no record could be had.
  std::uint32_t DialAddFrom(const CoupeParam& documentSettings, std::uint32_t perspectiveSection);
  // DialAddFrom with the section settings of the document's preferences and the definition its
  // perspective settings name (the default settings when the document has no preferences).
  std::uint32_t DialAdd(TKuvDoc* doc);
  // The same reached through the list base, with no document at hand.
  std::uint32_t DialAdd() override { return DialAdd(nullptr); }
  // Reads a section chunk after its tag; on a failure the list stays as it was.
  std::int16_t ReadListe(TKuvFile* file) override;
};
