// The keyboard-shortcut sheet's page view and the disclosure triangle that folds a companion view.
#pragma once

#include "foundation/EValue.h"
#include "platform/framework/Controls.h"

#include <memory>

namespace platform {
class PdfDocument;
}

// One page of the keyboard-shortcut sheet at a zoom of 5 to 20 tenths of its size.
class TPdfView : public platform::TView {
public:
  static constexpr std::int16_t kSheetResource = 1;

  TPdfView();
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void Draw(platform::Port& port, const platform::VRect& area) override;
  // The shortcut sheet ('pdf ' resource 1); null when the program carries none.
  static std::unique_ptr<platform::PdfDocument> GetPDFDocument();
  // The scale the page is drawn at: zoom ÷ 10, or 0 (nothing drawn) for a zoom outside 5 to 20.
  double GetScale();

  std::int32_t fPage = 1;
  ELong fZoom;

protected:
  TPdfView(const TPdfView& other) = default;
};

// A disclosure triangle that folds its companion (the view whose identifier is its own plus one),
// moves the views below it and resizes the window by the companion's height.
class TKuVDisclosureTriangle : public platform::TDisclosureTriangle {
public:
  static constexpr std::int32_t kPushAway = 1000;

  TKuVDisclosureTriangle() = default;
  std::unique_ptr<platform::TView> Clone() const override;
  platform::Signature GetStandardSignature() const override;
  void DoPostCreate(platform::TDocument* document) override;
  void DoEvent(std::int32_t eventNumber, platform::TEventHandler* source, void* event) override;
  void ChangeSize(bool open);
  platform::TView* GetCompanion() const;
  platform::VPoint GetOpenSize() const { return fOpenSize; }

protected:
  TKuVDisclosureTriangle(const TKuVDisclosureTriangle& other) = default;

private:
  platform::VPoint fOpenSize;
};
