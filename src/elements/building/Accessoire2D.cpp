// The 2-D symbol: its record with the 'DRAR' block, its sub-database's ownership across copies, its
// placement, box, picking and drawing.
#include "elements/building/Accessoire2D.h"

#include "database/BaseDD.h"
#include "database/DessinServices.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/KuvDocFile.h"
#include "database/PropertyDialogs.h"
#include "drawing/DisplayLists.h"
#include "drawing/ProcAction.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "foundation/Fontes.h"
#include "foundation/TAngle.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMatrice4.h"
#include "hiddenline/core/EqPers.h"
#include "platform/system/File.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace {

// Shows a private sub-database of drawing content at an origin, angle and single scale, and keeps
// it with the symbol through copying, saving and drawing. GetAccBase has the content made on
// demand by RecalculPers; box, explosion and drawing then visit it through Place, which lends it
// the symbol's matrix and puts the former one back. A record is read and written in one fixed
// order, with the content last in a tagged block. Content can hold symbols in turn, so reading
// nests and gImbrication counts the depth.
constexpr std::uint32_t kTagFini = 'FINI';
// Half the side of the box a symbol without frame or content answers.
constexpr double kDemiCote = 1000.0;

// Depth of the sub-database being read: a symbol inside a symbol's content is one deeper.
std::int32_t gImbrication = 0;

// Passes over a lists block chunk by chunk up to and including its 'FINI'.
std::int16_t SauteListes(TKuvFile* file)
{
  for (;;) {
    std::int32_t tag = 0;
    if (std::int16_t err = file->Read(&tag); err != 0)
      return err;
    // The closing tag is tested before a length is read, because no length is taken after it.
    if (std::uint32_t(tag) == kTagFini)
      return 0;
    std::int32_t length = 0, mark = 0, end = 0;
    if (std::int16_t err = file->Read(&length); err != 0)
      return err;
    if (std::int16_t err = file->GetDataMark(mark); err != 0)
      return err;
    if (std::int16_t err = file->GetDataLength(end); err != 0)
      return err;
    // The length must fit in what is left of the data: with the mark at 100 and the end at 160, 60
    // is accepted and 61 refused. A negative length would move the mark backwards and could loop
    // for ever.
    if (length < 0 || length > end - mark)
      return platform::kFileEndOfFile;
    if (std::int16_t err = file->SetDataMark(length, platform::kFromMark); err != 0)
      return err;
  }
}

}  // namespace

Accessoire2D::Accessoire2D()
{
  taille = tailleMax = sizeof(Accessoire2D);
  FlagON(kHuisserie);
}

Accessoire2D::~Accessoire2D()
{
  delete fSousBase;
}

void Accessoire2D::IAccessoire2D(BaseDD* base, ElemParam* param, std::uint32_t entry, std::uint32_t count)
{
  IAccessoire(base, param, entry);
  FlagON(kHuisserie);
  // Any count other than 4, not just 0, takes the clip flag off; fClip then keeps the points it
  // had.
  if (count == ClipAccessoire2D::kNbPt) {
    FlagON(kClipPolygone);
    const XPoint3 zero[ClipAccessoire2D::kNbPt] = {};
    fClip.IClipAccessoire2D(ClipAccessoire2D::kNbPt, zero);
  } else {
    FlagOFF(kClipPolygone);
  }
}

void Accessoire2D::GetName(char* name)
{
  std::strcpy(name, "Accessoire2D");
}

// Ownership of the sub-database

BaseDD* Accessoire2D::GetNewAccBase()
{
  auto* base = new (std::nothrow) BaseDD;
  // A nonzero answer is a failure: the half-made database is destroyed and the caller gets null.
  if (base && base->IBaseDD(nullptr, 0, 0) != 0) {
    delete base;
    return nullptr;
  }
  return base;
}

