// The outline tools: a free outline drawn vertex by vertex (and the leader line ending at a text),
// rectangles, regular polygons, ellipses and the outline spanned by two segments.
#include "tools/FoncContour.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "database/Trame.h"
#include "database/ViewParams.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/Salle.h"
#include "elements/drafting/Texte.h"
#include "foundation/Messages.h"
#include "foundation/XPlan.h"
#include "platform/framework/WindowSystem.h"
#include "platform/system/Utf.h"
#include "shell/ElementCommands.h"
#include "shell/TKuvDoc.h"
#include "tools/FoncTexte.h"

#include <cmath>
#include <new>

namespace {

// Each flag is its own bit, so several can be joined with Contour::kFerme in one FlagON or FlagOFF
// call.
constexpr std::uint32_t kRempli = 0x40000000;
constexpr std::uint32_t kUni = 0x4000000;
constexpr std::uint32_t kCache = 0x20000000;
constexpr std::uint32_t kBord = 0x10000000;
constexpr std::uint32_t kMasqueAffiche = 0x7E0;
constexpr std::int16_t kVueQuestion = 1055;
constexpr std::int16_t kQuestionHorsPlan = 224;

// Bytes for a run of n points: one header plus n fixed-size points. Callers add this to the
// element's own size, so a count too small here leaves the construction short of room.
std::uint32_t TailleRun(std::uint32_t n)
{
  return SousElContour::kTailleEntete + SousElContour::kTaillePoint * n;
}

// Decides filling from the command alone. The empty variants, such as kRectangleVide, fall to the
// default and stay unfilled whatever the settings hold.
bool Rempli(std::uint32_t command)
{
  switch (command) {
  case Contour::kPolyligne:
  case Contour::kRectangle:
  case Contour::kRectangleArrondi:
  case Contour::kPolygone:
  case Contour::kEllipse:
  case Contour::kDeuxSegments:
    return true;
  default:
    return false;
  }
}

// Null when the document, its preferences or the outline settings are missing, so callers need
// only one test. A non-null answer also proves that doc and its preferences exist.
ContourParam* Reglages(const TKuvDoc* doc)
{
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  return prefs != nullptr ? prefs->fContourParam : nullptr;
}

// The outline settings' attributes and flags for the command; the extremities are left at none.
void AppliquerReglages(Contour& c, BaseDD* base, ContourParam& s, std::uint32_t command)
{
  c.IElement3D(base, &s);
  // The pass through int16 keeps the low 16 bits and extends the sign: 65535 and -1 both arrive as
  // 0xFFFFFFFF. The thickness is treated the same way.
  c.SetTexture(static_cast<std::uint32_t>(static_cast<std::int16_t>(s.fLineType)));
  c.SetEpaisseur(static_cast<std::uint32_t>(static_cast<std::int16_t>(s.fThickness)));
  c.SetCouleur(static_cast<std::uint32_t>(s.fColour));
  c.SetCouleurInt(static_cast<std::uint32_t>(s.fFillColour));
  c.SetBrosse(static_cast<std::uint32_t>(s.fHatchStyle));
  const bool filled = Rempli(command);
  c.SetFlag(Contour::kFerme, s.fClos != 0);
  c.SetFlag(kRempli, filled);
  // kUni is cleared on an unfilled outline even when the setting asks for it.
  c.SetFlag(kUni, filled && s.fUni != 0);
  c.SetFlag(kCache, s.fOutlineToolsByte != 0);
  c.SetFlag(kBord, s.fCont != 0);
}

// Without a drawing the normal is (0, 0, 1) and the origin a default point; otherwise the
// drawing's working plane replaces both.
XVecteur3 NormalePlan(TDessin* drawing, XPoint3* origin = nullptr)
{
  XPoint3 o;
  XVecteur3 n(0, 0, 1);
  if (drawing != nullptr)
    drawing->GetPlanTravail(o, n);
  if (origin != nullptr)
    *origin = o;
  return n;
}

// Wraps a vector as a PntC so that a normal or direction can stand in the history's point list
// beside the clicks.
PntC Vecteur(XVecteur3 v)
{
  PntC c;
  c.Init(&v);
  return c;
}

// Builds an outline of `run` points from the history; the normal of the working plane when its
// history leaves none.
Contour* ConstruitContour(BaseDD& base, const TKuvDoc* doc, TDessin* drawing, std::uint32_t command,
                          std::uint32_t run, const std::vector<PntC>& points, const std::vector<double>& params,
                          const std::function<void(Contour&)>& init)
{
  // The counts come from the very vectors that the history lambda writes, so the space reserved
  // and the entries stored agree. The outline's own size depends on run, which may differ from the
  // number of history points: a rectangle has both at 4, a rounded one has 28 against 4.
  Construction what;
  what.ownSize = sizeof(Contour) + TailleRun(run);
  what.command = command;
  what.points = static_cast<std::uint32_t>(points.size());
  what.params = static_cast<std::uint32_t>(params.size());
  what.keepHistory = GardeHistorique(doc);
  ElemBase* e = ConstruitAvecHistorique(
      base, what, [](void* place) -> ElemBase* { return new (place) Contour; },
      [&](ElemBase& element) { init(static_cast<Contour&>(element)); },
      [&](Historique& history) { RemplitHistorique(history, points, params); });
  auto* c = static_cast<Contour*>(e);
  // A refused construction passes through as null, hence the test before the normal is read.
  if (c != nullptr && c->GetNormal(0).EstVide())
    c->SetNormal(NormalePlan(drawing));
  return c;
}

}  // namespace

