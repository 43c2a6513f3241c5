// ONNX Runtime's failure texts as a user reads them.
#include <gtest/gtest.h>

#include "engine/OrtErrorText.h"

namespace sharpener {
namespace {

// Passes raw runtime messages to ortErrorText and checks the exact text that comes back. A source
// position goes together with the function signature behind it, in the Linux form op_kernel.cc:83
// and the Windows form model.cc(150), while the failed condition or the reason after it stays.
// Text made only of colour codes becomes a fixed sentence, so the user is not left with an empty
// message.
TEST(OrtErrorText, KeepsWhatFailedWithoutColoursOrSourcePositions) {
    const std::pair<const char*, const char*> cases[] = {
        {"\x1b[1;31m[ONNXRuntimeError] : 2 : INVALID_ARGUMENT : bad input\x1b[m",
         "[ONNXRuntimeError] : 2 : INVALID_ARGUMENT : bad input"},
        {"Non-zero status code returned while running Conv node. Name:'/conv' Status Message: "
         "/onnxruntime_src/onnxruntime/core/framework/op_kernel.cc:83 virtual OrtValue* "
         "onnxruntime::OpKernelContext::OutputMLValue(int, const onnxruntime::TensorShape&) status.IsOK() "
         "was "
         "false. Shape mismatch",
         "Non-zero status code returned while running Conv node. Name:'/conv' Status Message: status.IsOK() "
         "was "
         "false. Shape mismatch"},
        {"Load model from m.onnx failed: D:\\a\\_work\\1\\s\\onnxruntime\\core\\graph\\model.cc(150)"
         " onnxruntime::Model::Model(...) Unsupported model IR version: 99",
         "Load model from m.onnx failed: Unsupported model IR version: 99"},
        {"plain text stays", "plain text stays"},
        {"\x1b[0m", "ONNX Runtime failed without saying why"},
    };
    for (const auto& [raw, shown] : cases) {
        SCOPED_TRACE(raw);
        EXPECT_EQ(ortErrorText(raw), shown);
    }
}

}  // namespace
}  // namespace sharpener
