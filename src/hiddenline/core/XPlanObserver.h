// The plane operations that take the engine's observer or its point pairs.
#pragma once

#include "foundation/XPlan.h"

#include <cstdint>

class PVec3;
struct BipO;

// The plane through s's start, spanned by s and by t's start.
void Init(XPlan& plan, BipO const& s, BipO const& t);
// The plane through a and b that contains the observer's viewing direction at a.
void Init(XPlan& plan, XPoint3 const& a, XPoint3 const& b, PVec3 const& w);
// The same plane turned so that r1 and r2 are on side, then moved so that neither a nor b is behind.
void Init(XPlan& plan, XPoint3 const& a, XPoint3 const& b, PVec3 const& w, XPoint3 const& r1,
          XPoint3 const& r2, int32_t side);

// The side of the eye point or of the viewing direction; 0 without an observer.
int16_t Sens(XPlan const& plan, PVec3 const& w);
int32_t Voir(XPlan const& plan, PVec3 const& w);

// Pair forms: each applies the point form to the start, then to the end.
void Orienter(XPlan& plan, BipO const& b, int32_t side);
void MakeVisi(XPlan& plan, PVec3 const& w);
void MakeVisi(XPlan& plan, BipO const& b);
void MakeCach(XPlan& plan, PVec3 const& w);
void MakeCach(XPlan& plan, BipO const& b);
void AjusterVI(XPlan& plan, BipO const& b);
void AjusterCA(XPlan& plan, BipO const& b);
