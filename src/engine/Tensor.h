#pragma once
#include <cstdint>
#include <vector>

namespace sharpener {

// Dense float32 tensor, row-major in the order of its shape.
struct Tensor {
    std::vector<std::int64_t> shape;
    std::vector<float> data;
};

}  // namespace sharpener
