// OpenGL display lists of the element base: the lists' names in the running context, the counters of
// the last master list, and what a frame asks of the active tool.
#pragma once

#include "platform/system/Registration.h"

#include <cstdint>

class BaseDD;
struct XPoint3;

// Heads of families recorded in the last master list, and elements passed over by it.
extern std::uint32_t gDebug130598ObjetsDessines;
extern std::uint32_t gDebug130598ObjetsNonDessines;

// The colour of the user box and of the database's bounding box: the preferences' box colour.
std::uint32_t CouleurBoite();

// Makes the element base's display lists real OpenGL lists of the current context; answers the
// implementation it replaces.
class DisplayListServices;
DisplayListServices* RegisterDisplayListServices();

// A frame of the database's lists after only the feedback list changed: the last frame kept by the
// view's context, when it shows the same lists through the same camera, with the new feedback on top;
// otherwise a whole frame (BaseDD::FlushGL). 1 when a frame was shown or skipped for the feedback
// being recorded, 0 without an OpenGL context.
class TDessin;
std::uint8_t FlushFeedbackGL(BaseDD& base, TDessin* d);

// Starts the database's feedback list again, with the feedback's own state, after a draw given to
// BaseDD::CompileReticuleGL ended it to record another list; what it held before is dropped.
void ReopenFeedbackListGL(BaseDD& base);

// What a frame of the database asks of the document's active tool. The shell registers it;
// unregistered, no tool point takes part in the depth range.
class ActiveToolPoint {
public:
  virtual ~ActiveToolPoint() = default;
  // The last 3-D point of the active tool of the document that owns base; false without one.
  virtual bool GetLastPnt3(BaseDD* base, XPoint3& point) = 0;
};

using ActiveToolPointRegistration = platform::Registration<ActiveToolPoint>;

// Widens the depth box (min, max) to hold the tool's point when that point is finite and lies within
// the box's own size of it; a point further out is left out, so that a far point cannot spread the
// depth range until near faces no longer hide each other.
void WidenDepthBox(XPoint3& min, XPoint3& max, XPoint3 const& toolPoint);
