// The attribute dialogs of elements that have no dialog of their own: plain elements and groups,
// meshes, line elements and brushed elements.
#include "ui/dialogs/DialAttr.h"

#include "database/BaseDD.h"
#include "database/Element3D.h"
#include "database/ElementDialogs.h"
#include "elements/building/MultiFace.h"
#include "foundation/EValue.h"
#include "ui/dialogs/DialCallbacksElements.h"
#include "ui/frame/DialogFrame.h"
#include "widgets/BPopItem.h"

namespace {

constexpr std::int16_t kElement3DView = 1029;
constexpr std::int16_t kLineView = 1037;
constexpr std::int16_t kBrushView = 1050;

// What one attribute dialog edits beyond colour, layer, reference and drawings.
struct AttrKind {
  std::int16_t view;
  platform::VPoint* place;
  bool lineAttributes;  // line type and line width
  bool brush;
};

std::int16_t DialAttributs(TKuvDoc* doc, ElemBase& element, const AttrKind& kind)
{
  BaseDD* base = BaseOf(doc, element);
  DialogFrame frame(kind.view, doc, *kind.place);
  platform::TWindow* window = frame.GetWindow();
  EULong colour(element.GetCouleur(1));
  EULong brush(kind.brush ? element.GetBrosse() : 0);
  CommonValues common(element);
  EShort texture(static_cast<std::int16_t>(element.GetTexture()));
  EShort thickness(static_cast<std::int16_t>(element.GetEpaisseur()));

  IColor(window, 'coul', &colour, nullptr, nullptr);
  if (kind.brush)
    ISelBr(window, 'bros', &brush, nullptr, nullptr);
  common.Bind(frame, base);
  if (kind.lineAttributes) {
    ISelTx(window, 'txtr', &texture, nullptr, nullptr);
    ISelEp(window, 'epai', &thickness, nullptr, nullptr);
  }

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  if (base != nullptr)
    base->ReserveData();
  element.SetCouleur(colour);
  if (kind.brush)
    element.SetBrosse(brush);
  // A group's members keep their own layers.
  common.Apply(element, false);
  if (kind.lineAttributes) {
    element.SetEpaisseur(static_cast<std::uint32_t>(static_cast<std::int16_t>(thickness)));
    element.SetTexture(static_cast<std::uint32_t>(static_cast<std::int16_t>(texture)));
  }
  return 1;
}

// The dialogs the element classes reach through their Edit.
class AttrDialogs final : public ElementDialogs {
public:
  std::int16_t EditElement3D(TKuvDoc* doc, Element3D* element) override
  {
    return DialAttributs(doc, *element, {kElement3DView, &gElement3DEditLocation, false, false});
  }
  std::int16_t EditLine(TKuvDoc* doc, ElementTE* element) override
  {
    return DialAttributs(doc, *element, {kLineView, &gElementTEEditLocation, true, false});
  }
  std::int16_t EditBrush(TKuvDoc* doc, ElementTEB* element) override
  {
    return DialAttributs(doc, *element, {kBrushView, &gElementTEBEditLocation, true, true});
  }
  // Meshes share the line elements' view but keep a place of their own.
  std::int16_t EditMesh(TKuvDoc* doc, MultiFace* element) override
  {
    return DialAttributs(doc, *element, {kLineView, &gElementMLTEditLocation, true, false});
  }
};

}  // namespace

void RegisterAttrDialogs()
{
  static AttrDialogs dialogs;
  ElementDialogsRegistration::Set(&dialogs);
}
