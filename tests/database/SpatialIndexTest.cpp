// The grids over element boxes and spheres: the searches give the same answers with them as by a
// full scan.
#include "database/ChercherDoubles.h"
#include "database/ChercherFiltres.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <random>

using namespace cherchertest;
using elemtest::Add;
using elemtest::TestBase;

namespace {

// Coordinates on a coarse lattice, so that equal distances (ties) are frequent.
double Lattice(std::mt19937& rng, int extent)
{
  return double(std::uniform_int_distribution<int>(-extent, extent)(rng));
}

// A random database: segments and arcs of lattice ends, and elements at set distances, some
// without a box, some with a box spanning everything or an infinite one, some selected.
void Fill(BaseDD& base, std::mt19937& rng, int n, int extent)
{
  std::uniform_int_distribution<int> kind(0, 19);
  for (int i = 0; i < n; ++i) {
    const int k = kind(rng);
    std::uint32_t id = 0;
    if (k < 12) {
      XPoint3 a(Lattice(rng, extent), Lattice(rng, extent), Lattice(rng, 2));
      XPoint3 b = a + XVecteur3(Lattice(rng, 4), Lattice(rng, 4), 0);
      id = AddTrait(base, a, b, k % 3 == 0 ? elemtype::kCercle : elemtype::kSegment3);
    } else {
      id = Add<Tache>(base, [&](Tache& t) {
        t.lo = XPoint3(Lattice(rng, extent), Lattice(rng, extent), -1);
        t.hi = t.lo + XVecteur3(Lattice(rng, 3) + 3, Lattice(rng, 3) + 3, 2);
        t.dist = double(std::uniform_int_distribution<int>(0, 4)(rng));
        if (k == 12)
          t.boxed = false;
        if (k == 13)
          t.lo = XPoint3(-1e300, -1e300, -1e300), t.hi = XPoint3(1e300, 1e300, 1e300);
        if (k == 14)
          t.hi.x = std::numeric_limits<double>::infinity();
        if (k == 15)
          t.lo.y = std::numeric_limits<double>::quiet_NaN();
      });
    }
    if (k % 2 == 0)
      base.GetElem(id)->FlagON(elemflag::kSelected);
    base.Unlock();
  }
}

struct Answers {
  std::uint32_t one, first, second, point, pointIndex, picked;
  bool operator==(Answers const&) const = default;
};

Answers Ask(BaseDD& base, bool indexed, XPoint3 p, double tol, std::uint32_t mask, BaseDD::Filtre filter)
{
  base.SetRechercheIndexee(indexed);
  Answers a{};
  ElemBase* e = base.ChercherUn(&p, tol, mask, filter);
  a.one = e ? e->GetID() : 0;
  base.Unlock();
  ElemBase* f = nullptr;
  ElemBase* s = nullptr;
  base.ChercherDeuxSegCer(&p, &f, &s, tol, mask);
  a.first = f ? f->GetID() : 0;
  a.second = s ? s->GetID() : 0;
  base.Unlock();
  XPoint3 out;
  std::int16_t index = -1, face = 0, segment = 0;
  if (base.ChercherPt(&p, nullptr, &out, &a.point, &index, tol * 4))
    a.pointIndex = std::uint32_t(index);
  base.GetPtOnObj(&p, nullptr, &out, &a.picked, &face, &segment, tol, filter);
  return a;
}

}  // namespace

