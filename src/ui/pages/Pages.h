// The preference pages: one function per page, which shows the page and binds its controls, and the
// callbacks of the pages' controls (each receives the control).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

class BaseDD;
class TKuvDoc;

namespace platform {
class TView;
}

// Display page.
void SelectPalPrefAffichage(TKuvDoc& doc, std::int32_t command);
void ActionPrefAffichage2(void* control);
void ActionButtonAffichage(void* control);
void ActionForceCouleur(void* control);

// Grid, snap, element-parameter, model-box, print, perspective and OpenGL pages.
void SelectPalPrefGrid(TKuvDoc& doc, std::int32_t command);
void SelectPalPrefSnap(TKuvDoc& doc, std::int32_t command);
void SelectPalElemParam(TKuvDoc& doc, std::int32_t command);
void SelectPalPrefSpecial(TKuvDoc& doc, std::int32_t command);
void SelectPalPrint(TKuvDoc& doc, std::int32_t command);
void SelectPalPrefPerspective(TKuvDoc& doc, std::int32_t command);
void SelectPalOpenGL(TKuvDoc& doc, std::int32_t command);
void ActionModifGrid(void* control);
void ActionSelectFile(void* control);
void ActionBoiteVisible(void* control);
void ActionBoiteVal(void* control);
// The print page's scale pop-up: the chosen ratio becomes the print scale.
void ActionPrintScalePage(void* control);
void ActionPersPrefSeg(void* control);
void ActionPersPrefFace(void* control);
void ActionModifOmbre(void* control);
void ActionHeliodon(void* control);
void ActionAutoCenter2(void* control);
void ActionRedraw(void* control);
// The print scale of an item text "a/b": b ÷ a; 0 when a part is missing or 0.
double PrintScaleOfItem(const char* text);

// Layers page.
void SelectPalPrefLayer(TKuvDoc& doc, std::int32_t command);
void ActionTrierCalque(void* control);
void ActionText(void* control);
void ActionSearchInListe(void* control);
void ActionLayerSelect(void* control);
void ActionLayerOnAll(void* control);
void ActionLayerInverseVisibleCache(void* control);
void ActionReglageCalque(void* control);
void ActionLayer(void* control);

// List pages: styles, working environments, libraries, units, sections and drawings.
void SelectPalPrefStyleCot(TKuvDoc& doc, std::int32_t command);
void SelectPalPrefStyleHac(TKuvDoc& doc, std::int32_t command);
void SelectPalPrefStyleTxt(TKuvDoc& doc, std::int32_t command);
void SelectPalPrefWP(TKuvDoc& doc, std::int32_t command);
void SelectPalAccLib(TKuvDoc& doc, std::int32_t command);
void SelectPalHuiLib(TKuvDoc& doc, std::int32_t command);
void SelectPalUnit(TKuvDoc& doc, std::int32_t command);
void SelectPalPrefPersSection(TKuvDoc& doc, std::int32_t command);
void SelectPalDrawing(TKuvDoc& doc, std::int32_t command);
void ActionListe(void* control);
void ActionUnitSelect(void* control);
void ActionAutoRedraw(void* control);
void ActionTrierListeCoupe(void* control);
void ActionListeCoupe(void* control);
void ActionImportPrefPersSection(void* control);
void ActionTrierDrawing(void* control);
void ActionPalPersUpdate(void* control);
// Lets the user choose a native document and answers its database, read whole; null when the
// dialog was cancelled, the file is not a native document, or the read failed (the user is told).
std::unique_ptr<BaseDD> SelectOtherKuvDoc(TKuvDoc& doc);
// The database of a native document file, read whole; null on any error.
std::unique_ptr<BaseDD> ReadOtherDocument(const std::filesystem::path& file);
// Told when another document cannot be read: nothing of it is taken.
inline constexpr std::int16_t kMsgOtherDocumentUnreadable = 472;

// Application pages and the keyboard-shortcut sheet.
void SelectPalPrefCoul(std::int32_t command);
void SelectPalPrefLib(std::int32_t command);
void SelectPalPrefDWGDXF(std::int32_t command);
void SelectPalPrefImport(std::int32_t command);
void ActionBGColor(void* control);
void DialShortCut();
void ActionPage(void* control);

// The document a page control belongs to; null for the application's pages.
TKuvDoc* PageDocument(void* control);

// Makes the pages known to the shell's command dispatch; once.
void RegisterPreferencePages();
