// Test stand-ins for element kinds, the element edits, the drawing and the display lists, and a
// helper that adds elements to a database the way tools do.
#pragma once

#include "database/BaseDD.h"
#include "database/DessinServices.h"
#include "database/Element3D.h"
#include "database/ElementEdits.h"
#include "database/Historique.h"
#include "drawing/ProcAction.h"
#include "foundation/XPlan.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace elemtest {

// The history place of a test kind: right after its own fields.
template <class K>
Historique* After(K* k)
{
  // K must be the object's full class. Called through a base class, sizeof would be too small and
  // the history would lie over the fields of the derived class. The block must have been reserved
  // with room for it, as Add does with its history argument.
  return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(k) + sizeof(K));
}

// A plain element with a settable box, points, segments and a scripted rebuild.
class BoxElem : public Element3D {
public:
  static constexpr std::uint32_t kType = 0x7001;
  // This counts the fields alone. Add overwrites both sizes after construction when there is room
  // for a history.
  BoxElem() { taille = tailleMax = sizeof(BoxElem); }
  std::uint32_t GetType() const override { return kType; }
  void GetName(char* name) override { std::strcpy(name, "BoxElem"); }
  std::int16_t CalculEncombrement() const override
  {
    // Answers 0 and leaves the stored box alone when the test gave none, 1 after storing lo and
    // hi.
    if (!hasBox)
      return 0;
    SetEncombrement(&lo, &hi);
    return 1;
  }
  Historique* GetHistoriquePos() override { return After(this); }
  std::int16_t ExecuteHisto(Historique* h) override
  {
    // Keeps the address only so that a test can compare it; it is not followed later, as the
    // history may have moved or gone by then. The element itself is not changed by a replay, and
    // the test picks the answer through replayAnswer.
    lastReplayArea = h;
    lastReplayFonction = h->GetNumFonction();
    return replayAnswer;
  }
  std::int16_t GetPt(XPoint3* p, std::uint32_t n) const override
  {
    // Points count from 0 here, unlike those of a history. Past the end the output is left
    // untouched. nbPoints must not exceed the 4 places of the array.
    if (n >= nbPoints)
      return -1;
    *p = points[n];
    return 0;
  }
  std::uint32_t GetNbSegment() const override { return nbSegments; }
  void GetSegment(std::uint32_t n, XPoint3& a, XPoint3& b) const override
  {
    // Segment n uses points 2n and 2n + 1, so segment 1 runs from points[2] to points[3]. The
    // index is not checked, and the array has room for two segments.
    a = points[2 * n];
    b = points[2 * n + 1];
  }
  std::int32_t DoExplosion(ProcAction& p) const override
  {
    p.ActionPlume(0, 0, GetCouleur(0), 0);
    // The ID travels as the x coordinate, so a recorded point tells which element was drawn:
    // element 7 sends (7, 0, 0).
    p.ActionPnt(XPoint3(double(GetID()), 0, 0));
    return 0;
  }
  std::int32_t DoExplosionGreen(ProcDessin& p) const override
  {
    // A y of 1 tells this path from DoExplosion: element 7 sends (7, 1, 0), and no pen is sent
    // before it.
    p.ActionPnt(XPoint3(double(GetID()), 1, 0));
    return 0;
  }

  bool hasBox = false;
  XPoint3 lo, hi;
  std::uint32_t nbPoints = 0;
  std::uint32_t nbSegments = 0;
  XPoint3 points[4];
  std::int16_t replayAnswer = 0;
  const void* lastReplayArea = nullptr;
  std::uint32_t lastReplayFonction = 0;
};

// Test kinds directly under each intermediate class.
class Kind3D : public Element3D {
public:
  Kind3D() { taille = tailleMax = sizeof(Kind3D); }
  // The type numbers of these three kinds are also spelled out in the hand-made records of
  // ElemRecordTest (01 71 00 00 is 0x7101), so both must change together.
  std::uint32_t GetType() const override { return 0x7101; }
};
class KindTE : public ElementTE {
public:
  KindTE() { taille = tailleMax = sizeof(KindTE); }
  std::uint32_t GetType() const override { return 0x7102; }
};
class KindTEB : public ElementTEB {
public:
  KindTEB() { taille = tailleMax = sizeof(KindTEB); }
  std::uint32_t GetType() const override { return 0x7103; }
};

