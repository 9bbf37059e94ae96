// The palette table, the palette builder that runs it, and the shared pop-up kinds.
#include "ui/palettes/PaletteTable.h"

#include "database/BaseDD.h"
#include "database/Calque.h"
#include "database/Param.h"
#include "database/Preference.h"
#include "foundation/Messages.h"
#include "platform/system/Registration.h"
#include "shell/TKuvDoc.h"
#include "widgets/BItems.h"
#include "widgets/BPopMenu.h"
#include "widgets/PalKuV.h"
#include "widgets/WidgetHost.h"

#include <algorithm>
#include <array>
#include <cstdio>

// Turns a palette number into bound controls and a title, and gives the builders helpers for the
// pop-ups they share. The widget kit reaches BuildPalette through the registered builder object;
// the number is looked up in a sorted constant table, the row's member function runs on the
// palette, and the title is set last. This structure holds the shared pop-ups' callbacks and is
// read at the moment a pop-up is bound, so it must be filled before palettes are built for their
// actions to work.
SharedPaletteActions gSharedPaletteActions;

namespace {

// Rows must stay in increasing order of identifier, because FindPaletteRow searches by halves; a
// row out of place could no longer be found. A row with a null builder gets a title only.
constexpr std::array kPalettes{
    PaletteRow{1001, nullptr, 352},
    PaletteRow{1003, &PalKuV::InitPalBloc, 355},
    PaletteRow{1004, &PalKuV::InitPalOuv, 356},
    PaletteRow{1008, &PalKuV::InitPalRaccord, 362},
    PaletteRow{1010, &PalKuV::InitPalSel, 357},
    PaletteRow{1012, &PalKuV::InitPalSeg, 359},
    PaletteRow{1013, &PalKuV::InitPalCer, 360},
    PaletteRow{1014, &PalKuV::InitPalCot, 361},
    PaletteRow{1015, &PalKuV::InitPalGreen, 365},
    PaletteRow{1017, nullptr, 353},
    PaletteRow{1018, &PalKuV::InitPalDeformerBloc, 366},
    PaletteRow{1019, &PalKuV::InitPalProj, 367},
    PaletteRow{1020, nullptr, 368},
    PaletteRow{1021, &PalKuV::InitPalAcc, 369},
    PaletteRow{1022, &PalKuV::InitPalHui, 370},
    PaletteRow{1023, &PalKuV::InitPalTexte, 364},
    PaletteRow{1025, &PalKuV::InitPalRot, 371},
    PaletteRow{1026, &PalKuV::InitPalSel2, 358},
    PaletteRow{1039, &PalKuV::InitPalAcc2D, 372},
    PaletteRow{1047, &PalKuV::InitPalPntB, 373},
    PaletteRow{1048, &PalKuV::InitPalContour, 374},
    PaletteRow{1064, &PalKuV::InitPalRaccordSeg, 363},
    PaletteRow{1065, &PalKuV::InitPalSelCrit, 376},
    PaletteRow{1068, &PalKuV::InitPalOpenGL, 375},
    PaletteRow{1077, nullptr, 377},
};

class TableBuilder final : public PaletteBuilder {
public:
  void InitPalKuV(PalKuV& palette, std::int16_t number) override { BuildPalette(palette, number); }
};

// The layer pop-up's first item: general message 205, copied when first needed.
const char* LayerFirstItem()
{
  // Static, so that the pointer returned stays valid after the call. A message longer than the
  // buffer is cut, and the text is always terminated.
  static char text[kMessageLineSize];
  std::snprintf(text, sizeof text, "%s", GetKuvMessage(205));
  return text;
}

}  // namespace

std::span<const PaletteRow> PaletteTable()
{
  return kPalettes;
}

const PaletteRow* FindPaletteRow(std::int16_t id)
{
  // The search stops at the first identifier not below the wanted one, so equality must still be
  // tested: 1002 lands on row 1003 and gives null, while 1078 reaches the end and gives null as
  // well.
  auto it = std::lower_bound(kPalettes.begin(), kPalettes.end(), id,
                             [](const PaletteRow& row, std::int16_t wanted) { return row.id < wanted; });
  return it != kPalettes.end() && it->id == id ? &*it : nullptr;
}

void BuildPalette(PalKuV& palette, std::int16_t number)
{
  if (number < kFirstPalette || number > kLastPalette)
    return;
  const PaletteRow* row = FindPaletteRow(number);
  if (row == nullptr)
    return;
  // The title is set even without a builder: palette 1001 binds nothing here and only receives
  // message 352.
  if (row->builder != nullptr)
    (palette.*row->builder)();
  palette.SetTitle(GetKuvMessage(row->titleMessage));
}

void RegisterPaletteTable()
{
  // The registration keeps the object's address, so the builder must outlive this call.
  static TableBuilder builder;
  platform::Registration<PaletteBuilder>::Set(&builder);
}

TKuvDoc* PaletteDocument(const PalKuV& palette)
{
  // The cast gives null both for a palette without a document and for a document of another class.
  return dynamic_cast<TKuvDoc*>(palette.GetDocument());
}

PreferenceDoc* PalettePreferences(const PalKuV& palette)
{
  TKuvDoc* doc = PaletteDocument(palette);
  return doc != nullptr ? doc->GetPreferences() : nullptr;
}

void BindLayerPopup(platform::TView* palette, TKuvDoc& doc, ElemParam& record)
{
  // The document must have a base, as it is used here without a test; the same holds for the other
  // pop-up helpers. The record is passed along so that the callback can tell which element's layer
  // is edited.
  IPopMenu(palette, 'lmnu', &record.fLayer, doc.GetBase()->GetListeCalque(), 0, LayerFirstItem(),
           gSharedPaletteActions.editDestination, reinterpret_cast<char*>(&record));
}

void BindJunctionLayerPopup(platform::TView* palette, TKuvDoc& doc, ElemParam& record)
{
  IPopMenu(palette, 'lmnu', &record.fLayer, doc.GetBase()->GetListeCalque(), 0, kNoFirtsItem, nullptr, nullptr);
}

void BindDimensionStylePopup(platform::TView* palette, platform::IdentifierType id, TKuvDoc& doc, EValue* field)
{
  IPopMenu(palette, id, field, doc.GetBase()->GetListeStyleCot(), 0, gNewAsFirtsItem,
           gSharedPaletteActions.addStyleCotation, nullptr);
}

void BindTextStylePopup(platform::TView* palette, platform::IdentifierType id, TKuvDoc& doc, EValue* field)
{
  IPopMenu(palette, id, field, doc.GetBase()->GetListeStyleTxt(), 1, gNewAsFirtsItem,
           gSharedPaletteActions.addStyleTexte, nullptr);
}

void BindHatchStylePopup(platform::TView* palette, platform::IdentifierType id, TKuvDoc& doc, EValue* field)
{
  IPopMenu(palette, id, field, doc.GetBase()->GetListeHachure(), 0, gNewAsFirtsItem,
           gSharedPaletteActions.addHachure, nullptr);
}
