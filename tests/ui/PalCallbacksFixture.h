// What the palette tests share: a palette of the document opened as the event loop opens it, and a
// walk over a table of its controls (identifier, class signature, bound field) that drives each control
// as the user would, checks that its field changed, then changes the field behind it and checks that
// the control shows it after the palette is refreshed.
#pragma once

#include "database/Preference.h"
#include "foundation/EValue.h"
#include "foundation/Messages.h"
#include "platform/framework/Controls.h"
#include "ui/palettes/PalCallbacks.h"
#include "widgets/BCheckBox.h"
#include "widgets/BEditVal.h"
#include "widgets/BPopItem.h"
#include "widgets/BPopMenu.h"
#include "widgets/BoundValue.h"
#include "widgets/PalKuV.h"
#include "UiFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace paltest {

inline std::string Name(platform::IdentifierType id)
{
  return {char(id >> 24), char(id >> 16), char(id >> 8), char(id)};
}

// One control of a palette and its bound field, as the tables of the palettes list them.
struct Control {
  platform::IdentifierType id;
  platform::Signature signature;
  std::function<void(platform::TView&)> drive;
  std::function<double()> read;
  std::function<void()> change;
  // What the control shows, compared before and after the change behind it; none for a control the
  // palette refresh does not reach.
  std::function<std::string(platform::TView&)> shown;
  // Puts the field where driving the control must move it from; none when any value will do.
  std::function<void(platform::TView&)> prepare = nullptr;
};

inline double ReadAny(EValue* field)
{
  return ReadFieldReal(field) + static_cast<double>(ReadFieldInteger(field));
}

// A value field: typing a number stores it when the field gives up the keyboard.
inline Control Edit(platform::IdentifierType id, EValue* field)
{
  return {id, 'bevl',
          [](platform::TView& v) {
            auto& edit = dynamic_cast<BEditVal&>(v);
            edit.SetText(u"7", false);
            edit.StoreValue();
          },
          [field] { return ReadAny(field); },
          [field] {
            SetFieldReal(field, ReadFieldReal(field) * 2 + 1);
            SetFieldInteger(field, ReadFieldInteger(field) + 1);
          },
          [](platform::TView& v) {
            const std::u16string& text = dynamic_cast<BEditVal&>(v).GetText();
            return std::string(text.begin(), text.end());
          }};
}

inline Control Check(platform::IdentifierType id, std::uint8_t* flag)
{
  return {id, 'bchk',
          [](platform::TView& v) { dynamic_cast<platform::TControl&>(v).SimulateHit(); },
          [flag] { return double(*flag); },
          [flag] { *flag = *flag != 0 ? 0 : 1; },
          [](platform::TView& v) { return std::to_string(dynamic_cast<platform::TControl&>(v).GetValue()); }};
}

inline Control Radio(platform::IdentifierType id, std::int32_t* choice, std::int32_t own, std::int32_t other)
{
  return {id, 'brad', [](platform::TView& v) { dynamic_cast<platform::TControl&>(v).SimulateHit(); },
          [choice] { return double(*choice); }, [choice, own, other] { *choice = *choice == own ? other : own; },
          [](platform::TView& v) { return std::to_string(dynamic_cast<platform::TControl&>(v).GetValue()); },
          [choice, other](platform::TView& v) {
            *choice = other;
            dynamic_cast<BRadio&>(v).RestoreValue();
          }};
}

// A list pop-up: choosing the last item stores its record; the field set to another record selects
// that record's item.
inline Control Popup(platform::IdentifierType id, EValue* field)
{
  return {id, 'bpop',
          [](platform::TView& v) {
            auto& popup = dynamic_cast<BPopMenu&>(v);
            popup.RestoreValue();
            const std::int16_t last = popup.CountItems();
            popup.ChooseItem(popup.GetCurrentItem() != last ? last : std::int16_t(popup.GetSeparatorPosition() + 1));
          },
          [field] { return double(ReadFieldUnsigned(field)); },
          [field] { StoreFreshUnsigned(field, ReadFieldUnsigned(field) == 1 ? 2 : 1); },
          [](platform::TView& v) { return std::to_string(dynamic_cast<BPopMenu&>(v).GetCurrentItem()); }};
}

