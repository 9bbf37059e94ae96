// The program launched with one new plan document, and the palettes of that document opened the way
// the event loop opens them.
#pragma once

#include "UiFixture.h"
#include "shell_qt/NewDocument.h"

#include "database/Preference.h"
#include "platform/qt/QtPeers.h"
#include "widgets/PalKuV.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kuvtest {

class PaletteFixture : public testing::Test {
protected:
  void SetUp() override
  {
    // A launch an earlier test left running is ended first, so this one starts from nothing.
    if (gPref != nullptr)
      TKuvDoc_AtExit();
    doc = LaunchWithNewDocument(application);
    ASSERT_NE(doc, nullptr);
  }
  void TearDown() override { CloseAllAndExit(application); }

  // Palette number of the document, opened (or brought forward) by the open-palette command with
  // that size mode.
  PalKuV* OpenPalette(std::uint32_t number, std::int16_t sizeMode = TCmdOpenPalette::kExpand,
                      platform::VPoint where = {120, 300})
  {
    TCmdOpenPalette command(TCmdOpenPalette::kOpenPalette, doc, number, where, sizeMode);
    command.DoIt();
    return doc->GetPal(number);
  }

  // Saves a picture of the window as test-output/ui/palettes/NAME.png, to be looked at.
  static void SavePicture(platform::TWindow& window, const std::string& name)
  {
    SaveWindowPicture(window, "palettes", name + ".png");
  }

  TApplicationKuV application;
  TKuvDoc* doc = nullptr;
};

}  // namespace kuvtest
