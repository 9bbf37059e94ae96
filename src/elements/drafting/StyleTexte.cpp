// The text style record: defaults, copies, setters, font names and automatic names.
#include "elements/drafting/StyleTexte.h"

#include "foundation/Numeric.h"

#include <cstdio>
#include <cstring>

namespace {

// Copies at most size − 1 characters and fills the rest of the field with zeros.
void CopyField(char* field, std::size_t size, const char* text)
{
  // A null text leaves the field empty, which is how a null font name is stored by IStyleTexte.
  std::memset(field, 0, size);
  if (text != nullptr)
    std::memcpy(field, text, strnlen(text, size - 1));
}

const char* AttachAbbreviation(std::int16_t attach)
{
  // One-letter points are padded with a blank so that these abbreviations all take two characters
  // in the automatic name.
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
  // An unlisted frame gives an empty text; the commas around it in the automatic name remain.
  switch (frame) {
    case 1: return "  ";
    case 2: return "[]";
    case 3: return "()";
    default: return "";
  }
}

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
  // The deleted mark is not copied, so a copy of a deleted style does not become deleted itself.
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
  // The name comes last because an empty or bracketed one is built from the values just set. The
  // platform is no argument, so the present one decides which font that name shows.
  SetName(name);
  return 0;
}

void StyleTexte::GetName(char* name)
{
  std::memcpy(name, fNom, kTailleNom);
}

void StyleTexte::SetName(const char* name)
{
  // Automatic names begin with '[', so a name of that form is rebuilt from the current values
  // rather than kept.
  if (name != nullptr && name[0] != '\0' && name[0] != '[')
    CopyField(fNom, kTailleNom, name);
  else
    SetAutomaticName();
}

void StyleTexte::SetAutomaticName()
{
  static const char kFaceLetters[] = "BIUOSCE";
  // Seven letters at most leave the eighth byte as the closing 0. Bit 0 is B, so a face of 5 (bits
  // 0 and 2) gives BU.
  char faces[8] = {};
  std::size_t n = 0;
  for (int bit = 0; bit < 7; ++bit)
    if (fFace & (1 << bit))
      faces[n++] = kFaceLetters[bit];
  // A face with none of the seven bits set shows as a dash.
  if (n == 0)
    faces[0] = '-';
  char name[256];
  // The font is cut to ten characters and sizes are divided by 100 and truncated: a height of
  // 25090 shows as 250. Platform 0 asks for the font of the style's own platform.
  std::snprintf(name, sizeof name, "[%.10s,%s,%s,%s,%ld,%ld]", GetPoliceName(0), faces, AttachAbbreviation(fAttachPt),
                FrameAbbreviation(fTypeEncadrement), static_cast<long>(TruncatedToInt32(fHauteur / 100)),
                static_cast<long>(TruncatedToInt32(fInterligne / 100)));
  // A cut here may lose the closing bracket, but the leading '[' that SetName tests remains.
  CopyField(fNom, kTailleNom, name);
}

std::int16_t StyleTexte::Effacer()
{
  fEfface = 1;
  return 1;
}

std::int16_t StyleTexte::SetPlateForme(char platform)
{
  // Other codes are refused and change nothing, including 0, which the font methods take to mean
  // the style's own platform.
  if (platform != kPlateFormeMac && platform != kPlateFormeDos)
    return -1;
  fPlateForme = platform;
  return 0;
}

const char* StyleTexte::GetPoliceName(char platform) const
{
  const char chosen = platform != 0 ? platform : fPlateForme;
  // Any code but the Dos one selects the Mac font.
  return chosen == kPlateFormeDos ? fPoliceDos : fPoliceMac;
}

std::int16_t StyleTexte::SetPoliceName(const char* name, char platform)
{
  // A font name that is too long is refused and the old one kept, unlike a style name, which is
  // cut.
  if (name == nullptr || std::strlen(name) > kTaillePolice - 1)
    return -1;
  const char chosen = platform != 0 ? platform : fPlateForme;
  CopyField(chosen == kPlateFormeDos ? fPoliceDos : fPoliceMac, kTaillePolice, name);
  return 0;
}

std::int16_t StyleTexte::operator!=(const StyleTexte& other) const
{
  // Sizes are compared exactly. The platform and the deleted mark take no part, so styles
  // differing only in those count as equal.
  const bool equal = std::strncmp(fNom, other.fNom, kTailleNom) == 0 && fHauteur == other.fHauteur &&
                     fInterligne == other.fInterligne && fLargeurSurHauteur == other.fLargeurSurHauteur &&
                     fFace == other.fFace && fAttachPt == other.fAttachPt &&
                     fTypeEncadrement == other.fTypeEncadrement &&
                     std::strncmp(fPoliceMac, other.fPoliceMac, kTaillePolice) == 0 &&
                     std::strncmp(fPoliceDos, other.fPoliceDos, kTaillePolice) == 0;
  return equal ? 0 : 1;
}
