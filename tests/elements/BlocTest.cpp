// The wall block: edge visibility, children and junction lookups, picking, the occluder test, drawing
// and explosion, and the byte form of wall-block and opening records.
#include "BlocStand.h"

#include "database/HexFixture.h"
#include "database/KuvDocFile.h"
#include "database/ElemParams.h"
#include "elements/ElementKinds.h"
#include "elements/building/Raccord.h"
#include "foundation/StreamBytes.h"
#include "elements/building/WallConversion.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersElem.h"
#include "platform/system/File.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>

using namespace blocstand;

namespace {

// Builds 100 x 200 x 300 boxes, most of them in a Stand, and checks what a block answers about its
// edges, children, corners, occlusion and stored bytes. Family lookups run through the database: a
// junction, mesh or opening names its block, and MiseAJourFamille must run on that block before
// the lookups. Test doubles take the place of the drawing and of the wall conversion and log what
// reaches them. The record tests pack the expected bytes by hand, so a layout change made to both
// reader and writer still shows.
const XPoint3 kA(0, 0, 0), kB(100, 200, 300);

using Pairs = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

// GetSegIndice returns how many of the twelve slots it filled, one slot per box edge. The slots
// from n onward stay uninitialised, so the loop must stop at n.
Pairs Indices(Bloc const& b)
{
  std::uint32_t from[12], to[12];
  const std::uint32_t n = b.GetSegIndice(from, to);
  Pairs pairs;
  for (std::uint32_t k = 0; k < n; ++k)
    pairs.push_back({from[k], to[k]});
  return pairs;
}

// Little-endian bytes of the Part's field types, packed by hand.
void PutDouble(streambytes::Bytes& out, double v)
{
  // Shifting the bit pattern puts the low byte first whatever the host's byte order, which copying
  // the memory of the double would not.
  const auto bits = std::bit_cast<std::uint64_t>(v);
  for (int i = 0; i < 8; ++i)
    out.push_back(std::uint8_t(bits >> (8 * i)));
}

// For example 0x3FFFF goes out as FF FF 03 00.
void PutWord(streambytes::Bytes& out, std::uint32_t v)
{
  for (int i = 0; i < 4; ++i)
    out.push_back(std::uint8_t(v >> (8 * i)));
}

// The solid's 200 bytes: corners interleaved B0, T0, B1, T1 ..., then two 32-bit words.
streambytes::Bytes SolidBytes(const std::vector<XPoint3>& c, std::uint32_t w1, std::uint32_t w2)
{
  // The vector must hold eight points, because c[i + 4] pairs each bottom corner with the top
  // corner above it. Eight corners of three 8-byte doubles make 192 bytes, and the two words bring
  // the total to 200.
  streambytes::Bytes out;
  for (int i = 0; i < 4; ++i)
    for (const XPoint3& p : {c[i], c[i + 4]}) {
      PutDouble(out, p.x);
      PutDouble(out, p.y);
      PutDouble(out, p.z);
    }
  PutWord(out, w1);
  PutWord(out, w2);
  return out;
}

// A mask list with its global member, whose first member hides what lies behind one plane.
struct Masque {
  // The list is built inside the object's own buffer, so a Masque must not be copied: the copy's
  // pointer would still lead into the first object's area. A null plane gives a list with no face
  // member.
  explicit Masque(XPlan const* plane)
  {
    list = PersElem::Placer<EqListe>(area, area + sizeof(area));
    list->Init(std::uint32_t(sizeof(area)), kCA);
    list->AjouteFixe(kPA);
    if (plane)
      list->AjouteFac(1, plane);
  }
  alignas(PersElem::kAlignement) unsigned char area[4096] = {};
  EqListe* list;
};

// The three junction classes name their initialisers differently. These overloads give them one
// name, so that the generic lambda in the junction test can call whichever fits its type.
void Init(RaccordT& j, BaseDD* base, std::uint32_t father, std::uint32_t mother, std::int16_t f1, std::int16_t f2)
{
  j.IRaccordT(base, nullptr, father, mother, f1, f2);
}
void Init(RaccordL& j, BaseDD* base, std::uint32_t father, std::uint32_t mother, std::int16_t f1, std::int16_t f2)
{
  j.IRaccordL(base, nullptr, father, mother, f1, f2);
}
void Init(Raccord0& j, BaseDD* base, std::uint32_t father, std::uint32_t mother, std::int16_t f1, std::int16_t f2)
{
  j.IRaccord0(base, nullptr, father, mother, f1, f2);
}

}  // namespace

