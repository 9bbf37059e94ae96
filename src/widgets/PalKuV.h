// The palette window: a floating window that collapses to its row of picture buttons or expands to
// show all its controls, and the posted command that opens a palette of a document.
#pragma once

#include "platform/framework/Command.h"
#include "platform/framework/Window.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class TDocument;
}

// A floating palette whose controls come from the 'View' resource of its number (its identifier).
class PalKuV : public platform::TFloatWindow {
public:
  static constexpr std::int16_t kPaletteTemplate = 1006;
  static constexpr std::int16_t kPopupTemplate = 1007;

  PalKuV();
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;

  // Computes the two sizes from the controls, then takes the minimum size (collapsed) when
  // minimum is true, else the maximum size.
  void IPalKuV(bool minimum);
  void MinSize();
  void MaxSize();
  void SwapSize();
  // Enables the controls that the current size shows and disables the others.
  void DesableHide();
  // Folds every open disclosure triangle of the 'base' view.
  void CloseTriangles();
  // Zoom box parts 7 and 8 swap the size and give the keyboard back to the drawing.
  void Zoom(std::int16_t part);
  // A zoom request of the window system: false (left to the window system) for the preference
  // windows, else the size is swapped.
  bool HandleZoomEvent();
  // How far the palette may be dragged: nine tenths of it may leave the desktop at the left, right
  // and bottom, none of it above the top.
  platform::VRect GetDynamicMoveBounds() const;
  static platform::VRect MoveBounds(platform::VPoint paletteSize, const platform::VRect& desktop);
  // Palettes are laid out for a screen kLayoutWidth wide: one laid against its right edge (its right
  // side within kRightEdgeMargin of it) keeps to the right edge of the real screen, moving
  // horizontally by the difference of the widths; every other palette stays where it is laid out.
  static constexpr std::int32_t kLayoutWidth = 1280;
  static constexpr std::int32_t kRightEdgeMargin = 40;
  void AdaptToScreen() override;
  // Where a palette of that frame goes on that screen.
  static platform::VPoint AdaptedLocation(const platform::VRect& frame, const platform::VRect& screen);
  // Always the palette's own minimum and maximum sizes, whatever is asked.
  void SetResizeLimits(platform::VPoint minSize, platform::VPoint maxSize) override;
  // Changes the title only when it differs.
  void SetTitle(const std::string& title) override;
  void Update() override;
  // Redraws whatever the argument.
  void Activate(bool activating) override;
  // The palette hides itself when the application goes to the background.
  void AboutToLoseControl() override;

  // Runs the palette builder registered for the palettes.
  void InitPalKuV(std::int16_t number);

  // The builders of the tool palettes: each binds the controls of its palette to the settings of
  // the palette's document. They live with the palettes, above the widget kit.
  void InitPalBloc();
  void InitPalOuv();
  void InitPalRaccord();
  void InitPalRaccordSeg();
  void InitPalSeg();
  void InitPalCer();
  void InitPalCot();
  void InitPalTexte();
  void InitPalContour();
  void InitPalPntB();
  void InitPalSel();
  void InitPalSel2();
  void InitPalSelCrit();
  void InitPalDeformerBloc();
  void InitPalRot();
  void InitPalAcc();
  void InitPalHui();
  void InitPalAcc2D();
  void InitPalGreen();
  void InitPalProj();
  void InitPalOpenGL();

  platform::VPoint GetMinimumSize() const { return {fMinHeight, fMinWidth}; }
  platform::VPoint GetMaximumSize() const { return {fMaxHeight, fMaxWidth}; }
  // The view holding the controls: the window's first subview; null when none.
  platform::TView* GetRootView() const;

protected:
  PalKuV(const PalKuV& other) = default;

private:
  void ResizeTo(platform::VPoint size);

  std::int32_t fMinHeight = 0;
  std::int32_t fMinWidth = 0;
  std::int32_t fMaxHeight = 0;
  std::int32_t fMaxWidth = 0;
};

// Makes a palette from window template templateId (1006 a real palette, 1007 the pop-up copy) with
// the controls of 'View' resource number, for the document, its content's top-left corner at
// location; collapsed, not bound and not shown. Null when the window or its controls cannot be made.
PalKuV* CreatePal(std::int16_t templateId, std::int16_t number, platform::TDocument* document, platform::VPoint location);
// The document's palette of that number (a window answering 'pkuv'), or with no document the
// application's open palette of that number; null when there is none.
PalKuV* FindPalette(platform::TDocument* document, std::uint32_t number);
// Closes a palette and frees it once the current event is over (at once when it was never opened).
void DiscardPalette(PalKuV* palette);
// Makes the palette window creatable from view descriptions; once.
void InitUPalKuV();

// Opens (or brings forward) a palette of a document from the event loop and sets its size.
class TCmdOpenPalette : public platform::TCommand {
public:
  enum SizeMode : std::int16_t { kExpand = 0, kCollapse = 1, kExpandWithOption = 2, kSwap = 3 };
  static constexpr platform::CommandNumber kOpenPalette = 32236;
  static constexpr platform::CommandNumber kSwapPalette = 32237;

  // Opens the palette at location, the place the person gave it before.
  TCmdOpenPalette(platform::CommandNumber command, platform::TDocument* doc, std::uint32_t paletteNumber,
                  platform::VPoint location, std::int16_t sizeMode);
  // Opens a palette that has no place of its own at a free place on the screen, once it shows its
  // size: never on another palette or over a document's menu bar.
  TCmdOpenPalette(platform::CommandNumber command, platform::TDocument* doc, std::uint32_t paletteNumber,
                  std::int16_t sizeMode);
  void DoIt() override;

private:
  platform::TDocument* fDocument;
  std::uint32_t fPaletteNumber;
  std::optional<platform::VPoint> fLocation;
  std::int16_t fSizeMode;
};