// --- Free outline -----------------------------------------------------------------------------

FoncCrContour::FoncCrContour(std::uint32_t command) : FonctionT(command)
{
  // fNbClicsMax also serves as the tool's state: 1 while waiting for the first vertex, 2 while
  // vertices are being added. The three parameters match the three zeros passed by
  // CalculNewContour.
  fNbClicsMax = 1;
  fHistoParams = 3;
}

FoncCrContour::~FoncCrContour() = default;

// The inner text tool is set up first, and its error is returned before the base is initialised.
// Finir and Reticule use it for the text at the end of a leader.
std::int16_t FoncCrContour::IFonction(TKuvDoc* doc, std::uint32_t cmd)
{
  fTexte = std::make_unique<FoncCrTexte>(Texte::kUnPoint);
  if (std::int16_t err = fTexte->IFonction(doc, cmd); err != 0)
    return err;
  return FonctionT::IFonction(doc, cmd);
}

// The index i counts from 1; outside 1 to the number of vertices the answer is -1 and *p is
// untouched. The stored coordinates go in first, so the point is filled even without a database to
// resolve it.
std::int16_t FoncCrContour::GetPntCPt(XPoint3* p, std::uint32_t i) const
{
  if (i < 1 || i > fSommets.size())
    return -1;
  *p = fSommets[i - 1].GetStoredPt();
  if (fBase != nullptr)
    fSommets[i - 1].GetPt(p, fBase);
  return 0;
}

// The first click opens the outline, each different click adds a vertex and a repeated one closes
// the entry. Clicks A, B, C, C give the vertices A, B, C, and the second C leads to Finir.
std::int16_t FoncCrContour::Do()
{
  if (fNbClicsMax == 1) {
    fSommets.assign(1, GetPntC(1));
    fNbClicsMax = 2;
    // Consent to a non-planar outline holds for one outline only, so it is withdrawn at each new
    // start.
    fNonPlanAccepte = false;
    return 0;
  }
  if (AjouteSommet()) {
    if (!fNonPlanAccepte)
      VerifierPlan();
    return 0;
  }
  return Finir();
}

// Answers false when the new click falls on the previous one, which the callers take as the end of
// the outline. Otherwise the click becomes a vertex and is kept as point 1 for the next
// comparison.
bool FoncCrContour::AjouteSommet()
{
  XPoint3 previous, now;
  GetPnt3(&previous, 1);
  GetPnt3(&now, 2);
  if (previous == now)
    return false;
  fSommets.push_back(GetPntC(2));
  // From here on a click on the same place has a meaning, ending the outline, so repeats must get
  // through.
  fAcceptRepeat = 1;
  GardeDernierClic();
  return true;
}

// Asks the user about a vertex that leaves the plane of the others. The plane comes from the first
// vertex, the next one that differs from it and the first one not in line with those two; until
// such a third vertex exists, nothing is asked.
void FoncCrContour::VerifierPlan()
{
  std::vector<XPoint3> p(fSommets.size());
  for (std::uint32_t i = 0; i < p.size(); ++i)
    GetPntCPt(&p[i], i + 1);
  // Vertices equal to the first are skipped, as they would give a zero vector and no plane.
  std::size_t second = 1;
  while (second < p.size() && p[second] == p[0])
    ++second;
  for (std::size_t third = second + 1; third < p.size(); ++third) {
    const XVecteur3 n = (p[second] - p[0]) ^ (p[third] - p[0]);
    // An empty cross product means three points in line: (0,0,0), (1,0,0), (2,0,0) give norm 0,
    // and the next vertex is tried.
    if (!(n.Norme() > 0.0))
      continue;
    const XPlan plane(p[0], p[second], p[third]);
    for (const XPoint3& q : p)
      if (plane.Voir(q) != '__PA') {
        // One question per check, however many vertices are off the plane. Cancel drops the newest
        // vertex, OK ends the checks for this outline, and another answer keeps the vertex but
        // lets the question return with the next one.
        const std::uint32_t answer = Question(kVueQuestion, kQuestionHorsPlan);
        if (answer == 'cncl')
          fSommets.pop_back();
        else if (answer == 'okok')
          fNonPlanAccepte = true;
        return;
      }
    return;
  }
}

