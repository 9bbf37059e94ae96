// The record translators of the import: wall blocks, openings, segments, arcs, texts, dimensions,
// placed symbols and hatched outlines made from canonical records with the document's defaults.
#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/OutputParams.h"
#include "database/Preference.h"
#include "drawing/ColorMaps.h"
#include "elements/building/Accessoire3D.h"
#include "elements/building/Bloc.h"
#include "elements/building/Ouv.h"
#include "elements/drafting/Cercle.h"
#include "elements/drafting/Contour.h"
#include "elements/drafting/CotationL.h"
#include "elements/drafting/SCotListe.h"
#include "elements/drafting/SHachureListe.h"
#include "elements/drafting/STxtListe.h"
#include "elements/drafting/Segment3.h"
#include "elements/drafting/StyleCotation.h"
#include "elements/drafting/Texte.h"
#include "exchange/import/Importation.h"
#include "foundation/Fontes.h"
#include "foundation/Messages.h"
#include "platform/system/Utf.h"

#include <cmath>
#include <cstring>
#include <new>

namespace {

// The command numbers of the histories the arcs and texts are computed by.
constexpr std::uint32_t kCercle3Points = 1302;
constexpr std::uint32_t kArc3Points = 1307;
// The insertion-point kind of a placed symbol, and the library object's own size along an axis.
constexpr std::int16_t kInsertionImport = 20;
constexpr double kTailleBibliotheque = 1000.0;
// The message that imported dimensions show as their text.
constexpr std::int16_t kMsgTexteCotation = 18;
constexpr std::uint32_t kFlagContourPlein = 0xC0000000;
constexpr std::uint32_t kFlagContourTrait = 0x10000000;
constexpr std::uint32_t kFlagAccessoire = 0x80000000;

// Builds a default element of kind K in `size` bytes reserved at the end of the records; null without
// room. The record's size and capacity are those bytes. The database's records grow by a fixed step
// when they must: asking first for as much room as they already hold makes them grow geometrically,
// so that an import of many elements does not copy its records again at every few elements.
// `limite` is how far the records may grow before the next such request.
template <class K>
K* Reserver(BaseDD& base, std::uint64_t size, std::uint64_t& limite)
{
  base.Unlock();
  if (size > UINT32_MAX)
    return nullptr;
  const std::uint64_t data = base.GetTailleData();
  // With 1,000,000 bytes held and a limit of 0, an element of 500 bytes first asks for 1,000,000
  // more, and the limit becomes 2,000,000, so the next such request waits until the data nears
  // that. A database holding no more than the element's own size goes straight to the exact
  // request. If the larger request fails, the limit stays as it was and the exact request below
  // still decides.
  if (data + size > limite && data > size && base.GetNouveau(std::uint32_t(data)))
    limite = 2 * data;
  base.Unlock();
  void* place = base.GetNouveau(std::uint32_t(size));
  if (!place)
    return nullptr;
  // The object is constructed inside the database's own memory, so callers must not delete it. The
  // two sizes are set after construction, because the constructor starts the object afresh.
  K* k = new (place) K;
  k->SetTaille(std::uint32_t(size));
  k->SetTailleMax(std::uint32_t(size));
  return k;
}

// The record's points into the point array; the code of the loader when they cannot be had.
std::int16_t Points(KnowLoader* loader, const TCanonique* record, XPoint3* points)
{
  // The test for zero points is needed because KnowLoader::GetPt answers kLoaderNoRoom for a
  // record that has none. Here such a record gives 0, and each translator then checks the number
  // of points itself.
  return record->nbPt == 0 ? 0 : loader->GetPt(record, 0, points, record->nbPt);
}

PntC Libre(XPoint3 p)
{
  PntC c;
  c.Init(&p);
  return c;
}

// The list under a database slot as its class; null when the database has none.
template <class L>
L* SousListe(BaseDD& base, BaseDD::SousListe slot)
{
  // The cast is unchecked, so the slot and the class named by the caller must match. Callers
  // unlock the list once they are done with it.
  return static_cast<L*>(base.GetSousListe(slot));
}

// A style identifier of 0 (no style could be made) stands for the first style.
std::uint32_t StyleOuPremier(std::uint32_t id)
{
  return id == 0 ? 1 : id;
}

// The low byte of a value truncated to an integer, whatever its size.
std::uint8_t OctetBas(double value)
{
  // The remainder is taken before the conversion, so the integer cast stays in range for large
  // values: 300.7 becomes 300, then 44. A negative value wraps, -1 giving 255, and an infinity or
  // NaN ends as 0.
  const double kept = std::fmod(std::trunc(value), 256.0);
  return std::isfinite(kept) ? std::uint8_t(std::int32_t(kept)) : 0;
}

}  // namespace

