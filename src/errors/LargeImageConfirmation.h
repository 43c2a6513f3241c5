#pragma once
#include <cstdint>
#include <string>

class QWidget;

namespace sharpener {

// Images with strictly more pixels than this need the user's confirmation before they open.
inline constexpr std::int64_t KRV_LARGE_IMAGE_PIXELS = 50'000'000;

// Megapixels as a whole number, halves to even: 50,500,000 pixels give "50", 51,500,000 "52".
std::string megapixelText(std::int64_t width, std::int64_t height);

// Asks through the toolkit before an image above the limit opens; true to go on, false when the
// user said no. Any failure lets the image open.
bool _krv_confirm_large_image(QWidget* app, std::int64_t width, std::int64_t height);

}  // namespace sharpener