// A control whose existence and class alone are checked here.
inline Control Present(platform::IdentifierType id, platform::Signature signature)
{
  return {id, signature, nullptr, nullptr, nullptr, nullptr};
}

// A picker: an item other than the one shown is written as a release over it would.
inline Control Picker(platform::IdentifierType id, platform::Signature signature, EValue* field, bool refreshed = true,
                      std::uint32_t a = 3, std::uint32_t b = 4)
{
  Control c{id, signature,
            [](platform::TView& v) {
              auto& picker = dynamic_cast<BPopItem&>(v);
              picker.StoreValue(picker.ReadValue() == 1 ? 2 : 1);
            },
            [field] { return double(ReadFieldUnsigned(field)); },
            [field, a, b] { SetFieldInteger(field, ReadFieldUnsigned(field) == a ? b : a); },
            [](platform::TView& v) { return std::to_string(dynamic_cast<BPopItem&>(v).GetItemAtPress()); }};
  if (!refreshed)
    c.shown = nullptr;
  return c;
}

// A palette, the general message of its title, and its controls in binding order.
struct PaletteCase {
  std::uint32_t palette;
  std::int16_t title;
  std::vector<Control> controls;
};

// The bound controls' services of the program, every call passed on; a test double overrides what it
// watches.
class ForwardingControlServices : public BoundControlServices {
public:
  explicit ForwardingControlServices(BoundControlServices* program) : fProgram(program) {}
  bool GetClipType(platform::TDocument* doc, std::int16_t& type) override { return fProgram->GetClipType(doc, type); }
  void SetClipType(platform::TDocument* doc, std::int16_t type) override { fProgram->SetClipType(doc, type); }
  void RefreshClip(platform::TDocument* doc) override { fProgram->RefreshClip(doc); }
  TKuvDoc* GetKuvDoc(platform::TDocument* doc) override { return fProgram->GetKuvDoc(doc); }
  void Tracer(platform::TDocument* doc, std::int16_t level) override { fProgram->Tracer(doc, level); }
  void UpdatePictButtonState(platform::TDocument* doc, platform::IdentifierType button, bool pressed) override
  {
    fProgram->UpdatePictButtonState(doc, button, pressed);
  }

private:
  BoundControlServices* fProgram;
};

class PaletteTest : public kuvtest::UiTest {
protected:
  PreferenceDoc& Prefs() { return *doc->GetPreferences(); }

  // Each palette opens with its title; its picture is saved, then its controls are walked.
  void CheckPalettes(const std::vector<PaletteCase>& cases)
  {
    for (const PaletteCase& c : cases) {
      SCOPED_TRACE(c.palette);
      PalKuV* palette = Open(c.palette);
      ASSERT_NE(palette, nullptr);
      EXPECT_EQ(palette->GetTitle(), GetKuvMessage(c.title));
      Save(*palette, c.palette);
      Walk(*palette, c.palette, c.controls);
    }
  }

  // Opens the palette of the document as the posted open-palette command does, expanded.
  PalKuV* Open(std::uint32_t number)
  {
    TCmdOpenPalette open(TCmdOpenPalette::kOpenPalette, doc, number, {60, 600}, TCmdOpenPalette::kExpand);
    open.DoIt();
    return FindPalette(doc, number);
  }

  // Walks the controls in order on the open palette.
  void Walk(PalKuV& palette, std::uint32_t number, const std::vector<Control>& controls)
  {
    for (const Control& c : controls) {
      SCOPED_TRACE(Name(c.id));
      platform::TView* view = palette.FindSubView(c.id);
      ASSERT_NE(view, nullptr);
      ASSERT_EQ(view->GetStandardSignature(), c.signature);
      if (!c.drive)
        continue;
      if (c.prepare)
        c.prepare(*view);
      const double before = c.read();
      c.drive(*view);
      EXPECT_NE(c.read(), before) << "driving the control changes its field";
      if (!c.shown)
        continue;
      const std::string shownBefore = c.shown(*view);
      c.change();
      RefreshPalette(doc, number, 0);
      EXPECT_NE(c.shown(*view), shownBefore) << "the field changed behind the control shows";
    }
  }

  void Save(PalKuV& palette, std::uint32_t number)
  {
    palette.MaxSize();
    SavePicture(palette, "palettes", "palette-" + std::to_string(number) + ".png");
  }
};

}  // namespace paltest
