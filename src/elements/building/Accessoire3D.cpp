// The 3-D accessory: record, library box, placement of the copies, the walk over them, and the
// box, picking, drawing and explosion built on that walk.
#include "elements/building/Accessoire3D.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/Preference.h"
#include "database/PropertyDialogs.h"
#include "drawing/ProcAction.h"
#include "drawing/ProcEncombrement.h"
#include "drawing/TDessin.h"
#include "elements/building/Bloc.h"
#include "foundation/TAngle.h"
#include "foundation/TKuvFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

std::int16_t ReadVec(TKuvFile* file, XVecteur3& v)
{
  // The vector goes through an XPoint3, the same layout WriteVec puts in the record. The error
  // code is returned rather than acted on, so the caller can merge it and read on.
  XPoint3 p;
  const std::int16_t err = file->Read(&p, 1);
  v.Init(p.x, p.y, p.z);
  return err;
}

std::int16_t WriteVec(TKuvFile* file, XVecteur3 const& v)
{
  const XPoint3 p(v.x, v.y, v.z);
  return file->Write(&p, 1);
}

XPoint3 Min3(XPoint3 const& a, XPoint3 const& b)
{
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

XPoint3 Max3(XPoint3 const& a, XPoint3 const& b)
{
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

// The scale the library is drawn with: each axis's length over the 1000 that stands for its size.
XVecteur3 EchelleAxes(XVecteur3 const (&axes)[3])
{
  // An x axis of length 2500 gives a scale of 2.5. A length carries no sign, so a mirrored axis
  // still gives a positive scale.
  return {axes[0].Norme() / 1000.0, axes[1].Norme() / 1000.0, axes[2].Norme() / 1000.0};
}

// The indices the box walk visits along one step: the first copy and, when there are more, the last.
std::uint32_t PasCoins(std::uint32_t count)
{
  // For 5 copies the step is 4, so the walk visits 0 and 4; for 1 copy the step is 1 and it visits
  // 0 alone. The step is never 0, which would keep the loop from ending.
  return count > 1 ? count - 1 : 1;
}

}  // namespace

Accessoire3D::Accessoire3D()
    : fAxe{XVecteur3(1000, 0, 0), XVecteur3(0, 1000, 0), XVecteur3(0, 0, 1000)}
{
  taille = tailleMax = sizeof(Accessoire3D);
}

void Accessoire3D::GetName(char* name)
{
  // The caller's buffer must hold at least 13 bytes, the terminating zero included.
  std::strcpy(name, "Accessoire3D");
}

// Record

std::int16_t Accessoire3D::Read(TKuvFile* file)
{
  std::int16_t err = Accessoire::Read(file);
  for (XVecteur3& axe : fAxe)
    err |= ReadVec(file, axe);
  err |= file->Read(&fOrientation);
  for (XVecteur3& pas : fPas)
    err |= ReadVec(file, pas);
  for (std::uint32_t& count : fNbRep) {
    // The count is stored signed. A stored 0 becomes 1, while -1 turns into 4294967295 as unsigned
    // and is clamped to 100.
    std::int32_t stored = 0;
    err |= file->Read(&stored);
    // A count out of reach of every rebuild would make each redraw place that many copies.
    count = std::clamp<std::uint32_t>(std::uint32_t(stored), 1, kMaxRepetitions);
  }
  err |= file->Read(&fTypeInsertion);
  // The library box is not part of the record, so the stale bit makes GetBoiteAcc compute it
  // before its first use.
  FlagON(elemflag::kBoxStale);
  return err;
}

std::int16_t Accessoire3D::Write(TKuvFile* file)
{
  // Order and sizes must match Read and the 166 bytes of kDiskSize: six vectors of 24 bytes, the
  // angle on 8, three counts of 4 and the insertion type on 2.
  std::int16_t err = Accessoire::Write(file);
  for (XVecteur3 const& axe : fAxe)
    err |= WriteVec(file, axe);
  err |= file->Write(&fOrientation);
  for (XVecteur3 const& pas : fPas)
    err |= WriteVec(file, pas);
  for (std::uint32_t count : fNbRep) {
    const std::int32_t stored = std::int32_t(count);
    err |= file->Write(&stored);
  }
  err |= file->Write(&fTypeInsertion);
  return err;
}

void Accessoire3D::GetVElemParam(ElemParam* param)
{
  // The cast is unchecked: the caller must pass an Acc3Param. Scales and steps are given as
  // lengths, so their directions are not in the settings.
  auto* settings = static_cast<Acc3Param*>(param);
  settings->fScaleX.Set(fAxe[0].Norme() / 1000.0);
  settings->fScaleY.Set(fAxe[1].Norme() / 1000.0);
  settings->fScaleZ.Set(fAxe[2].Norme() / 1000.0);
  settings->fStepX.Set(fPas[0].Norme());
  settings->fStepY.Set(fPas[1].Norme());
  settings->fAngle.Set(fOrientation);
  settings->fInsertionPoint.Set(fTypeInsertion);
  settings->fLibrary.Set(fBibID);
  GetElemParam(param);
}

void Accessoire3D::SetLLH(double length, double width, double height)
{
  // Any earlier direction of the axes is lost. A length of 2000 draws the object at twice its own
  // size along x, since 1000 stands for that size.
  fAxe[0].Init(length, 0, 0);
  fAxe[1].Init(0, width, 0);
  fAxe[2].Init(0, 0, height);
}

// Library box and placement

std::int16_t Accessoire3D::GetBoiteAcc(Bloc* box) const
{
  // The cached corners are reused until the stale bit is set. This method does not clear the bit,
  // so calls made while it is set compute the box again.
  if (Is(elemflag::kBoxStale)) {
    BaseDD* library = const_cast<Accessoire3D*>(this)->GetAccBase();
    if (!library)
      return 1;
    XPoint3 lo, hi;
    EtendueLibre(*library, lo, hi);
    // Two different corners recorded in the library replace the computed extent; equal corners
    // mean that no such box is given. They may come in any order, hence the minimum and maximum.
    const AnnexParam& annexe = library->GetAnnexParam();
    if (annexe.fBoite1 != annexe.fBoite2) {
      lo = Min3(annexe.fBoite1, annexe.fBoite2);
      hi = Max3(annexe.fBoite1, annexe.fBoite2);
    }
    // The corner order matters: 0 to 1 runs along x and 0 to 3 along y, which LongueurBoite and
    // ProfondeurBoite rely on.
    fBoiteBas[0] = XPoint3(lo.x, hi.y, lo.z);
    fBoiteBas[1] = XPoint3(hi.x, hi.y, lo.z);
    fBoiteBas[2] = XPoint3(hi.x, lo.y, lo.z);
    fBoiteBas[3] = XPoint3(lo.x, lo.y, lo.z);
    for (int k = 0; k < 4; ++k)
      fBoiteHaut[k] = XPoint3(fBoiteBas[k].x, fBoiteBas[k].y, hi.z);
  }
  box->IBloc(fBoiteBas, fBoiteHaut, fBase, nullptr, 0);
  return 0;
}

void Accessoire3D::EtendueLibre(BaseDD& library, XPoint3& lo, XPoint3& hi)
{
  // The transform is switched off so that the extent comes out in library coordinates, not in
  // those of a copy being walked, and its previous state is given back.
  const std::uint8_t used = library.UseMatrice();
  library.SetUseMatrice(0);
  library.CalculEncombrement(1);
  library.GetEncombrement(&lo, &hi);
  library.SetUseMatrice(used);
}

double Accessoire3D::LongueurBoite() const
{
  // This reads the cache as it stands, so GetBoiteAcc must have filled it before.
  return (fBoiteBas[1] - fBoiteBas[0]).Norme();
}

double Accessoire3D::ProfondeurBoite() const
{
  return (fBoiteBas[3] - fBoiteBas[0]).Norme();
}

void Accessoire3D::GetMatriceTrans(TMatrice4* m, std::uint32_t i, std::uint32_t j, XVecteur3 s) const
{
  XVecteur3 a = fAxe[0] / 1000.0;
  XVecteur3 b = fAxe[1] / 1000.0;
  XVecteur3 c = fAxe[2] / 1000.0;
  XPoint3 pivot;
  Bloc box;
  if (fTypeInsertion >= 0 && GetBoiteAcc(&box) == 0) {
    // The pivot is a point of the library box in the library's own coordinates.
    const std::uint8_t used = fBase ? fBase->UseMatrice() : 0;
    // The box is built on fBase, whose active transform would otherwise be applied to the point,
    // as TraceSimplifie does on purpose for its corners.
    if (fBase)
      fBase->SetUseMatrice(0);
    box.GetPt(&pivot, std::uint32_t(fTypeInsertion));
    if (fBase)
      fBase->SetUseMatrice(used);
  }
  TMatrice4 rotation;
  rotation.SetRot(pivot, XVecteur3(0, 0, 1), TAngle(fOrientation * kPi / 180.0, 0.0));
  // Steps are added in the coordinates of the holding database and are not scaled by the axes:
  // with a step of 1500 along x, copy 2 lies 3000 from the origin.
  const XPoint3 o = fOrigine + fPas[0] * double(i) + fPas[1] * double(j);
  // A holding database placed with a zero scale along an axis leaves that axis as it is.
  if (Is(kTailleFixeX) && s.x != 0.0)
    a /= s.x;
  // Dividing by the holding scale cancels it: with a scale of 2 the axis is halved here and
  // doubled again by the holding placement. The steps are not compensated.
  if (Is(kTailleFixeY) && s.y != 0.0)
    b /= s.y;
  if (Is(kTailleFixeZ) && s.z != 0.0)
    c /= s.z;
  TMatrice4 translation;
  translation.InitTranslate(-pivot.x, -pivot.y, -pivot.z);
  // A library point is first turned about the pivot, then shifted so that the pivot falls on zero,
  // then carried by the axes to o. The pivot therefore lands on o whatever the angle.
  m->InitMatrice4(&a, &b, &c, &o);
  m->ProdMat(&translation);
  m->ProdMat(&rotation);
}

// The walk over the copies

void Accessoire3D::BeforeLoop(Boucle& w) const
{
  w.base = const_cast<Accessoire3D*>(this)->GetAccBase();
  if (!w.base)
    return;
  // The library's transform and its on/off state are saved before the walk changes them; AfterLoop
  // needs both from the same Boucle.
  w.useMatrice = w.base->UseMatrice();
  w.base->GetMatrice(&w.matrice, &w.echelle);
  w.base->SetUseMatrice(1);
  if (fBase)
    w.base->SetImposeCouleur(fBase->GetImposeCouleur(), fBase->GetCouleurImposee());
  // This comes after the holding database's colour and so overrides it. A frame takes the colour
  // of its opening's father when there is one, otherwise its own.
  if (Is(kCouleurImposee)) {
    std::uint32_t colour = GetCouleur(0);
    if (ElemBase* father = Element(fIDPere))
      if (ElemBase* grandFather = father->GetIDPere() != 0 ? Element(father->GetIDPere()) : nullptr)
        colour = grandFather->GetCouleur(0);
    w.base->SetImposeCouleur(1, colour);
  }
}

bool Accessoire3D::InLoop(Boucle& w, std::uint32_t i, std::uint32_t j) const
{
  TMatrice4 m;
  // A nested accessory composes the holding placement with that of the copy. Without one, a scale
  // of 1 makes the fixed-size flags change nothing.
  if (fBase && fBase->UseMatrice()) {
    XVecteur3 s;
    fBase->GetMatrice(&m, &s);
    TMatrice4 copie;
    GetMatriceTrans(&copie, i, j, s);
    m.ProdMat(&copie);
  } else {
    GetMatriceTrans(&m, i, j, XVecteur3(1, 1, 1));
  }
  const XVecteur3 echelle = EchelleAxes(fAxe);
  w.base->SetMatrice(&m, &echelle);
  return w.base->CalculEncombrement(1) != 0;
}

void Accessoire3D::AfterLoop(Boucle& w) const
{
  w.base->SetMatrice(&w.matrice, &w.echelle);
  w.base->SetUseMatrice(w.useMatrice);
  w.base->Unlock();
}

void Accessoire3D::ParCopie(const std::function<void(BaseDD&)>& visite) const
{
  Boucle w;
  BeforeLoop(w);
  if (!w.base)
    return;
  for (std::uint32_t i = 0; i < fNbRep[0]; ++i)
    for (std::uint32_t j = 0; j < fNbRep[1]; ++j) {
      // The answer of InLoop is ignored here, so a copy without an extent is visited too. The
      // library is placed for this copy just until the next turn.
      InLoop(w, i, j);
      visite(*w.base);
    }
  AfterLoop(w);
}

std::int32_t Accessoire3D::DoExplosion(ProcAction& pa) const
{
  ParCopie([&](BaseDD& library) { library.Do(pa); });
  return 0;
}

namespace {

void MAJDisplayListGreen(ElemListe* record, void* proc)
{
  static_cast<ElemBase*>(record)->DoExplosionGreenFamille(*static_cast<ProcDessin*>(proc));
}

}  // namespace

std::int32_t Accessoire3D::DoExplosionGreen(ProcDessin& pd) const
{
  if (Is(elemflag::kDisplayableInClip))
    ParCopie([&](BaseDD& library) { library.DoToAll(MAJDisplayListGreen, &pd); });
  return 0;
}

std::int32_t Accessoire3D::CoupeGreen(TDessin* d)
{
  // The flag stays 0, and so does the answer, when no copy is walked.
  std::uint8_t cut = 0;
  PAInGreen proc(d, &cut);
  DoExplosionGreen(proc);
  return cut;
}

// Box and picking

std::int16_t Accessoire3D::CalculEncombrement() const
{
  // The cached library box shares the stale bit with the element's box: refresh it first.
  Bloc refresh;
  GetBoiteAcc(&refresh);
  Boucle w;
  BeforeLoop(w);
  if (!w.base)
    return 0;
  bool any = false;
  XPoint3 lo, hi;
  // Copies differ by a shift linear in i and j, so the corners of the grid bound them all. A 10 by
  // 5 grid needs 4 copies: (0,0), (0,4), (9,0) and (9,4).
  for (std::uint32_t i = 0; i < fNbRep[0]; i += PasCoins(fNbRep[0]))
    for (std::uint32_t j = 0; j < fNbRep[1]; j += PasCoins(fNbRep[1])) {
      if (!InLoop(w, i, j))
        continue;
      XPoint3 a, b;
      w.base->GetEncombrement(&a, &b);
      lo = any ? Min3(lo, a) : a;
      hi = any ? Max3(hi, b) : b;
      any = true;
    }
  AfterLoop(w);
  // With no extent from any visited copy, the box shrinks to the origin point instead of keeping
  // undefined corners.
  if (!any) {
    GetOrigine(&lo);
    hi = lo;
  }
  SetEncombrement(&lo, &hi);
  return 1;
}

std::int16_t Accessoire3D::GetCentreRayonEncombrement(XPoint3* centre, double* radius)
{
  XPoint3 corner;
  // Centre and corner are those of the first copy. The radius sums the absolute differences, so it
  // is never below the true distance: 300, 400 and 0 give 700, not 500.
  GetPt(centre, 27);
  GetPt(&corner, 1);
  *radius = std::fabs(corner.x - centre->x) + std::fabs(corner.y - centre->y) + std::fabs(corner.z - centre->z);
  return 1;
}

std::int16_t Accessoire3D::GetPt(XPoint3* p, std::uint32_t n) const
{
  // Number 0 is the origin and 1 to 27 are box points 0 to 26, placed as in copy (0, 0). Beyond
  // that p is left untouched.
  if (n > 27)
    return -1;
  if (n == 0) {
    GetOrigine(p);
    return 0;
  }
  Bloc box;
  GetBoiteAcc(&box);
  TMatrice4 m;
  GetMatriceTrans(&m, 0, 0, XVecteur3(1, 1, 1));
  box.BlocGeo::ModifierElem(&m, 1);
  box.GetPt(p, n - 1);
  return 0;
}

std::int32_t Accessoire3D::CoinProche(XPoint3* p)
{
  double best = 2e20;
  std::int32_t nearest = 0;
  for (std::uint32_t n = 0; n <= 27; ++n) {
    XPoint3 q;
    GetPt(&q, n);
    const double d = (q - *p).Norme();
    // The strict comparison keeps the lowest number on a tie, so the origin wins over a box point
    // at the same place.
    if (d < best) {
      best = d;
      nearest = std::int32_t(n);
    }
  }
  return nearest;
}

double Accessoire3D::DistPtElem(XPoint3* p)
{
  XPoint3 lo, hi;
  if (GetEncombrement(&lo, &hi) != 0 && p->x >= lo.x && p->x <= hi.x && p->y >= lo.y && p->y <= hi.y &&
      p->z >= lo.z && p->z <= hi.z)
    return 0.0;
  XPoint3 centre;
  GetPt(&centre, 27);
  return (centre - *p).Norme();
}

XPoint3* Accessoire3D::PointProche(XPoint3* p)
{
  GetOrigine(p);
  return p;
}

std::int16_t Accessoire3D::ModifierElem(TMatrice4* m, std::uint8_t force)
{
  Modified();
  Historique* h = nullptr;
  // With a history, and unless force is 1, the history alone takes the transform and the fields
  // below stay as they are.
  if (force != 1 && HasHistorique() && GetHistorique(&h) == 0) {
    h->Modifier(m);
    return 1;
  }
  // Axes and steps are moved as end points and then taken relative to the moved origin, so a pure
  // translation leaves them unchanged.
  XPoint3 moved[6] = {fOrigine,           fOrigine + fAxe[0], fOrigine + fAxe[1],
                      fOrigine + fAxe[2], fOrigine + fPas[0], fOrigine + fPas[1]};
  m->Transforme(moved, 6);
  fOrigine = moved[0];
  for (int k = 0; k < 3; ++k)
    fAxe[k] = moved[k + 1] - moved[0];
  fPas[0] = moved[4] - moved[0];
  fPas[1] = moved[5] - moved[0];
  return 1;
}

// Drawing

void Accessoire3D::Trace(TDessin* d)
{
  if (!Is(elemflag::kDisplayableInClip))
    return;
  if (Is(elemflag::kSelected))
    TraceEncombrement(d);
  if (Is(elemflag::kSimplified)) {
    TraceSimplifie(d);
    return;
  }
  const std::uint8_t imposed = fBase ? fBase->GetImposeCouleur() : 0;
  const std::uint32_t colour = fBase ? fBase->GetCouleurImposee() : 0;
  // The selection colour is imposed on the holding database because BeforeLoop passes that colour
  // on to the library. The previous state is put back after the walk.
  if (fBase && Is(elemflag::kSelected))
    fBase->SetImposeCouleur(1, SelectionColour());
  ParCopie([&](BaseDD&) { d->DrawAccessoire(*this, nullptr); });
  if (fBase)
    fBase->SetImposeCouleur(imposed, colour);
}

void Accessoire3D::TraceSimplifie(TDessin* d)
{
  Bloc box;
  if (GetBoiteAcc(&box) != 0 || !fBase)
    return;
  const std::uint8_t used = fBase->UseMatrice();
  TMatrice4 saved;
  XVecteur3 s;
  fBase->GetMatrice(&saved, &s);
  // A nested accessory's boxes go through the holding placement, as its library contents do.
  const XVecteur3 holding = used ? s : XVecteur3(1, 1, 1);
  const XVecteur3 echelle = EchelleAxes(fAxe);
  fBase->SetUseMatrice(1);
  // Copies differ from the first by their steps only: the first copy's corners are placed once,
  // and each copy moves them by its step carried through the holding placement.
  const TMatrice4 tenue = used ? saved : TMatrice4();
  TMatrice4 premiere;
  GetMatriceTrans(&premiere, 0, 0, holding);
  TMatrice4 base = tenue;
  base.ProdMat(&premiere);
  fBase->SetMatrice(&base, &echelle);
  XPoint3 first[8];
  for (std::uint32_t k = 0; k < 8; ++k)
    box.GetPt8(&first[k], k);
  for (std::uint32_t i = 0; i < fNbRep[0]; ++i)
    for (std::uint32_t j = 0; j < fNbRep[1]; ++j) {
      const XVecteur3 pas = fPas[0] * double(i) + fPas[1] * double(j);
      // A step is a displacement, so just the 3 by 3 part of the holding placement applies; its
      // translation is already in the first copy's corners. With a holding scale of 2, a step of
      // 1500 becomes 3000.
      const XVecteur3 step(tenue.m[0][0] * pas.x + tenue.m[0][1] * pas.y + tenue.m[0][2] * pas.z,
                           tenue.m[1][0] * pas.x + tenue.m[1][1] * pas.y + tenue.m[1][2] * pas.z,
                           tenue.m[2][0] * pas.x + tenue.m[2][1] * pas.y + tenue.m[2][2] * pas.z);
      XPoint3 coins[8];
      for (std::uint32_t k = 0; k < 8; ++k)
        coins[k] = first[k] + step;
      d->StartPath();
      d->DrawFastBloc(coins);
      d->EndPath();
    }
  // Both the matrix and its on/off state were changed on the holding database, so both are given
  // back for whatever is drawn next.
  fBase->SetMatrice(&saved, &s);
  fBase->SetUseMatrice(used);
}

std::int16_t Accessoire3D::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(1033, doc, *this);
}

std::int16_t Accessoire3D::HuiEdit(TKuvDoc* doc)
{
  return RunPropertyDialog(1052, doc, *this);
}
