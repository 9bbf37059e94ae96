// Explosion of elements into new segments, arcs and texts, in the same database or projected into
// another one.
#include "drawing/ProcExplose.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/Param.h"
#include "drawing/Projection.h"
#include "drawing/CercleTrace.h"
#include "drawing/CotationTrace.h"
#include "drawing/Segment3Trace.h"
#include "drawing/StyleTexte.h"
#include "drawing/TexteTrace.h"
#include "foundation/Fontes.h"
#include "hiddenline/core/EqPers.h"
#include "hiddenline/core/PersSeg.h"
#include "platform/system/Utf.h"

#include <cstring>

namespace {

// Low byte of the type code of the dimension kinds.
constexpr std::uint32_t kTypeCotation = 12;

// The index of an equal style of the same name in the text-style list, else of an appended copy;
// 0 when the list cannot take it.
std::uint32_t AjouterStyleTexte(Liste& liste, StyleTexte& style)
{
  // Walks every style that bears this name: GetNamedElementIndex restarts at id + 1 after each
  // mismatch, and 0 ends the search. If styles 2 and 5 share the name and only 5 is equal, 2 is
  // passed over and 5 is returned.
  char nom[StyleTexte::kTailleNom + 1] = {};
  style.GetName(nom);
  for (std::uint32_t id = liste.GetNamedElementIndex(nom, 1); id != 0;
       id = liste.GetNamedElementIndex(nom, id + 1)) {
    auto* existant = static_cast<StyleTexte*>(liste.GetElement(id));
    // The comparison is stored before Unlock, since existant points at an element the list holds
    // locked. Keeping the result in a bool lets the one Unlock serve both the match and the
    // mismatch.
    const bool egal = existant != nullptr && (*existant != style) == 0;
    liste.Unlock();
    if (egal)
      return id;
  }
  StyleTexte copie;
  copie.IStyleTexte(style);
  copie.SetName(nom);
  return liste.Ajouter(&copie);
}

TexteNouveau NouveauTexte(const char* texte, XPoint3 const& origine, XVecteur3 const& hauteur, XVecteur3 const& largeur,
                   std::uint32_t style)
{
  TexteNouveau t;
  // A null text becomes an empty one, so both callers may pass on what the element emitted without
  // testing it.
  t.texte = platform::MacRomanToUtf16(texte != nullptr ? texte : "");
  t.origine = origine;
  t.hauteur = hauteur;
  t.largeur = largeur;
  t.attache = 0;
  t.style = style;
  return t;
}

}  // namespace

ProcExplose::ProcExplose() : fCouleur(ColorFromClut(0))
{
  fMode = 1;
  fOwnColours = true;
}

// Without a base, the segment, circle, arc, text style and text actions all answer -1 and create
// nothing.
ProcExplose::ProcExplose(BaseDD* base) : ProcExplose()
{
  fBase = base;
}

ElemParam* ProcExplose::GetElemParam(ElemParam* params)
{
  if (fBase == nullptr || fOrigine == 0 || fOrigine > fBase->GetNbElem())
    return params;
  // The lock state is read before GetElem so that it can be put back afterwards: a base the caller
  // had already locked stays locked, and one that was free is released here.
  const bool verrouillee = fBase->IsLocked();
  if (ElemBase* origine = fBase->GetElem(fOrigine))
    origine->GetElemParam(params);
  if (!verrouillee)
    fBase->Unlock();
  return params;
}

// Only remembers the pen. Ajouter reads it for each new element, so a pen applies to the
// primitives emitted after it, until the next call.
void ProcExplose::ActionPlume(std::uint32_t type, std::uint32_t epaisseur, std::uint32_t couleur, std::uint32_t motif)
{
  fType = type;
  fEpaisseur = epaisseur;
  fCouleur = couleur;
  fMotif = motif;
}

