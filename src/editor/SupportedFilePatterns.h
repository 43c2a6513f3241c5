#pragma once
#include <array>
#include <string_view>

namespace sharpener {

struct FilePattern {
    std::string_view label;     // shown through _tr only when it starts with "filetype_"
    std::string_view patterns;  // blank-separated
};

// The file types of the open dialog, in the order shown.
inline constexpr std::array<FilePattern, 5> SUPPORTED_FILE_PATTERNS{{
    {"filetype_images", "*.png *.jpg *.jpeg *.webp *.bmp"},
    {"PNG", "*.png"},
    {"JPEG", "*.jpg *.jpeg"},
    {"WebP", "*.webp"},
    {"filetype_all", "*.*"},
}};

}  // namespace sharpener
