// Element records of a document that could not be read, kept as their stored bytes.
#pragma once

#include "database/Groupe.h"

#include <cstdint>

// A record that could not be read: of a kind this version does not know (a newer program wrote it),
// or damaged. Its stored bytes (everything after its type and size words) follow the object in its
// record, and a save writes them back unchanged, so opening and saving loses nothing. It is killed,
// so nothing draws, picks or replays it, and never erasable, so no compaction drops it. The family
// links in the stored bytes follow a compaction like every other record's, so the saved record still
// names the same elements.
class UnreadRecord : public Groupe {
public:
  UnreadRecord(std::uint32_t storedType, std::uint32_t bytes);

  void CorrigeID(Table* renumbering) override;

  // The record bytes a read leaves room for after the object.
  static constexpr std::uint32_t Room(std::uint32_t bytes) { return std::uint32_t(sizeof(UnreadRecord)) + bytes; }

  bool EstEffacable() override { return false; }
  std::int16_t Write(TKuvFile* file) override;
  void DoNeedDiskSpace(std::int32_t& total) override;
  // Where a history would start: after the stored bytes; an unread record never has one.
  Historique* GetHistoriquePos() override { return reinterpret_cast<Historique*>(Bytes() + fBytes); }

  std::uint32_t GetStoredType() const { return fStoredType; }
  std::uint32_t GetStoredSize() const { return fBytes; }
  unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(this) + sizeof(UnreadRecord); }

private:
  std::uint32_t fStoredType;
  std::uint32_t fBytes;
};
