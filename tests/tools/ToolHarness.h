// The tool harness: a real application, document and database with a plan view at scale 1:1
// centred on the model origin, driven through the document's own entries (pointer moves, presses,
// releases, keys and commands), recording messages, sounds, questions and posted commands.
#pragma once

#include "platform/ScriptedDialogServer.h"
#include "shell/CommandHandlers.h"
#include "platform/framework/Modal.h"
#include "shell/TApplicationKuV.h"
#include "shell/TKuvDoc.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class BaseDD;
class TDessin;
class TKuVView;

namespace kuvtest {

// What a database holds, for comparisons before and after a gesture.
struct EtatBase {
  std::uint64_t hash = 0;      // the bytes of every element record
  std::uint32_t nbElem = 0;    // the ids handed out
  std::uint32_t undoLevels = 0;
  friend bool operator==(const EtatBase&, const EtatBase&) = default;
};

class ToolHarness : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // The view point showing model point (x, y) of the plan view (one pixel per model unit).
  CLongPoint_AC ViewPointOf(double x, double y) const;
  // A pointer move to (x, y): snapping, the tool's feedback and the coordinate palette.
  void Move(double x, double y);
  // A press and a release of the button at (x, y); a click is both.
  void Press(double x, double y);
  void Release(double x, double y);
  void Click(double x, double y);
  void DblClick(double x, double y);
  // A key through the document's key handler; its answer.
  std::int16_t Key(const std::string& key, std::uint16_t modifiers = 0);
  // A command through the document's menu entry; its answer.
  std::int16_t Cmd(std::int16_t command);
  // The model point a click at (x, y) of the plan view lands on when nothing is snapped to.
  XPoint3 At(double x, double y) const;
  // Clicks the active tool at given 3-D points (free constrained points), as the document does
  // after snapping: the click record, the press and the release.
  void ClickAt(const XPoint3& p);
  // Runs the commands posted so far.
  void PumpPosted();

  // The active tool, the document's database and its drawing.
  Fonction* Tool() const;
  BaseDD& Base() const;
  TDessin& Dessin() const;
  // The status line's text.
  std::string StatusLine() const;
  // Whether the status line shows general message n.
  bool ShowsMessage(std::int16_t n) const;

  // The state of the database: record bytes, ids and undo levels.
  EtatBase Etat() const;
  // Sets the snap settings' history switch.
  void GardeHistoriques(bool on);
  // Adds a plain segment from a to b straight into the database, its box computed; its id.
  std::uint32_t AddSegment(XPoint3 a, XPoint3 b);

  std::unique_ptr<TApplicationKuV> application;
  platform::ScriptedModalRunner runner;
  std::unique_ptr<ScriptedDialogServer> dialogs;
  TKuvDoc* doc = nullptr;
  TKuVView* view = nullptr;
};

}  // namespace kuvtest
