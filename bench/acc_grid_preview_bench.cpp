// The grid placing tool's preview after two clicks: a 100 x 100 grid of library boxes drawn into
// the offscreen view at one pointer move, against the same box edges drawn straight through the
// drawing, segment by segment, from corners computed beforehand.
#include "database/BaseDD.h"
#include "database/BddListe.h"
#include "database/ElemParams.h"
#include "database/KuvDocFile.h"
#include "database/Preference.h"
#include "drawing/TDessin.h"
#include "elements/building/Accessoire3D.h"
#include "elements/building/Bloc.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMatrice4.h"
#include "platform/system/FileName.h"
#include "tools/FoncAccessoire.h"
#include "tools/RegisterTools.h"

#include "PlanViewDocument.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <new>
#include <vector>

namespace {

// Copies of a 400-long, 200-wide object 1000 apart: 99 steps fit past the first copy, so each
// direction holds 100.
constexpr double kStep = 1000.0;
// 400 + 99 × 1000 = 99 400. Across, the object takes only 200, which leaves 99 200: still 99 whole
// steps, so the same span gives 100 copies both ways.
constexpr double kSpan = 400.0 + 99 * kStep;

// Builds a database holding one 400 x 200 x 200 box, writes it under a fixed name in the temporary
// directory and returns the path. Each Fixture calls it, so the file is written afresh for every
// benchmark run.
std::filesystem::path SaveLibrary()
{
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "kuv-acc-grid-bench.kf01";
  BaseDD library;
  library.IBaseDD(nullptr, 0, 1);
  XPoint3 bottom[4] = {{0, 0, 0}, {400, 0, 0}, {400, 200, 0}, {0, 200, 0}};
  XPoint3 top[4] = {{0, 0, 200}, {400, 0, 200}, {400, 200, 200}, {0, 200, 200}};
  ElemParam param;
  // The box is built in storage the database hands out, so it is never deleted here.
  auto* box = new (library.GetNouveau(sizeof(Bloc))) Bloc;
  box->SetTailleMax(sizeof(Bloc));
  box->SetTaille(sizeof(Bloc));
  box->IBloc(bottom, top, &library, &param, 0);
  box->CalculEncombrement();
  library.AjouterElement(box, 0, 0);
  library.Unlock();
  // Clears the file of an earlier run before CreateFile; when there is none, remove just returns
  // false.
  std::filesystem::remove(path);
  TKuvFile file('KF01', 'KUV1');
  file.Specify(path);
  file.CreateFile();
  file.OpenDataFork(platform::kWritePermission);
  WriteKuVDocument(&library, &file, false);
  file.CloseFile();
  return path;
}

struct Fixture : benchplan::PlanViewDocument {
  Fixture()
  {
    BaseDD* base = doc->GetBase();
    ElemBddListe entry;
    platform::TFileName name;
    name.IFileNameFromFile(SaveLibrary(), false, 0);
    entry.SetFileName(name);
    entry.SetPathKind(ElemBddListe::kAbsolute);
    base->GetAcc3Liste()->Ajouter(&entry);
    base->GetAcc3Liste()->Unlock();
    Acc3Param& settings = *doc->GetPreferences()->fAcc3Param;
    settings.fLibrary.Set(1);
    settings.fStepX.Set(kStep);
    settings.fStepY.Set(kStep);
    doc->GetPreferences()->fPrefSnap->IPrefSnap(0);
    doc->DoMenuChoice(1702);
    // The cast gives null unless 1702 has made a FoncPoseAccPlan the active tool, and the clicks
    // below go through the pointer at once.
    tool = dynamic_cast<FoncPoseAccPlan*>(doc->FonctionActive());
    Clique(XPoint3(0, 0, 0));
    Clique(XPoint3(kSpan, 0, 0));
    // The third corner is only pointed at, not clicked, so the tool stays in its preview with both
    // directions of the grid open.
    pointer = XPoint3(kSpan, kSpan, 0);
    Pointe(pointer);
    // The library is read at its first use; both runs time what follows.
    Aretes();
  }

