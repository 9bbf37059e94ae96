// The conversion of the symbols of an older symbol library into accessory library files: the 'ACC1'
// resource written as a drawing of the older two-dimensional format, record by record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

class TKuvFile;

// The record writers of a converted symbol. Each writes one record of the resource in the form the
// two-dimensional reader reads: only the bytes its kind uses, under a head whose length states the
// bytes written. Length is the bytes a record becomes, 0 for a record that is left out (a kind not
// written, or one too short for its kind's fixed part). Write answers the file's code, −1 without
// record or file.
struct El2Dtxr {  // kind 0, attributes
  static std::size_t Length(std::span<const std::uint8_t> record);
  static std::int16_t Write(std::span<const std::uint8_t> record, TKuvFile* file);
};
struct El2Dent {  // kind 1, a line
  static std::size_t Length(std::span<const std::uint8_t> record);
  static std::int16_t Write(std::span<const std::uint8_t> record, TKuvFile* file);
};
struct El2Dcer {  // kind 2, an arc or a circle
  static std::size_t Length(std::span<const std::uint8_t> record);
  static std::int16_t Write(std::span<const std::uint8_t> record, TKuvFile* file);
};
struct El2Dtxt {  // kind 3, a text: its fixed part, then its characters up to their 0, made even
  static std::size_t Length(std::span<const std::uint8_t> record);
  static std::int16_t Write(std::span<const std::uint8_t> record, TKuvFile* file);
};
struct El2Dcot {  // kind 4, a linear dimension
  static std::size_t Length(std::span<const std::uint8_t> record);
  static std::int16_t Write(std::span<const std::uint8_t> record, TKuvFile* file);
};
struct El2Dhac {  // kind 6, a hatched area and its vertices
  static std::size_t Length(std::span<const std::uint8_t> record);
  static std::int16_t Write(std::span<const std::uint8_t> record, TKuvFile* file);
};

// Writes a symbol resource (width, height, then records of the two-dimensional format) to the open
// file as a drawing of that format: the format word 4, the length of the records written, the
// records, two 16-bit zeros. −1 when the records written hold 12 bytes or less (the file then holds
// only the format word); otherwise the file's code.
std::int16_t WriteOutFromACC1(std::span<const std::uint8_t> resource, TKuvFile* file);

// The file name of a converted symbol from its resource name (Mac Roman): decoded to UTF-8, every
// '/', ':', NUL and control character replaced by '-', ".krcd" appended, at most 255 bytes in all.
// Nothing for an empty name, "." or "..".
std::optional<std::string> NomFichierSymbole(const std::string& resourceName);

// Forgets the symbol library and the destination folder, as at the start of a run: the next symbol
// asks for them again.
void OublierBiblioAcc();
// A new drawing is being imported: a library the user refused for the previous one is asked again.
void NouvelImportBiblioAcc();
