#pragma once

#include <memory>
#include <string>

namespace engine {

/// Base of every loaded asset (text, data, mesh, texture, sound...). Assets are shared: a
/// loader hands out `std::shared_ptr`s to one cached copy per path.
class Asset {
public:
    virtual ~Asset() = default;
    /// The file name without folder and extension, as the engine names assets.
    [[nodiscard]] const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

private:
    std::string name_;
};

/// A text resource: the whole file as text and as bytes.
class TextAsset final : public Asset {
public:
    explicit TextAsset(std::string contents) : contents_(std::move(contents)) {}
    [[nodiscard]] const std::string& text() const { return contents_; }
    [[nodiscard]] const std::string& bytes() const { return contents_; }

private:
    std::string contents_;
};

class FieldVisitor;

/// Base of data assets made "in the editor": a JSON object whose members fill the fields that
/// the type visits. Fields missing in the file keep the values the type initialises them with.
class DataAsset : public Asset {
public:
    /// Visits every serialised field; derived types call their base's first.
    virtual void VisitFields(FieldVisitor& visitor) { (void)visitor; }
    /// Once, after the fields were read.
    virtual void OnEnable() {}
};

} // namespace engine
