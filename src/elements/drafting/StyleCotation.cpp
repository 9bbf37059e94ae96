// The dimension style record: defaults, copies, flags, automatic names, use counts and the record.
#include "elements/drafting/StyleCotation.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "foundation/Numeric.h"
#include "foundation/TKuvFile.h"

#include <cstdio>
#include <cstring>

namespace {

// Both tables are indexed by the same kind and need kNbKinds entries each: kind 1 gives 60<- at
// the start and ->60 at the far end.
constexpr const char* kLabelsDebut[] = {"-", "60<-", "60>-", "45<-", "45>-", "l-", "(l)-", "/l-", "\\l-"};
// Kind 4's far end mirrors its start the way kind 2's does.
constexpr const char* kLabelsFin[] = {"-", "->60", "-<60", "->45", "-<45", "-l", "-(l)", "-l/", "-l\\"};
constexpr std::int16_t kNbKinds = 9;
constexpr std::uint32_t kDimensionLowByte = 12;

// Copies at most size − 1 characters and fills the rest of the field with zeros.
void CopyField(char* field, std::size_t size, const char* text)
{
  // Clearing first leaves the field ended by a 0 whatever the text's length; a null text gives an
  // empty field.
  std::memset(field, 0, size);
  if (text != nullptr)
    std::memcpy(field, text, strnlen(text, size - 1));
}

}  // namespace

const char* LabelExtremiteDebut(std::int16_t kind)
{
  return kind >= 0 && kind < kNbKinds ? kLabelsDebut[kind] : "?";
}

const char* LabelExtremiteFin(std::int16_t kind)
{
  return kind >= 0 && kind < kNbKinds ? kLabelsFin[kind] : "?";
}

StyleCotation::StyleCotation()
{
  SetTaille(sizeof(StyleCotation));
  SetTailleMax(sizeof(StyleCotation));
  CopyField(fNom, kTailleNom, "New Dimension Style");
}

void StyleCotation::IStyleCotation(const StyleCotation& src)
{
  // The whole field is copied with its padding, so the copy keeps the closing 0. The deleted mark
  // stays the destination's own.
  std::memcpy(fNom, src.fNom, kTailleNom);
  fExt1Type = src.fExt1Type;
  fExt2Type = src.fExt2Type;
  fExtVal = src.fExtVal;
  fUniteIndex = src.fUniteIndex;
  fFlags = src.fFlags;
  fStyleTexteIndex = src.fStyleTexteIndex;
}

void StyleCotation::GetName(char* name)
{
  // The caller's buffer must hold kTailleNom (32) bytes, however short the name is.
  std::memcpy(name, fNom, kTailleNom);
}

void StyleCotation::SetName(const char* name)
{
  // A leading '[' marks an automatic name, so handing one back rebuilds it from the present values
  // instead of keeping the old text.
  if (name != nullptr && name[0] != '\0' && name[0] != '[')
    CopyField(fNom, kTailleNom, name);
  else
    SetAutomaticName();
}

void StyleCotation::SetAutomaticName()
{
  char name[256];
  // The default values give [60<-,150,->60,0,1]: 15000 / 100 is 150, with flags 0 and text style
  // 1. CopyField then keeps at most 31 characters.
  std::snprintf(name, sizeof name, "[%s,%ld,%s,%d,%ld]", LabelExtremiteDebut(fExt1Type),
                static_cast<long>(TruncatedToInt32(fExtVal / 100)), LabelExtremiteFin(fExt2Type), int(fFlags),
                static_cast<long>(fStyleTexteIndex));
  CopyField(fNom, kTailleNom, name);
}

std::int16_t StyleCotation::Effacer()
{
  fEfface = 1;
  return 1;
}

void StyleCotation::SetFlag(std::uint16_t mask, std::uint8_t on)
{
  if (on)
    fFlags = static_cast<std::uint16_t>(fFlags | mask);
  else
    fFlags = static_cast<std::uint16_t>(fFlags & ~mask);
}

XVecteur2 StyleCotation::GetDirTexte() const
{
  // A zero extension would give a vector without direction, hence the 1. With 15000 and the
  // perpendicular flag the result is (0, −15000).
  const double v = fExtVal != 0 ? fExtVal : 1.0;
  return Is(kTextePerpendiculaire) ? XVecteur2(0, -v) : XVecteur2(v, 0);
}

void StyleCotation::MAJNbUsed(void* base)
{
  auto* owner = static_cast<BaseDD*>(base);
  std::int32_t count = 0;
  if (owner) {
    for (std::uint32_t id = 1; id <= owner->GetNbElem(); ++id) {
      // Only the low byte of the type is compared, so 0x10C passes as 0x0C does. The cast then
      // reaches the interface that dimensions implement beside ElemBase, and is null for an
      // element without it.
      ElemBase* e = owner->GetElem(id);
      if (e && (e->GetType() & 0xFF) == kDimensionLowByte)
        if (auto* dimension = dynamic_cast<CotationStyleUse*>(e); dimension && dimension->GetStyleCotIndex() == GetID())
          ++count;
    }
    owner->Unlock();
  }
  // Without a database the count is 0, so IsNotUsed answers 1.
  SetNbUsed(count);
}

std::int16_t StyleCotation::IsNotUsed(void* base)
{
  // The count is refreshed first, since the stored one may predate changes to the dimensions.
  MAJNbUsed(base);
  return GetNbUsed() == 0 ? 1 : 0;
}

std::int16_t StyleCotation::Read(TKuvFile* file)
{
  std::int32_t count = std::int32_t(kTailleNom);
  std::int16_t err = file->Read(fNom, &count);
  // The name ends at its first 0 and at 31 characters; what follows is padding.
  const std::size_t length = strnlen(fNom, kTailleNom - 1);
  std::memset(fNom + length, 0, kTailleNom - length);
  std::int16_t flags = 0;
  err |= file->Read(&fExt1Type);
  err |= file->Read(&fExt2Type);
  err |= file->Read(&fExtVal);
  err |= file->Read(&fStyleTexteIndex);
  err |= file->Read(&flags);
  fFlags = static_cast<std::uint16_t>(flags);
  // The record holds no unit, so a reused object must not keep its former one.
  fUniteIndex = 0;
  return err;
}

std::int16_t StyleCotation::Write(TKuvFile* file)
{
  // The order must match Read, and the sizes add up to kDiskSize: 32 + 2 + 2 + 8 + 2 + 2 = 48.
  std::int32_t count = std::int32_t(kTailleNom);
  std::int16_t err = file->Write(fNom, &count);
  err |= file->Write(&fExt1Type);
  err |= file->Write(&fExt2Type);
  err |= file->Write(&fExtVal);
  const auto flags = static_cast<std::int16_t>(fFlags);
  err |= file->Write(&fStyleTexteIndex);
  err |= file->Write(&flags);
  return err;
}
