#pragma once
/// A JSON value for data files and line protocols: null, bool, number, string, array, object
/// (objects keep their keys in insertion order). Parsing and printing are strict and exact.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class JsonError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class Json {
  public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;
    enum class Type { Null, Bool, Int, Double, String, Array, Object };

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : v_(b) {}
    Json(int i) : v_(std::int64_t{i}) {}
    Json(std::int64_t i) : v_(i) {}
    Json(double d) : v_(d) {}
    Json(float f) : v_(static_cast<double>(f)) {}
    Json(const char* s) : v_(std::string(s)) {}
    Json(std::string s) : v_(std::move(s)) {}
    Json(std::string_view s) : v_(std::string(s)) {}
    Json(Array a) : v_(std::move(a)) {}
    Json(Object o) : v_(std::move(o)) {}
    static Json array() { return Json(Array{}); }
    static Json object() { return Json(Object{}); }

    /// Deepest nesting of arrays and objects parse() accepts.
    static constexpr int kMaxDepth = 64;

    /// Parses one JSON text; throws JsonError with the position of the fault, and for a text
    /// nested deeper than kMaxDepth.
    static Json parse(std::string_view text);
    /// Parses as parse(text) does and also gives the value of the top-level object member
    /// `key` as it stands in `text` (the last when repeated, as the parsed object keeps it),
    /// so that a line protocol can echo it byte for byte; empty when there is no such member.
    static Json parse(std::string_view text, std::string_view key,
                      std::optional<std::string_view>& keyText);
    /// Compact single-line text.
    std::string dump() const;

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }
    bool isBool() const { return type() == Type::Bool; }
    bool isNumber() const { return type() == Type::Int || type() == Type::Double; }
    /// A whole number within the range of std::int64_t (so asInt() can read it).
    bool isInteger() const;
    bool isString() const { return type() == Type::String; }
    bool isArray() const { return type() == Type::Array; }
    bool isObject() const { return type() == Type::Object; }

    /// Typed reads; throw JsonError naming the expected type.
    bool asBool() const;
    std::int64_t asInt() const;
    double asDouble() const;
    const std::string& asString() const;
    const Array& asArray() const;
    Array& asArray();
    const Object& asObject() const;

    /// Object member or null pointer.
    const Json* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    /// Object member; throws JsonError when missing.
    const Json& at(std::string_view key) const;
    /// Sets (or replaces) an object member; turns a null into an object.
    Json& set(std::string key, Json value);
    /// Appends to an array; turns a null into an array.
    Json& push(Json value);
    std::size_t size() const;
    const Json& operator[](std::size_t i) const { return asArray().at(i); }

    bool operator==(const Json& o) const { return v_ == o.v_; }

    static std::string_view typeName(Type t);

  private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Object> v_;
};

}  // namespace engine