TEST(SpatialIndex, IndexedAndFullScansGiveTheSameAnswersTiesIncluded)
{
  const double tols[] = {0.0, 0.5, 1.0, 2.5, 40.0, 1e9};
  const BaseDD::Filtre filters[] = {nullptr, SegmentSeul, CercleSeul};
  int found = 0;
  VueDouble vue;
  KindsDouble kinds;
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    vue.perspective = seed % 3 == 0;
    vue.eye = XPoint3(-40, -25, 60);
    std::mt19937 rng(seed);
    TestBase t;
    const int extent = seed % 2 ? 30 : 200;
    Fill(t.base, rng, 300 + int(seed) * 150, extent);
    std::vector<XPoint3> points;
    for (int q = 0; q < 300; ++q)
      points.emplace_back(Lattice(rng, extent + 5) + (q % 3) * 0.5, Lattice(rng, extent + 5), Lattice(rng, 2));
    // All the questions by the full scan, then all through the grids (built once).
    std::vector<Answers> full;
    for (bool indexed : {false, true})
      for (int q = 0; q < 300; ++q) {
        XPoint3 const& p = points[std::size_t(q)];
        const double tol = tols[std::size_t(q) % std::size(tols)];
        const std::uint32_t mask = q % 4 == 0 ? elemflag::kSelected : 0;
        BaseDD::Filtre filter = filters[std::size_t(q / 7) % std::size(filters)];
        const Answers a = Ask(t.base, indexed, p, tol, mask, filter);
        if (!indexed) {
          full.push_back(a);
          found += a.one != 0 && a.point != 0 && a.picked != 0;
          continue;
        }
        ASSERT_EQ(a, full[std::size_t(q)]) << "query " << q << " at " << p.x << ", " << p.y << ", " << p.z
                                           << " tol " << tol;
      }
  }
  EXPECT_GT(found, 200) << "the queries must mostly find something to compare";
}

TEST(SpatialIndex, FollowsTheDatabaseWhenItChanges)
{
  TestBase t;
  const std::uint32_t s = AddTrait(t.base, {0, 0, 0}, {10, 0, 0});
  XPoint3 p(5, 0, 0), far(500, 0, 0);
  EXPECT_EQ(t.base.ChercherUn(&p, 1.0, 0, nullptr)->GetID(), s);
  t.base.Unlock();
  // A new element: the record count moved.
  const std::uint32_t s2 = AddTrait(t.base, {500, 0, 0}, {510, 0, 0});
  ASSERT_NE(t.base.ChercherUn(&far, 1.0, 0, nullptr), nullptr);
  EXPECT_EQ(t.base.GetElem(s2)->GetID(), s2);
  t.base.Unlock();
  // An element moved in place, then the database told: the modification count moved.
  auto* moved = static_cast<Trait*>(t.base.GetElem(s));
  moved->a = XPoint3(1000, 0, 0);
  moved->b = XPoint3(1010, 0, 0);
  moved->Modified();
  t.base.Unlock();
  t.base.Modified(1);
  XPoint3 there(1005, 0, 0);
  ElemBase* e = t.base.ChercherUn(&there, 1.0, 0, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->GetID(), s);
  t.base.Unlock();
  EXPECT_EQ(t.base.ChercherUn(&p, 1.0, 0, nullptr), nullptr);
}

