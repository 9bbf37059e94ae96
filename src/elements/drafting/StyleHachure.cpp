// The hatch style record: defaults, initialisers, use counts and the stored record.
#include "elements/drafting/StyleHachure.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "foundation/Fontes.h"
#include "foundation/TKuvFile.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Copies at most size − 1 characters and fills the rest of the field with zeros.
void CopyField(char* field, std::size_t size, const char* text)
{
  // The last byte stays 0 because at most size − 1 characters are copied over the cleared field.
  std::memset(field, 0, size);
  if (text != nullptr)
    std::memcpy(field, text, strnlen(text, size - 1));
}

// Reads a fixed text field and keeps it up to its first 0, at most size − 1 characters.
std::int16_t ReadField(TKuvFile* file, char* field, std::size_t size)
{
  std::int32_t count = std::int32_t(size);
  const std::int16_t err = file->Read(field, &count);
  const std::size_t length = strnlen(field, size - 1);
  // Clearing from the first 0 onwards drops stray bytes after the text and forces a 0 into the
  // last place, even when the stored field is full.
  std::memset(field + length, 0, size - length);
  return err;
}

// Passes over n stored segments the record has no room for; refused when the file is shorter.
std::int16_t SkipSegments(TKuvFile* file, std::uint32_t n)
{
  std::int32_t mark = 0, length = 0;
  std::int16_t err = file->GetDataMark(mark);
  err |= file->GetDataLength(length);
  if (err != 0)
    return err;
  // The product is taken in 64 bits because n comes from the file and n × 48 can exceed 32 bits.
  // Two extra segments make 96 bytes.
  const std::int64_t skip = std::int64_t(n) * StyleHachure::kDiskSegment;
  // Comparing with the bytes left after the mark also keeps the later narrowing to 32 bits within
  // range.
  if (skip > std::int64_t(length) - mark)
    return platform::kFileEndOfFile;
  return file->SetDataMark(std::int32_t(skip), platform::kFromMark);
}

}  // namespace

// The angle and colour have no initialiser in the class, so they are set here; π/4 is 45 degrees.
StyleHachure::StyleHachure() : fAngle(std::numbers::pi / 4), fCouleur(ColorFromClut(0))
{
  SetTaille(sizeof(StyleHachure));
  SetTailleMax(sizeof(StyleHachure));
  CopyField(fNom, kTailleNom, "New Haching");
  CopyField(fTexte, kTailleTexte, "A");
}

std::int16_t StyleHachure::IHachure(const char* name, double angle, double step, double offset, std::int16_t texture,
                                    std::int16_t thickness, std::uint32_t colour)
{
  // Only the line-hatching values change: brush, text, pattern values and segments keep what they
  // held.
  fKind = kHachure;
  fAngle = angle;
  fEspacement = step;
  fDecalage = offset;
  fTexture = texture;
  fEpaisseur = thickness;
  fCouleur = colour;
  // A null name keeps the present one, while an empty string clears it.
  if (name)
    SetName(name);
  return 0;
}

std::int16_t StyleHachure::IPatternVectorielle(const char* name, std::uint32_t n, XPoint2 const* points)
{
  fKind = kMotifVecteur;
  // A null array gives no segments, and a count of 14 is cut to 10, so at most 20 points are read.
  fNbSegments = points ? std::min(n, kMaxSegments) : 0;
  // The loop runs over all ten places so that a shorter pattern leaves nothing of a longer one
  // behind. Segment 3 takes points 6 and 7.
  for (std::uint32_t i = 0; i < kMaxSegments; ++i) {
    const bool kept = i < fNbSegments;
    fSegments[i][0] = kept ? points[2 * i] : XPoint2();
    fSegments[i][1] = kept ? points[2 * i + 1] : XPoint2();
  }
  if (name)
    SetName(name);
  return 0;
}