// A segment: two ends.
class TestSegment : public ElementTE {
public:
  TestSegment() { taille = tailleMax = sizeof(TestSegment); }
  std::uint32_t GetType() const override { return elemtype::kSegment3; }
  Historique* GetHistoriquePos() override { return After(this); }
  std::uint32_t GetNbSegment() const override { return 1; }
  void GetSegment(std::uint32_t, XPoint3& a, XPoint3& b) const override
  {
    a = p1;
    b = p2;
  }
  std::int16_t GetPt(XPoint3* p, std::uint32_t n) const override
  {
    // End 0 is p1 and end 1 is p2; other numbers answer -1 and write nothing.
    if (n > 1)
      return -1;
    *p = n == 0 ? p1 : p2;
    return 0;
  }
  XPoint3 p1, p2;
};

// A wall block reduced to what junctions touch: a visibility word and an x range.
class TestBlock : public Element3D {
public:
  TestBlock() { taille = tailleMax = sizeof(TestBlock); }
  std::uint32_t GetType() const override { return elemtype::kBloc; }
  Historique* GetHistoriquePos() override { return After(this); }
  // Starts with the twelve lowest bits set; the edits double reads and replaces the word as a
  // whole.
  std::uint32_t visibility = 0xFFF;
  double xmin = 0.0;
  double xmax = 100.0;
};

// An arc through three points.
class TestArc : public ElementTEB {
public:
  TestArc() { taille = tailleMax = sizeof(TestArc); }
  std::uint32_t GetType() const override { return elemtype::kCercle; }
  // Needs three points that are not on one line, as they alone define the plane. The index is
  // ignored.
  void GetPlan(XPlan& plane, std::uint32_t) const override { plane.Init(start, middle, end); }
  XVecteur3 GetNormal(std::uint32_t) const override
  {
    // The order of the operands fixes the side: start (1,0,0), middle (0,1,0), end (-1,0,0) give
    // (-1,1,0) ^ (-2,0,0) = (0,0,2), which becomes (0,0,1). Swapping start and end turns the
    // normal round.
    XVecteur3 n = (middle - start) ^ (end - start);
    n.Normer(1.0);
    return n;
  }
  XPoint3 start, middle, end;
};

// A face mesh of a block.
class TestMesh : public Element3D {
public:
  TestMesh() { taille = tailleMax = sizeof(TestMesh); }
  std::uint32_t GetType() const override { return elemtype::kMultiFace; }
  std::int32_t face = 0;
};

// The element edits on the test kinds. Blocks: T moves xmax onto the mother's xmin; L succeeds
// when lFails is false, swapping nothing but recording the faces.
class EditsDouble final : public ElementEdits {
public:
  // Installs itself for its lifetime and keeps what was registered before, which the destructor
  // puts back. Doubles of the same service must therefore be destroyed in the reverse order of
  // their creation, and a copy would put the old one back a second time, hence the deleted copies.
  EditsDouble() : fPrevious(ElementEditsRegistration::Set(this)) {}
  ~EditsDouble() override { ElementEditsRegistration::Set(fPrevious); }
  EditsDouble(const EditsDouble&) = delete;
  EditsDouble& operator=(const EditsDouble&) = delete;

