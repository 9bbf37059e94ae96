// The class registry and the view server: views and windows made from 'View' descriptions.
#pragma once

#include "platform/framework/EventHandler.h"

#include <functional>
#include <memory>
#include <string_view>

namespace platform {

class TView;
class TWindow;
class TDocument;
class ViewDescription;

using ViewFactory = std::function<std::unique_ptr<TView>()>;

// Makes a class creatable from descriptions by its name (a later registration of the name replaces it).
void RegisterClass(std::string_view className, ViewFactory factory);
template <class T>
void RegisterClass(std::string_view className)
{
  RegisterClass(className, [] { return std::unique_ptr<TView>(new T()); });
}
// Lets descriptions also name a registered class by a signature.
void RegisterSignature(std::string_view className, Signature signature);
bool IsClassRegistered(std::string_view className);
std::unique_ptr<TView> MakeViewOfClass(std::string_view className);
std::unique_ptr<TView> MakeViewOfSignature(Signature signature);
// Registers the framework's own view classes (once).
void RegisterFrameworkClasses();

// Builds view trees from descriptions: each view made by its registered class, given its fields
// (ReadFields), attached, given its document, then DoPostCreate once the whole tree exists.
class TViewServer {
public:
  // A tree not yet attached to anything; null on failure, with error set.
  static std::unique_ptr<TView> CreateViews(const ViewDescription& description, std::int16_t& error);
  // A window from 'View' resource id, added to the document (or the application) but not opened; null on
  // failure (GetLastError tells why).
  static TWindow* NewTemplateWindow(std::int16_t id, TDocument* document);
  // The same from description text.
  static TWindow* NewWindowFromText(std::string_view text, TDocument* document);
  // The views of 'View' resource id put into superview at location; null on failure.
  static TView* DoCreateViews(TDocument* document, TView* superview, std::int16_t id, VPoint location);
  static TView* DoCreateViewsFromText(TDocument* document, TView* superview, std::string_view text, VPoint location);

  static std::int16_t GetLastError();
  // The description line at fault when the last failure was a malformed description.
  static int GetLastErrorLine();
  // Gives every view of the tree its document and runs DoPostCreate, superviews first.
  static void PostCreate(TView& root, TDocument* document);
};

}  // namespace platform
