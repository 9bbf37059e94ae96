// The tool protocol the document drives, and the registry of tool makers by command number.
#pragma once

#include "foundation/XPoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TKuvDoc;
class TKuVView;

// A view point of a tool: vertical then horizontal, in view pixels.
struct CLongPoint_AC {
  std::int32_t v = 0;
  std::int32_t h = 0;
  friend bool operator==(const CLongPoint_AC&, const CLongPoint_AC&) = default;
};

// Base of every interactive tool: what the document, its view and its window call on the tool that
// receives the clicks. The tools themselves live in a layer above the shell and register a maker
// for each command number they answer.
class Fonction {
public:
  explicit Fonction(std::uint32_t command) : fCommand(command) {}
  virtual ~Fonction() = default;
  Fonction(const Fonction&) = delete;
  Fonction& operator=(const Fonction&) = delete;

  // Starts the tool for a document; 0 when it may start, else an error code.
  virtual std::int16_t IFonction(TKuvDoc* doc, std::uint32_t option);
  // True for a tool that stays after each completed action.
  virtual bool EstRepetitive() const = 0;
  // Told before the tool is destroyed: the command that replaces it, or 0 on close.
  virtual void DoBeforeDelete(std::int16_t) {}
  // The prompt of a command for a step, in the tool prompt table; empty when the table has none.
  virtual std::string GetTexte(std::uint32_t command, std::int32_t step) const;
  // True when the two view points count as the same pointer position.
  virtual bool EqualViewPoint(const CLongPoint_AC& a, const CLongPoint_AC& b) const { return a == b; }
  // The pointer feedback for a snapped point (cross-hair, label, rubber band), drawn on the view.
  virtual void Reticule(XPoint3&) {}
  virtual void Reticule2(XPoint3&) {}
  // Fills the coordinate palette for a point.
  virtual void ShowCoord(XPoint3*) {}
  // Clears the pointer feedback.
  virtual void RAZReticule();
  // Whether the OpenGL feedback is shown as soon as it is compiled.
  virtual bool AutoFlush() const { return true; }

  std::uint32_t GetCommand() const { return fCommand; }
  std::int32_t GetNbClics() const { return fNbClics; }
  TKuvDoc* GetDoc() const { return fDoc; }
  TKuVView* GetView() const { return fView; }
  void SetView(TKuVView* view) { fView = view; }
  // The last pointer position in 2-D user coordinates.
  XPoint2 GetLastPntP() const { return fLastPntP; }
  void SetLastPntP(const XPoint2& p) { fLastPntP = p; }

protected:
  std::uint32_t fCommand;
  std::int32_t fNbClics = 0;
  TKuvDoc* fDoc = nullptr;
  TKuVView* fView = nullptr;
  XPoint2 fLastPntP;
};

// The prompt of a command for a step from the tool prompt table; empty when it has none.
std::string PromptOf(std::uint32_t command, std::int32_t step);

// Makes the tool of a command (the command number is passed on); null when it cannot be allocated.
using ToolMaker = std::function<std::unique_ptr<Fonction>(std::uint32_t command)>;

// Registers the maker of command's tool (an empty maker withdraws it).
void RegisterToolMaker(std::uint32_t command, ToolMaker maker);
// The maker of command's tool; null when no layer registered one.
const ToolMaker* FindToolMaker(std::uint32_t command);
// Withdraws every maker (tests).
void ClearToolMakers();
