// Test helpers for dimensions: a database with the default styles and a fixed-advance text layout,
// dimensions added with a history the way the tools add them, a visitor that records what a
// dimension emits, and a fence double standing in for the engine.
#pragma once

#include "ElementServicesStand.h"
#include "SegmentArcPointHistory.h"
#include "TexteDoubles.h"
#include "elements/drafting/CotationA.h"
#include "elements/drafting/CotationL.h"
#include "elements/drafting/SCotListe.h"
#include "foundation/Messages.h"
#include "foundation/Unite.h"
#include "elements/drafting/InterBipServices.h"

#include <map>
#include <string>
#include <vector>

namespace cottest {

// A database holding the default text and dimension styles, texts laid out at a fixed advance and
// the real element makers registered.
struct Stand {
  Stand() { LoadMessageTables(); }
  texttest::BaseAvecStyles b;
  texttest::FixedAdvanceBackend layout;
  ElementServicesStand services;
  BaseDD& base() { return b.t.base; }
  SCotListe* Styles() { return static_cast<SCotListe*>(base().GetListeStyleCot()); }
  // Length text as the database's unit writes it.
  std::string Format(double value)
  {
    Unite unit = base().GetUniteLongeur() ? *base().GetUniteLongeur() : Unite();
    char text[Unite::kTailleTexte] = {};
    unit.NumToPouce(value, text, sizeof text);
    return text;
  }
};

// A dimension command and its constrained points.
struct Histoire {
  std::uint32_t fonction = 0;
  std::vector<PntC> points;
};

// Adds a linear dimension of n spans in the given style carrying the recipe as its history (not
// replayed), with room for spare more spans; its ID.
inline std::uint32_t AjouterCotationL(BaseDD& base, Histoire const& r, std::uint32_t n, std::int16_t style,
                                      std::uint32_t spare = 0)
{
  const auto history = std::uint32_t(Historique::Taille(r.points.size(), 0));
  return elemtest::Add<CotationL>(
      base,
      [&](CotationL& c) {
        c.SetStyleIndex(std::uint32_t(std::int32_t(style)));
        c.ICotationL(&base, nullptr, n);
        Historique* h = nullptr;
        c.GetNewHistorique(&h, r.fonction, std::uint32_t(r.points.size()), 0);
        for (std::uint32_t i = 0; i < r.points.size(); ++i)
          h->SetPntC(r.points[i], i + 1);
      },
      CotationL::kTailleSousCot * (n + spare) + history);
}

// Adds a linear dimension without history from origin along the spans' lengths.
inline std::uint32_t AjouterCotationLLibre(BaseDD& base, XPoint3 origin, XPoint3 extremity,
                                           std::vector<double> const& lengths, std::int16_t style,
                                           double witness = 0)
{
  const auto n = std::uint32_t(lengths.size());
  return elemtest::Add<CotationL>(
      base,
      [&](CotationL& c) {
        c.ICotationL(&base, nullptr, n);
        c.SetCotation(origin, extremity, XVecteur3(0, 0, 1), style);
        c.Init2(witness);
        for (std::uint32_t i = 1; i <= n; ++i)
          c.Init3(i, lengths[i - 1], witness, nullptr, "^0");
      },
      CotationL::kTailleSousCot * n);
}

inline std::uint32_t AjouterCotationA(BaseDD& base, Histoire const& r, std::int16_t style)
{
  const auto history = std::uint32_t(Historique::Taille(r.points.size(), 0));
  return elemtest::Add<CotationA>(
      base,
      [&](CotationA& c) {
        c.SetStyleIndex(std::uint32_t(std::int32_t(style)));
        c.SetTexte("^0");
        Historique* h = nullptr;
        c.GetNewHistorique(&h, r.fonction, std::uint32_t(r.points.size()), 0);
        for (std::uint32_t i = 0; i < r.points.size(); ++i)
          h->SetPntC(r.points[i], i + 1);
      },
      history);
}

template <class K>
K* Le(BaseDD& base, std::uint32_t id)
{
  auto* k = static_cast<K*>(base.GetElem(id));
  base.Unlock();
  return k;
}

// Records what a dimension emits.
class Enregistreur : public ProcAction {
public:
  struct Texte {
    XPoint3 origin;
    XVecteur3 h, w;
    double pitch;
    std::string text;
  };
  void ActionPlume(std::uint32_t, std::uint32_t, std::uint32_t colour, std::uint32_t) override { plumes.push_back(colour); }
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override
  {
    segs.push_back({a, b});
    return 0;
  }
  std::int32_t ActionArc(XPoint3 const& s, XPoint3 const& e, XPoint3 const& m) override
  {
    arcs.push_back({s, e, m});
    return 0;
  }
  std::int32_t ActionStyleTxt(StyleTexte&) override
  {
    ++styles;
    return 0;
  }
  std::int32_t ActionTxt(XPoint3 const& o, XVecteur3 const& h, XVecteur3 const& w, double pitch, double,
                         const char* text) override
  {
    textes.push_back({o, h, w, pitch, text});
    return 0;
  }
  std::vector<std::uint32_t> plumes;
  std::vector<std::vector<XPoint3>> segs, arcs;
  std::vector<Texte> textes;
  int styles = 0;
};

// The engine's fence answers: scripted distances per element ID, for the length of a test.
class Clotures : public InterBipServices {
public:
  Clotures() : previous_(InterBipRegistration::Set(this)) {}
  ~Clotures() override { InterBipRegistration::Set(previous_); }
  Clotures(const Clotures&) = delete;
  Clotures& operator=(const Clotures&) = delete;
  std::int32_t FInterBip(ElemBase* e, XPoint3&, XPoint3&, double* out, std::int32_t max) override
  {
    return Answer(e, out, max, false);
  }
  std::int32_t FInterBipSO(ElemBase* e, XPoint3&, XPoint3&, double* out, std::int32_t max) override
  {
    return Answer(e, out, max, true);
  }
  std::map<std::uint32_t, std::vector<double>> distances;
  std::vector<bool> askedSO;

private:
  std::int32_t Answer(ElemBase* e, double* out, std::int32_t max, bool so)
  {
    askedSO.push_back(so);
    auto it = distances.find(e->GetID());
    if (it == distances.end())
      return 0;
    std::int32_t n = 0;
    for (double d : it->second)
      if (n < max)
        out[n++] = d;
    return n;
  }
  InterBipServices* previous_;
};

}  // namespace cottest
