// The base of every object that takes part in the target chain, with the events it receives.
#pragma once

#include "platform/framework/ViewCoords.h"

#include <cstdint>
#include <string>

namespace platform {

class TCommand;

using CommandNumber = std::int32_t;
using IdentifierType = std::uint32_t;  // a view's four-character code or number; 0 for none
using Signature = std::uint32_t;        // a class's four-character code

// Framework command numbers.
inline constexpr CommandNumber cNoCommand = 0;
inline constexpr CommandNumber cAboutApp = 1;
inline constexpr CommandNumber cOpen = 20;
inline constexpr CommandNumber cSave = 30;
inline constexpr CommandNumber cClose = 31;
inline constexpr CommandNumber cSaveAs = 32;
inline constexpr CommandNumber cSaveCopy = 33;
inline constexpr CommandNumber cRevert = 34;
inline constexpr CommandNumber cQuit = 36;
inline constexpr CommandNumber cNew = 41;

// Event numbers that controls report to their owners through DoEvent.
inline constexpr std::int32_t mButtonHit = 3;
inline constexpr std::int32_t mCheckBoxHit = 4;
inline constexpr std::int32_t mScrollBarHit = 6;
inline constexpr std::int32_t mEditTextHit = 7;
inline constexpr std::int32_t mListItemHit = 8;
inline constexpr std::int32_t mPopupHit = 11;
inline constexpr std::int32_t mRadioHit = 12;
inline constexpr std::int32_t mSliderHit = 14;
inline constexpr std::int32_t mSmallIconHit = 15;
inline constexpr std::int32_t mUpDownHit = 16;
inline constexpr std::int32_t mDisclosureHit = 20;

// Modifier keys. Command is the Ctrl key, Option the Alt key, Control the Meta key.
enum Modifier : std::uint16_t {
  kShiftKey = 0x01,
  kCommandKey = 0x02,
  kOptionKey = 0x04,
  kControlKey = 0x08,
};

// Characters that stand for the special keys in key events and shortcut tables.
inline constexpr char16_t kEnterChar = 3;
inline constexpr char16_t kBackspaceChar = 8;
inline constexpr char16_t kTabChar = 9;
inline constexpr char16_t kPageUpChar = 11;
inline constexpr char16_t kPageDownChar = 12;
inline constexpr char16_t kReturnChar = 13;
inline constexpr char16_t kEscapeChar = 27;
inline constexpr char16_t kLeftArrowChar = 28;
inline constexpr char16_t kRightArrowChar = 29;
inline constexpr char16_t kUpArrowChar = 30;
inline constexpr char16_t kDownArrowChar = 31;
inline constexpr char16_t kDeleteChar = 127;
inline constexpr char16_t kHomeChar = 1;
inline constexpr char16_t kEndChar = 4;

// Keys of the key map: the special-key character, or the lower-case character of a printing key.
using KeyCode = std::uint32_t;

// One key press or release.
struct TKeyEvent {
  std::u16string text;  // the characters the key types (a special key: its character above)
  KeyCode key = 0;
  std::uint16_t modifiers = 0;
  bool autoRepeat = false;
  // Set by a handler that lets the platform's own text control take the key.
  bool passToNative = false;

  char16_t GetCharacter() const { return text.empty() ? char16_t(0) : text.front(); }
  bool Has(Modifier m) const { return (modifiers & m) != 0; }
};

// Kinds of pointer events, numbered as the program's window handlers expect them.
enum class MouseEventKind : std::int16_t { Down = 1, Up = 2, Moved = 5, Dragged = 6, Wheel = 10 };

// One pointer event; where is in global (screen) coordinates.
struct TMouseEvent {
  MouseEventKind kind = MouseEventKind::Moved;
  VPoint where;
  std::uint16_t modifiers = 0;
  std::int16_t clickCount = 1;
  std::int32_t wheelDelta = 0;  // positive away from the user
  std::uint32_t when = 0;       // ticks

  bool Has(Modifier m) const { return (modifiers & m) != 0; }
};

// The phase of an idle call.
enum class IdlePhase { Begin, Continue, End };

inline constexpr std::uint32_t kMaxIdleTime = 0xFFFFFFFF;

// Base of the target chain: views, windows, documents and the application. A menu command, a key or a
// control event that a handler does not take goes on to its next handler.
class TEventHandler {
public:
  TEventHandler();
  TEventHandler(const TEventHandler&);
  TEventHandler& operator=(const TEventHandler&) = delete;
  virtual ~TEventHandler();

  // The handler after this one in the chain (a view's superview, a window's document, the application).
  virtual TEventHandler* GetNextHandler() const { return nullptr; }

  // A menu command: true when some handler of the chain took it.
  virtual bool DoMenuCommand(CommandNumber command);
  // Enables this handler's commands before a menu shows (platform::Enable).
  virtual void DoSetupMenus() {}
  // Runs DoSetupMenus along the chain, farthest handler first, so nearer handlers have the last word.
  void HandleSetupMenus();

  virtual void DoKeyEvent(TKeyEvent& event);
  virtual void DoKeyUp(TKeyEvent& event);
  // True when a Command key is this handler's own before it is a menu's key equivalent (the editing
  // keys of a text field).
  virtual bool TakesCommandKey(const TKeyEvent&) const { return false; }
  // A control event (button hit, list hit ...) reported by source; passed on by default.
  virtual void DoEvent(std::int32_t eventNumber, TEventHandler* source, void* event);
  // Idle work; true when the handler did something.
  virtual bool DoIdle(IdlePhase phase);

  // Target: the handler that receives keys and menu commands first.
  static TEventHandler* GetTarget();
  bool IsTarget() const { return GetTarget() == this; }
  // Asks to become the target; the old target may refuse to resign (false).
  virtual bool BecomeTarget();
  virtual bool WillingToResignTarget() { return true; }
  virtual void BecameTarget() {}
  virtual void ResignedTarget() {}
  // Makes handler the target without asking or telling anyone (the old target is going away).
  static void ReplaceTarget(TEventHandler* handler);

  // Idle frequency in ticks (kMaxIdleTime: never idled).
  std::uint32_t GetIdleFreq() const { return fIdleFreq; }
  void SetIdleFreq(std::uint32_t ticks) { fIdleFreq = ticks; }
  std::uint32_t GetLastIdle() const { return fLastIdle; }
  void SetLastIdle(std::uint32_t tick) { fLastIdle = tick; }

  // True while the handler exists (for commands and loops that outlive the event that made them).
  static bool IsAlive(const TEventHandler* handler);

  // Posts a command to run once the current event is over.
  void PostCommand(TCommand* command) const;

private:
  std::uint32_t fIdleFreq = kMaxIdleTime;
  std::uint32_t fLastIdle = 0;
};

}  // namespace platform
