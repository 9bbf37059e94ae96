// The tool base's defaults and the registry of tool makers.
#include "shell/Fonction.h"

#include "database/BaseDD.h"
#include "drawing/Projection.h"
#include "drawing/TDessin.h"
#include "foundation/Fontes.h"
#include "foundation/Messages.h"
#include "shell/TKuVView.h"
#include "shell/TKuvDoc.h"

#include <cctype>
#include <map>
#include <optional>
#include <string_view>

namespace {

// Supplies the default click protocol of the tools and the table of makers by command number.
// IFonction binds the document and its database, without which no click counts. The pointer
// position is put in fPntS by SetLastPntS before the press; DoMouseDown then leads to
// DoMouseUpDown, which copies fPntS into the click table, runs Do0 and, at the last click needed,
// Do. The maker table is built on first use, so makers can be registered even during static
// initialisation.
std::map<std::uint32_t, ToolMaker>& Makers()
{
  static std::map<std::uint32_t, ToolMaker> makers;
  return makers;
}

// Skips blanks (any white space, as a blank of a scan pattern does).
void SkipBlanks(std::string_view line, std::size_t& at)
{
  while (at < line.size() && std::isspace(static_cast<unsigned char>(line[at])))
    ++at;
}

// Reads an optionally signed decimal number at `at`; none when there are no digits or it
// overflows.
std::optional<long long> ReadNumber(std::string_view line, std::size_t& at)
{
  bool negative = false;
  if (at < line.size() && (line[at] == '-' || line[at] == '+'))
    negative = line[at++] == '-';
  std::size_t first = at;
  long long value = 0;
  while (at < line.size() && std::isdigit(static_cast<unsigned char>(line[at]))) {
    // Tested before each multiplication: value is then at most 2^40, so ten times it plus a digit
    // stays far inside 64 bits.
    if (value > (1LL << 40))
      return std::nullopt;
    value = value * 10 + (line[at++] - '0');
  }
  if (at == first)
    return std::nullopt;
  return negative ? -value : value;
}

// The prompt of a prompt line "COMMAND : STEP : TEXT" for that command and step: everything after
// the second colon, its leading blank kept. The text must hold something besides blanks. Blanks
// around the numbers and colons are optional.
std::optional<std::string> PromptOfLine(std::string_view line, std::uint32_t command, std::int32_t step)
{
  // For command 12 and step 1, the line "12 : 1 : Pick a point" gives " Pick a point". A different
  // number, a missing colon or a blank text gives none, and the caller goes on to the next line.
  std::size_t at = 0;
  SkipBlanks(line, at);
  std::optional<long long> c = ReadNumber(line, at);
  if (!c || *c != static_cast<long long>(command))
    return std::nullopt;
  SkipBlanks(line, at);
  if (at >= line.size() || line[at] != ':')
    return std::nullopt;
  ++at;
  SkipBlanks(line, at);
  std::optional<long long> s = ReadNumber(line, at);
  if (!s || *s != step)
    return std::nullopt;
  SkipBlanks(line, at);
  if (at >= line.size() || line[at] != ':')
    return std::nullopt;
  std::string_view text = line.substr(at + 1);
  std::size_t body = 0;
  SkipBlanks(text, body);
  if (body == text.size())
    return std::nullopt;
  return std::string(text);
}

}  // namespace

std::int16_t Fonction::IFonction(TKuvDoc* doc, std::uint32_t cmd)
{
  fDoc = doc;
  fBase = doc != nullptr ? doc->GetBase() : nullptr;
  // With cmd 0 the tool keeps the number given to its constructor.
  if (cmd != 0)
    fCommand = cmd;
  fNbClics = 0;
  fClics.clear();
  return 0;
}

std::string Fonction::GetTexte(std::uint32_t command, std::int32_t step)
{
  if (command == 0)
    return "?";
  std::string prompt = PromptOf(command, step);
  return prompt.empty() ? std::string("?") : prompt;
}

std::string PromptOf(std::uint32_t command, std::int32_t step)
{
  // The table counts its lines from 1; every line is looked at, the last one included.
  std::int16_t count = GetKuvNbFoncMessage();
  // The first matching line wins. The test n > 0 ends the loop if the 16-bit counter wraps to a
  // negative number after 32767.
  for (std::int16_t n = 1; n > 0 && n <= count; ++n)
    if (std::optional<std::string> prompt = PromptOfLine(GetKuvFoncMessage(n), command, step))
      return *prompt;
  return {};
}

TDessin* Fonction::GetDessin() const
{
  if (fView != nullptr && fView->GetDessin() != nullptr)
    return fView->GetDessin();
  return fDoc != nullptr ? fDoc->GetDessin() : nullptr;
}

std::int16_t Fonction::Do0()
{
  if (TDessin* drawing = GetDessin()) {
    // The marker uses LastPt, by default fCurPt and not the record in fPntS, so the current point
    // must be set before the click is counted.
    XPoint3 p = LastPt();
    drawing->StartPath();
    drawing->DrawMarker(&p, 1, ColorFromClut(0));
    drawing->EndPath();
  }
  return 0;
}

