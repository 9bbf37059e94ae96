// The document's single keys: the shortcut table as cases, Escape once and twice, and the keys that
// stand for the Mac Roman characters of the restore shortcut.
#include "ShellFixture.h"

#include "database/BaseDD.h"
#include "elements/drafting/Segment3.h"
#include "platform/framework/FileDialogs.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDocKeys.h"

namespace kuvtest {
namespace {

class KeyboardTest : public ShellFixture {
protected:
  void SetUp() override
  {
    ShellFixture::SetUp();
    FillShortcutKeys();
    RegisterFake(9998, true);
    doc = NewDocument();
    doc->GetDrawingView()->BecomeTarget();
    RegisterCommandHandler(HandlerSlot::Etat, &etat);
  }

  FakeHandler etat{{}, true};
  TKuvDoc* doc = nullptr;
};

TEST_F(KeyboardTest, ShortcutTable_TurnsKeysIntoCommands)
{
  struct Case {
    const char* key;
    std::int16_t answer;
    std::vector<std::int16_t> commands;
  };
  const Case cases[] = {
      {"Y", kCmdNotMine, {}},       {"y", kCmdDone, {31052}},     {"9", kCmdNotMine, {}},
      {"G", kCmdDone, {31027}},     {"s", kCmdDone, {31026}},     {"k", kCmdDone, {31050}},
      {"f", kCmdDone, {31030}},     {"\xE1", kCmdDone, {31031}},  {"R", kCmdDone, {32228}},
      {"W", kCmdDone, {32230}},     {"D", kCmdDone, {31025}},     {"h", kCmdDone, {31042}},
  };
  for (const Case& c : cases) {
    etat.asked.clear();
    EXPECT_EQ(doc->BDoKeyDown(c.key, 0), c.answer) << c.key;
    EXPECT_EQ(etat.asked, c.commands) << c.key;
  }
  application->BecomeTarget();
  etat.asked.clear();
  EXPECT_EQ(doc->BDoKeyDown("y", 0), kCmdNotMine) << "a key typed while the view is not the target";
  EXPECT_TRUE(etat.asked.empty());
}

TEST_F(KeyboardTest, Escape_RestartsTheToolOnceAndLeavesItForSelectionTwice)
{
  RegisterFake(1200, true);
  RegisterFake(9997, true);
  ASSERT_EQ(doc->DoMenuChoice(1200), kCmdDone);
  const std::string esc = "\x1B";
  ticks += 1000;
  made.clear();
  EXPECT_EQ(doc->BDoKeyDown(esc, 0), kCmdDone);
  EXPECT_EQ(made, std::vector<std::uint32_t>{1200}) << "once: the same tool starts again";
  ticks += 5;
  EXPECT_EQ(doc->BDoKeyDown(esc, 0), kCmdDone);
  EXPECT_EQ(doc->FonctionActive()->GetCommand(), 9997u) << "twice quickly: the selection tool";
  ticks += 1000;
  made.clear();
  EXPECT_EQ(doc->BDoKeyDown(esc, 0), kCmdDone) << "in the selection tool: deselect all";
  EXPECT_TRUE(made.empty());
  ticks += 5;
  EXPECT_EQ(doc->BDoKeyDown(esc, 0), kCmdNotMine) << "a quick second Escape does nothing more";
  EXPECT_EQ(doc->FonctionActive()->GetCommand(), 9997u);
}

// A key event as the window system delivers it: Control and Alt combinations go to the menus, and
// only keys typed alone (Shift aside, Alt only for the arrows and the restore keys) reach the table.
TEST_F(KeyboardTest, ModifiersDecideBetweenTheMenusAndTheSingleKeys)
{
  using platform::kCommandKey;
  using platform::kOptionKey;
  using platform::kShiftKey;
  RegisterFake(110, true);
  ASSERT_EQ(ElemBase::AtLaunch(), 0);
  XPoint3 a(0, 0, 0);
  XPoint3 b(100000, 0, 0);
  auto* segment = new (doc->GetBase()->GetNouveau(sizeof(Segment3))) Segment3;
  segment->ISegment3(&a, &b, doc->GetBase(), nullptr);
  doc->GetBase()->AjouterElement(segment, 0, 0);
  doc->GetBase()->Unlock();
  platform::ScriptedFileDialogs dialogs;
  platform::SetFileDialogs(&dialogs);
  struct Case {
    char16_t character;
    std::uint16_t modifiers;
    std::vector<std::int16_t> stateCommands;  // what reached the document's state commands
    bool selectsAll;
  };
  const Case cases[] = {
      {u'z', 0, {31045}, false},
      {u'Z', kShiftKey, {31045}, false},
      {u'z', kCommandKey, {}, false},            // Undo, with nothing to undo: not the Z snap
      {u'z', kCommandKey | kShiftKey, {}, false},  // Redo, with nothing to redo
      {u's', kCommandKey, {}, false},            // Save (its dialog cancelled): not the snap switch
      {u'a', kCommandKey, {}, true},          // Select All: not the tool's first switch
      {u'z', kOptionKey, {}, false},
      {u'g', kOptionKey, {}, false},
      {u'f', kOptionKey, {31031}, false},          // the restore key typed with Option on the original keyboard
      {u'g', platform::kControlKey, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.character)) + " modifiers " + std::to_string(c.modifiers));
    doc->GetBase()->DeselectAll(doc, 1);
    doc->GetDrawingView()->BecomeTarget();
    etat.asked.clear();
    dialogs.AnswerPutFile(std::nullopt);
    platform::TKeyEvent event;
    event.key = static_cast<platform::KeyCode>(std::tolower(c.character));
    event.text = (c.modifiers & kCommandKey) != 0 ? std::u16string(1, static_cast<char16_t>(event.key))
                                                  : std::u16string(1, c.character);
    event.modifiers = c.modifiers;
    application->DispatchKeyDown(event);
    EXPECT_EQ(etat.asked, c.stateCommands);
    EXPECT_EQ(doc->GetBase()->GetNbSelection(1), c.selectsAll ? 1u : 0u);
  }
  platform::SetFileDialogs(nullptr);
  ElemBase::AtExit();
}

TEST_F(KeyboardTest, AltF_StandsForTheMacRomanRestoreKeys)
{
  struct Case {
    std::u16string text;
    std::uint16_t modifiers;
    std::string key;
  };
  const Case cases[] = {
      {u"f", platform::kOptionKey, "\xC4"},
      {u"F", platform::kOptionKey | platform::kShiftKey, "\xE1"},
      {u"f", 0, "f"},
      {u"F", platform::kShiftKey, "F"},
      {std::u16string(1, platform::kLeftArrowChar), 0, "\x1C"},
      {u"\u00E9", 0, "\x8E"},
  };
  for (const Case& c : cases) {
    platform::TKeyEvent event;
    event.text = c.text;
    event.modifiers = c.modifiers;
    EXPECT_EQ(KeyOfEvent(event), c.key);
  }
}

}  // namespace
}  // namespace kuvtest