namespace {

// One edit of a user, applied the same way to any database filled alike: a new element, an element
// moved (or its box lost or found, or hidden), an element killed, a kind changed into a wall or an
// opening, the selection erased and the records compacted (then new ones added), an undo or a
// redo. Edits that change records take an undo snapshot first, as the tools do.
void Edit(BaseDD& base, std::mt19937& rng, int extent)
{
  std::uniform_int_distribution<int> kind(0, 10);
  const std::uint32_t n = base.GetNbElem();
  const std::uint32_t id = std::uniform_int_distribution<std::uint32_t>(1, std::max<std::uint32_t>(n, 1))(rng);
  const XPoint3 a(Lattice(rng, extent), Lattice(rng, extent), Lattice(rng, 2));
  const XVecteur3 v(Lattice(rng, 6), Lattice(rng, 6), 0);
  switch (kind(rng)) {
  case 0:
  case 1:
    ASSERT_EQ(base.ReserveData(), 0);
    AddTrait(base, a, a + v, id % 2 ? elemtype::kCercle : elemtype::kSegment3);
    break;
  case 2:
  case 3:
  case 4: {
    ASSERT_EQ(base.ReserveData(), 0);
    ElemBase* e = base.GetElem(id);
    if (auto* t = dynamic_cast<Trait*>(e)) {
      t->a = a;
      t->b = a + v;
    } else if (auto* k = dynamic_cast<Tache*>(e)) {
      k->lo = a;
      k->hi = a + XVecteur3(std::fabs(v.x) + 1, std::fabs(v.y) + 1, 2);
      k->boxed = !k->boxed || id % 3 != 0;
    }
    if (e && id % 5 == 0)
      e->FlagOFF(elemflag::kNotHidden);
    if (e)
      e->Modified();
    base.Unlock();
    base.Modified(1);
    break;
  }
  case 5:
    ASSERT_EQ(base.ReserveData(), 0);
    if (ElemBase* e = base.GetElem(id)) {
      e->Tuer(base.GetNOFonc());
      if (auto* k = dynamic_cast<Tache*>(e); k && id % 2)
        k->type = id % 4 == 1 ? elemtype::kBloc : elemtype::kOuv;
    }
    base.Unlock();
    base.Modified(1);
    break;
  case 6:
    ASSERT_EQ(base.ReserveData(), 0);
    if (ElemBase* e = base.GetElem(id))
      e->FlagON(elemflag::kPickableSelected);
    base.Unlock();
    base.Effacer(1);
    base.Modified(1);
    break;
  case 10:
    // Records erased and compacted, then as many added, all before the next search: the new
    // records take identifiers the grids read before.
    ASSERT_EQ(base.ReserveData(), 0);
    for (std::uint32_t k = 0; k < 3; ++k)
      if (ElemBase* e = base.GetElem((id + k * 7) % std::max<std::uint32_t>(n, 1) + 1))
        e->FlagON(elemflag::kPickableSelected);
    base.Unlock();
    base.Effacer(1);
    for (int k = 0; k < 3; ++k)
      AddTrait(base, a + XVecteur3(k, 0, 0), a + v + XVecteur3(0, k, 0), elemtype::kSegment3);
    base.Modified(1);
    break;
  case 7:
  case 8:
    base.Undo(nullptr);
    break;
  default:
    base.Redo(nullptr);
    break;
  }
  base.Unlock();
}

}  // namespace

// The grids follow a run of edits element by element; after each edit every search answers as it
// does through grids built anew from the same records, and as the full scan does.
TEST(SpatialIndex, GridsKeptUpThroughEditsAnswerAsGridsBuiltAnew)
{
  VueDouble vue;
  KindsDouble kinds;
  int compared = 0;
  for (unsigned seed = 1; seed <= 3; ++seed) {
    SCOPED_TRACE(seed);
    vue.perspective = seed % 2 == 0;
    vue.eye = XPoint3(-40, -25, 60);
    const int extent = seed % 2 ? 40 : 150;
    std::mt19937 fillKept(seed), fillAnew(seed);
    TestBase kept, anew;
    Fill(kept.base, fillKept, 400, extent);
    Fill(anew.base, fillAnew, 400, extent);
    std::mt19937 queries(seed + 100);
    for (int step = 0; step < 40; ++step) {
      std::mt19937 editKept(seed * 1000 + unsigned(step)), editAnew = editKept;
      Edit(kept.base, editKept, extent);
      Edit(anew.base, editAnew, extent);
      ASSERT_EQ(kept.base.GetNbElem(), anew.base.GetNbElem());
      std::vector<XPoint3> points;
      for (int q = 0; q < 12; ++q)
        points.emplace_back(Lattice(queries, extent + 5) + (q % 3) * 0.5, Lattice(queries, extent + 5),
                            Lattice(queries, 2));
      auto ask = [&](BaseDD& base, bool indexed, int q) {
        return Ask(base, indexed, points[std::size_t(q)], q % 4 == 0 ? 0.5 : 3.0,
                   q % 5 == 0 ? elemflag::kSelected : 0, nullptr);
      };
      // The full scan turns the grids off, which lets them go: the next search builds them anew.
      std::vector<Answers> full;
      for (int q = 0; q < 12; ++q)
        full.push_back(ask(anew.base, false, q));
      for (int q = 0; q < 12; ++q) {
        const Answers built = ask(anew.base, true, q);
        const Answers followed = ask(kept.base, true, q);
        ASSERT_EQ(followed, built) << "step " << step << " query " << q << " at " << points[std::size_t(q)].x << ", "
                                   << points[std::size_t(q)].y;
        ASSERT_EQ(built, full[std::size_t(q)]) << "step " << step << " query " << q;
        compared += built.one != 0 || built.point != 0 || built.picked != 0;
      }
    }
  }
  EXPECT_GT(compared, 700) << "the queries must mostly find something to compare";
}

