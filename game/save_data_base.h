// game: SaveDataBase, the base of the save record with its two date stamps. A stamp is
// the decimal text of the platform's 64-bit local-time encoding ("-8586..."; see
// platform/storage/local_time.h). Nothing in the game reads the stamps.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/storage/nrbf.h"

class SaveDataBase {
public:
    virtual ~SaveDataBase() = default;

    /// Set when the record was made afresh because a present save file was unreadable;
    /// none for a record made because no file existed.
    std::optional<std::string> startDate;
    /// Set every time the record is obtained from disk.
    std::optional<std::string> lastLaunchDate;

    /// The record as the save stream's class record: the record type's own members first,
    /// then these two, each under its plain field name.
    virtual platform::NrbfClassRecord ToRecord() const = 0;

protected:
    /// The two stamps as members, in stream order, after the subclass's own.
    void AppendBaseMembers(std::vector<platform::NrbfMember>& members) const;
    static void AppendBaseShape(std::vector<platform::NrbfMemberShape>& members);
    /// Takes the stamps from a record of a shape that includes AppendBaseShape.
    void ReadBaseMembers(const platform::NrbfClassRecord& record);
};
