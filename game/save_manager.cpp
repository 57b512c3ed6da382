#include "game/save_manager.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/core/log.h"
#include "platform/storage/file_io.h"
#include "platform/storage/nrbf.h"

TRIKE_COMPONENT(SaveManager);

platform::DataPath SaveManager::SavePathIn(const platform::DataPath& dir) const {
    if (!dir.Ok()) return dir;
    return platform::DataDir::Combine(dir.path, saveName + ".save");
}

std::string SaveManager::GetSavePath() const {
    const platform::DataPath path = SavePathIn(platform::DataDir::Path());
    return path.Ok() ? path.path.string() : std::string();
}

SaveManager::SaveFileBytes SaveManager::ReadSaveFile() const {
    SaveFileBytes file;
    const platform::DataPath path = SavePathIn(platform::DataDir::Path());
    if (!path.Ok()) {
        platform::Log::Error("Cannot read the save file: " + path.error);
        file.missing = true;
        return file;
    }
    platform::ReadResult read = platform::ReadFile(path.path, platform::kNrbfMaxStreamBytes);
    if (read.missing) {
        file.missing = true;
    } else if (read.tooLarge) {
        // Larger than any save record can be: undecodable like any other bad content, so a
        // fresh record follows without a message, and the next save replaces the file.
    } else if (!read.Ok()) {
        // Present but unreadable (no permission, a directory): a fresh record, and the
        // reason in the log, since the next save may fail the same way.
        platform::Log::Warning(read.error);
    } else {
        file.bytes = std::move(read.bytes);
    }
    return file;
}

bool SaveManager::SaveGame(const SaveDataBase& data) {
    const platform::NrbfWriteResult encoded = platform::WriteNrbfRecord(data.ToRecord());
    if (!encoded.Ok()) {
        platform::Log::Error("Cannot save the game: " + encoded.error);
        return false;
    }
    const platform::DataPath path = SavePathIn(platform::DataDir::Ensure());
    if (!path.Ok()) {
        platform::Log::Error("Cannot save the game: " + path.error);
        return false;
    }
    const platform::WriteResult written = platform::WriteFileAtomic(path.path, *encoded.bytes);
    if (!written.Ok()) {
        platform::Log::Error(written.error);
        return false;
    }
    return true;
}

void SaveManager::ClearSaves() {
    _saveData.reset();
    try {
        const platform::DataPath path = SavePathIn(platform::DataDir::Path());
        if (!path.Ok()) throw std::runtime_error("Cannot clear the save file: " + path.error);
        if (std::filesystem::exists(path.path)) std::filesystem::remove(path.path);
    } catch (const std::exception& e) {
        platform::Log::Exception(e);
    }
}
