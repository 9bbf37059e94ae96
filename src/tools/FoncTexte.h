// The text tool: places the text palette's text, its place-holders expanded, at one click or along
// two clicks.
#pragma once

#include "tools/FonctionT.h"

#include <ctime>
#include <string>
#include <string_view>

class Texte;

// What the place-holders of a text expand to besides the clock and the fixed samples. Without a
// document, "{style}", "{font}" and "{file}" stay as typed.
struct ContexteTexte {
  bool avecDocument = false;
  std::string style;
  std::string police;
  std::string fichier;
  std::tm maintenant{};
};

// The text with its place-holders expanded, in the same Mac Roman bytes, cut to the 2047
// characters a text keeps.
std::string DevelopperTexte(std::string_view texte, const ContexteTexte& contexte);

// One click places the text in the working plane (1400); two clicks give its baseline (1404), and
// the width it wraps at (1405).
class FoncCrTexte : public FonctionT {
public:
  explicit FoncCrTexte(std::uint32_t command);
  void Reticule(XPoint3& p) override;
  std::int16_t Do() override;
  // Builds the text at place: the database locked and the text answered, or null with the database
  // unlocked; null too while there is no text to place. The text is reserved, not added.
  Texte* CalculNewTexte(const PntC& place);

private:
  ContexteTexte Contexte() const;
};
