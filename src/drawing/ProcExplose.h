// Element visitors that turn what an element emits into new segments, arcs and texts of a database.
#pragma once

#include "drawing/ProcAction.h"

#include <cstdint>

class BaseDD;
class ElemBase;
class ElemParam;
class EqPers;
class Projection;

// Explodes elements into the same database: the new elements carry the pen the element emitted,
// the settings of the element being exploded and its text styles, and are created selected.
class ProcExplose : public ProcAction {
public:
  ProcExplose();
  explicit ProcExplose(BaseDD* base);

  void SetOrigine(std::uint32_t id) { fOrigine = id; }
  // The settings of the element being exploded when the origin names one; otherwise params is left
  // as the caller built it.
  ElemParam* GetElemParam(ElemParam* params);

  void ActionPlume(std::uint32_t type, std::uint32_t epaisseur, std::uint32_t couleur, std::uint32_t motif) override;
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  // The second point becomes the circle's intermediate point and the third its end.
  std::int32_t ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  std::int32_t ActionArc(XPoint3 const& debut, XPoint3 const& fin, XPoint3 const& intermediaire) override;
  std::int32_t ActionFac3(XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return 0; }
  std::int32_t ActionFac4(XPoint3 const&, XPoint3 const&, XPoint3 const&, XPoint3 const&) override { return 0; }
  // The style's index in the database's text-style list: an equal style of the same name is reused.
  std::int32_t ActionStyleTxt(StyleTexte& style) override;
  std::int32_t ActionTxt(XPoint3 const& origine, XVecteur3 const& hauteur, XVecteur3 const& largeur, double,
                         double, const char* texte) override;

  std::uint32_t GetStyleIndex() const { return fStyle; }

private:
  // Selects the new element, gives it the pen and adds it to the database; -1 without one.
  std::int32_t Ajouter(ElemBase* e);

  BaseDD* fBase = nullptr;
  std::uint32_t fOrigine = 0;
  std::uint32_t fType = 0;
  std::uint32_t fEpaisseur = 0;
  std::uint32_t fCouleur = 0;
  std::uint32_t fMotif = 0;
  std::uint32_t fStyle = 0;
};

// Copies one element into another database through a projection: every point is projected onto
// the projection plane, segments are first cut into their visible parts by a mask, and the new
// elements take the source's pen and settings. Elements that find no room are skipped.
class ProcExploseElem : public ProcAction {
public:
  ProcExploseElem(ElemBase* source, BaseDD* cible, Projection* projection, EqPers* masque);

  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override;
  std::int32_t ActionCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3) override;
  std::int32_t ActionArc(XPoint3 const& debut, XPoint3 const& fin, XPoint3 const& intermediaire) override;
  std::int32_t ActionTxt(XPoint3 const& origine, XVecteur3 const& hauteur, XVecteur3 const& largeur, double,
                         double, const char* texte) override;
  // The projected arc or circle from the first point to the second through the third.
  void FaireCer(XPoint3 const& p1, XPoint3 const& p2, XPoint3 const& p3, std::uint8_t plein);

  std::int32_t GetStyleIndex() const { return fStyle; }

private:
  void Ajouter(ElemBase* e);

  ElemBase* fSource;
  BaseDD* fCible;
  Projection* fProjection;
  EqPers* fMasque;
  std::int32_t fStyle = 0;
};