  // Hands the tool its point directly, without going through the view, so the coordinates are
  // exact.
  void Pointe(const XPoint3& p)
  {
    tool->SetLastPntS(XPoint2(p.x, p.y), p, doc->GetBase(), drawing->GetProj());
    tool->SetCurPt(p);
  }
  void Clique(const XPoint3& p)
  {
    Pointe(p);
    doc->DoTrackMouseBegin(p);
    doc->DoTrackMouseEnd(p);
  }

  // The edges the preview draws, from the grid its own build gives.
  std::vector<XPoint3> Aretes()
  {
    std::vector<XPoint3> ends;
    PntC last;
    last.Init(&pointer);
    Accessoire3D* acc = tool->CalculNewAcc(last);
    // Without a grid the list is empty and copies keeps its value, 0 at first.
    if (acc == nullptr)
      return ends;
    Bloc box;
    acc->GetBoiteAcc(&box);
    XPoint3 bottom[4], top[4];
    box.GetPtBasHaut(bottom, top);
    // Seen from above, the top edges fall on the bottom ones and the uprights shrink to points, so
    // 4 edges a box are enough; other projections take all 12.
    const bool plan = drawing->IsProjVerticale();
    for (std::uint32_t i = 0; i < acc->GetNbRepX(); ++i)
      for (std::uint32_t j = 0; j < acc->GetNbRepY(); ++j) {
        TMatrice4 m;
        acc->GetMatriceTrans(&m, i, j, XVecteur3(1, 1, 1));
        // Transforme works in place, so each copy starts again from the untransformed corners.
        XPoint3 b[4] = {bottom[0], bottom[1], bottom[2], bottom[3]};
        XPoint3 t[4] = {top[0], top[1], top[2], top[3]};
        m.Transforme(b, 4);
        m.Transforme(t, 4);
        for (int k = 0; k < 4; ++k) {
          ends.insert(ends.end(), {b[k], b[(k + 1) % 4]});
          if (!plan)
            ends.insert(ends.end(), {t[k], t[(k + 1) % 4], b[k], t[k]});
        }
      }
    doc->GetBase()->Unlock();
    copies = acc->GetNbRepX() * acc->GetNbRepY();
    return ends;
  }

  FoncPoseAccPlan* tool = nullptr;
  XPoint3 pointer;
  std::uint32_t copies = 0;
};

void BM_GridPreview(benchmark::State& state)
{
  Fixture f;
  for (auto _ : state) {
    XPoint3 p = f.pointer;
    f.tool->Reticule(p);
  }
  // Called after the loop to keep its cost out of the timing; it refreshes copies for the counter.
  f.Aretes();
  state.counters["boxes"] = f.copies;
  f.doc->Close(false);
  f.application.ProcessPostedCommands();
}
BENCHMARK(BM_GridPreview)->Unit(benchmark::kMillisecond);

void BM_GridEdgesStraight(benchmark::State& state)
{
  Fixture f;
  const std::vector<XPoint3> ends = f.Aretes();
  // Points per box, two an edge: 8 in plan, 24 otherwise. Zero copies give 0, which also keeps the
  // modulos below from dividing by zero.
  const std::size_t perBox = f.copies != 0 ? ends.size() / f.copies : 0;
  for (auto _ : state) {
    for (std::size_t k = 0; k + 1 < ends.size(); k += 2) {
      if (perBox != 0 && k % perBox == 0)
        f.drawing->StartPath();
      f.drawing->DrawSeg(ends[k], ends[k + 1], 1);
      // One path per box: with 8 points a box, a path opens at k = 0 and closes after the segment
      // at k = 6, then the next opens at 8.
      if (perBox != 0 && (k + 2) % perBox == 0)
        f.drawing->EndPath();
    }
  }
  state.counters["boxes"] = f.copies;
  f.doc->Close(false);
  f.application.ProcessPostedCommands();
}
BENCHMARK(BM_GridEdgesStraight)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return benchplan::RunWithShell(argc, argv, RegisterTools);
}