std::string Importation::NomFonte(std::int16_t index)
{
  char name[Fontes::kNameSize] = {};
  gFontes.IndToName(index, name, sizeof name);
  return name;
}

std::int16_t Importation::Ajouter(ElemBase* e, std::uint8_t first)
{
  // Every code other than -1 counts as success. After a success the callers take GetNbElem() as
  // the new element's identifier, so nothing else may be added before they read it.
  const std::int16_t code = fBase.AjouterElement(e, first, 0);
  fBase.Unlock();
  return code == -1 ? -1 : 0;
}

// Opens a new wall-block chain. The eight points are handed over as two groups of four, and the
// openings that follow find their parent through blocId and lastId.
std::int16_t Importation::ImportercBloc(TCanonique* record, XPoint3* points, KnowLoader* loader, std::uint8_t first,
                                        ObjTyp& expected, std::uint32_t& lastId, std::uint32_t& blocId,
                                        std::int16_t& toCome)
{
  auto* can = static_cast<TCanBloc*>(record);
  std::int16_t code = Points(loader, record, points);
  // Both identifiers are cleared before anything can fail. If the block is not made they stay 0,
  // and ImportercOuv then makes no opening for this chain.
  blocId = lastId = 0;
  if (code == 0 && record->nbPt >= 8) {
    if (Bloc* bloc = Reserver<Bloc>(fBase, sizeof(Bloc), fPlace)) {
      bloc->IBloc(points, points + 4, &fBase, fPrefs.fBlocParam, 0);
      bloc->SetCouleur(Index2BColor(can->colorIndex));
      bloc->SetCalque(std::uint16_t(can->layer));
      code = Ajouter(bloc, first);
      if (code == 0)
        blocId = lastId = fBase.GetNbElem();
    } else {
      code = -1;
    }
  }
  // The limit keeps the 16-bit count positive: 40000 would turn into -25536 in the cast, but is
  // held at 32767. The count is set even when the block failed, so that its openings are still
  // expected and passed over.
  toCome = std::int16_t(std::min<std::uint32_t>(can->nbOuverture, INT16_MAX));
  expected = toCome > 0 ? kCanOuverture : kCanBloc;
  return code;
}

// Makes an opening that belongs to the current block and links it at the end of the block's chain.
// Without a block, or with fewer than eight points, nothing is made, but the countdown still
// moves.
std::int16_t Importation::ImportercOuv(TCanonique* record, XPoint3* points, KnowLoader* loader, std::uint8_t first,
                                       ObjTyp& expected, std::uint32_t& lastId, std::uint32_t& blocId,
                                       std::int16_t& toCome)
{
  std::int16_t code = Points(loader, record, points);
  if (code == 0 && record->nbPt >= 8 && blocId != 0) {
    if (Ouv* ouv = Reserver<Ouv>(fBase, sizeof(Ouv), fPlace)) {
      ouv->IOuv(points, points + 4, &fBase, fPrefs.fOuvParam, 0, blocId);
      ouv->Modified();
      code = Ajouter(ouv, first);
      if (code == 0) {
        const std::uint32_t id = fBase.GetNbElem();
        // The first opening becomes the block's child and later ones become the next sibling of
        // the opening before. For block 12 with openings 13, 14 and 15, 12 gets child 13, 13 gets
        // sibling 14 and 14 gets sibling 15. The previous element is looked up by identifier after
        // the addition, since growing the records can move them.
        if (ElemBase* previous = fBase.GetElem(lastId)) {
          if (lastId == blocId)
            previous->SetIDFils(id);
          else
            previous->SetIDFrereP(id);
        }
        fBase.Unlock();
        // Moved on after a successful addition alone, so an opening that fails leaves no gap and
        // the next one is linked to the last that was made.
        lastId = id;
      }
    } else {
      code = -1;
    }
  }
  // Counted down whatever happened above: with two openings announced, the first call leaves 1 and
  // still expects an opening, the second leaves 0 and expects a block.
  if (toCome > 0)
    --toCome;
  expected = toCome > 0 ? kCanOuverture : kCanBloc;
  return code;
}