  std::int16_t Elargir(ElemBase*, XPoint3* p, double d, std::int16_t face, std::uint8_t option) override
  {
    // Doubles are written with six decimals, so face 1, option 0, distance 2.5 and a point at x =
    // 10 give "Elargir 1 0 2.500000 10.000000". The option is an 8-bit integer but prints as a
    // number. Only x of the point is recorded, and the element is left unchanged.
    calls.push_back("Elargir " + std::to_string(face) + " " + std::to_string(option) + " " + std::to_string(d) +
                    " " + std::to_string(p->x));
    return 0;
  }
  std::int16_t ForceLargeur(ElemBase*, double w, std::int16_t face) override
  {
    calls.push_back("ForceLargeur " + std::to_string(face) + " " + std::to_string(w));
    return 0;
  }
  std::int16_t ForceLargeurSym(ElemBase*, double w, std::int16_t face) override
  {
    calls.push_back("ForceLargeurSym " + std::to_string(face) + " " + std::to_string(w));
    return 0;
  }
  std::int16_t Dep4Faces(ElemBase*, XPoint3* a, XPoint3* b) override
  {
    calls.push_back("Dep4Faces " + std::to_string(a->x) + " " + std::to_string(b->x));
    return 0;
  }
  std::int16_t ChangeCoin(ElemBase*, XPoint3*, std::int16_t corner) override
  {
    calls.push_back("ChangeCoin " + std::to_string(corner));
    // The answer comes from blockAnswer, so a test can make this edit fail; the other edits that
    // only record their call answer 0.
    return blockAnswer;
  }
  std::int16_t RotFace(ElemBase*, double* angle, std::int16_t a, std::int16_t b) override
  {
    calls.push_back("RotFace " + std::to_string(*angle) + " " + std::to_string(a) + " " + std::to_string(b));
    return 0;
  }
  std::int16_t RotFace(ElemBase*, XPoint3*, std::int16_t a, std::int16_t b) override
  {
    // Recorded under a name of its own, so that a test can tell the overload taking a point from
    // the one taking an angle.
    calls.push_back("RotFaceToward " + std::to_string(a) + " " + std::to_string(b));
    return 0;
  }
  std::int16_t ForceFaceAng(ElemBase*, double* angle, std::int16_t a, std::int16_t b, std::uint8_t option) override
  {
    calls.push_back("ForceFaceAng " + std::to_string(*angle) + " " + std::to_string(a) + " " + std::to_string(b) +
                    " " + std::to_string(option));
    return 0;
  }
  // The casts in this class are unchecked: block edits must be given a TestBlock, segment edits a
  // TestSegment, arc and mesh queries a TestArc and a TestMesh.
  std::uint32_t GetVisibilite(ElemBase* block) override { return static_cast<TestBlock*>(block)->visibility; }
  void SetVisibilite(ElemBase* block, std::uint32_t word) override { static_cast<TestBlock*>(block)->visibility = word; }
  std::int16_t IntersectionBlocT(ElemBase* father, ElemBase* mother, std::int16_t, std::int16_t) override
  {
    // On failure the father is left as it was, unlike in the L case. On success only the father
    // changes: with x from 0 to 100 and a mother starting at 40, it ends at 40.
    if (tFails)
      return 0;
    static_cast<TestBlock*>(father)->xmax = static_cast<TestBlock*>(mother)->xmin;
    return 1;
  }
  std::int16_t IntersectionBlocL(ElemBase* a, ElemBase* b, std::int16_t* f1, std::int16_t* f2) override
  {
    // The reshaping happens on what it is given, even when it then reports failure.
    static_cast<TestBlock*>(a)->xmax = 555.0;
    // 555 marks a block that has been reshaped. After a failed L, a caller whose own blocks must
    // stay intact will find the mark in them unless it passed copies or restores them.
    static_cast<TestBlock*>(b)->xmin = 555.0;
    if (lFails)
      return 0;
    *f1 = lFace1;
    *f2 = lFace2;
    // The two faces are written only on success; after a failure the caller's variables keep their
    // earlier values.
    return 1;
  }
  void GetSegmentEnds(const ElemBase* s, XPoint3* a, XPoint3* b) override
  {
    *a = static_cast<const TestSegment*>(s)->p1;
    *b = static_cast<const TestSegment*>(s)->p2;
  }
  void SetSegmentEnds(ElemBase* s, XPoint3 const* a, XPoint3 const* b) override
  {
    static_cast<TestSegment*>(s)->p1 = *a;
    static_cast<TestSegment*>(s)->p2 = *b;
  }
  XVecteur3 GetDir(const ElemBase* s) override
  {
    // The length is kept, so the result is the full span from p1 to p2, not a unit vector.
    return static_cast<const TestSegment*>(s)->p2 - static_cast<const TestSegment*>(s)->p1;
  }
  bool IsCoherentSegment(const ElemBase* s) override
  {
    // A segment counts as coherent until its two ends coincide.
    return static_cast<const TestSegment*>(s)->p1 != static_cast<const TestSegment*>(s)->p2;
  }
  void Allonger(ElemBase* s, XPoint3 p, std::int16_t end) override
  {
    (end == 0 ? static_cast<TestSegment*>(s)->p1 : static_cast<TestSegment*>(s)->p2) = p;
  }
  // The outputs come as start, end, middle, while TestArc declares start, middle, end; all are the
  // same type, so a swap would compile unnoticed.
  void GetArcPoints(const ElemBase* arc, XPoint3* start, XPoint3* end, XPoint3* middle) override
  {
    *start = static_cast<const TestArc*>(arc)->start;
    *end = static_cast<const TestArc*>(arc)->end;
    *middle = static_cast<const TestArc*>(arc)->middle;
  }
  std::int32_t GetTypeMF(const ElemBase* mesh) override { return static_cast<const TestMesh*>(mesh)->face; }
  std::int16_t IntersectionElement(ElemBase*, ElemBase*, XPoint3* out) override
  {
    *out = intersection;
    // 7 is different from the 0 and 1 answered elsewhere in this class, so a test can see that the
    // value was passed through. The point is written on each call.
    return 7;
  }
  std::int32_t FInterDroite(ElemBase*, XPoint3&, XPoint3&, double* t, std::int32_t max) override
  {
    // Answers the number of values copied, not the number available: three entries in lineHits
    // with a max of 2 fill t[0] and t[1] and answer 2. The caller's array needs room for max
    // values.
    std::int32_t n = 0;
    for (double d : lineHits)
      if (n < max)
        t[n++] = d;
    return n;
  }

