#pragma once
// Integer and boolean settings by key, kept in "UserDefault.xml" in the writable folder:
//   <userDefault><entry key="tumarslogina" value="2"/><entry key="tumarssound" value="true"/></userDefault>
// Loaded on first use; every change is written at once, atomically, keeping the previous generation
// as "UserDefault.xml.bak". The file follows the rules of the save files (engine/resources/SaveFile.h):
// a damaged one is moved aside and the .bak read instead; one that cannot be read is never written
// over (changes then stay in memory for the run). Lives for the whole program (or until purge());
// main thread only.

#include <map>
#include <memory>
#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Drops the loaded settings so the next getInstance() reads the file again, from the writable
    // path in force then (tests and --data-dir change it).
    static void purge();

    int getIntegerForKey(const std::string& key, int defaultValue = 0);
    void setIntegerForKey(const std::string& key, int value);
    bool getBoolForKey(const std::string& key, bool defaultValue = false);
    void setBoolForKey(const std::string& key, bool value);
    // Writes the settings if a write is still owed (a previous write failed). True when the file on
    // disk matches the settings.
    bool flush();
    // The file is there but could not be read, so it is not written in this run.
    bool isBlocked() const { return blocked_; }

    const std::string& filePath() const { return path_; }

private:
    explicit UserDefault(std::string path);
    void load();
    void set(const std::string& key, std::string value);

    std::string path_;
    std::map<std::string, std::string> values_;
    bool dirty_ = false;
    bool blocked_ = false;
};

} // namespace engine