std::int16_t Importation::ImportercLine(TCanonique* record, XPoint3* points, KnowLoader* loader, std::uint8_t first,
                                        ObjTyp& expected)
{
  auto* can = static_cast<TCanLine*>(record);
  if (std::int16_t code = Points(loader, record, points))
    return code;
  if (record->nbPt < 2) {
    expected = -1;
    return 0;
  }
  // A segment of no length makes no element and is not an error. The test is on exact equality of
  // the delivered points, after the loader's transform.
  if (points[0] == points[1])
    return 0;
  Segment3* segment = Reserver<Segment3>(fBase, sizeof(Segment3), fPlace);
  if (!segment)
    return -1;
  segment->IElement3D(&fBase, fPrefs.fSegParam);
  segment->SetPt1(&points[0]);
  segment->SetPt2(&points[1]);
  segment->SetTexture(can->lineType);
  segment->SetEpaisseur(can->thickness);
  segment->SetCouleur(can->color);
  segment->SetCalque(std::uint16_t(can->layer));
  expected = -1;
  return Ajouter(segment, first);
}

// Makes a circle or an arc through three points. The points go into a temporary history, the
// history computes the geometry, and it is removed before the element is added.
std::int16_t Importation::ImportercArc(TCanonique* record, XPoint3* points, KnowLoader* loader, std::uint8_t first,
                                       ObjTyp& expected)
{
  auto* can = static_cast<TCanArc*>(record);
  if (std::int16_t code = Points(loader, record, points))
    return code;
  if (record->nbPt < 3) {
    expected = -1;
    return 0;
  }
  if (points[0] == points[1] || points[1] == points[2])
    return 0;
  // An arc that ends where it starts is treated as a full circle. The type is changed in the
  // record itself, so the caller sees the new type too. Both types use TCanArc, so the record's
  // size stays right.
  if (record->type == kCanArc && points[0] == points[2])
    record->type = kCanCircle;
  // The history is built in the element's own record, so its room is reserved together with the
  // circle. The counts, three points and no parameters, must match those given to GetNewHistorique
  // below.
  const std::uint64_t histoire = Historique::Taille(3, 0);
  Cercle* arc = Reserver<Cercle>(fBase, sizeof(Cercle) + histoire, fPlace);
  expected = -1;
  if (!arc)
    return -1;
  arc->IElement3D(&fBase, fPrefs.fCercleParam);
  arc->SetTexture(can->lineType);
  arc->SetEpaisseur(can->thickness);
  arc->SetCouleur(can->color);
  arc->SetCalque(std::uint16_t(can->layer));
  Historique* h = nullptr;
  // On a failure here or in ExecuteHistos the element is left without being added, and the
  // database is unlocked before the code goes back.
  if (std::int16_t code =
          arc->GetNewHistorique(&h, record->type == kCanCircle ? kCercle3Points : kArc3Points, 3, 0)) {
    fBase.Unlock();
    return code;
  }
  arc->SetReference(std::int32_t(record->id));
  // The history numbers its points from 1, hence i + 1.
  for (std::uint32_t i = 0; i < 3; ++i)
    h->SetPntC(Libre(points[i]), i + 1);
  if (std::int16_t code = arc->ExecuteHistos()) {
    fBase.Unlock();
    return code;
  }
  // Must come after ExecuteHistos, which needs the history's points. What remains is the plain
  // element of sizeof(Cercle).
  arc->EffaceHistorique(sizeof(Cercle));
  return Ajouter(arc, first);
}

