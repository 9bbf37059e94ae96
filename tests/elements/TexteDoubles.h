// Test helpers for texts and text styles: the style-list registration, a fixed-advance text layout,
// a database holding the default styles, texts added to it and a visitor that records explosions.
#pragma once

#include "database/ElementDoubles.h"
#include "drawing/RecordingTextBackend.h"
#include "database/StyleListes.h"
#include "elements/drafting/STxtListe.h"
#include "elements/drafting/Texte.h"
#include "platform/graphics/Text.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace texttest {

// Gives new databases their text styles for the lifetime of the object.
class StyleListsInstalled {
public:
  StyleListsInstalled()
  {
    previous_ = StyleListRegistration::Get();
    RegisterStyleLists();
  }
  ~StyleListsInstalled() { StyleListRegistration::Set(previous_); }
  StyleListsInstalled(const StyleListsInstalled&) = delete;
  StyleListsInstalled& operator=(const StyleListsInstalled&) = delete;

private:
  StyleListFactory* previous_ = nullptr;
};

// Every character advances half the layout size; lines break at line ends and, given a width, after
// the last blank that keeps the line within it (or before the character that would pass it).
class FixedAdvanceLayout : public platform::TextLayout {
public:
  FixedAdvanceLayout(std::u16string_view text, const platform::TextStyle& style) : text_(text), style_(style) {}
  const std::u16string& Text() const override { return text_; }
  const platform::TextStyle& Style() const override { return style_; }
  void SetStyle(const platform::TextStyle& style) override { style_ = style; }
  const std::vector<std::uint32_t>& BreakLines(double width) override
  {
    breaks_.clear();
    std::uint32_t start = 0, blank = 0;
    for (std::uint32_t i = 0; i < text_.size(); ++i) {
      const char16_t c = text_[i];
      if (c == u'\r' && i + 1 < text_.size() && text_[i + 1] == u'\n')
        continue;
      if (c == u'\n' || c == u'\r') {
        if (i + 1 < text_.size())
          breaks_.push_back(i + 1);
        start = i + 1;
        blank = 0;
        continue;
      }
      if (width > 0 && MeasureWidth(start, i + 1 - start) > width && i > start) {
        const std::uint32_t at = blank > start ? blank : i;
        breaks_.push_back(at);
        start = at;
        blank = 0;
      }
      if (c == u' ')
        blank = i + 1;
    }
    return breaks_;
  }
  const std::vector<std::uint32_t>& Breaks() const override { return breaks_; }
  double MeasureWidth(std::uint32_t first, std::uint32_t count) const override
  {
    double n = 0;
    for (std::uint32_t i = first; i < first + count && i < text_.size(); ++i)
      if (text_[i] != u'\n' && text_[i] != u'\r')
        n += 1;
    return n * style_.size / 2;
  }
  void Draw(platform::Port&, std::uint32_t, std::uint32_t, const platform::TextPlacement&) const override {}

private:
  std::u16string text_;
  platform::TextStyle style_;
  std::vector<std::uint32_t> breaks_;
};

// Installed for its lifetime; its layouts advance by a fixed step, and it counts them.
class FixedAdvanceBackend : public RecordingTextBackend {
public:
  std::unique_ptr<platform::TextLayout> CreateTextLayout(std::u16string_view text,
                                                         const platform::TextStyle& style) override
  {
    ++layouts;
    styles.push_back(style);
    return std::make_unique<FixedAdvanceLayout>(text, style);
  }

  int layouts = 0;
  std::vector<platform::TextStyle> styles;
};

// A database made while the text styles are registered, so it holds the eight default styles.
struct BaseAvecStyles {
  StyleListsInstalled installed;
  elemtest::TestBase t;
  STxtListe* Styles() { return static_cast<STxtListe*>(t.base.GetListeStyleTxt()); }
};

// Adds a text of the given characters, placed at origin with the given vectors and style.
inline std::uint32_t AjouterTexte(BaseDD& base, std::u16string const& text, XPoint3 origin, XVecteur3 h,
                                  XVecteur3 w, std::uint32_t style, std::function<void(Texte&)> const& fill = {})
{
  return elemtest::Add<Texte>(base, [&](Texte& t) {
    t.SetTexte(text);
    t.SetOrigine(&origin);
    t.SetVecHauteur(&h);
    t.SetVecLargeur(&w);
    t.SetStyleIndex(style);
    if (fill)
      fill(t);
  });
}

// The element id of base, unlocked at once: valid until the next change of the database.
inline Texte* Le(BaseDD& base, std::uint32_t id)
{
  auto* t = static_cast<Texte*>(base.GetElem(id));
  base.Unlock();
  return t;
}

// Records segments, styles and text lines of an explosion.
class Explosion : public ProcAction {
public:
  struct Ligne {
    XPoint3 origin;
    XVecteur3 h, w;
    double pitch, paragraph;
    std::string text;
  };
  std::int32_t ActionSeg(XPoint3 const& a, XPoint3 const& b) override
  {
    segs.push_back({a, b});
    return 0;
  }
  std::int32_t ActionStyleTxt(StyleTexte&) override
  {
    ++styles;
    return 0;
  }
  std::int32_t ActionTxt(XPoint3 const& o, XVecteur3 const& h, XVecteur3 const& w, double pitch, double paragraph,
                         const char* text) override
  {
    lines.push_back({o, h, w, pitch, paragraph, text});
    return 0;
  }
  std::vector<std::vector<XPoint3>> segs;
  std::vector<Ligne> lines;
  int styles = 0;
};

}  // namespace texttest