// An element whose box cannot be worked out yet (its stale box is refused, as an opening's before
// its wall is linked) and can be later, with nothing told to the database in between: the point
// searches through the grids still weigh it, as the full scan and grids built anew do. Only an
// element that refuses a box with none pending is left out of them.
TEST(SpatialIndex, AnElementWhoseStaleBoxIsRefusedIsStillWeighedOnceItHasOne)
{
  TestBase t;
  AddTrait(t.base, {0, 0, 0}, {10, 0, 0});
  const std::uint32_t late = Add<Tache>(t.base, [](Tache& k) {
    k.lo = XPoint3(100, 100, 0);
    k.hi = XPoint3(110, 110, 2);
    k.boxed = false;
  });
  t.base.GetElem(late)->FlagON(elemflag::kBoxStale);
  t.base.Unlock();
  XPoint3 p(105, 105, 1);
  t.base.SetRechercheIndexee(true);
  EXPECT_EQ(t.base.ChercherUn(&p, 1.0, 0, nullptr), nullptr) << "no box yet";
  t.base.Unlock();
  static_cast<Tache*>(t.base.GetElem(late))->boxed = true;
  t.base.Unlock();
  for (bool indexed : {true, false}) {
    SCOPED_TRACE(indexed ? "through the grids kept" : "by the full scan");
    t.base.SetRechercheIndexee(indexed);
    ElemBase* e = t.base.ChercherUn(&p, 1.0, 0, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->GetID(), late);
    t.base.Unlock();
  }
}

TEST(SpatialIndex, TheWallSearchAnswersAsAFullScanAmongJunctionsAndWallsOfEverySort)
{
  // Walls in cells, walls whose box spans everything (read by every question), walls that refuse
  // their box, and many elements of another kind that give none (as wall junctions do), all at
  // tied distances: the later wall must win whichever list of the grids holds it.
  int found = 0;
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 rng(seed);
    TestBase t;
    Fill(t.base, rng, 200, 30);
    std::uniform_int_distribution<int> sorte(0, 9);
    for (int i = 0; i < 600; ++i) {
      const int k = sorte(rng);
      Add<Tache>(t.base, [&](Tache& w) {
        w.type = k < 5 ? elemtype::kRaccordL : elemtype::kBloc;
        w.lo = XPoint3(Lattice(rng, 30), Lattice(rng, 30), -1);
        w.hi = w.lo + XVecteur3(Lattice(rng, 3) + 4, Lattice(rng, 3) + 4, 2);
        w.dist = double(std::uniform_int_distribution<int>(0, 2)(rng));
        w.boxed = k != 0 && k != 5;
        if (k == 6)
          w.lo = XPoint3(-1e300, -1e300, -1e300), w.hi = XPoint3(1e300, 1e300, 1e300);
      });
      t.base.Unlock();
    }
    auto pasUnMur = [](ElemBase* e) { return e->GetType() != elemtype::kBloc; };
    for (int q = 0; q < 200; ++q) {
      XPoint3 p(Lattice(rng, 33) + (q % 2) * 0.5, Lattice(rng, 33), 0);
      const double tol = q % 5 == 0 ? 0.0 : 1.5;
      std::uint32_t answers[3] = {};
      for (int way = 0; way < 3; ++way) {
        t.base.SetRechercheIndexee(way != 0);
        ElemBase* e = way == 2 ? t.base.ChercherUn(&p, tol, 0, std::function<bool(ElemBase*)>(pasUnMur))
                               : t.base.ChercherUn(&p, tol, 0, BlocSeul);
        answers[way] = e ? e->GetID() : 0;
        t.base.Unlock();
      }
      EXPECT_EQ(answers[1], answers[0]) << "wall search through the grids, query " << q;
      EXPECT_EQ(answers[2], answers[0]) << "search through the grids for any kind, query " << q;
      found += answers[0] != 0;
    }
  }
  EXPECT_GT(found, 200) << "the queries must mostly find a wall to compare";
}

