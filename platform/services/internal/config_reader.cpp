#include "services/internal/config_reader.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/json_limits.h"
#include "services/services_config_error.h"

namespace engine::services {

// Errors name the field and what it should hold, never the value found: a
// mistyped value is often an identifier or a key.

ConfigReader::ConfigReader(const nlohmann::json& object, std::string source, std::string path)
    : object_(object), source_(std::move(source)), path_(std::move(path)) {
    if (!object_.is_object()) failHere("expected an object");
}

std::string ConfigReader::pathOf(std::string_view key) const {
    const std::string name = quoteText(key);
    return path_.empty() ? name : path_ + "." + name;
}

void ConfigReader::fail(std::string_view key, const std::string& expected) const {
    throw ServicesConfigError(source_ + ": field \"" + pathOf(key) + "\": expected " + expected);
}

void ConfigReader::failHere(const std::string& problem) const {
    if (path_.empty()) throw ServicesConfigError(source_ + ": " + problem);
    throw ServicesConfigError(source_ + ": field \"" + path_ + "\": " + problem);
}

const nlohmann::json* ConfigReader::find(std::string_view key) const {
    const auto found = object_.find(std::string(key));
    return found == object_.end() ? nullptr : &*found;
}

bool ConfigReader::has(std::string_view key) const { return find(key) != nullptr; }

void ConfigReader::allowOnly(std::initializer_list<std::string_view> known) const {
    for (const auto& [key, value] : object_.items()) {
        if (std::find(known.begin(), known.end(), key) != known.end()) continue;
        std::string list;
        for (const auto& name : known) list += (list.empty() ? "" : ", ") + std::string(name);
        throw ServicesConfigError(source_ + ": field \"" + pathOf(key) + "\": unknown field (known: " + list + ")");
    }
}

void ConfigReader::boolean(std::string_view key, bool& target) const {
    const nlohmann::json* value = find(key);
    if (!value) return;
    if (!value->is_boolean()) fail(key, "true or false");
    target = value->get<bool>();
}

void ConfigReader::seconds(std::string_view key, ServiceDuration& target) const {
    const nlohmann::json* value = find(key);
    if (!value) return;
    if (!value->is_number() || !std::isfinite(value->get<double>()) || value->get<double>() < 0.0 ||
        value->get<double>() > 86400.0)
        fail(key, "a number of seconds from 0 to 86400");
    target = ServiceDuration{static_cast<ServiceDuration::rep>(std::llround(value->get<double>() * 1000.0))};
}

void ConfigReader::optionalSeconds(std::string_view key, std::optional<ServiceDuration>& target) const {
    const nlohmann::json* value = find(key);
    if (!value) return;
    if (value->is_null()) {
        target.reset();
        return;
    }
    ServiceDuration read{0};
    seconds(key, read);
    target = read;
}

void ConfigReader::integer(std::string_view key, int& target, int min, int max) const {
    const nlohmann::json* value = find(key);
    if (!value) return;
    const std::string range = "a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    if (!value->is_number_integer()) fail(key, range);
    const auto read = value->get<std::int64_t>();
    if (read < min || read > max) fail(key, range);
    target = static_cast<int>(read);
}

void ConfigReader::number(std::string_view key, double& target, double min) const {
    const nlohmann::json* value = find(key);
    if (!value) return;
    if (!value->is_number() || !std::isfinite(value->get<double>()) || value->get<double>() < min)
        fail(key, "a number of at least " + nlohmann::json(min).dump());
    target = value->get<double>();
}

void ConfigReader::text(std::string_view key, std::string& target) const {
    const nlohmann::json* value = find(key);
    if (!value) return;
    if (!value->is_string()) fail(key, "a text");
    target = value->get<std::string>();
}

void ConfigReader::optionalText(std::string_view key, std::optional<std::string>& target) const {
    const nlohmann::json* value = find(key);
    if (!value) return;
    if (value->is_null()) {
        target.reset();
        return;
    }
    if (!value->is_string()) fail(key, "a text or null");
    target = value->get<std::string>();
}

ConfigReader ConfigReader::object(std::string_view key) const {
    const nlohmann::json* value = find(key);
    if (!value || !value->is_object()) fail(key, "an object");
    return ConfigReader(*value, source_, pathOf(key));
}

std::vector<ConfigReader> ConfigReader::objects(std::string_view key) const {
    std::vector<ConfigReader> result;
    const nlohmann::json* value = find(key);
    if (!value) return result;
    if (!value->is_array()) fail(key, "a list of objects");
    for (std::size_t i = 0; i < value->size(); ++i) {
        const std::string itemPath = pathOf(key) + "[" + std::to_string(i) + "]";
        result.emplace_back((*value)[i], source_, itemPath);
    }
    return result;
}

void ConfigReader::texts(std::string_view key, std::vector<std::string>& target) const {
    const nlohmann::json* value = find(key);
    if (!value) return;
    if (!value->is_array()) fail(key, "a list of texts");
    std::vector<std::string> read;
    for (const auto& item : *value) {
        if (!item.is_string()) fail(key, "a list of texts");
        read.push_back(item.get<std::string>());
    }
    target = std::move(read);
}

std::vector<std::pair<std::string, ConfigReader>> ConfigReader::namedObjects(std::string_view key) const {
    std::vector<std::pair<std::string, ConfigReader>> result;
    const nlohmann::json* value = find(key);
    if (!value) return result;
    if (!value->is_object()) fail(key, "an object");
    for (const auto& [name, item] : value->items())
        result.emplace_back(name, ConfigReader(item, source_, pathOf(key) + "." + quoteText(name)));
    return result;
}

std::vector<std::pair<std::string, std::string>> ConfigReader::namedTexts(std::string_view key) const {
    std::vector<std::pair<std::string, std::string>> result;
    const nlohmann::json* value = find(key);
    if (!value) return result;
    if (!value->is_object()) fail(key, "an object of texts");
    for (const auto& [name, item] : value->items()) {
        if (!item.is_string())
            throw ServicesConfigError(source_ + ": field \"" + pathOf(key) + "." + quoteText(name) + "\": expected a text");
        result.emplace_back(name, item.get<std::string>());
    }
    return result;
}

std::string describeParseError(const nlohmann::json::parse_error& error) {
    return "not valid JSON (at byte " + std::to_string(error.byte) + ")";
}

namespace {
template <class Json>
Json parseChecked(std::string_view text, const std::string& source) {
    if (const auto problem = nestingProblem(text)) throw ServicesConfigError(source + ": " + *problem);
    try {
        return Json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw ServicesConfigError(source + ": " + describeParseError(error));
    } catch (const nlohmann::json::out_of_range&) {
        throw ServicesConfigError(source + ": not valid JSON (a number is too large for a double)");
    }
}
}  // namespace

nlohmann::json parseConfigText(std::string_view text, const std::string& source) {
    return parseChecked<nlohmann::json>(text, source);
}

nlohmann::ordered_json parseOrderedConfigText(std::string_view text, const std::string& source) {
    return parseChecked<nlohmann::ordered_json>(text, source);
}

}  // namespace engine::services
