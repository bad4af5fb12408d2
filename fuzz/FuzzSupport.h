#pragma once
// Shared by the fuzz targets: silences the readers' log lines (one per bad input would cost most of
// the run) and stops at once when a reader breaks one of its own promises.

#include "engine/base/Log.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

#define SECT_FUZZ_CHECK(cond)                                                                                \
    do {                                                                                                     \
        if (!(cond)) __builtin_trap();                                                                       \
    } while (0)

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::setLogSink([](engine::LogLevel, std::string_view line) { SECT_FUZZ_CHECK(!line.empty()); });
    return 0;
}

inline std::string_view fuzzInput(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}
