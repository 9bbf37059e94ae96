// Windows and views built from descriptions, found by identifier; bad descriptions give errors.
#include "FrameworkFixture.h"

#include "platform/framework/Controls.h"
#include "platform/framework/EditText.h"
#include "platform/framework/Failure.h"
#include "platform/framework/ListView.h"
#include "platform/framework/Popup.h"
#include "platform/system/Utf.h"
#include "platform/framework/ViewDescription.h"
#include "platform/framework/ViewServer.h"

namespace kuvtest {
namespace {

using namespace platform;

// Three tests below build their window from this text, so its identifiers, sizes and values are
// tied to their expectations. Pairs give the vertical number first: size=20,80 is a button 20 high
// and 80 wide. The check box is named by its signature and the other views by class name, so both
// spellings are read.
constexpr const char* kPalette = R"(// A palette with one control of each kind.
TFloatWindow id=1003 loc=100,700 size=230,200 title="Palette" flags=resizable
{
  TView id='base' loc=0,0 size=230,200 hsize=super vsize=super
  {
    TButton id='bton' loc=10,10 size=20,80 title="Apply"
    'chkb' id='fcol' loc=40,10 size=18,140 title="Force colour" value=1
    TRadio id='rb3d' loc=60,10 size=18,60 title="3D" group=1 value=1
    TRadio id='rb2d' loc=80,10 size=18,60 title="2D" group=1
    TEditText id='xxxx' loc=100,10 size=22,100 text="12,5" maxlen=10
    TPopup id='popg' loc=130,10 size=22,120 item="Plan" item=32201,"Side" item=- item="Top" value=2
    TTextListView id='LIST' loc=160,10 size=34,120 item="A" item="B"
    TStaticText id='mess' loc=160,140 size=16,80 text="ready" color=0xFFFFAA
  }
}
)";

TEST_F(FrameworkTest, DescribedWindow_FindsEachControlByIdentifierWithItsFields)
{
  // The last error line is used only as the failure message: it tells which line of kPalette was
  // refused.
  TWindow* window = TViewServer::NewWindowFromText(kPalette, nullptr);
  ASSERT_NE(window, nullptr) << TViewServer::GetLastErrorLine();
  window->Open();

  EXPECT_TRUE(window->IsFloating());
  EXPECT_EQ(window->GetTitle(), "Palette");
  EXPECT_EQ(window->GetIdentifier(), 1003u);
  EXPECT_EQ(application->GetWindowByIdentifier(1003), window);

  struct Expected {
    IdentifierType id;
    Signature signature;
  };
  // The signatures come from the built objects, not from the text: TButton must answer 'butn', and
  // the view written as 'chkb' must answer that same code. 'base' stands last although it encloses
  // the others, since the search by identifier does not depend on the order here.
  for (const Expected& e : {Expected{'bton', 'butn'}, {'fcol', 'chkb'}, {'rb3d', 'radb'}, {'xxxx', 'edit'},
                            {'popg', 'popp'}, {'LIST', 'tlst'}, {'mess', 'stat'}, {'base', 'view'}}) {
    TView* view = window->FindSubView(e.id);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetStandardSignature(), e.signature);
    EXPECT_EQ(view->GetWindow(), window);
  }
  EXPECT_TRUE(dynamic_cast<TCheckBox*>(window->FindSubView('fcol'))->IsOn());
  EXPECT_TRUE(dynamic_cast<TRadio*>(window->FindSubView('rb3d'))->IsOn());
  auto* field = dynamic_cast<TEditText*>(window->FindSubView('xxxx'));
  // The comma stays as typed: the quoted value is one text and is not split like the pairs of loc
  // and size.
  EXPECT_EQ(field->GetText(), u"12,5");
  EXPECT_EQ(field->GetMaxLength(), 10);
  auto* popup = dynamic_cast<TPopup*>(window->FindSubView('popg'));
  // The separator counts as an item, and items are numbered from 1: Plan is 1, Side is 2, the
  // separator is 3 and Top is 4. An ASSERT guards the item checks that follow, which need all
  // four.
  ASSERT_EQ(popup->CountItems(), 4);
  EXPECT_EQ(popup->GetCurrentItem(), 2);
  // value=2 selects Side, and the number written before its text, 32201, is the command it answers
  // with.
  EXPECT_EQ(popup->GetCurrentCommand(), 32201);
  EXPECT_TRUE(popup->IsSeparator(3));
  EXPECT_EQ(popup->GetItemText(4), "Top");
  auto* list = dynamic_cast<TTextListView*>(window->FindSubView('LIST'));
  EXPECT_EQ(list->GetNumberOfRows(), 2);
  EXPECT_EQ(list->GetItemText(2), "B");
  // No row height is written in the description, so 16 is what the list takes by itself.
  EXPECT_EQ(list->GetRowHeight(1), 16);
  auto* text = dynamic_cast<TStaticText*>(window->FindSubView('mess'));
  ASSERT_TRUE(text->GetBackground().has_value());
  // The low byte of 0xFFFFAA is blue. Colour parts are held in 16 bits, and 0xAA widens by
  // repeating itself to 0xAAAA.
  EXPECT_EQ(text->GetBackground()->blue, 0xAAAA);
}

