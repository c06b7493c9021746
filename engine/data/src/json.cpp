#include "engine/data/json.h"

#include <cmath>
#include <unordered_map>

#include <nlohmann/json.hpp>

namespace engine {
namespace {

// Builds a Json straight from the library's event parser, in time linear in the text: each
// open object indexes its keys (a repeated key replaces the earlier value in its place, as
// the library's own tree does), and finished values are moved, never copied.
class Builder : public nlohmann::json_sax<nlohmann::json> {
  public:
    /// `wanted`: a top-level member whose place among the members is to be noted.
    explicit Builder(std::optional<std::string_view> wanted = {}) : wanted_(wanted) {}
    Json result() { return std::move(result_); }
    /// Which of the top-level object's members (counting repeats) was the last `wanted`.
    std::optional<std::size_t> wantedMember() const { return wantedMember_; }

    bool null() override { return value(Json()); }
    bool boolean(bool b) override { return value(Json(b)); }
    bool number_integer(number_integer_t i) override { return value(Json(std::int64_t{i})); }
    bool number_unsigned(number_unsigned_t u) override {
        if (u > static_cast<std::uint64_t>(INT64_MAX)) return value(Json(static_cast<double>(u)));
        return value(Json(static_cast<std::int64_t>(u)));
    }
    bool number_float(number_float_t d, const string_t&) override { return value(Json(d)); }
    bool string(string_t& text) override { return value(Json(std::move(text))); }
    bool binary(binary_t&) override { throw JsonError("unsupported JSON value"); }
    bool start_object(std::size_t) override {
        open_.push_back(Frame{Json::object(), {}, {}, {}});
        return true;
    }
    bool key(string_t& name) override {
        if (open_.size() == 1) {
            if (wanted_ && name == *wanted_) wantedMember_ = topMembers_;
            ++topMembers_;
        }
        open_.back().key = std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override {
        open_.push_back(Frame{Json::array(), {}, {}, {}});
        return true;
    }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        throw JsonError(error.what());
    }

  private:
    struct Frame {
        Json value;
        Json::Array array;
        Json::Object object;
        std::string key;
        std::unordered_map<std::string, std::size_t> index{};
    };

    bool value(Json v) {
        if (open_.empty()) {
            result_ = std::move(v);
            return true;
        }
        Frame& f = open_.back();
        if (f.value.isArray()) {
            f.array.push_back(std::move(v));
            return true;
        }
        auto [at, fresh] = f.index.try_emplace(f.key, f.object.size());
        if (fresh) {
            f.object.emplace_back(std::move(f.key), std::move(v));
        } else {
            f.object[at->second].second = std::move(v);
        }
        return true;
    }
    bool close() {
        Frame f = std::move(open_.back());
        open_.pop_back();
        return value(f.value.isArray() ? Json(std::move(f.array)) : Json(std::move(f.object)));
    }

    std::vector<Frame> open_;
    Json result_;
    std::optional<std::string_view> wanted_;
    std::optional<std::size_t> wantedMember_;
    std::size_t topMembers_ = 0;
};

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
            // Appended to the library's member list directly: its own insertion looks the key
            // up first, which would make a dump quadratic in the member count. Keys are
            // distinct already (set() replaces).
            auto o = nlohmann::ordered_json::object();
            auto& members = o.get_ref<nlohmann::ordered_json::object_t&>();
            using List = std::vector<nlohmann::ordered_json::object_t::value_type>;
            auto& list = static_cast<List&>(members);
            list.reserve(v.asObject().size());
            for (auto& [k, e] : v.asObject()) list.emplace_back(k, toNlohmann(e));
            return o;
        }
    }
    return nullptr;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// One pass before the library's: converting from its tree recurses once per level, so deep
// texts are refused here; and when `members` is given, the value of each member of a
// top-level object is noted as it stands in the text, in order (the library gives no places).
void scan(std::string_view text, std::vector<std::string_view>* members) {
    int depth = 0;
    bool inString = false;
    std::size_t valueStart = 0;
    const auto noteValue = [&](std::size_t end) {
        while (end > valueStart && isSpace(text[end - 1])) --end;
        members->push_back(text.substr(valueStart, end - valueStart));
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > Json::kMaxDepth) {
                throw JsonError("nesting deeper than " + std::to_string(Json::kMaxDepth) +
                                " levels at byte " + std::to_string(i + 1));
            }
        } else if (c == ']' || c == '}') {
            if (members && depth == 1 && valueStart) noteValue(i);
            --depth;
        } else if (members && depth == 1) {
            // In a valid text a ':' at this depth ends a top-level key and a ',' a value.
            if (c == ':') {
                valueStart = i + 1;
                while (valueStart < text.size() && isSpace(text[valueStart])) ++valueStart;
            } else if (c == ',' && valueStart) {
                noteValue(i);
                valueStart = 0;
            }
        }
    }
}

Json parseText(std::string_view text, std::optional<std::string_view> key,
               std::optional<std::string_view>* keyText) {
    std::vector<std::string_view> members;
    scan(text, key ? &members : nullptr);
    try {
        Builder builder(key);
        nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
        if (const auto at = builder.wantedMember(); keyText && at && *at < members.size()) {
            *keyText = members[*at];
        }
        return builder.result();
    } catch (const nlohmann::json::exception& e) {
        // Syntax errors and numbers out of range alike.
        throw JsonError(e.what());
    }
}

}  // namespace

Json Json::parse(std::string_view text) {
    return parseText(text, std::nullopt, nullptr);
}

Json Json::parse(std::string_view text, std::string_view key,
                 std::optional<std::string_view>& keyText) {
    keyText.reset();
    return parseText(text, key, &keyText);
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
