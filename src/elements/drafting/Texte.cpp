// The text element: record in both layouts, text buffer and encoding, history replay, transform,
// orientation and style bookkeeping.
#include "elements/drafting/Texte.h"

#include "database/BaseDD.h"
#include "database/ElemParams.h"
#include "database/Historique.h"
#include "database/PntC.h"
#include "database/PropertyDialogs.h"
#include "elements/drafting/Salle.h"
#include "elements/drafting/STxtListe.h"
#include "foundation/Constructions.h"
#include "foundation/TAngle.h"
#include "foundation/TKuvFile.h"
#include "foundation/TMatrice4.h"
#include "foundation/XPlan.h"
#include "platform/system/Utf.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The marker of coordinates not yet set.
constexpr double kNonDefini = 666.0;

}  // namespace

Texte::Texte()
{
  // Records are copied byte for byte: the padding between the text's own fields, after the style
  // and after the layout cache's flag among them, starts cleared instead of keeping whatever the
  // memory held. The fields then take their first values.
  auto* first = reinterpret_cast<unsigned char*>(&fVersion);
  // The wipe also erases the member defaults that ran before this body, so each non-zero one has
  // to be set again below. It stops at fTexte, whose own initialiser has already zeroed it.
  std::memset(first, 0, std::size_t(reinterpret_cast<unsigned char*>(fTexte) - first));
  fVersion = 3;
  fReserveOctet = 1;
  fEncadrement = 1;
  fOrigine = XPoint3(kNonDefini, kNonDefini, kNonDefini);
  fHauteur = XVecteur3(kNonDefini, kNonDefini, kNonDefini);
  fLargeur = XVecteur3(kNonDefini, kNonDefini, kNonDefini);
  fCache.lignes = 1;
  // GetHistoriquePos looks for the history sizeof(Texte) bytes after the start of the object, so a
  // text without one ends exactly there.
  taille = tailleMax = sizeof(Texte);
  // With kHauteurPropre off, a new text takes its height from its style and not from its height
  // vector.
  FlagOFF(kHauteurPropre | 0x40000000u | 0x20000000u);
}

// The geometry fields are stored unmapped, and the queries pass them through the database's
// mapping on the way out. A text outside any database gets its values back unchanged.
XPoint3 Texte::Mapped(XPoint3 p) const
{
  if (fBase)
    fBase->TransformePt(&p);
  return p;
}

XVecteur3 Texte::MappedVec(XVecteur3 v) const
{
  if (fBase)
    fBase->TransformeVec(&v);
  return v;
}

double Texte::MappedLength(double length) const
{
  if (fBase)
    fBase->TransformeLongueur(&length);
  return length;
}

void Texte::GetName(char* name)
{
  std::strcpy(name, "Texte");
}

// The number is stored unchecked. Get4Pt shifts the box for 1 to 13 and leaves it in place for
// other values.
void Texte::SetAttachPt(std::int16_t attach)
{
  fAttache = attach;
  Modified();
}

// A width of 0 breaks lines only at the text's own line ends. The layout cache compares this width
// with the one it was made from, so it need not be dropped here.
void Texte::SetLargeurParagraphe(double width)
{
  fLargeurParagraphe = width;
  Modified();
}

void Texte::SetTexte(std::u16string_view text)
{
  const std::size_t n = std::min(text.size(), kLongueurMax);
  std::copy_n(text.begin(), n, fTexte);
  fTexte[n] = 0;
  // The cache's key holds heights, paragraph width, style and face but not the characters, so
  // without this line a new text of the same style would keep the old line count and width.
  fCache.valide = false;
}

std::uint32_t Texte::Length() const
{
  std::uint32_t n = 0;
  while (n < kLongueurMax && fTexte[n] != 0)
    ++n;
  return n;
}

std::u16string Texte::GetTexte() const
{
  return std::u16string(fTexte, Length());
}

std::string Texte::GetCharTexte() const
{
  return platform::Utf16ToMacRoman(std::u16string_view(fTexte, Length()));
}

void Texte::GetCharTexte(char* buffer) const
{
  const std::string bytes = GetCharTexte();
  std::memcpy(buffer, bytes.c_str(), bytes.size() + 1);
}

