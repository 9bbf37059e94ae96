// The object group's builders of arcs, facets and faces.
#include "hiddenline/core/PersGroupe.h"

#include "foundation/BilanPers.h"
#include "hiddenline/core/PersCer.h"
#include "hiddenline/core/PersFac.h"

namespace {

void Anomaly(std::int32_t code, std::int32_t line)
{
  gBilanPers.SetBug(code, line, "Source/S2/Pers/S/PersObj", "PersGroupe");
}

}  // namespace

template <class T>
T* PersGroupe::NewSuivant(std::int32_t anomaly)
{
  // The size asked for is only the minimum for T; for a facet or face that is the head plus the
  // smallest partition.
  T* object = PlaceSuivant<T>(T::EvalueTaille());
  if (!object) {
    Anomaly(anomaly, 30);
    return nullptr;
  }
  // The object is then given all the free room, so Init can write a partition or cut longer than
  // that minimum.
  object->SetTaille(object->GetTailleMax());
  return object;
}

PersCer* PersGroupe::GetSCer()
{
  return NewSuivant<PersCer>(786);
}

PersFac* PersGroupe::GetSFac()
{
  return NewSuivant<PersFac>(273);
}

PersFace* PersGroupe::GetSFace()
{
  return NewSuivant<PersFace>(787);
}

void PersGroupe::AjouteSuivantCer(PersCer& c)
{
  fPendant = nullptr;
  if (reinterpret_cast<std::byte*>(&c) != GetSuivant()) {
    Anomaly(296, 60);
    return;
  }
  if (c.EstVide())
    return;
  if (!Engage(c, c.GetVolume()))
    Anomaly(298, 65);
}

// The checks run in a fixed order: position, shape, then emptiness. An unsound shape is therefore
// reported even when the object is hidden, while a sound but hidden one is dropped in silence.
void PersGroupe::AjouteSuivantSur(PersObj& s, bool coherent, Envelope const& box, std::int32_t anomaly)
{
  fPendant = nullptr;
  if (reinterpret_cast<std::byte*>(&s) != GetSuivant()) {
    Anomaly(296, 75);
    return;
  }
  if (!coherent) {
    Anomaly(anomaly, 79);
    return;
  }
  if (s.EstVide())
    return;
  if (!Engage(s, box))
    Anomaly(298, 85);
}

void PersGroupe::AjouteSuivantFac(PersFac& f)
{
  // Soundness and box are both worked out before the call, so f must be fully initialised by then,
  // even if the commit refuses it.
  AjouteSuivantSur(f, f.EstCoherent() != 0, f.GetVolume(), 937);
}

void PersGroupe::AjouteSuivantFace(PersFace& f)
{
  AjouteSuivantSur(f, f.EstCoherent() != 0, f.GetVolume(), 938);
}

void PersGroupe::AjouteCer(PersCer const& c, CoupSeg const& t)
{
  if (PersCer* added = NewSuivant<PersCer>(284)) {
    added->Init(c, t);
    AjouteSuivantCer(*added);
  }
}

void PersGroupe::AjouteCer(PersCer const& c)
{
  if (PersCer* added = NewSuivant<PersCer>(282)) {
    added->Init(c);
    AjouteSuivantCer(*added);
  }
}

// Receives the result of a cut through SaveNewDecoupage. The source f must not itself be lying
// uncommitted at the free end, since the new facet is built there.
void PersGroupe::AjouteFac(PersFac const& f, CoupFac const& c)
{
  if (PersFac* added = NewSuivant<PersFac>(289)) {
    added->Init(f, c);
    AjouteSuivantFac(*added);
  }
}

void PersGroupe::AjouteFac(XPoint3 const* p, Attribut const& a)
{
  if (PersFac* added = NewSuivant<PersFac>(288)) {
    added->Init(p, a);
    AjouteSuivantFac(*added);
  }
}

void PersGroupe::AjouteFac3(XPoint3 const* p, Attribut const& a)
{
  if (PersFac* added = NewSuivant<PersFac>(291)) {
    added->Init3(p);
    // Init3 resets the attribute to its default, so the caller's attribute has to be set after it.
    added->SetAttribut(a);
    AjouteSuivantFac(*added);
  }
}

void PersGroupe::AjouteFace(PersFace const& f, CoupFac const& c)
{
  if (PersFace* added = NewSuivant<PersFace>(294)) {
    added->Init(f, c);
    AjouteSuivantFace(*added);
  }
}

void PersGroupe::AjouteFaceT(XPoint3 const* p, Attribut const& a, PTexte const& t)
{
  if (PersFace* added = NewSuivant<PersFace>(293)) {
    added->Init(p, a);
    // Init makes the face plain and resets its text, so the type and the text must follow it, and
    // both must be in place before the commit.
    added->SetTypeFace(kFaceTexte);
    added->MAJTexte(t);
    AjouteSuivantFace(*added);
  }
}

void PersGroupe::AjouteFaceC(XPoint3 const* p, Attribut const& a, TMatrice4 const& m)
{
  if (PersFace* added = NewSuivant<PersFace>(939)) {
    added->Init(p, a);
    added->SetTypeFace(kFaceCotation);
    // The matrix is stored before the commit; the box still comes from the four points and not
    // from the matrix.
    added->MAJCotation(m);
    AjouteSuivantFace(*added);
  }
}
