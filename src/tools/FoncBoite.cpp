// The box tool: two clicks at opposite corners define the document's user box.
#include "tools/FoncBoite.h"

#include "database/AnnexParam.h"
#include "database/BaseDD.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "shell/TKuvDoc.h"

#include <algorithm>

namespace {

// Works axis by axis, so the result need not be either click: (0, 5, 2) and (3, 1, 4) give (0, 1,
// 2), and Max3 gives (3, 5, 4).
XPoint3 Min3(const XPoint3& a, const XPoint3& b)
{
  return XPoint3(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z));
}

XPoint3 Max3(const XPoint3& a, const XPoint3& b)
{
  return XPoint3(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z));
}

}  // namespace

FoncDefBoite::FoncDefBoite(std::uint32_t command) : FonctionT(command) {}

void FoncDefBoite::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (fNbClics != 1 || drawing == nullptr)
    return;
  XPoint3 first;
  GetPnt3(&first, 1);
  // Sorted again on every move, so the pointer may pass to either side of the first click.
  const XPoint3 m = Min3(first, p), M = Max3(first, p);
  // The face at the smallest x, then the face at the largest x in the same turn.
  const XPoint3 corners[8] = {{m.x, m.y, m.z}, {m.x, m.y, M.z}, {m.x, M.y, M.z}, {m.x, M.y, m.z},
                              {M.x, m.y, m.z}, {M.x, m.y, M.z}, {M.x, M.y, M.z}, {M.x, M.y, m.z}};
  drawing->DrawOptBlocTrav(corners);
}

std::int16_t FoncDefBoite::Do()
{
  XPoint3 p1, p2;
  GetPnt3(&p1, 1);
  GetPnt3(&p2, 2);
  // Cleared before the test, so refused input also starts afresh; both points have been read
  // already.
  fNbClics = 0;
  // Two identical clicks leave the previous box untouched.
  if (p1 == p2 || fBase == nullptr)
    return -1;
  AnnexParam& annex = fBase->GetAnnexParam();
  annex.fBoite1 = Min3(p1, p2);
  annex.fBoite2 = Max3(p1, p2);
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  // The preferences receive the same six sorted values as the database's annex. Without
  // preferences the annex alone is set, and the tool still succeeds.
  if (prefs != nullptr && prefs->fBaseParam != nullptr) {
    BaseParam& box = *prefs->fBaseParam;
    box.fXMin.Set(annex.fBoite1.x);
    box.fYMin.Set(annex.fBoite1.y);
    box.fZMin.Set(annex.fBoite1.z);
    box.fXMax.Set(annex.fBoite2.x);
    box.fYMax.Set(annex.fBoite2.y);
    box.fZMax.Set(annex.fBoite2.z);
  }
  fBase->Modified(1);
  if (fDoc != nullptr)
    fDoc->Tracer(2);
  return 0;
}