// When the list or the style cannot be had, style keeps the values the caller gave it; the callers
// here pass a freshly constructed one.
void Texte::GetStyleTexte(StyleTexte& style) const
{
  Liste* list = fBase ? fBase->GetListeStyleTxt() : nullptr;
  if (!list || list->GetType() != STxtListe::kType)
    return;
  // The style is copied out before the list is unlocked, so no caller keeps a pointer into the
  // list.
  if (StyleTexte* own = static_cast<STxtListe*>(list)->GetStyle(fStyle))
    style.IStyleTexte(*own);
  list->Unlock();
}

void Texte::GetOrigine(XPoint3* p) const
{
  *p = Mapped(fOrigine);
}

XVecteur3 Texte::GetNormal(std::uint32_t) const
{
  // The order of the product fixes the side the text faces: a width along x and a height along y
  // give a normal along z, and swapping them would turn it round.
  XVecteur3 n = MappedVec(fLargeur) ^ MappedVec(fHauteur);
  n.Normer(1.0);
  return n;
}

void Texte::GetPlan(XPlan& plane, std::uint32_t) const
{
  XPoint3 o;
  GetOrigine(&o);
  plane.Init(o, GetNormal(0));
}

void Texte::GetOrientation(TAngle& angle) const
{
  const XVecteur3 n = GetNormal(0);
  XPoint3 o;
  GetOrigine(&o);
  XVecteur3 x, y, z;
  GetRepere(n, x, y, z);
  const XPoint3 a = o + x;
  const XPoint3 e = o + MappedVec(fLargeur);
  // The angle is measured at the origin, about the text's normal, from the x axis GetRepere gives
  // for that normal to the width vector.
  angle = Angle3Pt(&a, &o, &e, &n);
}

void Texte::SetOrientation(TAngle& angle)
{
  const XVecteur3 n = GetNormal(0);
  XPoint3 o;
  GetOrigine(&o);
  const XVecteur3 h = MappedVec(fHauteur);
  const XVecteur3 w = MappedVec(fLargeur);
  XVecteur3 x, y, z;
  GetRepere(n, x, y, z);
  const XPoint3 wEnd = o + w;
  const XPoint3 hEnd = o + h;
  const double a = angle.GetAngleRadian();
  // The angle from width to height is measured before either vector changes, so a slanted text
  // keeps its slant. With a and b both 90 degrees, the new width points along y and the new height
  // along -x.
  const double b = Angle3Pt(&wEnd, &o, &hEnd, &n).GetAngleRadian();
  XVecteur3 nw = x * std::cos(a) + y * std::sin(a);
  XVecteur3 nh = x * std::cos(a + b) + y * std::sin(a + b);
  nw.Normer(w.Norme());
  nh.Normer(h.Norme());
  fLargeur = nw;
  fHauteur = nh;
  Modified();
}

// Records

std::int16_t Texte::ReadCharacters(TKuvFile* file)
{
  std::int16_t n = 0;
  std::int16_t err = file->Read(&n);
  if (err != 0)
    return err;
  // The writer never stores a count outside 1 to 2048: a smaller one is an empty text, and the
  // bytes beyond a larger one's buffer are passed over.
  if (n < 1) {
    SetTexte(u"");
    return 0;
  }
  char bytes[kTailleTexte + 1] = {};
  std::int32_t kept = std::min<std::int32_t>(n, std::int32_t(kTailleTexte));
  err = file->Read(bytes, &kept);
  // The surplus must be consumed so that the file stands after the whole text. A count of 3000
  // keeps 2048 bytes and passes over 952, in chunks of 256, 256, 256 and 184.
  for (std::int32_t left = n - kept; left > 0 && err == 0;) {
    char skipped[256];
    std::int32_t chunk = std::min<std::int32_t>(left, std::int32_t(sizeof skipped));
    err = file->Read(skipped, &chunk);
    left -= chunk;
  }
  // A full buffer may hold no terminator among its 2048 bytes, so the last one is forced to 0 and
  // at most 2047 characters remain.
  bytes[kLongueurMax] = '\0';
  SetTexte(platform::MacRomanToUtf16(std::string_view(bytes, std::strlen(bytes))));
  return err;
}

