// The outline, room, arc, segment and point property dialogs.
#include "ui/dialogs/DialDraft.h"

#include "database/BaseDD.h"
#include "database/Historique.h"
#include "database/PropertyDialogs.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/PntB.h"
#include "elements/drafting/Salle.h"
#include "elements/drafting/Segment3.h"
#include "elements/drafting/Texte.h"
#include "foundation/ELBDD.h"
#include "foundation/Messages.h"
#include "foundation/Unite.h"
#include "platform/system/Utf.h"
#include "shell/TKuvDoc.h"
#include "ui/dialogs/DialCallbacksElements.h"
#include "ui/frame/DialogFrame.h"
#include "ui/palettes/PalCallbacks.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// Opens a property dialog for a drafting element, shows its values in bound controls and changes
// the element once the user confirms. The dialogs share one path: copy the element's values into
// local fields, bind those to controls by four-character identifier, run the frame, reserve data,
// write back. Outlines and rooms go through ContourValues, arcs and segments through DialLigne,
// and points add the parameters of their history. The result is 1 when values were written and 0
// when the dialog was cancelled. RegisterDraftDialogs ties the functions to their view numbers,
// which is how they are reached.
constexpr std::int16_t kContourView = 1043;
constexpr std::int16_t kPieceView = 1070;
constexpr std::int16_t kCercleView = 1032;
constexpr std::int16_t kSegmentView = 1031;
constexpr std::int16_t kPntBView = 1051;

// An outline for which no fill is offered and no area is shown.
constexpr std::uint32_t kSansRemplissage = 0x8000000;
// Titles of the point's position parameter, by the function that placed it.
constexpr std::int16_t kMsgDistance = 210;
constexpr std::int16_t kMsgPourcentage = 211;
constexpr std::int16_t kMsgDivision = 212;
// Bound of the signed length fields, used with both signs so that negative sizes and heights can
// be typed.
constexpr double kLongueurMax = 2e20;

// A length in the document's length unit, as the information lines show it.
std::string TexteLongueur(BaseDD* base, double value)
{
  char out[Unite::kTailleTexte];
  Unite* unit = base != nullptr ? base->GetUniteLongeur() : nullptr;
  // Without a unit, or when NumToPouce reports failure with a non-zero result, the plain number is
  // shown rounded to a whole: 1234.6 gives "1235".
  if (unit == nullptr || unit->NumToPouce(value, out, sizeof out) != 0)
    std::snprintf(out, sizeof out, "%.0f", value);
  return out;
}

// What every line element shows beside the common values: its colour, line type and line width.
struct LineValues {
  EULong colour;
  EShort texture;
  EShort thickness;

  // Argument 1 asks for the element's own colour and not the one it is drawn in while selected.
  explicit LineValues(const ElementTE& e)
      : colour(e.GetCouleur(1)), texture(static_cast<std::int16_t>(e.GetTexture())),
        thickness(static_cast<std::int16_t>(e.GetEpaisseur()))
  {
  }

  // The controls receive the addresses of these fields, so the object must stay in place until the
  // frame has finished running.
  void Bind(const DialogFrame& frame)
  {
    platform::TWindow* window = frame.GetWindow();
    IColor(window, 'coul', &colour, nullptr, nullptr);
    ISelTx(window, 'txtr', &texture, nullptr, nullptr);
    ISelEp(window, 'epai', &thickness, nullptr, nullptr);
  }

  // Leaves the colour out: callers set it themselves before the common values, and call this
  // afterwards.
  void ApplyThicknessAndTexture(ElementTE& e)
  {
    // Widening through a signed 32-bit type keeps the sign of a negative setting: -1 in the 16-bit
    // field is passed on as 0xFFFFFFFF and not as 65535.
    e.SetEpaisseur(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(thickness))));
    e.SetTexture(static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(texture))));
  }
};

// The values the outline and room dialogs share: line, fill, flags and hatch style.
class ContourValues {
public:
  // The flag bits are copied to bytes because the check boxes edit bytes; Apply turns them back
  // into bits. Whether a fill is offered is decided once here, so Bind and Apply cannot disagree
  // about it.
  explicit ContourValues(const Contour& c)
      : fLine(c), fCommon(c), fInner(c.GetCouleurInt()), fBrush(c.GetBrosse()), fNoFill(c.Is(kSansRemplissage)),
        fClosed(c.Is(Contour::kFerme) ? 1 : 0), fFilled(c.Is(Contour::kRempli) ? 1 : 0),
        fOutline(c.Is(Contour::kContourVisible) ? 1 : 0), fPlain(c.Is(Contour::kCouleurInterieure) ? 1 : 0)
  {
  }

