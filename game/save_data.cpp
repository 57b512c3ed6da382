/*
 * Translates the save record to and from the class record kept on disk. The save manager decodes a
 * file against RecordShape and only then calls FromRecord, while ToRecord builds what is written.
 * RecordShape and ToRecord must agree in names, types and order, or a saved file would no longer
 * match on the next load and a fresh record would take its place.
 */
#include "game/save_data.h"

namespace {
constexpr const char* kLevel = "level";
constexpr const char* kCoins = "coins";
constexpr const char* kRulesShown = "rulesShown";
}  // namespace

const platform::NrbfClassShape& SaveData::RecordShape() {
    static const platform::NrbfClassShape shape = [] {
        platform::NrbfClassShape s;
        s.className = kClassName;
        s.members = {{kLevel, platform::NrbfType::Int32},
                     {kCoins, platform::NrbfType::Int32},
                     {kRulesShown, platform::NrbfType::Boolean}};
        AppendBaseShape(s.members);
        return s;
    }();
    return shape;
}

std::unique_ptr<SaveData> SaveData::FromRecord(const platform::NrbfClassRecord& record) {
    auto data = std::make_unique<SaveData>();
    // A member that is not found leaves its field at the default.
    if (const platform::NrbfMember* m = record.Find(kLevel)) data->level = m->int32Value;
    if (const platform::NrbfMember* m = record.Find(kCoins)) data->coins = m->int32Value;
    if (const platform::NrbfMember* m = record.Find(kRulesShown)) data->rulesShown = m->boolValue;
    data->ReadBaseMembers(record);
    return data;
}

platform::NrbfClassRecord SaveData::ToRecord() const {
    platform::NrbfClassRecord record;
    record.className = kClassName;
    record.members = {platform::NrbfMember::Int32(kLevel, level), platform::NrbfMember::Int32(kCoins, coins),
                      platform::NrbfMember::Boolean(kRulesShown, rulesShown)};
    AppendBaseMembers(record.members);
    return record;
}
