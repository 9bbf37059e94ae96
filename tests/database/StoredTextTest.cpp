// Names in documents are stored as Mac Roman: read from hand-made bytes, shown as UTF-16, written back
// unchanged.
#include "database/Calque.h"
#include "database/NamedListSupport.h"
#include "platform/system/Utf.h"

#include <gtest/gtest.h>

using streambytes::Append;
using streambytes::Bytes;
using streambytes::Hex;

TEST(StoredText, LayerNamesWithAccentsQuotesAndEllipsisComeBackByteForByte)
{
  // 'CAL1', length 4 + 2 x 34, two layers: “Süd” Straße ø… and Façade ‘A’.
  Bytes chunk = Hex("31 4C 41 43  48 00 00 00  02 00 00 00");
  Append(chunk, Hex("D2 53 9F 64 D3 20 53 74 72 61 A7 65 20 BF C9 00 "
                    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  01 00"));
  Append(chunk, Hex("46 61 8D 61 64 65 20 D4 41 D5 00 00 00 00 00 00 "
                    "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00  02 00"));
  const std::u16string shown[] = {u"\u201CS\u00FCd\u201D Stra\u00DFe \u00F8\u2026", u"Fa\u00E7ade \u2018A\u2019"};

  LCalque layers;
  ASSERT_EQ(layers.IListe('CAL1', nullptr, 0), 0);
  Bytes body(chunk.begin() + 4, chunk.end());
  ASSERT_EQ(streambytes::ReadFrom(body, [&](TKuvFile* f) { return layers.ReadListe(f); }), 0);
  ASSERT_EQ(layers.GetNbElem(), 2u);
  for (std::uint32_t id = 1; id <= 2; ++id) {
    ElemListe* layer = layers.GetElement(id);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(platform::MacRomanToUtf16(NameOf(*layer)), shown[id - 1]) << id;
    layers.Unlock();
  }
  EXPECT_EQ(streambytes::Written([&](TKuvFile* f) { return layers.WriteListe(f, 'CAL1'); }), chunk);
}
