#pragma once

#ifndef DORKA_SERVICES_INTERNAL
#error "services/internal/ is private to the services library: include the public services headers instead"
#endif

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/service_time.h"

namespace engine::services {

// Reads the fields of one JSON object of a configuration into typed targets.
// A field that is absent leaves its target as it is; a field of the wrong kind,
// out of range or unknown throws ServicesConfigError naming the source and the
// field's full path (`services.json: field "mediation.start.delaySeconds": ...`)
// and what the field should hold; the value found is never repeated.
class ConfigReader {
public:
    // Throws when `object` is not a JSON object.
    ConfigReader(const nlohmann::json& object, std::string source, std::string path);

    bool has(std::string_view key) const;
    // Throws for any field not in `known`.
    void allowOnly(std::initializer_list<std::string_view> known) const;

    void boolean(std::string_view key, bool& target) const;
    void seconds(std::string_view key, ServiceDuration& target) const;
    // null clears the target.
    void optionalSeconds(std::string_view key, std::optional<ServiceDuration>& target) const;
    void integer(std::string_view key, int& target, int min, int max) const;
    void number(std::string_view key, double& target, double min) const;
    void text(std::string_view key, std::string& target) const;
    // null clears the target.
    void optionalText(std::string_view key, std::optional<std::string>& target) const;

    ConfigReader object(std::string_view key) const;
    // The objects of an array field, in order (empty when absent).
    std::vector<ConfigReader> objects(std::string_view key) const;
    // The texts of an array field, in order.
    void texts(std::string_view key, std::vector<std::string>& target) const;
    // Each field of an object field with its value, in order.
    std::vector<std::pair<std::string, ConfigReader>> namedObjects(std::string_view key) const;
    std::vector<std::pair<std::string, std::string>> namedTexts(std::string_view key) const;

    [[noreturn]] void fail(std::string_view key, const std::string& expected) const;
    [[noreturn]] void failHere(const std::string& problem) const;
    const std::string& source() const { return source_; }
    std::string pathOf(std::string_view key) const;

private:
    const nlohmann::json* find(std::string_view key) const;

    const nlohmann::json& object_;
    std::string source_;
    std::string path_;
};

// The place of a syntax error, without the text around it (which may hold an
// identifier or a key).
std::string describeParseError(const nlohmann::json::parse_error& error);

// Parses a configuration text; a syntax error, a number too large for a double
// or nesting deeper than the limit every reader keeps throws ServicesConfigError
// naming `source`, never quoting the text.
nlohmann::json parseConfigText(std::string_view text, const std::string& source);
nlohmann::ordered_json parseOrderedConfigText(std::string_view text, const std::string& source);

}  // namespace engine::services
