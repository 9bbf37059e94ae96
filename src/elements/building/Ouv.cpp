// The opening: record, initialisers, transform, picking, and the replays that lay it across its wall.
#include "elements/building/Ouv.h"

#include "database/BaseDD.h"
#include "database/PropertyDialogs.h"
#include "database/Historique.h"
#include "drawing/ProcAction.h"
#include "elements/building/Bloc.h"
#include "elements/building/FrameLibrary.h"
#include "elements/building/HistoReads.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMatrice4.h"
#include "foundation/XPlan.h"

#include <cstring>

namespace {

// The history function numbers this element replays. ExecuteHisto maps each to its FCrea method
// and answers -1 for any other number.
enum Commande : std::uint32_t {
  kOuv = 1100,
  kOuv4Pt = 1118,
  kOuv2Pt = 1119,
  kOuvVert = 1120,
  kOuvHuis = 1121,
};

// The justification stored as a whole number, 2 when the history lacks it; false when unusable.
bool Justification(HistoReads& r, std::uint32_t i, std::int32_t* j)
{
  return EntierBorne(r.ParamOr(i, 2.0), INT32_MIN, INT32_MAX, j);
}

}  // namespace

Ouv::Ouv()
{
  taille = tailleMax = sizeof(Ouv);
}

void Ouv::GetName(char* name)
{
  std::strcpy(name, "Ouverture");
}

std::uint32_t Ouv::IOuv(BaseDD* base, ElemParam* param, std::uint32_t, std::uint32_t father)
{
  std::uint32_t answer = IElemBase(base, param);
  SetIDPere(father);
  FlagOFF(elemflag::kOrdinary);
  return answer;
}

std::uint32_t Ouv::IOuv(XPoint3* bottom, XPoint3* top, BaseDD* base, ElemParam* param, std::uint32_t,
                        std::uint32_t father)
{
  std::uint32_t answer = IElemBase(base, param);
  SetPtBasHaut(bottom, top);
  SetIDPere(father);
  FlagOFF(elemflag::kOrdinary);
  return answer;
}

std::int16_t Ouv::Read(TKuvFile* file)
{
  // The order must mirror Write: the block geometry, then the two reserved words, the 8 bytes
  // kDiskSize adds. Codes are OR-ed, so one failure does not stop the later reads but still shows
  // in the answer.
  std::int16_t err = BlocGeo::Read(file);
  std::int32_t w1 = 0, w2 = 0;
  err |= file->Read(&w1);
  err |= file->Read(&w2);
  fReserve1 = std::uint32_t(w1);
  fReserve2 = std::uint32_t(w2);
  return err;
}

std::int16_t Ouv::Write(TKuvFile* file)
{
  std::int16_t err = BlocGeo::Write(file);
  std::int32_t w1 = std::int32_t(fReserve1), w2 = std::int32_t(fReserve2);
  err |= file->Write(&w1);
  err |= file->Write(&w2);
  return err;
}

std::int32_t Ouv::DoExplosion(ProcAction& pa) const
{
  // The opening contributes no geometry itself; its 3D accessory children do, and their answers
  // are not passed on.
  for (ElemBase* c = GetFirstEnfant(elemtype::kAccessoire3D); c; c = GetNextEnfant(c, elemtype::kAccessoire3D))
    c->DoExplosion(pa);
  return 0;
}

void Ouv::TransformeCoins(TMatrice4* m)
{
  for (int i = 0; i < 4; ++i) {
    fBas[i] = Montre(fBas[i]);
    fHaut[i] = Montre(fHaut[i]);
  }
  BlocGeo::TransformeCoins(m);
}

std::int32_t Ouv::CoinProche(XPoint3* p)
{
  return NumeroPlusProche(*p, 4);
}

// Construction history

void Ouv::GetPlan2Vec(double w, std::int32_t j, std::int16_t f, XVecteur3 const& a, XVecteur3 const& b,
                      XVecteur3& vm, XVecteur3& vp)
{
  // a ^ b gives the direction of the width, and j shares w out on either side of the reference
  // point. With w = 90, j = 2 gives 45 each way. With j = 1, face 0 puts all 90 in vm and nothing
  // in vp, while face 2 does the reverse, so the solid from q - vm to q + vp lies on the other
  // side of q.
  vm = a ^ b;
  vp = vm;
  const bool first = f == 0 || f == 1 || f == 4;
  const bool second = f == 2 || f == 3 || f == 5;
  if (j == 2) {
    vm.Normer(w / 2.0);
    vp.Normer(w / 2.0);
  } else if ((j == 1 && first) || (j == 3 && second)) {
    vm.Normer(w);
    vp.Init();
  } else if ((j == 3 && first) || (j == 1 && second)) {
    vm.Init();
    vp.Normer(w);
  }
}

