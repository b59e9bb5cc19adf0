#pragma once

// One item record of the items database: which hand position holds an item.
//
//   "Items": [{"name": "Key", "id": 1, "handPosID": 0}]

#include <string>

#include "engine/field_codec.h"

struct Database {
    std::string name;   // not read by the game logic
    int id = 0;         // the item id the record describes
    int handPosID = 0;  // index into the inventory's hand positions
};

// Scene data: an object with "id" and "handPosID" (whole numbers, the hand
// position not negative) and an optional "name". A missing or unknown key, or
// a value of the wrong kind, fails with an error naming the file, entity,
// component and field (e.g. "Items[2].handPosID").
template <>
struct engine::FieldCodec<Database> {
    static void read(const nlohmann::json& j, Database& out, const LoadContext& ctx);
};
