#pragma once

#include <stdexcept>
#include <string>

namespace engine {

// A fault in a scene file. The message names the file, entity, component and
// field, e.g. "scenes/house.json: entity 'Player', component 'PlayerController',
// field 'speed': expected a number, got a string".
class SceneDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Entity;

// Where in a scene file the loader is, for error messages.
struct DataLocation {
    std::string file;
    std::string entity;  // a path of entity names, or a place in a list ("entities[3]")
    std::string component;
    std::string field;
    // While a file is built, the entity in place of `entity` (when that is
    // empty): its path is spelled out only for a message, which most loads
    // never make. It must outlive the location.
    const Entity* built = nullptr;

    std::string describe() const;
    [[noreturn]] void fail(const std::string& what) const;
    DataLocation withField(std::string name) const;
};

}  // namespace engine