// Last step of each action that creates an element. The factory's Nouveau leaves the base locked,
// so both ways out must unlock it. The pen and the selection flag are set before AjouterElement,
// while the new record is still held.
std::int32_t ProcExplose::Ajouter(ElemBase* e)
{
  // Room refused (or a text refused and given back): the record the reservation locked is free again.
  if (e == nullptr) {
    fBase->Unlock();
    return -1;
  }
  e->FlagON(elemflag::kSelected);
  e->SetTexture(fType);
  e->SetEpaisseur(fEpaisseur);
  e->SetCouleur(fCouleur);
  e->SetBrosse(fMotif);
  const std::int16_t code = fBase->AjouterElement(e, 0, 0);
  fBase->Unlock();
  return code == -1 ? -1 : 0;
}

std::int32_t ProcExplose::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  Segment3Fabrique* fabrique = Segment3FabriqueRegistration::Get();
  if (fBase == nullptr || fabrique == nullptr)
    return -1;
  ElemParam params;
  // GetElemParam is an argument, so it has finished with the origin element, and released any lock
  // it took itself, before Nouveau reserves the new record.
  return Ajouter(fabrique->Nouveau(fBase, GetElemParam(&params), a, b));
}

std::int32_t ProcExplose::ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3)
{
  CercleFabrique* fabrique = CercleFabriqueRegistration::Get();
  if (fBase == nullptr || fabrique == nullptr)
    return -1;
  ElemParam params;
  // Nouveau takes start, end, then intermediate point, as in ActionArc, hence p3 before p2. The
  // points (1,0), (0,1), (-1,0) give a start at (1,0), an end at (-1,0) and a passage through
  // (0,1).
  return Ajouter(fabrique->Nouveau(fBase, GetElemParam(&params), p1, p3, p2, true));
}

std::int32_t ProcExplose::ActionArc(XPoint3 const& debut, XPoint3 const& fin, XPoint3 const& intermediaire)
{
  CercleFabrique* fabrique = CercleFabriqueRegistration::Get();
  if (fBase == nullptr || fabrique == nullptr)
    return -1;
  ElemParam params;
  return Ajouter(fabrique->Nouveau(fBase, GetElemParam(&params), debut, fin, intermediaire, false));
}

// Must come before the texts that use the style, because ActionTxt only reads fStyle. If the base
// has no style list, the previous index is kept and the answer is still 0; if the list refuses the
// copy, the index becomes 0.
std::int32_t ProcExplose::ActionStyleTxt(StyleTexte& style)
{
  if (fBase == nullptr)
    return -1;
  if (Liste* liste = fBase->GetListeStyleTxt())
    fStyle = AjouterStyleTexte(*liste, style);
  return 0;
}

std::int32_t ProcExplose::ActionTxt(XPoint3 const& origine, XVecteur3 const& hauteur, XVecteur3 const& largeur,
                                    double, double, const char* texte)
{
  TexteFabrique* fabrique = TexteFabriqueRegistration::Get();
  if (fBase == nullptr || fabrique == nullptr)
    return -1;
  ElemParam params;
  TexteNouveau t = NouveauTexte(texte, origine, hauteur, largeur, fStyle);
  t.flags = 0x80000000;
  return Ajouter(fabrique->Nouveau(fBase, GetElemParam(&params), t));
}

// A null source or target makes every action do nothing, and a null mask means that segments are
// not cut. The projection has to be given, since the actions use it without testing it.
ProcExploseElem::ProcExploseElem(ElemBase* source, BaseDD* cible, Projection* projection, EqPers* masque)
  : fSource(source), fCible(cible), fProjection(projection), fMasque(masque)
{
  fMode = 1;
  fOwnColours = false;
  if (source == nullptr)
    return;
  // Only the low byte is compared, so dimension kinds that differ in their higher bits all match:
  // 0x020C & 0xFF is 12. The text type is compared whole. For other sources the style index stays
  // 0.
  if ((source->GetType() & 0xFF) == kTypeCotation) {
    if (auto* cotation = dynamic_cast<CotationTrace const*>(source))
      fStyle = cotation->GetStyleTexteIndex();
  } else if (source->GetType() == elemtype::kTexte) {
    if (auto* texte = dynamic_cast<TexteTrace const*>(source))
      fStyle = std::int32_t(texte->GetStyleIndex());
  }
}

