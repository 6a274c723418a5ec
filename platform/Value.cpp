/*
 * Implements the values that cross the bridge and their strict reading. `ObjectRef` keeps the
 * shared count of live references in step with its copies and moves. The `To...` functions read
 * call results and raise ClassCastException for a wrong kind, while `Args` reads call arguments
 * and raises NoSuchMethodError. Both widen int to long and convert nothing else between number
 * kinds.
 */
#include "platform/Value.h"

#include "platform/Object.h"

namespace platform {

// The base is initialised before the member, so the class name is read for the message before it
// is moved away.
BridgeException::BridgeException(std::string exceptionClass, const std::string& message)
    : std::runtime_error(exceptionClass + ": " + message), exceptionClass_(std::move(exceptionClass)) {}

ObjectRef::ObjectRef(ObjPtr object) : object_(std::move(object)) {
    if (object_) ++live_;
}
ObjectRef::ObjectRef(const ObjectRef& other) : object_(other.object_) {
    if (object_) ++live_;
}
// The count stays as it is: the reference changes hands, and the emptied source gives nothing back
// later.
ObjectRef::ObjectRef(ObjectRef&& other) noexcept : object_(std::move(other.object_)) { other.object_.reset(); }
// `other` is already a counted copy or a moved-in reference, so its count is taken over here.
// Self-assignment works because the copy holds the object through `Release`.
ObjectRef& ObjectRef::operator=(ObjectRef other) noexcept {
    Release();
    object_ = std::move(other.object_);
    other.object_.reset();
    return *this;
}
ObjectRef::~ObjectRef() { Release(); }

// Does nothing on a null handle, so releasing by hand and then destroying lowers the count once.
void ObjectRef::Release() {
    if (object_) {
        object_.reset();
        --live_;
    }
}

std::string ObjectRef::className() const { return object_ ? object_->className() : std::string(); }

namespace {
// Being `[[noreturn]]`, it lets the converters end without a return value.
[[noreturn]] void WrongKind(const char* wanted) {
    throw BridgeException(exceptions::kClassCast, std::string("the result is not a ") + wanted);
}
}  // namespace

bool ToBool(const Value& v) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
    WrongKind("boolean");
}
std::int32_t ToInt(const Value& v) {
    if (auto* i = std::get_if<std::int32_t>(&v)) return *i;
    WrongKind("int");
}
// An int 5 reads as long 5, but `ToInt` refuses a long, even one that would fit.
std::int64_t ToLong(const Value& v) {
    if (auto* l = std::get_if<std::int64_t>(&v)) return *l;
    if (auto* i = std::get_if<std::int32_t>(&v)) return *i;
    WrongKind("long");
}
float ToFloat(const Value& v) {
    if (auto* f = std::get_if<float>(&v)) return *f;
    WrongKind("float");
}
std::string ToString(const Value& v) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (IsNull(v)) return {};
    WrongKind("string");
}
ObjectRef ToObject(const Value& v) {
    if (auto* o = std::get_if<ObjectRef>(&v)) return *o;
    if (IsNull(v)) return {};
    WrongKind("object");
}

void Args::Expect(std::size_t n) const {
    if (values_.size() != n)
        throw BridgeException(exceptions::kNoSuchMethod,
                              method_ + " takes " + std::to_string(n) + " argument(s), given " +
                                  std::to_string(values_.size()));
}

// `variantIndex` is the position in `Value`: 0 null, 1 bool, 2 int, 3 long, 4 float, 5 string, 6
// object. A position past the end gives false instead of raising.
bool Args::Is(std::size_t i, std::size_t variantIndex) const {
    return i < values_.size() && values_[i].index() == variantIndex;
}

// Positions count from 0 but messages from 1: `at(2)` on two arguments reports "missing argument
// 3".
const Value& Args::at(std::size_t i) const {
    if (i >= values_.size())
        throw BridgeException(exceptions::kNoSuchMethod, method_ + ": missing argument " + std::to_string(i + 1));
    return values_[i];
}

void Args::Mismatch(std::size_t i, const char* wanted) const {
    throw BridgeException(exceptions::kNoSuchMethod,
                          method_ + ": argument " + std::to_string(i + 1) + " must be " + wanted);
}
// Needs a non-null object at `i`, as it asks for its class name; `Obj` returns early on null
// before reaching it.
void Args::CastFailure(std::size_t i) const {
    throw BridgeException(exceptions::kClassCast, method_ + ": argument " + std::to_string(i + 1) +
                                                      " is a " + ObjectAt(i)->className());
}
void Args::NullFailure(std::size_t i) const {
    throw BridgeException(exceptions::kNullPointer, method_ + ": argument " + std::to_string(i + 1) + " is null");
}

bool Args::Bool(std::size_t i) const {
    if (auto* b = std::get_if<bool>(&at(i))) return *b;
    Mismatch(i, "a boolean");
}
std::int32_t Args::Int(std::size_t i) const {
    if (auto* v = std::get_if<std::int32_t>(&at(i))) return *v;
    Mismatch(i, "an int");
}
std::int64_t Args::Long(std::size_t i) const {
    if (auto* v = std::get_if<std::int64_t>(&at(i))) return *v;
    if (auto* v = std::get_if<std::int32_t>(&at(i))) return *v;
    Mismatch(i, "a long");
}
float Args::Float(std::size_t i) const {
    if (auto* v = std::get_if<float>(&at(i))) return *v;
    Mismatch(i, "a float");
}
std::string Args::String(std::size_t i) const {
    auto s = NullableString(i);
    if (!s) throw BridgeException(exceptions::kNullPointer, method_ + ": argument " + std::to_string(i + 1) + " is null");
    return *s;
}
std::shared_ptr<std::string> Args::NullableString(std::size_t i) const {
    const Value& v = at(i);
    if (IsNull(v)) return nullptr;
    if (auto* s = std::get_if<std::string>(&v)) return std::make_shared<std::string>(*s);
    Mismatch(i, "a string");
}
// The result refers into the stored arguments, so it must not outlive this `Args`. A null value
// has no pointer to refer to, so the static empty one stands for it.
const ObjPtr& Args::ObjectAt(std::size_t i) const {
    static const ObjPtr none;
    const Value& v = at(i);
    if (IsNull(v)) return none;
    if (auto* o = std::get_if<ObjectRef>(&v)) return o->get();
    Mismatch(i, "an object");
}

}  // namespace platform