BaseDD* Accessoire2D::CloneSousBase(BaseDD* source)
{
  BaseDD* clone = source ? GetNewAccBase() : nullptr;
  if (clone) {
    source->Unlock();
    source->LClone(clone);
    source->Unlock();
    clone->Unlock();
  }
  return clone;
}

// The base class makes the copy first; it is then found in the target list under this element's
// own ID and given its own content. Were the pointer left shared, both destructors would delete
// the same sub-database.
std::int16_t Accessoire2D::EClone(Liste* copy)
{
  BaseDD* mine = fSousBase;
  const std::int16_t answer = Accessoire::EClone(copy);
  if (!copy)
    return answer;
  auto* other = static_cast<Accessoire2D*>(copy->GetElementFast(GetID()));
  if (!other)
    return answer;
  // The byte copy names this element's sub-database: it gets its own clone, or none (and then
  // fills one from the library on first use, as this element would).
  other->fSousBase = CloneSousBase(mine);
  copy->Unlock();
  return answer;
}

// dest must already be a 2-D symbol, as the cast is not checked. When there is nothing to clone or
// the clone fails, dest is left with null and GetAccBase fills it later.
void Accessoire2D::MakeCln(ElemBase* dest)
{
  Accessoire::MakeCln(dest);
  auto* other = static_cast<Accessoire2D*>(dest);
  // The source keeps its content: a library that went missing could not give it back.
  other->fSousBase = CloneSousBase(fSousBase);
}

void Accessoire2D::Tuer(std::uint32_t stamp)
{
  Accessoire::Tuer(stamp);
  delete fSousBase;
  // Cleared so that the destructor does not delete it a second time.
  fSousBase = nullptr;
}

// The first call may run the whole refill, and it is tried again at each call as long as there is
// no sub-database. Code that must not start one reads fSousBase directly, as DoExplosion and
// WriteSousBase do.
BaseDD* Accessoire2D::GetAccBase()
{
  // The refill makes the sub-database first; without one it can do nothing.
  if (!fSousBase)
    RecalculPers();
  return fSousBase;
}

// Library file

Liste* Accessoire2D::ListeBibliotheque(BaseDD* base) const
{
  return base->GetAcc2Liste();
}

std::filesystem::path Accessoire2D::GetURLFromImageExt() const
{
  Liste* list = fBase ? fBase->GetAcc2Liste() : nullptr;
  if (!list)
    return {};
  auto* entry = static_cast<ElemBddListe*>(list->GetElement(fBibID));
  std::filesystem::path file;
  if (entry) {
    const platform::TFileName name = entry->GetFileName();
    if (name.IsValid())
      file = name.GetPath();
  }
  // The path has been copied into file by now, so the entry is no longer needed when the list is
  // released.
  list->Unlock();
  // A library document is no image and answers an empty path. An entry without a valid name is
  // empty on either branch.
  return GenreFichierSymbole(file) == GenreSymbole::kDocument ? std::filesystem::path() : file;
}

bool Accessoire2D::IsImagePDF() const
{
  const std::filesystem::path file = GetURLFromImageExt();
  return !file.empty() && GenreFichierSymbole(file) == GenreSymbole::kPdf;
}

// Record

std::int16_t Accessoire2D::ReadChamps(TKuvFile* file, bool complet)
{
  std::int16_t err = Accessoire::Read(file);
  err |= file->Read(&fEchelle);
  err |= file->Read(&fOrientation);
  err |= file->Read(&fDessin);
  err |= file->Read(&fReserve);
  err |= file->Read(&fListe2);
  // The oldest layout ends here, after two doubles and three shorts (22 bytes); the later fields
  // keep their defaults. The full layout adds three shorts and a double, which makes the 36 bytes
  // of kDiskSize.
  if (!complet)
    return err;
  err |= file->Read(&fReglageCalque);
  // The file holds a signed short and the field is unsigned: -1 is kept as 65535, and Write turns
  // it back into -1.
  std::int16_t texture = 0;
  err |= file->Read(&texture);
  fTexture = std::uint16_t(texture);
  err |= file->Read(&fEpaisseur);
  err |= file->Read(&fReserve2);
  return err;
}

