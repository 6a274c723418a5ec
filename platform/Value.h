#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class Object;
using ObjPtr = std::shared_ptr<Object>;

/// A failure raised by the platform side of the bridge, as the platform would throw it: the
/// platform's exception class ("java.lang.NoSuchMethodError") and its message.
class BridgeException : public std::runtime_error {
public:
    BridgeException(std::string exceptionClass, const std::string& message);
    /// The platform exception class name.
    [[nodiscard]] const std::string& exceptionClass() const { return exceptionClass_; }

private:
    std::string exceptionClass_;
};

/// A reference to a platform object held by the game. Every live `ObjectRef` that points at an
/// object counts once in `liveCount()`, so tests can see references that were never released.
/// Copying makes a second reference; `Release` (or destruction) gives one back.
class ObjectRef {
public:
    ObjectRef() = default;
    explicit ObjectRef(ObjPtr object);
    ObjectRef(const ObjectRef& other);
    ObjectRef(ObjectRef&& other) noexcept;
    ObjectRef& operator=(ObjectRef other) noexcept;
    ~ObjectRef();

    /// Gives the reference back; the handle reads null afterwards.
    void Release();
    [[nodiscard]] explicit operator bool() const { return object_ != nullptr; }
    [[nodiscard]] const ObjPtr& get() const { return object_; }
    /// The platform class name of the object, "" for a null reference.
    [[nodiscard]] std::string className() const;

    /// References held by the game right now, over all threads.
    [[nodiscard]] static int liveCount() { return live_.load(); }

private:
    ObjPtr object_;
    static inline std::atomic<int> live_{0};
};

/// A value crossing the bridge: null (a null object or null string), a platform boolean, int,
/// long, float, string, or an object reference.
using Value = std::variant<std::monostate, bool, std::int32_t, std::int64_t, float, std::string, ObjectRef>;

/// Conversions of a call's result; a value of another kind raises "java.lang.ClassCastException".
[[nodiscard]] bool ToBool(const Value& v);
[[nodiscard]] std::int32_t ToInt(const Value& v);
[[nodiscard]] std::int64_t ToLong(const Value& v);
[[nodiscard]] float ToFloat(const Value& v);
/// A string result; null reads as "" (use `IsNull` to tell them apart).
[[nodiscard]] std::string ToString(const Value& v);
/// An object result; null stays a null reference.
[[nodiscard]] ObjectRef ToObject(const Value& v);
[[nodiscard]] inline bool IsNull(const Value& v) { return std::holds_alternative<std::monostate>(v); }

/// The arguments of one call as the platform side reads them. Every reader checks the kind and
/// the position and raises "java.lang.NoSuchMethodError" naming the method on a mismatch, as a
/// lookup by signature would.
class Args {
public:
    Args(std::string method, std::vector<Value> values) : method_(std::move(method)), values_(std::move(values)) {}

    [[nodiscard]] std::size_t size() const { return values_.size(); }
    [[nodiscard]] const std::string& method() const { return method_; }
    /// Raises NoSuchMethodError unless exactly `n` arguments were passed.
    void Expect(std::size_t n) const;
    [[nodiscard]] bool Is(std::size_t i, std::size_t variantIndex) const;

    [[nodiscard]] bool Bool(std::size_t i) const;
    [[nodiscard]] std::int32_t Int(std::size_t i) const;
    [[nodiscard]] std::int64_t Long(std::size_t i) const;  ///< accepts an int too (widening)
    [[nodiscard]] float Float(std::size_t i) const;
    /// A string argument; raises NullPointerException for null.
    [[nodiscard]] std::string String(std::size_t i) const;
    /// A string argument that may be null (nullptr result).
    [[nodiscard]] std::shared_ptr<std::string> NullableString(std::size_t i) const;
    /// An object argument of platform type T (null allowed); another type raises ClassCastException.
    template <class T>
    [[nodiscard]] std::shared_ptr<T> Obj(std::size_t i) const {
        const ObjPtr& o = ObjectAt(i);
        if (!o) return nullptr;
        auto typed = std::dynamic_pointer_cast<T>(o);
        if (!typed) CastFailure(i);
        return typed;
    }
    /// As `Obj`, but null raises NullPointerException.
    template <class T>
    [[nodiscard]] std::shared_ptr<T> NonNull(std::size_t i) const {
        auto typed = Obj<T>(i);
        if (!typed) NullFailure(i);
        return typed;
    }
    [[nodiscard]] const ObjPtr& ObjectAt(std::size_t i) const;
    [[nodiscard]] const Value& at(std::size_t i) const;

private:
    [[noreturn]] void Mismatch(std::size_t i, const char* wanted) const;
    [[noreturn]] void CastFailure(std::size_t i) const;
    [[noreturn]] void NullFailure(std::size_t i) const;
    std::string method_;
    std::vector<Value> values_;
};

/// Platform exception class names used by the stand-in.
namespace exceptions {
inline constexpr const char* kNoSuchMethod = "java.lang.NoSuchMethodError";
inline constexpr const char* kNoSuchField = "java.lang.NoSuchFieldError";
inline constexpr const char* kClassNotFound = "java.lang.ClassNotFoundException";
inline constexpr const char* kClassCast = "java.lang.ClassCastException";
inline constexpr const char* kNullPointer = "java.lang.NullPointerException";
inline constexpr const char* kIllegalState = "java.lang.IllegalStateException";
inline constexpr const char* kIllegalArgument = "java.lang.IllegalArgumentException";
inline constexpr const char* kIndexOutOfBounds = "java.lang.IndexOutOfBoundsException";
inline constexpr const char* kActivityNotFound = "android.content.ActivityNotFoundException";
inline constexpr const char* kSecurity = "java.lang.SecurityException";
inline constexpr const char* kRemote = "android.os.RemoteException";
inline constexpr const char* kBadParcelable = "android.os.BadParcelableException";
}  // namespace exceptions

}  // namespace platform
