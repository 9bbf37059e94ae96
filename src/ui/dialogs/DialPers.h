// The perspective dialog, the named-drawing dialogs and the callbacks that move settings between a
// named drawing and the document.
#pragma once

#include <cstdint>

class ElemD;
class PersParam;
class TDessin;
class TKuvDoc;

// The drawing whose working plane converts the perspective dialog's coordinates: the one of the
// last perspective dialog.
extern TDessin* gDessinActive;

// The perspective dialog (view 1024) on saved view 2 of the document's drawing.
void DialEditPers(TKuvDoc& doc);
// The named-drawing dialog (view 1009) and its short form (view 1063); non-zero on OK, 0 at once
// for a document without database.
std::int16_t DialElemD(TKuvDoc* doc, ElemD& record);
std::int16_t DialElemD2(TKuvDoc* doc, ElemD& record);

// The perspective settings into gCurElemD's copy, or back into p (each field kept in its limits).
void GetPersparam(PersParam* p);
void SetPersparam(PersParam* p);
// The drawing's saved view, camera and working plane into gCurElemD, or back into the drawing (the
// view kind also setting p's section flag).
void GetProjection(TDessin* d);
void SetProjection(TDessin* d, PersParam* p);

// 'abso': the six camera fields between working-plane and world coordinates.
void ActionAbsoluteCoord(void* control);
// The named-drawing dialog's buttons 'gprs', 'sprs', 'bprj', 'iprj', 'gall', 'sall'.
void ActionUpdateD(void* control);
// The view-kind radios 'nono', 'pers', 'cutp': the section controls only for a section perspective.
void ActionCallPers(void* control);
// The section-plane pop-up 'mpln' and the section pop-up 'mctp'.
void ActionPlanCoupeD(void* control);
void ActionCoupeParamD(void* control);

void RegisterPersDialogs();
