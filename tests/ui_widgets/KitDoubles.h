// Doubles for the bound-control tests: records and a list whose add dialog, use and edit are
// scripted, the clip services of a document, and a fixture with the kit registered.
#pragma once

#include "WidgetFixture.h"

#include "foundation/ListeTrier.h"
#include "platform/framework/ViewServer.h"
#include "platform/system/Registration.h"
#include "widgets/BItems.h"
#include "widgets/BoundValue.h"

#include <cstring>
#include <deque>
#include <new>
#include <string>
#include <vector>

namespace kuvtest {

// A named record with a use count, an erased mark and an in-use mark; counts its property dialogs.
class KitRecord : public SElemListe {
public:
  KitRecord(const char* name, std::int32_t uses)
  {
    taille = tailleMax = sizeof(KitRecord);
    std::strncpy(fName, name, sizeof(fName) - 1);
    fNbUsed = uses;
  }
  void GetName(char* name) override { std::strcpy(name, fName); }
  bool EstEffacable() override { return fErased; }
  std::int16_t Effacer() override
  {
    fErased = true;
    return 1;
  }
  std::int16_t IsNotUsed(void*) override { return fInUse ? 0 : 1; }
  std::int16_t EditPlus(Liste*) override
  {
    ++fEdits;
    return 1;
  }

  bool fErased = false;
  bool fInUse = false;
  int fEdits = 0;

private:
  char fName[32] = {};
};

// A sorted list of KitRecords whose add dialog answers the names queued in it (none: cancelled).
class KitList : public ListeTrier {
public:
  KitList() { IListe('KITL', this, 0); }

  std::uint32_t Add(const char* name, std::int32_t uses = 0)
  {
    void* place = GetNouveau(sizeof(KitRecord));
    new (place) KitRecord(name, uses);
    return AjouterNouveau();
  }
  KitRecord& At(std::uint32_t id)
  {
    auto* record = static_cast<KitRecord*>(GetElement(id));
    Unlock();
    return *record;
  }
  std::uint32_t DialAdd() override
  {
    if (fNames.empty())
      return 0;
    std::uint32_t id = Add(fNames.front().c_str());
    fNames.pop_front();
    return id;
  }

  std::deque<std::string> fNames;
};

// The document's drawing clip type, as the clip radios see it; the redraws and button states asked for.
class FakeClipServices : public BoundControlServices {
public:
  bool GetClipType(platform::TDocument*, std::int16_t& type) override
  {
    type = clipType;
    return hasDrawing;
  }
  void SetClipType(platform::TDocument*, std::int16_t type) override
  {
    clipType = type;
    ++refreshes;
  }
  void RefreshClip(platform::TDocument*) override { ++refreshes; }
  TKuvDoc* GetKuvDoc(platform::TDocument*) override { return kuvDoc; }
  void Tracer(platform::TDocument*, std::int16_t level) override { redraws.push_back(level); }
  void UpdatePictButtonState(platform::TDocument*, platform::IdentifierType button, bool pressed) override
  {
    buttonStates.emplace_back(button, pressed);
  }

  bool hasDrawing = true;
  TKuvDoc* kuvDoc = nullptr;
  std::vector<std::int16_t> redraws;
  std::vector<std::pair<platform::IdentifierType, bool>> buttonStates;
  std::int16_t clipType = 0;
  int refreshes = 0;
};

// Counts the calls of a control action and remembers the control.
struct ActionLog {
  static inline int calls = 0;
  static inline void* control = nullptr;
  static void Record(void* c)
  {
    ++calls;
    control = c;
  }
  static void Reset()
  {
    calls = 0;
    control = nullptr;
  }
};

class KitTest : public WidgetTest {
protected:
  void SetUp() override
  {
    WidgetTest::SetUp();
    InitUBItem();
    previousClip = platform::Registration<BoundControlServices>::Set(&clip);
    ActionLog::Reset();
  }
  void TearDown() override
  {
    platform::Registration<BoundControlServices>::Set(previousClip);
    WidgetTest::TearDown();
  }

  // A window made from description text, for the test document.
  platform::TWindow* Make(const char* text)
  {
    platform::TWindow* window = platform::TViewServer::NewWindowFromText(text, document);
    EXPECT_NE(window, nullptr) << "line " << platform::TViewServer::GetLastErrorLine();
    return window;
  }

  FakeClipServices clip;

private:
  BoundControlServices* previousClip = nullptr;
};

}  // namespace kuvtest
