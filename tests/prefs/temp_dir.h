/*
 * gtest runs SetUp before each test body and TearDown after it, so dir_ names an existing folder
 * throughout the body.
 */
#pragma once
// A fresh directory per test, removed afterwards.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include "tests/support/temp_folder.h"

namespace prefs_test {

class TempDirTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = pondrel_test::makeTempFolder("pondrel-prefs"); }
    void TearDown() override {
        std::error_code ec;
        // A folder left read-only could not be emptied. Errors go to ec instead of throwing.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }

    std::filesystem::path dir_;
};

}  // namespace prefs_test