  void Bind(const DialogFrame& frame, BaseDD* base)
  {
    platform::TWindow* window = frame.GetWindow();
    fLine.Bind(frame);
    IColor(window, 'cint', &fInner, nullptr, nullptr);
    fCommon.Bind(frame, base);
    IBCheckBox(window, 'clos', &fClosed, nullptr);
    IBCheckBox(window, 'uni ', &fPlain, nullptr);
    // One of two controls goes away: without a fill the 'fill' box is hidden and left unbound,
    // otherwise 'plan' is hidden.
    if (fNoFill) {
      frame.Hide('fill');
    } else {
      IBCheckBox(window, 'fill', &fFilled, nullptr);
      frame.Hide('plan');
    }
    IBCheckBox(window, 'cont', &fOutline, nullptr);
    IPopMenu(window, 'hach', &fBrush, base != nullptr ? base->GetListeHachure() : nullptr, 1, gNewAsFirtsItem,
             &ActionAddHachure, nullptr);
  }

  // Writes everything back up to the hatch style, in the dialogs' order.
  void Apply(Contour& c)
  {
    c.SetCouleur(fLine.colour);
    c.SetCouleurInt(fInner);
    fCommon.Apply(c, false);
    fLine.ApplyThicknessAndTexture(c);
    // Taken after the common values are applied and just before the boxes are, so the comparison
    // below sees what the boxes changed. Confirming with the boxes untouched leaves the word equal
    // and the lists are not marked stale.
    const std::uint32_t before = c.GetFlag();
    c.SetFlag(Contour::kFerme, fClosed != 0);
    // The fill box was not bound for an outline without fill, so its kRempli bit is left as it
    // stands.
    if (!fNoFill)
      c.SetFlag(Contour::kRempli, fFilled != 0);
    c.SetFlag(Contour::kContourVisible, fOutline != 0);
    c.SetFlag(Contour::kCouleurInterieure, fPlain != 0);
    // A closing line or a fill that comes or goes changes what the display lists hold.
    if (c.GetFlag() != before)
      c.FlagON(elemflag::kListStale);
    c.SetBrosse(fBrush);
  }

  bool NoFill() const { return fNoFill; }

private:
  LineValues fLine;
  CommonValues fCommon;
  EULong fInner;
  EULong fBrush;
  // Constant for the life of the dialog, since the set of bound controls depends on it.
  const bool fNoFill;
  std::uint8_t fClosed;
  std::uint8_t fFilled;
  std::uint8_t fOutline;
  std::uint8_t fPlain;
};

// The cast relies on the registration: this function is entered under kContourView, so the record
// must be a Contour.
std::int16_t DialContour(TKuvDoc* doc, ElemListe& record)
{
  auto& contour = static_cast<Contour&>(record);
  BaseDD* base = BaseOf(doc, contour);
  DialogFrame frame(kContourView, doc, gContourEditLocation);
  platform::TWindow* window = frame.GetWindow();
  ContourValues values(contour);
  EShort extremity(contour.GetExt0Type());
  ELBDD extremitySize(contour.GetExtVal());
  extremitySize.SetLimits(-kLongueurMax, kLongueurMax);

  values.Bind(frame, base);
  IBExtCot(window, 'ext0', &extremity, -1, nullptr, nullptr);
  IEdit(window, 'extv', &extremitySize, nullptr);
  char perimeter[Unite::kTailleTexte] = {};
  contour.GetTextePerimetre(perimeter);
  // The dashes remain in the information line when the outline offers no fill, giving "( perimeter
  // / ---- )".
  char area[Unite::kTailleTexte] = "----";
  if (!values.NoFill())
    contour.GetTexteSurface(area);
  // Built once before the dialog runs, so the line describes the outline as it was on opening and
  // does not follow the edits.
  SetInfoText(frame, 'surf', std::string("( ") + perimeter + " / " + area + " )");

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  // Placed after the confirmation and before the first write, so a cancelled dialog reserves
  // nothing. The other dialogs here keep the same order.
  if (base != nullptr)
    base->ReserveData();
  values.Apply(contour);
  contour.SetExtVal(extremitySize.Get());
  contour.SetExt0Type(extremity);
  return 1;
}

