// The document's keyboard: the shortcut table, arrow-key series that move the view, Escape that
// restarts or leaves the tool, and the keys that switch snap and display options.
#include "shell/TKuvDocKeys.h"

#include "database/BaseDD.h"
#include "database/EnvironnementTrv.h"
#include "database/Preference.h"
#include "database/ViewParams.h"
#include "platform/framework/Application.h"
#include "platform/system/Utf.h"
#include "shell/CommandHandlers.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"
#include "widgets/PalKuV.h"

#include <algorithm>
#include <cctype>

namespace {

// Arrow presses since the last arrow release.
std::int16_t compteur = 0;
// Tick counts of the last two Escape presses.
std::uint32_t gEscapeAvant = 0;
// Both counts belong to the program rather than to one document, and so does the arrow counter
// above.
std::uint32_t gEscapeDernier = 0;

// What a matching entry does.
enum class Effet {
  Fleche,
  Fonction,
  // Etat hands back the answer of RunChain, while Commande and Choix report kCmdDone whatever
  // their command did.
  Etat,
  Commande,
  Choix,
  NouveauPoint,
  Pers,
  Swap1,
  Swap2,
  Recentre,
  Environnement,
  Echappe,
};

// One row of the table: its entries, its effect, the command (for arrows: alone, with Option, with
// Option and Shift) or the working environment.
struct Ligne {
  // Either entry triggers the row. Rows with a single key repeat it, and letter rows mostly pair
  // upper and lower case; M and m, A and a, T and t are separate rows because they act
  // differently.
  Shortcut first;
  Shortcut second;
  Effet effet;
  // Stays 0 in rows whose effect picks its own command. For Environnement it is the number passed
  // to GetElementTrier, not a command.
  std::int16_t command = 0;
  std::int16_t withOption = 0;
  std::int16_t withOptionShift = 0;
};

using R = Shortcut;
// Order matters when two entries hold the same character: BDoKeyDown stops at the first row that
// matches, so the later one is not reached.
constexpr Ligne kTable[] = {
    {R::FG, R::FG, Effet::Fleche, 32211, 32231, 32231},
    {R::FD, R::FD, Effet::Fleche, 32212, 32232, 32232},
    {R::FH, R::FH, Effet::Fleche, 32213, 32233, 32215},
    {R::FB, R::FB, Effet::Fleche, 32214, 32234, 32216},
    {R::Del, R::Sup, Effet::Fonction, 106},
    {R::Infe, R::Infe, Effet::Etat, 31018},
    {R::Supe, R::Supe, Effet::Etat, 31009},
    {R::C, R::c, Effet::Commande, 32244},
    {R::M, R::M, Effet::Commande, 11021},
    {R::m, R::m, Effet::Commande, 11023},
    {R::N, R::n, Effet::NouveauPoint},
    {R::E, R::e, Effet::Commande, 319},
    {R::R, R::r, Effet::Commande, 32228},
    {R::Hist1, R::Hist2, Effet::Commande, 31025},
    {R::Pers1, R::Pers2, Effet::Pers},
    {R::W, R::w, Effet::Etat, 32230},
    {R::A, R::A, Effet::Swap1},
    {R::a, R::a, Effet::Swap2},
    {R::Grid1, R::Grid2, Effet::Commande, 31027},
    {R::Snap1, R::Snap2, Effet::Commande, 31026},
    {R::SnapExtremite1, R::SnapExtremite2, Effet::Commande, 31050},
    {R::SnapGreen11, R::SnapGreen12, Effet::Commande, 31051},
    {R::SnapGreen21, R::SnapGreen22, Effet::Commande, 31052},
    {R::SnapX, R::Snapx, Effet::Commande, 31046},
    {R::SnapO, R::Snapo, Effet::Commande, 31048},
    {R::SnapP, R::Snapp, Effet::Commande, 31047},
    {R::SnapL, R::Snapl, Effet::Commande, 31049},
    {R::SnapZ, R::Snapz, Effet::Commande, 31045},
    {R::SnapV, R::Snapv, Effet::Commande, 31056},
    {R::T, R::T, Effet::Commande, 32223},
    {R::t, R::t, Effet::Commande, 32238},
    {R::SaveContexte1, R::SaveContexte2, Effet::Choix, 31030},
    {R::RestoreContexte1, R::RestoreContexte2, Effet::Choix, 31031},
    {R::K1, R::K1, Effet::Choix, 32200},
    {R::K2, R::K2, Effet::Choix, 32204},
    {R::K3, R::K3, Effet::Choix, 32207},
    {R::K4, R::K4, Effet::Choix, 32201},
    {R::K5, R::K5, Effet::Choix, 27000},
    {R::K6, R::K6, Effet::Choix, 27001},
    {R::K7, R::K7, Effet::Choix, 32202},
    {R::equal, R::equal, Effet::Choix, 32013},
    {R::Espace, R::Espace, Effet::Recentre, 31008},
    {R::Etoile, R::Etoile, Effet::Environnement, 1},
    {R::Moins, R::Moins, Effet::Environnement, 2},
    {R::Plus, R::Plus, Effet::Environnement, 3},
    {R::K8, R::K8, Effet::Choix, 32345},
    {R::K0, R::K0, Effet::Commande, 32123},
    {R::Esc, R::Esc, Effet::Echappe},
};

// Whether a key is that of an entry (an empty entry matches nothing).
bool Matches(const std::string& key, Shortcut entry)
{
  std::string k = GetShortcutKey(entry);
  return !k.empty() && key == k;
}

// Arrows are recognised by their shortcut entries, so key down and key up agree on what an arrow
// is, whatever characters the table holds.
bool EstFleche(const std::string& key)
{
  return Matches(key, Shortcut::FG) || Matches(key, Shortcut::FD) || Matches(key, Shortcut::FH)
         || Matches(key, Shortcut::FB);
}

// Escape treats these commands apart: there is no construction to restart, so BDoKeyDown chooses
// another command or lets the key go on.
bool EstOutilSelection(std::uint32_t command)
{
  return command == 316 || command == 9996 || command == 9997;
}

// Keys held with Command or Control belong to the menus. With Option only the arrows (which move
// observer and target) and the two restore characters, typed with Option on the original keyboard,
// are single keys; any other Option combination goes on to the menus too.
bool TouchePourLaTable(const std::string& key, std::uint16_t modifiers)
{
  if ((modifiers & (platform::kCommandKey | platform::kControlKey)) != 0)
    return false;
  if ((modifiers & platform::kOptionKey) == 0)
    return true;
  return EstFleche(key) || Matches(key, Shortcut::RestoreContexte1) || Matches(key, Shortcut::RestoreContexte2);
}

}  // namespace

