// Views: the rectangles of a window, in a tree, found by identifier, drawn, clicked and targeted.
#pragma once

#include "platform/framework/EventHandler.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

class OffscreenImage;
class Port;
class TWindow;
class TDocument;
class TDragTracker;
class DragSession;
class ViewDescription;
class ViewPeer;

// How a view's size follows its superview's: not at all, equal to it, or keeping the margins it had.
enum class SizeDeterminer { Fixed, SuperView, RelSuperView };

// A rectangle of a window with its subviews. Location is in the superview's coordinates (a window's in
// global coordinates); the view's own coordinates start at its top-left corner.
class TView : public TEventHandler {
public:
  TView();
  TView(VPoint location, VPoint size);
  ~TView() override;

  // A new view with this one's properties (no superview, no subviews).
  virtual std::unique_ptr<TView> Clone() const;

  // Identity.
  IdentifierType GetIdentifier() const { return fIdentifier; }
  void SetIdentifier(IdentifierType id) { fIdentifier = id; }
  virtual Signature GetStandardSignature() const;
  std::int32_t GetReference() const { return fReference; }
  void SetReference(std::int32_t value) { fReference = value; }
  std::int32_t GetHelpID() const { return fHelpID; }
  void SetHelpID(std::int32_t id) { fHelpID = id; }

  // Tree.
  TView* GetSuperView() const { return fSuperView; }
  const std::vector<std::unique_ptr<TView>>& GetSubViews() const { return fSubViews; }
  TView* AddSubView(std::unique_ptr<TView> view);
  std::unique_ptr<TView> RemoveSubView(TView* view);
  // This view when it has the identifier, else the first view of its subtree that has it, depth first.
  TView* FindSubView(IdentifierType id);
  // The deepest shown view under a point of this view's coordinates (this view when no subview).
  TView* FindViewAt(VPoint where);
  virtual TWindow* GetWindow() const;
  virtual TDocument* GetDocument() const;
  void SetDocument(TDocument* document) { fDocument = document; }
  TEventHandler* GetNextHandler() const override;

  // Geometry.
  VPoint GetLocation() const { return fLocation; }
  VPoint GetSize() const { return fSize; }
  VRect GetFrame() const { return VRect::FromLocationSize(fLocation, fSize); }
  VRect GetExtent() const { return VRect::FromLocationSize({}, fSize); }
  virtual void SetFrame(const VRect& frame, bool invalidate);
  virtual void Resize(VPoint size, bool invalidate);
  virtual void Locate(VPoint location, bool invalidate);
  SizeDeterminer GetHSizeDeterminer() const { return fHDeterminer; }
  SizeDeterminer GetVSizeDeterminer() const { return fVDeterminer; }
  void SetSizeDeterminers(SizeDeterminer h, SizeDeterminer v);
  VPoint LocalToGlobal(VPoint where) const;
  VPoint GlobalToLocal(VPoint where) const;
  VRect LocalToGlobal(const VRect& r) const;

  // State.
  bool IsShown() const { return fShown; }
  // Shown and every superview shown.
  bool IsVisible() const;
  virtual void Show(bool state, bool redraw);
  bool IsViewEnabled() const { return fEnabled; }
  virtual void ViewEnable(bool state, bool redraw);
  virtual void Activate(bool activating);

  // Drawing.
  virtual void Draw(Port& port, const VRect& area);
  void InvalidateRect(const VRect& area);
  void Invalidate() { InvalidateRect(GetExtent()); }
  // Draws what is invalid at once.
  virtual void Update();
  // Makes the view the one drawn into outside an update.
  virtual bool Focus();

