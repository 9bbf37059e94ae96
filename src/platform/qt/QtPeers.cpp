// Qt peers: widgets for views, text fields, scroll bars and windows, and the standard looks of controls.
#include "platform/qt/QtPeers.h"

#include "platform/framework/Application.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Document.h"
#include "platform/framework/DragDrop.h"
#include "platform/framework/EditText.h"
#include "platform/system/Events.h"
#include "platform/framework/Input.h"
#include "platform/framework/ListView.h"
#include "platform/framework/Menus.h"
#include "platform/framework/Popup.h"
#include "platform/system/Resources.h"
#include "platform/system/Utf.h"
#include "platform/framework/ScrollBar.h"
#include "platform/framework/Window.h"
#include "platform/qt/GraphicsBackend.h"
#include "platform/qt/PainterPort.h"
#include "platform/qt/QtInput.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QImage>
#include <QRegion>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <set>

namespace platform::qt {

namespace {

std::set<WindowFrame*>& Frames()
{
  static std::set<WindowFrame*> frames;
  return frames;
}

// Keeps a painter's state across a drawing.
class PainterStateGuard {
public:
  explicit PainterStateGuard(QPainter& painter) : fPainter(painter)
  {
    fPainter.save();
    fPainter.setRenderHint(QPainter::TextAntialiasing, true);
  }
  ~PainterStateGuard() { fPainter.restore(); }
  PainterStateGuard(const PainterStateGuard&) = delete;
  PainterStateGuard& operator=(const PainterStateGuard&) = delete;

private:
  QPainter& fPainter;
};

QWidget* ContainerOf(ViewPeer& peer)
{
  if (auto* base = dynamic_cast<QtPeerBase*>(&peer))
    return base->GetWidget();
  return nullptr;
}

void InitButtonOption(QStyleOptionButton& option, const TControl& control, const QWidget& widget)
{
  option.initFrom(&widget);
  option.rect = QRect(0, 0, control.GetSize().h, control.GetSize().v);
  option.text = ToQString(control.GetTitle());
  option.state &= ~(QStyle::State_Sunken | QStyle::State_Raised | QStyle::State_On | QStyle::State_Off);
  option.state |= control.IsHilited() ? QStyle::State_Sunken : QStyle::State_Raised;
  if (!control.IsViewEnabled())
    option.state &= ~QStyle::State_Enabled;
}

// Where an image is drawn in rect: centred, so that a picture smaller than its button keeps even
// margins; a larger one starts at the top-left corner.
QPoint CentredIn(const QRect& rect, const QImage& image)
{
  const QSizeF size = image.deviceIndependentSize();
  return {std::max(0, (rect.width() - static_cast<int>(size.width())) / 2),
          std::max(0, (rect.height() - static_cast<int>(size.height())) / 2)};
}

// Picture resource id of the type; a missing or unreadable one draws a frame with its number, so
// that a gap in the pictures is seen. On a screen that scales by two or more, a button picture drawn
// at twice the size ('PCT2') is used when there is one, so its strokes stay sharp.
void DrawPicture(QPainter& painter, const QRect& rect, std::string_view type, std::int16_t id)
{
  QImage image;
  const QPaintDevice* device = painter.device();
  if (type == "PICT" && device != nullptr && device->devicePixelRatioF() >= 1.5)
    if (auto twice = GetResource(FourCC("PCT2"), id);
        twice && image.loadFromData(twice->data(), static_cast<int>(twice->size()))) {
      image.setDevicePixelRatio(2.0);
      painter.drawImage(CentredIn(rect, image), image);
      return;
    }
  auto bytes = GetResource(FourCC(type), id);
  if (bytes && image.loadFromData(bytes->data(), static_cast<int>(bytes->size()))) {
    painter.drawImage(CentredIn(rect, image), image);
    return;
  }
  if (id < 0)
    return;
  painter.save();
  painter.setPen(QColor(0xC0, 0, 0));
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
  QFont font = painter.font();
  font.setPixelSize(std::max(6, std::min(rect.height() - 2, 9)));
  painter.setFont(font);
  painter.drawText(rect, Qt::AlignCenter, QString::number(id));
  painter.restore();
}

// The framework's mouse event for a Qt pointer event, at its global position and now.
TMouseEvent MouseEventFrom(const QSinglePointEvent& event, MouseEventKind kind)
{
  TMouseEvent m;
  m.kind = kind;
  m.where = FromQPoint(event.globalPosition().toPoint());
  m.modifiers = ModifiersFromQt(event.modifiers());
  m.when = TickCount();
  return m;
}

void DrawStandardLookOf(QPainter& painter, TView& view, QWidget& widget);

// The standard look of the views the framework knows, with the painter's state kept.
void DrawStandardLook(QPainter& painter, TView& view, QWidget& widget)
{
  PainterStateGuard guard(painter);
  DrawStandardLookOf(painter, view, widget);
}

void DrawStandardLookOf(QPainter& painter, TView& view, QWidget& widget)
{
  QStyle* style = widget.style();
  QRect rect(0, 0, view.GetSize().h, view.GetSize().v);
  if (auto* button = dynamic_cast<TButton*>(&view)) {
    QStyleOptionButton option;
    InitButtonOption(option, *button, widget);
    TWindow* window = view.GetWindow();
    if (window != nullptr && window->GetDefaultButton() == view.GetIdentifier() && view.GetIdentifier() != 0)
      option.features |= QStyleOptionButton::DefaultButton;
    style->drawControl(QStyle::CE_PushButton, &option, &painter, &widget);
  } else if (auto* box = dynamic_cast<TCheckBox*>(&view)) {
    QStyleOptionButton option;
    InitButtonOption(option, *box, widget);
    option.state |= box->IsOn() ? QStyle::State_On : QStyle::State_Off;
    style->drawControl(QStyle::CE_CheckBox, &option, &painter, &widget);
  } else if (auto* radio = dynamic_cast<TRadio*>(&view)) {
    QStyleOptionButton option;
    InitButtonOption(option, *radio, widget);
    option.state |= radio->IsOn() ? QStyle::State_On : QStyle::State_Off;
    style->drawControl(QStyle::CE_RadioButton, &option, &painter, &widget);
  } else if (auto* text = dynamic_cast<TStaticText*>(&view)) {
    if (const auto& back = text->GetBackground())
      painter.fillRect(rect, ToQColor(*back));
    int align = text->GetJustification() == Justification::Center  ? Qt::AlignHCenter
                : text->GetJustification() == Justification::Right ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
    painter.setPen(widget.palette().color(view.IsViewEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect inside = StaticTextInside(rect);
    const QString shown = ToQString(text->GetText());
    // Text that does not fit the field's height once wrapped (a long prompt on the one-line status
    // line) is shown on one line ending in an ellipsis, rather than as lines cut through the middle.
    const QFontMetrics metrics = painter.fontMetrics();
    if (StaticTextHeight(metrics, rect.width(), shown) > inside.height())
      painter.drawText(inside, align | Qt::AlignVCenter, metrics.elidedText(shown, Qt::ElideRight, inside.width()));
    else
      painter.drawText(inside, align | Qt::AlignVCenter | Qt::TextWordWrap, shown);
  } else if (auto* popup = dynamic_cast<TPopup*>(&view)) {
    QStyleOptionComboBox option;
    option.initFrom(&widget);
    option.rect = rect;
    option.currentText = ToQString(popup->GetItemText(popup->GetCurrentItem()));
    option.editable = false;
    if (popup->IsHilited())
      option.state |= QStyle::State_Sunken;
    if (!view.IsViewEnabled())
      option.state &= ~QStyle::State_Enabled;
    style->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, &widget);
    style->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, &widget);
  } else if (auto* triangle = dynamic_cast<TDisclosureTriangle*>(&view)) {
    QStyleOption option;
    option.initFrom(&widget);
    option.rect = rect;
    style->drawPrimitive(triangle->IsDisclosed() ? QStyle::PE_IndicatorArrowDown : QStyle::PE_IndicatorArrowRight,
                         &option, &painter, &widget);
  } else if (auto* picture = dynamic_cast<TPicture*>(&view)) {
    DrawPicture(painter, rect, "PICT", picture->GetPictureRsrcID());
  } else if (auto* icon = dynamic_cast<TSmallIcon*>(&view)) {
    DrawPicture(painter, rect, "ics#", icon->GetSmallIcon());
  } else if (auto* arrows = dynamic_cast<TUpDownControl*>(&view)) {
    QStyleOptionSpinBox option;
    option.initFrom(&widget);
    option.rect = rect;
    option.frame = false;
    option.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    if (arrows->IsHilited())
      option.activeSubControls = QStyle::SC_SpinBoxUp;
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    style->drawComplexControl(QStyle::CC_SpinBox, &option, &painter, &widget);
  } else if (auto* slider = dynamic_cast<TSlider*>(&view)) {
    QStyleOptionSlider option;
    option.initFrom(&widget);
    option.rect = rect;
    option.orientation = rect.height() > rect.width() ? Qt::Vertical : Qt::Horizontal;
    option.minimum = slider->GetMinimum();
    option.maximum = slider->GetMaximum();
    option.sliderPosition = option.sliderValue = slider->GetValue();
    option.upsideDown = option.orientation == Qt::Vertical;
    style->drawComplexControl(QStyle::CC_Slider, &option, &painter, &widget);
  }
}

void DrawRowLook(QPainter& painter, QWidget& widget, const VRect& row, const std::string& text, bool highlighted)
{
  PainterStateGuard guard(painter);
  QRect rect = ToQRect(row);
  const QPalette& palette = widget.palette();
  painter.fillRect(rect, highlighted ? palette.highlight() : palette.base());
  painter.setPen(highlighted ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
  painter.drawText(rect.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ToQString(text));
}

}  // namespace

QRect StaticTextInside(const QRect& frame)
{
  return frame.adjusted(2, 0, -2, 0);
}

int StaticTextHeight(const QFontMetrics& metrics, int width, const QString& text)
{
  return metrics.boundingRect(StaticTextInside(QRect(0, 0, width, 1 << 20)), Qt::TextWordWrap, text).height();
}

QRect ToQRect(const VRect& r)
{
  return QRect(r.left, r.top, r.Width(), r.Height());
}

VRect FromQRect(const QRect& r)
{
  return {r.top(), r.left(), r.top() + r.height(), r.left() + r.width()};
}

VPoint FromQPoint(const QPoint& p)
{
  return {p.y(), p.x()};
}

QString ToQString(const std::string& text)
{
  return ToQString(MacRomanToUtf16(text));
}

QString ToQString(const std::u16string& text)
{
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text)
{
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

QColor ToQColor(const RGBColor& colour)
{
  return QColor::fromRgb(colour.red >> 8, colour.green >> 8, colour.blue >> 8);
}

ViewWidget* WidgetOf(const TView& view)
{
  auto* base = dynamic_cast<QtPeerBase*>(view.GetPeer());
  return base != nullptr ? base->GetWidget() : nullptr;
}

ViewWidget::ViewWidget(TView& view, QWidget* parent) : QWidget(parent), fView(&view)
{
  setMouseTracking(true);
  setAttribute(Qt::WA_NoMousePropagation);
  setFocusPolicy(Qt::ClickFocus);
}

TWindow* ViewWidget::GetViewWindow() const
{
  return fView != nullptr ? fView->GetWindow() : nullptr;
}

void ViewWidget::paintEvent(QPaintEvent* event)
{
  if (fView == nullptr)
    return;
  const PaintScope scope;
  QPainter painter(this);
  if (fView->HasBackingImage()) {
    // A pointer move shows a few bands across the view: the rectangles of the region, not their
    // bounds, are copied.
    for (const QRect& area : event->region())
      PaintBackingImage(painter, area);
    return;
  }
  if (dynamic_cast<TWindow*>(fView) != nullptr)
    painter.fillRect(rect(), palette().window());
  else if (dynamic_cast<TTextListView*>(fView) != nullptr)
    painter.fillRect(rect(), palette().base());
  fPainter = &painter;
  PainterPort port(&painter);
  TView* view = fView;
  if (gApplication != nullptr)
    gApplication->RunProtected([&] { view->Draw(port, FromQRect(event->rect())); });
  else
    view->Draw(port, FromQRect(event->rect()));
  fPainter = nullptr;
}

void ViewWidget::PaintBackingImage(QPainter& painter, const QRect& area)
{
  OffscreenImage* image = fView->GetBackingImage();
  if (!fView->GetInvalidArea().IsEmpty())
    ScheduleBackingDraw();
  const QImage* picture = image != nullptr ? ImageOf(*image) : nullptr;
  if (picture == nullptr) {
    painter.fillRect(area, Qt::white);
    return;
  }
  painter.drawImage(area, *picture, QRectF(area.topLeft() * picture->devicePixelRatio(),
                                           area.size() * picture->devicePixelRatio()));
}

void ViewWidget::ScheduleBackingDraw()
{
  if (fBackingDrawScheduled)
    return;
  fBackingDrawScheduled = true;
  // Outside the paint, so that the drawing's flushes reach the screen while it goes on.
  QTimer::singleShot(0, this, [this] {
    fBackingDrawScheduled = false;
    TView* view = fView;
    if (view == nullptr)
      return;
    if (gApplication != nullptr)
      gApplication->RunProtected([view] { view->DrawBackingImage(); });
    else
      view->DrawBackingImage();
  });
}

void ViewWidget::ShowBackingImage(std::span<const VRect> areas)
{
  // The picture covers all the widget paints, so the background under it need not be filled first:
  // a large view showed its model frame after filling every pixel twice.
  setAttribute(Qt::WA_OpaquePaintEvent);
  QRegion region;
  for (const VRect& a : areas)
    region += QRect(a.left, a.top, a.right - a.left, a.bottom - a.top);
  if (areas.empty())
    region = rect();
  if (PaintScope::IsPainting())
    update(region);
  else
    repaint(region);
}

void ViewWidget::SendMouse(QMouseEvent& event, int kind)
{
  TWindow* window = GetViewWindow();
  if (window == nullptr || gApplication == nullptr)
    return;
  TMouseEvent m = MouseEventFrom(event, static_cast<MouseEventKind>(kind));
  input::SetMouseLocation(m.where);
  input::SetModifiers(m.modifiers);
  gApplication->RunProtected([&] {
    if (gApplication->IsTracking() && m.kind != MouseEventKind::Down) {
      gApplication->TrackMouseEvent(m);
      return;
    }
    window->HandleMouseEvent(m);
  });
}

void ViewWidget::ReportPointerGone()
{
  TWindow* window = GetViewWindow();
  if (window == nullptr || gApplication == nullptr || gApplication->IsTracking())
    return;
  // The pointer left for a place no view of this window hears from: a move to where it went lets
  // what followed it inside (the cross-hair, a rubber band) be taken away.
  TMouseEvent m;
  m.kind = MouseEventKind::Moved;
  m.where = FromQPoint(QCursor::pos());
  m.modifiers = ModifiersFromQt(QGuiApplication::queryKeyboardModifiers());
  m.when = TickCount();
  gApplication->RunProtected([&] { window->HandleMouseEvent(m); });
}

void ViewWidget::mousePressEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
    return;
  input::SetMouseButton(true);
  SendMouse(*event, static_cast<int>(MouseEventKind::Down));
}

void ViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
  mousePressEvent(event);
}

void ViewWidget::mouseMoveEvent(QMouseEvent* event)
{
  bool held = (event->buttons() & Qt::LeftButton) != 0;
  SendMouse(*event, static_cast<int>(held ? MouseEventKind::Dragged : MouseEventKind::Moved));
}

void ViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
  if (event->button() != Qt::LeftButton)
    return;
  input::SetMouseButton(false);
  SendMouse(*event, static_cast<int>(MouseEventKind::Up));
}

