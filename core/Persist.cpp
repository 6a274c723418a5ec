#include "core/Persist.h"

#include <sstream>

#include <openssl/crypto.h>

#include "core/AesCbc.h"
#include "core/DurableFile.h"
#include "core/Global.h"
#include "core/SaveQueue.h"
#include "core/SaveTag.h"
#include "core/TextEncoding.h"

namespace {

/// The key for one operation, wiped when the operation ends.
class ScopedKey {
public:
    ScopedKey() : key(Persist::GetCryptoKey()) {}
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;
    ~ScopedKey() {
        if (key) {
            OPENSSL_cleanse(key->data(), key->size());
        }
    }
    [[nodiscard]] const std::optional<CryptoKeySetting::Key>& get() const { return key; }

private:
    std::optional<CryptoKeySetting::Key> key;
};

/// Frees the cipher library's per-thread state when a pool job ends: pool threads live until
/// the process ends, after the library has cleaned up.
struct WorkerCryptoState {
    WorkerCryptoState() = default;
    WorkerCryptoState(const WorkerCryptoState&) = delete;
    WorkerCryptoState& operator=(const WorkerCryptoState&) = delete;
    ~WorkerCryptoState() { OPENSSL_thread_stop(); }
};

/// The bytes a record writer produces, or nothing when it throws or its stream failed.
std::optional<std::string> RunWriter(const Persist::SaveDataHandler& handler) {
    try {
        std::ostringstream buffer(std::ios::binary);
        handler(buffer);
        if (!buffer) {
            return std::nullopt;
        }
        return std::move(buffer).str();
    } catch (...) {
        return std::nullopt;
    }
}

/// The file's bytes: the plain record, or IV + ciphertext of it.
std::optional<std::vector<uint8_t>> FileImage(std::span<const uint8_t> record, bool encrypted) {
    if (!encrypted) {
        return std::vector<uint8_t>(record.begin(), record.end());
    }
    const ScopedKey key;
    const auto iv = AesCbc::RandomIv();
    if (!key.get() || !iv) {
        return std::nullopt;
    }
    auto ciphertext = AesCbc::Encrypt(*key.get(), *iv, record);
    if (!ciphertext) {
        return std::nullopt;
    }
    std::vector<uint8_t> image(iv->begin(), iv->end());
    image.insert(image.end(), ciphertext->begin(), ciphertext->end());
    return image;
}

std::span<const uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

bool WriteRecord(const std::filesystem::path& path, std::span<const uint8_t> record, bool encrypted, bool durable) {
    const auto image = FileImage(record, encrypted);
    return image && DurableFile::Write(path, *image, durable);
}

/// The record held by a file, decrypted when asked. With a tag list, only a file whose bytes
/// match one of its tags is decrypted at all.
Persist::LoadOutcome ReadRecord(const std::filesystem::path& path, bool encrypted, std::vector<uint8_t>& record,
                                const SaveTag::List* tags = nullptr) {
    std::vector<uint8_t> image;
    switch (DurableFile::ReadAll(path, image)) {
    case DurableFile::ReadStatus::Missing:
        return Persist::LoadOutcome::Missing;
    case DurableFile::ReadStatus::Unreadable:
        return Persist::LoadOutcome::Unreadable;
    case DurableFile::ReadStatus::Read:
        break;
    }
    if (tags != nullptr && tags->unreadable) {
        return Persist::LoadOutcome::Unreadable;
    }
    if (tags != nullptr && !tags->Accepts(image)) {
        return Persist::LoadOutcome::Rejected;
    }
    if (!encrypted) {
        record = std::move(image);
        return Persist::LoadOutcome::Loaded;
    }
    const ScopedKey key;
    if (!key.get()) {
        return Persist::LoadOutcome::Unreadable;
    }
    // A file shorter than the IV keeps the rest of the IV zero and has no ciphertext, which
    // the decryption refuses.
    AesCbc::Iv iv{};
    const size_t ivBytes = std::min(image.size(), iv.size());
    std::copy_n(image.begin(), ivBytes, iv.begin());
    auto plaintext = AesCbc::Decrypt(*key.get(), iv, std::span(image).subspan(ivBytes));
    if (!plaintext) {
        return Persist::LoadOutcome::Rejected;
    }
    record = std::move(*plaintext);
    return Persist::LoadOutcome::Loaded;
}

/// The file work queue. The cipher library is set up before it, so that at exit the queue
/// finishes its last jobs before the library cleans up. (An init call without options does
/// nothing, not even register that clean-up, so it must ask for something the workers use.)
SaveQueue& FileWork() {
    static const bool cipherReady = OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG, nullptr) == 1;
    (void)cipherReady;
    return SaveQueue::Instance();
}

