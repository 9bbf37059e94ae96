// Fixed-size name fields of the named list records (layers, presets, environments, sections); a name is
// held as it is stored, one Mac Roman byte per character.
#pragma once

#include <cstddef>
#include <cstdint>

class TKuvFile;

// Copies at most size - 1 characters of text into field and clears every byte after them, so the
// field always ends with 0 and keeps nothing of an earlier, longer name. A null text empties it.
void SetNameField(char* field, std::size_t size, const char* text);

// Copies the text of field into name (a 256-byte buffer); the field may lack its terminator.
void GetNameField(const char* field, std::size_t size, char* name);

// Reads a stored name field of size bytes and makes it a proper text: the bytes after the text
// and the field's last byte become 0. The field is left unchanged when the read fails.
std::int16_t ReadNameField(TKuvFile* file, char* field, std::size_t size);

// Writes the field's size bytes with its last byte forced to 0.
std::int16_t WriteNameField(TKuvFile* file, char* field, std::size_t size);