// Makes a text from its insertion point, direction and height. Like the arc it goes through a
// temporary history, here with three points and two parameters, and it also needs a text style
// from the database's list.
std::int16_t Importation::ImportercText(TCanonique* record, XPoint3* points, KnowLoader* loader, std::uint8_t first,
                                        ObjTyp& expected)
{
  auto* can = static_cast<TCanText*>(record);
  if (std::int16_t code = Points(loader, record, points))
    return code;
  if (record->nbPt < 1) {
    expected = -1;
    return 0;
  }
  // The length is bounded by the array, so a text that fills it without a closing zero is still
  // read correctly. An empty text makes nothing.
  const std::size_t length = strnlen(can->text, TCanText::kTextSize);
  if (length == 0)
    return 0;
  const std::string_view stored(can->text, length);
  const std::uint64_t histoire = Historique::Taille(3, 2);
  Texte* texte = Reserver<Texte>(fBase, sizeof(Texte) + histoire, fPlace);
  expected = -1;
  if (!texte)
    return -1;
  texte->IElement3D(&fBase, fPrefs.fTexteParam);
  texte->SetCouleur(can->color);
  texte->SetCalque(std::uint16_t(can->layer));
  texte->SetTexte(platform::MacRomanToUtf16(stored));

  const double hauteur = can->height;
  // A carriage return marks a text of several lines, which keeps the record's own line spacing. A
  // single line gets 1.25 times its height, so a height of 200 gives 250.
  const bool uneLigne = stored.find('\r') == std::string_view::npos;
  const std::string fonte = NomFonte(fSettings.fTextFont);
  std::uint32_t style = 0;
  if (auto* styles = SousListe<STxtListe>(fBase, BaseDD::kStylesTexte)) {
    style = styles->AddStyleTexte(1, "", hauteur, uneLigne ? 1.25 * hauteur : can->lineSpacing, 1.0,
                                  can->slant.GetAngleRadian() != 0 ? 2 : 0, 1, 1, fonte.c_str(), "");
    styles->Unlock();
  }
  texte->SetStyleIndex(StyleOuPremier(style));

  Historique* h = nullptr;
  if (std::int16_t code = texte->GetNewHistorique(&h, Texte::kDeuxPointsParagraphe, 3, 2)) {
    fBase.Unlock();
    return code;
  }
  texte->SetReference(std::int32_t(record->id));
  XVecteur3 normale(0, 0, 1);
  PntC vecteur;
  vecteur.Init(&normale);
  // The third history point lies one text height from the insertion point along the text's
  // direction. From (100, 50) with a height of 200 and an angle of 90 degrees it is (100, 250).
  // The first entry is not a position but the normal, along z.
  const double a = can->direction.GetAngleRadian();
  h->SetPntC(vecteur, 1);
  h->SetPntC(Libre(points[0]), 2);
  h->SetPntC(Libre(XPoint3(points[0].x + hauteur * std::cos(a), points[0].y + hauteur * std::sin(a), points[0].z)),
             3);
  h->SetParam(hauteur, 1);
  h->SetParam(0, 2);
  if (std::int16_t code = texte->ExecuteHistos()) {
    fBase.Unlock();
    return code;
  }
  texte->SetLargeurParagraphe(0);
  texte->EffaceHistorique(sizeof(Texte));
  return Ajouter(texte, first);
}

