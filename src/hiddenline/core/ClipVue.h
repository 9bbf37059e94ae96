// What a view's drawing asks of the engine's clip lists, for the engine to register.
#pragma once

#include "foundation/XPoint.h"
#include "platform/system/Registration.h"

#include <cstdint>
#include <memory>

class EqPers;
class PrmPers;
class PVec3;
class TDessin;
class XPlan;

// The three clip lists of a view.
enum class ListeClip : std::uint8_t {
  // Hides what lies outside the view window.
  Ecran = 0,
  // Also hides what lies more than 1 model unit beyond the working plane.
  Coupe = 1,
  // Keeps only what lies within 1 model unit of the working plane.
  Section = 2,
};

// A visible piece of an arc: its ends and its middle point.
struct MorceauArc {
  XPoint3 debut;
  XPoint3 fin;
  XPoint3 milieu;
};

// The clip volume, the three clip lists and the hidden-line run parameters of one view. Answers
// are the engine's visibility codes ('__VI', '__CA', '__PA').
class ClipVue {
public:
  virtual ~ClipVue() = default;

  // Rebuilds the three lists in place: the clip volume through the window's corners taken back
  // into model space (lower-left, lower-right, upper-right, upper-left), seen from the observer;
  // then each list is emptied to hide nothing; the cut list gets the half-space 1 unit beyond the
  // working plane on its normal's side, the section list that one and the one 1 unit behind it;
  // the window occluder is added to the screen list and then to the cut list.
  virtual void Construire(XPoint3 const (&coins)[4], PVec3 const& observer, XPoint3 const& origin,
                          XVecteur3 const& normal) = 0;
  // Cuts AB by the list; writes the ends of at most `place` visible pieces (two points each) and
  // answers how many pieces are visible.
  virtual std::int32_t CouperSeg(ListeClip liste, XPoint3 const& A, XPoint3 const& B, XPoint3* morceaux,
                                 std::int32_t place) = 0;
  // Cuts the arc of the circle (centre, normal, radius) from start to end counter-clockwise about
  // the normal (the whole turn when plein) by the list, like CouperSeg; *entier tells whether the
  // whole turn stayed visible.
  virtual std::int32_t CouperArc(ListeClip liste, XPoint3 const& centre, XVecteur3 const& normal, double rayon,
                                 XPoint3 const& debut, XPoint3 const& fin, bool plein, MorceauArc* morceaux,
                                 std::int32_t place, bool* entier) = 0;
  // The point against the list's first occluder after its global entry; '__VI' when there is none.
  virtual std::int32_t VoirPremier(ListeClip liste, XPoint3 const& P) = 0;
  // The exact visibility of a point against the whole list.
  virtual std::int32_t ExactVoirP(ListeClip liste, XPoint3 const& P) = 0;
  // The box from min to max against the whole list: wholly hidden, wholly visible or cut.
  virtual std::int32_t ExactVoir(ListeClip liste, XPoint3 const& min, XPoint3 const& max) = 0;
  // Appends an extra occluder to the list as an alias (false when there is no room), and takes
  // the last member off again.
  virtual bool AjouteAlias(ListeClip liste, EqPers* extra) = 0;
  virtual void EnleveLeDernier(ListeClip liste) = 0;
  // Cuts the quadrilateral face by the list and fills its visible part on the drawing in the colour.
  virtual void TraceFace(ListeClip liste, XPoint3 const (&coins)[4], std::uint32_t couleur, TDessin* dessin) = 0;
  // Resets the section parameters of the run, then sets a cut (clip type 2) or a section (clip
  // type 3) by the given plane; any other type leaves no section.
  virtual void InitPrmPers(std::int16_t typeClip, XPlan const& plan) = 0;
  // The run parameters InitPrmPers made; null before it.
  virtual PrmPers* GetPrmPers() const = 0;
};

// Makes the clip lists of a new view. The engine registers it; unregistered, a view has no clip
// list and draws without a three-dimensional clip.
class ClipVueServices {
public:
  virtual ~ClipVueServices() = default;
  virtual std::unique_ptr<ClipVue> NewClipVue() = 0;
};

using ClipVueRegistration = platform::Registration<ClipVueServices>;
