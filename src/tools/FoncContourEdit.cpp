// The outline editing tools: adding, moving and deleting a vertex, cutting an outline in two, and
// placing the label of an existing room.
#include "tools/FoncContourEdit.h"

#include "database/BaseDD.h"
#include "database/ChercherFiltres.h"
#include "database/Historique.h"
#include "drawing/TDessin.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/Salle.h"
#include "elements/drafting/Texte.h"
#include "foundation/Messages.h"
#include "platform/system/Utf.h"
#include "tools/FoncContour.h"

#include <cstring>
#include <new>

namespace {

// Shared by the element searches of these tools, so that what a room highlight shows and what a
// click picks are searched for under the same mask.
constexpr std::uint32_t kMasqueAffiche = 0x7E0;
constexpr std::int16_t kQuestionHistorique = 157;
constexpr std::uint32_t kTaillePoint = SousElContour::kTaillePoint;
// The fewest points the first run keeps after a deletion.
constexpr std::uint32_t kMinPoints = 3;
// Set while a room is drawn without its fill.
constexpr std::uint32_t kSansRemplissage = 0x2000;

// Both plain outlines and rooms pass. Another element type gives null even when it is alive, as
// does a null element.
Contour* EnContour(ElemBase* e)
{
  return e != nullptr && (e->GetType() == elemtype::kContour || e->GetType() == elemtype::kContourPiece)
             ? dynamic_cast<Contour*>(e)
             : nullptr;
}

// The live outline or room of that id, the database locked; null when there is none, the lock
// then as it was.
Contour* ContourVivant(BaseDD& base, std::uint32_t id)
{
  // Read before ElementVivant, which leaves the database locked when it finds an element. A live
  // element of the wrong type is then unlocked only if this call took the lock; a caller that
  // already held it keeps it.
  const bool wasLocked = base.IsLocked();
  ElemBase* e = ElementVivant(base, id, 0);
  Contour* c = EnContour(e);
  if (e != nullptr && c == nullptr && !wasLocked)
    base.Unlock();
  return c;
}

// The changed outline's box recomputed and, with a drawing, the outline drawn anew; the database
// unlocked.
void RetraceModifie(BaseDD& base, Contour& c, TDessin* drawing)
{
  // The caller holds the lock and must have erased the old shape before changing the data, because
  // only the new shape is known here. The box is recomputed before the drawing, and c must not be
  // used after the unlock.
  c.Modified();
  c.CalculEncombrement();
  if (drawing != nullptr)
    c.TraceUneFamille(drawing);
  base.Unlock();
}

// What a cut piece takes over from its source outline.
struct Apparence {
  std::uint16_t layer = 0;
  DFlag drawings{};
  std::int32_t reference = 0;
  std::uint32_t texture = 0, thickness = 0, colour = 0, fill = 0, brush = 0, flags = 0;
  std::int16_t ext0 = 0, ext1 = 0, ext2 = 0;
  double extSize = 0.0;
  XVecteur3 normal;

