// Layers, the layer list, layer presets and their list.
#include "database/Calque.h"

#include "database/BaseDD.h"
#include "database/NameField.h"
#include "foundation/TKuvFile.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace {

// Converts layer states between the live records, a stored layer word and presets that capture a
// whole layer list. A layer word packs state and listing into one number, and both layer records
// and presets use the same packing. Presets keep their words directly behind the object in the
// same list record, so the record's size must be set before it is filled or read. Entries match
// layers by position, which works because a deleted layer keeps its slot.
constexpr std::int16_t kMsgNewLayerName = 232;
constexpr std::size_t kNameBuffer = 256;
constexpr const char* kUnnamedPreset = "UnNamed Layer Setting";

// The stored layer word of a state and listing: the state, plus 8 when the layer is not listed.
std::int16_t LayerWord(std::int16_t state, bool listed)
{
  // A locked layer (2) that is not listed becomes 10, and SplitLayerWord turns 10 back into 2 and
  // not listed.
  return listed ? state : std::int16_t(state + ECalque::kNotListedBit);
}

// The state and listing a stored layer word gives back.
void SplitLayerWord(std::int16_t word, std::int16_t& state, bool& listed)
{
  listed = (word & ECalque::kNotListedBit) == 0;
  state = listed ? word : std::int16_t(word - ECalque::kNotListedBit);
}

}  // namespace

// ECalque

ECalque::ECalque() : fEfface(0), fName{}, fState(kShown), fListed(1), fTailleTotale(0)
{
  taille = tailleMax = sizeof(ECalque);
}

void ECalque::GetName(char* name)
{
  GetNameField(fName, kNameSize, name);
}

void ECalque::GetNameForTri(char* text, std::int16_t key)
{
  // Padding to a fixed width makes a text comparison follow numeric order: unpadded, "950" would
  // sort after "12000". The largest 32-bit value has 10 digits, so it fits in 12.
  if (key == 4 || key == 5)
    std::snprintf(text, kNameBuffer, "%12" PRIu32, fTailleTotale);
  else
    GetName(text);
}

void ECalque::SetName(const char* name)
{
  SetNameField(fName, kNameSize, name);
}

std::int16_t ECalque::Effacer()
{
  // The total must be current when this runs, since it is the only sign here that elements still
  // use the layer.
  if (fTailleTotale != 0)
    return 0;
  fEfface = 1;
  return 1;
}

std::int16_t ECalque::Read(TKuvFile* file)
{
  char name[kNameSize];
  std::int16_t word = 0;
  std::int16_t err = ReadNameField(file, name, kNameSize);
  err |= file->Read(&word);
  if (err != 0)
    return err;
  // Both fields were read into locals, so a failed read returns before the layer is touched.
  std::memcpy(fName, name, kNameSize);
  bool listed = true;
  SplitLayerWord(word, fState, listed);
  fListed = listed ? 1 : 0;
  if (fState == kDeletedWord)
    fEfface = 1;
  return 0;
}

std::int16_t ECalque::Write(TKuvFile* file)
{
  // A deleted layer is still written, as the bare word 4 without its state or listing, so the
  // layers after it keep their numbers.
  std::int16_t word = fEfface ? kDeletedWord : LayerWord(fState, fListed != 0);
  std::int16_t err = WriteNameField(file, fName, kNameSize);
  err |= file->Write(&word);
  return err;
}

void ECalque::DoNeedDiskSpace(std::int32_t& total)
{
  total += kDiskSize;
}

void ECalque::CopyFrom(const ECalque& from)
{
  // Copying the mark from a fresh layer is what brings a deleted slot back to life in DialAdd.
  fEfface = from.fEfface;
  std::memcpy(fName, from.fName, kNameSize);
  fState = from.fState;
  fListed = from.fListed;
  fTailleTotale = from.fTailleTotale;
}

// LCalque

std::uint32_t LCalque::AddECalque(const char* name)
{
  void* place = GetNouveau(sizeof(ECalque));
  if (!place)
    return 0;
  ECalque* layer = new (place) ECalque;
  layer->SetName(name);
  return AjouterNouveau();
}

