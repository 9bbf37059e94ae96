// The walkers that read, write and size a stored record's fields from the one order the record gives.
#pragma once

#include "database/NameField.h"
#include "database/Param.h"
#include "database/Photo.h"
#include "foundation/DFlag.h"
#include "foundation/EValue.h"
#include "foundation/TKuvFile.h"
#include "foundation/XPoint.h"
#include "platform/graphics/Rect.h"

#include <cstddef>
#include <cstdint>

// A record lists its stored fields once, in file order, in a member template VisitStored(walker):
// walker.Field(x) for a typed field, a flag set, a rectangle, a camera, a point or vector or a plain
// number, walker.Name(field, size) for a fixed-size name field, and walker.Colour(c) for a colour
// read back through the file's colour conversion. Reading, writing and sizing then walk that one
// list, so the bytes written, the bytes read and the announced size cannot disagree.

// Writes every field; the OR of the codes.
class StoredWriter {
public:
  explicit StoredWriter(TKuvFile* file) : fFile(file) {}

  void Field(EValue& v) { fCode |= v.Write(fFile); }
  void Field(DFlag& v) { fCode |= v.Write(fFile); }
  void Field(platform::CLongRect_AC& v) { fCode |= fFile->Write(&v); }
  void Field(Photo& v) { fCode |= v.Write(fFile); }
  void Field(XPoint3& v) { fCode |= fFile->Write(&v, 1); }
  void Field(XVecteur3& v)
  {
    XPoint3 p(v.x, v.y, v.z);
    fCode |= fFile->Write(&p, 1);
  }
  void Field(std::uint8_t& v) { fCode |= fFile->Write(static_cast<char>(v)); }
  void Field(std::int16_t& v) { fCode |= fFile->Write(&v); }
  void Field(std::uint16_t& v)
  {
    std::int16_t bits = static_cast<std::int16_t>(v);
    fCode |= fFile->Write(&bits);
  }
  void Field(std::int32_t& v) { fCode |= fFile->Write(&v); }
  void Field(std::uint32_t& v)
  {
    std::int32_t bits = static_cast<std::int32_t>(v);
    fCode |= fFile->Write(&bits);
  }
  void Field(double& v) { fCode |= fFile->Write(&v); }
  void Name(char* field, std::size_t size) { fCode |= WriteNameField(fFile, field, size); }
  void Colour(EULong& v) { Field(v); }
  void Colour(std::uint32_t& v) { Field(v); }

  std::int16_t Code() const { return fCode; }

private:
  TKuvFile* fFile;
  std::int16_t fCode = 0;
};

// Reads every field until the first failure, after which it reads nothing more.
class StoredReader {
public:
  explicit StoredReader(TKuvFile* file) : fFile(file) {}

  void Field(EValue& v) { Step(v.Read(fFile)); }
  void Field(DFlag& v) { Step(v.Read(fFile)); }
  void Field(platform::CLongRect_AC& v) { Step(fFile->Read(&v)); }
  void Field(Photo& v) { Step(v.Read(fFile)); }
  void Field(XPoint3& v) { Step(fFile->Read(&v, 1)); }
  void Field(XVecteur3& v)
  {
    XPoint3 p;
    if (Step(fFile->Read(&p, 1)))
      v.Init(p);
  }
  void Field(std::uint8_t& v)
  {
    char c = 0;
    if (Step(fFile->Read(&c)))
      v = static_cast<std::uint8_t>(c);
  }
  void Field(std::int16_t& v) { Step(fFile->Read(&v)); }
  void Field(std::uint16_t& v)
  {
    std::int16_t bits = 0;
    if (Step(fFile->Read(&bits)))
      v = static_cast<std::uint16_t>(bits);
  }
  void Field(std::int32_t& v) { Step(fFile->Read(&v)); }
  void Field(std::uint32_t& v)
  {
    std::int32_t bits = 0;
    if (Step(fFile->Read(&bits)))
      v = static_cast<std::uint32_t>(bits);
  }
  void Field(double& v) { Step(fFile->Read(&v)); }
  void Name(char* field, std::size_t size) { Step(ReadNameField(fFile, field, size)); }
  void Colour(EULong& v) { Step(fFile->ReadEColor(&v)); }
  // Colours of old files are palette indexes.
  void Colour(std::uint32_t& v)
  {
    std::uint32_t colour = 0;
    if (Step(fFile->ReadColor(&colour)))
      v = colour;
  }

  std::int16_t Code() const { return fCode; }

private:
  // Whether the read may go on; the read is skipped once one has failed.
  bool Step(std::int16_t code)
  {
    if (fCode == 0)
      fCode = code;
    return fCode == 0;
  }

  TKuvFile* fFile;
  std::int16_t fCode = 0;
};

// Adds each field's stored size.
class StoredSizer {
public:
  explicit StoredSizer(std::int32_t& total) : fTotal(total) {}

  void Field(EValue& v) { v.DoNeedDiskSpace(fTotal); }
  void Field(DFlag& v) { v.DoNeedDiskSpace(fTotal); }
  void Field(platform::CLongRect_AC&) { fTotal += 16; }
  void Field(Photo& v) { v.DoNeedDiskSpace(fTotal); }
  void Field(XPoint3&) { fTotal += 24; }
  void Field(XVecteur3&) { fTotal += 24; }
  void Field(std::uint8_t&) { fTotal += 1; }
  void Field(std::int16_t&) { fTotal += 2; }
  void Field(std::uint16_t&) { fTotal += 2; }
  void Field(std::int32_t&) { fTotal += 4; }
  void Field(std::uint32_t&) { fTotal += 4; }
  void Field(double&) { fTotal += 8; }
  void Name(char*, std::size_t size) { fTotal += std::int32_t(size); }
  void Colour(EULong& v) { Field(v); }
  void Colour(std::uint32_t& v) { Field(v); }

private:
  std::int32_t& fTotal;
};

template <class Record>
std::int16_t WriteStored(Record& record, TKuvFile* file)
{
  StoredWriter writer(file);
  record.VisitStored(writer);
  return writer.Code();
}

// Reads into a copy and keeps it only when every field was read, so a failed read changes nothing.
// Only values and limits come from the file: the fields' kind codes and error flags stay as they were.
template <class Record>
std::int16_t ReadStored(Record& record, TKuvFile* file)
{
  Record copy(record);
  StoredReader reader(file);
  copy.VisitStored(reader);
  if (reader.Code())
    return reader.Code();
  record = copy;
  return 0;
}

template <class Record>
void SizeStored(Record& record, std::int32_t& total)
{
  StoredSizer sizer(total);
  record.VisitStored(sizer);
}

template <class Derived, class Base>
std::int16_t StoredRecord<Derived, Base>::Read(TKuvFile* file)
{
  return ReadStored(static_cast<Derived&>(*this), file);
}

template <class Derived, class Base>
std::int16_t StoredRecord<Derived, Base>::Write(TKuvFile* file)
{
  return WriteStored(static_cast<Derived&>(*this), file);
}

template <class Derived, class Base>
void StoredRecord<Derived, Base>::DoNeedDiskSpace(std::int32_t& total)
{
  SizeStored(static_cast<Derived&>(*this), total);
}
