/*
 * Converts between nlohmann's ordered tree and the Json variant, and implements Json's typed
 * access and editing. Parsing checks the nesting, lets the library parse, then copies its tree;
 * dump() builds a library tree and prints that. The kind of a value is its variant index, so the
 * Type enumerators and the variant's alternatives must keep the same order.
 */
#include "engine/data/json.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

Json fromNlohmann(const nlohmann::ordered_json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return Json();
        case nlohmann::json::value_t::boolean:
            return Json(j.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return Json(j.get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            // Above INT64_MAX the value is kept as a double, which may round: 9223372036854775808
            // becomes 2^63 and is then no integer to isInteger().
            if (u > static_cast<std::uint64_t>(INT64_MAX)) return Json(static_cast<double>(u));
            return Json(static_cast<std::int64_t>(u));
        }
        case nlohmann::json::value_t::number_float:
            return Json(j.get<double>());
        case nlohmann::json::value_t::string:
            return Json(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            Json::Array a;
            a.reserve(j.size());
            for (auto& e : j) a.push_back(fromNlohmann(e));
            return Json(std::move(a));
        }
        case nlohmann::json::value_t::object: {
            Json::Object o;
            o.reserve(j.size());
            for (auto it = j.begin(); it != j.end(); ++it) {
                o.emplace_back(it.key(), fromNlohmann(it.value()));
            }
            return Json(std::move(o));
        }
        default:
            throw JsonError("unsupported JSON value");
    }
}

nlohmann::ordered_json toNlohmann(const Json& v) {
    switch (v.type()) {
        case Json::Type::Null:
            return nullptr;
        case Json::Type::Bool:
            return v.asBool();
        case Json::Type::Int:
            return v.asInt();
        case Json::Type::Double:
            return v.asDouble();
        case Json::Type::String:
            return v.asString();
        case Json::Type::Array: {
            auto a = nlohmann::ordered_json::array();
            for (auto& e : v.asArray()) a.push_back(toNlohmann(e));
            return a;
        }
        case Json::Type::Object: {
            auto o = nlohmann::ordered_json::object();
            // If an Object built by hand repeats a key, the last value is printed, whereas find()
            // returns the first.
            for (auto& [k, e] : v.asObject()) o[k] = toNlohmann(e);
            return o;
        }
    }
    return nullptr;
}

// Converting from the library's tree recurses once per level: refuse deep texts before.
void checkNesting(std::string_view text) {
    // Counts open brackets in one pass without recursion or building anything. Syntax is not
    // judged here; mismatched brackets are left for the parser to report.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so the quote in \" does not end the string and
                // brackets after it still count as text.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 64th open level is accepted. With 65 opening brackets in a row, the last one
            // throws and is reported at byte 65.
            if (++depth > Json::kMaxDepth) {
                throw JsonError("nesting deeper than " + std::to_string(Json::kMaxDepth) +
                                " levels at byte " + std::to_string(i + 1));
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
}

}  // namespace

Json Json::parse(std::string_view text) {
    // Must come before the parse, and sits outside the try because it already throws JsonError.
    checkNesting(text);
    try {
        return fromNlohmann(nlohmann::ordered_json::parse(text.begin(), text.end()));
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers out of range alike.
        throw JsonError(e.what());
    }
}