void ViewWidget::wheelEvent(QWheelEvent* event)
{
  TWindow* window = GetViewWindow();
  int delta = event->angleDelta().y();
  if (window == nullptr || gApplication == nullptr || delta == 0)
    return;
  TMouseEvent m = MouseEventFrom(*event, MouseEventKind::Wheel);
  m.wheelDelta = delta > 0 ? 1 : -1;
  gApplication->RunProtected([&] { window->HandleMouseEvent(m); });
}

void ViewWidget::resizeEvent(QResizeEvent* event)
{
  QWidget::resizeEvent(event);
  auto* window = dynamic_cast<TWindow*>(fView);
  if (window == nullptr || gApplication == nullptr)
    return;
  auto* frame = dynamic_cast<WindowFrame*>(parentWidget());
  if (frame != nullptr && frame->IsSyncing())
    return;
  VPoint size{height(), width()};
  if (!(size == window->GetSize()))
    gApplication->RunProtected([&] { window->Resize(size, true); });
}

bool ViewWidget::event(QEvent* event)
{
  if (event->type() == QEvent::Leave)
    ReportPointerGone();
  if (event->type() == QEvent::ToolTip && fView != nullptr) {
    auto* help = static_cast<QHelpEvent*>(event);
    TView* view = fView->FindViewAt(FromQPoint(help->pos()));
    std::string text;
    for (TView* v = view; v != nullptr && text.empty(); v = v->GetSuperView())
      text = v->GetHelpText();
    if (text.empty())
      QToolTip::hideText();
    else
      QToolTip::showText(help->globalPos(), ToQString(text), this);
    return true;
  }
  return QWidget::event(event);
}

