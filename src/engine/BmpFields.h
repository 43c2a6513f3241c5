#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace sharpener::bmp {

// Little-endian header fields of a BMP held in memory; the caller checks that they lie inside.
inline std::uint32_t u32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t(std::uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

inline std::uint16_t u16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
}

}  // namespace sharpener::bmp
