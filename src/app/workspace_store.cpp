#include "app/workspace_store.h"

#include <charconv>
#include <filesystem>

#include "base/markup_escape.h"
#include "base/program_folder.h"
#include "base/setting_file.h"
#include "platform/file_names.h"
#include "platform/file_replacement.h"
#include "platform/own_file_reader.h"
#include "platform/safe_file_writer.h"

namespace {

std::optional<std::string> Unescape(std::string_view text) {
    std::string out;
    while (!text.empty()) {
        if (text.front() != '&') {
            out += text.front();
            text.remove_prefix(1);
            continue;
        }
        bool known = false;
        for (auto [entity, c] : {std::pair{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}}) {
            if (text.starts_with(entity)) {
                out += c;
                text.remove_prefix(std::string_view(entity).size());
                known = true;
                break;
            }
        }
        if (!known) return std::nullopt;
    }
    return out;
}

std::filesystem::path OsFile(const std::string& gbk) {
    return platform::ToOsPath(gbk).value_or(std::filesystem::path(gbk));
}

}  // namespace

WorkspaceStore::WorkspaceStore() : m_path(ProgramFolder() + "bcg.xml") {}

bool WorkspaceStore::FileExists() const {
    std::error_code error;
    return std::filesystem::is_regular_file(OsFile(m_path), error);
}

bool WorkspaceStore::Load() {
    m_values.clear();
    const platform::OwnFileContents file = platform::ReadOwnFile(OsFile(m_path), kLayoutFileLimit);
    if (file.state != platform::OwnFileState::Read) return file.state == platform::OwnFileState::Missing;
    const std::string& text = file.bytes;
    // Every whole entry counts: a file cut short, or with one entry spoilt, still gives back the
    // window, the panes and the toolbars it holds whole.
    bool whole = text.find("</QorvelWorkspace>") != std::string::npos;
    constexpr std::string_view kOpen = "<Entry key=\"";
    std::size_t at = 0;
    while ((at = text.find(kOpen, at)) != std::string::npos) {
        const std::size_t keyStart = at + kOpen.size();
        const std::size_t keyEnd = text.find("\">", keyStart);
        const std::size_t valueEnd = keyEnd == std::string::npos ? keyEnd : text.find("</Entry>", keyEnd);
        if (valueEnd == std::string::npos) return false;
        auto key = Unescape(std::string_view(text).substr(keyStart, keyEnd - keyStart));
        auto value = Unescape(std::string_view(text).substr(keyEnd + 2, valueEnd - keyEnd - 2));
        if (key && value)
            m_values[*key] = *value;
        else
            whole = false;
        at = valueEnd;
    }
    return whole;
}

bool WorkspaceStore::Save() const {
    std::string text = "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<QorvelWorkspace>\n";
    for (const auto& [key, value] : m_values)
        text += "  <Entry key=\"" + MarkupEscaped(key) + "\">" + MarkupEscaped(value) + "</Entry>\n";
    text += "</QorvelWorkspace>\n";
    return platform::WriteFileSafely(m_path, text);
}

std::optional<std::string> WorkspaceStore::Get(const std::string& key) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

int WorkspaceStore::GetInt(const std::string& key, int fallback) const {
    const auto value = Get(key);
    int number = fallback;
    if (!value || std::from_chars(value->data(), value->data() + value->size(), number).ec != std::errc())
        return fallback;
    return number;
}

void WorkspaceStore::Set(const std::string& key, std::string value) { m_values[key] = std::move(value); }

void WorkspaceStore::SetInt(const std::string& key, int value) { Set(key, std::to_string(value)); }

bool CheckSettingsVersion() {
    const SettingFile settings;
    const std::filesystem::path layout = OsFile(ProgramFolder() + "bcg.xml");
    std::error_code error;
    if (settings.ReadSettingInt("OTHER", "Ver", 2016) != kSettingsVersion) {
        if (std::filesystem::exists(layout, error)) {
            const std::filesystem::path old = OsFile(ProgramFolder() + "bcg_old.xml");
            platform::SetAsideByRename(layout, old);
        }
        settings.WriteSettingInt("OTHER", "Ver", kSettingsVersion);
    }
    return std::filesystem::exists(layout, error);
}