// Builds the outline from the vertices gathered so far, without adding it to the database. Null
// when there is no vertex, database or settings.
Contour* FoncCrContour::CalculNewContour()
{
  if (fBase == nullptr || fSommets.empty())
    return nullptr;
  // The last vertex is taken again from point 2, because Finir may have replaced that point with
  // one bound to the leader's text.
  fSommets.back() = GetPntC(2);
  TDessin* drawing = GetDessin();
  const auto n = static_cast<std::uint32_t>(fSommets.size());
  const std::vector<double> params(3, 0.0);
  PreferenceDoc* prefs = fDoc != nullptr ? fDoc->GetPreferences() : nullptr;
  // A leader is built as an ordinary polyline but takes its colour and its extremities from the
  // text settings, so AppliquerReglages is bypassed. It is left open and unfilled.
  if (fCommand == Texte::kPointReference) {
    TexteParam* text = prefs != nullptr ? prefs->fTexteParam : nullptr;
    if (text == nullptr)
      return nullptr;
    return ConstruitContour(*fBase, fDoc, drawing, Contour::kPolyligne, n, fSommets, params, [&](Contour& c) {
      c.IElemBase(fBase, text);
      c.SetTexture(0);
      c.SetEpaisseur(0);
      c.SetCouleur(static_cast<std::uint32_t>(text->fColour));
      c.SetCouleurInt(static_cast<std::uint32_t>(text->fColour));
      c.SetBrosse(0);
      c.FlagOFF(Contour::kFerme | kRempli | kCache | kUni);
      c.FlagON(kBord);
      c.SetExt0Type(static_cast<std::int16_t>(text->fExtremity));
      c.SetExt1Type(static_cast<std::int16_t>(text->fValue1));
      c.SetExt2Type(static_cast<std::int16_t>(text->fValue2));
      c.SetExtVal(text->fExtension.Get());
      c.SetNormal(NormalePlan(drawing));
    });
  }
  ContourParam* settings = Reglages(fDoc);
  if (settings == nullptr)
    return nullptr;
  return ConstruitContour(*fBase, fDoc, drawing, Contour::kPolyligne, n, fSommets, params,
                          [&](Contour& c) { AppliquerReglages(c, fBase, *settings, fCommand); });
}

// Ends the entry: for a leader with text, the text goes in first and the outline after it, because
// the outline's last point needs the text's element number. The answer concerns the outline alone.
std::int16_t FoncCrContour::Finir()
{
  std::int16_t answer = -1;
  // The outline takes its own undo snapshot unless a text has just taken one; the two then share
  // it.
  std::uint8_t snapshot = 1;
  TDessin* drawing = GetDessin();
  // With an empty input text the leader is still drawn, just without a text at its end.
  if (fCommand == Texte::kPointReference && fTexte != nullptr && gInputTexte.GetPtr()[0] != '\0' && fBase != nullptr)
    if (Texte* text = fTexte->CalculNewTexte(GetPntC(2))) {
      if (AjouteEtTrace(*fBase, text, drawing, 1)) {
        // The leader's last point follows the text's attach point.
        snapshot = 0;
        PreferenceDoc* prefs = fDoc->GetPreferences();
        const auto attach = static_cast<std::int32_t>(static_cast<std::int16_t>(prefs->fTexteParam->fAttachment));
        XPoint3 near;
        // The reference position is the vertex before the last, in 1-based numbering: with three
        // vertices, number 2. A lone vertex stands for itself.
        GetPntCPt(&near, fSommets.size() > 1 ? static_cast<std::uint32_t>(fSommets.size() - 1) : 1u);
        PntC bound;
        // The text was the last element added, so the element count is its number.
        bound.Init(ePointElement, &near, fBase->GetNbElem(), attach, 0, 0, nullptr, 0, 0);
        SetPntC(bound, 2);
      }
    }
  if (Contour* outline = CalculNewContour())
    answer = AjouteEtTrace(*fBase, outline, drawing, snapshot) ? 0 : -1;
  // The state is reset on failure too, so the next click always starts a new outline.
  fNbClicsMax = 1;
  fAcceptRepeat = 0;
  fNbClics = 0;
  fSommets.clear();
  return answer;
}