/// Runs `work` on a worker and hands its result to `callback` on the main thread, through a
/// waiter made now, on the calling (main) thread.
template <class Result>
void RunThenCallBack(std::function<Result()> work, std::function<void(Result)> callback) {
    auto result = std::make_shared<Result>();
    auto waiter = Global::CreateWaiter([result, callback = std::move(callback)] {
        if (callback) {
            callback(std::move(*result));
        }
    });
    FileWork().Run([result, waiter, work = std::move(work)] {
        try {
            const WorkerCryptoState releaseAfterwards;
            *result = work();
        } catch (...) {
            *result = Result{};
        }
        Global::ReleaseWaiter(waiter);
    });
}

/// Runs the record reader over a record; a throw is a rejection.
Persist::LoadOutcome HandRecord(const std::vector<uint8_t>& record, const Persist::LoadDataHandler& handler) {
    try {
        std::istringstream stream(std::string(record.begin(), record.end()), std::ios::binary);
        return handler(stream) ? Persist::LoadOutcome::Loaded : Persist::LoadOutcome::Rejected;
    } catch (...) {
        return Persist::LoadOutcome::Rejected;
    }
}

/// A protected file's load: the tag check, the cipher, then the record reader.
Persist::LoadOutcome LoadTagged(const std::filesystem::path& path, const Persist::LoadDataHandler& handler,
                                bool encrypted, const SaveTag::List* tags) {
    std::vector<uint8_t> record;
    const auto read = ReadRecord(path, encrypted, record, tags);
    return read == Persist::LoadOutcome::Loaded ? HandRecord(record, handler) : read;
}

/// Puts the tag of a new file image at the head of its set's list, written durably and renamed
/// into place before any file of the set moves. A set without a list (an older version's) has
/// its final file listed too, so that it stays loadable as the backup.
bool ListTag(const std::filesystem::path& finalPath, std::span<const uint8_t> image) {
    const auto tag = SaveTag::Of(image);
    if (!tag) {
        return false;
    }
    const auto listPath = SaveTag::ListPath(finalPath);
    auto previous = SaveTag::Read(listPath);
    if (previous.unreadable) {
        return false;  // never replace what could not be read
    }
    if (!previous.present) {
        std::vector<uint8_t> current;
        if (DurableFile::ReadAll(finalPath, current) == DurableFile::ReadStatus::Read) {
            if (const auto trusted = SaveTag::Of(current)) {
                previous.tags.push_back(*trusted);
            }
        }
    }
    SaveTag::List list;
    list.present = true;
    list.tags.push_back(*tag);
    for (const auto& older : previous.tags) {
        if (list.tags.size() < SaveTag::KEPT && older != *tag) {
            list.tags.push_back(older);
        }
    }
    auto tempList = listPath;
    tempList += ".tmp";
    return DurableFile::Write(tempList, list.Bytes(), true) && DurableFile::Rename(tempList, listPath);
}

Persist::LoadOutcome Worse(Persist::LoadOutcome a, Persist::LoadOutcome b) {
    if (a == Persist::LoadOutcome::Unreadable || b == Persist::LoadOutcome::Unreadable) {
        return Persist::LoadOutcome::Unreadable;
    }
    if (a == Persist::LoadOutcome::Rejected || b == Persist::LoadOutcome::Rejected) {
        return Persist::LoadOutcome::Rejected;
    }
    return Persist::LoadOutcome::Missing;
}

} // namespace

std::optional<CryptoKeySetting::Key> Persist::GetCryptoKey() { return CryptoKeySetting::GetCryptoKey(); }

bool Persist::SaveDataToPath(const std::filesystem::path& path, const SaveDataHandler& handler, bool encrypted) {
    const auto record = RunWriter(handler);
    return record && WriteRecord(path, AsBytes(*record), encrypted, false);
}

Persist::LoadOutcome Persist::TryLoadDataFromPath(const std::filesystem::path& path, const LoadDataHandler& handler,
                                                  bool encrypted) {
    return LoadTagged(path, handler, encrypted, nullptr);
}

bool Persist::LoadDataFromPath(const std::filesystem::path& path, const LoadDataHandler& handler, bool encrypted) {
    return TryLoadDataFromPath(path, handler, encrypted) == LoadOutcome::Loaded;
}

bool Persist::SaveDataWithBackup(const std::filesystem::path& finalPath, const std::filesystem::path& tempPath,
                                 const std::filesystem::path& backupPath, const SaveDataHandler& handler,
                                 bool encrypted, std::function<void(bool written)> onWritten) {
    auto record = RunWriter(handler);
    if (!record) {
        return false;
    }
    SaveQueue::Finished finished;
    if (onWritten) {
        // The outcome goes back to the main thread through a waiter made here.
        auto written = std::make_shared<bool>(false);
        auto waiter = Global::CreateWaiter([written, onWritten = std::move(onWritten)] { onWritten(*written); });
        finished = [written, waiter](bool succeeded) {
            *written = succeeded;
            Global::ReleaseWaiter(waiter);
        };
    }
    std::error_code noWorkingFolder;
    auto target = std::filesystem::absolute(finalPath, noWorkingFolder);
    if (noWorkingFolder) {
        target = finalPath;
    }
    FileWork().Enqueue(
        target.lexically_normal().string(),
        [finalPath, tempPath, backupPath, encrypted, bytes = std::move(*record)] {
            const WorkerCryptoState releaseAfterwards;
            // The final file and the backup stay as they are until the new record and its tag
            // are on disk.
            const auto image = FileImage(AsBytes(bytes), encrypted);
            return image && DurableFile::Write(tempPath, *image, true) && (!encrypted || ListTag(finalPath, *image)) &&
                   DurableFile::Promote(tempPath, finalPath, backupPath);
        },
        std::move(finished));
    return true;
}

