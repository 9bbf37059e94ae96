// The text style record: defaults, copies, setters, font names, automatic names, its dialog and use count.
#include "drawing/StyleTexte.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "database/PropertyDialogs.h"
#include "drawing/TexteTrace.h"
#include "foundation/Fontes.h"
#include "foundation/Numeric.h"
#include "foundation/TKuvFile.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr std::int16_t kStyleTexteView = 1045;

// Copies at most size − 1 characters and fills the rest of the field with zeros.
void CopyField(char* field, std::size_t size, const char* text)
{
  // Clearing first supplies the terminator and leaves no old bytes behind the text, which matters
  // because the whole field is written to the file. A null text gives an empty field.
  std::memset(field, 0, size);
  if (text != nullptr)
    std::memcpy(field, text, strnlen(text, size - 1));
}

const char* AttachAbbreviation(std::int16_t attach)
{
  // One-letter codes carry a trailing blank to be as wide as the two-letter ones in the automatic
  // name.
  switch (attach) {
    case 1: return "TL";
    case 2: return "T ";
    case 3: return "TR";
    case 4: return "L ";
    case 5: return "C ";
    case 6: return "R ";
    case 8: return "B ";
    case 9: return "BR";
    default: return "";
  }
}

const char* FrameAbbreviation(std::int16_t frame)
{
  switch (frame) {
    case 1: return "  ";
    case 2: return "[]";
    case 3: return "()";
    default: return "";
  }
}

// Reads a fixed-size text field; the text ends at its first 0, and at size − 1 characters.
std::int16_t ReadField(TKuvFile* file, char* field, std::int32_t size)
{
  // The last byte is set to 0 after the read whatever the file held, so later string calls stay
  // inside the field.
  std::int32_t count = size;
  const std::int16_t err = file->Read(field, &count);
  field[size - 1] = '\0';
  return err;
}

std::int16_t WriteField(TKuvFile* file, const char* field, std::int32_t size)
{
  // All bytes of the field go out whatever the text's length, so the record keeps a fixed layout.
  std::int32_t count = size;
  return file->Write(field, &count);
}

// Attach points and frame types a text can take; others are replaced when a style is read.
bool AttachInRange(std::int16_t attach) { return attach >= 0 && attach <= 13; }
bool FrameInRange(std::int16_t frame) { return frame >= 0 && frame <= 3; }

}  // namespace

StyleTexte::StyleTexte()
{
  SetTaille(sizeof(StyleTexte));
  SetTailleMax(sizeof(StyleTexte));
  CopyField(fNom, kTailleNom, "New Text Style");
  CopyField(fPoliceMac, kTaillePolice, "Times");
  CopyField(fPoliceDos, kTaillePolice, "Times New Roman");
}

void StyleTexte::IStyleTexte(StyleTexte& src)
{
  std::memcpy(fNom, src.fNom, kTailleNom);
  fPlateForme = src.fPlateForme;
  fHauteur = src.fHauteur;
  fInterligne = src.fInterligne;
  fLargeurSurHauteur = src.fLargeurSurHauteur;
  fFace = src.fFace;
  fAttachPt = src.fAttachPt;
  fTypeEncadrement = src.fTypeEncadrement;
  std::memcpy(fPoliceMac, src.fPoliceMac, kTaillePolice);
  std::memcpy(fPoliceDos, src.fPoliceDos, kTaillePolice);
}

// The platform is not among the values set, so an automatic name shows the font of the platform
// the style already had.
std::int16_t StyleTexte::IStyleTexte(const char* name, double height, double pitch, double ratio, std::int16_t face,
                                     std::int16_t attach, std::int16_t frame, const char* mac, const char* dos)
{
  fHauteur = height;
  fInterligne = pitch;
  fLargeurSurHauteur = ratio;
  fFace = face;
  fAttachPt = attach;
  fTypeEncadrement = frame;
  CopyField(fPoliceMac, kTaillePolice, mac);
  CopyField(fPoliceDos, kTaillePolice, dos);
  SetName(name);
  return 0;
}