// The fields must be read in the order Write stores them. Codes are combined with a bitwise or, so
// after several failures the result only says that something failed.
std::int16_t Texte::Read(TKuvFile* file)
{
  std::int16_t err = Element3D::Read(file);
  XPoint3 vectors[2];
  err |= file->Read(reinterpret_cast<char*>(&fVersion));
  err |= file->Read(reinterpret_cast<char*>(&fReserveOctet));
  err |= file->Read(&fAttache);
  err |= file->Read(&fEncadrement);
  err |= file->Read(&fOrigine, 1);
  err |= file->Read(vectors, 2);
  std::int32_t style = 0;
  err |= file->Read(&style);
  err |= file->Read(&fLargeurParagraphe);
  err |= file->Read(&fReserveReel[0]);
  err |= file->Read(&fReserveReel[1]);
  err |= file->Read(&fReserveMot);
  if (err != 0)
    return err;
  fHauteur = XVecteur3(vectors[0].x, vectors[0].y, vectors[0].z);
  fLargeur = XVecteur3(vectors[1].x, vectors[1].y, vectors[1].z);
  fStyle = std::uint32_t(style);
  FlagON(elemflag::kBoxStale);
  std::int16_t zero = 0;
  // Write puts a 16-bit 0 ahead of the character count; it is read past here and its value is not
  // tested.
  if (std::int16_t code = file->Read(&zero); code != 0)
    return code;
  return ReadCharacters(file);
}

std::int16_t Texte::Read240905(TKuvFile* file)
{
  std::int16_t err = Element3D::Read(file);
  err |= file->Read(reinterpret_cast<char*>(&fVersion));
  err |= file->Read(reinterpret_cast<char*>(&fReserveOctet));
  // This must be noted before fVersion is raised to 3 below. Only version 2 of this layout carries
  // the attach point and frame; other versions get no attach shift and frame 1.
  const bool withFrame = fVersion == 2;
  if (withFrame) {
    err |= file->Read(&fAttache);
    err |= file->Read(&fEncadrement);
  }
  XPoint3 vectors[2];
  err |= file->Read(&fOrigine, 1);
  err |= file->Read(vectors, 2);
  std::int32_t style = 0;
  err |= file->Read(&style);
  if (err != 0)
    return err;
  fHauteur = XVecteur3(vectors[0].x, vectors[0].y, vectors[0].z);
  fLargeur = XVecteur3(vectors[1].x, vectors[1].y, vectors[1].z);
  fStyle = std::uint32_t(style);
  if (!withFrame) {
    fAttache = 0;
    fEncadrement = 1;
  }
  fLargeurParagraphe = 0;
  fReserveReel[0] = fReserveReel[1] = 0;
  fReserveMot = 0;
  fVersion = 3;
  FlagON(elemflag::kBoxStale);
  // The older layout has no 16-bit 0 before its count.
  return ReadCharacters(file);
}

std::int16_t Texte::Write(TKuvFile* file)
{
  std::int16_t err = Element3D::Write(file);
  const XPoint3 points[3] = {fOrigine, XPoint3(fHauteur.x, fHauteur.y, fHauteur.z),
                             XPoint3(fLargeur.x, fLargeur.y, fLargeur.z)};
  err |= file->Write(reinterpret_cast<const char*>(&fVersion));
  err |= file->Write(reinterpret_cast<const char*>(&fReserveOctet));
  err |= file->Write(&fAttache);
  err |= file->Write(&fEncadrement);
  err |= file->Write(points, 3);
  const std::int32_t style = std::int32_t(fStyle);
  err |= file->Write(&style);
  err |= file->Write(&fLargeurParagraphe);
  err |= file->Write(&fReserveReel[0]);
  err |= file->Write(&fReserveReel[1]);
  err |= file->Write(&fReserveMot);
  const std::string bytes = GetCharTexte();
  const std::int16_t zero = 0;
  // The count includes the terminating 0: "Abc" is stored with 4 and an empty text with 1.
  const std::int16_t n = std::int16_t(bytes.size() + 1);
  err |= file->Write(&zero);
  err |= file->Write(&n);
  std::int32_t count = n;
  err |= file->Write(bytes.c_str(), &count);
  return err;
}

void Texte::DoNeedDiskSpace(std::int32_t& total)
{
  Element3D::DoNeedDiskSpace(total);
  // kOwnDiskSize must follow any change in Write: 6 bytes up to the frame, 72 for the three
  // points, 4 for the style, 24 for the three reals, 4 for the reserve word and 4 for the 0 and
  // the count make 114. The added 1 is the terminator.
  total += kOwnDiskSize + std::int32_t(GetCharTexte().size()) + 1;
}

