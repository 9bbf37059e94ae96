// Texts: the distance query over many wrapped texts against the same number of segments, and their
// explosion into lines at two sizes to show how it scales. Texts are laid out by the Qt text service.
#include "database/BaseDD.h"
#include "database/StyleListes.h"
#include "drawing/ProcAction.h"
#include "elements/drafting/STxtListe.h"
#include "elements/drafting/Segment3.h"
#include "elements/drafting/Texte.h"
#include "platform/qt/GraphicsBackend.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>

namespace {

// 200 characters of words, wrapped at about 40 characters of the style's height.
std::u16string Paragraph(std::uint32_t seed)
{
  // Since 7 leaves 1 when divided by 6, the words come in table order starting at seed % 6, so
  // neighbouring texts begin with different words.
  static const char16_t* kWords[] = {u"wall ", u"door ", u"window ", u"stair ", u"room ", u"beam "};
  std::u16string text;
  while (text.size() < 200)
    text += kWords[(seed++ * 7) % 6];
  // The loop stops past the limit, so the tail is cut. With seed 0, six rounds of 33 characters
  // make 198, one more "wall " makes 203, and 200 are kept.
  return text.substr(0, 200);
}

// Builds a K directly in room obtained from the base, so the caller must not delete it. The sizes
// are set before IElemBase, and the caller fills the element in before handing it to
// AjouterElement.
template <class K>
K* Nouveau(BaseDD& base)
{
  void* place = base.GetNouveau(sizeof(K));
  auto* k = new (place) K;
  k->SetTaille(sizeof(K));
  k->SetTailleMax(sizeof(K));
  k->IElemBase(&base, nullptr);
  return k;
}

std::unique_ptr<BaseDD> Textes(std::uint32_t n)
{
  auto base = std::make_unique<BaseDD>();
  base->IBaseDD(nullptr, 0, 1);
  for (std::uint32_t i = 0; i < n; ++i) {
    Texte* t = Nouveau<Texte>(*base);
    // A grid of 100 per row: i = 250 lands at column 50, row 2, that is (3000000, 80000).
    const XPoint3 o(double(i % 100) * 60000, double(i / 100) * 40000, 0);
    const XVecteur3 h(0, 2540, 0), w(2540, 0, 0);
    t->SetOrigine(&o);
    t->SetVecHauteur(&h);
    t->SetVecLargeur(&w);
    t->SetStyleIndex(1);
    t->SetTexte(Paragraph(i));
    // Forty characters at half the 2540 height each give 50800, which stays inside the 60000
    // column pitch.
    t->SetLargeurParagraphe(40 * 2540 * 0.5);
    base->AjouterElement(t, 0, 0);
    base->Unlock();
  }
  return base;
}

std::unique_ptr<BaseDD> Segments(std::uint32_t n)
{
  auto base = std::make_unique<BaseDD>();
  base->IBaseDD(nullptr, 0, 1);
  for (std::uint32_t i = 0; i < n; ++i) {
    Segment3* s = Nouveau<Segment3>(*base);
    // Same grid as the texts, with a length close to their paragraph width, so both queries meet a
    // similar spread.
    const XPoint3 a(double(i % 100) * 60000, double(i / 100) * 40000, 0), b = a + XVecteur3(50000, 0, 0);
    s->SetPt1(&a);
    s->SetPt2(&b);
    base->AjouterElement(s, 0, 0);
    base->Unlock();
  }
  return base;
}

void DistanceOverAll(benchmark::State& state, BaseDD& base)
{
  // Falls in the grid cell of i = 202, whose origin is (120000, 80000), so the point exists among
  // the elements at both sizes.
  XPoint3 p(123456, 98765, 0);
  // An untimed pass, so that whatever an element prepares on its first query stays out of the
  // measurement. Ids start at 1 and include GetNbElem().
  for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
    XPoint3 q = p;
    base.GetElem(id)->DistPtElem(&q);
  }
  base.Unlock();
  for (auto _ : state) {
    double total = 0;
    for (std::uint32_t id = 1; id <= base.GetNbElem(); ++id) {
      // DistPtElem takes a pointer it may write through, so each query gets a fresh copy of p.
      XPoint3 q = p;
      total += base.GetElem(id)->DistPtElem(&q);
    }
    base.Unlock();
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * base.GetNbElem());
}

void BM_TexteDistPtElem(benchmark::State& state)
{
  std::unique_ptr<BaseDD> base = Textes(std::uint32_t(state.range(0)));
  DistanceOverAll(state, *base);
}
BENCHMARK(BM_TexteDistPtElem)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_Segment3DistPtElem(benchmark::State& state)
{
  std::unique_ptr<BaseDD> base = Segments(std::uint32_t(state.range(0)));
  DistanceOverAll(state, *base);
}
BENCHMARK(BM_Segment3DistPtElem)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// Counts what an explosion sends.
class Compte : public ProcAction {
public:
  std::int32_t ActionTxt(XPoint3 const&, XVecteur3 const&, XVecteur3 const&, double, double, const char*) override
  {
    ++lines;
    return 0;
  }
  std::uint64_t lines = 0;
};

void BM_TexteExplosion(benchmark::State& state)
{
  std::unique_ptr<BaseDD> base = Textes(std::uint32_t(state.range(0)));
  for (auto _ : state) {
    // A new counter each pass, so the count does not build up over iterations.
    Compte c;
    for (std::uint32_t id = 1; id <= base->GetNbElem(); ++id)
      base->GetElem(id)->DoExplosion(c);
    base->Unlock();
    benchmark::DoNotOptimize(c.lines);
  }
  // Items are texts, not the lines they explode into.
  state.SetItemsProcessed(state.iterations() * base->GetNbElem());
}
BENCHMARK(BM_TexteExplosion)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  // Qt picks its platform plugin while QGuiApplication is constructed, so this must come first;
  // offscreen needs no display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  platform::qt::InstallGraphicsBackend();
  RegisterStyleLists();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
