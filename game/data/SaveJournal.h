#pragma once
// The redo journal that makes one save of several files one step (see the top of GameFiles.h), and
// the reading of save files through it: a file the journal still holds is read from the journal
// until it is in place. Every call first finishes a save an earlier run was killed in the middle
// of. Main thread only; the journal's state lives for the run, per writable folder.

#include <pugixml.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/resources/SaveFile.h"

namespace savejournal {

// Real saves are a few kilobytes; a file past this is not read (and so never written over).
inline constexpr std::size_t kMaxSaveBytes = 4u << 20;

struct Staged {
    std::string name; // save name, relative to the writable folder
    std::string bytes;
};

// Writes `files` as one step: every file new, or (after a kill) every file old until the next
// start finishes the step. Files that would not change are left alone. False when not all of it
// reached the disk; what the journal holds is then written with the next commit.
bool commitFiles(const std::vector<Staged>& files);

// Reads a save by the rules of engine/resources/SaveFile.h, or its pending content from the journal.
engine::SaveState readSave(const std::string& saveName, pugi::xml_document& doc);

// Whether the journal holds new content for `saveName` that is not in place yet.
bool holds(const std::string& saveName);
// Drops the journal's pending content for `saveName`: the file is being set aside, and its old
// content must not come back over what replaces it.
void forget(const std::string& saveName);

// Reads the journal on disk again and finishes it. False when it could not be applied.
bool recover();

} // namespace savejournal