std::int16_t Accessoire2D::ReadClip(TKuvFile* file)
{
  // The flag must be known before this is called. A record without it has no frame bytes, so
  // nothing is read and the mark stays in place.
  return Is(kClipPolygone) ? fClip.Read(file) : std::int16_t(0);
}

std::int16_t Accessoire2D::Read030300(TKuvFile* file)
{
  std::int16_t err = ReadChamps(file, false);
  if (err != 0)
    return err;
  return ReadClip(file);
}

// This layout ends after the frame, so no sub-database is made here; the first GetAccBase fills it
// from the library.
std::int16_t Accessoire2D::Read040600(TKuvFile* file)
{
  std::int16_t err = ReadChamps(file, true);
  if (err != 0)
    return err;
  return ReadClip(file);
}

std::int16_t Accessoire2D::Read(TKuvFile* file)
{
  // Each step starts where the one before stopped, so the first error ends the reading; going on
  // would take the frame, date or content from the wrong place.
  std::int16_t err = ReadChamps(file, true);
  if (err == 0)
    err = ReadClip(file);
  if (err == 0)
    err = fDate.Read(file);
  if (err != 0)
    return err;
  return ReadSousBase(file);
}

std::int16_t Accessoire2D::ReadSousBase(TKuvFile* file)
{
  // A computed drawing gets an empty sub-database, which spares the engine's run during loading.
  // Other symbols are filled from the library, and that content stays if the block turns out to be
  // empty.
  if (!fSousBase) {
    if (UsePers())
      fSousBase = GetNewAccBase();
    else
      GetAccBase();
  }
  std::int32_t tag = 0, size = 0;
  std::int16_t err = file->Read(&tag);
  if (err != 0)
    return err;
  if (std::uint32_t(tag) != kTagDRAR)
    return -1;
  if ((err = file->Read(&size)) != 0)
    return err;
  // The size is tested for zero and for a negative value, but does not bound the reading: when the
  // block is skipped, its end is found by the 'FINI' tag.
  if (size == 0)
    return 0;
  if (size < 0)
    return platform::kFileBadParameter;
  // Content nested deeper than any document makes is passed over, so a file cannot recurse without end.
  if (!fSousBase || gImbrication >= kMaxImbrication)
    return SauteListes(file);
  // With kMaxImbrication at 4, blocks met at depths 0 to 3 are read and those at 4 are skipped.
  // The count goes down again before err is answered, so a failed read does not leave later
  // symbols one level too deep.
  ++gImbrication;
  err = fSousBase->ReadListes(file, nullptr);
  --gImbrication;
  fSousBase->Unlock();
  return err;
}

std::int16_t Accessoire2D::Write(TKuvFile* file)
{
  // The order must stay that of ReadChamps, ReadClip, the date and ReadSousBase. Errors are or-ed
  // and writing goes on to the end.
  std::int16_t err = Accessoire::Write(file);
  err |= file->Write(&fEchelle);
  err |= file->Write(&fOrientation);
  err |= file->Write(&fDessin);
  err |= file->Write(&fReserve);
  err |= file->Write(&fListe2);
  err |= file->Write(&fReglageCalque);
  const std::int16_t texture = std::int16_t(fTexture);
  err |= file->Write(&texture);
  err |= file->Write(&fEpaisseur);
  err |= file->Write(&fReserve2);
  if (Is(kClipPolygone))
    err |= fClip.Write(file);
  err |= fDate.Write(file);
  return std::int16_t(err | WriteSousBase(file));
}

