// The resources of the widget tests: the program's two palette window templates, its layer rename
// dialog and palettes laid out for the tests. This table stands in for the program's embedded one,
// which the test program then does not link.
#include "platform/system/EmbeddedResources.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

namespace {

// The program's templates 1006 and 1007 (resources/views/1006.txt and 1007.txt).
constexpr std::string_view kPaletteTemplate = "PalKuV size=40,40\n";
constexpr std::string_view kPopupTemplate = "PalKuV size=40,40 flags=borderless,noclose\n";

// A tool palette: a row of buttons, the second a group button offering palette 1003.
constexpr std::string_view kToolPalette = R"(TView size=60,100
{
  TPictButton id='b100' loc=4,4 size=24,24 pict=1000
  TPictButton id='b103' loc=4,28 size=24,24 pict=1100 ref=1003
  TPictDiamond id='diam' loc=4,52 size=24,24 pict=3000
}
)";

// A parameter palette: a button row, controls below it and a folding part in 'base'.
constexpr std::string_view kParameterPalette = R"(TView size=120,140
{
  TPictButton id='b110' loc=3,5 size=20,20 pict=1100
  TPictButton id='b112' loc=3,25 size=20,20 pict=1122
  TPictButtonState id='stat' loc=3,45 size=20,20 pict=1119
  TEditText id='edit' loc=40,10 size=16,60
  TCheckBox id='chek' loc=60,10 size=16,100 title="On"
  TStaticText id='hide' loc=90,10 size=16,200 flags=hidden
  TView id='base' loc=80,10 size=20,40
  {
    TestTriangle id='tri1' loc=0,0 size=12,12 value=1
    TDisclosureTriangle id='tri2' loc=0,20 size=12,12 value=1
  }
}
)";

// A palette of controls only.
constexpr std::string_view kPaletteWithoutButtons = R"(TView size=50,50
{
  TCheckBox id='chek' loc=10,10 size=16,80 title="On"
}
)";

// A palette whose controls cannot be read.
constexpr std::string_view kBrokenPalette = "TView size=10,10 {\n";

// The document window of the tests.
constexpr std::string_view kDocumentWindow = R"(TestDocumentWindow id='WIND' loc=100,100 size=200,300
{
  TView id='VKUV' size=160,300
  TPictButton id='b251' loc=170,4 size=20,20 pict=31025
  TPictButton id='b252' loc=170,24 size=20,20 pict=31027
  TPictButton id='b253' loc=170,44 size=20,20 pict=31039
  TPictButton id='b254' loc=170,64 size=20,20 pict=31026
  TPictButton id='b255' loc=170,84 size=20,20 pict=1000
  BSmallIcon id='icon' loc=170,104 size=16,16 icon=2001
}
)";

// The pickers' pop-up window (resources/views/1005.txt).
constexpr std::string_view kPickerPopup = "TWindow size=10,10 flags=borderless,noclose\n";

// A colour table of 256 entries laid out as the program's: a 6 x 6 x 6 cube from white to black,
// the dark primaries and secondaries, then greys.
std::string MakeColourTable()
{
  static constexpr unsigned kLevels[6] = {0xFFFF, 0xCCCC, 0x9999, 0x6666, 0x3333, 0x0000};
  std::string text;
  char line[64];
  auto add = [&](int n, unsigned r, unsigned g, unsigned b) {
    std::snprintf(line, sizeof line, "%d %04X %04X %04X\n", n, r, g, b);
    text += line;
  };
  int n = 0;
  for (unsigned r : kLevels)
    for (unsigned g : kLevels)
      for (unsigned b : kLevels)
        add(n++, r, g, b);
  for (unsigned rgb : {0x001u, 0x010u, 0x011u, 0x100u, 0x101u, 0x110u})
    add(n++, (rgb >> 8) * 0xBBBB, ((rgb >> 4) & 1) * 0xBBBB, (rgb & 1) * 0xBBBB);
  for (unsigned grey = 0x0808; n < 256; grey += 0x0707)
    add(n++, grey, grey, grey);
  return text;
}

const std::string& ColourTable()
{
  static const std::string table = MakeColourTable();
  return table;
}

// The layer rename dialog (resources/views/1042.txt).
constexpr std::string_view kLayerNameDialog = R"(TWindow id=1042 size=100,300 title="Layer name" default='okok' cancel='cncl' flags=modal,noclose
{
  'btbv' id='bord' loc=14,80 size=24,204
  {
    BEditVal id='name' loc=2,2 size=20,200 maxlen=31
  }
  TButton id='cncl' loc=62,108 size=24,88 title="Cancel" flags=dismiss
  TButton id='okok' loc=62,204 size=24,88 title="OK" flags=dismiss
}
)";

const unsigned char* Bytes(std::string_view text)
{
  return reinterpret_cast<const unsigned char*>(text.data());
}

const EmbeddedResource kViews[] = {
    {"View", 1005, Bytes(kPickerPopup), kPickerPopup.size()},
    {"View", 1000, Bytes(kDocumentWindow), kDocumentWindow.size()},
    {"View", 1001, Bytes(kToolPalette), kToolPalette.size()},
    {"View", 1003, Bytes(kParameterPalette), kParameterPalette.size()},
    {"View", 1006, Bytes(kPaletteTemplate), kPaletteTemplate.size()},
    {"View", 1007, Bytes(kPopupTemplate), kPopupTemplate.size()},
    {"View", 1015, Bytes(kParameterPalette), kParameterPalette.size()},
    {"View", 1020, Bytes(kPaletteWithoutButtons), kPaletteWithoutButtons.size()},
    {"View", 1030, Bytes(kBrokenPalette), kBrokenPalette.size()},
    {"View", 1042, Bytes(kLayerNameDialog), kLayerNameDialog.size()},
};

}  // namespace

std::span<const EmbeddedResource> EmbeddedResourceTable()
{
  static const std::vector<EmbeddedResource> table = [] {
    std::vector<EmbeddedResource> all(std::begin(kViews), std::end(kViews));
    all.push_back({"clut", 8, Bytes(ColourTable()), ColourTable().size()});
    return all;
  }();
  return table;
}

}  // namespace platform