void StyleTexte::GetName(char* name)
{
  // The whole field is copied, so the caller's buffer must hold at least kTailleNom (32) bytes.
  std::memcpy(name, fNom, kTailleNom);
}

void StyleTexte::SetName(const char* name)
{
  // The automatic name itself begins with '[', so passing one back in computes it afresh from the
  // current values instead of keeping old text.
  if (name != nullptr && name[0] != '\0' && name[0] != '[')
    CopyField(fNom, kTailleNom, name);
  else
    SetAutomaticName();
}

// Builds the name from font, faces, attach point, frame, height and pitch. A new style gives
// "[Times,-,TL,  ,200,50]": its height 20000 and pitch 5000 are divided by 100. The value setters
// don't call this, so the name follows a change only at the next SetName with an empty or
// bracketed name.
void StyleTexte::SetAutomaticName()
{
  static const char kFaceLetters[] = "BIUOSCE";
  // Seven letters at most, one for each of the bits 0 to 6, and the eighth byte stays 0 as
  // terminator. A face of 3 gives "BI".
  char faces[8] = {};
  std::size_t n = 0;
  for (int bit = 0; bit < 7; ++bit)
    if (fFace & (1 << bit))
      faces[n++] = kFaceLetters[bit];
  if (n == 0)
    faces[0] = '-';
  char name[256];
  std::snprintf(name, sizeof name, "[%.10s,%s,%s,%s,%ld,%ld]", GetPoliceName(0), faces, AttachAbbreviation(fAttachPt),
                FrameAbbreviation(fTypeEncadrement), static_cast<long>(TruncatedToInt32(fHauteur / 100)),
                static_cast<long>(TruncatedToInt32(fInterligne / 100)));
  // The field keeps at most 31 characters, so long sizes can cost the name its closing bracket.
  CopyField(fNom, kTailleNom, name);
}

std::int16_t StyleTexte::Effacer()
{
  // The style is only marked here. Its values stay in memory, and Write turns the mark into zero
  // sizes.
  fEfface = 1;
  return 1;
}

std::int16_t StyleTexte::SetPlateForme(char platform)
{
  if (platform != kPlateFormeMac && platform != kPlateFormeDos)
    return -1;
  fPlateForme = platform;
  return 0;
}

const char* StyleTexte::GetPoliceName(char platform) const
{
  // Any letter other than 'D' ends up at the Mac font, including one that SetPlateForme would
  // refuse.
  const char chosen = platform != 0 ? platform : fPlateForme;
  return chosen == kPlateFormeDos ? fPoliceDos : fPoliceMac;
}

std::int16_t StyleTexte::SetPoliceName(const char* name, char platform)
{
  // A name that is too long is refused here, whereas IStyleTexte cuts it.
  if (name == nullptr || std::strlen(name) > kTaillePolice - 1)
    return -1;
  const char chosen = platform != 0 ? platform : fPlateForme;
  CopyField(chosen == kPlateFormeDos ? fPoliceDos : fPoliceMac, kTaillePolice, name);
  return 0;
}

std::int16_t StyleTexte::operator!=(const StyleTexte& other) const
{
  // The platform, the deleted mark and the version are left out, so styles that differ only in
  // these count as equal. Sizes are compared exactly, without tolerance.
  const bool equal = std::strncmp(fNom, other.fNom, kTailleNom) == 0 && fHauteur == other.fHauteur &&
                     fInterligne == other.fInterligne && fLargeurSurHauteur == other.fLargeurSurHauteur &&
                     fFace == other.fFace && fAttachPt == other.fAttachPt &&
                     fTypeEncadrement == other.fTypeEncadrement &&
                     std::strncmp(fPoliceMac, other.fPoliceMac, kTaillePolice) == 0 &&
                     std::strncmp(fPoliceDos, other.fPoliceDos, kTaillePolice) == 0;
  return equal ? 0 : 1;
}