void Texte::GetVElemParam(ElemParam* param)
{
  auto* own = static_cast<TexteParam*>(param);
  own->fStyle.Set(fStyle);
  // The height is filled in only for a text with its own.
  if (Is(kHauteurPropre)) {
    own->fHeight.Set(MappedVec(fHauteur).Norme());
    own->fHau0 = 1;
  }
  own->fAttachment.Set(fAttache);
  own->fFrame.Set(fEncadrement);
  own->fColour.Set(GetCouleur(1));
  GetElemParam(param);
}

std::int16_t Texte::ModifierElem(TMatrice4* m, std::uint8_t mode)
{
  Historique* h = nullptr;
  if (mode == 1 || GetHistorique(&h) != 0) {
    // The vectors are transformed as end points and then subtracted, so a translation cancels out:
    // moving by 5 along x shifts the origin and leaves both vectors as they were.
    XPoint3 p[3] = {fOrigine, fOrigine + fHauteur, fOrigine + fLargeur};
    m->Transforme(p, 3);
    fOrigine = p[0];
    fHauteur = p[1] - p[0];
    fLargeur = p[2] - p[0];
  } else {
    // A text with a history has the matrix applied to that history instead; its own geometry,
    // which ExecuteHisto derives from the history, is not touched here.
    h->Modifier(m);
  }
  Modified();
  return 1;
}

Historique* Texte::GetHistoriquePos()
{
  return reinterpret_cast<Historique*>(reinterpret_cast<unsigned char*>(this) + sizeof(Texte));
}

// fStyle is an index into one database's list and means nothing in another. The style is therefore
// copied into this database's list and the text takes the index it gets there.
void Texte::MajListeAnnexe(BaseDD* source)
{
  ElemBase::MajListeAnnexe(source);
  Liste* from = source ? source->GetListeStyleTxt() : nullptr;
  Liste* to = fBase ? fBase->GetListeStyleTxt() : nullptr;
  if (!from || !to || from->GetType() != STxtListe::kType || to->GetType() != STxtListe::kType)
    return;
  std::uint32_t index = 0;
  if (StyleTexte* style = static_cast<STxtListe*>(from)->GetStyle(fStyle)) {
    StyleTexte copy;
    copy.IStyleTexte(*style);
    from->Unlock();
    index = static_cast<STxtListe*>(to)->AddElem(copy);
  }
  from->Unlock();
  // A style that could not be had falls back to the first one, as every text needs a style.
  fStyle = index != 0 ? index : 1;
}

// History replay

std::int16_t Texte::ExecuteHisto(Historique* h)
{
  switch (h->GetNumFonction()) {
  case kUnPoint:
    return FCreaTxt1Pt(h);
  case kPointReference:
    return FCreaTxtLTexte(h);
  case kDeuxPoints:
  case kDeuxPointsParagraphe:
    return FCreaTxt2Pt(h);
  case kEtiquettePiece:
    return FCreaTxtPiece(h);
  default:
    return -1;
  }
}

// A failed read is merged into code, so errors the caller has already gathered are kept.
double Texte::HauteurReplay(Historique* h, std::int16_t& code) const
{
  if (Is(kHauteurPropre)) {
    double height = 0;
    code |= h->GetParam(&height, 1);
    return height;
  }
  StyleTexte style;
  GetStyleTexte(style);
  return style.GetHauteurTexte();
}

void Texte::Placer(XVecteur3 const& n, XPoint3 const& origin, double height)
{
  StyleTexte style;
  GetStyleTexte(style);
  XVecteur3 x, y;
  XPlan(origin, n).GetVecDir(x, y);
  y.Normer(height);
  // The width vector carries the style's width-to-height ratio: a height of 10 and a ratio of 0.8
  // give a length of 8.
  x.Normer(height * style.GetLargeurSurHauteur());
  fOrigine = origin;
  fHauteur = y;
  fLargeur = x;
  Modified();
  CalculEncombrement();
}

std::int16_t Texte::FCreaTxt1Pt(Historique* h)
{
  XVecteur3 n;
  XPoint3 origin;
  std::int16_t code = h->GetVec(&n, 1, fBase);
  code |= h->GetPt(&origin, 2, fBase);
  const double height = HauteurReplay(h, code);
  Placer(n, origin, height);
  if (fLargeur.EstVide())
    return -1;
  return code;
}

