// Record classes used by the list tests: named, use-counted, linked and variable-size records.
#pragma once

#include "foundation/Liste.h"
#include "foundation/TKuvFile.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <string>

// A named record with a value and a deleted mark; on disk: value (long), name length (short), name.
class NamedRecord : public ElemListe {
public:
  static constexpr std::int16_t kBadNameLength = -2;

  NamedRecord() { taille = tailleMax = sizeof(NamedRecord); }
  NamedRecord(const char* name, std::int32_t value) : NamedRecord()
  {
    SetName(name);
    fValue = value;
  }

  void GetName(char* name) override { std::strcpy(name, fName); }
  void SetName(const char* name) override
  {
    std::strncpy(fName, name, sizeof(fName) - 1);
    fName[sizeof(fName) - 1] = 0;
  }
  bool EstEffacable() override { return fDeleted; }

  std::int16_t Read(TKuvFile* file) override
  {
    std::int16_t length = 0;
    std::int16_t err = file->Read(&fValue);
    err |= file->Read(&length);
    if (err != 0)
      return err;
    if (length < 0 || length >= std::int16_t(sizeof(fName)))
      return kBadNameLength;
    for (std::int16_t i = 0; i < length && err == 0; ++i)
      err = file->Read(&fName[i]);
    fName[length] = 0;
    return err;
  }
  std::int16_t Write(TKuvFile* file) override
  {
    std::int16_t length = std::int16_t(std::strlen(fName));
    std::int16_t err = file->Write(&fValue);
    err |= file->Write(&length);
    for (std::int16_t i = 0; i < length; ++i)
      err |= file->Write(fName[i]);
    return err;
  }
  void DoNeedDiskSpace(std::int32_t& total) override { total += 4 + 2 + std::int32_t(std::strlen(fName)); }

  std::string Name() const { return fName; }
  std::int32_t fValue = 0;
  bool fDeleted = false;

private:
  char fName[32] = {};
};

// A named record with a use count, sortable by it.
class CountedRecord : public SElemListe {
public:
  CountedRecord(const char* name, std::int32_t uses)
  {
    taille = tailleMax = sizeof(CountedRecord);
    std::strncpy(fName, name, sizeof(fName) - 1);
    fNbUsed = uses;
  }
  void GetName(char* name) override { std::strcpy(name, fName); }

private:
  char fName[16] = {};
};

// A record that refers to another record of its list by ID, and renumbers that reference.
class LinkedRecord : public ElemListe {
public:
  LinkedRecord(std::int32_t tag, std::uint32_t target) : fTag(tag), fTarget(target)
  {
    taille = tailleMax = sizeof(LinkedRecord);
  }
  void CorrigeID(Table* renumbering) override
  {
    ElemListe::CorrigeID(renumbering);
    fTarget = RenumberedID(renumbering, fTarget);
  }
  bool EstEffacable() override { return fDeleted; }

  std::int32_t fTag;
  std::uint32_t fTarget;
  bool fDeleted = false;
};

// A record of variable size: its payload follows its own fields, inside `taille`. Payload byte i
// holds first + i, so that moved bytes can be told apart.
class BlobRecord : public ElemListe {
public:
  BlobRecord(std::uint32_t payload, unsigned char first)
  {
    taille = tailleMax = sizeof(BlobRecord) + payload;
    for (std::uint32_t i = 0; i < payload; ++i)
      Payload()[i] = static_cast<unsigned char>(first + i);
  }
  bool EstEffacable() override { return fDeleted; }
  unsigned char* Payload() { return reinterpret_cast<unsigned char*>(this) + sizeof(BlobRecord); }
  std::uint32_t PayloadSize() const { return taille - std::uint32_t(sizeof(BlobRecord)); }

  bool fDeleted = false;
};

// Builds a record of class R in place in size bytes at the end of list and adds it; its ID, 0 on failure.
template <class R, class... Args>
std::uint32_t AddSized(Liste& list, std::uint32_t size, Args... args)
{
  void* place = list.GetNouveau(size);
  if (!place)
    return 0;
  new (place) R(args...);
  return list.AjouterNouveau();
}

// The same with the class's own size.
template <class R, class... Args>
std::uint32_t AddRecord(Liste& list, Args... args)
{
  return AddSized<R>(list, std::uint32_t(sizeof(R)), args...);
}

// A BlobRecord whose payload bytes count up from first.
inline std::uint32_t AddBlob(Liste& list, std::uint32_t payload, unsigned char first)
{
  return AddSized<BlobRecord>(list, std::uint32_t(sizeof(BlobRecord) + payload), payload, first);
}