EditWidget::EditWidget(TEditText& view, QWidget* parent) : ViewWidget(view, parent)
{
  QWidget* editor = nullptr;
  if (view.GetStandardSignature() == 'mlte') {
    fText = new QPlainTextEdit(this);
    QObject::connect(fText, &QPlainTextEdit::textChanged, fText, [this] {
      if (!fSyncing && GetView() != nullptr)
        Edit().TextEditedByUser(FromQString(fText->toPlainText()));
    });
    editor = fText;
  } else {
    fLine = new QLineEdit(this);
    fLine->setFrame(true);
    QObject::connect(fLine, &QLineEdit::textEdited, fLine, [this](const QString& text) {
      if (!fSyncing && GetView() != nullptr)
        Edit().TextEditedByUser(FromQString(text));
    });
    // The field hears of a selection that collapsed to the caret too: a selection it kept after
    // typing replaced it would be shown again, and the next key would replace what was typed.
    auto reportSelection = [this] {
      if (fSyncing || GetView() == nullptr)
        return;
      if (fLine->hasSelectedText())
        Edit().SelectionChangedByUser(fLine->selectionStart(), fLine->selectionEnd());
      else
        Edit().SelectionChangedByUser(fLine->cursorPosition(), fLine->cursorPosition());
    };
    QObject::connect(fLine, &QLineEdit::selectionChanged, fLine, reportSelection);
    QObject::connect(fLine, &QLineEdit::cursorPositionChanged, fLine, reportSelection);
    editor = fLine;
  }
  editor->installEventFilter(this);
  setFocusProxy(editor);
  SyncFromView();
}