// Walks the whole database, whose identifiers run from 1 to GetNbElem inclusive, and stores the
// result with SetNbUsed. A null base stores 0.
void StyleTexte::MAJNbUsed(void* base)
{
  auto* owner = static_cast<BaseDD*>(base);
  std::int32_t count = 0;
  if (owner) {
    for (std::uint32_t id = 1; id <= owner->GetNbElem(); ++id) {
      ElemBase* e = owner->GetElem(id);
      if (e == nullptr || e->GetType() != elemtype::kTexte)
        continue;
      // Texts implement the drawing's view of a text, which names their style.
      auto* texte = dynamic_cast<TexteTrace*>(e);
      if (texte != nullptr && texte->GetStyleIndex() == GetID())
        ++count;
    }
    // Unlocking waits until the loop has finished with the elements that GetElem returned.
    owner->Unlock();
  }
  SetNbUsed(count);
}

std::int16_t StyleTexte::Edit(TKuvDoc* doc)
{
  return RunPropertyDialog(kStyleTexteView, doc, *this);
}

// Recounts first, so the answer doesn't rest on an earlier count. With a null base the count is 0
// and the answer is 1.
std::int16_t StyleTexte::IsNotUsed(void* base)
{
  MAJNbUsed(base);
  return GetNbUsed() == 0 ? 1 : 0;
}

// The fields must be read in the order Write stores them. Error codes are combined with OR and
// reading goes on after a failure, so a nonzero answer tells that something failed but not which
// field. The platform and the version are not in the record and keep their present values.
std::int16_t StyleTexte::Read(TKuvFile* file)
{
  std::int16_t attach = 0, frame = 0;
  std::int16_t err = ReadField(file, fNom, std::int32_t(kTailleNom));
  err |= file->Read(&fHauteur);
  err |= file->Read(&fInterligne);
  err |= file->Read(&fLargeurSurHauteur);
  err |= file->Read(&fFace);
  err |= file->Read(&attach);
  err |= file->Read(&frame);
  err |= ReadField(file, fPoliceMac, std::int32_t(kTaillePolice));
  err |= ReadField(file, fPoliceDos, std::int32_t(kTaillePolice));
  // The stored attach point and frame are the style's own; only values no text can take give way
  // to the defaults.
  fAttachPt = AttachInRange(attach) ? attach : 1;
  // A stored frame of 4 becomes 1, while 0 is in range and is kept.
  fTypeEncadrement = FrameInRange(frame) ? frame : 1;
  // This is how Write stores a deleted style. Both values must be 0: a style with a height but no
  // pitch stays live.
  if (fHauteur == 0 && fInterligne == 0)
    fEfface = 1;
  return err;
}

// The fields add up to kDiskSize: 32 for the name, 3 × 8 for the sizes, 3 × 2 for face, attach
// point and frame, and 2 × 64 for the fonts make 190. A field added here must also be added to
// Read and to that constant.
std::int16_t StyleTexte::Write(TKuvFile* file)
{
  // The zeros go into local copies, so writing a deleted style leaves its sizes in memory
  // unchanged.
  const double height = fEfface ? 0.0 : fHauteur;
  const double pitch = fEfface ? 0.0 : fInterligne;
  std::int16_t err = WriteField(file, fNom, std::int32_t(kTailleNom));
  err |= file->Write(&height);
  err |= file->Write(&pitch);
  err |= file->Write(&fLargeurSurHauteur);
  err |= file->Write(&fFace);
  err |= file->Write(&fAttachPt);
  err |= file->Write(&fTypeEncadrement);
  err |= WriteField(file, fPoliceMac, std::int32_t(kTaillePolice));
  err |= WriteField(file, fPoliceDos, std::int32_t(kTaillePolice));
  return err;
}

platform::TextStyle StyleSysteme(StyleTexte const& style, double size)
{
  platform::TextStyle s;
  s.fontName = style.GetPoliceName(0);
  s.size = size;
  // The masks below test the converted face, not the bits that the style stores.
  const std::int16_t face = ToStyleTexteSysteme(style.GetFace());
  s.bold = (face & 0x01) != 0;
  s.italic = (face & 0x02) != 0;
  s.underline = (face & 0x04) != 0;
  s.condensed = (face & 0x20) != 0;
  s.extended = (face & 0x40) != 0;
  return s;
}
