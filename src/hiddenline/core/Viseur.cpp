// The pick volume record; its mask comes from the engine's registered builder.
#include "hiddenline/core/Viseur.h"

#include "platform/system/Registration.h"

void Viseur::Init()
{
  fEtat = kNonInitialise;
  fMode = 0;
  fMasque.reset();
}

void Viseur::SetPonctuel(XPoint3 const& P, double t)
{
  SetMode(kPonctuel, XPoint3(), P, t);
}

void Viseur::SetAxoInfinie(XPoint3 const& A, XPoint3 const& B, double t)
{
  SetMode(kAxoInfinie, A, B, t);
}

void Viseur::SetConique(XPoint3 const& eye, XPoint3 const& P, double t)
{
  SetMode(kConique, eye, P, t);
}

void Viseur::SetMode(std::int32_t mode, XPoint3 const& observer, XPoint3 const& target, double t)
{
  fMode = mode;
  fObs = observer;
  fCible = target;
  // Written so that NaN, too, falls back to the point tolerance.
  fTolerance = t > 0.0 ? t : PVX::GetEpsilon();
}

void Viseur::CalculMasque()
{
  fMasque.reset();
  if (fMode < 1 || fMode > kDernierMode) {
    fEtat = kModeInconnu;
    return;
  }
  ViseurMaskBuilder* builder = platform::Registration<ViseurMaskBuilder>::Get();
  if (!builder)
    return;
  fMasque = builder->CalculMasque(*this);
  if (fMasque)
    fEtat = kMasquePret;
}