TEditText& EditWidget::Edit() const
{
  return *static_cast<TEditText*>(GetView());
}

QWidget* EditWidget::GetNativeEditor() const
{
  return fLine != nullptr ? static_cast<QWidget*>(fLine) : static_cast<QWidget*>(fText);
}

void EditWidget::SyncFromView()
{
  if (GetView() == nullptr)
    return;
  fSyncing = true;
  QString text = ToQString(Edit().GetText());
  if (fLine != nullptr) {
    fLine->setMaxLength(Edit().GetMaxLength() > 0 ? Edit().GetMaxLength() : 32767);
    if (fLine->text() != text)
      fLine->setText(text);
    if (Edit().GetSelectionEnd() > Edit().GetSelectionStart())
      fLine->setSelection(Edit().GetSelectionStart(), Edit().GetSelectionEnd() - Edit().GetSelectionStart());
  } else if (fText->toPlainText() != text) {
    fText->setPlainText(text);
  }
  GetNativeEditor()->setEnabled(Edit().IsViewEnabled());
  if (const std::optional<TextStyle>& style = Edit().GetTextStyle())
    ShowInStyle(*style);
  fSyncing = false;
}

void EditWidget::ShowInStyle(const TextStyle& style)
{
  QWidget* editor = GetNativeEditor();
  QFont shown = MakeFont(style);
  if (!(style.size > 0.0))
    shown.setPointSizeF(font().pointSizeF());
  editor->setFont(shown);
  QPalette colours = editor->palette();
  colours.setColor(QPalette::Text, ToQColor(style.color));
  editor->setPalette(colours);
}

void EditWidget::resizeEvent(QResizeEvent* event)
{
  ViewWidget::resizeEvent(event);
  GetNativeEditor()->setGeometry(rect());
}

bool EditWidget::eventFilter(QObject* watched, QEvent* event)
{
  // A field of a window being closed may get the focus while its window goes: it does not take
  // the keys, which would leave them with nothing once the window is freed.
  // A palette that the window system activates for a click on one of its buttons puts the toolkit's
  // focus in its first field: that field does not take the keys from the window worked in, only a
  // click in it or Tab does.
  const TWindow* window = GetView() != nullptr ? GetView()->GetWindow() : nullptr;
  const bool activated = event->type() == QEvent::FocusIn && window != nullptr && window->IsFloating()
                         && static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason;
  const bool entered = (event->type() == QEvent::FocusIn && !activated) || event->type() == QEvent::MouseButtonPress;
  if (activated && !GetView()->IsTarget())
    // Nor does it show a text cursor, which would say the keys go where they do not: the window's
    // content, which hands them on to the target, takes the toolkit's focus (once the activation is
    // over, and unless a click has taken the field meanwhile).
    QTimer::singleShot(0, this, [this] {
      if (GetNativeEditor()->hasFocus() && GetView() != nullptr && !GetView()->IsTarget())
        if (auto* frame = dynamic_cast<WindowFrame*>(this->window()))
          frame->GetContent()->setFocus(Qt::OtherFocusReason);
    });
  if (entered && window != nullptr && window->IsOpen() && gApplication != nullptr && !GetView()->IsTarget()) {
    bool became = false;
    gApplication->RunProtected([&] { became = GetView()->BecomeTarget(); });
    if (!became)
      if (auto* target = dynamic_cast<TView*>(TEventHandler::GetTarget()))
        if (ViewWidget* widget = WidgetOf(*target))
          widget->setFocus();
  }
  return ViewWidget::eventFilter(watched, event);
}

ScrollWidget::ScrollWidget(TScrollBar& view, QWidget* parent)
    : ViewWidget(view, parent), fBar(new QScrollBar(view.IsVertical() ? Qt::Vertical : Qt::Horizontal, this))
{
  fBar->setFocusPolicy(Qt::NoFocus);
  QObject::connect(fBar, &QAbstractSlider::actionTriggered, fBar, [this](int action) { Action(action); });
  QObject::connect(fBar, &QAbstractSlider::sliderReleased, fBar, [this] {
    if (auto* bar = dynamic_cast<TScrollBar*>(GetView()); bar != nullptr && gApplication != nullptr)
      gApplication->RunProtected([bar] { bar->SimulateHit(); });
  });
  SyncFromView();
}