std::int16_t StyleHachure::ITexte(const char* name, const char* text, std::uint32_t value,
                                  double const (&values)[kNbValeurs])
{
  // The segments are left alone: the text and its values are added to whatever vector pattern the
  // record already holds.
  fKind = kMotifVecteur;
  CopyField(fTexte, kTailleTexte, text);
  fValeurTexte = value;
  std::memcpy(fValeurs, values, sizeof fValeurs);
  if (name)
    SetName(name);
  return 0;
}

std::int16_t StyleHachure::IStyleHachure(StyleHachure const& other)
{
  fVersion = other.fVersion;
  fKind = other.fKind;
  std::memcpy(fNom, other.fNom, kTailleNom);
  fAngle = other.fAngle;
  fEspacement = other.fEspacement;
  fDecalage = other.fDecalage;
  fTexture = other.fTexture;
  fEpaisseur = other.fEpaisseur;
  fCouleur = other.fCouleur;
  fBrosse = other.fBrosse;
  std::memcpy(fTexte, other.fTexte, kTailleTexte);
  fValeurTexte = other.fValeurTexte;
  std::memcpy(fValeurs, other.fValeurs, sizeof fValeurs);
  // Only the counted segments are copied. Places beyond the count may keep older points, which
  // GetSegment and Write do not give out.
  fNbSegments = std::min(other.fNbSegments, kMaxSegments);
  for (std::uint32_t i = 0; i < fNbSegments; ++i) {
    fSegments[i][0] = other.fSegments[i][0];
    fSegments[i][1] = other.fSegments[i][1];
  }
  return 0;
}

void StyleHachure::GetName(char* name)
{
  std::memcpy(name, fNom, kTailleNom);
}

void StyleHachure::SetName(const char* name)
{
  // Unlike dimension and text styles, a hatch style has no automatic name: null or empty text
  // leaves the name empty, and a leading '[' is kept.
  CopyField(fNom, kTailleNom, name);
}

std::int16_t StyleHachure::Effacer()
{
  fEfface = 1;
  return 1;
}

void StyleHachure::MAJNbUsed(void* base)
{
  auto* owner = static_cast<BaseDD*>(base);
  std::int32_t count = 0;
  if (owner) {
    // Rooms are filled with their brush's style too: a style only rooms use is still in use.
    for (std::uint32_t id = 1; id <= owner->GetNbElem(); ++id) {
      // The whole type is compared here, not just its low byte, and the brush must equal this
      // style's identifier.
      ElemBase* e = owner->GetElem(id);
      if (e && (e->GetType() == elemtype::kContour || e->GetType() == elemtype::kContourPiece) &&
          e->GetBrosse() == GetID())
        ++count;
    }
    owner->Unlock();
  }
  SetNbUsed(count);
}

std::int16_t StyleHachure::IsNotUsed(void* base)
{
  // IsNotUsed recounts before answering; with a null base the count is 0 and the style is reported
  // unused.
  MAJNbUsed(base);
  return GetNbUsed() == 0 ? 1 : 0;
}

std::uint32_t StyleHachure::GetCouleur(BaseDD const* base, std::uint8_t own) const
{
  // The imposed colour needs all three: own at 0, a database, and a colour imposed by it.
  // Otherwise the style's own colour is returned.
  if (own == 0 && base && base->GetImposeCouleur())
    return base->GetCouleurImposee();
  return fCouleur;
}

void StyleHachure::GetSegment(std::uint32_t i, XPoint2& start, XPoint2& end) const
{
  // Both ends are set in either case, so the caller never reads uninitialised points from a bad
  // index.
  const bool kept = i < fNbSegments && i < kMaxSegments;
  start = kept ? fSegments[i][0] : XPoint2();
  end = kept ? fSegments[i][1] : XPoint2();
}

