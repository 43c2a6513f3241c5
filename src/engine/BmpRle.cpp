/*
 * Expands the runs of a BMP held in memory into RGB rows. readHeader checks the header and palette
 * for both the size query and the decoder, so the two refuse the same headers. The decoder first
 * fills a plane of palette indices from the runs, then looks up the colour of each. A compression
 * other than 1 is read as the 4-bit kind, so isRleBmp has to be asked first.
 */
#include "engine/BmpRle.h"

#include <array>
#include <stdexcept>

#include "engine/BmpFields.h"

namespace sharpener {

namespace {

constexpr std::size_t kInfoHeaderAt = 14;
constexpr std::uint32_t kRle8 = 1, kRle4 = 2;

using bmp::u16;
using bmp::u32;

[[noreturn]] void damaged(const char* why) {
    throw std::runtime_error(std::string("the run-length encoded BMP is damaged (") + why + ")");
}

struct Header {
    int width = 0;
    int height = 0;
    int bits = 0;
    std::size_t dataAt = 0;
    std::vector<std::array<std::uint8_t, 3>> palette;
};

Header readHeader(const std::string& bytes) {
    if (bytes.size() < kInfoHeaderAt + 40) damaged("header cut short");
    Header h;
    const std::uint32_t headerSize = u32(bytes, 14);
    const auto width = static_cast<std::int32_t>(u32(bytes, 18));
    const auto height = static_cast<std::int32_t>(u32(bytes, 22));
    // Runs are stored bottom row first; a top-down picture cannot be run-length encoded.
    if (headerSize < 40 || width <= 0 || height <= 0) damaged("size");
    h.width = width;
    h.height = height;
    h.bits = u32(bytes, 30) == kRle8 ? 8 : 4;
    if (u16(bytes, 28) != h.bits) damaged("bits per pixel");
    h.dataAt = u32(bytes, 10);
    const std::uint32_t used = u32(bytes, 46);
    // A count of 0, or one above what the bit depth can index, means the full palette: 256 entries
    // at 8 bits, 16 at 4. There is thus at least one entry, which decodeRleBmp falls back on.
    const std::size_t colours = used == 0 || used > (1u << h.bits) ? (1u << h.bits) : used;
    const std::size_t paletteAt = kInfoHeaderAt + headerSize;
    if (paletteAt > bytes.size() || (bytes.size() - paletteAt) / 4 < colours) damaged("palette cut short");
    for (std::size_t i = 0; i < colours; ++i) {
        const std::size_t at = paletteAt + 4 * i;
        // Entries are stored blue, green, red, then a fourth byte that is skipped.
        h.palette.push_back(
            {std::uint8_t(bytes[at + 2]), std::uint8_t(bytes[at + 1]), std::uint8_t(bytes[at])});
    }
    if (h.dataAt > bytes.size()) damaged("no pixel data");
    return h;
}

}  // namespace

bool isRleBmp(const std::string& bytes) {
    if (bytes.size() < kInfoHeaderAt + 40 || u32(bytes, 14) < 40) return false;
    const std::uint32_t compression = u32(bytes, 30);
    return compression == kRle8 || compression == kRle4;
}

std::optional<std::pair<int, int>> rleBmpSize(const std::string& bytes) {
    try {
        const Header h = readHeader(bytes);
        return std::pair{h.width, h.height};
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
}

RleBitmap decodeRleBmp(const std::string& bytes) {
    const Header h = readHeader(bytes);
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(h.width) * h.height, 0);
    // Runs count rows from the bottom: with a height of 3, y 0 lands in row 2. Pixels past the
    // right edge are dropped, not wrapped, while x keeps counting.
    const auto put = [&](std::int64_t x, std::int64_t y, std::uint8_t index) {
        if (x < h.width && y < h.height)
            indices[static_cast<std::size_t>((h.height - 1 - y) * h.width + x)] = index;
    };
    std::size_t at = h.dataAt;
    // The loop has just checked two bytes, so `at` is within the size here and the subtraction
    // cannot wrap.
    const auto need = [&](std::size_t count) {
        if (bytes.size() - at < count) damaged("runs leave the file");
    };
    std::int64_t x = 0, y = 0;
    while (y < h.height) {
        // A file that ends without its end marker keeps what it has, as other readers do.
        if (at >= bytes.size() || bytes.size() - at < 2) break;
        const std::uint8_t count = bytes[at], code = bytes[at + 1];
        at += 2;
        if (count > 0) {
            // At 4 bits the code holds two indices used in turn: count 5 with code 0x12 gives 1,
            // 2, 1, 2, 1.
            for (int i = 0; i < count; ++i, ++x)
                put(x, y, h.bits == 8 ? code : (i % 2 == 0 ? code >> 4 : code & 0x0F));
        } else if (code == 0) {  // end of line
            x = 0;
            ++y;
        } else if (code == 1) {  // end of picture
            break;
        } else if (code == 2) {  // jump right and up
            need(2);
            x += std::uint8_t(bytes[at]);
            y += std::uint8_t(bytes[at + 1]);
            at += 2;
        } else {  // `code` pixels as they are, padded to an even number of bytes
            const std::size_t length = h.bits == 8 ? code : (code + 1u) / 2;
            need(length);
            for (int i = 0; i < code; ++i, ++x) {
                const std::uint8_t byte = bytes[at + (h.bits == 8 ? i : i / 2)];
                put(x, y, h.bits == 8 ? byte : (i % 2 == 0 ? byte >> 4 : byte & 0x0F));
            }
            // Five 4-bit pixels take 3 bytes and one of padding, so `at` moves by 4. If the file
            // ends without the padding, `at` lands one past the size, which the loop's first test
            // catches.
            at += length + length % 2;
        }
    }
    RleBitmap bitmap{h.width, h.height, {}};
    bitmap.rgb.resize(indices.size() * 3);
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const auto& colour = h.palette[indices[i] < h.palette.size() ? indices[i] : 0];
        std::copy(colour.begin(), colour.end(), bitmap.rgb.begin() + static_cast<std::ptrdiff_t>(3 * i));
    }
    return bitmap;
}

}  // namespace sharpener
