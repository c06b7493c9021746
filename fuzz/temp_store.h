/*
 * Makes a uniquely named directory, opens prefs.db in it, and lends out the store by reference.
 * That reference must not outlive the TempStore, whose destructor closes the store and deletes the
 * directory.
 */
#pragma once
// A preferences store in a fresh temporary folder for one fuzz run, removed at exit.

#include <stdlib.h>

#include <cstdlib>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "engine/prefs/preferences_store.h"

namespace fuzz_support {

class TempStore {
  public:
    explicit TempStore(const std::string& name) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("pondrel-fuzz-" + name + "-XXXXXX"))
                .string();
        // mkdtemp replaces the X characters in place, so pattern must be a writable buffer and
        // holds the real path afterwards.
        if (!::mkdtemp(pattern.data())) std::abort();
        dir_ = pattern;
        store_ = engine::PreferencesStore::open(dir_ / "prefs.db");
    }
    ~TempStore() {
        // Release the store before deleting the folder that holds its database.
        store_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    engine::PreferencesStore& get() const { return *store_; }

  private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::PreferencesStore> store_;
};

}  // namespace fuzz_support