  // Everything is copied by value, so the source can be unlocked before the piece is built. The
  // source's history flag is left out, because keepHistory decides that separately for the piece.
  explicit Apparence(const Contour& from)
      : layer(from.GetOwnCalque()), drawings(from.GetDrawingFlag()), reference(from.GetReference()),
        texture(from.GetTexture()), thickness(from.GetEpaisseur()), colour(from.GetCouleur(1)),
        fill(from.GetCouleurInt()), brush(from.GetBrosse()), flags(from.GetFlag() & ~elemflag::kHistory),
        ext0(from.GetExt0Type()), ext1(from.GetExt1Type()), ext2(from.GetExt2Type()), extSize(from.GetExtVal()),
        normal(from.GetNormal(0))
  {
  }
  void Applique(Contour& piece, BaseDD* base) const
  {
    piece.SetBase(base);
    piece.SetCalque(layer);
    piece.SetDrawingFlags(drawings);
    piece.SetReference(reference);
    piece.SetTexture(texture);
    piece.SetEpaisseur(thickness);
    piece.SetCouleur(colour);
    piece.SetCouleurInt(fill);
    piece.SetBrosse(brush);
    // The flags of the freshly constructed outline are cleared first, so that it ends up with
    // exactly the copied ones and not a mixture of both.
    piece.FlagOFF(~0u);
    piece.FlagON(flags);
    piece.SetExt0Type(ext0);
    piece.SetExt1Type(ext1);
    piece.SetExt2Type(ext2);
    piece.SetExtVal(extSize);
    piece.SetNormal(normal);
  }
};

// Where point k of the first run lies from the start of the record.
std::uint32_t DecalagePoint(const Contour& c, std::uint32_t k)
{
  // An offset, unlike a pointer, stays usable once the database is unlocked or the record has
  // moved. Point 0 lies just behind the run's header; k equal to the run's count gives the place
  // just behind its last point, where a vertex is appended.
  const auto* start = reinterpret_cast<const unsigned char*>(static_cast<const ElemBase*>(&c));
  return static_cast<std::uint32_t>(c.GetFirstSousElem() - start) + SousElContour::kTailleEntete + kTaillePoint * k;
}

// Adds delta to the count of the first run and to the data length.
void AjusteComptes(Contour& c, std::int32_t delta)
{
  // The header is copied out and back because it lies inside raw record bytes. The record itself
  // must already have been resized by the same number of points, since only the counts are changed
  // here. The cast keeps the product signed when delta is -1.
  SousElContour run;
  std::memcpy(&run, c.GetFirstSousElem(), sizeof run);
  run.count = static_cast<std::int16_t>(run.count + delta);
  std::memcpy(c.GetFirstSousElem(), &run, sizeof run);
  c.SetDataLength(c.GetDataLength() + delta * static_cast<std::int32_t>(kTaillePoint));
}

// A normal of (0, 0, -1) becomes (0, 0, 1), while a horizontal one, with z equal to 0, stays as it
// is.
XVecteur3 VersLeHaut(XVecteur3 n)
{
  return n.z < 0.0 ? n * -1.0 : n;
}

}  // namespace

// --- Vertices ---------------------------------------------------------------------------------

std::uint32_t FoncContourSommet::PremierePasse(const Contour& c)
{
  // DecalagePoint counts on this layout: a run of points at the front, its points directly behind
  // its header. With any other layout the 0 makes both adding and deleting a vertex refuse the
  // outline.
  const std::vector<Contour::SousElPlace> runs = c.GetSousElems();
  if (runs.empty() || runs.front().entete.kind != SousElContour::kPoints || runs.front().debutPoints != SousElContour::kTailleEntete)
    return 0;
  return runs.front().entete.NbPoints();
}

// The wide signed result holds any 32-bit id as well as the -1 of a refusal. The database is
// unlocked again on return, so callers must look the element up anew.
std::int64_t FoncContourSommet::Choisit(const XPoint3& p)
{
  const std::uint32_t id = ChercheElement(p, kMasqueAffiche, ContourSeul);
  if (id == 0)
    return 0;
  ElemBase* e = ElementVivant(*fBase, id, 0);
  const bool history = e != nullptr && e->HasHistorique();
  if (e != nullptr)
    fBase->Unlock();
  // The lock is released before this point, so the database is not held while the question is on
  // screen.
  if (history) {
    Recommence();
    fNbClics = 0;
    Question1(kQuestionHistorique);
    return -1;
  }
  return id;
}

// The callback runs with the database locked and must leave it so, as the unlock follows here.
// Nothing is stored until every test has passed, so a refused click leaves the tool in its first
// stage.
std::int16_t FoncContourSommet::ChoisitPoint(const std::function<std::int64_t(Contour&, XPoint3)>& point)
{
  XPoint3 p;
  GetPnt3(&p, 1);
  const std::int64_t id = Choisit(p);
  if (id <= 0)
    return -1;
  Contour* c = ContourVivant(*fBase, static_cast<std::uint32_t>(id));
  if (c == nullptr)
    return -1;
  const std::int64_t number = point(*c, p);
  fBase->Unlock();
  if (number < 0)
    return -1;
  fContour = static_cast<std::uint32_t>(id);
  fPoint = static_cast<std::uint32_t>(number);
  // The number of clicks awaited doubles as the stage: Do and Reticule read 1 as picking the
  // outline and 2 as placing the point.
  fNbClicsMax = 2;
  return 0;
}

// Only the pick and the stage are reset. The clicks already made are cleared by the callers, which
// set fNbClics to 0 themselves.
void FoncContourSommet::Recommence()
{
  fContour = 0;
  fPoint = 0;
  fNbClicsMax = 1;
}

