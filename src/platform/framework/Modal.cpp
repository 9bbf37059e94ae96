// Modal runners: the installed one, the headless fallback and the scripted player.
#include "platform/framework/Modal.h"

#include "platform/framework/Controls.h"
#include "platform/framework/EditText.h"
#include "platform/framework/ListView.h"
#include "platform/framework/Popup.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowSystem.h"
#include "platform/system/Registration.h"
#include "platform/system/Resources.h"

namespace platform {

namespace {

// Without a window system nobody can answer: dialogs end as cancelled, questions are cancelled.
class HeadlessModalRunner : public ModalRunner {
public:
  // Answers at once, without dismissing the window.
  CommandNumber RunModal(TWindow& window) override { return static_cast<CommandNumber>(window.GetCancelButton()); }
  SaveChangesAnswer AskSaveChanges(const std::string&) override { return SaveChangesAnswer::Cancel; }
  void ShowError(const std::string&) override {}
  std::int16_t ShowAlert(std::int16_t, const std::string&) override { return 1; }
  bool ChooseColor(const std::string&, RGBColor&) override { return false; }
};

// Turns a four-character code into quoted text for problem messages, highest byte first:
// 0x4F4B2020 gives 'OK  ', with its two trailing spaces.
std::string CodeText(IdentifierType id)
{
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8)
    text.push_back(static_cast<char>((id >> shift) & 0xFF));
  return "'" + text + "'";
}

}  // namespace

// Looks the runner up on each call, so an installed one takes effect at once, even over the window
// system's.
ModalRunner& GetModalRunner()
{
  if (ModalRunner* installed = Registration<ModalRunner>::Get())
    return *installed;
  if (WindowSystem* system = WindowSystem::Get())
    return system->GetModalRunner();
  static HeadlessModalRunner headless;
  return headless;
}

void SetModalRunner(ModalRunner* runner)
{
  Registration<ModalRunner>::Set(runner);
}

ScriptedModalRunner::Script& ScriptedModalRunner::Script::Type(IdentifierType field, const std::u16string& text)
{
  fSteps.push_back({Step::Kind::Type, field, text, 0, {}});
  return *this;
}

// The wanted state travels in the step's number, 1 for on and 0 for off; Choose and SelectRow keep
// their item or row there.
ScriptedModalRunner::Script& ScriptedModalRunner::Script::Check(IdentifierType box, bool on)
{
  fSteps.push_back({Step::Kind::Check, box, {}, on ? 1 : 0, {}});
  return *this;
}

ScriptedModalRunner::Script& ScriptedModalRunner::Script::Press(IdentifierType control)
{
  fSteps.push_back({Step::Kind::Press, control, {}, 0, {}});
  return *this;
}

ScriptedModalRunner::Script& ScriptedModalRunner::Script::Choose(IdentifierType popup, std::int16_t item)
{
  fSteps.push_back({Step::Kind::Choose, popup, {}, item, {}});
  return *this;
}

ScriptedModalRunner::Script& ScriptedModalRunner::Script::SelectRow(IdentifierType list, std::int32_t row)
{
  fSteps.push_back({Step::Kind::SelectRow, list, {}, row, {}});
  return *this;
}

ScriptedModalRunner::Script& ScriptedModalRunner::Script::Inspect(std::function<void(TWindow&)> look)
{
  fSteps.push_back({Step::Kind::Inspect, 0, {}, 0, std::move(look)});
  return *this;
}

// The reference stays good while further scripts are added, since a deque keeps its elements in
// place when it grows at the end. It ends when RunModal takes the script, so the steps must be
// added before the dialog runs.
ScriptedModalRunner::Script& ScriptedModalRunner::ExpectDialog()
{
  fScripts.emplace_back();
  return fScripts.back();
}