namespace {

// A segment whose history, replayed, moves it 40 along x: as a kind rebuilding itself, it marks its
// box stale and tells nobody.
class TraitRejoue : public Trait {
public:
  TraitRejoue() { taille = tailleMax = sizeof(TraitRejoue); }
  Historique* GetHistoriquePos() override { return elemtest::After(this); }
  std::int16_t ExecuteHisto(Historique*) override
  {
    a.x += 40;
    b.x += 40;
    FlagON(elemflag::kBoxStale);
    return 0;
  }
};

// Where the edits below put what they make or move.
const XPoint3 kIci(3.5, -2.0, 0.0);

// The first segment from identifier from on that lies far from where the edits put things, so that
// moving it there changes the cells it is in.
Trait* PremierTrait(BaseDD& base, std::uint32_t from)
{
  for (std::uint32_t id = from; id <= base.GetNbElem(); ++id)
    if (auto* t = dynamic_cast<Trait*>(base.GetElem(id)); t && !dynamic_cast<TraitRejoue*>(t) && (t->a - kIci).Norme() > 20)
      return t;
  return nullptr;
}

void Vers(ElemBase* e, XPoint3 const& p)
{
  XPoint3 lo, hi;
  e->GetEncombrement(&lo, &hi);
  TMatrice4 m;
  m.InitTranslate(p.x - lo.x, p.y - lo.y, 0.0);
  e->ModifierElem(&m, 0);
}

// A search, after which the grids of a database that keeps them follow what came before.
void Chercher(BaseDD& base)
{
  XPoint3 p = kIci;
  base.ChercherUn(&p, 1.0, 0, nullptr);
  base.Unlock();
}

void Selectionner(BaseDD& base, std::uint32_t id)
{
  base.GetElem(id)->FlagON(elemflag::kPickableSelected);
  base.Unlock();
}

// Edits that move, replace, drop or renumber records by every way the database and the elements
// offer, each ending as a tool's does.
struct Edition {
  const char* name;
  void (*edit)(BaseDD& base);
};

const Edition kEditions[] = {
    {"a new element", [](BaseDD& b) { AddTrait(b, kIci, kIci + XVecteur3(6, 1, 0)); }},
    {"an element moved in place",
     [](BaseDD& b) {
       Vers(PremierTrait(b, 5), kIci);
       b.Unlock();
       b.Modified(1);
     }},
    {"a copy of a record, changed, assigned back over it",
     [](BaseDD& b) {
       Trait* t = PremierTrait(b, 9);
       Trait copy(*t);
       copy.a = kIci;
       copy.b = kIci + XVecteur3(0, 5, 0);
       copy.FlagON(elemflag::kBoxStale);
       *t = copy;
       b.Unlock();
       b.Modified(1);
     }},
    {"a record moved, searched, then its byte copy put back",
     [](BaseDD& b) {
       const std::uint32_t id = PremierTrait(b, 14)->GetID();
       const ElemRecordCopy before(b.GetElem(id));
       Vers(b.GetElem(id), kIci);
       b.Unlock();
       b.Modified(1);
       Chercher(b);
       before.CopyBackTo(b.GetElem(id));
       b.Unlock();
       b.Modified(1);
     }},
    {"a history replayed and stored back",
     [](BaseDD& b) {
       ASSERT_EQ(b.ExecuteHistorique(b.GetNbElem()), 0);
       b.Modified(1);
     }},
    {"the last record dropped and another added in its place",
     [](BaseDD& b) {
       b.SupprimeLastElement(b.GetNbElem());
       AddTrait(b, kIci, kIci + XVecteur3(-3, 4, 0));
     }},
    {"the last record dropped, searched, and another added in its place",
     [](BaseDD& b) {
       b.SupprimeLastElement(b.GetNbElem());
       Chercher(b);
       AddTrait(b, kIci, kIci + XVecteur3(-3, 4, 0));
     }},
    {"elements erased as the delete command does",
     [](BaseDD& b) {
       for (std::uint32_t id : {3u, 40u, 41u, 200u})
         Selectionner(b, id);
       b.Effacer(1);
       b.Modified(1);
     }},
    {"an element killed, the records compacted, as many added",
     [](BaseDD& b) {
       b.GetElem(7)->Tuer(b.GetNOFonc());
       b.Unlock();
       b.Compacter();
       AddTrait(b, kIci, kIci + XVecteur3(2, 2, 0));
     }},
    {"an element moved, then the records compacted below it before any search",
     [](BaseDD& b) {
       Vers(PremierTrait(b, 60), kIci);
       b.Unlock();
       b.GetElem(2)->Tuer(b.GetNOFonc());
       b.Unlock();
       b.Compacter();
       b.Modified(1);
     }},
    {"an element moved, searched, undone",
     [](BaseDD& b) {
       ASSERT_EQ(b.ReserveData(), 0);
       Vers(PremierTrait(b, 20), kIci);
       b.Unlock();
       b.Modified(1);
       Chercher(b);
       b.Undo(nullptr);
     }},
    {"an element moved, undone, searched, redone",
     [](BaseDD& b) {
       ASSERT_EQ(b.ReserveData(), 0);
       Vers(PremierTrait(b, 30), kIci);
       b.Unlock();
       b.Modified(1);
       b.Undo(nullptr);
       Chercher(b);
       b.Redo(nullptr);
     }},
    {"the records emptied and as many made again",
     [](BaseDD& b) {
       const std::uint32_t n = b.GetNbElem();
       b.Vider();
       for (std::uint32_t i = 0; i < n; ++i)
         AddTrait(b, kIci + XVecteur3(double(i % 7), double(i % 5), 0), kIci + XVecteur3(4, double(i % 3), 0));
       b.Modified(1);
     }},
};

}  // namespace

