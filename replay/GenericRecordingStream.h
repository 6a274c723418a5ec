#pragma once

#include "replay/BaseRecordingStream.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>

/// A stream of one value of type T per frame, taken from and given back to a target of type X
/// through callbacks; its bytes are the callbacks' too (the stream itself writes nothing).
template <class T, class X>
class GenericRecordingStream : public BaseRecordingStream {
public:
    struct GenericRecordingFrame : Frame {
        explicit GenericRecordingFrame(T value) : data(std::move(value)) {}
        T data;
    };
    using PlayFrameValue = std::function<void(const T& value1, const T& value2, float interpolation, float frametime)>;
    using GetFrameValue = std::function<T()>;
    using ReadFrames = std::function<void(ReplayReader&)>;
    using WriteFrames = std::function<void(ReplayWriter&)>;

    GenericRecordingStream(std::size_t framesToAllocate, PlayFrameValue play, GetFrameValue get, ReadFrames read,
                           WriteFrames write)
        : onPlayFrameValue(std::move(play)), onGetFrameValue(std::move(get)), onRead(std::move(read)),
          onWrite(std::move(write)) {
        frames.reserve(framesToAllocate);
    }

    PlayFrameValue onPlayFrameValue;
    GetFrameValue onGetFrameValue;
    ReadFrames onRead;
    WriteFrames onWrite;
    /// The object the callbacks act on; not owned.
    X* target = nullptr;

    void SetTargets(X* value) { target = value; }
    /// Appends a frame of its own (from a read), after the stream's frames.
    void AppendFrame(T value) { frames.push_back(std::make_unique<GenericRecordingFrame>(std::move(value))); }
    /// The value of local frame i.
    [[nodiscard]] const T& Value(std::size_t i) const { return static_cast<const GenericRecordingFrame&>(*frames[i]).data; }

    void RecordFrame() override {
        BaseRecordingStream::RecordFrame();
        AppendFrame(onGetFrameValue ? onGetFrameValue() : T{});
    }
    void Read(ReplayReader& reader) override {
        if (onRead) onRead(reader);
    }
    void Write(ReplayWriter& writer) override {
        if (onWrite) onWrite(writer);
    }

protected:
    void Interpolate(const Frame& fr1, const Frame& fr2, float interpolation, float frametime) override {
        if (onPlayFrameValue)
            onPlayFrameValue(static_cast<const GenericRecordingFrame&>(fr1).data,
                             static_cast<const GenericRecordingFrame&>(fr2).data, interpolation, frametime);
    }
};