void ScrollWidget::Action(int action)
{
  auto* bar = dynamic_cast<TScrollBar*>(GetView());
  if (bar == nullptr || fSyncing || gApplication == nullptr)
    return;
  std::int16_t part = 0;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      part = kUpArrowPart;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      part = kDownArrowPart;
      break;
    case QAbstractSlider::SliderPageStepSub:
      part = kPageUpPart;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      part = kPageDownPart;
      break;
    case QAbstractSlider::SliderMove:
      part = kThumbPart;
      break;
    default:
      return;
  }
  gApplication->RunProtected([&] {
    if (part == kThumbPart)
      bar->SetValue(fBar->sliderPosition(), true);
    bar->TrackScrollBar(part);
  });
  if (GetView() != nullptr)
    fBar->setSliderPosition(bar->GetValue());
}

void ScrollWidget::SyncFromView()
{
  auto* bar = dynamic_cast<TScrollBar*>(GetView());
  if (bar == nullptr)
    return;
  fSyncing = true;
  fBar->setOrientation(bar->IsVertical() ? Qt::Vertical : Qt::Horizontal);
  fBar->setRange(bar->GetMinimum(), bar->GetMaximum());
  fBar->setSingleStep(std::max(1, bar->GetArrowStep()));
  fBar->setPageStep(std::max(1, bar->GetPageStep()));
  fBar->setValue(bar->GetValue());
  fBar->setEnabled(bar->IsViewEnabled());
  fSyncing = false;
}

void ScrollWidget::resizeEvent(QResizeEvent* event)
{
  ViewWidget::resizeEvent(event);
  fBar->setGeometry(rect());
}

QtPeerBase::~QtPeerBase()
{
  fWidget->ForgetView();
  fWidget->hide();
  fWidget->deleteLater();
}

template <class Peer>
void QtPeer<Peer>::FrameChanged()
{
  if (TView* view = fWidget->GetView())
    fWidget->setGeometry(ToQRect(view->GetFrame()));
}

template <class Peer>
void QtPeer<Peer>::ShownChanged()
{
  if (TView* view = fWidget->GetView())
    fWidget->setVisible(view->IsShown());
}

template <class Peer>
void QtPeer<Peer>::EnabledChanged()
{
  StateChanged();
}

template <class Peer>
void QtPeer<Peer>::StateChanged()
{
  // Changing a native control while a paint is in progress (the status line written from inside a
  // drawing) is a misuse the toolkit warns about: the control follows once the paint has ended.
  QPointer<ViewWidget> widget(fWidget);
  RunOutsidePaint([widget] {
    if (widget.isNull())
      return;
    widget->SyncFromView();
    widget->update();
  });
}

template <class Peer>
void QtPeer<Peer>::Invalidate(const VRect& area)
{
  TView* view = fWidget->GetView();
  if (view != nullptr && view->HasBackingImage())
    fWidget->ScheduleBackingDraw();
  else
    fWidget->update(ToQRect(area));
}

template <class Peer>
void QtPeer<Peer>::ShowBackingImage(std::span<const VRect> areas)
{
  fWidget->ShowBackingImage(areas);
}

template <class Peer>
void QtPeer<Peer>::UpdateNow()
{
  fWidget->repaint();
}

template <class Peer>
void QtPeer<Peer>::DrawNative(Port&, const VRect&)
{
  if (fWidget->GetPainter() != nullptr && fWidget->GetView() != nullptr)
    DrawStandardLook(*fWidget->GetPainter(), *fWidget->GetView(), *fWidget);
}

template <class Peer>
void QtPeer<Peer>::DrawListRow(Port&, const VRect& rowRect, const std::string& text, bool highlighted)
{
  if (fWidget->GetPainter() != nullptr)
    DrawRowLook(*fWidget->GetPainter(), *fWidget, rowRect, text, highlighted);
}

template <class Peer>
void QtPeer<Peer>::TakeKeyboardFocus()
{
  QWidget* focus = fWidget->GetNativeEditor() != nullptr ? fWidget->GetNativeEditor() : fWidget;
  // The keys go to a view of another window than the one in front (the drawing, after Return in a
  // palette's field): the field in front stops showing its text cursor and focus frame, so that the
  // person sees where the keys go, and its window's content, which hands every key on, takes them.
  if (QWidget* shown = QApplication::focusWidget(); shown != nullptr && shown->window() != focus->window())
    if (auto* frame = dynamic_cast<WindowFrame*>(shown->window()))
      frame->GetContent()->setFocus(Qt::OtherFocusReason);
  if (!focus->hasFocus())
    focus->setFocus(Qt::OtherFocusReason);
}

template class QtPeer<ViewPeer>;
template class QtPeer<WindowPeer>;