std::int16_t Accessoire2D::WriteSousBase(TKuvFile* file)
{
  const std::int32_t tag = std::int32_t(kTagDRAR);
  std::int16_t err = file->Write(&tag);
  // Without content the block is still written, as the tag and a zero size, because the reader
  // expects the tag in every current record.
  if (!fSousBase) {
    const std::int32_t zero = 0;
    return std::int16_t(err | file->Write(&zero));
  }
  std::int32_t space = 0;
  fSousBase->DoNeedDiskListesSpace(space);
  const std::int32_t size = space - 8;
  err |= file->Write(&size);
  // The library's objects are the library's own: they are not written into the symbol.
  Liste* objets = fSousBase->GetAcc3Liste();
  fSousBase->SetAcc3BaseListe(nullptr);
  err |= fSousBase->WriteListes(file);
  // No return may come between taking the object list out and putting it back, or the sub-database
  // would lose it; this is why the error is kept in err.
  fSousBase->SetAcc3BaseListe(objets);
  fSousBase->Unlock();
  return err;
}

void Accessoire2D::DoNeedDiskSpace(std::int32_t& total)
{
  // The 8 bytes are the tag and the size of the content block, four each, present even when there
  // is no content.
  total += kDiskSize + 8 + BDate::kDiskSize;
  if (Is(kClipPolygone))
    fClip.DoNeedDiskSpace(total);
  if (!fSousBase)
    return;
  fSousBase->DoNeedDiskListesSpace(total);
  // The object list is measured apart and taken off, because WriteSousBase detaches it before
  // writing.
  if (Liste* objets = fSousBase->GetAcc3Liste()) {
    std::int32_t left = 0;
    objets->DoNeedDiskSpace(left);
    total -= left;
  }
  fSousBase->Unlock();
}

void Accessoire2D::GetVElemParam(ElemParam* param)
{
  auto* settings = static_cast<Acc2Param*>(param);
  settings->fScale.Set(fEchelle);
  settings->fDrawing.Set(fDessin);
  // Shorts are widened with their sign, so -1 reaches the settings as 0xFFFFFFFF.
  settings->fPlacingValue.Set(std::uint32_t(std::int32_t(fListe2)));
  settings->fLayerSet.Set(std::uint32_t(std::int32_t(fReglageCalque)));
  GetElemParam(param);
}

void Accessoire2D::SetTexture(std::uint32_t v)
{
  // Only the low 16 bits count: 0x10001 is the same texture as 1. An unchanged value leaves the
  // display lists alone.
  if (std::uint16_t(v) == fTexture)
    return;
  fTexture = std::uint16_t(v);
  FlagON(elemflag::kListStale);
}

void Accessoire2D::SetEpaisseur(std::uint32_t v)
{
  // Compared as a signed short: 0xFFFF is kept as -1, and GetEpaisseur answers it as 0xFFFFFFFF.
  if (std::int16_t(v) == fEpaisseur)
    return;
  fEpaisseur = std::int16_t(v);
  FlagON(elemflag::kListStale);
}

// Placement

void Accessoire2D::GetMatriceTrans(TMatrice4* m) const
{
  *m = TMatrice4();
  // Although const, this may fill the sub-database. If none can be had, the matrix stays the
  // identity.
  if (!const_cast<Accessoire2D*>(this)->GetAccBase())
    return;
  // The vectors are the images of the three axes: at scale 2 and a quarter turn, c is 0 and s is
  // 2, so (1, 0, 0) goes to (0, 2, 0) plus the origin. The stored origin is used, not GetOrigine,
  // because MatricePlacement adds the database's own matrix.
  const double c = std::cos(fOrientation) * fEchelle;
  const double s = std::sin(fOrientation) * fEchelle;
  const XVecteur3 a(c, s, 0), b(-s, c, 0), z(0, 0, fEchelle);
  m->InitMatrice4(&a, &b, &z, &fOrigine);
}

TMatrice4 Accessoire2D::MatricePlacement() const
{
  TMatrice4 m;
  TMatrice4 mine;
  GetMatriceTrans(&mine);
  if (fBase && fBase->UseMatrice()) {
    fBase->GetMatrice(&m, nullptr);
    m.ProdMat(&mine);
    return m;
  }
  return mine;
}

