// The segment tools: segments between clicks with parallel copies and fixed lengths, chains joined
// at their corners, perpendiculars, parallels and tangents to picked elements; junctions of two
// segments, moved ends, and the trim of a segment between two others.
#pragma once

#include "tools/FonctionT.h"

#include <optional>
#include <vector>

class BaseDD;
class RaccordParam;
class SegParam;
class Segment3;

// Two clicks: a segment (1200), one of fixed length from click 1 (1205) or centred (1206), repeated
// as parallel copies; 1207 makes one copy beside the clicked line. Base of the other creation tools.
class FoncCrSeg : public FonctionT {
public:
  explicit FoncCrSeg(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // The parallel side 1 → 2 → 3 → 1.
  void SwapParam1() override;
  // Builds, records and adds one segment from a to b, with an undo snapshot when snapshot is 1:
  // its id, 0 when its history cannot be set up or run, -1 when no record can be reserved.
  std::int32_t TraiterSegment(const PntC& a, const PntC& b, std::uint8_t snapshot);
  // Copy i of the line p1-p2 across the working plane, by the settings' spacing, count and side.
  void SegmentParallele(const XPoint3& p1, const XPoint3& p2, XPoint3& q1, XPoint3& q2, std::int32_t i) const;

protected:
  SegParam* Settings() const;
  // Builds a segment with this history: the database locked and the segment answered, or null
  // with the database unlocked. The segment is reserved, not added.
  Segment3* ConstruitSegment(std::uint32_t command, const std::vector<PntC>& points,
                             const std::vector<double>& params) const;
  // Draws a scratch segment without texture or thickness, and abandons it.
  void TraceScratch(Segment3* s) const;
  // The copies to make: from first to count − 1.
  struct Copies {
    std::int32_t first = 0;
    std::int32_t count = 0;
  };
  Copies CopiesFaites(bool chain) const;
};

// Successive clicks: a chain of segments joined at their corners, ended by a double click (1201).
class FoncCrSegCh : public FoncCrSeg {
public:
  explicit FoncCrSegCh(std::uint32_t command);
  // A pending chain of two points or more is committed when the tool goes.
  void DoBeforeDelete(std::int16_t command) override;
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;

private:
  std::int16_t FinirChaine();
  std::vector<PntC> fChaine;
};

// A picked segment, then two clicks per segment: perpendicular (1202) or parallel (1203) to it.
class FoncCrSegPerPar : public FoncCrSeg {
public:
  explicit FoncCrSegPerPar(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  Segment3* CalculnewSegment(const PntC& p);

private:
  PntC fRef;
};

// A picked arc, then a click: the segment tangent to the arc ending at the click (1204).
class FoncCrSegTang : public FoncCrSeg {
public:
  explicit FoncCrSegTang(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  Segment3* CalculnewSegment(const PntC& p);

private:
  PntC fRef;
};

// Two picks: a T junction bringing the first segment's end onto the second element (1210), or an L
// junction bringing both ends to the corner of their lines (1211).
class FoncRaccordSeg : public FonctionT {
public:
  explicit FoncRaccordSeg(std::uint32_t command);
  bool AvecContrainte(XPoint2&) override { return false; }
  std::int16_t Do() override;
  // Records a junction between elements id1 and id2 as a modification record and runs it; the
  // record is added (with an undo snapshot when snapshot is 1) only when add is non-zero. Answers
  // 0, -1 when no record can be reserved, or the failure of the junction.
  static std::int16_t FaireRaccordSeg(std::uint32_t command, BaseDD* base, RaccordParam* param, std::uint32_t id1,
                                      std::int16_t end1, std::uint32_t id2, std::int16_t end2, std::uint8_t add,
                                      std::uint8_t snapshot);

private:
  std::int16_t fFin1 = 0;
  std::int16_t fFin2 = 0;
  std::uint32_t fId1 = 0;
  std::uint32_t fId2 = 0;
};

// A picked segment, then its end's new place: along its own line (1212), anywhere (1213), or
// with every segment end of the document at the same place (1214).
class FoncDeformerSeg : public FoncDeformer {
public:
  explicit FoncDeformerSeg(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
};

// Two clicks on the ends of two segments butting against a third: the third is opened between
// them and each remaining piece joined to its neighbour (1215).
class FoncTrimT : public FonctionT {
public:
  explicit FoncTrimT(std::uint32_t command);
  bool AvecSnapSpecial(std::uint32_t* mode) override;
  std::int16_t Do() override;
};