TEST(BlocTest, BoxBlockShowsEveryEdgeUntilAFaceIsHidden)
{
  Bloc b(kA, kB);
  EXPECT_EQ(b.GetGenre(), 0);
  EXPECT_EQ(b.GetVisibilite(), 0x3FFFFu);
  // The pairs come out as the bottom ring, then the top ring, then the verticals, with corners 0-3
  // at the bottom and 4-7 above them.
  EXPECT_EQ(Indices(b), (Pairs{{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                               {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}));
  // Face 1 is bounded by corners 1, 2, 5 and 6. Hiding it clears the four bits of 0x262, and the
  // edges {1,2}, {5,6}, {1,5} and {2,6} leave the list.
  b.VisibiliteFaceOFF(1);
  EXPECT_EQ(b.GetVisibilite(), 0x3FFFFu & ~0x262u);
  EXPECT_EQ(Indices(b), (Pairs{{0, 1}, {2, 3}, {3, 0}, {4, 5}, {6, 7}, {7, 4}, {0, 4}, {3, 7}}));
  b.VisibiliteFaceON(1);
  // Face 4 is the bottom: its four edges are the low four bits, so 0x3FFFF becomes 0x3FFF0. Face 1
  // is shown again first, so that the two changes don't mix.
  b.VisibiliteFaceOFF(4);
  EXPECT_EQ(b.GetVisibilite(), 0x3FFF0u);
  // Face numbers outside the block, 6 and -2 here, leave the mask as it was.
  b.VisibiliteFaceON(6);
  b.VisibiliteFaceOFF(-2);
  EXPECT_EQ(b.GetVisibilite(), 0x3FFF0u);
  // VisibiliteIs wants all the bits asked for, so 0x1 alone doesn't satisfy 0x11.
  b.SetVisibilite(0x1);
  EXPECT_FALSE(b.VisibiliteIs(0x11));
  b.SetVisibilite(0x11);
  EXPECT_TRUE(b.VisibiliteIs(0x11));
}

TEST(BlocTest, InitialisersSetCornersKindAndTheFullMask)
{
  Stand s;
  std::vector<XPoint3> c = BoxCorners(kA, kB);
  Bloc made;
  // The eight corners lie in one vector, bottom four first, so &c[0] and &c[4] serve as the two
  // arrays of four. This initialiser sets 20 mask bits, where the two-point constructor sets 18.
  made.IBloc(&c[0], &c[4], &s.t.base, nullptr, 7);
  EXPECT_EQ(made.GetGenre(), 7);
  EXPECT_EQ(made.GetVisibilite(), 0xFFFFFu);
  EXPECT_TRUE(SameCorners(made, c));
  Bloc copy;
  // A non-zero index is set before copying to show that the copy takes the kind and the corners
  // but starts with index 0.
  made.SetIndexGL(12);
  copy.IBloc(made);
  EXPECT_EQ(copy.GetGenre(), 7);
  EXPECT_EQ(copy.GetIndexGL(), 0u);
  EXPECT_TRUE(SameCorners(copy, c));
  made.SetIndexGL(0);
  BlocParam settings;
  settings.fTran = 1;
  Bloc fromSettings;
  fromSettings.IBloc(&s.t.base, &settings);
  EXPECT_TRUE(fromSettings.Is(Bloc::kTransparent));
}

TEST(BlocTest, JunctionChildrenAreFoundFromTheSidesTheyJoin)
{
  Stand s;
  const std::uint32_t a = s.AddBox(kA, kB);
  const std::uint32_t b = s.AddBox(XPoint3(300, 0, 0), XPoint3(320, 200, 300));
  // The first argument serves for its type alone. Both blocks refresh their families after the
  // junction is added, since the lookups below are made from either side.
  auto junction = [&](auto kind, std::uint32_t father, std::uint32_t mother, std::int16_t f1, std::int16_t f2) {
    using J = decltype(kind);
    const std::uint32_t id = elemtest::Add<J>(s.t.base, [&](J& j) { Init(j, &s.t.base, father, mother, f1, f2); });
    s.B(father)->MiseAJourFamille(1);
    s.B(mother)->MiseAJourFamille(1);
    return id;
  };
  // The T joins face 1 of a to face 2 of b. The L has b as father and a as mother, and its face
  // codes 0x0103 and 0x0201 have the low bytes 3 and 1.
  const std::uint32_t tee = junction(RaccordT{}, a, b, 1, 2);
  const std::uint32_t ell = junction(RaccordL{}, b, a, 0x0103, 0x0201);
  const std::uint32_t butt = junction(Raccord0{}, a, b, 3, 0);
  ElemBase* found = nullptr;
  EXPECT_EQ(s.B(a)->GetEnfantRaccord(1, &found, 0), elemtype::kRaccordT);
  EXPECT_EQ(found->GetID(), tee);
  // From the mother's side a T junction is found when the last argument is 1, and not when it is
  // 0.
  EXPECT_EQ(s.B(b)->GetEnfantRaccord(2, &found, 0), 0u);
  EXPECT_EQ(s.B(b)->GetEnfantRaccord(2, &found, 1), elemtype::kRaccordT);
  EXPECT_EQ(found->GetID(), tee);
  // An L junction is found from either of its blocks, by the low byte of the face code.
  EXPECT_EQ(s.B(b)->GetEnfantRaccord(3, &found, 0), elemtype::kRaccordL);
  EXPECT_EQ(found->GetID(), ell);
  // Bits above the low byte of the face asked for are ignored, so 0x201 still means face 1. The L
  // also has low byte 1 on block a, yet the T is the one answered.
  EXPECT_EQ(s.B(a)->GetEnfantRaccord(1 + 0x200, &found, 0), elemtype::kRaccordT);
  EXPECT_EQ(s.B(a)->ExisteEnfantRaccord0(3, s.B(b), 0), 1);
  // The two faces are not interchangeable: the junction stored as 3 then 0 is not found when asked
  // for as 0 then 3.
  EXPECT_EQ(s.B(a)->ExisteEnfantRaccord0(0, s.B(b), 3), 0);
  (void)butt;
  // A block outside any database has no children. The earlier lookups left found pointing at a
  // junction, so the null below shows that a failed search resets it.
  Bloc lonely(kA, kB);
  EXPECT_EQ(lonely.GetEnfantRaccord(1, &found, 1), 0u);
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(lonely.ExisteEnfantRaccord0(1, s.B(b), 0), 0);
}

TEST(BlocTest, ColourAndRevivalReachTheChildren)
{
  Stand s;
  elemtest::EditsDouble edits;
  const std::uint32_t wall = s.AddBox(kA, kB);
  std::vector<std::uint32_t> meshes;
  for (std::int32_t face : {0, 2})
    meshes.push_back(elemtest::Add<elemtest::TestMesh>(s.t.base, [&](elemtest::TestMesh& m) {
      // The mesh names its father here, but the wall's lookups wait for MiseAJourFamille.
      m.SetIDPere(wall);
      m.face = face;
    }));
  const std::uint32_t opening = s.AddOuvHisto(wall, 1100, {HistoPoint::Pt({50, 0, 100})}, {40, 40, 40, 0});
  s.B(wall)->MiseAJourFamille(1);
  // Colouring the wall also colours its face meshes, which is read back on each mesh.
  s.B(wall)->SetCouleur(0x123456);
  for (std::uint32_t m : meshes)
    EXPECT_EQ(s.t.base.GetElem(m)->GetCouleur(1), 0x123456u);
  EXPECT_EQ(s.B(wall)->GetEnfantMultiFace(2)->GetID(), meshes[1]);
  EXPECT_EQ(s.B(wall)->GetEnfantMultiFace(4), nullptr);
  EXPECT_EQ(s.B(wall)->GetNbOuverture(), 1u);
  EXPECT_EQ(s.B(wall)->GetFirstOuverture()->GetID(), opening);
  // The wall and its three children are all marked killed, so that the single Ressuciter call on
  // the wall has to clear the flag on every one of them.
  for (std::uint32_t id : {wall, meshes[0], meshes[1], opening})
    s.t.base.GetElem(id)->FlagON(elemflag::kKilled);
  s.B(wall)->Ressuciter();
  for (std::uint32_t id : {wall, meshes[0], meshes[1], opening})
    EXPECT_FALSE(s.t.base.GetElem(id)->Is(elemflag::kKilled)) << id;
}

TEST(BlocTest, PickingTreatsTheInsideAndOneUnitAroundAsOnTheBlock)
{
  Stand s;
  Bloc* b = s.B(s.AddBox(kA, kB));
  struct Case {
    XPoint3 p;
    double distance;
  };
  // A point inside, or half a unit outside, is at distance 0. At 1.5 units outside the answer
  // jumps to 2e20 rather than giving the true distance.
  for (const Case& k : {Case{{50, 100, 150}, 0}, Case{{-0.5, 100, 150}, 0}, Case{{-1.5, 100, 150}, 2e20},
                        Case{{50, 100, 301.5}, 2e20}, Case{{500, 100, 150}, 2e20}}) {
    XPoint3 p = k.p;
    EXPECT_EQ(b->DistPtElem(&p), k.distance) << p.x << " " << p.z;
  }
  // The centre answers 26, beyond the eight corner indices. The point between is 100 from both
  // corner 0 and corner 1, and the lower index wins. The last point is about 14 from corner 6.
  XPoint3 centre(50, 100, 150), between(0, 100, 0), nearTop(100, 190, 290);
  EXPECT_EQ(b->CoinProche(&centre), 26);
  EXPECT_EQ(b->CoinProche8(&between), 0);
  EXPECT_EQ(b->CoinProche8(&nearTop), 6);
  EXPECT_EQ(b->PointProche(&centre), &centre);
}

TEST(BlocTest, ParamsOfAnExistingWallGoBackToTheSettings)
{
  Stand s;
  Bloc* b = s.B(s.AddBox(kA, kB));
  b->SetGenre(4);
  // The qualified call runs Element3D's own version, so the colour is set on the block without
  // going through an override.
  b->Element3D::SetCouleur(0xABCDEF);
  BlocParam settings;
  b->GetVElemParam(&settings);
  EXPECT_EQ(settings.fBlockKind, 4);
  // Height is measured along z, length along y and width along x for this box.
  EXPECT_EQ(double(settings.fHeight), 300.0);
  EXPECT_EQ(double(settings.fLength), 200.0);
  EXPECT_EQ(double(settings.fWidth), 100.0);
  EXPECT_EQ(std::uint32_t(settings.fColour), 0xABCDEFu);
}

TEST(BlocTest, OccluderHidesTheBlockWhenFewerThanFiveCornersShow)
{
  Stand s;
  Bloc b(kA, kB);
  // A one-plane member hides what lies behind its plane; the plane y = cut leaves the corners with
  // y above it visible.
  struct Case {
    double cut;
    bool hidden;
  };
  // The cut at -50 leaves all eight corners visible. Those at 100 and 150 leave the four at y =
  // 200, and 250 leaves none, so four visible corners still count as hidden.
  for (const Case& k : {Case{-50, false}, Case{100, true}, Case{150, true}, Case{250, true}}) {
    const XPlan plane(XPoint3(0, k.cut, 0), XVecteur3(0, 1, 0));
    Masque m(&plane);
    ASSERT_EQ(m.list->GetFirst()->ExactVoirP(XPoint3(0, k.cut + 10, 0)), kVI);
    EXPECT_EQ(b.IsIn(m.list), k.hidden) << k.cut;
  }
  // A slanted plane that leaves the four top and two bottom corners visible: six, not hidden.
  const XPlan slanted(XPoint3(0, 0, 150), XVecteur3(0, 1, 1));
  Masque six(&slanted);
  EXPECT_FALSE(b.IsIn(six.list));
  Masque none(nullptr);
  EXPECT_FALSE(b.IsIn(none.list));
  EXPECT_FALSE(b.IsIn(nullptr));
}

namespace {

// Records what a block hands the engine's conversion.
class ConversionDouble final : public WallConversion {
public:
  // The previous conversion is kept and put back by the destructor, so other tests find the
  // registration unchanged. fPrevious is declared last, so calls and answer already exist when
  // this object is registered.
  ConversionDouble() : fPrevious(WallConversionRegistration::Set(this)) {}
  ~ConversionDouble() override { WallConversionRegistration::Set(fPrevious); }
  std::int32_t DoSegFac34(Bloc const& block, ProcAction& pa) override
  {
    calls.push_back("segfac " + std::to_string(block.GetID()));
    pa.ActionPnt(XPoint3(1, 1, 1));
    return answer;
  }
  std::int32_t DoGreenSegFac34(Bloc const& block, ProcDessin&, XPlan const& plane) override
  {
    calls.push_back("green " + std::to_string(block.GetID()) + " " + std::to_string(int(plane.GetOrigine().z)));
    return 0;
  }
  std::vector<std::string> calls;
  std::int32_t answer = 0;

private:
  WallConversion* fPrevious;
};

}  // namespace

TEST(BlocTest, ExplosionGoesThroughTheEngineConversionThenTheOpenings)
{
  Stand s;
  ConversionDouble conversion;
  Bloc* b = s.B(s.AddBox(kA, kB));
  b->Element3D::SetCouleur(5);
  elemtest::RecordingProc pa;
  conversion.answer = 3;
  // The conversion's answer, 3, comes back as the result of the explosion. The first log entry is
  // the pen with the block's colour 5, ahead of anything the conversion sends.
  EXPECT_EQ(b->DoExplosion(pa), 3);
  EXPECT_EQ(conversion.calls, std::vector<std::string>{"segfac " + std::to_string(b->GetID())});
  ASSERT_GE(pa.log.size(), 1u);
  EXPECT_EQ(pa.log[0], "plume 0 0 5 0");

  // Drawn without selection: the visible edges only, bottom, top, then verticals.
  elemtest::RecordingProc pd;
  // Hiding face 1 takes four of the twelve edges away, leaving eight. The last one is the vertical
  // from corner 3 to corner 7, which ends at (100, 0, 300).
  b->VisibiliteFaceOFF(1);
  EXPECT_EQ(b->DoTrace(pd), 0);
  ASSERT_EQ(pd.segs.size(), 8u);
  EXPECT_TRUE(Near(pd.segs[0][0], XPoint3(0, 0, 0)));
  EXPECT_TRUE(Near(pd.segs[7][1], XPoint3(100, 0, 300)));
  // Without a drawing there is no working-plane cut.
  EXPECT_EQ(conversion.calls.size(), 1u);
}

TEST(BlocTest, RecordsMatchTheTableByteForByte)
{
  RegisterElementKinds();
  Stand s;
  struct Case {
    std::uint32_t type;
    std::uint32_t w1, w2;
  };
  for (const Case& k : {Case{elemtype::kBloc, 0xFFFFFFFE, 0x3FFFF}, Case{elemtype::kOuv, 0x12345678, 0x9ABCDEF0}}) {
    std::vector<XPoint3> c = BoxCorners(XPoint3(-1.5, 2.25, 1e6), XPoint3(100.125, -200, 3e-3));
    const ElemKind* kind = FindElemKind(k.type);
    ASSERT_NE(kind, nullptr);
    // Eight-byte words give the storage its alignment, and the extra word covers a size that is
    // not a multiple of 8. The element is built in place, so its destructor is called by hand and
    // the vector frees the memory.
    std::vector<std::uint64_t> storage(kind->size / 8 + 1);
    ElemBase* e = kind->build(storage.data());
    e->IElemBase(&s.t.base, nullptr);
    auto* solid = static_cast<BlocGeo*>(e);
    solid->SetPtBasHaut(&c[0], &c[4]);
    if (k.type == elemtype::kBloc) {
      // 0xFFFFFFFE becomes -2, so a negative kind has to survive the trip as well.
      static_cast<Bloc*>(e)->SetGenre(std::int32_t(k.w1));
      static_cast<Bloc*>(e)->SetVisibilite(k.w2);
    } else {
      static_cast<Ouv*>(e)->SetReserves(k.w1, k.w2);
    }
    // The qualified call writes just the Element3D part. Those bytes are taken as they are, and
    // the 200 bytes of the solid are checked against the hand-packed ones.
    streambytes::Bytes head = streambytes::Written([&](TKuvFile* f) { return static_cast<Element3D*>(e)->Element3D::Write(f); });
    streambytes::Bytes expected = head;
    streambytes::Append(expected, SolidBytes(c, k.w1, k.w2));
    EXPECT_EQ(streambytes::Written([&](TKuvFile* f) { return e->Write(f); }), expected);
    std::int32_t total = 0;
    e->DoNeedDiskSpace(total);
    EXPECT_EQ(total, 84 + 200);
    e->~ElemBase();

    // The hand-made record read through the registered kind, then written back unchanged.
    std::vector<std::uint64_t> again(kind->size / 8 + 1);
    ElemBase* read = kind->build(again.data());
    // The three leading words are read here because the registered reader starts after them. The
    // lambda holds read by reference, so it follows the pointer when a third element is built
    // below.
    auto readRecord = [&](TKuvFile* f) {
      std::int32_t words[3];
      std::int16_t err = 0;
      for (std::int32_t& w : words)
        err |= f->Read(&w);
      return std::int16_t(err | kind->read(read, f));
    };
    ASSERT_EQ(streambytes::ReadFrom(expected, readRecord), 0);
    EXPECT_TRUE(SameCorners(*static_cast<BlocGeo*>(read), c, 0));
    if (k.type == elemtype::kOuv) {
      EXPECT_EQ(static_cast<Ouv*>(read)->GetReserve1(), k.w1);
      EXPECT_EQ(static_cast<Ouv*>(read)->GetReserve2(), k.w2);
    }
    EXPECT_EQ(streambytes::Written([&](TKuvFile* f) { return read->Write(f); }), expected);
    read->~ElemBase();

    // Dropping six bytes removes the last word and half of the one before it. The leading words
    // still read without error, so the combined code is exactly the end-of-file error.
    streambytes::Bytes cut(expected.begin(), expected.end() - 6);
    std::vector<std::uint64_t> third(kind->size / 8 + 1);
    read = kind->build(third.data());
    EXPECT_EQ(streambytes::ReadFrom(cut, readRecord), platform::kFileEndOfFile);
    read->~ElemBase();
  }
}

namespace {

std::int16_t OpenDocument(const std::vector<std::uint8_t>& bytes, BaseDD& base)
{
  std::filesystem::path folder = std::filesystem::path(KUV_TEST_OUTPUT_DIR) / "building";
  std::filesystem::create_directories(folder);
  const auto path = folder / "wall-opening.kf01";
  // The stream is a temporary that closes at the end of this statement, so all the bytes are on
  // disk before the file is opened again.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  TKuvFile file('KF01', 'KUV1');
  file.Specify(path);
  EXPECT_EQ(file.OpenDataFork(platform::kReadPermission), 0);
  const std::int16_t err = ReadKuVDocument(&base, &file, nullptr);
  file.CloseFile();
  return err;
}

}  // namespace

TEST(BlocTest, HandMadeDocumentReadsAndWritesItsWallAndOpeningBackUnchanged)
{
  RegisterElementKinds();
  Stand s;
  const std::vector<std::uint8_t> fixture = HexFixture("kuvdoc/wall-opening.hex");
  BaseDD base;
  ASSERT_EQ(base.IBaseDD(nullptr, 0, 1), 0);
  ASSERT_EQ(OpenDocument(fixture, base), 0);
  ASSERT_EQ(base.GetNbElem(), 2u);
  auto* wall = dynamic_cast<Bloc*>(base.GetElem(1));
  auto* opening = dynamic_cast<Ouv*>(base.GetElem(2));
  ASSERT_NE(wall, nullptr);
  ASSERT_NE(opening, nullptr);
  EXPECT_TRUE(SameCorners(*wall, BoxCorners(kA, kB), 0));
  EXPECT_EQ(wall->GetGenre(), 3);
  EXPECT_EQ(wall->GetVisibilite(), 0x3FFFFu);
  EXPECT_EQ(wall->GetFirstOuverture(), opening);
  EXPECT_EQ(opening->GetReserve1(), 7u);
  EXPECT_EQ(opening->GetReserve2(), 0xFFFFFFFFu);
  // The opening spans the full 100 of the wall's width in x, 80 to 120 in y and 80 to 180 in z.
  // Its first corner is at y = 120, so its y order runs against the wall's.
  const std::vector<XPoint3> laid = {{0, 120, 80},  {0, 80, 80},  {100, 80, 80},  {100, 120, 80},
                                     {0, 120, 180}, {0, 80, 180}, {100, 80, 180}, {100, 120, 180}};
  EXPECT_TRUE(SameCorners(*opening, laid, 0));

  // Each record writes back its type and size and, after the element base whose flags the reader
  // updates, the bytes it was read from, history included.
  // The two records end the element chunk, before the closing tag.
  const std::size_t openingEnd = fixture.size() - 4, wallEnd = openingEnd - 404, data = wallEnd - 284;
  ASSERT_EQ(fixture[data - 12], 0x41);
  const streambytes::Bytes wallBytes(fixture.begin() + data, fixture.begin() + wallEnd);
  const streambytes::Bytes openingBytes(fixture.begin() + wallEnd, fixture.begin() + openingEnd);
  for (auto [e, stored] : {std::pair<ElemBase*, const streambytes::Bytes*>{wall, &wallBytes}, {opening, &openingBytes}}) {
    const streambytes::Bytes written = streambytes::Written([&](TKuvFile* f) { return e->WriteElemBase(f); });
    // The sizes must match first, because std::equal takes the length from the written bytes and
    // would run past a shorter stored record.
    ASSERT_EQ(written.size(), stored->size());
    // Bytes 0-7 are compared, bytes 8-83 are skipped, and the rest is compared to the end.
    EXPECT_TRUE(std::equal(written.begin(), written.begin() + 8, stored->begin()));
    EXPECT_TRUE(std::equal(written.begin() + 84, written.end(), stored->begin() + 84));
  }

  // The opening's replay against the wall gives the corners stored.
  EXPECT_EQ(opening->ExecuteHistos(), 0);
  EXPECT_TRUE(SameCorners(*static_cast<Ouv*>(base.GetElem(2)), laid, 1e-9));
  base.Unlock();
}