// Leaving the tool during an entry completes an outline of at least three vertices; a shorter one
// is dropped. Copying point 1 to point 2 makes AjouteSommet see a repeat, so Do goes on to finish.
// This must precede the base call.
void FoncCrContour::DoBeforeDelete(std::int16_t command)
{
  if (fNbClicsMax == 2 && fSommets.size() >= 3 && !fClics.empty()) {
    // As if the last vertex had been clicked twice.
    fClics.resize(2);
    fClics[1] = fClics[0];
    SetPntC(GetPntC(1), 2);
    fNbClics = 2;
    Do();
  }
  FonctionT::DoBeforeDelete(command);
}

void FoncCrContour::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  TDessin* drawing = GetDessin();
  if (fSommets.empty() || drawing == nullptr)
    return;
  drawing->StartPath();
  drawing->MoveTo(&p);
  // The path runs from the pointer back through the vertices, newest first. The index counts down
  // to 1 because GetPntCPt is 1-based, which also keeps the unsigned counter from wrapping.
  for (std::size_t i = fSommets.size(); i >= 1; --i) {
    XPoint3 q;
    GetPntCPt(&q, static_cast<std::uint32_t>(i));
    drawing->LineTo(&q);
  }
  drawing->EndPath();
  if (fCommand == Texte::kPointReference && fNbClics >= 1 && fTexte != nullptr && fBase != nullptr)
    if (Texte* text = fTexte->CalculNewTexte(GetLastPntC()))
      TraceBrouillon(*fBase, text, drawing);
}

// --- Rectangle, polygon, ellipse --------------------------------------------------------------

FoncCrContourRect::FoncCrContourRect(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 2;
  fMouseUpIsClick = 1;
  // Four history points: normal, first click, last click and side direction, in the order
  // CalculNewContour gives them. Only the rounded commands add a parameter, the corner radius.
  fHistoPoints = 4;
  fHistoParams = command == Contour::kRectangleArrondi || command == Contour::kRectangleArrondiVide ? 1 : 0;
}

// The number of points to reserve for the shape, fixed for rectangles and taken from the side
// setting for the others. Missing settings give 0, which Construit refuses.
std::uint32_t FoncCrContourRect::NbPoints() const
{
  switch (fCommand) {
  case Contour::kRectangle:
  case Contour::kRectangleVide:
    return 4;
  case Contour::kRectangleArrondi:
  case Contour::kRectangleArrondiVide:
    return 28;
  default: {
    ContourParam* settings = Reglages(fDoc);
    return settings != nullptr ? static_cast<std::uint32_t>(settings->fSides) : 0;
  }
  }
}

// Common end of the rectangle, polygon and ellipse tools: they differ in the points and parameters
// they pass, while size, attributes and fill follow from the command.
Contour* FoncCrContourRect::Construit(const std::vector<PntC>& points, const std::vector<double>& params)
{
  ContourParam* settings = Reglages(fDoc);
  const std::uint32_t run = NbPoints();
  if (fBase == nullptr || settings == nullptr || run == 0)
    return nullptr;
  return ConstruitContour(*fBase, fDoc, GetDessin(), fCommand, run, points, params,
                          [&](Contour& c) { AppliquerReglages(c, fBase, *settings, fCommand); });
}

// The last point is an argument so that Do can pass the final click and Reticule the pointer's
// position, both getting the same shape.
Contour* FoncCrContourRect::CalculNewContour(const PntC& last)
{
  ContourParam* settings = Reglages(fDoc);
  if (settings == nullptr)
    return nullptr;
  XPoint3 origin;
  const XVecteur3 n = NormalePlan(GetDessin(), &origin);
  // The sides run along the grid's direction in the working plane.
  XVecteur3 H, V, W;
  XPlan(origin, n).GetVecDirH(H, V, W);
  double angle = 0.0;
  // The grid angle is in degrees and is converted for the trigonometry. At 90 degrees the
  // direction becomes V, at 0 or without a grid it is H. fDoc needs no test, since Reglages found
  // settings through it.
  if (PreferenceDoc* prefs = fDoc->GetPreferences(); prefs != nullptr && prefs->fTrame != nullptr)
    angle = prefs->fTrame->fAngle.GetAngleDegres() * (3.14159265358979323846 / 180.0);
  const XVecteur3 direction = H * std::cos(angle) + V * std::sin(angle);
  std::vector<double> params;
  // The parameter count set by the constructor tells a rounded rectangle from a plain one.
  if (fHistoParams == 1)
    params.push_back(settings->fCornerRadius.Get());
  return Construit({Vecteur(n), GetPntC(1), last, Vecteur(direction)}, params);
}