Persist::ProtectedLoad Persist::LoadProtected(const std::filesystem::path& finalPath,
                                              const std::filesystem::path& tempPath,
                                              const std::filesystem::path& backupPath, const LoadDataHandler& handler,
                                              bool encrypted) {
    const auto tags = encrypted ? SaveTag::Read(SaveTag::ListPath(finalPath)) : SaveTag::List{};
    ProtectedLoad load;
    load.finalFile = LoadTagged(finalPath, handler, encrypted, &tags);
    if (load.finalFile == LoadOutcome::Loaded) {
        load.outcome = LoadOutcome::Loaded;
        return load;
    }
    const auto fromTemp = LoadTagged(tempPath, handler, encrypted, &tags);
    if (fromTemp == LoadOutcome::Loaded) {
        // A save died after writing its temporary file; finish its promotion. When that fails
        // the record still loaded, and the next load finds the temporary file again. A final
        // file that could not be read stays where it is.
        if (load.finalFile != LoadOutcome::Unreadable) {
            (void)DurableFile::Promote(tempPath, finalPath, backupPath);
        }
        load.outcome = LoadOutcome::Loaded;
        return load;
    }
    load.backupFile = LoadTagged(backupPath, handler, encrypted, &tags);
    load.outcome = load.backupFile == LoadOutcome::Loaded
                       ? LoadOutcome::Loaded
                       : Worse(Worse(load.finalFile, fromTemp), load.backupFile);
    return load;
}

Persist::LoadOutcome Persist::TryLoadDataOrBackup(const std::filesystem::path& finalPath,
                                                  const std::filesystem::path& tempPath,
                                                  const std::filesystem::path& backupPath,
                                                  const LoadDataHandler& handler, bool encrypted) {
    return LoadProtected(finalPath, tempPath, backupPath, handler, encrypted).outcome;
}

bool Persist::LoadDataOrBackup(const std::filesystem::path& finalPath, const std::filesystem::path& tempPath,
                               const std::filesystem::path& backupPath, const LoadDataHandler& handler,
                               bool encrypted) {
    return TryLoadDataOrBackup(finalPath, tempPath, backupPath, handler, encrypted) == LoadOutcome::Loaded;
}

bool Persist::WaitForPendingSaves() { return FileWork().Drain(); }

std::optional<std::vector<uint8_t>> Persist::ReadAllBytes(const std::filesystem::path& path, bool encrypted) {
    std::vector<uint8_t> record;
    if (ReadRecord(path, encrypted, record) != LoadOutcome::Loaded) {
        return std::nullopt;
    }
    return record;
}

bool Persist::WriteAllBytes(const std::filesystem::path& path, std::span<const uint8_t> bytes, bool encrypted) {
    return WriteRecord(path, bytes, encrypted, false);
}

std::optional<std::string> Persist::ReadAllText(const std::filesystem::path& path, bool encrypted) {
    const auto bytes = ReadAllBytes(path, encrypted);
    if (!bytes) {
        return std::nullopt;
    }
    return TextEncoding::DecodeToUtf8(*bytes);
}

bool Persist::WriteAllText(const std::filesystem::path& path, std::string_view text, bool encrypted) {
    return WriteRecord(path, AsBytes(text), encrypted, false);
}

void Persist::ReadAllBytesAsync(const std::filesystem::path& path, BytesCallback callback, bool encrypted) {
    RunThenCallBack<std::optional<std::vector<uint8_t>>>([path, encrypted] { return ReadAllBytes(path, encrypted); },
                                                         std::move(callback));
}

void Persist::ReadAllTextAsync(const std::filesystem::path& path, TextCallback callback, bool encrypted) {
    RunThenCallBack<std::optional<std::string>>([path, encrypted] { return ReadAllText(path, encrypted); },
                                                std::move(callback));
}

void Persist::ReadByteRangeAsync(const std::filesystem::path& path, int32_t offset, int32_t length,
                                 BytesCallback callback) {
    RunThenCallBack<std::optional<std::vector<uint8_t>>>(
        [path, offset, length]() -> std::optional<std::vector<uint8_t>> {
            std::vector<uint8_t> bytes;
            if (!DurableFile::ReadRange(path, offset, length, bytes)) {
                return std::nullopt;
            }
            return bytes;
        },
        std::move(callback));
}
