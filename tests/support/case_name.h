#pragma once
// Parameterised cases named by a short case name, in the test listing and in ctest: the text the
// case's PrintTo gives, its letters and digits kept and each run of other characters made one
// underscore. The test registration drops the printed parameter from the names it makes, so the
// name is all a listing shows of a case.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace testing_support {

inline std::string caseName(std::string_view description) {
    std::string name;
    bool gap = false;
    for (const char c : description) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit) {
            gap = true;
            continue;
        }
        if (gap && !name.empty()) {
            name += '_';
        }
        gap = false;
        name += c;
    }
    return name.empty() ? "empty" : name;
}

// The name generator of INSTANTIATE_TEST_SUITE_P: a case named after its printed form.
struct PrintedCaseName {
    template <typename Param>
    std::string operator()(const ::testing::TestParamInfo<Param>& info) const {
        return caseName(::testing::PrintToString(info.param));
    }
};

}  // namespace testing_support
