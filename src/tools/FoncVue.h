// The viewpoint tools: the perspective camera and the axonometric camera placed by clicks on the
// working plane.
#pragma once

#include "platform/system/Registration.h"
#include "tools/FonctionT.h"
#include "tools/VueCalculs.h"

class TKuvDoc;

// The perspective dialog (view 1024) on saved view 2, which the dialog layer registers; until then
// the perspective tool stores its camera without a dialog.
class PerspectiveDialog {
public:
  virtual ~PerspectiveDialog() = default;
  virtual void DialEditPers(TKuvDoc& doc) = 0;
};
using PerspectiveDialogRegistration = platform::Registration<PerspectiveDialog>;

// The perspective camera: 27000 target and eye above two clicks at the perspective settings'
// heights, 27012 both raised by a third click. Writes saved view 2, then opens the dialog.
class FoncPers : public FonctionT {
public:
  explicit FoncPers(std::uint32_t command);
  bool EstRepetitive() const override { return false; }
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  void DialEditPers();

  // The camera of the clicks made (the pointer p standing for the pending one).
  CameraVue Camera(const XPoint3& p) const;
};

// The axonometric camera: target on click 1, eye above click 2 by the third click. Writes saved
// view 1 and makes it current.
class FoncAxo : public FonctionT {
public:
  explicit FoncAxo(std::uint32_t command);
  bool EstRepetitive() const override { return false; }
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
};