namespace {

// Enough for the places a window is given while it opens; the window manager reports them within moments.
constexpr std::size_t kAskedPlacesKept = 8;

Qt::WindowFlags FrameFlags(const TWindow& window)
{
  if (window.IsBorderless())
    return Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
  if (window.IsFloating())
    return Qt::Tool;
  return window.IsModal() ? Qt::Dialog : Qt::Window;
}

// A palette is transient for its document window, and the window manager iconifies such a family
// together: minimising a palette would take the document window and every palette off the screen
// with nothing left there to bring them back. Known to the window system as a tool bar rather than
// a plain tool window, a palette is offered a close box but no minimise or maximise (the window
// manager ignores the decoration hints that would take those buttons away). The X11 backend takes
// the type from this property of the toolkit's window when it first creates the native window, and
// keeps it through later changes of flags and owner; the tool window type stays after it for window
// managers that know no tool bars.
void MarkAsToolBar(QWidget& frame)
{
  constexpr int kToolBarWindowType = 0x8;
  // The toolkit makes a top-level widget's window only as it shows it, too late for the property;
  // asking for a native window makes the toolkit's window now, without the native one. The request
  // is taken back at once: kept, it would make every widget of the document window the palette is
  // later put above native too.
  frame.setAttribute(Qt::WA_NativeWindow);
  if (QWindow* handle = frame.windowHandle())
    handle->setProperty("_q_xcb_wm_window_type", kToolBarWindowType);
  frame.setAttribute(Qt::WA_NativeWindow, false);
}

// A document window's menu bar. Closing one of its menus with Escape leaves the toolkit's bar holding
// the keyboard to walk its titles, which here have no keys of their own: it hands the keyboard back to
// the window's content, where the program's keys are heard.
class DocumentMenuBar : public QMenuBar {
public:
  explicit DocumentMenuBar(WindowFrame* frame) : QMenuBar(frame), fFrame(frame) {}

protected:
  void focusInEvent(QFocusEvent* event) override
  {
    QMenuBar::focusInEvent(event);
    // Not from inside the focus change that brought the keyboard here.
    QTimer::singleShot(0, this, [frame = fFrame] { frame->GiveKeysBackFromMenuBar(); });
  }

private:
  WindowFrame* fFrame;
};

}  // namespace

WindowFrame::WindowFrame(TWindow& window)
    : QWidget(nullptr, FrameFlags(window)),
      fWindow(&window),
      fContent(new ViewWidget(window, this)),
      fLayout(new QVBoxLayout(this))
{
  Frames().insert(this);
  fLayout->setContentsMargins(0, 0, 0, 0);
  fLayout->setSpacing(0);
  fLayout->addWidget(fContent);
  setAcceptDrops(true);
  setAttribute(Qt::WA_ShowWithoutActivating, window.IsBorderless());
  setWindowTitle(ToQString(window.GetTitle()));
  if (window.IsFloating() && !window.IsBorderless())
    MarkAsToolBar(*this);
  if (window.IsModal())
    setWindowModality(Qt::ApplicationModal);
  if (window.GetDocument() != nullptr && !window.IsFloating() && !window.IsModal() && !window.IsBorderless()) {
    fMenuBar = new DocumentMenuBar(this);
    fLayout->setMenuBar(fMenuBar);
    RebuildMenuBar();
  }
  SyncGeometry();
}

WindowFrame::~WindowFrame()
{
  Frames().erase(this);
  // The palettes kept above this window belong to their own peers, not to this widget: they are
  // let go, not deleted with it.
  for (WindowFrame* frame : Frames())
    if (frame->parentWidget() == this) {
      bool visible = frame->isVisible();
      QRect place = frame->geometry();
      frame->setParent(nullptr, frame->windowFlags());
      frame->setGeometry(place);
      frame->setVisible(visible);
    }
}

QWidget* WindowFrame::GiveKeysBackFromMenuBar()
{
  if (fWindow == nullptr || fMenuBar == nullptr || !fMenuBar->hasFocus() || QApplication::activePopupWidget() != nullptr)
    return nullptr;
  QWidget* focus = fContent;
  if (auto* target = dynamic_cast<TView*>(TEventHandler::GetTarget()); target != nullptr && target->GetWindow() == fWindow)
    if (ViewWidget* widget = WidgetOf(*target))
      focus = widget->GetNativeEditor() != nullptr ? widget->GetNativeEditor() : widget;
  // The bar leaves its keyboard mode, and forgets the title it showed, as it loses the focus.
  focus->setFocus(Qt::OtherFocusReason);
  return focus;
}

int WindowFrame::MenuBarHeight() const
{
  return fMenuBar != nullptr ? fMenuBar->sizeHint().height() : 0;
}