void FoncContourSommet::TraceSommets(std::int64_t from, XPoint3& p, std::int64_t to)
{
  TDessin* drawing = GetDessin();
  Contour* c = drawing != nullptr ? ContourVivant(*fBase, fContour) : nullptr;
  if (c == nullptr)
    return;
  // Neighbours may be given one step out of range. With 4 vertices, moving vertex 0 asks for -1
  // and 1 and gets 3 and 1; moving vertex 3 asks for 2 and 4 and gets 2 and 0.
  const auto n = static_cast<std::int64_t>(c->GetNbPt());
  XPoint3 a, b;
  c->GetPt(&a, static_cast<std::uint32_t>(from < 0 ? n - 1 : from));
  c->GetPt(&b, static_cast<std::uint32_t>(to >= n ? 0 : to));
  drawing->StartPath();
  drawing->MoveTo(&a);
  drawing->LineTo(&p);
  drawing->LineTo(&b);
  drawing->EndPath();
  fBase->Unlock();
}

FoncContourAddPt::FoncContourAddPt(std::uint32_t command) : FoncContourSommet(command)
{
  fNbClicsMax = 1;
}

std::int16_t FoncContourAddPt::Do()
{
  if (fBase == nullptr)
    return -1;
  if (fNbClicsMax == 1)
    return ChoisitPoint([](Contour& c, XPoint3 p) -> std::int64_t {
      // The new vertex goes into the first run of points: a side beyond it is refused.
      const std::int16_t side = c.CoteProche(&p);
      // Side s runs from vertex s - 1 to vertex s, so its number is also the index of the new
      // vertex. In a run of 4 points, side 4 closes the outline and the new vertex is appended as
      // index 4.
      return side >= 1 && static_cast<std::uint32_t>(side) <= PremierePasse(c) ? side : -1;
    });
  const std::int16_t answer = Ajoute();
  Recommence();
  fNbClics = 0;
  return answer;
}

// The steps are: measure, test for room, take the snapshot, erase the old shape, grow the record,
// then fix the counts and set the point. Each step locks and unlocks for itself, so no outline
// pointer is carried from one to the next.
std::int16_t FoncContourAddPt::Ajoute()
{
  Contour* c = ContourVivant(*fBase, fContour);
  if (c == nullptr)
    return -1;
  const std::uint32_t run = PremierePasse(*c);
  const std::uint32_t taille = c->GetTaille();
  const std::uint32_t at = DecalagePoint(*c, fPoint);
  fBase->Unlock();
  // The side is tested again because the outline is looked up afresh at the second click. The
  // second test also keeps the unsigned taille - at below from wrapping round.
  if (fPoint > run || at > taille)
    return -1;
  // The room of the new point is checked before the snapshot: a refusal leaves no undo step.
  if (fBase->GetNouveau(kTaillePoint) == nullptr) {
    fBase->Unlock();
    return -1;
  }
  fBase->Unlock();
  fBase->ReserveData();
  TDessin* drawing = GetDessin();
  if (drawing != nullptr)
    if (Contour* shown = ContourVivant(*fBase, fContour)) {
      shown->EffaceUneFamille(drawing);
      fBase->Unlock();
    }
  // The last argument counts the bytes from the insertion point to the end of the record, which
  // must make way for one more point.
  if (fBase->AgrandirElement(fContour, static_cast<std::int32_t>(kTaillePoint), static_cast<std::int32_t>(taille - at)) != 0)
    return -1;
  // Looked up again, since resizing may have moved the record.
  c = ContourVivant(*fBase, fContour);
  if (c == nullptr)
    return -1;
  // The count goes up before SetPt, because an appended vertex has an index equal to the old count
  // and would otherwise lie outside the run.
  AjusteComptes(*c, 1);
  XPoint3 p;
  GetPnt3(&p, 2);
  c->SetPt(&p, fPoint);
  RetraceModifie(*fBase, *c, drawing);
  return 0;
}

void FoncContourAddPt::Reticule(XPoint3& p)
{
  if (fNbClicsMax == 2 && fBase != nullptr) {
    TraceSommets(static_cast<std::int64_t>(fPoint) - 1, p, fPoint);
    return;
  }
  FonctionT::Reticule(p);
}

FoncContourMovePt::FoncContourMovePt(std::uint32_t command) : FoncContourSommet(command)
{
  fNbClicsMax = 1;
}

std::int16_t FoncContourMovePt::Do()
{
  if (fBase == nullptr)
    return -1;
  if (fNbClicsMax == 1)
    return ChoisitPoint([](Contour& c, XPoint3 p) -> std::int64_t { return c.CoinProche(&p); });
  const std::int16_t answer = Deplace();
  Recommence();
  fNbClics = 0;
  return answer;
}