std::int16_t Ouv::ExecuteHisto(Historique* h)
{
  switch (h->GetNumFonction()) {
  case kOuv: return std::int16_t(FCreaOuv(h));
  case kOuv4Pt: return std::int16_t(FCreaOuv4Pt(h));
  case kOuv2Pt: return std::int16_t(FCreaOuv2Pt(h));
  case kOuvVert: return std::int16_t(FCreaOuvVert(h));
  case kOuvHuis: return std::int16_t(FCreaOuvHuis(h));
  default: return -1;
  }
}

Bloc* Ouv::GetBloc(std::uint32_t id) const
{
  // The id can come from a click and name any element, so the type is tested before the cast. Id 0
  // stands for no element.
  ElemBase* e = id ? Element(id) : nullptr;
  return e && e->GetType() == elemtype::kBloc ? static_cast<Bloc*>(e) : nullptr;
}

std::int32_t Ouv::PoseSurFaces(Bloc const& wall, std::int16_t f, bool fixedCorners, XPoint3 const& q,
                               XVecteur3 const& vm, XVecteur3 const& vp, XVecteur3 const& vh, XVecteur3 const& nf)
{
  XPlan pf, po;
  wall.GetPlan(pf, std::uint32_t(f));
  wall.GetPlanOppose(po, std::uint32_t(f));
  // Corner numbering turns with the face: for f = 1, q + vp lands on corners 1 and 0, and q - vm
  // on corners 2 and 3. Without fixedCorners, f must therefore be 0 to 3, as it indexes arrays of
  // four.
  const int k = fixedCorners ? 0 : f;
  XPoint3 bas[4], haut[4];
  GetPtBasHaut(bas, haut);
  struct Line {
    XPoint3 through;
    XPoint3* onFace;
    XPoint3* onOpposite;
  };
  // Each line runs along the face normal through one corner of the rectangle and gives a corner on
  // both planes. The results go into local copies, so a line that misses a plane leaves the
  // opening's corners as they were.
  const Line lines[4] = {{q + vp, &bas[k], &bas[(k + 3) % 4]},
                         {q + vp + vh, &haut[k], &haut[(k + 3) % 4]},
                         {q - vm, &bas[(k + 1) % 4], &bas[(k + 2) % 4]},
                         {q - vm + vh, &haut[(k + 1) % 4], &haut[(k + 2) % 4]}};
  for (const Line& l : lines)
    if (!BlocGeo::Croise(l.through, nf, pf, *l.onFace) || !BlocGeo::Croise(l.through, nf, po, *l.onOpposite))
      return -1;
  // IsCoherent judges the corners the opening holds, so they must be stored before it is asked.
  SetPtBasHaut(bas, haut);
  if (!IsCoherent())
    return -1;
  Modified();
  return 0;
}

std::int32_t Ouv::PoseClic(Bloc const& wall, XPoint3 const& p, double w, double h, double s, std::int16_t f,
                           std::int32_t j)
{
  XPlan pf, pb;
  wall.GetPlan(pf, std::uint32_t(f));
  wall.GetPlan(pb, 4);
  const XVecteur3 nf = pf.GetNormal();
  const XVecteur3 nb = pb.GetNormal();
  // Heights are measured along the reverse of face 4's normal, not along z, so the opening follows
  // a wall that is not upright.
  XVecteur3 up = -nb;
  up.Normer0(1.0);
  // With s = 100 and h = 210, the bottom lies 100 from face 4's plane and the top 310.
  const XPlan sill(pb.GetOrigine() + up * s, nb);
  const XVecteur3 vh = up * h;
  XVecteur3 vm, vp;
  GetPlan2Vec(w, j, f, nf, up, vm, vp);
  XPoint3 q;
  // The click slides along up to the sill plane, so only its position along the wall counts, not
  // the height at which it was picked.
  if (!BlocGeo::Croise(p, up, sill, q))
    return -1;
  return PoseSurFaces(wall, f, false, q, vm, vp, vh, nf);
}

std::int32_t Ouv::FCreaOuv(Historique* h)
{
  PntC click;
  if (std::int16_t code = h->GetPntC(&click, 1))
    return code;
  HistoReads r(h, fBase);
  const double w = r.Param(1), height = r.Param(2), s = r.Param(3);
  if (r.Code())
    return r.Code();
  XPoint3 p;
  std::int32_t f = 0;
  std::uint32_t wallId = fIDPere;
  // Parameter 4 decides where the data comes from. When present, the point and face are read from
  // the record and the wall is the father; otherwise point, face and wall all come from the click.
  // The click itself must be readable in both cases.
  if (r.Has(4)) {
    if (std::int16_t code = h->GetPt(&p, 1, fBase))
      return code;
    if (!EntierBorne(r.ParamOr(4, 0.0), 0, INT16_MAX, &f))
      return -1;
  } else {
    p = click.GetStoredPt();
    f = click.GetMod1();
    wallId = click.GetId1();
    if (f < 0)
      return -1;
  }
  std::int32_t j = 2;
  if (!Justification(r, 5, &j))
    return -1;
  Bloc* wall = GetBloc(wallId);
  if (!wall)
    return -1;
  // PoseClic lets the face number choose the first corner, so only 0 to 3 may reach it.
  if (f > 3)
    f = 0;
  return PoseClic(*wall, p, w, height, s, std::int16_t(f), j);
}