std::int16_t StyleHachure::Read(TKuvFile* file)
{
  char deleted = 0, version = 0;
  std::int16_t err = file->Read(&deleted);
  err |= file->Read(&version);
  fEfface = std::uint8_t(deleted);
  fVersion = std::uint8_t(version);
  // The version byte decides the layout: version 2 has a kind byte before the name, so reading it
  // for version 1 would shift every later field by one byte.
  if (fVersion == 2) {
    char kind = 0;
    err |= file->Read(&kind);
    fKind = std::uint8_t(kind);
  } else if (fVersion == 1) {
    // A first-version record has no kind byte: it is a line hatching, stored from now on as version 2.
    fVersion = kVersion;
    fKind = kHachure;
  }
  err |= ReadField(file, fNom, kTailleNom);
  // The file holds the spacing before the angle, the reverse of their order in the class; Write
  // keeps the same order.
  err |= file->Read(&fEspacement);
  err |= file->Read(&fAngle);
  err |= file->Read(&fDecalage);
  err |= file->Read(&fTexture);
  err |= file->Read(&fEpaisseur);
  err |= file->ReadColor(&fCouleur);
  std::int32_t brush = 0, value = 0, n = 0;
  err |= file->Read(&brush);
  err |= ReadField(file, fTexte, kTailleTexte);
  err |= file->Read(&value);
  for (double& v : fValeurs)
    err |= file->Read(&v);
  err |= file->Read(&n);
  // A failed read stops here, before n is relied on. The fields read directly have already been
  // overwritten, so the record is then only partly loaded.
  if (err != 0)
    return err;
  fBrosse = std::uint32_t(brush);
  fValeurTexte = std::uint32_t(value);
  // The sign is tested before the conversion, since −1 would become 4294967295 segments.
  if (n < 0)
    return platform::kFileBadParameter;
  // The record has room for ten segments: the others are passed over.
  fNbSegments = std::min(std::uint32_t(n), kMaxSegments);
  // Ends are stored as 3D points and their z is dropped. The loop stops at the first failed read.
  for (std::uint32_t i = 0; i < fNbSegments && err == 0; ++i) {
    XPoint3 ends[2];
    err |= file->Read(ends, 2);
    fSegments[i][0] = XPoint2(ends[0].x, ends[0].y);
    fSegments[i][1] = XPoint2(ends[1].x, ends[1].y);
  }
  // The mark must end after the last stored segment or the next record would be read from the
  // wrong place: with 13 stored, 3 are skipped, 144 bytes.
  if (err == 0 && std::uint32_t(n) > kMaxSegments)
    err = SkipSegments(file, std::uint32_t(n) - kMaxSegments);
  return err;
}

std::int16_t StyleHachure::Write(TKuvFile* file)
{
  // A record read as version 1 has been raised to 2 by now, so the kind byte written below is one
  // that Read expects.
  std::int16_t err = file->Write(char(fEfface));
  err |= file->Write(char(fVersion));
  err |= file->Write(char(fKind));
  std::int32_t count = std::int32_t(kTailleNom);
  err |= file->Write(fNom, &count);
  err |= file->Write(&fEspacement);
  err |= file->Write(&fAngle);
  err |= file->Write(&fDecalage);
  err |= file->Write(&fTexture);
  err |= file->Write(&fEpaisseur);
  const auto colour = std::int32_t(fCouleur), brush = std::int32_t(fBrosse), value = std::int32_t(fValeurTexte);
  err |= file->Write(&colour);
  err |= file->Write(&brush);
  count = std::int32_t(kTailleTexte);
  err |= file->Write(fTexte, &count);
  err |= file->Write(&value);
  for (const double& v : fValeurs)
    err |= file->Write(&v);
  // The count tells Read how many segments follow. With three, the record takes 159 + 3 × 48 = 303
  // bytes, the total DoNeedDiskSpace adds.
  const auto n = std::int32_t(fNbSegments);
  err |= file->Write(&n);
  for (std::uint32_t i = 0; i < fNbSegments; ++i) {
    // A z of 0 fills out the stored 3D form, six doubles or 48 bytes per segment.
    const XPoint3 ends[2] = {XPoint3(fSegments[i][0].x, fSegments[i][0].y, 0.0),
                             XPoint3(fSegments[i][1].x, fSegments[i][1].y, 0.0)};
    err |= file->Write(ends, 2);
  }
  return err;
}
