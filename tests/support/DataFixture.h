#pragma once
// A throw-away writable folder and content folder for the data tests, with helpers to put files in
// them and read them back. The engine's file lookup is pointed at both for the test's lifetime.

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = dir_.path();
        saves_ = root_ + "saves/";
        content_ = root_ + "content/";
        std::filesystem::create_directories(saves_);
        std::filesystem::create_directories(content_);
        auto* files = engine::FileUtils::getInstance();
        oldSearch_ = files->getSearchPaths();
        files->setWritablePath(saves_);
        files->setSearchPaths({content_});
    }

    void TearDown() override {
        log_.restore();
        engine::FileUtils::getInstance()->setSearchPaths(oldSearch_);
    }

    static void writeFile(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    static std::string readFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }

    void putContent(const std::string& name, const std::string& text) { writeFile(content_ + name, text); }
    void putSave(const std::string& name, const std::string& text) { writeFile(saves_ + name, text); }
    std::string save(const std::string& name) const { return readFile(saves_ + name); }
    bool hasSave(const std::string& name) const { return exists(saves_ + name); }

    // Names in the writable folder that start with `prefix`, sorted.
    std::vector<std::string> savesStartingWith(const std::string& prefix) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(saves_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    bool logged(const std::string& part) const { return log_.contains(part); }

    // A file of `n` rows under `root`, ids 1..n, each with the attributes `extra`.
    static std::string rowsOf(const char* root, int n, const std::string& extra) {
        std::string text = std::string("<") + root + ">\n";
        for (int id = 1; id <= n; ++id)
            text += "\t<a id=\"" + std::to_string(id) + "\" " + extra + " />\n";
        return text + "</" + root + ">\n";
    }

    TempDir dir_;
    LogCapture log_{engine::LogLevel::Info}; // every line from Info up, restored in TearDown
    std::string root_, saves_, content_;
    const std::vector<std::string>& logLines = log_.lines;

private:
    std::vector<std::string> oldSearch_;
};
