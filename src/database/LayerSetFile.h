// The layer-set file: the states and names of a document's layers as a text file, written and read
// back by position.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

class LCalque;

// What a read did to the layer list.
struct LayerSetReadResult {
  std::uint32_t layersRead = 0;   // layer lines taken
  std::uint32_t layersAdded = 0;  // of those, layers appended to the list
};

// The longest line the reader takes; a longer line is skipped whole.
inline constexpr std::size_t kLayerSetLineMax = 254;

// The text of the file for every layer of the list, in identifier order; session is the date line's
// text.
std::string FormatLayerSetFile(LCalque& layers, std::string_view session);

// Reads layer lines into the list by position: from the first layer when replacing, after the last
// when adding; positions past the end append layers, up to the most layers an element can name.
// Lines that are not layer lines, and layer lines whose state is not 1, 2 or 3, are skipped;
// "FIN" ends the reading.
LayerSetReadResult ParseLayerSetFile(std::string_view text, LCalque& layers, bool add);

// The file forms of the two above: 0 on success, else a file error code (nothing read or, for the
// writer, the previous file left as it was).
std::int16_t WriteLayerSetFile(const std::filesystem::path& file, LCalque& layers);
std::int16_t ReadLayerSetFile(const std::filesystem::path& file, LCalque& layers, bool add,
                              LayerSetReadResult* result);