std::string GetShortcutKey(Shortcut entry)
{
  const ShortcutKey& k = gShortcutKeys[static_cast<std::size_t>(entry)];
  // Byte 0 holds the length and the characters follow it. A length of 1 gives one character; a
  // length above 2 is cut to 2, which keeps the read within the entry's characters.
  return std::string(reinterpret_cast<const char*>(k.data() + 1), std::min<std::size_t>(k[0], 2));
}

std::string KeyOfEvent(const platform::TKeyEvent& event)
{
  char16_t c = event.GetCharacter();
  // Option-F is recognised by its character, or by the plain key when the event carries no
  // character. The stored byte is returned directly, without the text conversion below.
  if (event.Has(platform::kOptionKey) && (c == u'f' || c == u'F' || (c == 0 && event.key == 'f')))
    return event.Has(platform::kShiftKey) ? "\xE1" : "\xC4";
  std::string key = platform::Utf16ToMacRoman(event.text);
  // Entries hold at most two characters, so longer text could match none of them; it is compared
  // by its first two.
  if (key.size() > 2)
    key.resize(2);
  return key;
}

void TKuvDoc::DoKeyEvent(platform::TKeyEvent& event)
{
  // Any answer other than kCmdNotMine ends the event here, so a case that wants the framework to
  // see the key as well must return kCmdNotMine.
  std::int16_t answer = BDoKeyDown(KeyOfEvent(event), event.modifiers);
  if (answer == kCmdNotMine)
    platform::TFileBasedDocument::DoKeyEvent(event);
}

void TKuvDoc::DoKeyUp(platform::TKeyEvent& event)
{
  if (BDoKeyUp(KeyOfEvent(event)) == kCmdNotMine)
    platform::TFileBasedDocument::DoKeyUp(event);
}