std::int16_t FoncCrContourRect::Do()
{
  // The count is cleared before building, so success and failure both leave the tool ready for a
  // new shape. The last click is number fNbClicsMax: 2 for rectangles and polygons, 3 for
  // ellipses.
  fNbClics = 0;
  Contour* c = CalculNewContour(GetPntC(static_cast<std::int16_t>(fNbClicsMax)));
  if (c == nullptr)
    return -1;
  return AjouteEtTrace(*fBase, c, GetDessin(), 1) ? 0 : -1;
}

void FoncCrContourRect::Reticule(XPoint3& p)
{
  FonctionT::Reticule(p);
  if (fNbClics < 1 || fBase == nullptr)
    return;
  if (Contour* c = CalculNewContour(GetLastPntC())) {
    // The preview is stripped to a plain unfilled line on the built element itself; the settings
    // are untouched, so the final shape keeps its attributes.
    c->SetTexture(0);
    c->SetEpaisseur(0);
    c->FlagOFF(kRempli);
    TraceBrouillon(*fBase, c, GetDessin());
  }
}

FoncCrPolygone::FoncCrPolygone(std::uint32_t command) : FoncCrContourRect(command)
{
  // Replaces the rectangle's counts: normal and two clicks, with the number of sides as parameter.
  fHistoPoints = 3;
  fHistoParams = 1;
}

Contour* FoncCrPolygone::CalculNewContour(const PntC& last)
{
  ContourParam* settings = Reglages(fDoc);
  if (settings == nullptr)
    return nullptr;
  // The side setting is used twice, here as the history's parameter and in NbPoints as the room
  // reserved, so both must keep reading the same field. Six sides give a parameter of 6.0 and six
  // points.
  return Construit({Vecteur(NormalePlan(GetDessin())), GetPntC(1), last},
                   {static_cast<double>(static_cast<std::uint32_t>(settings->fSides))});
}

FoncCrEllipse::FoncCrEllipse(std::uint32_t command) : FoncCrContourRect(command)
{
  // Three clicks and the normal make the four history points.
  fNbClicsMax = 3;
  fHistoPoints = 4;
  fHistoParams = 1;
}

Contour* FoncCrEllipse::CalculNewContour(const PntC& last)
{
  ContourParam* settings = Reglages(fDoc);
  if (settings == nullptr)
    return nullptr;
  return Construit({Vecteur(NormalePlan(GetDessin())), GetPntC(1), GetPntC(2), last},
                   {static_cast<double>(static_cast<std::uint32_t>(settings->fSides))});
}

void FoncCrEllipse::Reticule(XPoint3& p)
{
  // The ellipse needs its second click before it can be built, so after one click only a line from
  // that click to the pointer is shown. With no click, or with two, the base preview does the
  // right thing: nothing, or the whole shape.
  if (fNbClics != 1) {
    FoncCrContourRect::Reticule(p);
    return;
  }
  FonctionT::Reticule(p);
  if (TDessin* drawing = GetDessin()) {
    XPoint3 centre;
    GetPnt3(&centre, 1);
    drawing->StartPath();
    drawing->MoveTo(&centre);
    drawing->LineTo(&p);
    drawing->EndPath();
  }
}

// --- Between two segments ---------------------------------------------------------------------

FoncCrContour2Seg::FoncCrContour2Seg(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 2;
  fHistoPoints = 2;
  fHistoParams = 0;
}

// Finds the segment under each click and builds an outline of four points tied to the two
// elements. A click without a segment ends the attempt with -1 before anything is built, and the
// click count is left as it was.
std::int16_t FoncCrContour2Seg::Do()
{
  ContourParam* settings = Reglages(fDoc);
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || settings == nullptr || drawing == nullptr)
    return -1;
  std::vector<PntC> refs;
  for (std::uint32_t k = 1; k <= 2; ++k) {
    XPoint3 p;
    GetPnt3(&p, k);
    const std::uint32_t id = ChercheElement(p, kMasqueAffiche, SegmentSeul);
    if (id == 0)
      return -1;
    // The point carries the segment's number, with default coordinates: the history refers to the
    // element, not to the place clicked.
    refs.push_back(PointSurElement(XPoint3(), id));
  }
  // A store that refuses the record leaves the clicks complete: the next click replaces the second.
  const std::uint32_t size = TailleAvecHistorique(sizeof(Contour) + TailleRun(4), 2, 0);
  // Trial request for the full record: four outline points, two history points, no parameter. The
  // lock is released on both paths before the real construction starts.
  if (fBase->GetNouveau(size) == nullptr) {
    fBase->Unlock();
    return -1;
  }
  fBase->Unlock();
  fNbClics = 0;
  // The construction command is fixed, whereas fCommand still decides on the fill through
  // AppliquerReglages.
  Contour* c = ConstruitContour(*fBase, fDoc, drawing, Contour::kDeuxSegments, 4, refs, {},
                                [&](Contour& outline) { AppliquerReglages(outline, fBase, *settings, fCommand); });
  if (c == nullptr)
    return -1;
  return AjouteEtTrace(*fBase, c, drawing, 1) ? 0 : -1;
}