// Makes a linear dimension from a single point: the far end is computed from the record's
// direction and length. The text style is added first, because the dimension style refers to it by
// identifier.
std::int16_t Importation::ImportercDimension(TCanonique* record, XPoint3* points, KnowLoader* loader,
                                             std::uint8_t first, ObjTyp& expected)
{
  auto* can = static_cast<TCanDimension*>(record);
  if (std::int16_t code = Points(loader, record, points))
    return code;
  expected = -1;
  if (record->nbPt != 1)
    return 0;
  CotationL* cote = Reserver<CotationL>(fBase, CotationL::TailleRecord(1), fPlace);
  if (!cote)
    return -1;
  // The 1 must agree with the one given to TailleRecord above, which sized the record. Whatever
  // code the initialisation gives, the caller receives -1.
  if (cote->ICotationL(&fBase, fPrefs.fCotaParam, 1) != 0) {
    fBase.Unlock();
    return -1;
  }
  cote->SetCouleur(can->color);
  cote->SetCalque(std::uint16_t(can->layer));
  const XPoint3 origine = points[0];
  const double a = can->direction.GetAngleRadian();
  const double longueur = can->length;
  const XPoint3 extremite(origine.x + longueur * std::cos(a), origine.y + longueur * std::sin(a), origine.z);
  const double t = can->textHeight;

  std::uint32_t styleTexte = 0;
  if (auto* styles = SousListe<STxtListe>(fBase, BaseDD::kStylesTexte)) {
    const std::string fonte = NomFonte(fSettings.fDimensionFont);
    styleTexte = styles->AddStyleTexte(1, "", t, 1.25 * t, 1.0, 0, 1, 1, fonte.c_str(), "");
    styles->Unlock();
  }
  std::uint32_t styleCote = 0;
  bool cumulee = false;
  if (auto* styles = SousListe<SCotListe>(fBase, BaseDD::kStylesCotation)) {
    styleCote = StyleOuPremier(styles->AddStyleCotation(1, "", StyleOuPremier(styleTexte), 1, 1, t, 0));
    // The style is read back from the list because its cumulative flag decides where the text goes
    // below. Without a list or a style the dimension counts as not cumulative.
    if (StyleCotation* style = styles->GetStyle(styleCote))
      cumulee = style->Is(StyleCotation::kCumulee);
    styles->Unlock();
  }
  cote->SetCotation(origine, extremite, XVecteur3(0, 0, 1), std::int16_t(StyleOuPremier(styleCote)));
  // The text is lowered by a quarter of its height and then moved by the record's own offset: a
  // height of 200 and an offset of 0 give -50. A cumulative dimension also shifts it along by the
  // full length.
  const XPoint2 decalage(cumulee ? longueur : 0, -0.25 * t + can->textOffset);
  cote->Init1(0, longueur, 0, &decalage);
  cote->SetTexte(1, GetKuvMessage(kMsgTexteCotation));
  cote->Modified();
  return Ajouter(cote, first);
}

// Places a library symbol at the record's single point. Each failure, from missing points to a
// refused addition, gives 0, so a symbol that cannot be placed does not stop the import with an
// error.
std::int16_t Importation::ImportercAccessory(TCanonique* record, XPoint3* points, KnowLoader* loader,
                                             std::uint8_t first, ObjTyp& expected)
{
  auto* can = static_cast<TCanAccessory*>(record);
  expected = -1;
  if (Points(loader, record, points) != 0 || record->nbPt != 1)
    return 0;
  double sx = 0, sy = 0;
  // The library entry is looked up before room is reserved, so a symbol without one takes no room.
  // The call also fills the two scale factors used for the size below.
  const std::uint32_t entree = fBase.LoadBiblioAcc(can, &sx, &sy);
  if (entree == 0)
    return 0;
  Accessoire3D* acc = Reserver<Accessoire3D>(fBase, sizeof(Accessoire3D), fPlace);
  if (!acc)
    return 0;
  acc->IAccessoire(&fBase, fPrefs.fAcc3Param, entree);
  acc->SetOrigine(&points[0]);
  acc->SetCalque(std::uint16_t(can->layer));
  acc->SetInsertPtType(kInsertionImport);
  acc->SetOrientation(can->rotation.GetAngleDegres());
  // The factors scale the library object's own size: an sx of 0.5 gives 500 along the first axis.
  // The third axis has no factor and stays at 1000.
  acc->SetLLH(sx * kTailleBibliotheque, sy * kTailleBibliotheque, kTailleBibliotheque);
  acc->Modified();
  acc->FlagOFF(kFlagAccessoire);
  Ajouter(acc, first);
  return 0;
}

