#include "platform/profile_file.h"

#include <mutex>

#include "platform/own_file_reader.h"
#include "platform/safe_file_writer.h"

namespace platform {

namespace {

// Windows serialises its profile functions too; without this, two threads writing different
// keys of one file could each write back a copy lacking the other's key.
std::mutex& ProfileMutex() {
    static std::mutex mutex;
    return mutex;
}

ProfileFileContents ReadUnlocked(const std::filesystem::path& file) {
    OwnFileContents own = ReadOwnFile(file, kProfileFileLimit);
    if (own.state == OwnFileState::Missing) return {};
    if (own.state != OwnFileState::Read) return {ProfileText(), true, std::move(own.error), own.state};
    return {ProfileText(std::move(own.bytes)), true, {}, own.state};
}

bool BreaksLines(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

ProfileFileContents ReadProfileFile(const std::filesystem::path& file) {
    std::lock_guard lock(ProfileMutex());
    return ReadUnlocked(file);
}

std::optional<std::string> ReadProfileString(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key) {
    return ReadProfileFile(file).text.Find(section, key);
}

int ReadProfileInt(const std::filesystem::path& file, std::string_view section, std::string_view key,
                   int defaultValue) {
    const std::optional<std::string> value = ReadProfileString(file, section, key);
    return value ? ParseProfileInt(*value, defaultValue) : defaultValue;
}

bool WriteProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value, std::string* error) {
    if (BreaksLines(section) || BreaksLines(key) || BreaksLines(value)) {
        return Fail(error, "refused to write a line break or zero byte into " + file.string());
    }
    std::lock_guard lock(ProfileMutex());
    ProfileFileContents contents = ReadUnlocked(file);
    if (!contents.error.empty()) return Fail(error, std::move(contents.error));
    contents.text.Set(section, key, value);
    return WriteOsFileSafely(file, contents.text.Bytes(), error);
}

}  // namespace platform
