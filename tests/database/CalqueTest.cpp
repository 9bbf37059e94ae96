// Layers and layer presets: stored forms, deletion and reuse of slots, presets applied to layers.
#include "database/Calque.h"
#include "database/NamedListSupport.h"
#include "platform/ScriptedDialogServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>

using streambytes::Append;
using streambytes::Bytes;
using streambytes::Hex;

namespace {

// Serves both as instructions for AddLayers and, in some tests, as the expected outcome.
struct LayerSetup {
  const char* name;
  std::int16_t state;
  bool listed;
  bool deleted;
};

// Preset lists are set up with this same tag. The tag that ends up in a stored chunk is the one
// passed to WriteListe.
void InitList(Liste& list)
{
  ASSERT_EQ(list.IListe('CAL1', nullptr, 0), 0);
}

// AddECalque appends even when an earlier layer is deleted, so the position in the vector, counted
// from 1, is the layer's id. Deletion comes after the state is set and replaces it: a deleted
// layer given state 3 is stored as 04 00.
void AddLayers(LCalque& layers, const std::vector<LayerSetup>& layersToAdd)
{
  for (const LayerSetup& setup : layersToAdd) {
    std::uint32_t id = layers.AddECalque(setup.name);
    ASSERT_NE(id, 0u);
    auto* layer = static_cast<ECalque*>(layers.GetElement(id));
    layer->SetState(setup.state);
    layer->Affichable(setup.listed ? 1 : 0);
    if (setup.deleted) {
      ASSERT_EQ(layer->Effacer(), 1);
    }
    layers.Unlock();
  }
}

// Plain copy of what a test checks in a layer, usable after the list has been unlocked.
struct LayerState {
  std::string name;
  std::int16_t state;
  bool listed;
  bool deleted;
};

// The values are copied out before Unlock, so no pointer into the list is kept. The id must be
// that of an existing layer.
LayerState StateOf(LCalque& layers, std::uint32_t id)
{
  auto* layer = static_cast<ECalque*>(layers.GetElement(id));
  EXPECT_NE(layer, nullptr);
  LayerState got{NameOf(*layer), layer->GetState(), layer->IsListed(), layer->EstEffacable()};
  layers.Unlock();
  return got;
}

std::string NameAt(Liste& list, std::uint32_t id)
{
  ElemListe* record = list.GetElement(id);
  std::string name = record ? NameOf(*record) : "<none>";
  list.Unlock();
  return name;
}

// The bytes of one stored layer: its name field and its layer word.
Bytes LayerBytes(const std::string& name, const char* wordHex)
{
  // 32 bytes of name and 2 of layer word make the 34 bytes per layer used in the chunk lengths
  // below.
  Bytes bytes = NameBytes(name, 32);
  Append(bytes, Hex(wordHex));
  return bytes;
}

}  // namespace