  // One line for each recorded edit, in call order. Intersections, segment edits and visibility
  // changes leave no line here; their effect shows in the elements or the outputs.
  std::vector<std::string> calls;
  std::int16_t blockAnswer = 0;
  bool tFails = false;
  bool lFails = false;
  std::int16_t lFace1 = 0;
  std::int16_t lFace2 = 0;
  XPoint3 intersection;
  std::vector<double> lineHits;

private:
  ElementEdits* fPrevious;
};

// Display lists handed out and deleted.
class ListsDouble final : public DisplayListServices {
public:
  // Registers and restores in the same way as EditsDouble.
  ListsDouble() : fPrevious(DisplayListRegistration::Set(this)) {}
  ~ListsDouble() override { DisplayListRegistration::Set(fPrevious); }
  ListsDouble(const ListsDouble&) = delete;
  ListsDouble& operator=(const ListsDouble&) = delete;
  // Counts up before answering, so the first name is 101 and the next 102. Names are not reused
  // after DeleteList.
  std::uint32_t GenList() override { return ++next; }
  // A list is noted when its recording starts; EndList leaves no trace, so a missing end can't be
  // seen from here.
  void NewList(std::uint32_t name) override { recorded.push_back(name); }
  void EndList() override {}
  void DeleteList(std::uint32_t name) override { deleted.push_back(name); }

  std::uint32_t next = 100;
  std::vector<std::uint32_t> recorded;
  std::vector<std::uint32_t> deleted;

private:
  DisplayListServices* fPrevious;
};

// A drawing that records what it is asked; not an OpenGL drawing unless told.
class DessinDouble final : public DessinServices {
public:
  DessinDouble() : fPrevious(DessinRegistration::Set(this)) {}
  ~DessinDouble() override { DessinRegistration::Set(fPrevious); }
  DessinDouble(const DessinDouble&) = delete;
  DessinDouble& operator=(const DessinDouble&) = delete;

  // The drawing pointer is ignored by each method of this class, and its state lives in the fields
  // below, shared by whatever drawings are passed.
  bool UseOpenGL(TDessin*) override { return openGL; }
  void BeginDrawing(TDessin*, std::uint8_t) override { calls.push_back("begin"); }
  void EndDrawing(TDessin*, BaseDD*) override { calls.push_back("end"); }
  std::int16_t SetWrMode(TDessin*, std::int16_t mode) override
  {
    // Answers the mode that was in force so that the caller can put it back. From the initial 1,
    // setting 3 answers 1 and records "mode 3"; restoring it records "mode 1".
    std::int16_t previous = wrMode;
    wrMode = mode;
    calls.push_back("mode " + std::to_string(mode));
    return previous;
  }
  void SelectPen(TDessin*, std::uint32_t lineType, std::uint32_t width, std::uint32_t colour) override
  {
    calls.push_back("pen " + std::to_string(lineType) + " " + std::to_string(width) + " " + std::to_string(colour));
  }
  void RestartDash(TDessin*) override { calls.push_back("dash"); }
  void DrawMarker(TDessin*, XPoint3 const* p, int kind, std::uint32_t) override
  {
    // Of the position only x is recorded, and the last argument is dropped.
    calls.push_back("marker " + std::to_string(kind) + " " + std::to_string(p->x));
  }
  void DrawBox(TDessin*, XPoint3 const& min, XPoint3 const& max) override
  {
    calls.push_back("box " + std::to_string(min.x) + " " + std::to_string(max.x));
  }
  void GetPlanTravail(TDessin*, XPoint3& origin, XVecteur3& normal) override
  {
    origin = planeOrigin;
    normal = planeNormal;
  }
  bool IsDirectMode(TDessin*) override { return directMode; }
  // Null until the test sets proc. The double does not own it, so it must outlive its use.
  ProcDessin* GetProcDessin(TDessin*) override { return proc; }

