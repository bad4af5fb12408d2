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

    // Ends with '/'. Default $XDG_DATA_HOME/sect/, else ~/.local/share/sect/; created on demand, and
    // then swept of the temporary files that killed saves left behind.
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

// What reading a file by its path came to. Only a regular file is read: a folder, a FIFO or a device
// under the name is refused at once (opening never waits for a writer), and so is a file larger
// than the caller's cap, so a stray huge file cannot exhaust memory.
enum class FileReadStatus { Ok, Missing, NotRegular, TooLarge, Failed };
struct FileRead {
    FileReadStatus status = FileReadStatus::Failed;
    std::string data; // the whole file when status is Ok
};
FileRead readRegularFile(const std::string& path, std::size_t maxBytes = 256u << 20);

// The whole file by its path, without the search paths; nullopt (with one log line) when it cannot
// be read for any of the reasons above.
std::optional<std::string> readWholeFile(const std::string& path, std::size_t maxBytes = 256u << 20);

} // namespace engine
