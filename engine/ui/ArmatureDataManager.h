#pragma once
// The registry of armature data (the schema is described in engine/resources/private/ArmatureReader.h).
// Registering a (picture, frames plist, data file) triple adds the plist's frames and parses the
// data file by its extension. The frames are cut from the picture the plist names, which may be a
// page shared by many armatures; the given picture is used when the plist names none (or a file
// that is not there). Lives for the whole program; main
// thread only.

#include <map>
#include <memory>
#include <string>

#include "engine/resources/private/ArmatureReader.h"

namespace engine {

class ArmatureDataManager {
public:
    static ArmatureDataManager* getInstance();
    static void destroyInstance() { getInstance()->removeAll(); }

    // False (one log line) when the data file is missing or rejected; the frames are added anyway
    // so sprites using them still show.
    bool addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                             const std::string& configFilePath);
    // The same from data already in memory (tests).
    bool addArmatureData(const std::string& configFilePath, std::string_view text);
    // Forgets the armatures of that data file and the frames of its plist.
    void removeArmatureFileInfo(const std::string& configFilePath);
    void removeAll();

    // Null when no armature of that name is registered.
    const ArmatureData* getArmatureData(const std::string& name) const;
    // The same, shared: an armature node keeps the data it was made from even if its file is
    // removed while it plays, without a copy of its own.
    std::shared_ptr<const ArmatureData> shareArmatureData(const std::string& name) const;
    std::size_t armatureCount() const { return armatures_.size(); }

private:
    ArmatureDataManager() = default;

    struct FileInfo {
        std::string plist;
        std::string armature;
    };
    std::map<std::string, std::shared_ptr<const ArmatureData>> armatures_; // by armature name
    std::map<std::string, FileInfo> files_;                                // by data file
};

} // namespace engine
