#pragma once

#include <string>

#include "platform/Value.h"

namespace platform {

/// A platform-side object: what an `ObjectRef` points at. Subclasses answer the methods the game
/// calls by name in `Call`; anything they do not know goes to `Object::Call`, which answers
/// `hashCode`, `equals` and `toString` and raises NoSuchMethodError for the rest.
class Object : public std::enable_shared_from_this<Object> {
public:
    explicit Object(std::string className) : className_(std::move(className)) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// The platform class name ("android.content.Intent").
    [[nodiscard]] const std::string& className() const { return className_; }
    /// Calls `args.method()` on this object. May be called from any attached thread.
    virtual Value Call(Args& args);
    /// The identity hash the platform reports for this object.
    [[nodiscard]] std::int32_t identityHash() const;

protected:
    /// A counted reference to this object, for methods that return `this` (builders).
    [[nodiscard]] ObjectRef Self() { return ObjectRef(shared_from_this()); }

private:
    std::string className_;
};

/// Raises the NoSuchMethodError for `args.method()` on class `className`.
[[noreturn]] void ThrowNoSuchMethod(const std::string& className, const Args& args);

/// A boxed platform integer ("java.lang.Integer"), as a bundle's `get` returns it.
class Integer : public Object {
public:
    explicit Integer(std::int32_t value) : Object("java.lang.Integer"), value(value) {}
    Value Call(Args& args) override;
    const std::int32_t value;
};

/// A file path object ("java.io.File").
class File : public Object {
public:
    explicit File(std::string path) : Object("java.io.File"), path(std::move(path)) {}
    Value Call(Args& args) override;
    const std::string path;
};

/// An address ("android.net.Uri"): the text as given and its scheme (lower case, "" if none).
class Uri : public Object {
public:
    explicit Uri(std::string text);
    Value Call(Args& args) override;
    const std::string text;
    const std::string scheme;
    /// For content addresses made by the file provider: the file it stands for, else "".
    std::string filePath;
};

}  // namespace platform
