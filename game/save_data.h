// game: SaveData, the one save record: levels passed, coin balance and the rules flag,
// plus the stamps of SaveDataBase. On disk it is the class record "SaveData" with the
// members level (Int32), coins (Int32), rulesShown (Boolean), startDate and
// lastLaunchDate (String or null), in that order (platform/storage/nrbf.h).
#pragma once

#include <cstdint>
#include <memory>

#include "game/save_data_base.h"

class SaveData : public SaveDataBase {
public:
    /// Levels passed.
    std::int32_t level = 0;
    /// Coin balance.
    std::int32_t coins = 0;
    bool rulesShown = false;

    static constexpr const char* kClassName = "SaveData";

    /// The exact shape a stored record must have to be read back.
    static const platform::NrbfClassShape& RecordShape();
    /// The record decoded from a class record of RecordShape().
    static std::unique_ptr<SaveData> FromRecord(const platform::NrbfClassRecord& record);
    platform::NrbfClassRecord ToRecord() const override;
};
