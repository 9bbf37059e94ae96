// The widget tests' doubles of the document's side (host, palette builder, document, document
// window) and a fixture that installs them on the headless framework.
#pragma once

#include "platform/FrameworkFixture.h"

#include "platform/framework/Controls.h"
#include "platform/framework/Document.h"
#include "platform/framework/Input.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/system/Registration.h"
#include "widgets/PalKuV.h"
#include "widgets/PictButton.h"
#include "widgets/WidgetHost.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kuvtest {

// Records what the widgets ask of the document's side.
class FakeWidgetHost : public WidgetHost {
public:
  void PostMenuCommand(platform::TDocument* doc, platform::CommandNumber command) override
  {
    posted.emplace_back(doc, command);
  }
  void SetLastPaletteLocation(platform::TDocument*, platform::VPoint where) override { lastPaletteLocation = where; }
  platform::VPoint GetLastPaletteLocation(platform::TDocument*) override { return lastPaletteLocation; }
  void PlaceNewPalette(platform::TWindow& palette) override { placedFreely.push_back(&palette); }
  platform::TView* GetDrawingView(platform::TDocument*) override { return drawingView; }
  void SendMouseMovedEvent(platform::TDocument*) override { ++mouseMoves; }
  void DoSetupPictButton(platform::TDocument*) override { ++setups; }
  void MAJPictButton(platform::TDocument*) override { ++activeToolShows; }
  bool GetApplicationFlag(platform::IdentifierType checkBox) override { return flags[checkBox]; }
  std::string GetToolPrompt(platform::CommandNumber command) override
  {
    return command == 1000 ? "Pick the first corner" : "?";
  }

  // The commands posted, in order.
  std::vector<platform::CommandNumber> PostedCommands() const
  {
    std::vector<platform::CommandNumber> commands;
    for (const auto& p : posted)
      commands.push_back(p.second);
    return commands;
  }

  std::vector<std::pair<platform::TDocument*, platform::CommandNumber>> posted;
  platform::VPoint lastPaletteLocation;
  // The palettes moved to a free place, in order.
  std::vector<platform::TWindow*> placedFreely;
  platform::TView* drawingView = nullptr;
  int mouseMoves = 0;
  int setups = 0;
  int activeToolShows = 0;
  std::map<platform::IdentifierType, bool> flags;
};

// Records the palettes it is asked to build.
class FakePaletteBuilder : public PaletteBuilder {
public:
  void InitPalKuV(PalKuV& palette, std::int16_t number) override
  {
    built.push_back(number);
    palette.SetTitle("Palette " + std::to_string(number));
  }
  std::vector<std::int16_t> built;
};

// A document that records the menu commands it receives.
class TestDocument : public platform::TDocument {
public:
  bool DoMenuCommand(platform::CommandNumber command) override
  {
    received.push_back(command);
    return true;
  }
  std::vector<platform::CommandNumber> received;
};

// The document window as the widgets recognise it.
class TestDocumentWindow : public platform::TWindow {
public:
  platform::Signature GetStandardSignature() const override { return 'bwin'; }
};

// A folding triangle of a palette as the palette recognises it.
class TestTriangle : public platform::TDisclosureTriangle {
public:
  platform::Signature GetStandardSignature() const override { return 'bdit'; }
};

class WidgetTest : public FrameworkTest {
protected:
  void SetUp() override
  {
    FrameworkTest::SetUp();
    InitUPictButton();
    InitUPalKuV();
    InitUIconKuV();
    platform::RegisterClass<TestDocumentWindow>("TestDocumentWindow");
    platform::RegisterClass<TestTriangle>("TestTriangle");
    previousHost = platform::Registration<WidgetHost>::Set(&host);
    previousBuilder = platform::Registration<PaletteBuilder>::Set(&builder);
    document = static_cast<TestDocument*>(application->AddDocument(std::make_unique<TestDocument>()));
  }

  void TearDown() override
  {
    platform::input::Reset();
    FrameworkTest::TearDown();
    platform::Registration<WidgetHost>::Set(previousHost);
    platform::Registration<PaletteBuilder>::Set(previousBuilder);
  }

  // The document window of 'View' 1000, open, its drawing view known to the host.
  platform::TWindow* OpenDocumentWindow()
  {
    platform::TWindow* window = platform::TViewServer::NewTemplateWindow(1000, document);
    EXPECT_NE(window, nullptr);
    if (window == nullptr)
      return nullptr;
    window->Open();
    host.drawingView = window->FindSubView('VKUV');
    return window;
  }

  // Palette number, made as a real palette would be, opened.
  PalKuV* OpenPalette(std::int16_t number, platform::VPoint location = {300, 500})
  {
    PalKuV* palette = CreatePal(PalKuV::kPaletteTemplate, number, document, location);
    EXPECT_NE(palette, nullptr);
    if (palette != nullptr)
      palette->Open();
    return palette;
  }

  template <class T>
  T* Find(platform::TView* in, platform::IdentifierType id)
  {
    return dynamic_cast<T*>(in->FindSubView(id));
  }

  FakeWidgetHost host;
  FakePaletteBuilder builder;
  TestDocument* document = nullptr;

private:
  WidgetHost* previousHost = nullptr;
  PaletteBuilder* previousBuilder = nullptr;
};

}  // namespace kuvtest
