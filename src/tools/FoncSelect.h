// The selection tool: picking, the lasso, Shift, the property dialog of a double click, and moving,
// copying or turning the selection by dragging it; the transforms it and the manipulation tools
// apply to the selection.
#pragma once

#include "foundation/Constructions.h"
#include "foundation/TMatrice4.h"
#include "tools/FonctionT.h"
#include "tools/Transformation.h"

#include <cstdint>
#include <vector>

class EqListe;

namespace selectflag {
// What a tool may pick to edit; picked and selected; a lasso candidate; counted in the selection;
// picked itself without climbing to its father; the tool's inside-the-lasso working bit.
inline constexpr std::uint32_t kPrenable = 0x87E2;
inline constexpr std::uint32_t kPrenableSelectionne = 0x87E3;
inline constexpr std::uint32_t kCandidatLasso = 0x83E2;
inline constexpr std::uint32_t kDansSelection = 0x83E3;
inline constexpr std::uint32_t kSansPere = 0x8002;
inline constexpr std::uint32_t kDansLasso = 0x10000;
// Set on the scratch copies the move feedback draws.
inline constexpr std::uint32_t kCopieTrace = 0x2000;
}  // namespace selectflag

// The selection tool (commands 9997 move, 9996 turn), and the base of the manipulation tools: it
// keeps the box of the selection, a sample of its first elements for the feedback, the element
// under the gesture's first click and the transform of the current gesture.
class FoncSelect : public FonctionT {
public:
  // Command 9996 turns the selection, any other moves it; a release is a click (drags).
  explicit FoncSelect(std::uint32_t command);
  // The base of the manipulation tools: command 9997, a release is a click.
  FoncSelect();

  std::int16_t IFonction(TKuvDoc* doc, std::uint32_t cmd) override;
  bool AvecContrainte(XPoint2&) override;
  void DoBeforeDelete(std::int16_t command) override;
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  std::int16_t Do0() override;
  bool EqualViewPoint(const CLongPoint_AC& held, const CLongPoint_AC& p) const override;
  XPoint3 LastClickPt() const override;
  void DoAfterClear() override;
  std::int16_t Do1() override;

  // The box and sample of the selection, recomputed from the database.
  void CalculerSelectVolume();
  // The lasso of clicks 1 and 2: replace drops what the lasso leaves out of the selection.
  void Selectionner(bool replace);
  // The sample of the selection and, unless it is one element, the selection box, drawn under the
  // current transform.
  void DrawSelection();

  // The transform of the command from the gesture's points; Degenerate leaves it as it was.
  TransformResult InitTransformation(const XPoint3* a, const XPoint3* b, const XPoint3* c);
  TransformResult InitRotation(const XPoint3* c, double angle);
  // Builds the transform and applies it to the selection (copies when copy is set and the command
  // copies): 0, or -1 when the gesture gives no sound transform (nothing changed, no undo step) or
  // the database could not make a copy.
  std::int16_t Transformer(bool copy, const XPoint3* a, const XPoint3* b, const XPoint3* c);

  const Parallelepipede& GetSelectVolume() const { return fBoite; }
  const std::vector<std::uint32_t>& GetEchantillon() const { return fEchantillon; }
  std::uint32_t GetElementPris() const { return fElementPris; }
  const TMatrice4& GetTransformation() const { return fTransformation; }

protected:
  // What the transforms read: the working plane, the selection box's middle, click 1, the settings.
  TransformContext Contexte(const PlanProj& plane) const;
  // Toggles (or sets) the selected bit of element id with erase, sound and redraw.
  void BasculeSelection(std::uint32_t id, bool deselectOthers);
  // The property dialog of a double click on the selection: one element's own, or the edit-all
  // dialog; the undo step is kept only when something changed.
  void EditeSelection();
  // The occluder list of the lasso box of p1 and p2 built in area; null for a flat box.
  EqListe* ListeLasso(const XPoint3& p1, const XPoint3& p2, unsigned char* area, std::uint32_t size);

  std::vector<std::uint32_t> fEchantillon;
  std::uint32_t fTailleEchantillon = 5;
  Parallelepipede fBoite;
  std::uint32_t fElementPris = 0;
  std::uint8_t fMoving = 0;
  TMatrice4 fTransformation;
};

// Registers the makers of the selection, manipulation and view tools of this layer.
void RegisterOutilsSelectionEtVue();