// --- Rooms ------------------------------------------------------------------------------------

namespace {

void AppliquerReglagesPiece(ContourPiece& room, BaseDD* base, ContourParam& s, std::uint32_t command)
{
  room.IElemBase(base, &s);
  room.SetTexture(static_cast<std::uint32_t>(static_cast<std::int16_t>(s.fLineType)));
  room.SetEpaisseur(static_cast<std::uint32_t>(static_cast<std::int16_t>(s.fThickness)));
  room.SetCouleur(static_cast<std::uint32_t>(s.fColour));
  room.SetCouleurInt(static_cast<std::uint32_t>(s.fFillColour));
  room.SetBrosse(static_cast<std::uint32_t>(s.fHatchStyle));
  const bool filled = command == ContourPiece::kPieceCoinsRemplie || command == ContourPiece::kPieceAutoRemplie;
  // A room is closed and has kCache whatever the settings say, unlike the outlines above, where
  // fClos and fOutlineToolsByte decide.
  room.FlagON(Contour::kFerme | kCache);
  room.SetFlag(kRempli, filled);
  room.SetFlag(kUni, filled && s.fUni != 0);
  room.SetFlag(kBord, s.fCont != 0);
}

// Turns a downward normal over, (0,0,-1) becoming (0,0,1), so a label does not depend on the
// direction in which the room was drawn. A horizontal normal is left alone.
XVecteur3 VersLeHaut(XVecteur3 n)
{
  return n.z < 0.0 ? n * -1.0 : n;
}

}  // namespace

FoncCreaPiece::FoncCreaPiece(std::uint32_t command) : FoncCrContour(command)
{
  // The base constructor has already stored the command, so Auto() can be asked here.
  fAcceptRepeat = Auto() ? 1 : 0;
}

bool FoncCreaPiece::Auto() const
{
  return fCommand == ContourPiece::kPieceAuto || fCommand == ContourPiece::kPieceAutoRemplie;
}

std::int16_t FoncCreaPiece::IFonction(TKuvDoc* doc, std::uint32_t cmd)
{
  // The text tool gets the room's own command. The call below goes straight to FonctionT, because
  // FoncCrContour::IFonction would replace this tool with its own.
  fTexte = std::make_unique<FoncCrTexte>(fCommand);
  if (std::int16_t err = fTexte->IFonction(doc, cmd); err != 0)
    return err;
  return FonctionT::IFonction(doc, cmd);
}

ContourPiece* FoncCreaPiece::CalculNewContour()
{
  ContourParam* settings = Reglages(fDoc);
  if (fBase == nullptr || settings == nullptr || fSommets.empty())
    return nullptr;
  fSommets.back() = GetPntC(2);
  const auto n = static_cast<std::uint32_t>(fSommets.size());
  Construction what;
  what.ownSize = sizeof(ContourPiece) + TailleRun(n);
  // The filled variant is recorded under the plain command; its fill survives as a flag, since
  // AppliquerReglagesPiece still receives fCommand.
  what.command = fCommand == ContourPiece::kPieceCoinsRemplie ? ContourPiece::kPieceCoins : fCommand;
  what.points = n;
  what.params = 3;
  what.keepHistory = true;
  ElemBase* e = ConstruitAvecHistorique(
      *fBase, what, [](void* place) -> ElemBase* { return new (place) ContourPiece; },
      [&](ElemBase& element) { AppliquerReglagesPiece(static_cast<ContourPiece&>(element), fBase, *settings, fCommand); },
      [&](Historique& history) {
        for (std::uint32_t i = 0; i < n; ++i)
          history.SetPntC(fSommets[i], i + 1);
      });
  // The history is always requested for the construction and erased afterwards when the document
  // does not keep histories. The automatic variant does the same.
  if (e != nullptr && !GardeHistorique(fDoc))
    e->EffaceHistorique(0);
  return static_cast<ContourPiece*>(e);
}