void Accessoire2D::Place(BaseDD& sub, std::function<void()> const& visit) const
{
  // The matrix, the scale and the in-use flag are all saved, so the content comes back as it was
  // even if a visit takes place inside another one.
  const std::uint8_t used = sub.UseMatrice();
  TMatrice4 saved;
  XVecteur3 scale;
  sub.GetMatrice(&saved, &scale);
  const TMatrice4 m = MatricePlacement();
  const XVecteur3 echelle(fEchelle, fEchelle, fEchelle);
  sub.SetMatrice(&m, &echelle);
  sub.SetUseMatrice(1);
  visit();
  sub.SetMatrice(&saved, &scale);
  sub.SetUseMatrice(used);
}

std::int32_t Accessoire2D::DoExplosion(ProcAction& pa) const
{
  // Reads the pointer directly, so a symbol whose content is not made yet hands nothing to the
  // action; the answer is 0 either way.
  if (BaseDD* sub = fSousBase)
    Place(*sub, [&] {
      sub->Do(pa);
      sub->Unlock();
    });
  return 0;
}

std::vector<XPoint3> Accessoire2D::GetClipPolygone() const
{
  if (!Is(kClipPolygone))
    return {};
  std::vector<XPoint3> points;
  for (std::uint32_t i = 0; i < ClipAccessoire2D::kNbPt; ++i)
    points.push_back(fClip.GetPt(i));
  return points;
}

EqListe* Accessoire2D::GetEClip(PVec3 const& eye, char* buffer) const
{
  return Is(kClipPolygone) ? fClip.GetEClip(eye, buffer) : nullptr;
}

// Box and picking

std::int16_t Accessoire2D::CalculEncombrement() const
{
  XPoint3 lo, hi;
  // A clip frame alone decides the box: the content is neither made nor measured.
  if (Is(kClipPolygone)) {
    fClip.GetEncombrement(fBase, &lo, &hi);
    SetEncombrement(&lo, &hi);
    return 1;
  }
  // A symbol not drawn yet has no content made: it is made now, or the box, which picking goes by,
  // would be a small cube about the origin until the first drawing.
  if (BaseDD* sub = const_cast<Accessoire2D*>(this)->GetAccBase()) {
    bool any = false;
    // Measured inside Place, so the extent comes out at the symbol's position, angle and scale and
    // not in the library's coordinates.
    Place(*sub, [&] {
      any = sub->CalculEncombrement(1) != 0;
      sub->GetEncombrement(&lo, &hi);
      sub->Unlock();
    });
    if (any) {
      SetEncombrement(&lo, &hi);
      return 1;
    }
  }
  // The last resort is a cube 2000 wide centred on the origin: for an origin at 0, from -1000 to
  // 1000 on each axis. It is stored as the box even though the answer is 0.
  XPoint3 o;
  GetOrigine(&o);
  const XVecteur3 d(kDemiCote, kDemiCote, kDemiCote);
  lo = o - d;
  hi = o + d;
  SetEncombrement(&lo, &hi);
  return 0;
}

std::int16_t Accessoire2D::ModifierElem(TMatrice4* m, std::uint8_t force)
{
  Modified();
  Historique* h = nullptr;
  // With a history, and unless force is 1, the matrix goes to the history and the origin is not
  // moved here, so that the move is not applied twice.
  if (force != 1 && HasHistorique() && GetHistorique(&h) == 0)
    h->Modifier(m);
  else
    m->Transforme(&fOrigine, 1);
  // The corners follow the move in both cases unless kClipFixe holds them still, and even while
  // the symbol is not flagged as clipped.
  if (!Is(kClipFixe))
    for (std::uint32_t i = 0; i < ClipAccessoire2D::kNbPt; ++i) {
      XPoint3 p = fClip.GetPt(i);
      m->Transforme(&p, 1);
      fClip.SetPt(&p, i);
    }
  return 1;
}

