// The dimension-style list: searches, additions, the default styles and the chunk reader.
#include "elements/drafting/SCotListe.h"

#include "elements/drafting/StyleAjout.h"
#include "elements/drafting/StyleCotation.h"
#include "foundation/TKuvFile.h"

namespace {

// The default styles of a new database, in identifier order; the radial, cumulative and angular
// dimension commands rely on these identifiers.
struct StyleDefaut {
  const char* name;
  std::int16_t ext1;
  std::int16_t ext2;
  std::uint16_t flags;
};
constexpr StyleDefaut kStylesDefaut[] = {
    {"Standard", 0, 1, 0x0},
    {"Standard w/ Ext", 0, 1, 0x1},
    {"Cumulative", 6, 1, 0x102},
    {"Cumulative w/Ext", 6, 1, 0x103},
    {"Internal Radius", 6, 1, 0x1100},
    {"External Radius", 0, 2, 0x1700},
    {"Internal Diameter", 0, 1, 0x1000},
    {"External Diameter", 0, 2, 0x1200},
    {"Angle", 1, 1, 0x1},
};
constexpr double kExtValDefaut = 15000.0;
// The sixth default text style.
constexpr std::uint32_t kStyleTexteDefaut = 6;

}  // namespace

SCotListe::~SCotListe()
{
  Unlock();
  Vider();
}

std::uint32_t SCotListe::AddStyleCotation(std::uint8_t search, const char* name, std::uint32_t textStyle,
                                          std::int16_t ext1, std::int16_t ext2, double extVal, std::uint16_t flags)
{
  const auto textIndex = static_cast<std::int16_t>(textStyle);
  std::uint32_t found = 0;
  if (search) {
    for (std::uint32_t id = 1; id <= GetNbElem() && found == 0; ++id) {
      auto* s = static_cast<StyleCotation*>(GetElement(id));
      if (!s->EstEffacable() && s->GetExt1Type() == ext1 && s->GetExt2Type() == ext2 && s->GetExtVal() == extVal &&
          s->GetFlags() == flags && s->GetStyleTexteIndex() == textIndex)
        found = id;
    }
  }
  if (found == 0) {
    found = AjouterStyle<StyleCotation>(*this, [&](StyleCotation& s) {
      s.SetStyleTexteIndex(textStyle);
      s.SetExt1Type(ext1);
      s.SetExt2Type(ext2);
      s.SetExtVal(extVal);
      s.SetFlags(flags);
      s.SetName(name);
    });
    if (found != 0)
      Modified(1);
  }
  Unlock();
  return found;
}

std::uint32_t SCotListe::AddElem(StyleCotation* style)
{
  if (!style)
    return 0;
  char name[StyleCotation::kTailleNom] = {};
  style->GetName(name);
  std::uint32_t found = GetNamedElementIndex(name, 1);
  if (found == 0) {
    // A copy taken first: the style may live in this list's own block, which the addition moves.
    StyleCotation copy;
    copy.IStyleCotation(*style);
    found = AjouterStyle<StyleCotation>(*this, [&](StyleCotation& s) { s.IStyleCotation(copy); });
    if (found != 0)
      Modified(1);
  }
  Unlock();
  return found;
}

StyleCotation* SCotListe::GetStyle(std::uint32_t id)
{
  auto* style = static_cast<StyleCotation*>(GetElement(id));
  return style && !style->EstEffacable() ? style : nullptr;
}

void SCotListe::AddStylesDefaut()
{
  for (const StyleDefaut& d : kStylesDefaut)
    AddStyleCotation(0, d.name, kStyleTexteDefaut, d.ext1, d.ext2, kExtValDefaut, d.flags);
}

std::int16_t SCotListe::ReadListe(TKuvFile* file)
{
  return ReadRecordsOf<StyleCotation>(file);
}