// Replaces the room's label with its expanded template, when the room's first child is a text. An
// expansion that does not fit the label leaves it as it was.
void RegenereEtiquette(ContourPiece& piece)
{
  ElemBase* child = piece.GetFirstEnfant();
  // Only the first child is looked at; a text further down the list is not treated as the label.
  if (child == nullptr || child->GetType() != elemtype::kTexte)
    return;
  // Filled so that a label left unwritten has no terminator.
  char label[ContourPiece::kLongueurMax + 1];
  // With no zero byte beforehand, finding one afterwards proves that GenererTexte wrote a complete
  // string.
  std::memset(label, 0xFF, sizeof label);
  piece.GenererTexte(label);
  // The search covers the last slot too, so a label of exactly kLongueurMax characters still
  // passes. Returning here also keeps an unterminated buffer away from the conversion below.
  if (std::memchr(label, 0, sizeof label) == nullptr)
    return;
  auto* texte = static_cast<Texte*>(child);
  texte->SetTexte(platform::MacRomanToUtf16(label));
  texte->Modified();
}

std::int16_t DialContourPiece(TKuvDoc* doc, ElemListe& record)
{
  auto& piece = static_cast<ContourPiece&>(record);
  BaseDD* base = BaseOf(doc, piece);
  DialogFrame frame(kPieceView, doc, gContourPieceEditLocation);
  platform::TWindow* window = frame.GetWindow();
  ContourValues values(piece);
  EVStr label;
  // An empty template is allowed. The upper bound limits the template and not its expansion, which
  // can be longer; that is why RegenereEtiquette checks the result again.
  label.SetLimits(0, ContourPiece::kLongueurMax);
  label.SetStr(piece.GetTexteBase());
  ELBDD height(piece.GetHauteurMoyenne());
  height.SetLimits(-kLongueurMax, kLongueurMax);

  values.Bind(frame, base);
  IEdit(window, 'text', &label, nullptr);
  IEdit(window, 'haut', &height, nullptr);

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  if (base != nullptr)
    base->ReserveData();
  values.Apply(piece);
  piece.SetTexteBase(label.GetPtr());
  piece.SetHauteurMoyenne(height.Get());
  // Must follow the setters above, because the label is generated from the piece and has to see
  // the new template and height.
  RegenereEtiquette(piece);
  return 1;
}

// The arc, circle and segment dialogs: line and common values, and an information line.
std::int16_t DialLigne(TKuvDoc* doc, ElementTE& element, std::int16_t view, platform::VPoint& place,
                       const std::string& info)
{
  // The caller has already cast the record and composed the information text, so this works on any
  // line element. The view and the place are the parts of the frame that differ between callers.
  BaseDD* base = BaseOf(doc, element);
  DialogFrame frame(view, doc, place);
  LineValues line(element);
  CommonValues common(element);
  line.Bind(frame);
  common.Bind(frame, base);
  SetInfoText(frame, 'info', info);

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  if (base != nullptr)
    base->ReserveData();
  // Colour, common values, then width and line type: the same order as in ContourValues::Apply.
  element.SetCouleur(line.colour);
  common.Apply(element, false);
  line.ApplyThicknessAndTexture(element);
  return 1;
}

std::int16_t DialCercle(TKuvDoc* doc, ElemListe& record)
{
  auto& cercle = static_cast<Cercle&>(record);
  const std::string radius = TexteLongueur(BaseOf(doc, cercle), cercle.GetRayon());
  std::string info = "( " + radius + " )";
  // A full circle shows its radius alone. An arc gets its two angles as well: radius text "2.50"
  // with 0 and 90 gives "( 2.50 / 0.0 / 90.0 )".
  if (!cercle.EstPlein()) {
    double start = 0.0, end = 0.0, step = 0.0;
    std::uint32_t steps = 0;
    XPoint3 centre;
    XVecteur3 u, v;
    // GetParam fills all seven outputs together; the information line needs just the start and the
    // end.
    cercle.GetParam(start, end, step, steps, centre, u, v);
    char angles[64];
    std::snprintf(angles, sizeof angles, " / %.1f / %.1f )", start, end);
    info = "( " + radius + angles;
  }
  return DialLigne(doc, cercle, kCercleView, gElementCercleEditLocation, info);
}

std::int16_t DialSegment3(TKuvDoc* doc, ElemListe& record)
{
  auto& segment = static_cast<Segment3&>(record);
  // The length is the norm of the direction vector, so that vector spans the segment and is not a
  // unit vector.
  const double length = segment.GetDir().Norme();
  return DialLigne(doc, segment, kSegmentView, gSegment3EditLocation,
                   "( " + TexteLongueur(BaseOf(doc, segment), length) + " )");
}