  // Backing image. A view that keeps one (a drawing view) is drawn into its image, and may be drawn
  // into at any time, not only while the window system paints: what is invalidated is drawn into the
  // image soon after (or at Update), and a flush shows the image on screen.
  void SetBackingImage(bool state);
  bool HasBackingImage() const { return fBacked; }
  // The image at the view's size and the screen's pixel ratio, made again (and wholly invalid) when
  // either changed; its port's flush shows it. Null without a backing image or a graphics backend.
  OffscreenImage* GetBackingImage();
  // Draws the invalid area into the backing image, then shows the image.
  void DrawBackingImage();
  // Shows the backing image on screen: at once, or when the paint in progress ends. With areas, only
  // those changed since it was last shown.
  void FlushBackingImage(std::span<const VRect> areas = {});
  // The area invalidated and not yet drawn into the backing image (empty when none).
  const VRect& GetInvalidArea() const { return fInvalidArea; }
  bool IsFocused() const;
  static TView* GetFocusedView();

  // Pointer and keyboard.
  virtual void HandleMouseDown(VPoint where, TMouseEvent& event);
  virtual void DoMouseCommand(VPoint where, TMouseEvent& event);
  // Sets the cursor for the pointer at where: the will-drag cursor over a draggable view that would drag
  // from there, else DoSetCursor. False leaves the cursor to the superview.
  virtual bool HandleCursor(VPoint where);
  virtual bool DoSetCursor(VPoint where);
  // The pointer left the view whose cursor was set.
  virtual void DoUnsetCursor() {}
  // The text of the view's help tag; empty for none.
  virtual std::string GetHelpText() const { return {}; }
  // True for views that take the keyboard when clicked (text fields).
  virtual bool IsKeyboardTarget() const { return false; }
  bool BecomeTarget() override;

  // Drag and drop.
  bool IsDraggable() const { return fDraggable; }
  void SetDraggable(bool state) { fDraggable = state; }
  bool IsDroppable() const { return fDroppable; }
  void SetDroppable(bool state) { fDroppable = state; }
  virtual bool WillDrag(VPoint where);
  virtual void DoAddDragContent(DragSession& session);
  virtual bool WillAcceptDrop(const DragSession& session);
  virtual TDragTracker* DoMakeDragTracker(DragSession& session, VPoint where);
  virtual TCommand* DoMakeDragDropCommand(DragSession& session);
  virtual std::int16_t GetWillDragCursorID() const { return 0; }
  virtual std::int16_t GetIsDraggingCursorID() const { return 0; }

  // Creation from a description: the fields, then DoPostCreate once the whole tree exists.
  virtual void ReadFields(const ViewDescription& description);
  virtual void DoPostCreate(TDocument* document);

  // The native peer (null while the window is closed or without a window system).
  ViewPeer* GetPeer() const { return fPeer.get(); }
  void MakePeers();
  void ForgetPeers();

protected:
  TView(const TView& other);
  // Tells the peer that the view's state changed.
  void StateChanged();
  void SetPeer(std::unique_ptr<ViewPeer> peer);
  // Called when the superview's size changed by delta, to apply the size determiners.
  virtual void SuperViewResized(VPoint delta, bool invalidate);
  virtual void MakeOwnPeer();

private:
  IdentifierType fIdentifier = 0;
  std::int32_t fReference = 0;
  std::int32_t fHelpID = 0;
  TView* fSuperView = nullptr;
  TDocument* fDocument = nullptr;
  std::vector<std::unique_ptr<TView>> fSubViews;
  VPoint fLocation;
  VPoint fSize;
  SizeDeterminer fHDeterminer = SizeDeterminer::Fixed;
  SizeDeterminer fVDeterminer = SizeDeterminer::Fixed;
  bool fShown = true;
  bool fEnabled = true;
  bool fDraggable = false;
  bool fDroppable = false;
  bool fBacked = false;
  std::unique_ptr<OffscreenImage> fBackingImage;
  VRect fInvalidArea;
  std::unique_ptr<ViewPeer> fPeer;
};

// Marks a paint of the window system in progress, for as long as it lives.
class PaintScope {
public:
  PaintScope();
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  static bool IsPainting();
};

// Runs work that must not run inside a paint (changing another widget, such as the status line, from
// inside a paint is a misuse the window system warns about): at once outside a paint, else in order
// when the outermost paint ends.
void RunOutsidePaint(std::function<void()> work);

}  // namespace platform
