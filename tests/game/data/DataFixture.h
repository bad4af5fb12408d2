/*
 * Gives each data test its own folder under /tmp, split into a saves part and a content part, and
 * collects the engine's log lines in a list the test can search. SetUp has to run first, because
 * it fills in the paths that the put, save and listing helpers build on. TearDown unhooks the log,
 * restores the search paths and deletes the folder.
 */
#pragma once
// A throw-away writable folder and content folder for the data tests, with helpers to put files in
// them and read them back. The engine's file lookup is pointed at both for the test's lifetime.

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class DataFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/sect-data-XXXXXX";
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array;
        // root_ is taken from it afterwards.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        saves_ = root_ + "/saves/";
        content_ = root_ + "/content/";
        std::filesystem::create_directories(saves_);
        std::filesystem::create_directories(content_);
        auto* files = engine::FileUtils::getInstance();
        oldSearch_ = files->getSearchPaths();
        files->setWritablePath(saves_);
        files->setSearchPaths({content_});
        // The sink captures this fixture, so TearDown has to clear it before the object goes away.
        engine::setLogSink([this](engine::LogLevel, std::string_view line) { logLines.emplace_back(line); });
    }

    void TearDown() override {
        engine::setLogSink({});
        auto* files = engine::FileUtils::getInstance();
        files->setSearchPaths(oldSearch_);
        // With an error code passed in, a delete that fails does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    static void writeFile(const std::string& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << text;
    }
    // A missing file reads as an empty string; use exists or hasSave to tell it from an empty one.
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
            // Searching back from position 0 can match only at the start, so an empty prefix
            // accepts every name.
            if (name.rfind(prefix, 0) == 0) names.push_back(name);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    bool logged(const std::string& part) const {
        for (const auto& line : logLines)
            if (line.find(part) != std::string::npos) return true;
        return false;
    }

    std::string root_, saves_, content_;
    std::vector<std::string> logLines;

private:
    std::vector<std::string> oldSearch_;
};
