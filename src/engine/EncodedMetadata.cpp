/*
 * Edits encoded PNG, WebP and JPEG bytes without decoding the picture. For each format a walker
 * steps from one length-prefixed block to the next, and the edit cuts, replaces or moves whole
 * blocks. A block whose stated length leaves the data ends the walk, so whatever follows it stays
 * as it was. The PNG and WebP edits work in place on a string they own, while the JPEG one builds
 * a new string.
 */
#include "engine/EncodedMetadata.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace sharpener {

namespace {

constexpr std::size_t kPngSignature = 8;

std::uint32_t bigEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

bool isJpeg(const std::string& bytes) {
    return bytes.size() >= 4 && static_cast<std::uint8_t>(bytes[0]) == 0xFF &&
           static_cast<std::uint8_t>(bytes[1]) == 0xD8;
}

// Calls visit(marker, segment start, segment end) for each segment before the image data.
template <class Visit>
void forEachJpegHeaderSegment(const std::string& jpeg, Visit&& visit) {
    std::size_t at = 2;
    while (at + 4 <= jpeg.size() && static_cast<std::uint8_t>(jpeg[at]) == 0xFF) {
        const auto marker = static_cast<std::uint8_t>(jpeg[at + 1]);
        // Start of scan: the entropy-coded data follows.
        if (marker == 0xDA) return;
        // The length counts its own two bytes but not the marker: a length of 16 ends the segment
        // 18 bytes after its start. Even a length of 0 moves on by two, so the loop ends.
        const std::size_t end = at + 2 + bigEndian(jpeg, at + 2, 2);
        if (end > jpeg.size()) return;
        visit(marker, at, end);
        at = end;
    }
}

// The sizes are given because a string made from the bare literal would stop at its first zero
// byte.
const std::string kExif("Exif\0\0", 6);
const std::string kJfif("JFIF\0", 5);

// Density fields hold 16 bits, and a value below 1 is raised to 1.
void putBigEndian16(std::string& out, long value) {
    const auto clamped = static_cast<std::uint16_t>(std::clamp(value, 1L, 65535L));
    out.push_back(static_cast<char>(clamped >> 8));
    out.push_back(static_cast<char>(clamped & 0xFF));
}

// APP0 "JFIF\0", version 1.01, units, density x and y, no thumbnail.
std::string jfifSegment(const std::optional<Resolution>& resolution) {
    // The length of 16 covers itself (2), the identifier (5), the version (2), the unit (1), the
    // densities (4) and the thumbnail size (2).
    std::string segment{'\xFF', '\xE0', 0, 16};
    segment += kJfif;
    segment += {1, 1};
    if (!resolution) {
        segment.push_back(0);  // aspect ratio only
        putBigEndian16(segment, 1);
        putBigEndian16(segment, 1);
    } else {
        // Inches unless the source counted in centimetres: 300 dpi stays 300, not 118 per cm.
        const bool inch = resolution->unit != "cm";
        // Resolution is held in pixels per millimetre: 11.811 * 25.4 rounds to 300 per inch.
        const double perUnit = inch ? 25.4 : 10.0;
        segment.push_back(inch ? 1 : 2);
        putBigEndian16(segment, std::lround(resolution->x * perUnit));
        putBigEndian16(segment, std::lround(resolution->y * perUnit));
    }
    segment += {0, 0};
    return segment;
}

// Calls visit(type, chunk start, chunk end) until it returns false. The 12 bytes around a chunk's
// data are its length, type and checksum.
template <class Visit>
void forEachPngChunk(const std::string& png, Visit&& visit) {
    std::size_t at = kPngSignature;
    while (at + 12 <= png.size()) {
        const std::size_t length = bigEndian(png, at, 4);
        // Subtracting from the size, which the loop condition keeps at 12 or more past `at`,
        // avoids a sum that could overflow.
        if (length > png.size() - at - 12) return;
        const std::string type = png.substr(at + 4, 4);
        if (!visit(type, at, at + 12 + length)) return;
        at += 12 + length;
    }
}

std::uint32_t littleEndian32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

void putLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

bool pngStatesResolution(const std::string& head) {
    bool found = false;
    forEachPngChunk(head, [&](const std::string& type, std::size_t, std::size_t) {
        found = found || type == "pHYs";
        return !found && type != "IDAT";
    });
    return found;
}

std::string webpWithoutExif(std::string webp) {
    constexpr std::size_t kFirstChunk = 12;
    if (webp.size() < kFirstChunk || webp.compare(0, 4, "RIFF") != 0 || webp.compare(8, 4, "WEBP") != 0)
        return webp;
    std::size_t at = kFirstChunk;
    bool erased = false;
    while (at + 8 <= webp.size()) {
        const std::size_t size = littleEndian32(webp, at + 4);
        if (size > webp.size() - at - 8) break;
        // Chunks are padded to an even size: 5 bytes of data take 8 + 5 + 1 = 14. The minimum
        // allows for a last chunk without its padding.
        const std::size_t next = std::min(webp.size(), at + 8 + size + (size & 1));
        if (webp.compare(at, 4, "VP8X") == 0 && size >= 1) {
            webp[at + 8] = static_cast<char>(webp[at + 8] & ~0x08);  // the EXIF flag
        } else if (webp.compare(at, 4, "EXIF") == 0) {
            webp.erase(at, next - at);
            erased = true;
            // The next chunk has moved up to `at`, so the position must not advance.
            continue;
        }
        at = next;
    }
    // The RIFF size leaves out the first 8 bytes: a file of 1000 bytes states 992.
    if (erased) putLittleEndian32(webp, 4, static_cast<std::uint32_t>(webp.size() - 8));
    return webp;
}

std::string pngWithoutResolution(std::string png) {
    // With no pHYs chunk before the image data both stay 0, and the erase removes nothing.
    std::size_t cutStart = 0, cutEnd = 0;
    forEachPngChunk(png, [&](const std::string& type, std::size_t start, std::size_t end) {
        if (type == "pHYs") {
            cutStart = start;
            cutEnd = end;
            return false;
        }
        return type != "IDAT";
    });
    png.erase(cutStart, cutEnd - cutStart);  // in place: a photo's PNG is tens of megabytes
    return png;
}

namespace {

// Every eXIf chunk cut out; with `keepFirst`, the first one put back before the image data.
std::string pngWithExifBeforeImage(std::string png, bool keepFirst) {
    // 0 can mean "none yet", because the walk starts after the signature.
    std::size_t firstImage = 0;
    std::string exif;
    std::vector<std::pair<std::size_t, std::size_t>> cuts;
    forEachPngChunk(png, [&](const std::string& type, std::size_t start, std::size_t end) {
        if (type == "IDAT" && firstImage == 0) firstImage = start;
        if (type == "eXIf") {
            // The whole chunk is kept, length and checksum included, so it can go back in
            // unchanged.
            if (exif.empty()) exif = png.substr(start, end - start);
            cuts.emplace_back(start, end);
        }
        return true;
    });
    if (exif.empty() || firstImage == 0) return png;
    // Edited in place, last cut first so that the earlier positions hold; the insert needs no
    // more room than the cuts freed.
    std::size_t imageAt = firstImage;
    // Only cuts before the image data move it: with eXIf at 33 to 133, image data at 133 and a
    // second eXIf at 500 to 600, imageAt ends at 33.
    for (auto cut = cuts.rbegin(); cut != cuts.rend(); ++cut) {
        png.erase(cut->first, cut->second - cut->first);
        if (cut->first < firstImage) imageAt -= cut->second - cut->first;
    }
    if (!keepFirst) return png;
    // insert returns a reference, so without the move the whole PNG would be copied.
    return std::move(png.insert(imageAt, exif));
}

}  // namespace

std::string pngWithOneExifBeforeImage(std::string png) {
    return pngWithExifBeforeImage(std::move(png), true);
}

std::string pngWithoutExif(std::string png) { return pngWithExifBeforeImage(std::move(png), false); }

std::string jpegWithJfifInsteadOfExif(const std::string& jpeg, const std::optional<Resolution>& resolution) {
    if (!isJpeg(jpeg)) return jpeg;
    std::string out = jpeg.substr(0, 2) + jfifSegment(resolution);
    // End of the input already dealt with; what lies between two dropped segments is copied in one
    // piece.
    std::size_t copied = 2;
    forEachJpegHeaderSegment(jpeg, [&](std::uint8_t marker, std::size_t start, std::size_t end) {
        // Marker and length take 4 bytes and the identifier 6. XMP shares this marker under
        // another identifier, so it is kept.
        const bool exif = marker == 0xE1 && end - start >= 10 && jpeg.compare(start + 4, 6, kExif) == 0;
        const bool jfif = marker == 0xE0 && end - start >= 9 && jpeg.compare(start + 4, 5, kJfif) == 0;
        if (!exif && !jfif) return;
        out.append(jpeg, copied, start - copied);
        copied = end;
    });
    out.append(jpeg, copied, std::string::npos);
    return out;
}

}  // namespace sharpener
