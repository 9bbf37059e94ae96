// The dialogs of the text, hatch and dimension styles.
#pragma once

#include <cstdint>

class ElemListe;
class StyleCotation;
class StyleHachure;
class StyleTexte;
class TKuvDoc;

// Each answers 1 when confirmed (the style then holding the edited values), else 0.
std::int16_t DialStyleTexte(TKuvDoc* doc, StyleTexte& style);
std::int16_t DialStyleHachure(TKuvDoc* doc, StyleHachure& style);
std::int16_t DialStyleCotation(TKuvDoc* doc, StyleCotation& style);

void RegisterStyleDialogs();
