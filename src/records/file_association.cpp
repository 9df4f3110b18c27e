#include "records/file_association.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "platform/child_process.h"
#include "platform/safe_file_writer.h"
#include "platform/timings.h"
#include "records/desktop_files.h"
#include "records/record_file_ops.h"
#include "records/tool_words.h"

namespace records {

namespace fs = std::filesystem;

namespace {

fs::path FolderFromEnvironment(const char* variable, const char* underHome) {
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') return value;
    const char* home = std::getenv("HOME");
    return fs::path(home != nullptr ? home : "/") / underHome;
}

std::optional<fs::path> FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / name;
        std::error_code error;
        if (end > start && fs::is_regular_file(candidate, error)) return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// The desktop reads its caches, not the files: rebuilt like the shell's icon refresh, and like
// it without a report (a desktop without these tools reads the files themselves).
void RefreshCache(const char* tool, const fs::path& folder) {
    const std::optional<fs::path> program = FindProgram(tool);
    if (!program) return;
    platform::ChildProcess child;
    if (!child.Start({program->string(), folder.string()})) return;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(platform::programTimings().windows.cacheRefreshLimitMs);
    std::vector<std::string> lines;
    while (!child.OutputEnded() && std::chrono::steady_clock::now() < deadline) {
        child.WaitForOutput(std::chrono::milliseconds(200));
        child.ReadLines(lines);
        lines.clear();
    }
    while (child.IsRunning() && std::chrono::steady_clock::now() < deadline)
        child.WaitForOutput(std::chrono::milliseconds(50));
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class AssociationWriter {
public:
    bool Write(const fs::path& file, const std::string& text) {
        if (MakeFolders(file.parent_path()) && platform::WriteOsFileSafely(file, text)) return true;
        Fail(file);
        return false;
    }
    void Remove(const fs::path& file) {
        std::error_code error;
        fs::remove(file, error);
        if (error) Fail(file);
    }
    AssociationResult result;

private:
    void Fail(const fs::path& file) {
        if (!result.ok) return;
        result.ok = false;
        result.error = tool_words::kAssociationWriteFailed + TextOfPath(file);
    }
};

// A type's picture is copied for a chosen type and removed for the others: the icon's name is
// the type's, which only this program installs.
void PlaceTypeIcons(AssociationWriter& writer, const AssociationChoices& choices, const AssociationPlaces& places) {
    for (int i = 0; i < kRecordFileTypeCount; ++i) {
        const RecordFileType& type = kRecordFileTypes[i];
        const fs::path target = TypeIconFile(places.dataHome, type);
        std::error_code error;
        if (!choices[i]) {
            if (fs::exists(target, error)) writer.Remove(target);
            continue;
        }
        const fs::path source = places.typeIcons / (std::string(type.extension + 1) + ".png");
        if (places.typeIcons.empty() || !fs::is_regular_file(source, error)) continue;
        writer.Write(target, ReadText(source));
    }
}

}  // namespace

fs::path TypeIconFile(const fs::path& dataHome, const RecordFileType& type) {
    std::string name = type.mimeType;
    std::replace(name.begin(), name.end(), '/', '-');
    return dataHome / "icons/hicolor/48x48/mimetypes" / (name + ".png");
}

AssociationPlaces UserAssociationPlaces() {
    AssociationPlaces places;
    places.dataHome = FolderFromEnvironment("XDG_DATA_HOME", ".local/share");
    places.configHome = FolderFromEnvironment("XDG_CONFIG_HOME", ".config");
    return places;
}

AssociationResult ApplyFileAssociations(const AssociationChoices& choices, const fs::path& program,
                                        const AssociationPlaces& places) {
    AssociationWriter writer;
    const std::optional<std::string> exec = DesktopExecValue(program);
    if (!exec) {
        writer.result = {false, tool_words::kProgramPathNotUtf8};
        return writer.result;
    }
    const fs::path applications = places.dataHome / "applications";
    const fs::path mime = places.dataHome / "mime";
    const fs::path desktopFile = applications / kDesktopFileName;
    const fs::path mimePackage = mime / "packages" / kMimePackageName;
    const bool anyChosen = std::find(choices.begin(), choices.end(), true) != choices.end();
    if (anyChosen) {
        writer.Write(desktopFile, DesktopEntryText(*exec, choices));
        writer.Write(mimePackage, MimePackageText(choices));
    } else {
        writer.Remove(desktopFile);
        writer.Remove(mimePackage);
    }
    PlaceTypeIcons(writer, choices, places);
    const fs::path list = places.configHome / "mimeapps.list";
    std::error_code error;
    if (anyChosen || fs::exists(list, error)) {
        const std::string before = ReadText(list);
        const std::string after = EditedMimeAppsList(before, choices);
        if (after != before) writer.Write(list, after);
    }
    if (fs::is_directory(mime, error)) RefreshCache("update-mime-database", mime);
    if (fs::is_directory(applications, error)) RefreshCache("update-desktop-database", applications);
    return writer.result;
}

}  // namespace records