TEST_F(FrameworkTest, FindSubView_AnswersTheViewItselfThenTheFirstMatchDepthFirst)
{
  // Two views share the identifier 'deep': one inside 'grup' and one beside it, directly in the
  // window. A search level by level would meet the outer one first, while a depth-first search
  // enters 'grup' before it goes on to its neighbour. The super view tells which one was found.
  TWindow* window = TViewServer::NewWindowFromText(R"(TWindow id='same' size=100,100
{
  TView id='grup' size=50,50
  {
    TView id='deep' size=10,10
  }
  TView id='deep' loc=60,0 size=10,10
}
)",
                                                    nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->FindSubView('same'), window);
  TView* group = window->FindSubView('grup');
  EXPECT_EQ(window->FindSubView('deep')->GetSuperView(), group);
  EXPECT_EQ(window->FindSubView('none'), nullptr);
}

TEST_F(FrameworkTest, RegisteredClassesAndSignatures_BuildTheProgramsOwnViews)
{
  // Local to this test, with a field the framework knows nothing about, to show that a program's
  // class can read its own fields from the same description.
  class TStamp : public TView {
  public:
    Signature GetStandardSignature() const override { return 'stmp'; }
    void ReadFields(const ViewDescription& d) override
    {
      // The base class reads the common fields; without this call the override would replace that
      // reading instead of adding to it.
      TView::ReadFields(d);
      // A missing field is not an error here: the view written without stampcolour keeps 0.
      colour = d.GetNumber("stampcolour").value_or(0);
    }
    std::int64_t colour = 0;
  };
  // The two calls serve the two spellings below: the class name builds 'one_', and the signature
  // tied to that name builds 'two_'.
  RegisterClass<TStamp>("TStamp");
  RegisterSignature("TStamp", 'stmp');
  TWindow* window = TViewServer::NewWindowFromText(R"(TWindow size=100,100
{
  TStamp id='one_' stampcolour=7
  'stmp' id='two_'
}
)",
                                                    nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(dynamic_cast<TStamp*>(window->FindSubView('one_'))->colour, 7);
  EXPECT_NE(dynamic_cast<TStamp*>(window->FindSubView('two_')), nullptr);
}

TEST_F(FrameworkTest, ResizingAWindow_ResizesTheViewsThatFollowIt)
{
  TWindow* window = TViewServer::NewWindowFromText(kPalette, nullptr);
  ASSERT_NE(window, nullptr);
  // The window grows from 230 by 200 to 300 by 260. 'base' has hsize=super and vsize=super and
  // takes the new size; the button inside it has neither and keeps 20 by 80.
  window->Resize({300, 260}, false);
  EXPECT_EQ(window->FindSubView('base')->GetSize(), (VPoint{300, 260}));
  EXPECT_EQ(window->FindSubView('bton')->GetSize(), (VPoint{20, 80}));
}

// One refused text: its name in the test report, the description, and the error and line that must
// be reported. Lines count from 1, and 0 stands for a text with no view at all.
struct BadDescription {
  const char* what;
  const char* text;
  std::int16_t error;
  int line;
};

class BadDescriptionTest : public FrameworkTest, public testing::WithParamInterface<BadDescription> {};

