// The drawing view's trackers: pointer steps to the cross-hair and the tool's clicks, and drops of
// the selection between documents.
#include "shell/TTrackerKuV.h"

#include "database/BaseDD.h"
#include "foundation/Messages.h"
#include "foundation/TMatrice4.h"
#include "platform/framework/Application.h"
#include "platform/framework/Window.h"
#include "platform/framework/WindowSystem.h"
#include "shell/PostedCommands.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"

namespace {

constexpr platform::IdentifierType kDrawingViewId = 'VKUV';
// The selection tool that drags the selection.
constexpr std::uint32_t kDragSelectTool = 9997;

CLongPoint_AC ToViewPoint(platform::VPoint p)
{
  return CLongPoint_AC{p.v, p.h};
}

// The window showing at a global point, front to back, when it is another document window than
// source: a floating window or source itself in front hides what lies behind.
platform::TWindow* OtherWindowAt(const platform::TWindow* source, platform::VPoint global)
{
  if (platform::gApplication == nullptr)
    return nullptr;
  for (platform::TWindow* window : platform::gApplication->GetWindowList())
    if (window->IsOpen() && window->GetExtent().Contains(window->GlobalToLocal(global)))
      return window == source || window->IsFloating() ? nullptr : window;
  return nullptr;
}

}  // namespace

TTrackerKuV::TTrackerKuV(TKuvDoc* doc, platform::TView* view, platform::TView* scroller, platform::VPoint anchor)
    : platform::TTracker(kCommand, doc, false, false, doc, view, scroller, anchor), fDoc(doc)
{
}

void TTrackerKuV::UndoIt()
{
  platform::Beep();
  platform::Beep();
}

void TTrackerKuV::TrackMouse(platform::TrackPhase phase, platform::VPoint& anchor, platform::VPoint& previous,
                             platform::VPoint& next, bool mouseDidMove)
{
  auto* view = dynamic_cast<TKuVView*>(GetView());
  bool modal = platform::gApplication != nullptr && platform::gApplication->InModalState();
  bool drawing = view != nullptr && view->GetIdentifier() == kDrawingViewId && !modal;
  if (drawing && view->GetExtent().Contains(next)) {
    view->DoReticule(ToViewPoint(next), phase != platform::TrackPhase::Continue);
    if (view->IsRetPending()) {
      if (phase == platform::TrackPhase::Begin)
        fDoc->SetDragStart(view->GetRetPt());
      fDoc->DoTrackMouse(view->GetRetPt(), phase);
      view->ClearRetPending();
    }
  } else if (drawing && phase == platform::TrackPhase::End) {
    DropOnOtherWindow(*view, next);
  }
  platform::TTracker::TrackMouse(phase, anchor, previous, next, mouseDidMove);
}

void TTrackerKuV::DropOnOtherWindow(TKuVView& view, platform::VPoint where)
{
  // Only the selection is dragged between windows; moves within the view keep this tracker, whose
  // steps the selection tool follows, so the drag becomes a drop only once it is released outside.
  Fonction* tool = fDoc->FonctionActive();
  if (tool == nullptr || tool->GetCommand() != kDragSelectTool)
    return;
  platform::VPoint global = view.LocalToGlobal(where);
  platform::TWindow* window = OtherWindowAt(view.GetWindow(), global);
  if (window == nullptr)
    return;
  platform::DragSession session(&view);
  view.DoAddDragContent(session);
  session.MoveTo(window, global);
  session.Drop();
}

TDragTrackerKuV::TDragTrackerKuV(TKuvDoc* doc, platform::CommandNumber command, platform::TView* view,
                                 platform::VPoint anchor)
    : platform::TDragTracker(command, view, anchor), fDoc(doc)
{
}

TKuVView* TDragTrackerKuV::GetKuVView() const
{
  return dynamic_cast<TKuVView*>(GetView());
}

TKuVView* TDragTrackerKuV::GetSourceView() const
{
  platform::DragSession* session = GetSession();
  return session != nullptr ? dynamic_cast<TKuVView*>(session->GetSourceView()) : nullptr;
}

void TDragTrackerKuV::DoDragEnter()
{
  TKuVView* view = GetKuVView();
  if (view == nullptr)
    return;
  view->DoReticule(view->GetRetViewPt(), true);
  if (fFirstEnter == 0)
    return;
  fFirstEnter = 0;
  if (GetSourceView() == view && view->IsRetPending()) {
    if (TKuvDoc* doc = view->GetKuvDoc()) {
      doc->DoTrackMouseBegin(view->GetRetPt());
      doc->SetDragStart(view->GetRetPt());
    }
    view->ClearRetPending();
  }
}

void TDragTrackerKuV::DoDragWithin(platform::VPoint where)
{
  fLastDrag = ToViewPoint(where);
  if (TKuVView* view = GetKuVView())
    view->DoReticule(fLastDrag, false);
}

void TDragTrackerKuV::DoDragLeave()
{
  TKuVView* view = GetKuVView();
  if (view == nullptr)
    return;
  view->DoReticule(view->GetRetViewPt(), true);
  if (fDroppedHere != 0 && GetSourceView() == view && view->IsRetPending()) {
    if (TKuvDoc* doc = view->GetKuvDoc())
      doc->DoTrackMouseEnd(view->GetRetPt());
    view->ClearRetPending();
  }
}

platform::TCommand* TDragTrackerKuV::DoMakeDragDropCommand()
{
  fDroppedHere = 1;
  TKuVView* target = GetKuVView();
  TKuVView* source = GetSourceView();
  if (source == nullptr || target == nullptr || source == target || target->GetIdentifier() != kDrawingViewId)
    return nullptr;
  TKuvDoc* sourceDoc = source->GetKuvDoc();
  TKuvDoc* targetDoc = target->GetKuvDoc();
  if (sourceDoc == nullptr || targetDoc == nullptr || sourceDoc == targetDoc)
    return nullptr;
  Fonction* tool = sourceDoc->FonctionActive();
  if (tool == nullptr || tool->GetCommand() != kDragSelectTool || sourceDoc->GetBase() == nullptr
      || targetDoc->GetBase() == nullptr || gPressePapier == nullptr)
    return nullptr;
  // As Edit's Cut and Paste do, each database changed keeps a snapshot first, so that Undo there
  // takes back the drop and nothing done before it.
  if (IsKuvOptionKeyDown()) {
    sourceDoc->GetBase()->ReserveData();
    sourceDoc->GetBase()->Couper();
  } else {
    sourceDoc->GetBase()->Copier();
  }
  source->InvalidateAll(1, 1);
  XPoint3 drop = target->Saisie(fLastDrag, false);
  TMatrice4 shift;
  XVecteur3 offset = drop - sourceDoc->GetDragStart();
  shift.InitTranslate(offset.x, offset.y, offset.z);
  gPressePapier->Transformer(shift, 1);
  targetDoc->GetBase()->ReserveData();
  targetDoc->GetBase()->Coller(targetDoc);
  targetDoc->PostCommand(new TCommandKuV(31013, targetDoc));
  return new TCommandKuV(static_cast<std::int32_t>(tool->GetCommand()), sourceDoc);
}

void TDragTrackerKuV::DoFulfillPromise(std::uint32_t)
{
  TKuVView* source = GetSourceView();
  TKuvDoc* doc = source != nullptr ? source->GetKuvDoc() : nullptr;
  if (doc == nullptr || doc->FonctionActive() == nullptr)
    return;
  doc->PostCommand(new TCommandKuV(static_cast<std::int32_t>(doc->FonctionActive()->GetCommand()), doc));
}