std::int16_t Accessoire2D::GetPt(XPoint3* p, std::uint32_t n) const
{
  // Point 0 is the origin and 1 to 4 are the frame's corners, stored from index 0. CoinProche
  // answers numbers of this same scheme.
  if (n == 0) {
    GetOrigine(p);
    return 0;
  }
  if (!Is(kClipPolygone) || n > ClipAccessoire2D::kNbPt)
    return -1;
  *p = fClip.GetPt(n - 1);
  return 0;
}

std::int32_t Accessoire2D::CoinProche(XPoint3* p)
{
  double best = 2e20;
  std::int32_t nearest = 0;
  for (std::uint32_t n = 0; n <= ClipAccessoire2D::kNbPt; ++n) {
    XPoint3 q;
    if (GetPt(&q, n) != 0)
      continue;
    const double d = (q - *p).Norme();
    // Strictly less, so on a tie the lower number wins, and the origin is preferred to a corner at
    // the same place.
    if (d < best) {
      best = d;
      nearest = std::int32_t(n);
    }
  }
  return nearest;
}

double Accessoire2D::DistPtElem(XPoint3* p)
{
  XPoint3 lo, hi;
  // Inside the box, edges included, the distance is 0. Outside, it is measured to the origin and
  // not to the box: with x from 0 to 10 and the origin at 0, a point at x = 13 answers 13, not 3.
  if (GetEncombrement(&lo, &hi) != 0 && p->x >= lo.x && p->x <= hi.x && p->y >= lo.y && p->y <= hi.y &&
      p->z >= lo.z && p->z <= hi.z)
    return 0.0;
  XPoint3 o;
  GetOrigine(&o);
  return (o - *p).Norme();
}

XPoint3* Accessoire2D::PointProche(XPoint3* p)
{
  // What p held on entry is not used: the only point offered is the origin.
  GetOrigine(p);
  return p;
}

// Drawing

void Accessoire2D::TraceBoite(TDessin* d)
{
  d->SelectPen(0, 0, Is(elemflag::kSelected) ? SelectionColour() : ColorFromClut(0));
  TraceEncombrement(d);
}

void Accessoire2D::Trace(TDessin* d)
{
  BaseDD* sub = GetAccBase();
  if (!sub) {
    TraceBoite(d);
    return;
  }
  // Passed on at each drawing, so the content follows a colour imposed on the database that holds
  // the symbol.
  if (fBase)
    sub->SetImposeCouleur(fBase->GetImposeCouleur(), fBase->GetCouleurImposee());
  Projection* projection = d->GetProj();
  if (!Is(elemflag::kSimplified)) {
    // The clip list is built in this buffer, which must therefore outlive the DrawAccessoire call
    // in the visit below.
    alignas(16) char buffer[ClipAccessoire2D::kOctetsEClip];
    EqListe* clip = projection ? GetEClip(projection->GetObs(), buffer) : nullptr;
    Place(*sub, [&] {
      d->SetNewClip(1);
      d->DrawAccessoire(*this, clip);
      if (Is(kHuisserie | kClipPolygone)) {
        d->SelectPen(fTexture, std::uint32_t(std::int32_t(fEpaisseur)), GetCouleur(0));
        fClip.Trace(fBase, d);
      }
    });
    sub->Unlock();
  } else {
    TraceBoite(d);
  }
  if (projection)
    projection->SetNoDepRot();
  if (Is(elemflag::kSelected))
    TraceBoite(d);
}

