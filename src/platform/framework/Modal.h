// Modal runs: dialogs posed modally, the question whether to save changes, error alerts; a scripted
// runner plays a user for tests.
#pragma once

#include "platform/graphics/Color.h"
#include "platform/framework/EventHandler.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class TWindow;

enum class SaveChangesAnswer { Save, DontSave, Cancel };

// Runs modal interaction. The window system has one; tests install a scripted one.
class ModalRunner {
public:
  virtual ~ModalRunner() = default;
  // Runs the window as a modal dialog until a control dismisses it; answers that control's identifier
  // (the window's cancel button, or 0, when it was closed otherwise).
  virtual CommandNumber RunModal(TWindow& window) = 0;
  // Asks whether to save a changed document before it closes.
  virtual SaveChangesAnswer AskSaveChanges(const std::string& documentTitle) = 0;
  // Shows an error alert.
  virtual void ShowError(const std::string& message) = 0;
  // Shows alert alertId with a text; answers the number of the item that closed it.
  virtual std::int16_t ShowAlert(std::int16_t alertId, const std::string& text) = 0;
  // The system colour dialog, starting from colour; false (colour unchanged) when cancelled.
  virtual bool ChooseColor(const std::string& prompt, RGBColor& colour) = 0;
};

// The buttons of an alert, in the order of their item numbers (1 first): the lines 'button "TEXT"' of
// its 'ALRT' text resource. An alert without a resource, or whose resource names no button, has one
// button, "OK".
std::vector<std::string> GetAlertButtons(std::int16_t alertId);
std::vector<std::string> ParseAlertButtons(std::string_view text);

// The installed runner, else the window system's, else one that dismisses nothing and cancels questions.
ModalRunner& GetModalRunner();
// Installs a runner (null: back to the window system's). The caller keeps it alive while installed.
void SetModalRunner(ModalRunner* runner);

// Plays dialogs from scripts: each modal run takes the next script, performs its steps on the dialog's
// controls as a user would (typing, checking, choosing, pressing) and answers the dismissing control.
class ScriptedModalRunner : public ModalRunner {
public:
  struct Step {
    enum class Kind { Type, Check, Press, Choose, SelectRow, Inspect };
    Kind kind = Kind::Press;
    IdentifierType id = 0;
    std::u16string text;
    std::int32_t number = 0;
    std::function<void(TWindow&)> inspect;
  };

  class Script {
  public:
    Script& Type(IdentifierType field, const std::u16string& text);
    Script& Check(IdentifierType box, bool on);
    Script& Press(IdentifierType control);
    Script& Choose(IdentifierType popup, std::int16_t item);
    Script& SelectRow(IdentifierType list, std::int32_t row);
    Script& Inspect(std::function<void(TWindow&)> look);
    const std::vector<Step>& GetSteps() const { return fSteps; }

  private:
    std::vector<Step> fSteps;
  };

  // Adds the script of the next dialog to come.
  Script& ExpectDialog();
  void AnswerSaveChanges(SaveChangesAnswer answer) { fSaveAnswers.push_back(answer); }
  // The next alert is closed by this item (without an answer given, by item 1).
  void AnswerAlert(std::int16_t item) { fAlertAnswers.push_back(item); }
  // The next colour dialog chooses this colour (nothing: it is cancelled).
  void AnswerChooseColor(std::optional<RGBColor> colour) { fColours.push_back(colour); }

  CommandNumber RunModal(TWindow& window) override;
  SaveChangesAnswer AskSaveChanges(const std::string& documentTitle) override;
  void ShowError(const std::string& message) override;
  std::int16_t ShowAlert(std::int16_t alertId, const std::string& text) override;
  bool ChooseColor(const std::string& prompt, RGBColor& colour) override;

  // What went wrong while playing (a missing control, a dialog without script ...), and the errors and
  // alerts shown.
  const std::vector<std::string>& GetProblems() const { return fProblems; }
  const std::vector<std::string>& GetErrorsShown() const { return fErrors; }
  const std::vector<std::string>& GetAlertsShown() const { return fAlerts; }
  std::size_t CountPendingScripts() const { return fScripts.size(); }
  std::size_t CountDialogsRun() const { return fDialogsRun; }

private:
  bool PlayStep(TWindow& window, const Step& step);

  std::deque<Script> fScripts;
  std::deque<SaveChangesAnswer> fSaveAnswers;
  std::deque<std::int16_t> fAlertAnswers;
  std::deque<std::optional<RGBColor>> fColours;
  std::vector<std::string> fProblems;
  std::vector<std::string> fErrors;
  std::vector<std::string> fAlerts;
  std::size_t fDialogsRun = 0;
};

}  // namespace platform
