// The drawing operations of meshes, outlines and their fills, segments, point elements and texts.
#include "ElementTraceDoubles.h"

#include "drawing/TexteTrace.h"

namespace {

using Values = std::vector<double>;

// A mesh of one triangle, one quadrilateral, one segment and one segment of equal ends.
struct MultiFaceDouble : MultiFaceTrace {
  std::uint32_t flag = 0;
  std::uint32_t GetFlagElem() const override { return flag; }
  std::uint32_t GetCouleurTrace() const override { return 0xABCDEF; }
  std::uint32_t GetNbFacette3() const override { return 1; }
  void GetFacette3(std::uint32_t, XPoint3& a, XPoint3& b, XPoint3& c) const override
  {
    a = XPoint3(0, 0, 0);
    b = XPoint3(10, 0, 0);
    c = XPoint3(0, 10, 0);
  }
  std::uint32_t GetNbFacette4() const override { return 1; }
  void GetFacette4(std::uint32_t, XPoint3& a, XPoint3& b, XPoint3& c, XPoint3& d) const override
  {
    a = XPoint3(-30, -30, 0);
    b = XPoint3(-20, -30, 0);
    c = XPoint3(-20, -20, 0);
    d = XPoint3(-30, -20, 0);
  }
  std::uint32_t GetNbSegment() const override { return 2; }
  // Index 0 gives a segment from x = 40 to x = 60; any other index gives one whose two ends are
  // equal, to show that such a segment adds no line.
  void GetSegment(std::uint32_t i, XPoint3& a, XPoint3& b) const override
  {
    a = XPoint3(40, 0, 0);
    b = i == 0 ? XPoint3(60, 0, 0) : a;
  }
};

// An outline whose explosions only count themselves; its polygon is a square.
struct ContourDouble : ContourTrace {
  std::uint32_t flag = 0;
  bool avecStyle = false;
  StyleHachureTrace style;
  // When false, the outline stands for one that does not begin with plain points, such as an arc;
  // the brush fill is then expected not to happen.
  bool premierPoints = true;
  // The counters are mutable because the explosion methods that raise them are const.
  mutable int contours = 0;
  mutable int hachures = 0;
  mutable int motifs = 0;
  mutable int conversions = 0;

