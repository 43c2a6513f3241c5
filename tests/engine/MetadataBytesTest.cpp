// The byte-level edits of EXIF blocks, XMP packets and encoded files, on damaged input too.
#include <gtest/gtest.h>

#include "engine/EncodedMetadata.h"
#include "engine/ExifBlock.h"
#include "engine/PhotoFixtures.h"

namespace sharpener {
namespace {

TEST(ExifBlock, UnlinksTheThumbnailAndRefusesWhatItCannotRead) {
    const std::string withThumbnail = test::exifBlock(6, true);
    const std::string stripped = exifWithoutThumbnail(withThumbnail);
    ASSERT_EQ(stripped.size(), withThumbnail.size());
    // The first directory's link to the next one is zero; everything else stays.
    const std::size_t link = 6 + 8 + 2 + 5 * 12;
    EXPECT_EQ(stripped.substr(link, 4), std::string(4, '\0'));
    EXPECT_EQ(stripped.substr(0, link), withThumbnail.substr(0, link));
    // The block without its prefix, as some files carry it.
    EXPECT_EQ(exifWithoutThumbnail(withThumbnail.substr(6)), stripped.substr(6));

    std::string badMagic = withThumbnail;
    badMagic[8] = 41;
    std::string farDirectory = withThumbnail;
    farDirectory[12] = '\x7F';
    for (const std::string& damaged : {std::string(), std::string("Exif\0\0", 6), withThumbnail.substr(0, 12),
                                       std::string("Exif\0\0XX*\0\x08\0\0\0", 14), badMagic, farDirectory,
                                       withThumbnail.substr(0, link)}) {
        EXPECT_EQ(exifWithoutThumbnail(damaged), "");
    }
}

TEST(ExifBlock, XmpOrientationBecomesUprightInBothForms) {
    EXPECT_EQ(xmpWithUprightOrientation("<a tiff:Orientation='6' b='6'/>"),
              "<a tiff:Orientation='1' b='6'/>");
    EXPECT_EQ(xmpWithUprightOrientation("<a tiff:Orientation = \"8\"/>"), "<a tiff:Orientation = \"1\"/>");
    EXPECT_EQ(xmpWithUprightOrientation("<tiff:Orientation> 3 </tiff:Orientation>"),
              "<tiff:Orientation>1</tiff:Orientation>");
    EXPECT_EQ(xmpWithUprightOrientation("<exif:Orientation>6</exif:Orientation>"),
              "<exif:Orientation>6</exif:Orientation>");
    EXPECT_EQ(xmpWithUprightOrientation(""), "");
}

TEST(EncodedMetadata, DamagedOrForeignDataComesBackUnchanged) {
    const std::string jpegHead(
        "\xFF\xD8\xFF\xE1\x00\x40"
        "Exif\0\0",
        12);  // segment longer than the data
    for (const std::string& bytes :
         {std::string(), std::string("\x89PNG\r\n\x1a\n", 8),
          std::string("\x89PNG\r\n\x1a\n\0\0\0\x05pHYs", 16), std::string("GIF89a")}) {
        EXPECT_EQ(pngWithoutResolution(bytes), bytes);
    }
    for (const std::string& bytes : {std::string(), std::string("GIF89a"), std::string("\xFF\xD8", 2)}) {
        EXPECT_EQ(jpegWithJfifInsteadOfExif(bytes, std::nullopt), bytes);
    }
    // Only the new header goes in front; the damaged segment is kept as it was.
    const std::string edited = jpegWithJfifInsteadOfExif(jpegHead, std::nullopt);
    EXPECT_EQ(edited.substr(0, 4), std::string("\xFF\xD8\xFF\xE0", 4));
    EXPECT_EQ(edited.substr(edited.size() - 10), jpegHead.substr(2));
}

std::string pngChunk(const std::string& type, const std::string& data) {
    const auto n = static_cast<char>(data.size());
    return std::string{0, 0, 0, n} + type + data + "CRC!";
}

TEST(EncodedMetadata, PngKeepsOneExifBeforeTheImageDataOrNoneAndLosesTheResolution) {
    const std::string signature("\x89PNG\r\n\x1a\n", 8);
    const std::string ihdr = pngChunk("IHDR", "0123456789abc"), phys = pngChunk("pHYs", "resolution");
    const std::string idat1 = pngChunk("IDAT", "pixels"), idat2 = pngChunk("IDAT", "more");
    const std::string exif = pngChunk("eXIf", "MM*"), text = pngChunk("tEXt", "Comment");
    const std::string end = pngChunk("IEND", "");

    // As the encoder writes it: the same EXIF before and after the image data.
    const std::string encoded = signature + ihdr + exif + phys + idat1 + idat2 + exif + text + end;
    const std::string once = signature + ihdr + phys + exif + idat1 + idat2 + text + end;
    EXPECT_EQ(pngWithOneExifBeforeImage(encoded), once);
    EXPECT_EQ(pngWithOneExifBeforeImage(signature + ihdr + idat1 + exif + end),
              signature + ihdr + exif + idat1 + end);
    EXPECT_EQ(pngWithoutResolution(once), signature + ihdr + exif + idat1 + idat2 + text + end);
    // A photo without EXIF keeps none of what newer encoders make up from the resolution.
    EXPECT_EQ(pngWithoutExif(encoded), signature + ihdr + phys + idat1 + idat2 + text + end);
    // Nothing to move, a pHYs after the image data, a cut chunk: unchanged.
    const std::string plain = signature + ihdr + idat1 + end;
    EXPECT_EQ(pngWithOneExifBeforeImage(plain), plain);
    EXPECT_EQ(pngWithoutExif(plain), plain);
    EXPECT_EQ(pngWithoutResolution(signature + ihdr + idat1 + phys), signature + ihdr + idat1 + phys);
    const std::string cut = signature + ihdr + idat1 + exif.substr(0, 6);
    EXPECT_EQ(pngWithOneExifBeforeImage(cut), cut);
}

TEST(EncodedMetadata, JfifStatesTheResolutionInItsUnit) {
    const std::string jpeg("\xFF\xD8\xFF\xDA\x00\x02", 6);
    struct Case {
        std::optional<Resolution> resolution;
        std::string unitsAndDensity;
    };
    const Case cases[] = {
        {std::nullopt, std::string("\0\0\x01\0\x01", 5)},
        {Resolution{300 / 25.4, 72 / 25.4, "in"}, std::string("\x01\x01\x2C\0\x48", 5)},
        {Resolution{10.0, 5.0, "cm"}, std::string("\x02\0\x64\0\x32", 5)},
    };
    for (const Case& c : cases) {
        const std::string out = jpegWithJfifInsteadOfExif(jpeg, c.resolution);
        ASSERT_EQ(out.size(), jpeg.size() + 18);
        EXPECT_EQ(out.substr(6, 5), std::string("JFIF\0", 5));
        EXPECT_EQ(out.substr(13, 5), c.unitsAndDensity);
        EXPECT_EQ(out.substr(20), jpeg.substr(2));
    }
}

}  // namespace
}  // namespace sharpener
