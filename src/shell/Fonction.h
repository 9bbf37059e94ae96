// The tool protocol the document drives, and the registry of tool makers by command number.
#pragma once

#include "database/PntC.h"
#include "foundation/XPoint.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class BaseDD;
class ElemBase;
class Projection;
class TKuvDoc;
class TDessin;
class TKuVView;

// A view point of a tool: vertical then horizontal, in view pixels.
struct CLongPoint_AC {
  std::int32_t v = 0;
  std::int32_t h = 0;
  friend bool operator==(const CLongPoint_AC&, const CLongPoint_AC&) = default;
};

// A tool's click record: the view point in 2-D user coordinates, the constrained point, its 3-D
// position and its projection in the view.
struct PntS {
  XPoint2 viewPoint;
  PntC pntC;
  XPoint3 point;
  XPoint2 projected;
};

// Base of every interactive tool: what the document, its view and its window call on the tool that
// receives the clicks, and the click protocol. A press counts a click (DoMouseUpDown): its record
// goes into the click table, the step of that click runs (Do0) and, at the last click needed, the
// final step Do. The tools themselves live in a layer above the shell and register a maker for
// each command number they answer.
class Fonction {
public:
  explicit Fonction(std::uint32_t command) : fCommand(command) {}
  virtual ~Fonction() = default;
  Fonction(const Fonction&) = delete;
  Fonction& operator=(const Fonction&) = delete;

  // Starts the tool for a document: its database, the command number when cmd is not 0, an empty
  // click table. 0 when it may start, else an error code.
  virtual std::int16_t IFonction(TKuvDoc* doc, std::uint32_t cmd);
  // True for a tool that stays after each completed action.
  virtual bool EstRepetitive() const { return true; }
  // Told before the tool is destroyed: the command that replaces it, or 0 on close.
  virtual void DoBeforeDelete(std::int16_t) {}
  // The prompt of a command for a step in the tool prompt table, "?" for command 0 and for a
  // step the table has no line for.
  static std::string GetTexte(std::uint32_t command, std::int32_t step);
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
  // Whether the tool keeps constrained-point slots.
  virtual bool HasPntC() const { return false; }
  // Counts a click: -1 when it does not count, else 0 or the failing answer of Do.
  virtual std::int16_t DoMouseUpDown();
  // Clicks: whether a release counts as a click (a drag under way), and the reactions to them.
  virtual bool UseMouseUp() const { return fMouseUpIsClick != 0 && fNbClics != 0; }
  virtual void DoMouseDown();
  virtual void DoMouseUp();
  // The final step, when the last needed click is recorded: 0 done, anything else failed.
  virtual std::int16_t Do() { return -1; }
  // After every counted click: the marker at the last point.
  virtual std::int16_t Do0();
  // True once a one-shot tool has done its work: no click pending.
  virtual bool EstFini() const { return fNbClics == 0; }
  // Tool-specific switches (keys A and a) and the reaction to a moved last click (key N).
  virtual void SwapParam1() {}
  virtual void SwapParam2() { SwapParam1(); }
  virtual void ChangeLastClickPt() {}
  virtual std::int16_t UseFiltreElem(std::uint32_t, std::uint32_t*) { return 0; }
  virtual void DoAfterClear() {}

  // The click state the document reads and shifts.
  virtual XPoint3 LastPt() const { return fCurPt; }
  virtual XPoint3 LastClickPt() const { return fLastClick; }
  XPoint3 PreviousClickPt() const { return fPrevClick; }
  const XPoint3& PrevClickPt() const { return fPrevClick; }
  XPoint3 GetLastPnt3() const { return fPntS.point; }
  XPoint2 GetLastPnt2() const { return fPntS.projected; }
  PntC GetLastPntC() const { return fPntS.pntC; }
  void SetCurPt(const XPoint3& p) { fCurPt = p; }
  void SetLastClickPt(const XPoint3& p) { fLastClick = p; }
  const CLongPoint_AC& GetCurViewPt() const { return fCurViewPt; }
  void SetCurViewPt(const CLongPoint_AC& v) { fCurViewPt = v; }
  const CLongPoint_AC& GetLastClickViewPt() const { return fLastClickViewPt; }
  const CLongPoint_AC& GetPrevClickViewPt() const { return fPrevClickViewPt; }
  // Whether the last two clicks were at the same view position.
  bool IsSameClick() const { return fLastClickViewPt == fPrevClickViewPt; }
  // A click at p: the last click and its view point move to the previous ones.
  void ShiftClicks(const XPoint3& p);
  const PntS& GetLastPntS() const { return fPntS; }
  PntS& GetLastPntS() { return fPntS; }
  // The click record from a constrained point, or from a 3-D point (a free constrained point).
  void SetLastPntS(const XPoint2& viewPoint, const PntC& constrained, BaseDD* base, const Projection* projection);
  void SetLastPntS(const XPoint2& viewPoint, const XPoint3& point, BaseDD* base, const Projection* projection);
  // Overwrites the parts given.
  void SetLastPntS(const XPoint2* viewPoint, const PntC* constrained, const XPoint3* point, const XPoint2* projected);
  // The 3-D, projected and view point of click n (from 1) of the click table; out is left as it was
  // when the table never had a cell n. Each answers out.
  XPoint3* GetPnt3(XPoint3* out, std::uint32_t n) const;
  XPoint2* GetPnt2(XPoint2* out, std::uint32_t n) const;
  XPoint2* GetPntP(XPoint2* out, std::uint32_t n) const;
  // The number of cells of the click table (cells are never cleared).
  std::uint32_t GetNbCells() const { return static_cast<std::uint32_t>(fClics.size()); }
  // Elements for which the filter answers non-zero are not snapped to.
  using Filtre = std::uint8_t (*)(ElemBase*);
  Filtre GetFiltre() const { return fFiltre; }

  std::uint32_t GetCommand() const { return fCommand; }
  std::int32_t GetNbClics() const { return fNbClics; }
  std::int32_t GetNbClicsMax() const { return fNbClicsMax; }
  bool IsButtonUp() const { return fButtonUp != 0; }
  TKuvDoc* GetDoc() const { return fDoc; }
  BaseDD* GetBase() const { return fBase; }
  TKuVView* GetView() const { return fView; }
  void SetView(TKuVView* view) { fView = view; }
  // The drawing of the tool's view, else the document's, else null.
  TDessin* GetDessin() const;
  // The last pointer position in 2-D user coordinates.
  XPoint2 GetLastPntP() const { return fLastPntP; }
  void SetLastPntP(const XPoint2& p) { fLastPntP = p; }

protected:
  std::uint32_t fCommand;
  // Click n of the current sequence is cell n - 1; a later sequence overwrites cells, never clears them.
  std::vector<PntS> fClics;
  std::int32_t fNbClics = 0;
  std::int32_t fNbClicsMax = 2;
  BaseDD* fBase = nullptr;
  TKuvDoc* fDoc = nullptr;
  TKuVView* fView = nullptr;
  // When 0, a click at the view point of the previous click is ignored.
  std::uint8_t fAcceptRepeat = 0;
  // When 1, a release counts as a further click while a sequence is under way (drags).
  std::uint8_t fMouseUpIsClick = 0;
  std::uint8_t fButtonUp = 1;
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
