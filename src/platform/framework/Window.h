// Windows: the top views of the tree, opened, selected, closed, moved and posed as modal dialogs.
#pragma once

#include "platform/framework/Command.h"
#include "platform/framework/View.h"

#include <optional>
#include <set>
#include <string>

namespace platform {

class WindowPeer;

// Window events the program's windows may take before the framework.
enum class WindowEventKind : std::int16_t { Showing = 22, Collapsed = 67, Expanded = 70 };

// A window: a view whose location is in global coordinates, owned by its document or by the application.
class TWindow : public TView {
public:
  TWindow();
  TWindow(VPoint location, VPoint size);
  ~TWindow() override;
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;
  TWindow* GetWindow() const override { return const_cast<TWindow*>(this); }

  const std::string& GetTitle() const { return fTitle; }
  virtual void SetTitle(const std::string& title);

  bool IsFloating() const { return fFloating; }
  bool IsClosable() const { return fClosable; }
  void SetClosable(bool state) { fClosable = state; }
  bool IsResizable() const { return fResizable; }
  void SetResizable(bool state) { fResizable = state; }
  bool GetClosesDocument() const { return fClosesDocument; }
  void SetClosesDocument(bool state) { fClosesDocument = state; }
  bool GetFreeOnClosing() const { return fFreeOnClosing; }
  void SetFreeOnClosing(bool state) { fFreeOnClosing = state; }
  bool IsModal() const { return fModal; }
  void SetModal(bool state) { fModal = state; }
  // A window without title bar or border that never takes the keyboard (pop-up windows of controls).
  bool IsBorderless() const { return fBorderless; }
  void SetBorderless(bool state) { fBorderless = state; }

  // Opening makes the native window and brings it to the front; closing hides it and, unless the window
  // is kept, frees it once the current event is over.
  bool IsOpen() const { return fOpen; }
  virtual void Open();
  virtual void Close();
  // The close box: closes the document with its last window (or when the window closes its document),
  // else the window alone.
  virtual void GoAwayByUser();
  // Brings the window to the front; a document window also becomes the active window.
  virtual void Select();
  // The window system has made this window the active one: it becomes the front window here too,
  // without a new request to the window system, which would answer with another activation and,
  // against a request still on its way for another window, make the two trade places forever. When it
  // already was the front window here, the person came back to it from a palette or settings window:
  // its keyboard target comes back with it.
  void TakeActivation();

  bool IsActive() const { return fActive; }
  virtual void SetActiveState(bool activating, bool redraw);

  // Frame with title bar and border, global; the frame itself when there is no native window.
  VRect GetStructureFrame() const;
  // Moves the window so that its whole frame lies on the desktop (as far as it fits).
  virtual void ForceOnScreen();
  // Centres over the screen, or for a dialog over the front window, a third of the way down.
  virtual void Center(bool horizontally, bool vertically, bool forDialog);
  // Fits a window laid out for another screen; runs once, at the first opening, when asked.
  virtual void AdaptToScreen() {}
  bool IsAdapted() const { return fAdapted; }
  void SetAdapted(bool state) { fAdapted = state; }
  virtual void SetResizeLimits(VPoint minSize, VPoint maxSize);
  // The frame, title bar included, that zooming gives the window from userFrame (its frame, global,
  // as GetFrame answers it): the desktop, unless the program keeps some of it for windows of its own.
  virtual VRect GetStandardStateFrame(const VRect& userFrame) const;
  // The person asked the window system to maximise the window (its title bar's button or a double
  // click on it), which had the frame userFrame. When the standard state is the whole desktop the
  // window system's maximising stands and the answer is false. Otherwise the window leaves the
  // maximised state and zooms: to its standard state, or back to the frame it had before when it
  // still stands where the last zoom put it.
  bool ZoomByUser(const VRect& userFrame);
  VPoint GetMinSize() const { return fMinSize; }
  VPoint GetMaxSize() const { return fMaxSize; }

  // The handler inside this window that gets the keyboard while the window is active.
  TEventHandler* GetWindowTarget() const { return fWindowTarget; }
  void SetWindowTarget(TEventHandler* handler) { fWindowTarget = handler; }
  void ForgetTargetIn(TView* subtree);
  // The first enabled, shown view that takes the keyboard, depth first; null when none.
  TView* FindFirstKeyboardTarget() const;

