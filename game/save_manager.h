// game: SaveManager, the keeper of the one save file "<saveName>.save" in the data
// directory. The record is read from disk at most once per manager and kept in memory;
// callers change it in place and write it back with SaveGame. The file is decoded only
// as exactly the record type's class record (never by a general object decoder), and
// written whole through a temporary file, so a failed write keeps the previous save.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/save_data_base.h"
#include "game/singleton.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/local_time.h"

class SaveManager : public Singleton<SaveManager> {
public:
    /// Base name of the save file (configuration).
    std::string saveName = "game";

    template <class V> void Fields(V& v) { v("saveName", saveName); }

    /// The data directory combined with saveName + ".save"; empty when saveName cannot
    /// name a file there.
    std::string GetSavePath() const;

    /// The record in memory, loaded with LoadGame<T> first if there is none; none if the
    /// record in memory is not a T. The same object every time, for the manager's life.
    template <class T> T* Get() {
        if (!_saveData) _saveData = LoadGame<T>();
        return dynamic_cast<T*>(_saveData.get());
    }

    /// Reads the record from disk; never none, and nothing is written here:
    ///  - no file: a fresh T without stamps;
    ///  - a file that is not exactly T's record (empty, truncated, another type, random
    ///    bytes): a fresh T with startDate set to now (the file stays until the next save);
    ///  - in every case lastLaunchDate = now.
    template <class T> std::unique_ptr<T> LoadGame() const {
        const SaveFileBytes file = ReadSaveFile();
        std::unique_ptr<T> record;
        if (file.missing) {
            record = std::make_unique<T>();
        } else {
            if (file.bytes) {
                const platform::NrbfReadResult decoded = platform::ReadNrbfRecord(*file.bytes, T::RecordShape());
                if (decoded.Ok()) record = T::FromRecord(*decoded.record);
            }
            if (!record) {
                record = std::make_unique<T>();
                record->startDate = platform::LocalTime::StampNow();
            }
        }
        record->lastLaunchDate = platform::LocalTime::StampNow();
        return record;
    }

    /// Writes `data` as the save file, replacing it whole. Returns false (and logs the
    /// file and the reason) when it could not be written; the previous save is then intact.
    bool SaveGame(const SaveDataBase& data);

    /// Forgets the record in memory and deletes the save file; errors are logged, not thrown.
    void ClearSaves();

private:
    struct SaveFileBytes {
        /// No file at the path (or no usable path): the first run.
        bool missing = false;
        /// The file's bytes; none when it exists but could not be read.
        std::optional<std::vector<std::uint8_t>> bytes;
    };
    SaveFileBytes ReadSaveFile() const;
    // The save path in `dir`, or the reason there is none.
    platform::DataPath SavePathIn(const platform::DataPath& dir) const;

    std::unique_ptr<SaveDataBase> _saveData;
};