// The record keeps its size, so neither the counts nor the layout matter and, unlike adding or
// deleting, a vertex beyond the first run can be moved too. The snapshot is taken before the point
// changes, so that an undo finds the old position.
std::int16_t FoncContourMovePt::Deplace()
{
  XPoint3 p;
  GetPnt3(&p, 2);
  fBase->ReserveData();
  Contour* c = ContourVivant(*fBase, fContour);
  if (c == nullptr)
    return 0;
  TDessin* drawing = GetDessin();
  if (drawing != nullptr)
    c->EffaceUneFamille(drawing);
  c->SetPt(&p, fPoint);
  RetraceModifie(*fBase, *c, drawing);
  return 0;
}

void FoncContourMovePt::Reticule(XPoint3& p)
{
  if (fNbClicsMax == 2 && fBase != nullptr) {
    TraceSommets(static_cast<std::int64_t>(fPoint) - 1, p, static_cast<std::int64_t>(fPoint) + 1);
    return;
  }
  FonctionT::Reticule(p);
}

FoncContourDelPt::FoncContourDelPt(std::uint32_t command) : FoncContourSommet(command)
{
  fNbClicsMax = 1;
}

// One click does the whole job, so there is no second stage; the pick is cleared whether or not
// the vertex went.
std::int16_t FoncContourDelPt::Do()
{
  XPoint3 p;
  GetPnt3(&p, 1);
  const std::int16_t answer = fBase != nullptr ? Supprime(p) : -1;
  Recommence();
  fNbClics = 0;
  return answer;
}

std::int16_t FoncContourDelPt::Supprime(const XPoint3& p)
{
  const std::int64_t id = Choisit(p);
  if (id <= 0)
    return -1;
  fContour = static_cast<std::uint32_t>(id);
  Contour* c = ContourVivant(*fBase, fContour);
  if (c == nullptr)
    return -1;
  XPoint3 near = p;
  const auto vertex = static_cast<std::uint32_t>(c->CoinProche(&near));
  const std::uint32_t run = PremierePasse(*c);
  const std::uint32_t taille = c->GetTaille();
  // The offset of the point behind the doomed vertex. To delete vertex 1 of 5, the bytes from
  // point 2 to the end of the record move down by one point and cover it.
  const std::uint32_t after = DecalagePoint(*c, vertex + 1);
  fBase->Unlock();
  // Only a vertex of the first run goes, and the run keeps three points.
  if (run <= kMinPoints || vertex >= run || after > taille)
    return -1;
  fPoint = vertex;
  TDessin* drawing = GetDessin();
  if (drawing != nullptr)
    if (Contour* shown = ContourVivant(*fBase, fContour)) {
      shown->EffaceUneFamille(drawing);
      fBase->Unlock();
    }
  fBase->ReserveData();
  if (fBase->AgrandirElement(fContour, -static_cast<std::int32_t>(kTaillePoint), static_cast<std::int32_t>(taille - after)) != 0)
    return -1;
  c = ContourVivant(*fBase, fContour);
  if (c == nullptr)
    return -1;
  AjusteComptes(*c, -1);
  RetraceModifie(*fBase, *c, drawing);
  return 0;
}

// --- Cutting ----------------------------------------------------------------------------------

FoncCoupeContour1::FoncCoupeContour1(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 1;
}