TEST(LayerRecord, LayerWordGivesStateListingAndDeletedMark)
{
  struct Case {
    const char* word;
    std::int16_t state;
    bool listed;
    bool deleted;
    const char* writtenBack;
  };
  // The low three bits hold the state and the bit worth 8 means unlisted: 0A is 8 + 2, state 2 and
  // unlisted. State 4 is the deleted mark. 0C, 8 + 4, reads as deleted and unlisted but is written
  // back as 04, so a deleted layer loses its unlisted bit on saving.
  const Case cases[] = {
      {"01 00", 1, true, false, "01 00"},  {"02 00", 2, true, false, "02 00"},
      {"03 00", 3, true, false, "03 00"},  {"0A 00", 2, false, false, "0A 00"},
      {"0B 00", 3, false, false, "0B 00"}, {"09 00", 1, false, false, "09 00"},
      {"04 00", 4, true, true, "04 00"},   {"0C 00", 4, false, true, "04 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    ECalque layer;
    Bytes stored = LayerBytes("Walls", c.word);
    ASSERT_EQ(streambytes::ReadFrom(stored, [&](TKuvFile* f) { return layer.Read(f); }), 0);
    EXPECT_EQ(NameOf(layer), "Walls");
    EXPECT_EQ(layer.GetState(), c.state);
    EXPECT_EQ(layer.IsListed(), c.listed);
    EXPECT_EQ(layer.EstEffacable(), c.deleted);
    // A layer can be shown when it is listed and not deleted; the word 04 00 is listed but fails
    // the second condition.
    EXPECT_EQ(layer.EstAffichable(), c.listed && !c.deleted);
    EXPECT_EQ(streambytes::Written([&](TKuvFile* f) { return layer.Write(f); }), LayerBytes("Walls", c.writtenBack));
  }
}

TEST(LayerList, ReadsHandMadeChunk)
{
  // After the tag: length 4 + 3 x 34 = 106, count 3, then three layers.
  Bytes chunk = Hex("6A 00 00 00  03 00 00 00");
  Append(chunk, Hex("57 61 6C 6C 73 00 00 00 00 00 00 00 00 00 00 00 "  // "Walls"
                    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  01 00"));
  Append(chunk, Hex("52 6F 6F 66 00 00 00 00 00 00 00 00 00 00 00 00 "  // "Roof"
                    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  0A 00"));
  Append(chunk, Hex("4F 6C 64 00 00 00 00 00 00 00 00 00 00 00 00 00 "  // "Old"
                    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  04 00"));
  LCalque layers;
  InitList(layers);
  ASSERT_EQ(streambytes::ReadFrom(chunk, [&](TKuvFile* f) { return layers.ReadListe(f); }), 0);
  // The deleted layer counts too and keeps id 3, so ids match positions in the chunk.
  ASSERT_EQ(layers.GetNbElem(), 3u);

  const LayerSetup expected[] = {{"Walls", 1, true, false}, {"Roof", 2, false, false}, {"Old", 4, true, true}};
  for (std::uint32_t id = 1; id <= 3; ++id) {
    SCOPED_TRACE(id);
    LayerState got = StateOf(layers, id);
    EXPECT_EQ(got.name, expected[id - 1].name);
    EXPECT_EQ(got.state, expected[id - 1].state);
    EXPECT_EQ(got.listed, expected[id - 1].listed);
    EXPECT_EQ(got.deleted, expected[id - 1].deleted);
  }
}

TEST(LayerList, WritesHandMadeChunk)
{
  LCalque layers;
  InitList(layers);
  AddLayers(layers, {{"Walls", 1, true, false},
                     {"Roof", 2, false, false},
                     {"Old", 3, true, true},
                     {"A name far longer than thirty-one characters", 3, true, false}});

  // Numbers are stored low byte first, which turns the tag around to 31 4C 41 43. The length 140,
  // hex 8C, covers the count and the layers but neither the tag nor itself.
  Bytes expected = Hex("31 4C 41 43  8C 00 00 00  04 00 00 00");  // 'CAL1', 4 + 4 x 34, 4 layers
  Append(expected, LayerBytes("Walls", "01 00"));
  Append(expected, LayerBytes("Roof", "0A 00"));
  // "Old" was set up with state 3; deleting it put 4 in its place.
  Append(expected, LayerBytes("Old", "04 00"));
  // The name is cut to 31 characters, which leaves the last byte of the 32-byte field for the
  // closing zero.
  Append(expected, LayerBytes("A name far longer than thirty-o", "03 00"));
  EXPECT_EQ(streambytes::Written([&](TKuvFile* f) { return layers.WriteListe(f, 'CAL1'); }), expected);
}

TEST(LayerList, CorruptChunkLeavesTheListUnchanged)
{
  struct Case {
    const char* what;
    Bytes chunk;
    std::int16_t code;
  };
  // The length 70, hex 46, is right for two layers (4 + 2 x 34), but the data ends after the
  // second name, before its word.
  Bytes cutRecord = Hex("46 00 00 00  02 00 00 00");  // two layers announced, 1.5 present
  Append(cutRecord, LayerBytes("Walls", "01 00"));
  Append(cutRecord, NameBytes("Roof", 32));
  // The single layer is complete here. Just the length of 255 is wrong, as 38 bytes follow it, so
  // this case fails on the length alone.
  Bytes longLength = Hex("FF 00 00 00  01 00 00 00");
  Append(longLength, LayerBytes("Walls", "01 00"));
  const Case cases[] = {
      {"record cut short", cutRecord, platform::kFileEndOfFile},
      {"length beyond the file", longLength, platform::kFileEndOfFile},
      {"no count", Hex("04 00"), platform::kFileEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LCalque layers;
    InitList(layers);
    // The list holds a layer beforehand, to show that a failed read neither empties it nor leaves
    // part of the chunk in it.
    AddLayers(layers, {{"Kept", 2, true, false}});
    EXPECT_EQ(streambytes::ReadFrom(c.chunk, [&](TKuvFile* f) { return layers.ReadListe(f); }), c.code);
    ASSERT_EQ(layers.GetNbElem(), 1u);
    LayerState kept = StateOf(layers, 1);
    EXPECT_EQ(kept.name, "Kept");
    EXPECT_EQ(kept.state, 2);
  }
}

class LayerListDialogs : public WithMessages {};

TEST_F(LayerListDialogs, NewLayerReusesFirstDeletedSlotAndCompactionCutsOnlyTheEnd)
{
  LCalque layers;
  InitList(layers);
  AddLayers(layers, {{"L1", 1, true, false},
                     {"L2", 1, true, true},
                     {"L3", 1, true, false},
                     {"L4", 1, true, false},
                     {"L5", 1, true, true}});
  ScriptedListeDialogs dialogs;

  // Layers 2 and 5 are deleted and the first of them is taken. The suggested name is built from
  // the slot's id, and the scripted dialog accepts it since no other name has been set.
  EXPECT_EQ(layers.DialAdd(), 2u);
  ASSERT_EQ(dialogs.namesShown.size(), 1u);
  EXPECT_EQ(dialogs.namesShown[0], "Layer 2");
  LayerState reused = StateOf(layers, 2);
  EXPECT_EQ(reused.name, "Layer 2");
  EXPECT_EQ(reused.state, 1);
  EXPECT_TRUE(reused.listed);
  EXPECT_FALSE(reused.deleted);
  // Reusing a slot leaves the number of layers as it was.
  EXPECT_EQ(layers.GetNbElem(), 5u);
  EXPECT_TRUE(layers.IsModified());

  // L5, deleted and last, is dropped, taking the count from 5 to 4. L3 and L4 keep their ids.
  EXPECT_EQ(layers.Compacter(), 0u);
  ASSERT_EQ(layers.GetNbElem(), 4u);
  EXPECT_EQ(NameAt(layers, 3), "L3");
  EXPECT_EQ(NameAt(layers, 4), "L4");

  dialogs.name = "Furniture";
  // No deleted slot is left, so the layer is appended as number 5. The suggestion is again made
  // from the id, and the name typed in the dialog replaces it.
  EXPECT_EQ(layers.DialAdd(), 5u);
  EXPECT_EQ(dialogs.namesShown.back(), "Layer 5");
  EXPECT_EQ(NameAt(layers, 5), "Furniture");
}

TEST_F(LayerListDialogs, NewLayerRefusedWhenNotConfirmedOrNameTaken)
{
  LCalque layers;
  InitList(layers);
  AddLayers(layers, {{"L1", 1, true, false}, {"Gone", 1, true, true}});

  // No widget kit registered: the dialog is not confirmed.
  EXPECT_EQ(layers.DialAdd(), 0u);

  // From its construction on, this object answers the naming dialog. A dialog that is not
  // confirmed has the same result, 0, as having none.
  ScriptedListeDialogs dialogs;
  dialogs.confirm = false;
  EXPECT_EQ(layers.DialAdd(), 0u);

  ScriptedDialogServer questions;
  dialogs.confirm = true;
  dialogs.name = "L1";
  // "L1" belongs to a live layer, so even a confirmed dialog adds nothing; the user gets one
  // message instead.
  EXPECT_EQ(layers.DialAdd(), 0u);
  ASSERT_EQ(questions.asked.size(), 1u);
  EXPECT_EQ(questions.asked[0].text, GetKuvMessage(222));

  EXPECT_EQ(layers.GetNbElem(), 2u);
  // None of the refused attempts touched slot 2: it is taken over once a name has been accepted,
  // not before.
  EXPECT_TRUE(StateOf(layers, 2).deleted);

  // A deleted layer's name is free again.
  dialogs.name = "Gone";
  EXPECT_EQ(layers.DialAdd(), 2u);
  EXPECT_FALSE(StateOf(layers, 2).deleted);
}

TEST(LayerRecord, DeletingRefusedWhileElementsLieOnIt)
{
  ECalque layer;
  // A size total above 0 means that elements lie on the layer. Effacer then returns 0 and changes
  // nothing; at 0 it returns 1 and the layer can no longer be shown.
  layer.SetTailleTotale(120);
  EXPECT_EQ(layer.Effacer(), 0);
  EXPECT_FALSE(layer.EstEffacable());
  layer.SetTailleTotale(0);
  EXPECT_EQ(layer.Effacer(), 1);
  EXPECT_TRUE(layer.EstEffacable());
  EXPECT_FALSE(layer.EstAffichable());
}

TEST(LayerList, CarriedOverLayerJoinsByNameOrIsAppended)
{
  LCalque layers;
  InitList(layers);
  AddLayers(layers, {{"Walls", 1, true, false}, {"Old", 1, true, true}});

  struct Case {
    const char* name;
    std::int16_t state;
    std::uint32_t id;
  };
  // The list starts with two layers, so appended ones get ids 3 and 4. Unlike DialAdd, AddElem
  // does not refill the deleted slot 2.
  const Case cases[] = {
      {"Walls", 3, 1},  // same name: the existing layer, unchanged
      {"walls", 2, 3},  // names compare with their case
      {"Old", 2, 4},    // a deleted layer does not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ECalque other;
    other.SetName(c.name);
    other.SetState(c.state);
    // Unlisted and with a size of 99, so the checks below can tell what is carried over: an
    // appended layer takes the name and the state, but starts listed and with a size total of 0.
    other.Affichable(0);
    other.SetTailleTotale(99);
    EXPECT_EQ(layers.AddElem(other), c.id);
  }
  // "Walls" was offered with state 3, and the existing layer keeps its 1.
  EXPECT_EQ(StateOf(layers, 1).state, 1);
  auto* added = static_cast<ECalque*>(layers.GetElement(4));
  EXPECT_EQ(NameOf(*added), "Old");
  EXPECT_EQ(added->GetState(), 2);
  EXPECT_TRUE(added->IsListed());
  EXPECT_EQ(added->GetTailleTotale(), 0u);
  layers.Unlock();
}

TEST(LayerList, SizeTotalsSortAsRightAlignedText)
{
  ECalque layer;
  layer.SetName("Walls");
  layer.SetTailleTotale(1234);
  char text[256];
  // The second argument selects the sort key: 4 is the size total, padded on the left to 12
  // characters, and 1 is the name. The padding makes text order agree with number order; without
  // it "1234" would sort before "7".
  layer.GetNameForTri(text, 4);
  EXPECT_STREQ(text, "        1234");
  layer.GetNameForTri(text, 1);
  EXPECT_STREQ(text, "Walls");

  LCalque layers;
  InitList(layers);
  AddLayers(layers, {{"a", 1, true, false}, {"b", 1, true, false}, {"c", 1, true, false}, {"d", 1, false, false}});
  // Sizes for a, b, c and d in turn. Sorted by size they give b (7), c (12), a (1234). d has the
  // smallest size but is unlisted.
  const std::uint32_t sizes[] = {1234, 7, 12, 1};
  for (std::uint32_t id = 1; id <= 4; ++id)
    static_cast<ECalque*>(layers.GetElement(id))->SetTailleTotale(sizes[id - 1]);
  layers.Unlock();

  layers.Trier(4);
  EXPECT_EQ(NameOf(*layers.GetElementTrier(1)), "b");
  EXPECT_EQ(NameOf(*layers.GetElementTrier(2)), "c");
  EXPECT_EQ(NameOf(*layers.GetElementTrier(3)), "a");
  layers.Unlock();
  EXPECT_EQ(layers.GetNbElemTrier(), 3u);  // the unlisted layer has no place
}

// Presets

namespace {

// A preset built in storage with room for `room` states, as a list reserves it.
class PresetStorage {
public:
  // The states lie behind the object in the same block, so its size depends on how many there are.
  // 64-bit words keep the block aligned, and dividing by 8 and adding 1 rounds up: 41 bytes would
  // take 6 words.
  explicit PresetStorage(std::uint32_t room) : fBytes(EReglageCalque::SizeFor(room) / 8 + 1)
  {
    fPreset = new (fBytes.data()) EReglageCalque;
    // The record learns from these sizes how many states fit behind it. Without them it holds
    // none, as the bare preset further down shows.
    fPreset->SetTaille(EReglageCalque::SizeFor(room));
    fPreset->SetTailleMax(EReglageCalque::SizeFor(room));
  }
  // The object was built in place, so its destructor has to be called by hand; the vector then
  // frees the memory.
  ~PresetStorage() { fPreset->~EReglageCalque(); }
  // A copy would point into the block of the original, and the preset would be destroyed twice.
  PresetStorage(const PresetStorage&) = delete;
  PresetStorage& operator=(const PresetStorage&) = delete;

  EReglageCalque& operator*() { return *fPreset; }
  EReglageCalque* operator->() { return fPreset; }

private:
  // Must keep its size while the preset lives, since fPreset points into it.
  std::vector<std::uint64_t> fBytes;
  EReglageCalque* fPreset;
};

// Positions count from 1. GetCalquePos gives a pointer to the stored state, and null for 0 or a
// position past the last.
std::vector<std::int16_t> StatesOf(EReglageCalque& preset)
{
  std::vector<std::int16_t> states;
  for (std::uint32_t i = 1; i <= preset.GetNbCalques(); ++i)
    states.push_back(*preset.GetCalquePos(i));
  return states;
}

}  // namespace

TEST(LayerPreset, RecordsStatesAndAppliesThemBack)
{
  LCalque layers;
  InitList(layers);
  AddLayers(layers, {{"L1", 1, true, false}, {"L2", 2, false, false}, {"L3", 3, true, false}});

  PresetStorage preset(3);
  ASSERT_EQ(preset->IEReglageCalque("Day", &layers), 0);
  // Each state is kept in the form of the layer word: L2 has state 2 and is unlisted, so 2 + 8 =
  // 10.
  EXPECT_EQ(StatesOf(*preset), (std::vector<std::int16_t>{1, 10, 3}));
  EXPECT_EQ(preset->GetTaille(), EReglageCalque::SizeFor(3));
  EXPECT_EQ(preset->GetCalquePos(0), nullptr);
  EXPECT_EQ(preset->GetCalquePos(4), nullptr);

  // Two layers made after the preset; the first three changed since.
  AddLayers(layers, {{"L4", 1, true, false}, {"L5", 2, false, false}});
  // All three get state 2 and are listed, so the recorded values can come back just by applying
  // the preset.
  for (std::uint32_t id = 1; id <= 3; ++id) {
    auto* layer = static_cast<ECalque*>(layers.GetElement(id));
    layer->SetState(2);
    layer->Affichable(1);
  }
  layers.Unlock();

  // GetState works on the layers: it writes the recorded states and listings into them. L4 and L5,
  // which the preset does not know, are set to state 3 and listed, even though L5 had state 2 and
  // was unlisted.
  preset->GetState(&layers);
  const LayerSetup expected[] = {{"L1", 1, true, false},
                                {"L2", 2, false, false},
                                {"L3", 3, true, false},
                                {"L4", 3, true, false},
                                {"L5", 3, true, false}};
  for (std::uint32_t id = 1; id <= 5; ++id) {
    SCOPED_TRACE(id);
    LayerState got = StateOf(layers, id);
    EXPECT_EQ(got.state, expected[id - 1].state);
    EXPECT_EQ(got.listed, expected[id - 1].listed);
  }
}

TEST(LayerPreset, LayerDeletedWhenRecordedKeepsItsStateWhenApplied)
{
  // Layer 2 was deleted (read back with the deleted word) when the preset was made, and its slot
  // was reused since: the preset must not turn the live layer into a deleted one.
  LCalque layers;
  InitList(layers);
  AddLayers(layers, {{"L1", 1, true, false}, {"Gone", 4, true, true}});
  PresetStorage preset(2);
  ASSERT_EQ(preset->IEReglageCalque("Night", &layers), 0);
  // The deleted layer is recorded with its 4, so the value is in the preset and has to be passed
  // over when it is applied.
  EXPECT_EQ(StatesOf(*preset), (std::vector<std::int16_t>{1, 4}));

  auto* reused = static_cast<ECalque*>(layers.GetElement(2));
  ECalque fresh;
  fresh.SetName("New");
  // Copying a fresh layer over the slot makes it live again under the same id, with state 1.
  reused->CopyFrom(fresh);
  layers.Unlock();

  preset->GetState(&layers);
  LayerState got = StateOf(layers, 2);
  EXPECT_EQ(got.state, 1);
  EXPECT_FALSE(got.deleted);
  Bytes written = streambytes::Written([&](TKuvFile* f) { return layers.WriteListe(f, 'CAL1'); });
  // Layer 2 is the last record, so the last two bytes are its word. 04 00 here would mean that it
  // was saved as deleted.
  EXPECT_EQ(Bytes(written.end() - 2, written.end()), Hex("01 00"));
}

TEST(LayerPreset, RefusesMoreLayersThanItsRecordHolds)
{
  LCalque layers;
  InitList(layers);
  AddLayers(layers, {{"L1", 1, true, false}, {"L2", 1, true, false}, {"L3", 1, true, false}});
  // Room for two states against three layers. The refusal comes before any change: the name, the
  // count of 0 and the room stay as they were.
  PresetStorage preset(2);
  preset->SetName("Before");
  EXPECT_EQ(preset->IEReglageCalque("After", &layers), EReglageCalque::kNoRoom);
  EXPECT_EQ(preset->GetNbCalques(), 0u);
  EXPECT_EQ(NameOf(*preset), "Before");
  EXPECT_EQ(preset->GetTailleMax(), EReglageCalque::SizeFor(2));

  // A preset built without reserved room holds no state at all.
  EReglageCalque bare;
  EXPECT_EQ(bare.IEReglageCalque("Bare", &layers), EReglageCalque::kNoRoom);
}

TEST(LayerPreset, EmptyNameShowsAsUnnamed)
{
  EReglageCalque preset;
  // The text stands in for an empty name when the name is asked for; it is not stored.
  EXPECT_EQ(NameOf(preset), "UnNamed Layer Setting");
  preset.SetName("Day");
  EXPECT_EQ(NameOf(preset), "Day");
  // A preset returns 0 here and still reports that it can be removed, so the result does not mean
  // refusal as it does for a layer.
  EXPECT_EQ(preset.Effacer(), 0);
  EXPECT_TRUE(preset.EstEffacable());
}

TEST(LayerPresetList, ReadsHandMadeChunk)
{
  // After the tag: length 4 + (36 + 2 x 3) + (36 + 0), count 2.
  Bytes chunk = Hex("52 00 00 00  02 00 00 00");
  // A preset takes 32 bytes of name, 4 of count and 2 for each state; here the count is 3 and the
  // states are 1, 10 and 3.
  Append(chunk, Hex("44 61 79 00 00 00 00 00 00 00 00 00 00 00 00 00 "  // "Day"
                    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
                    "03 00 00 00  01 00  0A 00  03 00"));
  Append(chunk, NameBytes("", 32));
  Append(chunk, Hex("00 00 00 00"));

  LReglageCalque presets;
  InitList(presets);
  ASSERT_EQ(streambytes::ReadFrom(chunk, [&](TKuvFile* f) { return presets.ReadListe(f); }), 0);
  ASSERT_EQ(presets.GetNbElem(), 2u);
  auto* day = static_cast<EReglageCalque*>(presets.GetElement(1));
  EXPECT_EQ(NameOf(*day), "Day");
  EXPECT_EQ(StatesOf(*day), (std::vector<std::int16_t>{1, 10, 3}));
  EXPECT_EQ(day->GetTaille(), EReglageCalque::SizeFor(3));
  auto* unnamed = static_cast<EReglageCalque*>(presets.GetElement(2));
  EXPECT_EQ(NameOf(*unnamed), "UnNamed Layer Setting");
  EXPECT_EQ(unnamed->GetNbCalques(), 0u);
  presets.Unlock();

  Bytes written = streambytes::Written([&](TKuvFile* f) { return presets.WriteListe(f, 'RCAL'); });
  // The tag 'RCAL' low byte first, then the same bytes as read. The second preset therefore goes
  // back with an empty name field, not with the text shown for it.
  Bytes expected = Hex("4C 41 43 52");
  Append(expected, chunk);
  EXPECT_EQ(written, expected);
}

TEST(LayerPresetList, CorruptChunkLeavesTheListUnchanged)
{
  struct Case {
    const char* what;
    Bytes chunk;
    std::int16_t code;
  };
  // One preset claiming 32 001 states, its chunk long enough to hold them.
  Bytes tooMany = Hex("2A FA 00 00  01 00 00 00");  // 4 + 36 + 64 002 bytes
  Append(tooMany, NameBytes("Big", 32));
  Append(tooMany, Hex("01 7D 00 00"));
  // The states are really there and the length fits, so the refusal is due to the count of 32 001
  // and not to missing data.
  tooMany.resize(tooMany.size() + 2 * 32001, 0);
  // The length 42 matches what follows it: 4 + 32 + 4 + 2. Just the count of three is wrong, as it
  // asks for 6 bytes of states where 2 are left.
  Bytes cutStates = Hex("2A 00 00 00  01 00 00 00");  // three states announced, one present
  Append(cutStates, NameBytes("Cut", 32));
  Append(cutStates, Hex("03 00 00 00  01 00"));
  const Case cases[] = {
      {"more states than a preset holds", tooMany, EReglageCalque::kNoRoom},
      {"states cut short", cutStates, platform::kFileEndOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LReglageCalque presets;
    InitList(presets);
    // A record is added in steps: reserve room in the list, build the object there, fill it, then
    // make it an element with AjouterNouveau, which returns its id. No state is needed, so the
    // room is for 0.
    void* place = presets.GetNouveau(EReglageCalque::SizeFor(0));
    ASSERT_NE(place, nullptr);
    new (place) EReglageCalque;
    static_cast<EReglageCalque*>(place)->SetName("Kept");
    ASSERT_EQ(presets.AjouterNouveau(), 1u);
    EXPECT_EQ(streambytes::ReadFrom(c.chunk, [&](TKuvFile* f) { return presets.ReadListe(f); }), c.code);
    ASSERT_EQ(presets.GetNbElem(), 1u);
    EXPECT_EQ(NameAt(presets, 1), "Kept");
  }
}

TEST(LayerPresetList, NewPresetJoinsWhenTheUserNamesIt)
{
  LCalque layers;
  InitList(layers);
  AddLayers(layers, {{"L1", 3, true, false}, {"L2", 2, false, false}});
  LReglageCalque presets;
  InitList(presets);

  // The result is 1 whether or not a preset was added, so the number of elements is what tells the
  // cases apart.
  EXPECT_EQ(presets.AddNewLCalque(&layers), 1);  // no widget kit: nothing added
  EXPECT_EQ(presets.GetNbElem(), 0u);

  ScriptedListeDialogs dialogs;
  dialogs.confirm = false;
  EXPECT_EQ(presets.AddNewLCalque(&layers), 1);
  EXPECT_EQ(presets.GetNbElem(), 0u);

  dialogs.confirm = true;
  dialogs.name = "Evening";
  EXPECT_EQ(presets.AddNewLCalque(&layers), 1);
  ASSERT_EQ(presets.GetNbElem(), 1u);
  // The new preset has no name when the dialog opens, so the user is shown the text for an empty
  // one.
  EXPECT_EQ(dialogs.namesShown.back(), "UnNamed Layer Setting");
  auto* preset = static_cast<EReglageCalque*>(presets.GetElement(1));
  EXPECT_EQ(NameOf(*preset), "Evening");
  // L1 gives 3, and L2, state 2 and unlisted, gives 2 + 8 = 10.
  EXPECT_EQ(StatesOf(*preset), (std::vector<std::int16_t>{3, 10}));
  presets.Unlock();
}
