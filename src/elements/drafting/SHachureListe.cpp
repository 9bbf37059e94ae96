// The hatch-style list: searches, additions, the default styles, the new-style command and the chunk
// reader.
#include "elements/drafting/SHachureListe.h"

#include "elements/drafting/StyleAjout.h"
#include "elements/drafting/StyleHachure.h"
#include "foundation/Fontes.h"
#include "foundation/Messages.h"
#include "foundation/TKuvFile.h"

#include <cstring>
#include <numbers>

namespace {

constexpr std::int16_t kMsgNomExistant = 222;

// The default styles of a new database, in identifier order.
struct StyleDefaut {
  const char* name;
  std::uint8_t kind;
  double angle;
  double step;
  std::int16_t colour;
  const char* text;
};
// On an empty list the row order sets the identifiers, so new rows belong at the end. Values
// without a column here keep the defaults of ValeursHachure.
constexpr StyleDefaut kStylesDefaut[] = {
    {"H45-100", StyleHachure::kHachure, std::numbers::pi / 4, 10000.0, 0, "A"},
    {"Solid Fill 1", StyleHachure::kBrosse, std::numbers::pi / 6, 10000.0, 0, "B"},
    {"H45-200", StyleHachure::kHachure, std::numbers::pi / 4, 20000.0, 6, "C"},
};

bool SameValues(StyleHachure const& s, ValeursHachure const& v)
{
  // Numbers are compared exactly, with no tolerance: a step of 10000.0 does not match 10000.001. A
  // null text counts as an empty one.
  for (std::uint32_t i = 0; i < StyleHachure::kNbValeurs; ++i)
    if (s.GetValeur(i) != v.values[i])
      return false;
  return s.GetAngle() == v.angle && s.GetKind() == v.kind && s.GetEspacement() == v.step &&
         s.GetDecalage() == v.offset && s.GetTexture() == v.texture && s.GetEpaisseur() == v.thickness &&
         s.GetCouleurStyle() == v.colour && s.GetBrosse() == v.brush &&
         std::strncmp(s.GetTexte(), v.text ? v.text : "", StyleHachure::kTailleTexte) == 0 &&
         s.GetValeurTexte() == v.value;
}

}  // namespace

SHachureListe::~SHachureListe()
{
  Unlock();
  Vider();
}

std::uint32_t SHachureListe::AddStyleHachure(std::uint8_t search, const char* name, ValeursHachure const& v)
{
  std::uint32_t found = 0;
  if (search)
    for (std::uint32_t id = 1; id <= GetNbElem() && found == 0; ++id)
      if (SameValues(*static_cast<StyleHachure*>(GetElement(id)), v))
        found = id;
  if (found == 0) {
    // The new style is filled inside the callback. The first calls receive a null name because
    // ITexte sets it, along with the text and the six values.
    found = AjouterStyle<StyleHachure>(*this, [&](StyleHachure& s) {
      s.IHachure(nullptr, v.angle, v.step, v.offset, v.texture, v.thickness, v.colour);
      s.SetBrosse(v.brush);
      s.IPatternVectorielle(nullptr, v.nbSegments, v.points);
      s.ITexte(name, v.text, v.value, v.values);
      s.SetKind(v.kind);
    });
    // The list is marked as modified when a style was really added; finding an existing one, or
    // running short of memory, leaves it unmarked.
    if (found != 0)
      Modified(1);
  }
  Unlock();
  return found;
}

std::uint32_t SHachureListe::AddElem(StyleHachure const* style)
{
  if (!style)
    return 0;
  // A copy taken first: the style may live in this list's own block, which the addition moves.
  StyleHachure copy;
  copy.IStyleHachure(*style);
  char name[StyleHachure::kTailleNom] = {};
  copy.GetName(name);
  // The match is by name alone, so a style with the same name but other values gives the existing
  // identifier and its values are not copied.
  std::uint32_t found = GetNamedElementIndex(name, 1);
  if (found == 0) {
    found = AjouterStyle<StyleHachure>(*this, [&](StyleHachure& s) { s.IStyleHachure(copy); });
    if (found != 0)
      Modified(1);
  }
  Unlock();
  return found;
}

StyleHachure* SHachureListe::GetStyle(std::uint32_t id)
{
  // The pointer leads into the list's own block, which an addition can move. Use it before adding
  // styles and unlock the list afterwards.
  auto* style = static_cast<StyleHachure*>(GetElement(id));
  return style && !style->EstEffacable() ? style : nullptr;
}

void SHachureListe::AddStylesDefaut()
{
  for (StyleDefaut const& d : kStylesDefaut) {
    ValeursHachure v;
    v.kind = d.kind;
    v.angle = d.angle;
    v.step = d.step;
    v.colour = ColorFromClut(d.colour);
    v.text = d.text;
    // Searching is off, so a row is added even if an equal style already exists; calling this
    // twice would duplicate the defaults.
    AddStyleHachure(0, d.name, v);
  }
}

std::uint32_t SHachureListe::DialAdd(TKuvDoc* doc)
{
  // The free slot is looked up before the dialog opens, but nothing is written to it until the
  // edit is confirmed and the name is accepted. A cancelled dialog, or none registered, leaves the
  // list unchanged.
  const std::uint32_t reused = FirstDeleted();
  StyleHachure edited;
  StyleHachureDialog* dialog = StyleHachureDialogRegistration::Get();
  if (!dialog || !dialog->Edit(doc, edited))
    return 0;
  const std::uint32_t existing = ExisteElem(&edited);
  // The lookup's lock is released before the question is shown and before an addition may move the
  // block.
  Unlock();
  if (existing != 0) {
    Question1(kMsgNomExistant);
    return 0;
  }
  std::uint32_t id = reused;
  if (reused == 0) {
    id = AjouterStyle<StyleHachure>(*this, [&](StyleHachure& s) { s.IStyleHachure(edited); });
  } else if (auto* slot = static_cast<StyleHachure*>(GetElement(reused))) {
    *slot = edited;
    // The assignment also replaced the slot's identifier with that of the edited style, so it is
    // set back. Whoever holds this number then reaches the new style.
    slot->SetID(reused);
  }
  Unlock();
  // Sorting comes after the style is stored, so that the new name takes part in it; the identifier
  // returned is the one obtained before the sort.
  if (id != 0) {
    Modified(1);
    Trier(3);
  }
  return id;
}

std::int16_t SHachureListe::ReadListe(TKuvFile* file)
{
  return LireStyles<StyleHachure>(*this, file);
}