std::int32_t Ouv::FCreaOuvVert(Historique* h)
{
  PntC click;
  HistoReads r(h, fBase);
  std::int16_t code = h->GetPntC(&click, 1);
  const double w = r.Param(1), height = r.Param(2), s = r.Param(3), face = r.Param(4);
  const XPoint3 p = r.Pt(1);
  code = std::int16_t(code | r.Code());
  if (code)
    return code;
  double reference = 0.0;
  // This code does not stop the replay: it is kept aside and becomes the answer once the opening
  // has been laid.
  const std::int16_t referenceCode = h->GetParam(&reference, 5);
  std::int32_t f = 0, ref = 0, j = 2;
  if (!EntierBorne(face, 0, 5, &f) || !EntierBorne(reference, 0, 5, &ref) || !Justification(r, 6, &j))
    return -1;
  Bloc* wall = GetBloc(fIDPere);
  if (!wall)
    return -1;
  // The reference face has to meet face f at an angle; f itself or its opposite gives no level to
  // measure the sill from.
  if (ref == f || ref == BlocGeo::GetFaceOppose(std::int16_t(f)))
    return -1;
  XPlan pr, pf;
  wall->GetPlan(pr, std::uint32_t(ref));
  wall->GetPlan(pf, std::uint32_t(f));
  XPoint3 r0;
  // The point drops vertically onto the reference plane, and the sill lies s further along the
  // face's y direction. With y upright, the reference at height 0, the point at 150 and s = 20, r0
  // is at 0 and q at 20.
  if (!BlocGeo::Croise(p, XVecteur3(0.0, 0.0, 1.0), pr, r0))
    return -1;
  XVecteur3 x, y, n;
  pf.GetVecDir(x, y, n);
  const XPlan sill(r0 + y * s, y);
  XVecteur3 vm, vp;
  GetPlan2Vec(w, j, std::int16_t(f), pf.GetNormal(), y, vm, vp);
  XPoint3 q;
  if (!BlocGeo::Croise(p, y, sill, q))
    return -1;
  // Fixed corner numbers are required here, since f may be 4 or 5.
  const std::int32_t answer = PoseSurFaces(*wall, std::int16_t(f), true, q, vm, vp, y * height, pf.GetNormal());
  return answer != 0 ? answer : referenceCode;
}

std::int32_t Ouv::FCreaOuvHuis(Historique* h)
{
  PntC click;
  if (std::int16_t code = h->GetPntC(&click, 1))
    return code;
  HistoReads r(h, fBase);
  const double s = r.Param(1), entry = r.Param(2), face = r.Param(3);
  if (r.Code())
    return r.Code();
  std::int32_t n = 0, f = 0, j = 2;
  // Library entries count from 1, so 0 is refused along with values out of range.
  if (!EntierBorne(entry, 0, INT32_MAX, &n) || n == 0 || !EntierBorne(face, 0, INT16_MAX, &f) ||
      !Justification(r, 4, &j))
    return -1;
  XPoint3 p;
  if (std::int16_t code = h->GetPt(&p, 1, fBase))
    return code;
  if (f > 3)
    f = 0;
  FrameLibrary* library = FrameLibraryRegistration::Get();
  BaseDD* frame = library && fBase ? library->GetHuiBase(fBase, std::uint32_t(n)) : nullptr;
  if (!frame)
    return -1;
  XPoint3 lo, hi;
  frame->GetEncombrement(&lo, &hi);
  // Equal corners are taken as a box not yet computed. It is computed with the frame's matrix
  // switched off, so that the size is the frame's own, and the switch is then put back as it was.
  if (lo == hi) {
    const std::uint8_t used = frame->UseMatrice();
    frame->SetUseMatrice(0);
    frame->CalculEncombrement(1);
    frame->GetEncombrement(&lo, &hi);
    frame->SetUseMatrice(used);
  }
  Bloc* wall = GetBloc(fIDPere);
  if (!wall)
    return -1;
  // The frame's box sets the hole: x from 0 to 90 and z from 0 to 215 give an opening 90 wide and
  // 215 high.
  return PoseClic(*wall, p, hi.x - lo.x, hi.z - lo.z, s, std::int16_t(f), j);
}

