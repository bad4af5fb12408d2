#include "engine/ui/ArmatureDataManager.h"

#include "engine/resources/FileUtils.h"
#include "engine/ui/SpriteFrameCache.h"

namespace engine {

ArmatureDataManager* ArmatureDataManager::getInstance() {
    static ArmatureDataManager instance;
    return &instance;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& imagePath, const std::string& plistPath,
                                              const std::string& configFilePath) {
    SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plistPath, imagePath);
    const auto text = FileUtils::getInstance()->getFileData(configFilePath);
    if (!text) return false; // logged by getFileData
    if (!addArmatureData(configFilePath, *text)) return false;
    files_[configFilePath].plist = plistPath;
    return true;
}

bool ArmatureDataManager::addArmatureData(const std::string& configFilePath, std::string_view text) {
    auto data = parseArmatureFile(text, configFilePath);
    if (!data) return false;
    files_[configFilePath].armature = data->name;
    const std::string name = data->name;
    armatures_[name] = std::make_shared<const ArmatureData>(std::move(*data));
    return true;
}

void ArmatureDataManager::removeArmatureFileInfo(const std::string& configFilePath) {
    const auto it = files_.find(configFilePath);
    if (it == files_.end()) return;
    armatures_.erase(it->second.armature);
    if (!it->second.plist.empty())
        SpriteFrameCache::getInstance()->removeSpriteFramesFromFile(it->second.plist);
    files_.erase(it);
}

void ArmatureDataManager::removeAll() {
    armatures_.clear();
    files_.clear();
}

const ArmatureData* ArmatureDataManager::getArmatureData(const std::string& name) const {
    const auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second.get();
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::shareArmatureData(const std::string& name) const {
    const auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second;
}

} // namespace engine