  bool openGL = false;
  bool directMode = false;
  std::int16_t wrMode = 1;
  XPoint3 planeOrigin;
  XVecteur3 planeNormal{0, 0, 1};
  ProcDessin* proc = nullptr;
  std::vector<std::string> calls;

private:
  DessinServices* fPrevious;
};

// A drawing visitor that records the primitives it receives as text.
class RecordingProc : public ProcDessin {
public:
  RecordingProc() : ProcDessin(nullptr, 3) {}
  void ActionPlume(std::uint32_t type, std::uint32_t width, std::uint32_t colour, std::uint32_t pattern) override
  {
    log.push_back("plume " + std::to_string(type) + " " + std::to_string(width) + " " + std::to_string(colour) + " " +
                  std::to_string(pattern));
  }
  std::int32_t ActionPnt(XPoint3 const& p) override
  {
    // Coordinates are cut toward zero, so 1.9 is recorded as 1 and -0.5 as 0; z is left out. Tests
    // should place their points at whole numbers.
    log.push_back("pnt " + std::to_string(int(p.x)) + " " + std::to_string(int(p.y)));
    return 0;
  }
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override
  {
    // Segments and circles go to lists of their own with full coordinates. Their order relative to
    // the pens and points in the log is therefore not kept.
    segs.push_back({a, b});
    return 0;
  }
  std::int32_t ActionCer(XPoint3 const& a, XPoint3 const& b, XPoint3 const& c) override
  {
    circles.push_back({a, b, c});
    return 0;
  }
  std::vector<std::string> log;
  std::vector<std::vector<XPoint3>> segs;
  std::vector<std::vector<XPoint3>> circles;
};

// A database started as documents start theirs.
struct TestBase {
  // Starting the base in the constructor lets a test call Add at once.
  TestBase() { base.IBaseDD(nullptr, 1, 1); }
  BaseDD base;
};

// Builds a K in a new record of `history` extra bytes the way tools do (reserve, construct,
// initialise, fill, add) and answers its ID. Element addresses held before the call become invalid.
template <class K>
std::uint32_t Add(BaseDD& base, const std::function<void(K&)>& fill = {}, std::uint32_t history = 0,
                  std::uint8_t undo = 0)
{
  // The history lies in the same block, right behind K, so its room must be asked for here; it
  // can't be taken from sizeof(K) later.
  const std::uint32_t size = std::uint32_t(sizeof(K)) + history;
  base.Unlock();
  void* place = base.GetNouveau(size);
  if (!place)
    return 0;
  K* k = new (place) K;
  // Must come after the construction, because the constructors of the test kinds set both sizes to
  // sizeof(K) and would hide the history room.
  k->SetTaille(size);
  k->SetTailleMax(size);
  k->IElemBase(&base, nullptr);
  // The element already has its sizes and its base when fill runs, so fill may create a history.
  // An empty function is skipped.
  if (fill)
    fill(*k);
  std::int16_t err = base.AjouterElement(k, undo, 0);
  base.Unlock();
  // The new element's ID is taken to be the element count after the addition: the fifth element
  // answers 5. 0 stands for failure, both here and when no place could be reserved.
  return err == 0 ? base.GetNbElem() : 0;
}

template <class K>
K* Get(BaseDD& base, std::uint32_t id)
{
  // The cast is unchecked, so K must be the kind the element was added with. The pointer holds
  // only until the next Add; keep the ID and fetch again.
  return static_cast<K*>(base.GetElem(id));
}

}  // namespace elemtest