void Fonction::DoMouseDown()
{
  fButtonUp = 0;
  DoMouseUpDown();
}

void Fonction::DoMouseUp()
{
  fButtonUp = 1;
  if (fMouseUpIsClick != 0 && fNbClics != 0)
    DoMouseUpDown();
}

std::int16_t Fonction::DoMouseUpDown()
{
  if (GetDessin() == nullptr || fBase == nullptr)
    return -1;
  // fNbClics has not been raised yet, so cell fNbClics - 1 is the previous click of this sequence.
  // The comparison is exact, and it also drops a release at the very point of the press.
  if (fNbClics > 0 && fAcceptRepeat == 0 && static_cast<std::size_t>(fNbClics) <= fClics.size()
      && fClics[static_cast<std::size_t>(fNbClics) - 1].viewPoint == fPntS.viewPoint)
    return -1;
  // The count stops at fNbClicsMax and is not reset after Do in this function. Unless Do resets
  // it, EstFini stays false and the next click overwrites the last cell and runs Do again.
  if (fNbClics < fNbClicsMax)
    ++fNbClics;
  if (fNbClics < 1)
    return -1;
  const auto cell = static_cast<std::size_t>(fNbClics);
  // The table only grows; a new sequence writes over the old cells from the first one on.
  if (fClics.size() < cell)
    fClics.resize(cell);
  fClics[cell - 1] = fPntS;
  Do0();
  if (fNbClics != fNbClicsMax)
    return 0;
  // Only a non-zero answer of Do brings the message and the sound; the answer of Do0 is ignored.
  std::int16_t answer = Do();
  if (answer == 0)
    return 0;
  if (fDoc != nullptr)
    fDoc->AfficheMessage(GetKuvMessage(5));
  MessageSonore(0x40000);
  return answer;
}

XPoint3* Fonction::GetPnt3(XPoint3* out, std::uint32_t n) const
{
  // Bounded by the size of the table, not by fNbClics: after one click of a new sequence, n = 2
  // can still give the second click of the sequence before.
  if (n >= 1 && n <= fClics.size())
    *out = fClics[n - 1].point;
  return out;
}

XPoint2* Fonction::GetPnt2(XPoint2* out, std::uint32_t n) const
{
  if (n >= 1 && n <= fClics.size())
    *out = fClics[n - 1].projected;
  return out;
}

XPoint2* Fonction::GetPntP(XPoint2* out, std::uint32_t n) const
{
  if (n >= 1 && n <= fClics.size())
    *out = fClics[n - 1].viewPoint;
  return out;
}

void Fonction::RAZReticule()
{
  if (fView != nullptr)
    fView->KillOverlayWindow();
}

void Fonction::ShiftClicks(const XPoint3& p)
{
  fCurPt = p;
  // The old last click must be saved before it is overwritten. The view point comes from
  // fCurViewPt, which the caller sets beforehand; IsSameClick relies on that.
  fPrevClick = fLastClick;
  fLastClick = p;
  fPrevClickViewPt = fLastClickViewPt;
  fLastClickViewPt = fCurViewPt;
}

void Fonction::SetLastPntS(const XPoint2& viewPoint, const PntC& constrained, BaseDD* base,
                           const Projection* projection)
{
  fPntS.viewPoint = viewPoint;
  fPntS.pntC = constrained;
  XPoint3 point;
  // When the constrained point cannot be worked out from the database, its stored position is used
  // instead.
  if (fPntS.pntC.GetPt(&point, base) != 0)
    point = constrained.GetStoredPt();
  fPntS.point = point;
  // Without a projection the height is dropped: (3, 4, 5) becomes (3, 4).
  fPntS.projected = projection != nullptr ? projection->Projette(point) : XPoint2(point.x, point.y);
}

void Fonction::SetLastPntS(const XPoint2& viewPoint, const XPoint3& point, BaseDD* base, const Projection* projection)
{
  PntC free;
  XPoint3 p = point;
  free.Init(&p);
  SetLastPntS(viewPoint, free, base, projection);
}

void Fonction::SetLastPntS(const XPoint2* viewPoint, const PntC* constrained, const XPoint3* point,
                           const XPoint2* projected)
{
  // Nothing is derived here: a caller that gives only point leaves projected at its former value.
  if (viewPoint != nullptr)
    fPntS.viewPoint = *viewPoint;
  if (constrained != nullptr)
    fPntS.pntC = *constrained;
  if (point != nullptr)
    fPntS.point = *point;
  if (projected != nullptr)
    fPntS.projected = *projected;
}

void RegisterToolMaker(std::uint32_t command, ToolMaker maker)
{
  if (maker)
    Makers()[command] = std::move(maker);
  else
    Makers().erase(command);
}

const ToolMaker* FindToolMaker(std::uint32_t command)
{
  // The pointer leads into the map and survives the registration of other commands, but not the
  // withdrawal of this one or ClearToolMakers.
  auto it = Makers().find(command);
  return it == Makers().end() ? nullptr : &it->second;
}

void ClearToolMakers()
{
  Makers().clear();
}