// After each way of changing the records, the grids kept up through the edit answer every search as
// grids built anew from the records left do, near the edit and away from it.
TEST(SpatialIndex, GridsFollowEveryWayRecordsChange)
{
  VueDouble vue;
  KindsDouble kinds;
  int found = 0, asked = 0;
  for (Edition const& edition : kEditions) {
    SCOPED_TRACE(edition.name);
    TestBase kept, anew;
    for (BaseDD* base : {&kept.base, &anew.base}) {
      std::mt19937 rng(7);
      Fill(*base, rng, 300, 30);
      elemtest::Add<TraitRejoue>(
          *base,
          [](TraitRejoue& t) {
            t.a = XPoint3(-40, 1, 0);
            t.b = XPoint3(-36, 1, 0);
            Historique* h = nullptr;
            t.GetNewHistorique(&h, 1, 0, 0);
          },
          std::uint32_t(Historique::Taille(0, 0)));
    }
    // Questions where the edits put things, and at an end of every segment, where one left.
    std::vector<XPoint3> points;
    for (int q = 0; q < 30; ++q)
      points.push_back(kIci + XVecteur3(q % 6 - 1.5, q / 6 - 1.0, 0.0));
    for (std::uint32_t id = 1; id <= kept.base.GetNbElem(); ++id)
      if (auto* t = dynamic_cast<Trait*>(kept.base.GetElem(id)))
        points.push_back(t->a);
    kept.base.Unlock();
    Chercher(kept.base);
    edition.edit(kept.base);
    edition.edit(anew.base);
    ASSERT_EQ(kept.base.GetNbElem(), anew.base.GetNbElem());
    // Grids an edit's own searches built are let go: the next search builds them from the records.
    anew.base.SetRechercheIndexee(false);
    for (std::size_t q = 0; q < points.size(); ++q) {
      const XPoint3 p = points[q];
      const double tol = q % 2 ? 0.5 : 2.0;
      // Segments only: elements of no shape of their own answer too many questions at once.
      const Answers followed = Ask(kept.base, true, p, tol, 0, SegmentSeul);
      const Answers built = Ask(anew.base, true, p, tol, 0, SegmentSeul);
      ASSERT_EQ(followed, built) << "query " << q << " at " << p.x << ", " << p.y;
      found += built.one != 0;
      ++asked;
    }
  }
  EXPECT_GT(found, asked / 2) << "the queries must mostly find something to compare";
}
