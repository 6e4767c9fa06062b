#pragma once

#include "HueRecords.h"
#include "colour/Color15bit.h"

#include <QString>

#include <array>
#include <cstring>
#include <optional>

namespace tint {

// What an edit of one hue sees and changes: its 32 colours and its name. Dialogs take and return
// this value; only the document writes it into the table. A hue read from the table, or edited in a
// dialog, always has a name (an empty one included). A hue as a palette brings it in has one only
// when the palette carries one for it; most carry none, and a hue without a name keeps its name field
// byte for byte when it is written.
struct THueValue
{
    std::array<Color15, ColorsPerHue> Colors {};
    std::optional<QString> Name;
    friend bool operator==(const THueValue &, const THueValue &) = default;
};

// The hue that an entry of the table holds: its colours and its name up to the first NUL.
THueValue HueValueOf(const THueEntry &entry);

// The editable part of one hue exactly as the file holds it: the 32 colour words and the 20 bytes
// of the name field, the bytes after a name's NUL included. Undo and the clipboard keep hues in
// this form, so that a hue comes back byte for byte.
struct THueFields
{
    quint16 Colors[ColorsPerHue];
    char Name[NameLength];
};
static_assert(sizeof(THueFields) == 84, "colours and name, packed");

inline THueFields FieldsOf(const THueEntry &entry)
{
    THueFields fields;
    for (int i = 0; i < ColorsPerHue; ++i)
        fields.Colors[i] = entry.Colors[i];
    std::memcpy(fields.Name, entry.Name, NameLength);
    return fields;
}

inline void StoreFields(THueEntry &entry, const THueFields &fields)
{
    for (int i = 0; i < ColorsPerHue; ++i)
        entry.Colors[i] = fields.Colors[i];
    std::memcpy(entry.Name, fields.Name, NameLength);
}

} // namespace tint