std::int16_t DialPntB(TKuvDoc* doc, ElemListe& record)
{
  auto& point = static_cast<PntB&>(record);
  BaseDD* base = BaseOf(doc, point);
  DialogFrame frame(kPntBView, doc, gPntBEditLocation);
  platform::TWindow* window = frame.GetWindow();
  CommonValues common(point);
  Historique* history = nullptr;
  // The three tests run in order, so the pointer counts as usable only when the call returned 0
  // and really set it.
  const bool hasHistory = point.HasHistorique() && point.GetHistorique(&history) == 0 && history != nullptr;
  const std::uint32_t fonction = hasHistory ? history->GetNumFonction() : 0;

  // The point's own force is the starting value; a history replaces it with its parameter 1.
  // Parameter 2 holds the position.
  double force = point.GetForce();
  if (hasHistory)
    history->GetParam(&force, 1);
  ELBDD forceField(force);
  double stored = 0.0;
  if (hasHistory)
    history->GetParam(&stored, 2);
  // Both the length field and the integer field are loaded from the same stored number, and the
  // switch below picks the one to bind. The other is never shown or written back.
  ELBDD distance;
  distance.SetLimits(-kLongueurMax, kLongueurMax);
  distance.Set(stored);
  // A divisor below one would put the point at infinity.
  const std::uint32_t lowest = fonction == PntB::kDivision ? 1 : 0;
  // A stored 37.9 is shown as 37, and a stored 0 becomes 1 for a division but stays 0 for a
  // percentage.
  EULong whole(EntierDeParametre(stored, lowest));
  whole.SetLimits(lowest, std::numeric_limits<std::uint32_t>::max());

  common.Bind(frame, base);
  IEdit(window, 'forc', &forceField, nullptr);
  EValue* position = nullptr;
  std::int16_t title = 0;
  // A function other than these three leaves position null, which both the display and the
  // write-back treat as "no position to edit".
  switch (fonction) {
    case PntB::kDistance:
      position = &distance;
      title = kMsgDistance;
      break;
    case PntB::kPourcentage:
      position = &whole;
      title = kMsgPourcentage;
      break;
    case PntB::kDivision:
      position = &whole;
      title = kMsgDivision;
      break;
    default:
      break;
  }
  // Three layouts: without a history the 'DISH' and 'DISI' parts disappear; with a history but no
  // editable position just the title and its field do; otherwise both are filled.
  if (!hasHistory) {
    frame.Hide('DISH');
    frame.Hide('DISI');
  } else if (position == nullptr) {
    frame.Hide('spos');
    frame.Hide('posi');
  } else {
    SetInfoText(frame, 'spos', GetKuvMessage(title));
    IEdit(window, 'posi', position, nullptr);
  }

  frame.Run();
  if (!frame.Confirmed())
    return 0;
  if (base != nullptr)
    base->ReserveData();
  // The history is fetched again instead of reusing the pointer taken before the dialog ran and
  // the data was reserved.
  if (hasHistory && point.GetHistorique(&history) == 0 && history != nullptr) {
    history->SetParam(forceField.Get(), 1);
    // Parameter 2 is written for the three known functions alone, so another function keeps its
    // stored value. The integer converts to double exactly, as a double holds any 32-bit integer.
    if (fonction == PntB::kDistance)
      history->SetParam(distance.Get(), 2);
    else if (position != nullptr)
      history->SetParam(static_cast<double>(static_cast<std::uint32_t>(whole)), 2);
    // Runs once both parameters are in place, so the point is recomputed from the new force and
    // position together.
    point.ExecuteHisto(history);
  }
  common.Apply(point, false);
  // Set after the history has run, so the point's own force ends up equal to the history's
  // parameter 1.
  point.SetForce(forceField.Get());
  return 1;
}

}  // namespace

std::uint32_t EntierDeParametre(double value, std::uint32_t lowest)
{
  constexpr double kMax = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
  // Written as a negated test so that a NaN, for which comparisons are false, also returns lowest.
  // With lowest 1, both 0.4 and -3 give 1.
  if (!(value >= static_cast<double>(lowest)))
    return lowest;
  // The limit 4294967295 is exact in a double, so anything at or above it is caught here and the
  // cast below stays in range.
  if (value >= kMax)
    return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

// The view number is both the key of the registration and the view the function opens, and it
// decides which element type the function casts to. A wrong pairing would cast a record to the
// wrong class.
void RegisterDraftDialogs()
{
  RegisterPropertyDialog(kContourView, &DialContour);
  RegisterPropertyDialog(kPieceView, &DialContourPiece);
  RegisterPropertyDialog(kCercleView, &DialCercle);
  RegisterPropertyDialog(kSegmentView, &DialSegment3);
  RegisterPropertyDialog(kPntBView, &DialPntB);
}
