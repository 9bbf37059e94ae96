// The class registry and the making of views from descriptions.
#include "platform/framework/ViewServer.h"

#include "platform/framework/Application.h"
#include "platform/framework/Controls.h"
#include "platform/framework/Document.h"
#include "platform/framework/EditText.h"
#include "platform/framework/Failure.h"
#include "platform/framework/ListView.h"
#include "platform/framework/Popup.h"
#include "platform/system/Resources.h"
#include "platform/framework/ScrollBar.h"
#include "platform/framework/ViewDescription.h"
#include "platform/framework/Window.h"

#include <map>
#include <string>

namespace platform {

namespace {

// Makes live views from descriptions, through a registry that maps class names to factories and
// signatures to class names. An entry point parses a resource or a text, CreateViews builds the
// tree with Build, and MakeWindow or AddViews hands the root to its owner before PostCreate walks
// the tree. A direct caller of CreateViews gets a tree with no owner and without PostCreate, and
// has to see to both. Parse and build failures answer null and are recorded in gLastError and
// gLastErrorLine, which later creations overwrite.
struct Registry {
  std::map<std::string, ViewFactory, std::less<>> factories;
  std::map<Signature, std::string> signatures;
};

// The registry is made at the first call, so classes can also be registered from static
// initializers of other files, whatever order those run in.
Registry& GetRegistry()
{
  static Registry registry;
  return registry;
}

std::int16_t gLastError = kNoError;
int gLastErrorLine = 0;

// Builds depth first. A view reads its fields before its subviews exist and before it is added to
// its superview, so ReadFields can rely on neither; work that needs the tree belongs in
// DoPostCreate. One unknown class anywhere fails the whole build: the null passes up, and each
// level's unique_ptr destroys what was made so far.
std::unique_ptr<TView> Build(const ViewDescription& d, std::int16_t& error, int& errorLine)
{
  std::unique_ptr<TView> view =
      d.className.empty() ? MakeViewOfSignature(d.signature) : MakeViewOfClass(d.className);
  if (view == nullptr) {
    error = kUnknownViewClass;
    errorLine = d.line;
    return nullptr;
  }
  view->ReadFields(d);
  for (const ViewDescription& sub : d.subviews) {
    std::unique_ptr<TView> child = Build(sub, error, errorLine);
    if (child == nullptr)
      return nullptr;
    view->AddSubView(std::move(child));
  }
  return view;
}

bool ParseResource(std::int16_t id, ViewDescription& description)
{
  std::optional<std::string_view> text = GetTextResource(FourCC("View"), id);
  if (!text) {
    gLastError = kNoSuchResource;
    gLastErrorLine = 0;
    return false;
  }
  // The line is written only when parsing fails; after a success CreateViews sets it to 0 or to
  // the line of an unknown class.
  gLastError = ParseViewDescription(*text, description, &gLastErrorLine);
  return gLastError == kNoError;
}

TWindow* MakeWindow(const ViewDescription& description, TDocument* document)
{
  std::int16_t error = kNoError;
  std::unique_ptr<TView> root = TViewServer::CreateViews(description, error);
  if (root == nullptr)
    return nullptr;
  // The root must be a TWindow or derive from it. Otherwise root still owns the tree and destroys
  // it on return, and the error names the root's line.
  auto* window = dynamic_cast<TWindow*>(root.get());
  if (window == nullptr) {
    gLastError = kBadViewDescription;
    gLastErrorLine = description.line;
    return nullptr;
  }
  // A unique_ptr<TView> does not convert to a unique_ptr<TWindow>, so ownership is released and
  // taken up again under the cast pointer.
  root.release();
  std::unique_ptr<TWindow> owned(window);
  // A given document takes the window; the application takes it only when there is none. This
  // comes before PostCreate, so DoPostCreate runs on a window that already has its owner.
  if (document != nullptr)
    document->AddWindow(std::move(owned));
  else if (gApplication != nullptr)
    gApplication->AddWindow(std::move(owned));
  else
    return nullptr;
  TViewServer::PostCreate(*window, document);
  return window;
}

TView* AddViews(const ViewDescription& description, TDocument* document, TView* superview, VPoint location)
{
  if (superview == nullptr) {
    gLastError = kParamError;
    return nullptr;
  }
  std::int16_t error = kNoError;
  std::unique_ptr<TView> root = TViewServer::CreateViews(description, error);
  if (root == nullptr)
    return nullptr;
  // Runs after ReadFields, so the caller's location takes the place of the one the description
  // gave the root. Nothing is invalidated, as the view is not yet in a window.
  root->Locate(location, false);
  // root is empty after the move, so the tree is reached through the pointer AddSubView returns.
  TView* added = superview->AddSubView(std::move(root));
  TViewServer::PostCreate(*added, document);
  return added;
}

}  // namespace

// Registering a name again replaces its factory. The framework's own names are set at the first
// RegisterFrameworkClasses call, so a program that replaces one of them must call that first or
// its factory is overwritten.
void RegisterClass(std::string_view className, ViewFactory factory)
{
  GetRegistry().factories[std::string(className)] = std::move(factory);
}

void RegisterSignature(std::string_view className, Signature signature)
{
  GetRegistry().signatures[signature] = std::string(className);
}

bool IsClassRegistered(std::string_view className)
{
  return GetRegistry().factories.find(className) != GetRegistry().factories.end();
}

std::unique_ptr<TView> MakeViewOfClass(std::string_view className)
{
  // std::less<> lets the map be searched with a string_view, without making a std::string for each
  // lookup.
  auto it = GetRegistry().factories.find(className);
  return it != GetRegistry().factories.end() ? it->second() : nullptr;
}

// Goes through the class name, so replacing a class's factory also changes what its signature
// makes. A signature whose class has no factory gives null.
std::unique_ptr<TView> MakeViewOfSignature(Signature signature)
{
  auto it = GetRegistry().signatures.find(signature);
  return it != GetRegistry().signatures.end() ? MakeViewOfClass(it->second) : nullptr;
}

// Does its work once; later calls return at the test and leave replaced factories alone.
void RegisterFrameworkClasses()
{
  static bool done = false;
  if (done)
    return;
  done = true;
  auto both = [](std::string_view name, Signature signature, ViewFactory factory) {
    RegisterClass(name, std::move(factory));
    RegisterSignature(name, signature);
  };
  // A quoted signature in a description matches only if the literal has the value ReadCode builds,
  // with the first character in the highest byte: 'view' is 0x76696577.
  both("TView", 'view', [] { return std::make_unique<TView>(); });
  both("TWindow", 'wind', [] { return std::make_unique<TWindow>(); });
  both("TFloatWindow", 'flwn', [] { return std::make_unique<TFloatWindow>(); });
  both("TControl", 'ctl ', [] { return std::make_unique<TControl>(); });
  both("TButton", 'butn', [] { return std::make_unique<TButton>(); });
  both("TCheckBox", 'chkb', [] { return std::make_unique<TCheckBox>(); });
  both("TRadio", 'radb', [] { return std::make_unique<TRadio>(); });
  both("TStaticText", 'stat', [] { return std::make_unique<TStaticText>(); });
  both("TEditText", 'edit', [] { return std::make_unique<TEditText>(); });
  both("TMLTEView", 'mlte', [] { return std::make_unique<TMLTEView>(); });
  both("TPopup", 'popp', [] { return std::make_unique<TPopup>(); });
  both("TScrollBar", 'sbar', [] { return std::make_unique<TScrollBar>(); });
  both("TTextListView", 'tlst', [] { return std::make_unique<TTextListView>(); });
  both("TDisclosureTriangle", 'dscl', [] { return std::make_unique<TDisclosureTriangle>(); });
  both("TPicture", 'pict', [] { return std::make_unique<TPicture>(); });
  both("TSlider", 'sldr', [] { return std::make_unique<TSlider>(); });
  both("TSmallIcon", 'sicn', [] { return std::make_unique<TSmallIcon>(); });
  both("TUpDownControl", 'updn', [] { return std::make_unique<TUpDownControl>(); });
}

std::unique_ptr<TView> TViewServer::CreateViews(const ViewDescription& description, std::int16_t& error)
{
  // Done here, so that the framework's classes are known however a creation starts.
  RegisterFrameworkClasses();
  error = kNoError;
  int line = 0;
  std::unique_ptr<TView> root = Build(description, error, line);
  // Written on success too, which clears the error and line of an earlier creation.
  gLastError = error;
  gLastErrorLine = line;
  return root;
}

TWindow* TViewServer::NewTemplateWindow(std::int16_t id, TDocument* document)
{
  ViewDescription description;
  if (!ParseResource(id, description))
    return nullptr;
  return MakeWindow(description, document);
}

TWindow* TViewServer::NewWindowFromText(std::string_view text, TDocument* document)
{
  ViewDescription description;
  gLastError = ParseViewDescription(text, description, &gLastErrorLine);
  if (gLastError != kNoError)
    return nullptr;
  return MakeWindow(description, document);
}

TView* TViewServer::DoCreateViews(TDocument* document, TView* superview, std::int16_t id, VPoint location)
{
  ViewDescription description;
  if (!ParseResource(id, description))
    return nullptr;
  return AddViews(description, document, superview, location);
}

TView* TViewServer::DoCreateViewsFromText(TDocument* document, TView* superview, std::string_view text, VPoint location)
{
  ViewDescription description;
  gLastError = ParseViewDescription(text, description, &gLastErrorLine);
  if (gLastError != kNoError)
    return nullptr;
  return AddViews(description, document, superview, location);
}

std::int16_t TViewServer::GetLastError()
{
  return gLastError;
}

int TViewServer::GetLastErrorLine()
{
  return gLastErrorLine;
}

// Visits a view before its subviews, and sets the document first so that DoPostCreate can already
// use it. A null document leaves the view's own as it was.
void TViewServer::PostCreate(TView& root, TDocument* document)
{
  if (document != nullptr)
    root.SetDocument(document);
  root.DoPostCreate(document);
  // The pointers are copied because a subview's DoPostCreate may add views to this one and so
  // reallocate its vector during the loop. Views that root's own DoPostCreate added are in the
  // copy and get their turn; those added during the loop do not.
  std::vector<TView*> subviews;
  for (auto& sub : root.GetSubViews())
    subviews.push_back(sub.get());
  for (TView* sub : subviews)
    PostCreate(*sub, document);
}

}  // namespace platform