std::uint32_t LCalque::AddElem(ECalque& layer)
{
  char name[kNameBuffer];
  layer.GetName(name);
  if (std::uint32_t found = GetNamedElementIndex(name, 1))
    return found;
  // The copy starts from the defaults, so it is listed and has a zero size total even when the
  // source layer differs.
  ECalque copy;
  copy.SetName(name);
  copy.SetState(layer.GetState());
  return Ajouter(&copy);
}

std::uint32_t LCalque::DialAdd()
{
  ECalque layer;
  return AddNamed(
      layer, kMsgNewLayerName, [](ElemListe& named) { return named.Edit() != 0; },
      [](ElemListe& slot, const ElemListe& named) {
        static_cast<ECalque&>(slot).CopyFrom(static_cast<const ECalque&>(named));
      });
}

std::int16_t LCalque::ReadListe(TKuvFile* file)
{
  return ReadRecordsOf<ECalque>(file);
}

// EReglageCalque

EReglageCalque::EReglageCalque() : fEfface(0), fName{}, fNb(0)
{
  taille = tailleMax = sizeof(EReglageCalque);
}

std::uint32_t EReglageCalque::Capacity() const
{
  // With room for 6 bytes behind the object the answer is 3 states. The comparison keeps the
  // unsigned subtraction from wrapping when the record is no larger than the object.
  return tailleMax > sizeof(EReglageCalque) ? (tailleMax - sizeof(EReglageCalque)) / sizeof(std::int16_t) : 0;
}

std::int16_t* EReglageCalque::States()
{
  return reinterpret_cast<std::int16_t*>(reinterpret_cast<unsigned char*>(this) + sizeof(EReglageCalque));
}

std::int16_t* EReglageCalque::GetCalquePos(std::uint32_t i)
{
  return i == 0 || i > fNb ? nullptr : States() + (i - 1);
}

std::int16_t EReglageCalque::IEReglageCalque(const char* name, LCalque* layers)
{
  std::uint32_t n = layers ? layers->GetNbElem() : 0;
  if (n > Capacity() || n > kMaxStates)
    return kNoRoom;
  fEfface = 0;
  fNb = n;
  SetName(name);
  // SetState skips a layer it cannot get, so the entries are cleared first rather than left with
  // whatever the reserved bytes held.
  for (std::uint32_t i = 1; i <= n; ++i)
    *GetCalquePos(i) = 0;
  SetState(layers);
  taille = tailleMax = SizeFor(n);
  return 0;
}

void EReglageCalque::SetState(LCalque* layers)
{
  if (!layers)
    return;
  bool wasLocked = layers->IsLocked();
  for (std::uint32_t i = 1; i <= fNb; ++i) {
    auto* layer = static_cast<ECalque*>(layers->GetElement(i));
    if (layer)
      *GetCalquePos(i) = LayerWord(layer->GetState(), layer->IsListed());
  }
  if (!wasLocked)
    layers->Unlock();
}

void EReglageCalque::GetState(LCalque* layers)
{
  if (!layers)
    return;
  bool wasLocked = layers->IsLocked();
  for (std::uint32_t i = 1; i <= layers->GetNbElem(); ++i) {
    auto* layer = static_cast<ECalque*>(layers->GetElement(i));
    // With a preset of 3 states and 5 layers, layers 4 and 5 come out listed and hidden. Entries
    // beyond the last layer are ignored.
    if (i > fNb) {
      layer->Affichable(1);
      layer->SetState(ECalque::kHidden);
      continue;
    }
    std::int16_t state = 0;
    bool listed = true;
    SplitLayerWord(*GetCalquePos(i), state, listed);
    layer->Affichable(listed ? 1 : 0);
    // A layer that was deleted when the preset was made has no state to give back; a live layer
    // taking the deleted word would be written, and read back, as deleted.
    if (state != ECalque::kDeletedWord)
      layer->SetState(state);
  }
  if (!wasLocked)
    layers->Unlock();
}