ContourPiece* FoncCreaPiece::CalculNewContourPieceAuto(const XVecteur3& normal)
{
  ContourParam* settings = Reglages(fDoc);
  // Two vertices are needed: the centre of the search rectangle and its corner.
  if (fBase == nullptr || settings == nullptr || fSommets.size() < 2)
    return nullptr;
  // The normal comes first, then the clicks, so two clicks make three history points.
  std::vector<PntC> points{Vecteur(normal)};
  points.insert(points.end(), fSommets.begin(), fSommets.end());
  Construction what;
  // Room for the longest boundary the detection may give.
  what.ownSize = sizeof(ContourPiece) + TailleRun(ContourPiece::kMaxPointsDetection);
  what.command = fCommand;
  what.points = static_cast<std::uint32_t>(points.size());
  what.params = 3;
  what.keepHistory = true;
  ElemBase* e = ConstruitAvecHistorique(
      *fBase, what, [](void* place) -> ElemBase* { return new (place) ContourPiece; },
      [&](ElemBase& element) { AppliquerReglagesPiece(static_cast<ContourPiece&>(element), fBase, *settings, fCommand); },
      [&](Historique& history) { RemplitHistorique(history, points, {}); });
  if (e != nullptr && !GardeHistorique(fDoc))
    e->EffaceHistorique(0);
  return static_cast<ContourPiece*>(e);
}

// The cut counts bytes. The label is in Mac Roman, with one byte per character, so no character is
// split.
std::string FoncCreaPiece::Etiquette(const ContourPiece& room)
{
  return room.EtiquetteComplete().substr(0, ContourPiece::kLongueurMax);
}

// Builds the label without its wording, which the caller sets afterwards. Base attributes come
// from the outline settings, then colour, style, attachment and frame from the text settings.
Texte* FoncCreaPiece::CalculNewTexte(TKuvDoc* doc, XVecteur3 normal, const PntC& place, std::uint32_t roomId)
{
  BaseDD* base = doc != nullptr ? doc->GetBase() : nullptr;
  PreferenceDoc* prefs = doc != nullptr ? doc->GetPreferences() : nullptr;
  if (base == nullptr || prefs == nullptr || prefs->fContourParam == nullptr || prefs->fTexteParam == nullptr)
    return nullptr;
  ContourParam& outline = *prefs->fContourParam;
  TexteParam& text = *prefs->fTexteParam;
  // The third history point ties the label to the room by element number.
  const PntC room = PointSurElement(XPoint3(), roomId);
  Construction what;
  what.ownSize = sizeof(Texte);
  what.command = Texte::kEtiquettePiece;
  what.points = 3;
  what.params = 1;
  what.keepHistory = GardeHistorique(doc);
  ElemBase* e = ConstruitAvecHistorique(
      *base, what, [](void* where) -> ElemBase* { return new (where) Texte; },
      [&](ElemBase& element) {
        auto& label = static_cast<Texte&>(element);
        label.IElement3D(base, &outline);
        label.SetCouleur(static_cast<std::uint32_t>(text.fColour));
        label.SetStyleIndex(static_cast<std::uint32_t>(text.fStyle));
        label.SetFlag(Texte::kHauteurPropre, text.fHau0 != 0);
        label.FlagON(0x40000000 | 0x20000000);
        label.SetAttachPt(static_cast<std::int16_t>(text.fAttachment));
        label.SetEncadrement(static_cast<std::int16_t>(text.fFrame));
      },
      [&](Historique& history) {
        history.SetParam(text.fHeight.Get(), 1);
        history.SetPntC(Vecteur(normal), 1);
        history.SetPntC(place, 2);
        history.SetPntC(room, 3);
      });
  return static_cast<Texte*>(e);
}

// Back to the first click; fPiece at 0 means that there is no room to label.
void FoncCreaPiece::Recommencer()
{
  fNbClicsMax = 1;
  fAcceptRepeat = 0;
  fNbClics = 0;
  fSommets.clear();
  fPiece = 0;
}

// fNbClicsMax gives the stage: 1 for the first click, 2 for the boundary, 3 for the label's place.
// The room is stored at the end of stage 2, so it stays even if no label is ever placed.
std::int16_t FoncCreaPiece::Do()
{
  if (fNbClicsMax == 1) {
    fSommets.assign(1, GetPntC(1));
    fNbClicsMax = 2;
    return 0;
  }
  if (fNbClicsMax == 3) {
    const std::int16_t answer = PoserEtiquette();
    // The reset must follow PoserEtiquette, which still needs fPiece. It happens whether or not
    // the label was placed.
    Recommencer();
    return answer;
  }
  TDessin* drawing = GetDessin();
  ContourPiece* room = nullptr;
  if (Auto()) {
    // The automatic mode takes the second click without comparing it to the first, so one click
    // finishes the boundary, where the corner mode waits for a repeat.
    fSommets.push_back(GetPntC(2));
    room = CalculNewContourPieceAuto(NormalePlan(drawing));
  } else {
    if (AjouteSommet())
      return 0;
    room = CalculNewContour();
  }
  fPiece = 0;
  ContourParam* settings = Reglages(fDoc);
  if (room != nullptr && settings != nullptr) {
    // Name and height go in before the room is added, so the stored element and the texts read
    // back from it include them.
    room->SetTexteBase(settings->fName.GetPtr());
    room->SetHauteurMoyenne(settings->fHeight.Get());
    if (AjouteEtTrace(*fBase, room, drawing, 1)) {
      // The new room is the last element, so the count is its number. It is fetched again to read
      // its texts from the stored element.
      fPiece = fBase->GetNbElem();
      if (auto* added = static_cast<ContourPiece*>(fBase->GetElem(fPiece))) {
        char area[256] = {}, volume[256] = {};
        added->GetTexteSurface(area);
        added->GetTexteVolume(volume);
        // Area and volume go to the clipboard separated by a tab, which spreadsheets paste as two
        // cells. The Mac Roman text passes through UTF-16 to become UTF-8.
        platform::SetClipboardText(platform::Utf16ToUtf8(platform::MacRomanToUtf16(std::string(area) + '\t' + volume)));
      }
      fBase->Unlock();
    }
  } else if (room != nullptr) {
    fBase->Unlock();
  }
  // The label stage follows in every case. Without a stored room fPiece is 0, and the next click
  // only starts the tool over.
  fNbClicsMax = 3;
  return 0;
}

