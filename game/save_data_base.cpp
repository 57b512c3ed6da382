/*
 * Appends the two date stamps to a subclass's record and shape, and reads them back; the append
 * functions must agree in names, types and order.
 */
#include "game/save_data_base.h"

namespace {
constexpr const char* kStartDate = "startDate";
constexpr const char* kLastLaunchDate = "lastLaunchDate";
}  // namespace

void SaveDataBase::AppendBaseMembers(std::vector<platform::NrbfMember>& members) const {
    // A stamp that is none is still appended, so the record has the same members every time.
    members.push_back(platform::NrbfMember::String(kStartDate, startDate));
    members.push_back(platform::NrbfMember::String(kLastLaunchDate, lastLaunchDate));
}

void SaveDataBase::AppendBaseShape(std::vector<platform::NrbfMemberShape>& members) {
    members.push_back({kStartDate, platform::NrbfType::String});
    members.push_back({kLastLaunchDate, platform::NrbfType::String});
}

void SaveDataBase::ReadBaseMembers(const platform::NrbfClassRecord& record) {
    if (const platform::NrbfMember* m = record.Find(kStartDate)) startDate = m->stringValue;
    if (const platform::NrbfMember* m = record.Find(kLastLaunchDate)) lastLaunchDate = m->stringValue;
}