// Performs one step and answers whether the script may go on. A step that cannot be done is noted
// in fProblems with the code of its view, and ends the script.
bool ScriptedModalRunner::PlayStep(TWindow& window, const Step& step)
{
  // Handled before the view lookup, because an Inspect step names no view.
  if (step.kind == Step::Kind::Inspect) {
    step.inspect(window);
    return true;
  }
  TView* view = window.FindSubView(step.id);
  auto problem = [&](const char* what) {
    fProblems.push_back(std::string(what) + " " + CodeText(step.id));
    return false;
  };
  if (view == nullptr)
    return problem("no view");
  // A user could not reach a hidden or disabled view, so a script may not either.
  if (!view->IsVisible() || !view->IsViewEnabled())
    return problem("not usable:");
  switch (step.kind) {
    case Step::Kind::Type: {
      auto* field = dynamic_cast<TEditText*>(view);
      if (field == nullptr)
        return problem("not a text field:");
      // The field must take the keyboard before the text is entered; a refusal ends the script
      // with the text unchanged.
      if (!field->BecomeTarget())
        return problem("cannot take the keyboard:");
      field->TextEditedByUser(step.text);
      field->SelectAll();
      return true;
    }
    case Step::Kind::Check: {
      auto* box = dynamic_cast<TCheckBox*>(view);
      if (box == nullptr)
        return problem("not a check box:");
      // Hits the box only when its state differs from the wanted one, so checking a box that is
      // already on does nothing.
      if (box->IsOn() != (step.number != 0))
        box->SimulateHit();
      return true;
    }
    case Step::Kind::Press: {
      auto* control = dynamic_cast<TControl*>(view);
      if (control == nullptr)
        return problem("not a control:");
      control->SimulateHit();
      return true;
    }
    case Step::Kind::Choose: {
      auto* popup = dynamic_cast<TPopup*>(view);
      if (popup == nullptr || !popup->IsItemEnabled(static_cast<std::int16_t>(step.number)))
        return problem("no such item in pop-up");
      popup->ChooseItem(static_cast<std::int16_t>(step.number));
      return true;
    }
    case Step::Kind::SelectRow: {
      auto* list = dynamic_cast<TTextListView*>(view);
      if (list == nullptr || !list->CanSelectCell({step.number, 1}))
        return problem("no such row in list");
      list->SimulateClick(step.number);
      return true;
    }
    case Step::Kind::Inspect:
      break;
  }
  return true;
}

// Plays the next script on the window and answers the control that dismissed it. Without a script
// it notes a problem and answers the cancel button, as the headless runner does.
CommandNumber ScriptedModalRunner::RunModal(TWindow& window)
{
  ++fDialogsRun;
  if (fScripts.empty()) {
    fProblems.push_back("a dialog without a script: " + CodeText(window.GetIdentifier()));
    return static_cast<CommandNumber>(window.GetCancelButton());
  }
  // The script leaves the queue before its first step, so a dialog opened by one of the steps
  // takes the script after it.
  Script script = std::move(fScripts.front());
  fScripts.pop_front();
  for (const Step& step : script.GetSteps()) {
    // Steps left over after the dismissal are skipped without a problem being noted.
    if (window.IsDismissed())
      break;
    if (!PlayStep(window, step))
      break;
  }
  // Also reached when a step failed, so one failure can leave two entries: the step's own and this
  // one.
  if (!window.IsDismissed()) {
    fProblems.push_back("the script did not dismiss the dialog " + CodeText(window.GetIdentifier()));
    return 0;
  }
  return static_cast<CommandNumber>(window.GetDismisser());
}

SaveChangesAnswer ScriptedModalRunner::AskSaveChanges(const std::string&)
{
  if (fSaveAnswers.empty()) {
    fProblems.push_back("an unexpected question whether to save");
    return SaveChangesAnswer::Cancel;
  }
  SaveChangesAnswer answer = fSaveAnswers.front();
  fSaveAnswers.pop_front();
  return answer;
}

void ScriptedModalRunner::ShowError(const std::string& message)
{
  fErrors.push_back(message);
}

// Unlike the save question, an alert without a prepared answer is no problem: its text is recorded
// and item 1 closes it.
std::int16_t ScriptedModalRunner::ShowAlert(std::int16_t, const std::string& text)
{
  fAlerts.push_back(text);
  if (fAlertAnswers.empty())
    return 1;
  const std::int16_t item = fAlertAnswers.front();
  fAlertAnswers.pop_front();
  return item;
}

bool ScriptedModalRunner::ChooseColor(const std::string&, RGBColor& colour)
{
  if (fColours.empty()) {
    fProblems.push_back("an unexpected colour dialog");
    return false;
  }
  std::optional<RGBColor> answer = fColours.front();
  fColours.pop_front();
  // An empty answer stands for a cancelled dialog, which leaves the caller's colour alone.
  if (!answer)
    return false;
  colour = *answer;
  return true;
}

// Reads the text line by line and takes what stands between the quotes. The lines button "Yes" and
// button "No" give Yes as item 1 and No as item 2.
std::vector<std::string> ParseAlertButtons(std::string_view text)
{
  std::vector<std::string> buttons;
  constexpr std::string_view kKey = "button \"";
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // The key must start the line; an indented line is passed over.
    if (line.substr(0, kKey.size()) != kKey)
      continue;
    line.remove_prefix(kKey.size());
    std::size_t close = line.find('"');
    // A line with no closing quote, or with nothing between the quotes, adds no button.
    if (close != std::string_view::npos && close > 0)
      buttons.emplace_back(line.substr(0, close));
  }
  if (buttons.empty())
    buttons.emplace_back("OK");
  return buttons;
}

std::vector<std::string> GetAlertButtons(std::int16_t alertId)
{
  // A missing resource is parsed as empty text, which yields the single OK button.
  std::optional<std::string_view> text = GetTextResource(FourCC("ALRT"), alertId);
  return ParseAlertButtons(text ? *text : std::string_view());
}

}  // namespace platform
