/*
 * Builds the sample picture, alpha plane, metadata blocks and scratch folder that image tests work
 * with. The small writers append little-endian numbers to a string, entry joins them into TIFF
 * directory entries, and exifBlock places those at offsets worked out beforehand, so its appends
 * must keep the order that arithmetic assumes. upright computes expected pixels from a coordinate
 * table. Apart from the scratch folder, which lives as long as its TempFolder object, nothing here
 * keeps state.
 */
#include "engine/PhotoFixtures.h"

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "support/ScratchFolder.h"

namespace sharpener::test {

namespace {

constexpr std::array<std::array<std::uint8_t, 3>, 6> kBlockColours{{
    {220, 30, 40},
    {40, 200, 60},
    {30, 60, 210},
    {240, 220, 40},
    {200, 50, 200},
    {40, 210, 220},
}};
constexpr int kBlock = 8;

void put16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, std::uint32_t v) {
    for (int s = 0; s < 32; s += 8) out.push_back(static_cast<char>((v >> s) & 0xFF));
}
// Appends 12 bytes (2 + 2 + 4 + 4), the size exifBlock counts on. value is the data itself when
// that fits in four bytes, otherwise its offset.
void entry(std::string& out, std::uint16_t tag, std::uint16_t type, std::uint32_t count,
           std::uint32_t value) {
    put16(out, tag);
    put16(out, type);
    put32(out, count);
    put32(out, value);
}

// The smallest baseline JPEG a reader accepts as a thumbnail: 8 x 8 grey.
std::string tinyJpeg() {
    const std::uint8_t bytes[] = {
        0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x43, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0x01,
        0x01, 0x01, 0x01, 0x01, 0x01, 0x01, 0xFF, 0xC0, 0x00, 0x0B, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01,
        0x01, 0x11, 0x00, 0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xC4, 0x00, 0x14, 0x10,
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
        0x00, 0x00, 0xFF, 0xDA, 0x00, 0x08, 0x01, 0x01, 0x00, 0x00, 0x3F, 0x00, 0x00, 0xFF, 0xD9};
    // The length is passed because the data contains zero bytes, which would end a C string early.
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

}  // namespace

TempFolder::TempFolder() : path_(makeScratchFolder("sharpener-photo")) {}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload reports a failed removal instead of throwing; an exception leaving a
    // destructor would end the test program.
    std::filesystem::remove_all(path_, ignored);
}

Image blockPicture() {
    Image image(3 * kBlock, 2 * kBlock);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Pixel (17, 9) lies in block column 2 of block row 1, so it takes entry 1 * 3 + 2 =
            // 5.
            const auto& colour = kBlockColours[(y / kBlock) * 3 + x / kBlock];
            std::copy(colour.begin(), colour.end(), image.row(y) + 3 * x);
        }
    }
    return image;
}

std::vector<std::uint8_t> alphaPlane(int width, int height) {
    std::vector<std::uint8_t> alpha(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // At width 24, column 12 is still 255, column 18 is 255 - 127 = 128 and column 23 is
            // 22. The width must be at least 2, as its half is the divisor.
            alpha[static_cast<std::size_t>(y) * width + x] =
                x < width / 2 ? 255 : static_cast<std::uint8_t>(255 - (x - width / 2) * 255 / (width / 2));
        }
    }
    return alpha;
}

std::vector<std::uint8_t> upright(const std::vector<std::uint8_t>& samples, int width, int height,
                                  int channels, int orientation) {
    const bool swap = orientation >= 5;
    const int outW = swap ? height : width;
    const int outH = swap ? width : height;
    std::vector<std::uint8_t> out(samples.size());
    for (int y = 0; y < outH; ++y) {
        for (int x = 0; x < outW; ++x) {
            const int W = width - 1, H = height - 1;
            // Each pair is the source column and row for output pixel (x, y). With a 3 x 2 source
            // and orientation 6, output (0, 0) reads (0, 1), the bottom left sample. Pairs of the
            // other orientations may lie outside the source, but only the chosen one becomes an
            // index, so orientation must be 1 to 8.
            const std::array<std::array<int, 2>, 8> from{{{x, y},
                                                          {W - x, y},
                                                          {W - x, H - y},
                                                          {x, H - y},
                                                          {y, x},
                                                          {y, H - x},
                                                          {W - y, H - x},
                                                          {W - y, x}}};
            const auto [sx, sy] = from[orientation - 1];
            for (int c = 0; c < channels; ++c) {
                out[(static_cast<std::size_t>(y) * outW + x) * channels + c] =
                    samples[(static_cast<std::size_t>(sy) * width + sx) * channels + c];
            }
        }
    }
    return out;
}

std::string exifBlock(int orientation, bool thumbnail) {
    // Offsets count from the "II" mark, not from the Exif prefix: rationals at 8 + 2 + 60 + 4 =
    // 74, second directory at 90, thumbnail at 120.
    const std::uint32_t ifd0 = 8, entries0 = 5;
    const std::uint32_t rationals = ifd0 + 2 + 12 * entries0 + 4;
    const std::uint32_t ifd1 = rationals + 16;
    const std::uint32_t thumbAt = ifd1 + 2 + 12 * 2 + 4;
    const std::string thumb = tinyJpeg();

    std::string tiff = "II";
    put16(tiff, 42);
    put32(tiff, ifd0);
    put16(tiff, entries0);
    entry(tiff, 0x010F, 2, 4, 'C' | ('a' << 8) | ('m' << 16));  // Make "Cam", inline
    // A 16-bit value: written low byte first, it fills the first two of the four value bytes,
    // where a reader expects it.
    entry(tiff, 0x0112, 3, 1, static_cast<std::uint32_t>(orientation));
    entry(tiff, 0x011A, 5, 1, rationals);
    entry(tiff, 0x011B, 5, 1, rationals + 8);
    entry(tiff, 0x0128, 3, 1, 2);  // inches
    // A zero link ends the chain of directories.
    put32(tiff, thumbnail ? ifd1 : 0);
    for (int i = 0; i < 2; ++i) {
        put32(tiff, 300);
        put32(tiff, 1);
    }
    if (thumbnail) {
        put16(tiff, 2);
        entry(tiff, 0x0201, 4, 1, thumbAt);
        entry(tiff, 0x0202, 4, 1, static_cast<std::uint32_t>(thumb.size()));
        put32(tiff, 0);
        tiff += thumb;
    }
    return std::string("Exif\0\0", 6) + tiff;
}

std::string xmpPacket(const std::string& title) {
    // The title goes in as it stands, so a caller must escape XML markup characters itself.
    return "<?xpacket begin='' id='W5M0MpCehiHzreSzNTczkc9d'?>"
           "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
           "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
           "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' "
           "xmlns:tiff='http://ns.adobe.com/tiff/1.0/' tiff:Orientation='6'>"
           "<dc:title><rdf:Alt><rdf:li xml:lang='x-default'>" +
           title +
           "</rdf:li></rdf:Alt></dc:title></rdf:Description></rdf:RDF></x:xmpmeta>"
           "<?xpacket end='w'?>";
}

std::string readFile(const std::filesystem::path& file) {
    // Binary mode keeps line ends and zero bytes as stored. A file that cannot be opened gives an
    // empty string, not an exception.
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace sharpener::test
