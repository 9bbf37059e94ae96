// Render attributes of engine objects and their overrides.
#include "hiddenline/core/Attribut.h"

#include "foundation/Fontes.h"

// Holds the look of engine objects and the overrides laid over it. A ModifAttribut is itself an
// Attribut whose values count only where the matching flag is set; Modifier then writes those
// values into another attribute and leaves the rest alone. The grey values are shared by all
// overrides, so InitGrisailleDefauts must run before InitGrisaille for the grey colour to come
// from the colour table instead of being 0.
std::int32_t ModifAttribut::fGrisailleTexture = 1;
std::int32_t ModifAttribut::fGrisailleEpais = 5;
std::uint32_t ModifAttribut::fGrisailleBrosse = 0;
std::uint32_t ModifAttribut::fGrisailleLayer = 0;
std::uint32_t ModifAttribut::fGrisailleCouleur = 0;

void Attribut::Init()
{
  fTexture = 0;
  fEpais = 0;
  fBrosse = 0;
  fCouleurSeg = 0;
  fCouleurFac = 0;
  fLayer = 1;
  fId = 0;
  fSousId = 0;
  fBase = nullptr;
}

void Attribut::CopieApparence(Attribut const& a)
{
  // Identity stays out of this copy: the id, sub-id, base and drawing flags of the receiver are
  // untouched.
  fTexture = a.fTexture;
  fEpais = a.fEpais;
  fBrosse = a.fBrosse;
  fCouleurSeg = a.fCouleurSeg;
  fCouleurFac = a.fCouleurFac;
  fLayer = a.fLayer;
}

void Attribut::Init(Attribut const& a)
{
  CopieApparence(a);
  fId = a.fId;
  fSousId = a.fSousId;
  fBase = a.fBase;
}

void ModifAttribut::InitGrisailleDefauts()
{
  fGrisailleTexture = 1;
  fGrisailleEpais = 5;
  fGrisailleBrosse = 0;
  fGrisailleLayer = 0;
  fGrisailleCouleur = ColorFromClut(4);
}

void ModifAttribut::Init()
{
  Attribut::Init();
  fHachure.Init();
  fFixeTexture = fFixeEpais = fFixeCouleurSeg = fFixeCouleurFac = fFixeBrosse = fFixeLayer = fFixeHachure = 1;
}

void ModifAttribut::Init(ModifAttribut const& m)
{
  // Only the look, the hatch and the flags are taken over; the id, sub-id and base of this
  // override stay as they were.
  CopieApparence(m);
  fHachure = m.fHachure;
  fFixeTexture = m.fFixeTexture;
  fFixeEpais = m.fFixeEpais;
  fFixeCouleurSeg = m.fFixeCouleurSeg;
  fFixeCouleurFac = m.fFixeCouleurFac;
  fFixeBrosse = m.fFixeBrosse;
  fFixeLayer = m.fFixeLayer;
  fFixeHachure = m.fFixeHachure;
}

void ModifAttribut::InitGrisaille()
{
  SetTextureFixe(fGrisailleTexture);
  SetEpaisFixe(fGrisailleEpais);
  SetCouleurFixe(fGrisailleCouleur);
  fBrosse = fGrisailleBrosse;
  fFixeBrosse = 1;
  // Objects drawn in grey keep their own layer. The hatch and its flag are not touched here, so
  // they stay as set before.
  fFixeLayer = 0;
}

void ModifAttribut::SetTextureFixe(std::int32_t t)
{
  fTexture = t;
  fFixeTexture = 1;
}

void ModifAttribut::SetEpaisFixe(std::int32_t e)
{
  fEpais = e;
  fFixeEpais = 1;
}

void ModifAttribut::SetLayerFixe(std::uint32_t l)
{
  fLayer = l;
  fFixeLayer = 1;
}

void ModifAttribut::SetCouleurFixe(std::uint32_t c)
{
  fCouleurSeg = fCouleurFac = c;
  fFixeCouleurSeg = fFixeCouleurFac = 1;
}

void ModifAttribut::SetCouleurSegFixe(std::uint32_t c)
{
  fCouleurSeg = c;
  // The face colour is forced at whatever value it holds: after Init, which sets it to 0, faces
  // are forced to 0 as well.
  fFixeCouleurSeg = fFixeCouleurFac = 1;
}

void ModifAttribut::SetHachureFixe(std::uint32_t style, BaseDD* base)
{
  fHachure.Init(style, base);
  fFixeHachure = 1;
}

void ModifAttribut::SetFlagsVariable()
{
  // The values survive; only their effect is switched off, until a setter raises a flag again.
  fFixeTexture = fFixeEpais = fFixeCouleurSeg = fFixeCouleurFac = fFixeBrosse = fFixeLayer = fFixeHachure = 0;
}

void ModifAttribut::Modifier(Attribut& a) const
{
  // Texture, thickness and brush are single fields in Attribut, so these segment setters change
  // faces too. The hatch is not applied here; callers read it through GetHachure and
  // GetBaseHachure.
  if (fFixeTexture)
    a.SetTextureSeg(fTexture);
  if (fFixeEpais)
    a.SetEpaisSeg(fEpais);
  if (fFixeBrosse)
    a.SetBrosseSeg(fBrosse);
  if (fFixeLayer)
    a.SetLayer(fLayer);
  if (fFixeCouleurSeg)
    a.SetCouleurSeg(fCouleurSeg);
  if (fFixeCouleurFac)
    a.SetCouleurFac(fCouleurFac);
}