// Makes a closed outline and gives it a hatch style. The outline is added first, and the style is
// then attached to the element found again by its identifier.
std::int16_t Importation::ImportercContour(TCanonique* record, XPoint3* points, KnowLoader* loader,
                                           std::uint8_t first, ObjTyp& expected)
{
  auto* can = static_cast<TCanContour*>(record);
  if (std::int16_t code = Points(loader, record, points))
    return code;
  // A copy, so the closing point added below does not change the record's own count. A square of
  // four points becomes five, with the first repeated at the end.
  std::uint32_t n = record->nbPt;
  // The point array holds one point more than the largest record, for the closing point.
  if (n > 0 && !(points[0] == points[n - 1]))
    points[n++] = points[0];
  // A run's count is 16-bit: a longer outline cannot be stored.
  if (n < 3 || n > std::uint32_t(INT16_MAX))
    return 0;
  // Room for the contour, one run header and all its points, computed in 64 bits. It has to cover
  // what AddNewType and AddPt write below.
  const std::uint64_t taille = sizeof(Contour) + SousElContour::kTailleEntete + std::uint64_t(n) * SousElContour::kTaillePoint;
  Contour* contour = Reserver<Contour>(fBase, taille, fPlace);
  expected = -1;
  if (!contour)
    return -1;
  contour->IElemBase(&fBase, fPrefs.fContourParam);
  contour->SetCouleur(can->color);
  contour->SetCalque(std::uint16_t(can->layer));
  contour->SetNormal(can->normal);
  std::int16_t code = contour->AddNewType(1, std::int16_t(n));
  // The first point refused ends the loop, and its code is what the method returns at the end.
  for (std::uint32_t i = 0; i < n && code == 0; ++i)
    code = contour->AddPt(&points[i]);
  contour->FlagON(kFlagContourPlein);
  if (std::int16_t added = Ajouter(contour, first))
    return added;
  // The element is fetched again by identifier rather than through the earlier pointer, since the
  // addition has handed it to the database.
  if (can->hatchKind <= 2) {
    if (ElemBase* e = fBase.GetElem(fBase.GetNbElem())) {
      e->FlagON(kFlagContourPlein);
      e->FlagOFF(kFlagContourTrait);
    }
    fBase.Unlock();
  }
  std::uint32_t style = 0;
  if (auto* styles = SousListe<SHachureListe>(fBase, BaseDD::kStylesHachure)) {
    // The hatch text is the single character held in the low byte of the offset: 65.0 gives "A",
    // and 0 an empty text. The array has to outlive the AddStyleHachure call, because v.text
    // points into it.
    const char texte[2] = {char(OctetBas(can->offset)), 0};
    ValeursHachure v;
    // Kind 1 becomes style kind 2 with its angle forced to 0. The other kinds become style kind 1
    // and keep the record's angle.
    v.kind = can->hatchKind == 1 ? 2 : 1;
    v.angle = can->hatchKind == 1 ? 0.0 : can->angle.GetAngleRadian();
    v.step = can->spacing;
    v.offset = can->offset;
    v.texture = std::int16_t(can->lineType & 0xFFFF);
    v.thickness = std::int16_t(can->thickness & 0xFFFF);
    v.colour = can->color;
    v.brush = can->pattern;
    v.text = texte;
    v.value = 1;
    const double valeurs[6] = {10000, 10000, 0, 0, 10000, 10000};
    std::copy(std::begin(valeurs), std::end(valeurs), v.values);
    v.nbSegments = 0;
    style = styles->AddStyleHachure(1, "", v);
    styles->Unlock();
  }
  // Fetched once more, after the style list has been used and unlocked. Without a list the style
  // is still 0, and the outline takes the first one.
  if (ElemBase* e = fBase.GetElem(fBase.GetNbElem()))
    e->SetBrosse(StyleOuPremier(style));
  fBase.Unlock();
  return code;
}