std::int16_t TKuvDoc::BDoKeyDown(const std::string& key, std::uint16_t modifiers)
{
  TKuVView* view = GetDrawingView();
  // The shortcuts work only while the drawing view itself is the event target; with another
  // target, the key is left to the framework.
  if (view == nullptr || platform::TEventHandler::GetTarget() != view || key.empty() || !TouchePourLaTable(key, modifiers))
    return kCmdNotMine;
  const Ligne* ligne = nullptr;
  for (const Ligne& l : kTable)
    if (Matches(key, l.first) || Matches(key, l.second)) {
      ligne = &l;
      break;
    }
  if (ligne == nullptr)
    return kCmdNotMine;
  bool option = (modifiers & platform::kOptionKey) != 0;
  bool shift = (modifiers & platform::kShiftKey) != 0;
  switch (ligne->effet) {
    case Effet::Fleche: {
      // Shift counts only together with Option: the FH arrow gives 32213 alone or with Shift,
      // 32233 with Option and 32215 with both.
      std::int16_t command = option ? (shift ? ligne->withOptionShift : ligne->withOption) : ligne->command;
      PersParam* pers = fPrefs != nullptr ? fPrefs->fPersParam : nullptr;
      std::uint8_t display = pers != nullptr ? pers->fHiddenLineDisplay : 0;
      // Hidden-line display is off only while the arrow's command runs. The saved value goes back
      // right after RunChain, so an early return between the two would leave the option switched
      // off.
      if (pers != nullptr)
        pers->fHiddenLineDisplay = 0;
      std::uint8_t premier = fPremierAppui;
      // Only the first press of a series runs with fPremierAppui set to 1; repeats find the
      // counter at 2 or more and keep the flag as it was. BDoKeyUp starts a new series.
      if (++compteur == 1)
        fPremierAppui = 1;
      std::int16_t answer = RunChain(command);
      if (pers != nullptr)
        pers->fHiddenLineDisplay = display;
      fPremierAppui = premier;
      return answer;
    }
    case Effet::Fonction:
      return InitFonction(ligne->command);
    case Effet::Etat:
      return RunChain(ligne->command);
    case Effet::Commande:
      DoMenuCommand(ligne->command);
      return kCmdDone;
    case Effet::Choix:
      DoMenuChoice(ligne->command);
      return kCmdDone;
    case Effet::Recentre:
      return DoCmdZoom(ligne->command);
    case Effet::NouveauPoint:
      // The last point becomes the last click point before it is read back and shown, so the
      // coordinates displayed are those just set.
      if (fActive != nullptr) {
        fActive->SetLastClickPt(fActive->LastPt());
        fActive->ChangeLastClickPt();
        XPoint3 last = fActive->LastClickPt();
        fActive->ShowCoord(&last);
      }
      return kCmdDone;
    case Effet::Pers: {
      // The hidden-line option of commands 27002 and 27003 is kept with the section switch.
      PersParam* pers = fPrefs != nullptr ? fPrefs->fPersParam : nullptr;
      bool on = pers != nullptr && pers->fHiddenLineDisplay != 0;
      // Display off gives 31042, as does a missing parameter record. Display on gives 31057 when
      // the section switch is set and 31041 otherwise.
      DoMenuCommand(!on ? 31042 : pers->fSectionOn != 0 ? 31057 : 31041);
      return kCmdDone;
    }
    case Effet::Swap1:
    case Effet::Swap2:
      if (fRepetitive != nullptr) {
        if (ligne->effet == Effet::Swap1)
          fRepetitive->SwapParam1();
        else
          fRepetitive->SwapParam2();
        // A mouse move is sent so that the swapped parameter takes effect at the present pointer
        // position, without waiting for the pointer to move.
        view->SendMouseMovedEvent();
      }
      // The key goes on to the framework even after a swap.
      return kCmdNotMine;
    case Effet::Environnement: {
      EnvListe* liste = fBase != nullptr ? fBase->GetListeEnvTrv() : nullptr;
      // Both ways out after this lookup call Unlock on the list; a new return added below must do
      // so too.
      auto* env = liste != nullptr ? dynamic_cast<EnvironnementTrv*>(liste->GetElementTrier(
                                         static_cast<std::uint32_t>(ligne->command)))
                                   : nullptr;
      if (env == nullptr) {
        if (liste != nullptr)
          liste->Unlock();
        return kCmdDone;
      }
      // The environment belongs to the list, so it is used before the list is unlocked.
      env->Reset(view->GetDessin(), 1, 1, 1);
      liste->Unlock();
      if (PalKuV* palette = GetPal(1015))
        palette->Update();
      Tracer(3);
      return kCmdDone;
    }
    case Effet::Echappe: {
      gEscapeAvant = gEscapeDernier;
      gEscapeDernier = ShellTicks();
      // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 the
      // gap is 32.
      std::uint32_t ecart = gEscapeDernier - gEscapeAvant;
      std::uint32_t k = fActive != nullptr ? fActive->GetCommand() : 0;
      std::uint32_t doubleClic = platform::gApplication != nullptr ? platform::gApplication->GetDoubleClickTime() : 30;
      // A quick second Escape with a selection tool already active is not consumed. With any other
      // tool the same gap selects 9997 below.
      if (ecart < doubleClic && EstOutilSelection(k))
        return kCmdNotMine;
      // With a limit of 30, presses at ticks 100 and 120 are 20 apart and choose 9997. A lone
      // press chooses 318 from a selection tool, or chooses the active command again, which
      // restarts it.
      const std::int16_t answer =
          DoMenuChoice(ecart < doubleClic ? 9997 : EstOutilSelection(k) ? 318 : static_cast<std::int16_t>(k));
      // The ended construction's feedback (its rubber band) is replaced at once by the fresh tool's
      // at the pointer, rather than staying until the pointer moves.
      view->SendMouseMovedEvent();
      return answer;
    }
  }
  // Each case above returns, so this is reached only by a value outside the enumeration.
  return kCmdNotMine;
}

std::int16_t TKuvDoc::BDoKeyUp(const std::string& key)
{
  TKuVView* view = GetDrawingView();
  if (view == nullptr)
    return kCmdDone;
  // Focus is tried once, and the release is dropped if the view still lacks it, so the command
  // below runs only on a focused view.
  if (!view->IsFocused()) {
    view->Focus();
    if (!view->IsFocused())
      return kCmdDone;
  }
  if (EstFleche(key)) {
    // Releasing an arrow runs the same command as the R key, once for the whole series however
    // many times the key repeated.
    RunChain(32228);
    // Back to 0, so that the next arrow press counts as a first press again. The release still
    // goes on to the framework.
    compteur = 0;
  }
  return kCmdNotMine;
}
