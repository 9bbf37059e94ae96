// The text-style list: searches, additions, the default styles and the chunk reader.
#include "elements/drafting/STxtListe.h"

#include "database/BaseDD.h"
#include "database/StyleListes.h"
#include "elements/drafting/SCotListe.h"
#include "elements/drafting/SHachureListe.h"
#include "elements/drafting/StyleAjout.h"
#include "drawing/StyleTexte.h"
#include "foundation/TKuvFile.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

// The database's text, dimension and hatch styles, made for it at its start.
class TextStyleLists : public StyleListFactory {
public:
  Liste* NewListeStyleTxt(BaseDD* owner, std::int16_t& err) override
  {
    // The nothrow form gives null when memory is short, so the null test below is the failure
    // path; err is left as it was in that case.
    auto* list = new (std::nothrow) STxtListe;
    if (!list)
      return nullptr;
    // IListe gives the list its type, owner and block size, so it comes before the first style is
    // added. Its code is OR-ed into err, which keeps an error the caller already had.
    err |= list->IListe(STxtListe::kType, owner, STxtListe::kTailleBloc);
    list->AddStylesDefaut();
    return list;
  }
  Liste* NewListeStyleCot(BaseDD* owner, std::int16_t& err) override
  {
    auto* list = new (std::nothrow) SCotListe;
    if (!list)
      return nullptr;
    err |= list->IListe(SCotListe::kType, owner, SCotListe::kTailleBloc);
    list->AddStylesDefaut();
    return list;
  }
  Liste* NewListeStyleHachure(BaseDD* owner, std::int16_t& err) override
  {
    auto* list = new (std::nothrow) SHachureListe;
    if (!list)
      return nullptr;
    err |= list->IListe(SHachureListe::kType, owner, SHachureListe::kTailleBloc);
    list->AddStylesDefaut();
    return list;
  }
};

// The style's values, the name and the platform aside, equal these.
bool SameValues(const StyleTexte& s, double height, double pitch, double ratio, std::int16_t face,
                std::int16_t attach, std::int16_t frame)
{
  // The doubles are compared exactly, with no tolerance: a height of 2540.0001 does not match
  // 2540.
  return s.GetHauteurTexte() == height && s.GetInterligne() == pitch && s.GetLargeurSurHauteur() == ratio &&
         s.GetFace() == face && s.GetAttachPt() == attach && s.GetTypeEncadrement() == frame;
}

}  // namespace

STxtListe::~STxtListe()
{
  // Lookups such as GetStyle leave the list locked, so the lock is released before the contents
  // are emptied.
  Unlock();
  Vider();
}

std::uint32_t STxtListe::AddStyleTexte(std::uint8_t search, const char* name, double height, double pitch, double ratio,
                                       std::int16_t face, std::int16_t attach, std::int16_t frame, const char* mac,
                                       const char* dos)
{
  std::uint32_t found = 0;
  if (search) {
    for (std::uint32_t id = 1; id <= GetNbElem() && found == 0; ++id) {
      auto* s = static_cast<StyleTexte*>(GetElement(id));
      // A style is compared with the font name of its own platform. A null name for that platform
      // rules the style out and keeps strcmp from receiving null.
      const char* given = s->GetPlateForme() == StyleTexte::kPlateFormeDos ? dos : mac;
      if (given && std::strcmp(s->GetPoliceName(0), given) == 0 &&
          SameValues(*s, height, pitch, ratio, face, attach, frame))
        found = id;
    }
  }
  if (found == 0)
    found = AjouterStyle<StyleTexte>(
        *this, [&](StyleTexte& s) { s.IStyleTexte(name, height, pitch, ratio, face, attach, frame, mac, dos); });
  // The search and the addition both work on pointers into the list; the lock goes once found
  // holds a plain identifier.
  Unlock();
  if (found != 0)
    Modified(1);
  return found;
}

std::uint32_t STxtListe::AddElem(StyleTexte& style)
{
  char name[256] = {};
  style.GetName(name);
  std::uint32_t found = 0;
  // Several styles may share a name, so each hit that differs in its values restarts the search
  // one past it: with hits at 3 and 7, a mismatch at 3 resumes at 4 and reaches 7. An answer of 0
  // ends the walk.
  for (std::uint32_t id = GetNamedElementIndex(name, 1); id != 0 && found == 0;
       id = GetNamedElementIndex(name, id + 1))
    if ((*static_cast<StyleTexte*>(GetElement(id)) != style) == 0)
      found = id;
  if (found == 0) {
    // A copy taken first: the style may live in this list's own block, which the addition moves.
    StyleTexte copy;
    copy.IStyleTexte(style);
    found = AjouterStyle<StyleTexte>(*this, [&](StyleTexte& s) { s.IStyleTexte(copy); });
    if (found != 0)
      Modified(1);
  }
  Unlock();
  return found;
}

StyleTexte* STxtListe::GetStyle(std::uint32_t id)
{
  // There is no Unlock here because the pointer returned points into the list; the caller releases
  // the lock when done with it.
  auto* style = static_cast<StyleTexte*>(GetElement(id));
  return style && !style->EstEffacable() ? style : nullptr;
}

void STxtListe::AddStylesDefaut()
{
  for (long n : kTaillesDefaut) {
    char name[32];
    // One-digit sizes get a second space, so "Times  8" comes before "Times 10" in a byte-by-byte
    // comparison, a space ranking below a digit.
    std::snprintf(name, sizeof name, n <= 9 ? "Times  %ld%c" : "Times %ld%c", n, '"');
    // Size 2 gives a height of 5080 and a pitch of 6350. With search at 0 nothing is compared, so
    // a second call would add the whole set again.
    AddStyleTexte(0, name, double(n) * 2540, double(n) * 3175, 1, 0, 1, 1, "Times", "Times New Roman");
  }
}

std::int16_t STxtListe::ReadListe(TKuvFile* file)
{
  return LireStyles<StyleTexte>(*this, file);
}

void RegisterStyleLists()
{
  // The registration receives the object's address, so it must outlive this call; a function
  // static does.
  static TextStyleLists lists;
  StyleListRegistration::Set(&lists);
}
