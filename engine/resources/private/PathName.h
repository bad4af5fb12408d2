#pragma once
// Paths as names: what they spell, without asking the filesystem.

#include <string>

namespace engine {

// The same path with "." and "folder/.." steps taken out: "player/spine/../pages/a.png" is
// "player/pages/a.png". Leading ".." steps of a relative path stay, an absolute path keeps its '/'
// (and nothing climbs above it), and a trailing '/' goes.
std::string normalizePath(const std::string& path);

} // namespace engine
