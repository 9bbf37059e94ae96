// What the element property dialog tests share: the program with a new document, elements added
// straight to its database, the bytes an element writes, and reading the dialog's controls.
#pragma once

#include "UiFixture.h"

#include "database/BaseDD.h"
#include "database/ElemBase.h"
#include "foundation/ELBDD.h"
#include "foundation/StreamBytes.h"
#include "platform/system/Utf.h"
#include "platform/framework/Controls.h"
#include "platform/framework/EditText.h"
#include "platform/framework/Window.h"

#include <cstdint>
#include <functional>
#include <new>
#include <string>

namespace kuvtest {

class DialElementsTest : public UiTest {
protected:
  BaseDD& Base() { return *doc->GetBase(); }

  // Adds an element of kind K built by fill, with room for history bytes after it; its id.
  template <class K>
  std::uint32_t Add(const std::function<void(K&)>& fill, std::uint32_t history = 0)
  {
    BaseDD& base = Base();
    const auto size = static_cast<std::uint32_t>(sizeof(K)) + history;
    base.Unlock();
    K* k = new (base.GetNouveau(size)) K;
    k->SetTaille(size);
    k->SetTailleMax(size);
    k->IElemBase(&base, nullptr);
    fill(*k);
    EXPECT_EQ(base.AjouterElement(k, 0, 0), 0);
    base.Unlock();
    return base.GetNbElem();
  }

  template <class K>
  K& Elem(std::uint32_t id)
  {
    ElemBase* e = Base().GetElem(id);
    EXPECT_NE(e, nullptr) << id;
    return *static_cast<K*>(e);
  }

  // The bytes the element writes, flag word and history included.
  streambytes::Bytes BytesOf(std::uint32_t id)
  {
    ElemBase& e = Elem<ElemBase>(id);
    streambytes::Bytes bytes = streambytes::Written([&](TKuvFile* f) { return e.Write(f); });
    Base().Unlock();
    return bytes;
  }

  // Whether the dialog shows the control of that identifier (false when it has none).
  static bool Shown(platform::TWindow& window, platform::IdentifierType id)
  {
    platform::TView* view = window.FindSubView(id);
    return view != nullptr && view->IsVisible();
  }

  static std::string StaticText(platform::TWindow& window, platform::IdentifierType id)
  {
    auto* text = dynamic_cast<platform::TStaticText*>(window.FindSubView(id));
    return text != nullptr ? text->GetText() : std::string("<none>");
  }

  // The dialog's picture as test-output/ui/dialogs/<name>, taken before the script's other steps.
  platform::ScriptedModalRunner::Script& ExpectDialogPicture(const std::string& name) { return ExpectDialogSaved(name); }

  // The text a length field shows for value, in the document's display unit.
  static std::u16string LengthText(double value)
  {
    ELBDD length(value);
    char text[EVStr::kTailleBuffer];
    length.Get(text);
    return platform::Utf8ToUtf16(text);
  }

  static std::u16string FieldText(platform::TWindow& window, platform::IdentifierType id)
  {
    auto* field = dynamic_cast<platform::TEditText*>(window.FindSubView(id));
    return field != nullptr ? field->GetText() : u"<none>";
  }
};

}  // namespace kuvtest