TEST_P(BadDescriptionTest, GivesAnErrorAndNoWindow)
{
  const BadDescription& bad = GetParam();
  // Error and line are read straight after the failed call, since they describe the last one made.
  EXPECT_EQ(TViewServer::NewWindowFromText(bad.text, nullptr), nullptr);
  EXPECT_EQ(TViewServer::GetLastError(), bad.error);
  EXPECT_EQ(TViewServer::GetLastErrorLine(), bad.line);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadDescriptionTest,
    testing::Values(
        BadDescription{"unclosed subviews", "TWindow size=10,10\n{\n  TView\n", kBadViewDescription, 1},
        BadDescription{"stray brace", "TWindow\n}\n", kBadViewDescription, 2},
        BadDescription{"location of words", "TWindow loc=top,left\n", kBadViewDescription, 1},
        BadDescription{"location with one number", "TWindow loc=10\n", kBadViewDescription, 1},
        BadDescription{"unterminated text", "TWindow title=\"Open\n", kBadViewDescription, 1},
        BadDescription{"short code", "TWindow id='ab\n", kBadViewDescription, 1},
        BadDescription{"field without value", "TWindow size=\n", kBadViewDescription, 1},
        BadDescription{"number too large", "TWindow ref=99999999999\n", kBadViewDescription, 1},
        BadDescription{"two roots", "TWindow\nTWindow\n", kBadViewDescription, 2},
        BadDescription{"empty", "// nothing\n", kBadViewDescription, 0},
        BadDescription{"unknown class", "TWindow\n{\n  TNoSuchView id='none'\n}\n", kUnknownViewClass, 3},
        BadDescription{"unknown signature", "'zzzz'\n", kUnknownViewClass, 1},
        BadDescription{"root not a window", "TView size=10,10\n", kBadViewDescription, 1}),
    [](const testing::TestParamInfo<BadDescription>& info) {
      // GoogleTest takes only letters, digits and underscores here, so "two roots" becomes
      // two_roots. Names must stay different after that change. The cast matters because isalnum
      // is undefined for negative char values.
      std::string name;
      for (char c : std::string(info.param.what))
        name.push_back(std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_');
      return name;
    });

TEST_F(FrameworkTest, DeeplyNestedDescription_IsRefusedWithoutExhaustingTheStack)
{
  std::string text = "TWindow\n";
  // Each pass opens a list of subviews under the view before it, so the text nests 100 views below
  // the window.
  for (int i = 0; i < 100; ++i)
    text += "{\nTView\n";
  EXPECT_EQ(TViewServer::NewWindowFromText(text, nullptr), nullptr);
  EXPECT_EQ(TViewServer::GetLastError(), kBadViewDescription);
}

TEST_F(FrameworkTest, ViewResource_BuildsItsWindowFromTheEmbeddedDescription)
{
  TWindow* window = TViewServer::NewTemplateWindow(1005, nullptr);
  ASSERT_NE(window, nullptr) << TViewServer::GetLastError();
  EXPECT_TRUE(window->IsBorderless());
  EXPECT_FALSE(window->IsClosable());
  // The second argument was a null document, and the window must belong to none.
  EXPECT_EQ(window->GetDocument(), nullptr);
}

TEST_F(FrameworkTest, MissingViewResource_GivesNoSuchResource)
{
  EXPECT_EQ(TViewServer::NewTemplateWindow(32000, nullptr), nullptr);
  EXPECT_EQ(TViewServer::GetLastError(), kNoSuchResource);
}

TEST_F(FrameworkTest, DoCreateViews_PutsADescribedPageIntoAnOpenWindow)
{
  TWindow* window = TViewServer::NewWindowFromText(kPalette, nullptr);
  ASSERT_NE(window, nullptr);
  window->Open();
  // The page goes into 'base' of a window already open. Its text gives no loc, so the {5, 6}
  // passed here is its location, and its check box is then found from the window like any other
  // view.
  TView* page = TViewServer::DoCreateViewsFromText(nullptr, window->FindSubView('base'),
                                                   "TView id='oprf' size=40,40\n{\n  TCheckBox id='cadv'\n}\n", {5, 6});
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetLocation(), (VPoint{5, 6}));
  EXPECT_EQ(window->FindSubView('cadv')->GetSuperView(), page);
}

}  // namespace
}  // namespace kuvtest
