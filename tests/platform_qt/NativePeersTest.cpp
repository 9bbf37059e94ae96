// Views built from descriptions get native peers on the Qt backend once their window is open.
#include "FrameworkFixture.h"

#include "platform/framework/ViewServer.h"

namespace kuvtest {
namespace {

using namespace platform;

constexpr const char* kPalette = R"(TFloatWindow id=1003 loc=100,700 size=230,200 title="Palette"
{
  TView id='base' loc=0,0 size=230,200 hsize=super vsize=super
  {
    TButton id='bton' loc=10,10 size=20,80 title="Apply"
    'chkb' id='fcol' loc=40,10 size=18,140 title="Force colour" value=1
    TEditText id='xxxx' loc=100,10 size=22,100 text="12,5" maxlen=10
    TPopup id='popg' loc=130,10 size=22,120 item="Plan" item="Top" value=2
    TTextListView id='LIST' loc=160,10 size=34,120 item="A" item="B"
    TStaticText id='mess' loc=160,140 size=16,80 text="ready"
  }
}
)";

TEST_F(FrameworkTest, OpenDescribedWindow_GivesEachViewANativePeer)
{
  TWindow* window = TViewServer::NewWindowFromText(kPalette, nullptr);
  ASSERT_NE(window, nullptr) << TViewServer::GetLastErrorLine();
  window->Open();
  for (IdentifierType id : {IdentifierType('base'), IdentifierType('bton'), IdentifierType('fcol'),
                            IdentifierType('xxxx'), IdentifierType('popg'), IdentifierType('LIST'),
                            IdentifierType('mess')}) {
    TView* view = window->FindSubView(id);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->GetPeer(), nullptr) << "view " << id;
  }

  TView* page = TViewServer::DoCreateViewsFromText(nullptr, window->FindSubView('base'),
                                                   "TView id='oprf' size=40,40\n{\n  TCheckBox id='cadv'\n}\n", {5, 6});
  ASSERT_NE(page, nullptr);
  EXPECT_NE(page->GetPeer(), nullptr) << "a page added to an open window";
  EXPECT_NE(window->FindSubView('cadv')->GetPeer(), nullptr);
}

}  // namespace
}  // namespace kuvtest
