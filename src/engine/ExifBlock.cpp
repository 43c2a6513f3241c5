/*
 * Edits two kinds of metadata as raw bytes and text: it unlinks the second directory of an EXIF
 * block, and sets the orientation in an XMP packet to 1. The EXIF edit checks each position
 * against the block's size before reading there, and changes nothing but the four bytes of the
 * link.
 */
#include "engine/ExifBlock.h"

#include <cstdint>
#include <regex>

namespace sharpener {

namespace {

constexpr char kExifPrefix[] = {'E', 'x', 'i', 'f', 0, 0};

std::uint32_t readUnsigned(const std::string& bytes, std::size_t at, int size, bool bigEndian) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[at + (bigEndian ? i : size - 1 - i)]);
        value = (value << 8) | byte;
    }
    return value;
}

}  // namespace

std::string exifWithoutThumbnail(const std::string& exif) {
    std::string block = exif;
    const std::size_t tiff =
        block.compare(0, sizeof kExifPrefix, kExifPrefix, sizeof kExifPrefix) == 0 ? sizeof kExifPrefix : 0;
    if (block.size() < tiff + 8) return {};
    const std::string order = block.substr(tiff, 2);
    if (order != "II" && order != "MM") return {};
    const bool bigEndian = order == "MM";
    if (readUnsigned(block, tiff + 2, 2, bigEndian) != 42) return {};
    // Offsets count from the byte-order mark, not from the prefix: with the prefix, an offset of 8
    // means position 14.
    const std::size_t ifd0 = tiff + readUnsigned(block, tiff + 4, 4, bigEndian);
    if (ifd0 + 2 > block.size()) return {};
    // The link follows a 2-byte count and 12 bytes per entry: ten entries at 14 put it at 14 + 2 +
    // 120 = 136.
    const std::size_t next =
        ifd0 + 2 + 12 * static_cast<std::size_t>(readUnsigned(block, ifd0, 2, bigEndian));
    if (next + 4 > block.size()) return {};
    // Unlinked, the thumbnail's directory is dropped when the block is written again.
    for (int i = 0; i < 4; ++i) block[next + i] = 0;
    return block;
}

std::string xmpWithUprightOrientation(std::string xmp) {
    static const std::regex attribute(R"((tiff:Orientation\s*=\s*["'])\s*[0-9]+\s*(["']))");
    static const std::regex element(R"((<tiff:Orientation>)\s*[0-9]+\s*(</tiff:Orientation>))");
    // Two-digit group numbers keep the new value apart: "$011" is group 1 followed by a 1, where
    // "$11" would mean group 11.
    xmp = std::regex_replace(xmp, attribute, "$011$02");
    return std::regex_replace(xmp, element, "$011$02");
}

}  // namespace sharpener
