// The foundation's dialog services on the framework.
#include "platform/framework/FrameworkDialogServer.h"

#include "platform/framework/Application.h"
#include "platform/framework/Command.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Input.h"
#include "platform/framework/Modal.h"
#include "platform/framework/ViewServer.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowSystem.h"

#include <algorithm>

namespace platform {

namespace {

// The command that shows a deferred alert once the event loop carries it out.
class TShowAlertCommand : public TCommand {
public:
  TShowAlertCommand(CommandNumber number, std::int32_t message, PostedAlertShow show)
      : TCommand(number, nullptr, false, false, nullptr), fMessage(message), fShow(show)
  {
  }
  void DoIt() override
  {
    if (fShow != nullptr)
      fShow(fMessage);
  }

private:
  std::int32_t fMessage;
  PostedAlertShow fShow;
};

// A text longer than its field gets the lines it needs: the field grows, what lies below it moves
// down and the window grows with them, as far as the desktop has room. A long file name in a
// message would otherwise leave one line ending in an ellipsis, hiding what the message says.
void FitTextField(TWindow& window, TStaticText& field)
{
  const VPoint size = field.GetSize();
  const std::int32_t need = WrappedTextHeight(field.GetText(), size.h);
  const VRect desktop = GetDesktopBounds();
  // Room kept for the window's title bar and border.
  constexpr std::int32_t kFrameRoom = 48;
  const std::int32_t room = desktop.bottom - desktop.top - kFrameRoom - window.GetSize().v;
  const std::int32_t grow = std::min(need - size.v, room);
  if (grow <= 0)
    return;
  const std::int32_t below = field.GetLocation().v + size.v;
  for (const auto& sub : window.GetSubViews())
    if (sub.get() != &field && sub->GetLocation().v >= below)
      sub->Locate({sub->GetLocation().v + grow, sub->GetLocation().h}, false);
  field.Resize({size.v + grow, size.h}, false);
  window.Resize({window.GetSize().v + grow, window.GetSize().h}, false);
}

}  // namespace

std::int16_t FrameworkDialogServer::ShowAlert(std::int16_t alertId, std::string_view text)
{
  return GetModalRunner().ShowAlert(alertId, std::string(text));
}

std::uint32_t FrameworkDialogServer::PoseQuestion(std::int16_t viewId, std::string_view text, DialogPoint& position)
{
  TWindow* window = TViewServer::NewTemplateWindow(viewId, nullptr);
  if (window == nullptr)
    return 0;
  if (auto* stat = dynamic_cast<TStaticText*>(window->FindSubView('stat'))) {
    stat->SetText(std::string(text), false);
    FitTextField(*window, *stat);
  }
  if (position.h != 0 || position.v != 0)
    window->Locate({position.v, position.h}, false);
  CommandNumber answer = window->PoseModally();
  position = {window->GetLocation().h, window->GetLocation().v};
  window->Close();
  return static_cast<std::uint32_t>(answer);
}

void FrameworkDialogServer::PostAlert(std::int32_t command, std::int32_t message, PostedAlertShow show)
{
  if (gApplication != nullptr)
    gApplication->PostCommand(new TShowAlertCommand(command, message, show));
}

void FrameworkDialogServer::ShowStatusText(std::string_view text)
{
  auto* view = dynamic_cast<TView*>(TEventHandler::GetTarget());
  if (view == nullptr || view->GetStandardSignature() != 'bvie' || view->GetWindow() == nullptr)
    return;
  auto* status = dynamic_cast<TStaticText*>(view->GetWindow()->FindSubView('mess'));
  if (status == nullptr)
    return;
  status->SetText(std::string(text), true);
  status->Update();
}

bool FrameworkDialogServer::PlaySound(std::int16_t)
{
  return false;
}

void FrameworkDialogServer::Beep()
{
  platform::Beep();
}

bool FrameworkDialogServer::IsOptionKeyDown()
{
  return platform::IsOptionKeyDown();
}

}  // namespace platform
