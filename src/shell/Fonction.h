// The tool protocol the document drives, and the registry of tool makers by command number.
#pragma once

#include "database/PntC.h"
#include "foundation/XPoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class BaseDD;
class ElemBase;
class Projection;
class TKuvDoc;
class TKuVView;

// A view point of a tool: vertical then horizontal, in view pixels.
struct CLongPoint_AC {
  std::int32_t v = 0;
  std::int32_t h = 0;
  friend bool operator==(const CLongPoint_AC&, const CLongPoint_AC&) = default;
};

// A tool's current click record: the view point in 2-D user coordinates, the constrained point, its
// 3-D position and its projection in the view.
struct PntS {
  XPoint2 viewPoint;
  PntC pntC;
  XPoint3 point;
  XPoint2 projected;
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

  // Pointer input: whether Shift-less pointing constrains the direction, whether the constraint
  // applies at a user point, whether grid snapping applies, whether the tool snaps by its own mask,
  // and whether it works on a plane of its own (origin comes in as the point under the pointer).
  virtual bool ForceContrainte() const { return false; }
  virtual bool AvecContrainte(XPoint2&) { return true; }
  virtual bool AvecCalage() const { return true; }
  virtual bool AvecSnapSpecial(std::uint32_t*) { return false; }
  virtual bool UseAutreGreen(XPoint3&, XVecteur3&) { return false; }
  // Clicks: whether a release counts as a click (a click pending), and the reactions to them.
  virtual bool UseMouseUp() const { return false; }
  virtual void DoMouseDown() {}
  virtual void DoMouseUp() {}
  // True once a one-shot tool has done its work.
  virtual bool EstFini() const { return false; }
  // Tool-specific switches (keys A and a) and the reaction to a moved last click (key N).
  virtual void SwapParam1() {}
  virtual void SwapParam2() {}
  virtual void ChangeLastClickPt() {}

  // The click state the document reads and shifts.
  const XPoint3& LastPt() const { return fCurPt; }
  const XPoint3& LastClickPt() const { return fLastClick; }
  const XPoint3& PrevClickPt() const { return fPrevClick; }
  XPoint3 GetLastPnt3() const { return fCurPt; }
  void SetCurPt(const XPoint3& p) { fCurPt = p; }
  void SetLastClickPt(const XPoint3& p) { fLastClick = p; }
  const CLongPoint_AC& GetCurViewPt() const { return fCurViewPt; }
  void SetCurViewPt(const CLongPoint_AC& v) { fCurViewPt = v; }
  const CLongPoint_AC& GetLastClickViewPt() const { return fLastClickViewPt; }
  const CLongPoint_AC& GetPrevClickViewPt() const { return fPrevClickViewPt; }
  // A click at p: the last click and its view point move to the previous ones.
  void ShiftClicks(const XPoint3& p);
  const PntS& GetLastPntS() const { return fPntS; }
  PntS& GetLastPntS() { return fPntS; }
  // The click record from a constrained point, or from a 3-D point (a free constrained point).
  void SetLastPntS(const XPoint2& viewPoint, const PntC& constrained, BaseDD* base, const Projection* projection);
  void SetLastPntS(const XPoint2& viewPoint, const XPoint3& point, BaseDD* base, const Projection* projection);
  // Overwrites the parts given.
  void SetLastPntS(const XPoint2* viewPoint, const PntC* constrained, const XPoint3* point, const XPoint2* projected);
  // Elements for which the filter answers non-zero are not snapped to.
  using Filtre = std::uint8_t (*)(ElemBase*);
  Filtre GetFiltre() const { return fFiltre; }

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
  CLongPoint_AC fCurViewPt;
  CLongPoint_AC fLastClickViewPt;
  CLongPoint_AC fPrevClickViewPt;
  XPoint3 fCurPt;
  XPoint3 fLastClick;
  XPoint3 fPrevClick;
  PntS fPntS;
  Filtre fFiltre = nullptr;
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
