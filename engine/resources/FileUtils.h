#pragma once
// Finds content files through the search paths and owns the writable folder where saves and settings
// live. Lives for the whole program; main thread only.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Search paths are folders; each gets a trailing '/'. Earlier paths win.
    void addSearchPath(const std::string& path);
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // An absolute name is taken as it is; otherwise each search path in turn, then the name as given
    // (relative to the working folder). Empty when no regular file is found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;
    // The whole file, or nullopt (with one log line) when it is missing or unreadable.
    std::optional<std::string> getFileData(const std::string& name) const;

    // Ends with '/'. Default $XDG_DATA_HOME/sect/, else ~/.local/share/sect/; created on demand.
    // Save names are appended as they are: "\xmltumarssb.xml" is a file whose first character is '\'.
    std::string getWritablePath();
    void setWritablePath(const std::string& dir);

    // The folder part of a path, with its trailing '/', or "" for a bare name.
    static std::string directoryOf(const std::string& path);

private:
    FileUtils() = default;

    std::vector<std::string> searchPaths_;
    std::string writablePath_; // empty until first asked for or set
    bool writableCreated_ = false;
};

// Reads a whole file by its path, without the search paths; nullopt when it cannot be read.
// Files larger than `maxBytes` are refused so a stray huge file cannot exhaust memory.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes = 256u << 20);

} // namespace engine