void EReglageCalque::GetName(char* name)
{
  GetNameField(fName, kNameSize, name);
  // Only the answer is replaced: the stored name stays empty and is written empty. The caller's
  // buffer needs at least 22 bytes.
  if (name[0] == 0)
    std::strcpy(name, kUnnamedPreset);
}

void EReglageCalque::SetName(const char* name)
{
  SetNameField(fName, kNameSize, name);
}

std::int16_t EReglageCalque::Effacer()
{
  fEfface = 1;
  return 0;
}

std::int16_t EReglageCalque::Read(TKuvFile* file)
{
  char name[kNameSize];
  std::int32_t n = 0;
  std::int16_t err = ReadNameField(file, name, kNameSize);
  err |= file->Read(&n);
  if (err != 0)
    return err;
  // A negative count turns into a huge unsigned one (-1 becomes 4294967295), so the limits below
  // refuse it before any memory is requested for it.
  std::uint32_t count = std::uint32_t(n);
  if (count > Capacity() || count > kMaxStates)
    return kNoRoom;
  // The states are read apart, so a cut file leaves the preset's own states as they were.
  std::vector<std::int16_t> states(count);
  for (std::uint32_t i = 0; i < count && err == 0; ++i)
    err = file->Read(&states[i]);
  if (err != 0)
    return err;
  std::copy(states.begin(), states.end(), States());
  std::memcpy(fName, name, kNameSize);
  fNb = count;
  taille = tailleMax = SizeFor(count);
  return 0;
}

std::int16_t EReglageCalque::Write(TKuvFile* file)
{
  std::int32_t n = std::int32_t(fNb);
  std::int16_t err = WriteNameField(file, fName, kNameSize);
  err |= file->Write(&n);
  for (std::uint32_t i = 1; i <= fNb; ++i)
    err |= file->Write(GetCalquePos(i));
  return err;
}

void EReglageCalque::DoNeedDiskSpace(std::int32_t& total)
{
  // Matches what Write puts out: a preset of 3 states takes 32 + 4 + 6 = 42 bytes.
  total += std::int32_t(kNameSize) + 4 + 2 * std::int32_t(fNb);
}

// LReglageCalque

std::int16_t LReglageCalque::AddNewLCalque(LCalque* layers)
{
  std::uint32_t n = layers ? layers->GetNbElem() : 0;
  if (n > EReglageCalque::kMaxStates)
    return 0;
  void* place = GetNouveau(EReglageCalque::SizeFor(n));
  if (!place)
    return 0;
  auto* preset = new (place) EReglageCalque;
  // The constructor counts only the object itself, which leaves a capacity of 0. IEReglageCalque
  // would then refuse any layer, so the reserved size is set first.
  preset->SetTaille(EReglageCalque::SizeFor(n));
  preset->SetTailleMax(EReglageCalque::SizeFor(n));
  // The reserved record joins the list only through AjouterNouveau. After a refusal or a cancelled
  // dialog the preset is destroyed in place, and the result is still 1.
  if (preset->IEReglageCalque("", layers) == 0 && preset->Edit())
    AjouterNouveau();
  else
    preset->~EReglageCalque();
  Unlock();
  return 1;
}

std::int16_t LReglageCalque::AddNewLCalque(TKuvDoc*)
{
  // The document argument is not used: the layers come from the list's owner. Without an owner the
  // preset has no states.
  auto* base = static_cast<BaseDD*>(GetProprietaire());
  return AddNewLCalque(base ? base->GetListeCalque() : nullptr);
}

std::int16_t LReglageCalque::ReadListe(TKuvFile* file)
{
  // The count is known only once a record is being read, so each is built with room for 32000
  // states, and Read then shrinks it to its real size.
  std::int16_t err = ReadRecords(file, EReglageCalque::SizeFor(EReglageCalque::kMaxStates),
                                 [](void* place) -> ElemListe* { return new (place) EReglageCalque; });
  if (err == 0)
    Compacter();
  return err;
}
