// The native document file: the environment block, the element kinds by stored type code, the chunk tags.
#pragma once

#include "database/ElemBase.h"

#include <cstdint>
#include <filesystem>
#include <new>

class BaseDD;
class FileHead;
class TKuvDoc;
class TKuvFile;

// Chunk tags of the native document file.
namespace kuvtag {
inline constexpr std::uint32_t kEnvironnement = 'KF01';
inline constexpr std::uint32_t kData = 'DATA';
inline constexpr std::uint32_t kFin = 'FINI';
inline constexpr std::uint32_t kCoupesAnciennes = 'CUT1';
inline constexpr std::uint32_t kDessins3 = 'DLS3';
inline constexpr std::uint32_t kDessins4 = 'DLS4';
// The sub-lists, in the order they are written.
inline constexpr std::uint32_t kSousListes[] = {'ENV1', 'CUT2', 'ACC1', 'HUI1', 'AC21', 'CAL1',
                                                'STX1', 'SCO1', 'RCAL', 'DLS5', 'HAC1'};
// The sub-lists of a document preference file.
inline constexpr std::uint32_t kListesPref[] = {'STX1', 'SCO1', 'HAC1'};
}  // namespace kuvtag

// Alert shown once per read when a document's settings could not be read and were skipped.
inline constexpr std::uint32_t kMsgChunkInconnu = 423;
// Alert shown once per read when a document holds chunks this program does not know: they are kept.
inline constexpr std::uint32_t kMsgChunksGardes = 496;

// The environment block of the writing program, stored at the start of every document. Only the
// format version is read back; the rest describes the machine that wrote the file.
class FileEntete {
public:
  static constexpr std::int32_t kDiskSize = 148;
  static constexpr int kNbValeurs = 25;

  FileEntete() { IFileEntete(); }

  // The build date, 'Mac ', version 3 and the 25 environment words of this machine.
  void IFileEntete();
  std::int16_t Write(TKuvFile* file) const;
  // Reads a block of length bytes; the file takes the format version it holds.
  std::int16_t Read(TKuvFile* file, std::int32_t length);
  // The text report "KUV_ENV.txt" in folder; nothing when it cannot be written.
  void WriteTexte(const std::filesystem::path& folder) const;

  char fTexte[32] = {};
  std::uint32_t fSysteme = 'Mac ';
  std::uint32_t fVersion = 3;
  std::uint32_t fValeurs[kNbValeurs] = {};
  std::uint32_t fZero = 0;
};

extern FileEntete gFileEntete;

// The headers this program writes on plain and layout documents.
extern const FileHead gKuvDocHead;
extern const FileHead gKuvLayoutHead;

// A header that no version of this program can open.
inline constexpr std::int16_t kKuvEnteteEtranger = -1;

// The document's side of a save and an open: the header, then the database's chunks. Reading checks
// the header against the plain-document header (kKuvEnteteEtranger when it is refused).
std::int16_t WriteKuVDocument(BaseDD* base, TKuvFile* file, bool layout);
std::int16_t ReadKuVDocument(BaseDD* base, TKuvFile* file, TKuvDoc* doc);

// How one stored element kind is made: built in place by its constructor, then read by the reader of
// its record layout (which may rebuild the record as another kind in the same place).
struct ElemKind {
  ElemBase* (*build)(void* place);
  std::int16_t (*read)(ElemBase* e, TKuvFile* file);
  // Bytes of the kind's object before its history.
  std::uint32_t size;
};

// Registers the kind read for a stored type code (old codes too); the database's own kinds (groups,
// actions) are known from the start, the other layers register theirs at start-up.
void RegisterElemKind(std::uint32_t type, ElemKind kind);
// The kind of a stored code, null when none is registered.
const ElemKind* FindElemKind(std::uint32_t type);

// ElemKind for a class read by its current reader.
template <class Kind>
ElemKind CurrentElemKind()
{
  return {[](void* place) -> ElemBase* { return new (place) Kind; },
          [](ElemBase* e, TKuvFile* file) { return e->Read(file); }, sizeof(Kind)};
}