std::int16_t FoncCreaPiece::PoserEtiquette()
{
  if (fBase == nullptr || fPiece == 0)
    return -1;
  ElemBase* e = fBase->GetElem(fPiece);
  // The room may have gone between the two clicks, so its type and killed flag are checked again
  // before the cast.
  if (e == nullptr || e->GetType() != elemtype::kContourPiece || e->Is(elemflag::kKilled)) {
    fBase->Unlock();
    return -1;
  }
  auto* room = static_cast<ContourPiece*>(e);
  // Label and normal are copied while the database is locked; the room pointer is not used after
  // the unlock.
  const std::string label = Etiquette(*room);
  const XVecteur3 normal = VersLeHaut(room->GetNormal(0));
  fBase->Unlock();
  Texte* text = CalculNewTexte(fDoc, normal, GetPntC(3), fPiece);
  if (text == nullptr)
    return -1;
  text->SetTexte(platform::MacRomanToUtf16(label));
  // The room's snapshot covers its label: one undo takes both back.
  return AjouteEtTrace(*fBase, text, GetDessin(), 0) ? 0 : -1;
}

void FoncCreaPiece::Reticule(XPoint3& p)
{
  TDessin* drawing = GetDessin();
  if (fNbClicsMax == 3) {
    if (fBase == nullptr || fPiece == 0)
      return;
    ElemBase* e = fBase->GetElem(fPiece);
    if (e == nullptr || e->GetType() != elemtype::kContourPiece) {
      fBase->Unlock();
      return;
    }
    auto* room = static_cast<ContourPiece*>(e);
    // The name is written into the stored room itself, so a name changed in the settings after the
    // room was made shows in the preview and in the label placed next.
    if (ContourParam* settings = Reglages(fDoc))
      room->SetTexteBase(settings->fName.GetPtr());
    const std::string label = Etiquette(*room);
    const XVecteur3 normal = VersLeHaut(room->GetNormal(0));
    fBase->Unlock();
    if (Texte* text = CalculNewTexte(fDoc, normal, GetLastPntC(), fPiece)) {
      text->SetTexte(platform::MacRomanToUtf16(label));
      TraceBrouillon(*fBase, text, drawing);
    }
    return;
  }
  if (fNbClicsMax == 2 && Auto() && drawing != nullptr && !fSommets.empty()) {
    // The search rectangle centred on the first click, with a corner at the pointer.
    XPoint3 c;
    GetPntCPt(&c, 1);
    XPoint3 origin;
    const XVecteur3 n = NormalePlan(drawing, &origin);
    XVecteur3 u, v, w;
    XPlan(origin, n).GetVecDirH(u, v, w);
    const XVecteur3 d = p - c;
    // The drag is split along the plane's two axes to give the half sides. From (0,0) to (3,2)
    // they are 3 and 2, and the corners are (3,2), (-3,2), (-3,-2) and (3,-2).
    XVecteur3 a = u * (d * u), b = v * (d * v);
    // A pointer exactly on one axis would give a flat rectangle. A square is shown instead, its
    // half side the length of the drag: a drag of (3,0) gives a 6 by 6 square.
    if (a.EstVide() || b.EstVide()) {
      const double half = d.Norme();
      a = u * half;
      b = v * half;
    }
    XPoint3 corners[4] = {c + a + b, c - a + b, c - a - b, c + a - b};
    drawing->StartPath();
    // Starting at the last corner lets four lines close the outline.
    drawing->MoveTo(&corners[3]);
    for (XPoint3& q : corners)
      drawing->LineTo(&q);
    drawing->EndPath();
  }
  FoncCrContour::Reticule(p);
}
