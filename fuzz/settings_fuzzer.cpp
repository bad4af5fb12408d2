// The settings file: any bytes under the name load without a memory error or undefined behaviour;
// a file that was read but is not sound is moved aside (never lost), and a change is written over
// nothing the reader could not read.
#include "FuzzSupport.h"

#include "engine/resources/FileUtils.h"
#include "engine/resources/UserDefault.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

std::string folder() {
    static const std::string path = [] {
        const char* shm = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string p = std::string(shm) + "/sect-fuzz-settings-" + std::to_string(::getpid()) + "/";
        std::filesystem::create_directories(p);
        engine::FileUtils::getInstance()->setWritablePath(p);
        return p;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string dir = folder();
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        std::filesystem::remove_all(entry.path());
    const std::string input(fuzzInput(data, size));
    std::ofstream(dir + "UserDefault.xml", std::ios::binary) << input;

    engine::UserDefault::purge();
    engine::UserDefault* settings = engine::UserDefault::getInstance();
    const int login = settings->getIntegerForKey("tumarslogina", 0);
    (void)settings->getBoolForKey("tumarssound", true);
    settings->setIntegerForKey("tumarslogina", login == 41 ? 42 : 41);
    SECT_FUZZ_CHECK(!settings->isBlocked()); // a regular file under the cap is always readable

    // What was there is kept byte for byte: as the previous generation when it was sound, or moved
    // aside when it was not, never both and never neither.
    auto holds = [&](const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return in && std::string(std::istreambuf_iterator<char>(in), {}) == input;
    };
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.path().filename().string().rfind("UserDefault.xml.corrupt-", 0) == 0)
            aside += holds(entry.path());
    SECT_FUZZ_CHECK(aside + (holds(dir + "UserDefault.xml.bak") ? 1 : 0) == 1);

    engine::UserDefault::purge();
    const int reread = engine::UserDefault::getInstance()->getIntegerForKey("tumarslogina", 0);
    SECT_FUZZ_CHECK(reread == (login == 41 ? 42 : 41));
    engine::UserDefault::purge();
    return 0;
}