std::int32_t Ouv::PoseQuatre(Bloc const& wall, std::int16_t f, std::int16_t vertical, XPoint3 const* p,
                             std::int16_t readCode)
{
  Modified();
  XVecteur3 d(0.0, 0.0, 1.0);
  // A value of 1 carries the points along z; any other carries them along the direction GetPlanCN
  // gives for the face.
  if (vertical != 1) {
    XPoint3 origin;
    wall.GetPlanCN(f, &origin, &d);
  }
  XPlan pf, po;
  wall.GetPlan(pf, std::uint32_t(f));
  wall.GetPlanOppose(po, std::uint32_t(f));
  XPoint3 bas[4], haut[4];
  GetPtBasHaut(bas, haut);
  // The points must go round the outline in this order: bottom 1, top 1, top 0, bottom 0. Corners
  // 2 and 3 are their partners on the opposite face.
  XPoint3* onFace[4] = {&bas[1], &haut[1], &haut[0], &bas[0]};
  XPoint3* onOpposite[4] = {&bas[2], &haut[2], &haut[3], &bas[3]};
  for (int i = 0; i < 4; ++i)
    if (!BlocGeo::Croise(p[i], d, pf, *onFace[i]) || !BlocGeo::Croise(p[i], d, po, *onOpposite[i]))
      return -1;
  SetPtBasHaut(bas, haut);
  // A read code from the caller is reported only after the corners are laid; an incoherent solid
  // takes precedence with -1.
  return IsCoherent() ? readCode : -1;
}

std::int32_t Ouv::FCreaOuv4Pt(Historique* h)
{
  HistoReads r(h, fBase);
  double face = 0.0;
  if (r.Has(1)) {
    face = r.ParamOr(1, -1.0);
  } else {
    PntC click;
    if (std::int16_t code = h->GetPntC(&click, 1))
      return code;
    // The face sits in the upper 16 bits of the click's word: 0x00020005 gives face 2.
    face = double(std::int16_t(std::uint32_t(click.GetMod1()) >> 16));
  }
  std::int32_t f = 0, vertical = 0;
  if (!EntierBorne(face, 0, 5, &f) || !EntierBorne(r.ParamOr(2, 0.0), INT16_MIN, INT16_MAX, &vertical))
    return -1;
  const XPoint3 p[4] = {r.Pt(1), r.Pt(2), r.Pt(3), r.Pt(4)};
  Bloc* wall = GetBloc(fIDPere);
  if (!wall)
    return -1;
  return PoseQuatre(*wall, std::int16_t(f), std::int16_t(vertical), p, r.Code());
}

std::int32_t Ouv::FCreaOuv2Pt(Historique* h)
{
  HistoReads r(h, fBase);
  double face = 0.0, edge = 0.0;
  // Parameter 2 is the one tested, so a record holding only the face takes both values from the
  // click. The -1 fallbacks lie outside the accepted ranges and are refused below.
  if (r.Has(2)) {
    face = r.ParamOr(1, -1.0);
    edge = r.ParamOr(2, -1.0);
  } else {
    PntC click;
    if (std::int16_t code = h->GetPntC(&click, 1))
      return code;
    const std::uint32_t mod = std::uint32_t(click.GetMod1());
    face = double(std::int16_t(mod >> 16));
    // The edge is the low byte of the same word: 0x00020005 gives edge 5.
    edge = double(mod & 0xFF);
  }
  std::int32_t f = 0, e = 0, vertical = 0;
  if (!EntierBorne(face, 0, 5, &f) || !EntierBorne(edge, 0, 11, &e) ||
      !EntierBorne(r.ParamOr(3, 0.0), INT16_MIN, INT16_MAX, &vertical))
    return -1;
  const XPoint3 p1 = r.Pt(1), p2 = r.Pt(2);
  Bloc* wall = GetBloc(fIDPere);
  if (!wall)
    return -1;
  XPoint3 a, b;
  wall->GetSegment(std::uint32_t(e), a, b);
  const XVecteur3 dir = b - a;
  XPoint3 p21, p12;
  // The two points are opposite corners of a rectangle with one side along the edge; each is slid
  // along the edge until level with the other. For an edge along x, (0,0,0) and (90,0,210) give
  // p21 = (0,0,210) and p12 = (90,0,0).
  if (!BlocGeo::Croise(p2, dir, XPlan(p1, dir), p21) || !BlocGeo::Croise(p1, dir, XPlan(p2, dir), p12))
    return -1;
  // This order walks round the rectangle, as PoseQuatre expects.
  const XPoint3 p[4] = {p1, p21, p2, p12};
  return PoseQuatre(*wall, std::int16_t(f), std::int16_t(vertical), p, r.Code());
}

std::int16_t Ouv::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(1036, doc, *this);
}