std::int16_t AttachPtDepuisReference(XPoint3 const& origin, XVecteur3 const& n, XPoint3 const& reference)
{
  XVecteur3 x, y, z;
  XPlan(origin, n).GetVecDirH(x, y, z);
  const XVecteur3 v = origin - reference;
  const double dx = v * x;
  const double dy = v * y;
  // Handled apart so that two coincident points give 8; the angle formula would give them 6.
  if (dx == 0)
    return dy > 0 ? 2 : 8;
  // The cast truncates towards zero, so all angles strictly between -45 and 45 degrees give 0.
  // With dx = 1 and dy = 2 the angle is about 63 degrees, k is 1 and the attach point is 3. The
  // clamp below covers exactly -180 degrees, whose -4 would fall before the table.
  const int k = int(std::atan2(dy, dx) * 180.0 / std::numbers::pi / 45.0);
  static constexpr std::int16_t kParOctant[] = {7, 8, 9, 6, 3, 2, 1, 4};
  return kParOctant[std::clamp(k, -3, 4) + 3];
}

std::int16_t Texte::FCreaTxtLTexte(Historique* h)
{
  XVecteur3 n;
  XPoint3 origin, reference;
  std::int16_t code = h->GetVec(&n, 1, fBase);
  code |= h->GetPt(&origin, 2, fBase);
  code |= h->GetPt(&reference, 3, fBase);
  // Set before Placer, whose box computation shifts the text by this attach point.
  fAttache = AttachPtDepuisReference(origin, n, reference);
  const double height = HauteurReplay(h, code);
  Placer(n, origin, height);
  return code;
}

std::int16_t Texte::FCreaTxt2Pt(Historique* h)
{
  XVecteur3 n;
  XPoint3 origin, end;
  std::int16_t code = h->GetVec(&n, 1, fBase);
  code |= h->GetPt(&origin, 2, fBase);
  code |= h->GetPt(&end, 3, fBase);
  const double height = HauteurReplay(h, code);
  double shift = 0;
  // The shift is parameter 2 even when the style gives the height and parameter 1 goes unread; a
  // history with fewer parameters means no shift.
  if (h->GetNbParam() >= 2)
    code |= h->GetParam(&shift, 2);
  fLargeur = end - origin;
  // Only the paragraph command wraps lines, at the distance between the two points; the other
  // command stores 0.
  fLargeurParagraphe = h->GetNumFonction() == kDeuxPointsParagraphe ? fLargeur.Norme() : 0.0;
  XVecteur3 x, y, z;
  XPlan(origin, n).GetVecDirH(x, y, z);
  y.Normer(shift);
  fOrigine = origin + y;
  // Crossing the normal with the width gives a height at right angles to it, on the side that
  // makes GetNormal answer n again.
  XVecteur3 up = n ^ fLargeur;
  up.Normer(height);
  fHauteur = up;
  Modified();
  CalculEncombrement();
  if (fLargeur.EstVide())
    return -1;
  return code;
}

std::int16_t Texte::FCreaTxtPiece(Historique* h)
{
  XVecteur3 n;
  XPoint3 origin;
  PntC onRoom;
  std::int16_t code = h->GetVec(&n, 1, fBase);
  code |= h->GetPt(&origin, 2, fBase);
  code |= h->GetPntC(&onRoom, 3);
  // Unlike the other replays, this one stops here on a failed read, before the text is moved.
  if (code != 0)
    return code;
  const double height = HauteurReplay(h, code);
  Placer(n, origin, height);
  // An identifier of 0, or an element that is not a room contour, leaves the characters as they
  // were; the text is still placed.
  ElemBase* e = onRoom.GetId1() ? Element(onRoom.GetId1()) : nullptr;
  if (e && e->GetType() == elemtype::kContourPiece)
    if (auto* room = dynamic_cast<ContourPiece*>(e)) {
      char label[ContourPiece::kTailleModele] = {};
      room->GenererTexte(label);
      SetTexte(platform::MacRomanToUtf16(std::string_view(label, std::strlen(label))));
    }
  if (fLargeur.EstVide())
    return -1;
  return code;
}

std::int16_t Texte::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(1041, doc, *this);
}
