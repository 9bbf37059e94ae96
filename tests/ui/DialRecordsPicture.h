// What the dialog tests share: the bytes a record writes, its name, whether a control shows, and
// saving a modal dialog's picture from inside its script, without running the event loop (which,
// while a scripted dialog is posed, hands the activation back and forth between the dialog and the
// document window).
#pragma once

#include "UiFixture.h"

#include "foundation/Liste.h"
#include "foundation/StreamBytes.h"
#include "platform/framework/Modal.h"
#include "platform/framework/Window.h"
#include "platform/qt/QtPeers.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kuvtest {

// The bytes record writes to a file: Cancel must leave them identical.
template <class R>
streambytes::Bytes BytesOf(R& record)
{
  return streambytes::Written([&](TKuvFile* f) { return record.Write(f); });
}

inline std::string NameOf(ElemListe& record)
{
  char name[256] = {};
  record.GetName(name);
  return name;
}

inline bool Shown(platform::TWindow& w, platform::IdentifierType id)
{
  platform::TView* view = w.FindSubView(id);
  return view != nullptr && view->IsShown();
}


}  // namespace kuvtest