  std::uint32_t GetFlagElem() const override { return flag; }
  std::uint32_t GetCouleurTrace() const override { return 0x111111; }
  std::uint32_t GetCouleurInt() const override { return 0x222222; }
  bool HasBase() const override { return true; }
  // The style is written only when there is one; on a false answer the caller's structure stays as
  // it was.
  bool GetStyleHachure(StyleHachureTrace& s) const override
  {
    if (avecStyle)
      s = style;
    return avecStyle;
  }
  bool PremierSousElemPoints(std::uint32_t& n) const override
  {
    n = 4;
    return premierPoints;
  }
  bool Converti(std::vector<XPoint3>& polygone) const override
  {
    ++conversions;
    polygone = {XPoint3(-10, -10, 0), XPoint3(10, -10, 0), XPoint3(10, 10, 0), XPoint3(-10, 10, 0)};
    return true;
  }
  // The comma raises the counter and then answers 0, so the caller sees success although nothing
  // was exploded.
  std::int32_t DoExplosionContour(ProcAction&) const override { return ++contours, 0; }
  std::int32_t DoExplosionHachure(ProcAction&) const override { return ++hachures, 0; }
  std::int32_t DoExplosionPatVec(ProcAction&) const override { return ++motifs, 0; }
};

struct SegmentDouble : Segment3Trace {
  XPoint3 a, b;
  XPoint3 GetPt1() const override { return a; }
  XPoint3 GetPt2() const override { return b; }
};

struct PointDouble : PntBTrace {
  XPoint3 p;
  double force = 0;
  // Only index 0 names a point. Any other index answers -1, although the output is written all the
  // same.
  std::int16_t GetPt(XPoint3* out, std::uint32_t n) const override
  {
    *out = p;
    return n == 0 ? 0 : -1;
  }
  double GetForce() const override { return force; }
};

struct TexteDouble : TexteTrace {
  void GetStyleTexte(StyleTexte& s) const override
  {
    s.IStyleTexte("Cartouche", 5, 7, 1, 0, 1, 1, "Courier", "");
  }
  void GetParamDessin(StyleTexte& s, XPoint3& o, XVecteur3& h, XVecteur3& w, double& interligne,
                      double& paragraphe) const override
  {
    GetStyleTexte(s);
    o = XPoint3(0, 0, 0);
    // The null height keeps the text from being drawn, so the test can observe the change of style
    // without any stroke.
    h = XVecteur3(0, 0, 0);
    w = XVecteur3(1, 0, 0);
    interligne = 0;
    paragraphe = 0;
  }
  std::u16string GetTexte() const override { return u"ABC"; }
  std::uint32_t GetStyleIndex() const override { return 1; }
};

// Counts the faces the engine is asked to cut and fill.
class CompteFaces : public ClipVueServices {
public:
  struct Clip : HalfSpaceClip {
    // Points to the counter of the CompteFaces that made this clip, so no face may be traced once
    // that object is gone.
    int* faces;
    // Counts the face and draws nothing, so a face that went through the engine leaves no FillPath
    // on the port.
    void TraceFace(ListeClip, XPoint3 const (&)[4], std::uint32_t, TDessin*) override { ++*faces; }
  };
  CompteFaces() { previous_ = ClipVueRegistration::Set(this); }
  ~CompteFaces() override { ClipVueRegistration::Set(previous_); }
  CompteFaces(const CompteFaces&) = delete;
  CompteFaces& operator=(const CompteFaces&) = delete;
  // Each clip made here adds to the same counter, so the total does not depend on how many clips
  // the drawing asks for.
  std::unique_ptr<ClipVue> NewClipVue() override
  {
    auto clip = std::make_unique<Clip>();
    clip->faces = &faces;
    return clip;
  }
  int faces = 0;

private:
  ClipVueServices* previous_ = nullptr;
};

class DrawElementsTest : public VueTest {};

// Pass 0 draws faces and segments, pass 1 the segments alone, pass 2 the faces alone. An attached
// mesh loses its fills but keeps its segment, so in pass 2 it shows nothing; a simplified one
// trades its two fills for 3 + 4 = 7 lines.
TEST_F(DrawElementsTest, MeshDrawsFacesAndSegmentsByPassAndFlags)
{
  struct Case {
    std::int16_t passe;
    std::uint32_t flag;
    int remplissages;
    int lignes;
  };
  // The simplified faces draw their 3 + 4 sides as lines; the segment of equal ends never draws.
  const Case cases[] = {{0, 0, 2, 1},
                        {1, 0, 0, 1},
                        {2, 0, 2, 0},
                        {0, elemflag::kAttachedMesh, 0, 1},
                        {2, elemflag::kAttachedMesh, 0, 0},
                        {2, elemflag::kSimplified, 0, 7}};
  Make(false);
  for (const Case& c : cases) {
    MultiFaceDouble m;
    m.flag = c.flag;
    d_->SetPasse(c.passe);
    port_.Clear();
    d_->DrawMultiFace(m);
    EXPECT_EQ(Nombre("FillPath"), c.remplissages) << "pass " << c.passe << " flag " << c.flag;
    // A polyline of n points is stored as 2n numbers and draws n - 1 lines: a closed triangle
    // recorded as 4 points has 8 numbers, and 8 / 2 - 1 = 3.
    int lignes = 0;
    for (const Trait& t : Traits())
      for (const Values& l : t.lignes)
        lignes += int(l.size() / 2) - 1;
    EXPECT_EQ(lignes, c.lignes) << "pass " << c.passe << " flag " << c.flag;
    // Holds even for the attached mesh in pass 2, which has neither fill nor line: its empty path
    // is stroked too.
    EXPECT_EQ(Nombre("StrokePath"), 1) << "one path for the whole mesh";
  }
  for (const PortCall& c : port_.Named("SetFillColor"))
    EXPECT_EQ(std::uint32_t(c.values[0]), 0xABCDEFu);
}

TEST_F(DrawElementsTest, MeshFacesGoThroughTheEngineWhenTheViewHasAClip)
{
  // Registered before the drawing is made, so that whenever the drawing asks for its clip it
  // receives the counting one.
  CompteFaces compte;
  Make(false);
  MultiFaceDouble m;
  d_->SetPasse(2);
  d_->DrawMultiFace(m);
  // One triangle and one quadrilateral. TraceFace takes four points, so the triangle goes through
  // the same call as the quadrilateral.
  EXPECT_EQ(compte.faces, 2);
  EXPECT_EQ(Nombre("FillPath"), 0);
}

TEST_F(DrawElementsTest, OutlineFillFollowsItsFlagsAndHatchStyle)
{
  using S = StyleHachureTrace;
  struct Case {
    const char* name;
    std::uint32_t flag;
    bool avecStyle;
    std::uint8_t type;
    double mesure;
    bool premierPoints;
    int hachures, motifs, remplissages, contours;
    std::uint32_t couleurRemplissage;
  };
  constexpr std::uint32_t R = ContourTrace::kRempli;
  constexpr std::uint32_t V = ContourTrace::kContourVisible;
  constexpr std::uint32_t I = ContourTrace::kCouleurInterieure;
  // Hatching needs a spacing and a vector pattern needs a cell, or nothing fills the outline; a
  // missing style falls back to hatching. The inner colour takes precedence over the hatch style.
  // Simplified display keeps the outline alone, and selection adds the outline to the fill, in
  // both cases without kContourVisible.
  const Case cases[] = {
    {"no style hatches", R, false, 0, 0, true, 1, 0, 0, 0, 0},
    {"hatching", R | V, true, S::kHachure, 5, true, 1, 0, 0, 1, 0},
    {"hatching of no spacing", R | V, true, S::kHachure, 0, true, 0, 0, 0, 1, 0},
    {"vector pattern", R, true, S::kMotifVecteur, 5, true, 0, 1, 0, 0, 0},
    {"vector pattern of no cell", R, true, S::kMotifVecteur, 0, true, 0, 0, 0, 0, 0},
    {"brush", R, true, S::kMotifBrosse, 0, true, 0, 0, 1, 0, 0x333333},
    {"brush on an arc", R, true, S::kMotifBrosse, 0, false, 0, 0, 0, 0, 0},
    {"inner colour", R | I, true, S::kHachure, 5, true, 0, 0, 1, 0, 0x222222},
    {"unknown kind", R, true, 4, 5, true, 0, 0, 0, 0, 0},
    {"simplified", R | elemflag::kSimplified, true, S::kHachure, 5, true, 0, 0, 0, 1, 0},
    {"selected", R | elemflag::kSelected, true, S::kMotifBrosse, 0, true, 0, 0, 1, 1, 0x333333},
    {"outline only", V, true, S::kHachure, 5, true, 0, 0, 0, 1, 0},
  };
  Make(false);
  for (const Case& c : cases) {
    // A new double for each case, so its counters start at zero.
    ContourDouble o;
    o.flag = c.flag;
    o.avecStyle = c.avecStyle;
    o.style.type = c.type;
    o.style.espacement = c.mesure;
    // One measure serves as hatch spacing and as both sides of the pattern cell, so a single 0 in
    // the table makes either kind empty.
    o.style.largeurMotif = o.style.hauteurMotif = c.mesure;
    // Outline, interior, style and pen each have a different colour, so the fill colour recorded
    // by the port tells which of them was used.
    o.style.couleur = 0x333333;
    o.premierPoints = c.premierPoints;
    d_->SelectPen(0, 0, 0x444444);
    port_.Clear();
    d_->DrawContour(o);
    EXPECT_EQ(o.hachures, c.hachures) << c.name;
    EXPECT_EQ(o.motifs, c.motifs) << c.name;
    EXPECT_EQ(Nombre("FillPath"), c.remplissages) << c.name;
    EXPECT_EQ(o.contours, c.contours) << c.name;
    // Without a fill there may be no SetFillColor call, and back() on an empty list is undefined.
    if (c.remplissages > 0) {
      EXPECT_EQ(std::uint32_t(port_.Named("SetFillColor").back().values[0]), c.couleurRemplissage) << c.name;
    }
    EXPECT_EQ(d_->GetColor(), 0x444444u) << c.name << ": the pen is put back";
  }
}

TEST_F(DrawElementsTest, SegmentIsDrawnFromItsSmallerEnd)
{
  Make();
  SegmentDouble s;
  s.a = XPoint3(10, 0, 0);
  s.b = XPoint3(0, 0, 0);
  d_->DrawSegment3(s);
  ASSERT_EQ(port_.strokes.size(), 1u);
  // The ends are given from x = 10 to x = 0, so the stroke must start with s.b.
  Values attendu = Device(s.b);
  const Values fin = Device(s.a);
  attendu.insert(attendu.end(), fin.begin(), fin.end());
  EXPECT_EQ(port_.strokes[0][0], attendu);
}

TEST_F(DrawElementsTest, PointIsADotOrASquareWithARadius)
{
  Make();
  PointDouble p;
  p.p = XPoint3(5, 5, 0);
  d_->DrawPntB(p);
  ASSERT_EQ(port_.strokes.size(), 1u);
  // A dot is a line whose two ends are the same point.
  Values dot = Device(p.p);
  dot.insert(dot.end(), dot.begin(), dot.end());
  EXPECT_EQ(port_.strokes[0][0], dot);

  // At 1 : 2 the window reaches 100 units up: the whole mark is inside.
  XPoint2 origine(0, 0);
  // The mark's top is at 5 + 50 = 55, above the 50 units that the window reaches at full scale,
  // where the clip would shorten the stroke.
  ASSERT_EQ(d_->SetScale(&origine, 1, 2, 0), 0);
  port_.Clear();
  p.force = 50;
  d_->DrawPntB(p);
  ASSERT_EQ(port_.strokes.size(), 1u);
  // One polyline: the centre, the middle of the right side, then round the square from corner (55,
  // 55) back to it. The low corners are at 5 - 50 = -45.
  Values marque = Device(p.p);
  for (XPoint3 const& m : {XPoint3(55, 5, 0), XPoint3(55, 55, 0), XPoint3(-45, 55, 0), XPoint3(-45, -45, 0),
                           XPoint3(55, -45, 0), XPoint3(55, 55, 0)}) {
    const Values v = Device(m);
    marque.insert(marque.end(), v.begin(), v.end());
  }
  EXPECT_EQ(port_.strokes[0][0], marque);
}

TEST_F(DrawElementsTest, TextLeavesItsStyleAsTheDrawingsStyle)
{
  Make();
  TexteDouble t;
  // The drawing takes over the style even though the text itself is not drawn; the style read back
  // below comes from the drawing, not from t.
  d_->DrawTexte(t);
  StyleTexte s;
  d_->GetStyleTexte(s);
  char nom[40] = {};
  s.GetName(nom);
  EXPECT_STREQ(nom, "Cartouche");
  EXPECT_EQ(s.GetHauteurTexte(), 5);
  EXPECT_TRUE(port_.strokes.empty()) << "a null height vector draws nothing";
}

}  // namespace