// The vertices are not copied here: the piece gets a construction history naming the source and
// the two vertex numbers. The source must therefore still be alive when this is called.
std::int64_t FoncCoupeContour1::ExtraireContour(std::uint32_t id, std::uint32_t first, std::uint32_t last,
                                                std::uint8_t snapshot)
{
  Contour* source = ContourVivant(*fBase, id);
  if (source == nullptr)
    return 0;
  const std::uint32_t n = source->GetNbPt();
  const Apparence look(*source);
  fBase->Unlock();
  // Both end vertices belong to the piece. With 6 vertices, 1 to 4 gives 4 - 1 + 1 = 4 points (1,
  // 2, 3, 4), and 4 to 1 gives 6 - 3 + 1 = 4 points (4, 5, 0, 1).
  const std::uint32_t m = last > first ? last - first + 1 : n - (first - last) + 1;
  Construction what;
  // One point to spare beyond the piece's own.
  what.ownSize = static_cast<std::uint32_t>(sizeof(Contour)) + SousElContour::kTailleEntete + kTaillePoint * (m + 1);
  what.command = Contour::kPartieContour;
  what.points = 1;
  what.params = 2;
  what.keepHistory = GardeHistorique(fDoc);
  const std::uint32_t size = TailleAvecHistorique(what.ownSize, what.points, what.params);
  // This only tests that a record of that size can be had. The unlock below runs on either
  // outcome, and the real construction follows.
  const bool room = size != 0 && fBase->GetNouveau(size) != nullptr;
  fBase->Unlock();
  if (!room)
    return -1;
  ElemBase* e = ConstruitAvecHistorique(
      *fBase, what, [](void* place) -> ElemBase* { return new (place) Contour; },
      [&](ElemBase& element) { look.Applique(static_cast<Contour&>(element), fBase); },
      [&](Historique& history) {
        // One point and two parameters, numbered from 1, matching the counts declared in what. The
        // point serves to name the source element.
        history.SetPntC(PointSurElement(XPoint3(), id), 1);
        history.SetParam(first, 1);
        history.SetParam(last, 2);
      });
  if (e == nullptr)
    return 0;
  e->CalculEncombrement();
  const bool added = fBase->AjouterElement(e, snapshot, 0) != -1;
  fBase->Unlock();
  // A new element goes to the end of the table, so the element count after the addition is its id.
  return added ? static_cast<std::int64_t>(fBase->GetNbElem()) : 0;
}

std::int16_t FoncCoupeContour1::Coupe(std::uint32_t id, const Morceau& one, const Morceau& other)
{
  // Only the first piece takes a snapshot. The second piece and the death of the source fall under
  // the same one, so a single undo reverses the whole cut.
  const std::int64_t first = ExtraireContour(id, one.first, one.last, 1);
  if (first <= 0)
    return -1;
  const std::int64_t second = ExtraireContour(id, other.first, other.last, 0);
  ElemBase* piece1 = ElementVivant(*fBase, static_cast<std::uint32_t>(first), 0);
  if (piece1 == nullptr)
    return -1;
  // The source is killed with the birth stamp of the first piece, so that its end and the start of
  // its replacement carry the same mark.
  const std::uint32_t stamp = piece1->GetNaissance();
  if (second <= 0) {
    // Without its other half the cut is not made: the first piece dies as it was born, and the
    // source stays.
    piece1->Tuer(stamp);
    fBase->Unlock();
    return -1;
  }
  fBase->Unlock();
  TDessin* drawing = GetDessin();
  if (ElemBase* source = ElementVivant(*fBase, id, 0)) {
    if (drawing != nullptr)
      source->EffaceUneFamille(drawing);
    source->Tuer(stamp);
    fBase->Unlock();
  }
  // The pieces share edges with the source, so they are drawn only after it has been erased.
  for (const std::int64_t piece : {first, second})
    if (ElemBase* e = ElementVivant(*fBase, static_cast<std::uint32_t>(piece), 0)) {
      if (drawing != nullptr)
        e->TraceUneFamille(drawing);
      fBase->Unlock();
    }
  fNbClics = 0;
  return 0;
}

std::int16_t FoncCoupeContour1::Do()
{
  XPoint3 p;
  GetPnt3(&p, 1);
  // The search is made directly and not through Choisit, so an outline with a construction history
  // can be cut: its data is not edited, only replaced by the pieces.
  const std::uint32_t id = fBase != nullptr ? ChercheElement(p, kMasqueAffiche, ContourSeul) : 0;
  Contour* c = id != 0 ? ContourVivant(*fBase, id) : nullptr;
  if (c == nullptr)
    return -1;
  const auto v = static_cast<std::uint32_t>(c->CoinProche(&p));
  const std::uint32_t n = c->GetNbPt();
  fBase->Unlock();
  // The first and last vertices are refused. A piece from 0 to 0 would be taken as a full turn of
  // n + 1 points, and so would one from n - 1 to n - 1. With 6 vertices, a cut at 2 gives 0 to 2
  // and 2 to 5.
  if (v == 0 || v + 1 >= n)
    return -1;
  return Coupe(id, {0, v}, {v, n - 1});
}

FoncCoupeContour2::FoncCoupeContour2(std::uint32_t command) : FoncCoupeContour1(command)
{
  fNbClicsMax = 2;
}

