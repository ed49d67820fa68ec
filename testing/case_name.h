#ifndef TESTING_CASE_NAME_H
#define TESTING_CASE_NAME_H

#include <string>

#include <gtest/gtest.h>

// Names each case of a value-parameterised test after the `name` field of its
// parameter, so CTest and GoogleTest show ".../Front" rather than ".../2".
struct CaseName {
    template <class Case>
    std::string operator()(const testing::TestParamInfo<Case>& info) const {
        return info.param.name;
    }
};

#endif
