// Reading and cleaning a user's text file: comments, blank runs, line ends and the line table.
#include "database/TFileText.h"

#include <cstring>

namespace {

// Cleans text in place (the output never overtakes the input) and answers the output's length; line
// ends become zero bytes and are counted in lineEnds.
class TextCleaner {
public:
  explicit TextCleaner(char* text) : fIn(text), fOut(text) {}

  std::size_t Clean()
  {
    while (*fIn) {
      if (*fIn == ' ' || *fIn == '\t')
        Blanks();
      else if (IsLineEnd(*fIn))
        LineEnd();
      else if (fIn[0] == '/' && fIn[1] == '/')
        LineComment();
      else if (fIn[0] == '/' && fIn[1] == '*')
        BlockComment();
      else
        Emit(*fIn++);
    }
    return fLength;
  }

  std::uint32_t GetLineEnds() const { return fLineEnds; }

private:
  static bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

  void Emit(char c) { fOut[fLength++] = c; }

  // Separators collapse into one space, and none after a line start or another space.
  void AppendSpace()
  {
    if (fLength > 0 && fOut[fLength - 1] != ' ' && fOut[fLength - 1] != 0)
      Emit(' ');
  }

  void Blanks()
  {
    AppendSpace();
    while (*fIn == ' ' || *fIn == '\t')
      ++fIn;
  }

  // A trailing space becomes the line's terminator, so no line ends with a blank.
  void LineEnd()
  {
    if (fLength > 0 && fOut[fLength - 1] == ' ')
      fOut[fLength - 1] = 0;
    else
      Emit(0);
    ++fLineEnds;
    ++fIn;
    if (*fIn == '\n')
      ++fIn;
  }

  void LineComment()
  {
    AppendSpace();
    while (*fIn && !IsLineEnd(*fIn))
      ++fIn;
  }

  // Line ends inside the comment are kept, so the lines after it keep their numbers.
  void BlockComment()
  {
    AppendSpace();
    fIn += 2;
    while (*fIn && !(fIn[0] == '*' && fIn[1] == '/')) {
      if (IsLineEnd(*fIn))
        LineEnd();
      else
        ++fIn;
    }
    if (*fIn)
      fIn += 2;
  }

  const char* fIn;
  char* fOut;
  std::size_t fLength = 0;
  std::uint32_t fLineEnds = 0;
};

const char kEmptyLine[] = "";

}  // namespace

TFileText::TFileText() : TKuvFile('TEXT', 'CWIE'), fTexteAddress(nullptr), fLignesAddress(nullptr), fNbLignes(0) {}

TFileText::~TFileText()
{
  Release();
}

void TFileText::Release()
{
  fTexte.UnlockAll();
  fTexte.Free();
  fLignes.UnlockAll();
  fLignes.Free();
  fTexteAddress = nullptr;
  fLignesAddress = nullptr;
  fNbLignes = 0;
}

std::int16_t TFileText::ITFileText()
{
  Release();
  if (std::int16_t code = ReadWholeFile()) {
    Release();
    return code;
  }
  TextCleaner cleaner(fTexteAddress);
  std::size_t length = cleaner.Clean();
  fTexteAddress[length] = 0;
  std::uint32_t lines = cleaner.GetLineEnds() + 1;
  if (lines > kMaxLines) {
    Release();
    return kTextTooManyLines;
  }
  fTexte.Unlock();
  void* address = nullptr;
  std::int16_t code = fTexte.Resize(static_cast<std::uint32_t>(length + 1));
  code |= fTexte.Lock(&address);
  fTexteAddress = static_cast<char*>(address);
  if (!code)
    code = BuildLineTable(lines);
  if (code)
    Release();
  return code;
}

// The file's bytes followed by a zero byte, in the locked text block.
std::int16_t TFileText::ReadWholeFile()
{
  if (std::int16_t code = OpenDataFork(platform::kReadPermission))
    return code;
  std::int32_t length = 0;
  std::int16_t code = GetDataLength(length);
  if (!code)
    code = fTexte.Init(static_cast<std::uint32_t>(length) + 1);
  void* address = nullptr;
  if (!code)
    code = fTexte.Lock(&address);
  if (!code && length > 0)
    code = Read(address, &length);
  std::int16_t closed = CloseDataFork();
  if (code)
    return code;
  if (closed)
    return closed;
  fTexteAddress = static_cast<char*>(address);
  fTexteAddress[length] = 0;
  return 0;
}

std::int16_t TFileText::BuildLineTable(std::uint32_t lines)
{
  void* address = nullptr;
  std::int16_t code = fLignes.Init(static_cast<std::uint32_t>(lines * sizeof(const char*)));
  if (!code)
    code = fLignes.Lock(&address);
  if (code)
    return code;
  fLignesAddress = static_cast<const char**>(address);
  const char* line = fTexteAddress;
  for (std::uint32_t i = 0; i < lines; ++i) {
    fLignesAddress[i] = line;
    line += std::strlen(line) + 1;
  }
  fNbLignes = static_cast<std::uint16_t>(lines);
  return 0;
}

const char* TFileText::Line(std::uint16_t n) const
{
  if (n < 1 || n > fNbLignes)
    return kEmptyLine;
  return fLignesAddress[n - 1];
}
