// Test helpers for the named lists: a scripted name dialog, message tables, name field bytes.
#pragma once

#include "foundation/ListeDialogs.h"
#include "foundation/Liste.h"
#include "foundation/Messages.h"
#include "foundation/StreamBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// The widget kit's list dialogs, scripted: each dialog answers `confirm`, and on confirmation the
// name dialog stores `name` when one is given. Registered for the object's lifetime.
class ScriptedListeDialogs : public ListeDialogs {
public:
  ScriptedListeDialogs() : fPrevious(RegisterListeDialogs(this)) {}
  ~ScriptedListeDialogs() override { RegisterListeDialogs(fPrevious); }
  ScriptedListeDialogs(const ScriptedListeDialogs&) = delete;
  ScriptedListeDialogs& operator=(const ScriptedListeDialogs&) = delete;

  std::int16_t EditName(ElemListe* record) override
  {
    char shown[256] = {};
    record->GetName(shown);
    namesShown.emplace_back(shown);
    if (confirm && !name.empty())
      record->SetName(name.c_str());
    return confirm ? 1 : 0;
  }

  bool confirm = true;
  std::string name;
  std::vector<std::string> namesShown;

private:
  ListeDialogs* fPrevious;
};

// Loads the message tables for the test and frees them afterwards.
class WithMessages : public testing::Test {
protected:
  void SetUp() override { LoadMessageTables(); }
  void TearDown() override { FreeMessageTables(); }
};

// A stored name field: the text, then zeros up to size bytes.
inline streambytes::Bytes NameBytes(const std::string& text, std::size_t size)
{
  streambytes::Bytes bytes(text.begin(), text.end());
  bytes.resize(size, 0);
  return bytes;
}

// The name a record gives.
inline std::string NameOf(ElemListe& record)
{
  char name[256] = {};
  record.GetName(name);
  return name;
}
