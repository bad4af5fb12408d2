/*
 * Splits a path at its slashes, stacks the steps that count and joins them again, working on the
 * text alone. A relative path whose steps all cancel, such as "a/..", comes back empty.
 */
#include "engine/resources/private/PathName.h"

#include <string_view>
#include <vector>

namespace engine {

std::string normalizePath(const std::string& path) {
    const bool absolute = !path.empty() && path.front() == '/';
    std::vector<std::string_view> parts;
    std::string_view rest(path);
    while (!rest.empty()) {
        const auto slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        // Only a real folder is cancelled, so "../../a" keeps both leading steps.
        if (part == ".." && !parts.empty() && parts.back() != "..") {
            parts.pop_back();
            continue;
        }
        if (part == ".." && absolute) continue; // nothing is above the root
        parts.push_back(part);
    }
    std::string out = absolute ? "/" : "";
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) out += '/';
        out += parts[i];
    }
    return out;
}

} // namespace engine