  // Modal dialogs: runs the window until a dismissing control ends it; answers that control's identifier.
  virtual CommandNumber PoseModally();
  IdentifierType GetDefaultButton() const { return fDefaultButton; }
  void SetDefaultButton(IdentifierType id) { fDefaultButton = id; }
  IdentifierType GetCancelButton() const { return fCancelButton; }
  void SetCancelButton(IdentifierType id) { fCancelButton = id; }
  void AddDismisser(IdentifierType id) { fDismissers.insert(id); }
  bool IsDismisser(IdentifierType id) const;
  void Dismiss(IdentifierType id);
  // Escape or Command-period presses the cancel button when it is shown and enabled; true when it did.
  bool TakeCancelKey(const TKeyEvent& event);
  bool IsDismissed() const { return fDismissed; }
  IdentifierType GetDismisser() const { return fDismisser; }

  void DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event) override;
  void DoKeyEvent(TKeyEvent& event) override;
  bool DoMenuCommand(CommandNumber command) override;
  void DoSetupMenus() override;

  // Pointer events addressed to the window (where is global). The framework's handling: a press selects
  // the window and goes to the view under it; a move sets the cursor.
  virtual bool HandleMouseEvent(TMouseEvent& event);
  void HandleMouseDown(VPoint where, TMouseEvent& event) override;
  virtual bool HandleWindowEvent(WindowEventKind kind);
  // A mouse-moved event at the pointer, so the window follows a change made without a pointer move.
  void SendMouseMovedEvent();
  // The pointer left the window: the view whose cursor was set is told.
  void PointerLeft();

  WindowPeer* GetWindowPeer() const;
  void ReadFields(const ViewDescription& description) override;

protected:
  TWindow(const TWindow& other);
  void MakeOwnPeer() override;
  void SetFloating(bool state) { fFloating = state; }

private:
  // Hits the control id as a click would, when it is shown and enabled; true when it did.
  bool PressButton(IdentifierType id);
  // Moves and sizes the window so that its frame, title bar included, is frame, as far as its size
  // limits allow.
  void SetStructureFrame(const VRect& frame);

  std::string fTitle;
  bool fFloating = false;
  bool fClosable = true;
  bool fResizable = false;
  bool fClosesDocument = true;
  bool fFreeOnClosing = true;
  bool fModal = false;
  bool fBorderless = false;
  bool fOpen = false;
  bool fActive = false;
  bool fAdaptOnOpen = false;
  bool fAdapted = false;
  VPoint fMinSize{0, 0};
  VPoint fMaxSize{32767, 32767};
  // Where the last zoom put the window and the frame it had before, while it stands there.
  std::optional<VRect> fZoomedFrame;
  VRect fUserFrame;
  TEventHandler* fWindowTarget = nullptr;
  IdentifierType fDefaultButton = 0;
  IdentifierType fCancelButton = 0;
  std::set<IdentifierType> fDismissers;
  bool fDismissed = false;
  IdentifierType fDismisser = 0;
  TView* fCursorView = nullptr;
};

// A floating window (palette): stays above the document windows and does not close their document.
class TFloatWindow : public TWindow {
public:
  TFloatWindow();
  TFloatWindow(VPoint location, VPoint size);
  std::unique_ptr<TView> Clone() const override;
  Signature GetStandardSignature() const override;
  // The application goes to the background.
  virtual void AboutToLoseControl() {}

protected:
  TFloatWindow(const TFloatWindow& other) = default;
};

// Where a dialog of the given size goes over `over`: centred across it, a third of the way down,
// where the eye falls; the top-left corner of the dialog's frame.
VPoint DialogPlaceOver(const VRect& over, VPoint size);

// The top-left corner that puts frame wholly inside area, moved no further than it must be; a frame
// larger than area keeps its top-left corner in it, where its title bar can be reached.
VPoint KeepWithin(const VRect& frame, const VRect& area);

// The framework's close command (31) posted to a window: closes it when it still exists.
class TCloseWindowCommand : public TCommand {
public:
  explicit TCloseWindowCommand(TWindow* window);
  void DoIt() override;

private:
  TWindow* fWindow;
};

}  // namespace platform