std::int16_t FoncCoupeContour2::Do()
{
  XPoint3 p1, p2;
  GetPnt3(&p1, 1);
  GetPnt3(&p2, 2);
  const std::uint32_t id = fBase != nullptr ? ChercheElement(p1, kMasqueAffiche, ContourSeul) : 0;
  Contour* c = id != 0 ? ContourVivant(*fBase, id) : nullptr;
  if (c == nullptr)
    return -1;
  const auto a = static_cast<std::uint32_t>(c->CoinProche(&p1));
  const auto b = static_cast<std::uint32_t>(c->CoinProche(&p2));
  fBase->Unlock();
  // The larger minus the smaller, as the unsigned difference would otherwise wrap. Vertices 2 and
  // 3 are refused because the piece between them would have only two points.
  if ((a > b ? a - b : b - a) < 2)
    return -1;
  // One of the two pieces runs through the end of the outline and vertex 0, whichever order the
  // clicks came in. Both keep the vertices a and b.
  return Coupe(id, {a, b}, {b, a});
}

// --- Room label -------------------------------------------------------------------------------

FoncContourSurface::FoncContourSurface(std::uint32_t command) : FonctionT(command)
{
  fNbClicsMax = 1;
  fAcceptRepeat = 1;
}

std::int16_t FoncContourSurface::Do()
{
  if (fBase == nullptr)
    return -1;
  if (fNbClicsMax == 1) {
    XPoint3 p;
    GetPnt3(&p, 1);
    const std::uint32_t id = ChercheElement(p, kMasqueAffiche, ContourPieceSeul);
    if (id == 0)
      return -1;
    fContour = id;
    fNbClicsMax = 2;
    return 0;
  }
  // Whether or not the label could be placed, the tool goes back to picking a room.
  PoseEtiquette();
  fContour = 0;
  fNbClicsMax = 1;
  fNbClics = 0;
  return 0;
}

std::int16_t FoncContourSurface::PoseEtiquette()
{
  // Asking for the room type is what makes the static_cast valid; a room deleted between the
  // clicks gives null.
  auto* room = static_cast<ContourPiece*>(ElementVivant(*fBase, fContour, elemtype::kContourPiece));
  if (room == nullptr)
    return -1;
  // The label and normal are taken while the room is locked, because the room pointer may not be
  // used once CalculNewTexte starts building a new element.
  const std::string label = FoncCreaPiece::Etiquette(*room);
  const XVecteur3 normal = VersLeHaut(room->GetNormal(0));
  fBase->Unlock();
  Texte* text = FoncCreaPiece::CalculNewTexte(fDoc, normal, GetPntC(2), fContour);
  if (text == nullptr)
    return -1;
  text->SetTexte(platform::MacRomanToUtf16(label));
  // A snapshot of its own, so that an undo takes the label back and nothing before it.
  return AjouteEtTrace(*fBase, text, GetDessin(), 1) ? 0 : -1;
}

void FoncContourSurface::Reticule(XPoint3& p)
{
  TDessin* drawing = GetDessin();
  if (fBase == nullptr || drawing == nullptr)
    return;
  if (fNbClicsMax == 2) {
    auto* room = static_cast<ContourPiece*>(ElementVivant(*fBase, fContour, elemtype::kContourPiece));
    if (room == nullptr)
      return;
    const std::string label = FoncCreaPiece::Etiquette(*room);
    const XVecteur3 normal = VersLeHaut(room->GetNormal(0));
    fBase->Unlock();
    // The draft is built in the same way as the final label, with the current pointer position in
    // place of click 2, so the preview shows what the click will place. It is drawn but not added.
    if (Texte* text = FoncCreaPiece::CalculNewTexte(fDoc, normal, GetLastPntC(), fContour)) {
      text->SetTexte(platform::MacRomanToUtf16(label));
      TraceBrouillon(*fBase, text, drawing);
    }
    return;
  }
  FonctionT::Reticule(p);
  const std::uint32_t id = ChercheElement(p, kMasqueAffiche, ContourPieceSeul);
  if (ElemBase* room = ElementVivant(*fBase, id, elemtype::kContourPiece)) {
    // The flag is changed on the stored room only for the time of this drawing. Its earlier state
    // is put back before the unlock, so a room that was already without fill stays so.
    const bool wasPlain = room->Is(kSansRemplissage);
    room->FlagON(kSansRemplissage);
    room->Trace(drawing);
    room->SetFlag(kSansRemplissage, wasPlain);
    fBase->Unlock();
  }
}