// An indent of -1 keeps the output on one line, and non-ASCII text is written as UTF-8 rather than
// escaped. NaN and infinities print as null, so they do not survive a round trip.
std::string Json::dump() const {
    // Invalid UTF-8 is replaced rather than thrown: output must always be one valid line.
    return toNlohmann(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string_view Json::typeName(Type t) {
    switch (t) {
        case Type::Null:
            return "null";
        case Type::Bool:
            return "boolean";
        case Type::Int:
            return "integer";
        case Type::Double:
            return "number";
        case Type::String:
            return "string";
        case Type::Array:
            return "array";
        case Type::Object:
            return "object";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

bool Json::isInteger() const {
    if (type() == Type::Int) return true;
    if (type() == Type::Double) {
        // Range first: converting a double outside int64's range is undefined.
        const double d = std::get<double>(v_);
        constexpr double kTwoTo63 = 9223372036854775808.0;
        // The lower bound is inclusive because -2^63 fits in int64, the upper one exclusive
        // because 2^63 does not. NaN fails the comparisons. So 3.0 is an integer, while 3.5 and
        // 2^63 are not.
        return d >= -kTwoTo63 && d < kTwoTo63 && d == std::trunc(d);
    }
    return false;
}

namespace {
// Being noreturn lets the readers below end on this call without a return value.
[[noreturn]] void wrongType(std::string_view want, Json::Type got) {
    throw JsonError("expected " + std::string(want) + ", found " +
                    std::string(Json::typeName(got)));
}
}  // namespace

bool Json::asBool() const {
    if (!isBool()) wrongType("boolean", type());
    return std::get<bool>(v_);
}

std::int64_t Json::asInt() const {
    if (type() == Type::Int) return std::get<std::int64_t>(v_);
    // isInteger() has checked range and fraction, so the cast is exact: 5.0 gives 5, while 2.5
    // throws "expected integer, found number".
    if (type() == Type::Double && isInteger())
        return static_cast<std::int64_t>(std::get<double>(v_));
    wrongType("integer", type());
}

double Json::asDouble() const {
    // Integers beyond 2^53 in magnitude may be rounded here.
    if (type() == Type::Int) return static_cast<double>(std::get<std::int64_t>(v_));
    if (type() == Type::Double) return std::get<double>(v_);
    wrongType("number", type());
}

const std::string& Json::asString() const {
    if (!isString()) wrongType("string", type());
    return std::get<std::string>(v_);
}

const Json::Array& Json::asArray() const {
    if (!isArray()) wrongType("array", type());
    return std::get<Array>(v_);
}

Json::Array& Json::asArray() {
    if (!isArray()) wrongType("array", type());
    return std::get<Array>(v_);
}

const Json::Object& Json::asObject() const {
    if (!isObject()) wrongType("object", type());
    return std::get<Object>(v_);
}

// Scans members in order, so cost grows with their number. A value that is not an object gives
// null instead of throwing, which lets callers step through nested lookups. The pointer aims into
// the member vector, and a later set() that adds a key can invalidate it.
const Json* Json::find(std::string_view key) const {
    if (!isObject()) return nullptr;
    for (auto& [k, v] : std::get<Object>(v_)) {
        if (k == key) return &v;
    }
    return nullptr;
}

const Json& Json::at(std::string_view key) const {
    const Json* v = find(key);
    // Also thrown when this value is not an object at all.
    if (!v) throw JsonError("missing field '" + std::string(key) + "'");
    return *v;
}

Json& Json::set(std::string key, Json value) {
    // Only null is converted; another type that is not an object throws below and keeps its value.
    if (isNull()) v_ = Object{};
    if (!isObject()) wrongType("object", type());
    auto& o = std::get<Object>(v_);
    for (auto& [k, v] : o) {
        if (k == key) {
            // Replacing keeps the member's place in the order; a new key goes last. Either way the
            // object itself is returned, not the member, so calls can be chained.
            v = std::move(value);
            return *this;
        }
    }
    o.emplace_back(std::move(key), std::move(value));
    return *this;
}

Json& Json::push(Json value) {
    if (isNull()) v_ = Array{};
    // asArray() throws for anything but an array, so a scalar or object is never overwritten.
    asArray().push_back(std::move(value));
    return *this;
}

std::size_t Json::size() const {
    if (isArray()) return std::get<Array>(v_).size();
    if (isObject()) return std::get<Object>(v_).size();
    // Scalars have no elements, and strings count as scalars: Json("abc").size() is 0.
    return 0;
}

}  // namespace engine
