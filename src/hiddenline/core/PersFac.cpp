// The engine facet and face.
#include "hiddenline/core/PersFac.h"

#include "hiddenline/core/PFace4.h"
#include "hiddenline/core/PersGroupe.h"

// ---- PersFac ----

void PersFac::Init()
{
  SetAttribut();
  InitCoinsVides();
  // No contour has been given yet, so the partition starts hidden and the facet shows nothing
  // until another Init supplies points.
  SetCoupe(kCA);
}

void PersFac::Init(XPoint3 const* p, Attribut const& a)
{
  SetAttribut(a);
  InitCoinsVides();
  InitContour(p);
  SetTailles(0, 0);
}

void PersFac::Init(PFace4 const& f, Attribut const& a)
{
  XPoint3 const p[4] = {f.GetPoint(0), f.GetPoint(1), f.GetPoint(2), f.GetPoint(3)};
  Init(p, a);
}

void PersFac::Init(XPoint3 const* p)
{
  Attribut a;
  a.Init();
  Init(p, a);
}

// The contour holds four corners, so a triangle is carried as one half of a parallelogram. With p0
// (0,0,0), p1 (1,0,0) and p2 (0,1,0) the completed corner is (1,1,0), and the half partition keeps
// the triangle's side.
void PersFac::Init3(XPoint3 const* p)
{
  SetAttribut();
  InitCoinsVides();
  SetContour3(p);
  fCoupFac.InitDemi(2);
  SetTailles(0, 0);
}

void PersFac::Init(PersFac const& o)
{
  Init(o, o.fCoupFac);
}

// Contour and attribute come from o but the partition from c, which lets a cut be stored as a new
// facet without changing o. The partition's data run on past the object, so the room behind it
// must be able to hold c.
void PersFac::Init(PersFac const& o, CoupFac const& c)
{
  SetAttribut(o);
  CopieGeometrie(o);
  fCoupFac.Init(c);
  SetTailles(0, 0);
}

PersObj* PersFac::Copie(void* place, std::uint32_t capacity, void const* end)
{
  PersFac* copy = Placer<PersFac>(place, end);
  if (!copy)
    return nullptr;
  // The capacity is recorded before Init fills the copy, the same order the group uses for the
  // objects it places.
  copy->SetTaille(capacity);
  copy->Init(*this);
  return copy;
}

void PersFac::SaveNewDecoupage(PersGroupe& g, CoupFac const& c) const
{
  g.AjouteFac(*this, c);
}

// ---- PersFace ----

void PersFace::Init()
{
  SetAttribut();
  fHachure.Init();
  fTexte.Init();
  InitCoinsVides();
  fType = kFacePlaine;
  SetCoupe(kCA);
}

void PersFace::Init(XPoint3 const* p, Attribut const& a)
{
  SetAttribut(a);
  fHachure.Init();
  fTexte.Init();
  fType = kFacePlaine;
  InitCoinsVides();
  InitContour(p);
  SetTailles(0, 0);
}

void PersFace::Init(XPoint3 const* p)
{
  Attribut a;
  a.Init();
  Init(p, a);
}

void PersFace::Init(PFace4 const& f)
{
  XPoint3 const p[4] = {f.GetPoint(0), f.GetPoint(1), f.GetPoint(2), f.GetPoint(3)};
  Init(p);
}

// The partition is left out, so a caller must set fCoupFac and then reset the sizes before the
// face is usable.
void PersFace::CopieChamps(PersFace const& o)
{
  SetAttribut(o);
  fHachure.Init(o.fHachure);
  fTexte.Init(o.fTexte);
  fCotation.SetMatrice(o.fCotation.GetMatrice());
  fType = o.fType;
  CopieGeometrie(o);
}

void PersFace::Init(PersFace const& o)
{
  Init(o, o.fCoupFac);
}

void PersFace::Init(PersFace const& o, CoupFac const& c)
{
  CopieChamps(o);
  fCoupFac.Init(c);
  SetTailles(0, 0);
}

PersObj* PersFace::Copie(void* place, std::uint32_t capacity, void const* end)
{
  PersFace* copy = Placer<PersFace>(place, end);
  if (!copy)
    return nullptr;
  copy->SetTaille(capacity);
  copy->Init(*this);
  return copy;
}

// The face itself stays as it was; the group receives a second face with the same fields and c as
// its partition.
void PersFace::SaveNewDecoupage(PersGroupe& g, CoupFac const& c) const
{
  g.AjouteFace(*this, c);
}
