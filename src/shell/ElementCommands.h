// The element command handlers of the document (segments, arcs, texts, dimensions, wall blocks,
// accessories, 2-D references, transformations, editing, printing) and what they need of the layers
// above the shell.
#pragma once

#include "foundation/Constructions.h"
#include "foundation/EValue.h"
#include "foundation/XPoint.h"
#include "platform/framework/EventHandler.h"
#include "platform/system/Registration.h"

#include <cstdint>
#include <optional>
#include <string>

class BaseDD;
class TKuvDoc;

// The element work the edit commands hand to the element and dialog layers, which register it at
// start-up; until then these commands are not carried out and their items stay disabled.
// The text the text tools place, in its stored Mac Roman form: the text palette binds its field
// to it; the text command and the text tools read it.
extern EVStr gInputTexte;

class ElementCommandServices {
public:
  virtual ~ElementCommandServices() = default;
  // Edits every selected element in its dialog; non-zero when something changed.
  virtual std::int16_t EditAll(TKuvDoc& doc) = 0;
  // Splits a linear dimension span by span; replaces a 3-D accessory by the elements of its library.
  virtual void ExploseCotationL(BaseDD& base, std::uint32_t id) = 0;
  virtual void ExploseAcc3D(BaseDD& base, std::uint32_t id) = 0;
  // Explodes the selection into primitives; draws the contour lines of the selection.
  virtual void ExploseSelection(TKuvDoc& doc) = 0;
  virtual void CrCourbeNiveau(TKuvDoc& doc) = 0;
  // Reads ('read') or writes ('writ') the text-style exchange file.
  virtual void TextStylesImportExportText(TKuvDoc& doc, std::uint32_t mode) = 0;
};
using ElementCommandServicesRegistration = platform::Registration<ElementCommandServices>;

// The framework's print commands: page setup, print, and print (one copy); each through the
// print dialog but page setup.
inline constexpr platform::CommandNumber kPageSetupCommand = 176;
inline constexpr platform::CommandNumber kPrintCommand = 177;
inline constexpr platform::CommandNumber kPrintOneCommand = 178;
inline bool IsFrameworkPrintCommand(platform::CommandNumber command)
{
  return command >= kPageSetupCommand && command <= kPrintOneCommand;
}

// Page setup and printing through the document's print handler, which the printing layer registers
// at start-up (RegisterDocumentPrinting).
class DocumentPrinting {
public:
  virtual ~DocumentPrinting() = default;
  // Runs framework print command 176 (page setup), 177 or 178 (print); false when the document has
  // no print handler.
  virtual bool DoPrintCommand(TKuvDoc& doc, platform::CommandNumber command) = 0;
};
using DocumentPrintingRegistration = platform::Registration<DocumentPrinting>;

// How far to move a pasted extent, on the drawing's plane, so that the visible area shows it: none
// when the area already shows it whole, else the move that centres it on the area.
std::optional<XPoint2> ShiftIntoView(const Rect2& extent, const Rect2& visible);

// Puts the family handlers in their places of the dispatch chain.
void RegisterElementCommandHandlers();
// The print commands 32304 to 32306, offered by the state-command chain, and the framework's print
// commands 176 to 178 that the document takes from the menus; 2 for any other number.
std::int16_t DoCmdPrint(TKuvDoc& doc, std::int16_t command);
bool IsPrintCommandKnown(std::int16_t command);