namespace {

// For the time of a symbol's drawing, the drawing looks through the saved view its content carries
// (a view 1 to 6 with its eye and target, the other camera values those of the drawing's view 0), and
// has its own current view back afterwards.
class VueDuContenu {
public:
  VueDuContenu(TDessin* d, BaseDD* content)
  {
    if (d == nullptr || content == nullptr)
      return;
    AnnexParam const& annex = content->GetAnnexParam();
    // A view is used only if its index is from 1 to kNbPhotos - 1 and its eye differs from its
    // target, since equal points give no direction. Otherwise fDessin stays null and the
    // destructor does nothing.
    if (annex.fIndexPhoto < 1 || annex.fIndexPhoto >= std::int32_t{TDessin::kNbPhotos} ||
        annex.fPhoto.fEye == annex.fPhoto.fTarget)
      return;
    fDessin = d;
    fIndex = static_cast<std::uint32_t>(annex.fIndexPhoto);
    fIndexAvant = d->GetIndexPhoto();
    // Both the stored view and the current camera are saved before anything is set, as the current
    // one may differ from what its slot holds.
    d->GetPhoto(fIndex, &fVueAvant);
    d->GetCurrentPhoto(&fCouranteAvant);
    Photo plan;
    d->GetPhoto(0, &plan);
    Photo const vue(annex.fPhoto.fTarget, annex.fPhoto.fEye, plan.fNumerator, plan.fDenominator, plan.fOffset);
    d->SetPhoto(fIndex, vue);
    d->SetIndexPhoto(fIndex);
    d->SelectPhoto(fIndex, vue);
  }
  ~VueDuContenu()
  {
    if (fDessin == nullptr)
      return;
    // The slot is put back before the former view is selected, which matters when both have the
    // same index.
    fDessin->SetPhoto(fIndex, fVueAvant);
    fDessin->SelectPhoto(fIndexAvant, fCouranteAvant);
  }
  // A copy would put the views back a second time.
  VueDuContenu(VueDuContenu const&) = delete;
  VueDuContenu& operator=(VueDuContenu const&) = delete;

private:
  TDessin* fDessin = nullptr;
  std::uint32_t fIndex = 0;
  std::uint32_t fIndexAvant = 0;
  Photo fVueAvant;
  Photo fCouranteAvant;
};

}  // namespace

void Accessoire2D::TraceGL(ProcDessin* p)
{
  if (!p)
    return;
  // Clip planes 0 to 3 belong to the view: they are given back as they were.
  GLdouble equations[4][4] = {};
  GLboolean enabled[4] = {};
  for (GLenum i = 0; i < 4; ++i) {
    glGetClipPlane(GL_CLIP_PLANE0 + i, equations[i]);
    enabled[i] = glIsEnabled(GL_CLIP_PLANE0 + i);
  }
  XPoint3 lo, hi;
  if (Is(kClipPolygone) && GetEncombrement(&lo, &hi) != 0) {
    // The four sides of the frame's box, each keeping the inside.
    const GLdouble planes[4][4] = {
        {1, 0, 0, -lo.x}, {-1, 0, 0, hi.x}, {0, 1, 0, -lo.y}, {0, -1, 0, hi.y}};
    // OpenGL keeps points where the plane's sum is not negative: with lo.x at 10, x = 12 gives 2
    // and stays, x = 8 gives -2 and is cut. The planes follow the box's axes and leave z
    // unbounded.
    for (GLenum i = 0; i < 4; ++i) {
      glClipPlane(GL_CLIP_PLANE0 + i, planes[i]);
      glEnable(GL_CLIP_PLANE0 + i);
    }
  }
  {
    // The inner block ends the view's lifetime right after the drawing. With no content made yet,
    // fSousBase is null and the view is left alone.
    VueDuContenu const vue(p->GetDessin(), fSousBase);
    ElemBase::TraceGL(p);
  }
  for (GLenum i = 0; i < 4; ++i) {
    glClipPlane(GL_CLIP_PLANE0 + i, equations[i]);
    if (enabled[i])
      glEnable(GL_CLIP_PLANE0 + i);
    else
      glDisable(GL_CLIP_PLANE0 + i);
  }
}

std::int16_t Accessoire2D::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(1038, doc, *this);
}