// Callers have already checked that fCible and fSource are not null. The pen comes from the
// source, not from ActionPlume; the new element is not marked selected, and the result of
// AjouterElement is not passed on.
void ProcExploseElem::Ajouter(ElemBase* e)
{
  if (e == nullptr) {
    fCible->Unlock();
    return;
  }
  e->SetTexture(fSource->GetTexture());
  e->SetEpaisseur(fSource->GetEpaisseur());
  e->SetCouleur(fSource->GetCouleur(0));
  fCible->AjouterElement(e, 0, 0);
  fCible->Unlock();
}

std::int32_t ProcExploseElem::ActionSeg(XPoint3 const& a, XPoint3 const& b)
{
  Segment3Fabrique* fabrique = Segment3FabriqueRegistration::Get();
  if (fCible == nullptr || fSource == nullptr || fabrique == nullptr)
    return 0;
  PersSeg segment;
  // The cut is made on the model points, before projection, while their depth can still be
  // compared with the mask. The loop below then creates one element per remaining piece, all
  // sharing the same params.
  segment.Init(a, b);
  if (fMasque != nullptr)
    segment.PartVisible(*fMasque);
  ElemParam params;
  fSource->GetElemParam(&params);
  for (std::int32_t i = 0; i < segment.GetNbSousElement(); ++i) {
    ElemBase* e = fabrique->Nouveau(fCible, &params, fProjection->BDDToProj2Z0(segment.GetDebutSousElement(i)),
                                    fProjection->BDDToProj2Z0(segment.GetFinSousElement(i)));
    // No room for this piece leaves none for the rest of the segment either.
    if (e == nullptr) {
      // Ajouter is not reached on this path, so the lock left by the reservation is released here.
      fCible->Unlock();
      break;
    }
    Ajouter(e);
  }
  return 0;
}

std::int32_t ProcExploseElem::ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3)
{
  FaireCer(p1, p2, p3, 1);
  return 0;
}

std::int32_t ProcExploseElem::ActionArc(XPoint3 const& debut, XPoint3 const& fin, XPoint3 const& intermediaire)
{
  FaireCer(debut, fin, intermediaire, 0);
  return 0;
}

// Only the three defining points are projected, and the new element is built from their images.
// The mask is not consulted, so arcs and circles are copied whole.
void ProcExploseElem::FaireCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, std::uint8_t plein)
{
  CercleFabrique* fabrique = CercleFabriqueRegistration::Get();
  if (fCible == nullptr || fSource == nullptr || fabrique == nullptr)
    return;
  ElemParam params;
  fSource->GetElemParam(&params);
  Ajouter(fabrique->Nouveau(fCible, &params, fProjection->BDDToProj2Z0(p1), fProjection->BDDToProj2Z0(p2),
                            fProjection->BDDToProj2Z0(p3), plein != 0));
}

std::int32_t ProcExploseElem::ActionTxt(XPoint3 const& origine, XVecteur3 const& hauteur, XVecteur3 const& largeur,
                                        double, double, const char* texte)
{
  TexteFabrique* fabrique = TexteFabriqueRegistration::Get();
  if (hauteur.EstVide() || largeur.EstVide() || fCible == nullptr || fSource == nullptr || fabrique == nullptr)
    return 0;
  const XPoint3 o = fProjection->BDDToProj2Z0(origine);
  // BDDToProj2Z0 maps points, not directions, so each vector is the image of its tip minus the
  // image of the origin. In plan view, origin (10,20,5) with height (0,3,0) gives (10,23,0) -
  // (10,20,0) = (0,3,0), while a vertical height (0,0,3) shrinks to a null vector.
  const XVecteur3 h = fProjection->BDDToProj2Z0(origine + hauteur) - o;
  const XVecteur3 w = fProjection->BDDToProj2Z0(origine + largeur) - o;
  ElemParam params;
  fSource->GetElemParam(&params);
  TexteNouveau t = NouveauTexte(texte, o, h, w, std::uint32_t(fStyle));
  t.flags = 0x80000000;
  // A text the element refuses is not made; its record was given back.
  Ajouter(fabrique->Nouveau(fCible, &params, t));
  return 0;
}