void WindowFrame::SyncGeometry()
{
  if (fWindow == nullptr)
    return;
  fSyncing = true;
  int bar = MenuBarHeight();
  VPoint size = fWindow->GetSize();
  VPoint location = fWindow->GetLocation();
  if (fWindow->IsResizable()) {
    setMinimumSize(fWindow->GetMinSize().h, fWindow->GetMinSize().v + bar);
    setMaximumSize(std::min(fWindow->GetMaxSize().h, QWIDGETSIZE_MAX), std::min(fWindow->GetMaxSize().v + bar, QWIDGETSIZE_MAX));
  } else {
    setFixedSize(size.h, size.v + bar);
  }
  const QPoint place(location.h, location.v - bar);
  if (fAskedPlaces.empty() || fAskedPlaces.back() != place) {
    if (fAskedPlaces.size() == kAskedPlacesKept)
      fAskedPlaces.erase(fAskedPlaces.begin());
    fAskedPlaces.push_back(place);
  }
  setGeometry(place.x(), place.y(), size.h, size.v + bar);
  fContent->setFixedSize(size.h, size.v);
  if (fWindow->IsResizable()) {
    fContent->setMinimumSize(0, 0);
    fContent->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  fSyncing = false;
}

void WindowFrame::SyncVisibility()
{
  if (fWindow == nullptr)
    return;
  bool visible = fWindow->IsOpen() && fWindow->IsShown();
  if (visible && parentWidget() == nullptr)
    if (WindowFrame* owner = OwnerFrame()) {
      // A parentless tool window is not kept above anything: the document window becomes its
      // transient parent, so the palette stays above it.
      QRect place = geometry();
      setParent(owner, windowFlags());
      setGeometry(place);
    }
  setVisible(visible);
}

WindowFrame* WindowFrame::OwnerFrame() const
{
  if (fWindow == nullptr || !fWindow->IsFloating() || fWindow->GetDocument() == nullptr)
    return nullptr;
  for (const auto& window : fWindow->GetDocument()->GetWindows()) {
    if (window.get() == fWindow || window->IsFloating() || window->IsModal() || window->IsBorderless())
      continue;
    for (WindowFrame* frame : Frames())
      if (frame->GetWindow() == window.get())
        return frame;
  }
  return nullptr;
}

void WindowFrame::RebuildMenuBar()
{
  if (fMenuBar == nullptr)
    return;
  fMenuBar->clear();
  for (const Menu& menu : GetMenuBar().GetMenus()) {
    QMenu* qmenu = fMenuBar->addMenu(ToQString(menu.title));
    std::int16_t id = menu.id;
    QObject::connect(qmenu, &QMenu::aboutToShow, qmenu, [qmenu, id] {
      if (gApplication == nullptr)
        return;
      gApplication->RunProtected([] { gApplication->SetupTheMenus(); });
      const Menu* current = GetMenuBar().GetMenu(id);
      const QList<QAction*> actions = qmenu->actions();
      for (qsizetype i = 0; current != nullptr && i < actions.size() && static_cast<std::size_t>(i) < current->items.size(); ++i) {
        const MenuItem& item = current->items[static_cast<std::size_t>(i)];
        if (item.separator)
          continue;
        actions[i]->setEnabled(IsCommandEnabled(item.command));
        actions[i]->setCheckable(IsCommandChecked(item.command));
        actions[i]->setChecked(IsCommandChecked(item.command));
      }
    });
    for (std::size_t i = 0; i < menu.items.size(); ++i) {
      const MenuItem& item = menu.items[i];
      if (item.separator) {
        qmenu->addSeparator();
        continue;
      }
      QString text = ToQString(item.text);
      if (item.key != 0) {
        int key = static_cast<int>(QChar(item.key).toUpper().unicode());
        if (item.keyModifiers & kCommandKey)
          key |= Qt::CTRL;
        if (item.keyModifiers & kShiftKey)
          key |= Qt::SHIFT;
        if (item.keyModifiers & kOptionKey)
          key |= Qt::ALT;
        if (item.keyModifiers & kControlKey)
          key |= Qt::META;
        text += QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
      }
      QAction* action = qmenu->addAction(text);
      auto index = static_cast<std::int16_t>(i + 1);
      QObject::connect(action, &QAction::triggered, action, [id, index] {
        // An item chosen with a key held means more (Alt: every drawing reference, not only the
        // computed ones); the open menu took the key, so its state is asked of the system.
        input::SetModifiers(ModifiersFromQt(QGuiApplication::queryKeyboardModifiers()));
        if (gApplication != nullptr)
          gApplication->MenuEvent(id, index);
      });
    }
  }
}

void WindowFrame::closeEvent(QCloseEvent* event)
{
  event->ignore();
  if (fWindow != nullptr && gApplication != nullptr
      && (fWindow->IsClosable() || gApplication->GetModalWindow() == fWindow)) {
    TWindow* window = fWindow;
    gApplication->RunProtected([window] { window->GoAwayByUser(); });
  }
}

void WindowFrame::moveEvent(QMoveEvent* event)
{
  QWidget::moveEvent(event);
  if (fWindow == nullptr || fSyncing || gApplication == nullptr || !isVisible())
    return;
  // The window manager reports each place it was asked for, in turn and some time later: a window
  // mapped at one place and moved at once to another hears of the first after the second was asked.
  // Taken as the person's move, that late report would put the window back where it was first
  // shown. A report of any place but the ones asked is the window manager's or the person's move.
  const QPoint place = event->pos();
  if (!fAskedPlaces.empty() && place != fAskedPlaces.back()
      && std::find(fAskedPlaces.begin(), fAskedPlaces.end(), place) != fAskedPlaces.end())
    return;
  fAskedPlaces.clear();
  // Taken from the report itself: asking the window system where the content lies now would answer
  // for a window still being framed.
  VPoint location = FromQPoint(place + QPoint(0, MenuBarHeight()));
  if (!(location == fWindow->GetLocation())) {
    TWindow* window = fWindow;
    gApplication->RunProtected([window, location] { window->Locate(location, false); });
  }
}

void WindowFrame::changeEvent(QEvent* event)
{
  QWidget::changeEvent(event);
  if (fWindow == nullptr || gApplication == nullptr)
    return;
  TWindow* window = fWindow;
  // The window system activates a window for a click before the click itself arrives; the pointer
  // over the content, rather than the title bar or the menu bar, tells that one follows. Coming back
  // from a palette, that click takes the keyboard for the window as the clicked view decides: a
  // palette's field that refuses its text says so to the click, which then goes on, whereas the
  // message shown at the activation would swallow it.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && !window->IsFloating()
      && (gApplication->GetFrontWindow() != window || !fContent->rect().contains(fContent->mapFromGlobal(QCursor::pos()))))
    gApplication->RunProtected([window] { window->TakeActivation(); });
  if (event->type() == QEvent::WindowStateChange) {
    // Maximised by the person through the window manager: once the state change is over, the
    // window decides whether it fills the desktop or zooms to a frame of its own. The frame it had
    // is the one Qt keeps for its normal state, the menu bar above the content.
    const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
    if ((windowState() & Qt::WindowMaximized) && !(old & Qt::WindowMaximized) && !window->IsFloating())
      QTimer::singleShot(0, this, [this] {
        if (fWindow == nullptr || !(windowState() & Qt::WindowMaximized) || gApplication == nullptr)
          return;
        VRect user = FromQRect(normalGeometry());
        user.top += MenuBarHeight();
        TWindow* zoomed = fWindow;
        gApplication->RunProtected([zoomed, user] { zoomed->ZoomByUser(user); });
      });
    WindowEventKind kind = (windowState() & Qt::WindowMinimized) ? WindowEventKind::Collapsed : WindowEventKind::Expanded;
    gApplication->RunProtected([window, kind] { window->HandleWindowEvent(kind); });
  }
}

void WindowFrame::showEvent(QShowEvent* event)
{
  QWidget::showEvent(event);
  if (fWindow != nullptr && gApplication != nullptr) {
    TWindow* window = fWindow;
    gApplication->RunProtected([window] { window->HandleWindowEvent(WindowEventKind::Showing); });
  }
}

void WindowFrame::leaveEvent(QEvent* event)
{
  QWidget::leaveEvent(event);
  if (fWindow != nullptr && gApplication != nullptr) {
    TWindow* window = fWindow;
    gApplication->RunProtected([window] { window->PointerLeft(); });
  }
}

namespace {

DragSession* SessionFor(const QMimeData* data)
{
  if (gApplication == nullptr || data == nullptr)
    return nullptr;
  DragSession* session = gApplication->GetDragSession();
  if (session == nullptr)
    return nullptr;
  for (const auto& item : session->GetItems())
    for (std::uint32_t flavour : item.flavours)
      if (data->hasFormat(QString::fromStdString(MimeTypeForFlavour(flavour))))
        return session;
  return nullptr;
}

}  // namespace

void WindowFrame::dragEnterEvent(QDragEnterEvent* event)
{
  dragMoveEvent(event);
}

void WindowFrame::dragMoveEvent(QDragMoveEvent* event)
{
  DragSession* session = SessionFor(event->mimeData());
  if (session == nullptr || fWindow == nullptr) {
    event->ignore();
    return;
  }
  VPoint global = FromQPoint(mapToGlobal(event->position().toPoint()));
  TWindow* window = fWindow;
  gApplication->RunProtected([&] { session->MoveTo(window, global); });
  if (session->GetTargetView() != nullptr)
    event->acceptProposedAction();
  else
    event->ignore();
}

void WindowFrame::dragLeaveEvent(QDragLeaveEvent*)
{
  if (DragSession* session = gApplication != nullptr ? gApplication->GetDragSession() : nullptr)
    gApplication->RunProtected([session] { session->MoveTo(nullptr, {}); });
}

void WindowFrame::dropEvent(QDropEvent* event)
{
  DragSession* session = SessionFor(event->mimeData());
  if (session == nullptr)
    return;
  bool taken = false;
  gApplication->RunProtected([&] { taken = session->Drop(); });
  if (taken)
    event->acceptProposedAction();
}

QtWindowPeer::QtWindowPeer(WindowFrame* frame) : QtPeer(frame->GetContent()), fFrame(frame) {}

QtWindowPeer::~QtWindowPeer()
{
  fFrame->ForgetWindow();
  fFrame->hide();
  fFrame->deleteLater();
}

void QtWindowPeer::FrameChanged()
{
  fFrame->SyncGeometry();
}

void QtWindowPeer::ShownChanged()
{
  fFrame->SyncVisibility();
}

void QtWindowPeer::TitleChanged()
{
  if (TWindow* window = fFrame->GetWindow())
    fFrame->setWindowTitle(ToQString(window->GetTitle()));
}

void QtWindowPeer::BringToFront(bool activate)
{
  fFrame->SyncVisibility();
  // A minimised window chosen by its name (the Window menu) comes back on the screen.
  if (activate && fFrame->isMinimized())
    fFrame->setWindowState((fFrame->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
  fFrame->raise();
  if (activate)
    fFrame->activateWindow();
}

VRect QtWindowPeer::GetOuterFrame() const
{
  const VRect outer = FromQRect(fFrame->frameGeometry());
  const VRect structure = GetStructureFrame();
  // Not yet framed: nothing beyond the title bar the structure frame already counts.
  return outer.top == structure.top ? outer : structure;
}

void QtWindowPeer::LeaveMaximised()
{
  fFrame->setWindowState(fFrame->windowState() & ~Qt::WindowMaximized);
}

VRect QtWindowPeer::GetStructureFrame() const
{
  // The title bar above the window is counted, the thin border the window manager draws around it
  // is not: until the window manager has framed a window Qt knows nothing of either, and the title
  // bar's room is then taken from the style. Counting the border only once a window is framed would
  // give the same window two widths, and a palette placed against a framed neighbour would open a
  // border's width further along each time it is closed and opened again.
  VRect frame = FromQRect(fFrame->geometry());
  if (fFrame->windowFlags().testFlag(Qt::FramelessWindowHint))
    return frame;
  if (fFrame->frameGeometry() != fFrame->geometry())
    frame.top = fFrame->frameGeometry().top();
  else
    frame.top -= QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  return frame;
}

std::unique_ptr<ViewPeer> MakeViewPeer(TView& view, ViewPeer& parent)
{
  QWidget* container = ContainerOf(parent);
  if (container == nullptr)
    return nullptr;
  ViewWidget* widget = nullptr;
  if (auto* edit = dynamic_cast<TEditText*>(&view))
    widget = new EditWidget(*edit, container);
  else if (auto* bar = dynamic_cast<TScrollBar*>(&view))
    widget = new ScrollWidget(*bar, container);
  else
    widget = new ViewWidget(view, container);
  widget->setGeometry(ToQRect(view.GetFrame()));
  widget->setVisible(view.IsShown());
  return std::make_unique<QtViewPeer>(widget);
}

std::unique_ptr<WindowPeer> MakeWindowPeer(TWindow& window)
{
  auto* frame = new WindowFrame(window);
  auto peer = std::make_unique<QtWindowPeer>(frame);
  frame->SyncVisibility();
  return peer;
}

void ForEachWindowFrame(const std::function<void(WindowFrame&)>& action)
{
  std::vector<WindowFrame*> frames(Frames().begin(), Frames().end());
  for (WindowFrame* frame : frames)
    if (Frames().contains(frame))
      action(*frame);
}

}  // namespace platform::qt
