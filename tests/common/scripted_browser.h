#pragma once
// The desktop's opener as it is without a desktop session: the real xdg-open, whose last resort is
// the browser named by BROWSER. That browser is a script here (none is installed) that notes the
// file it was given and ends with the status chosen: 0 as a browser that showed the page, else as
// one that could not. The environment the opener reads is set for the test's life and put back.
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/temp_folder.h"

class ScriptedBrowser {
public:
    explicit ScriptedBrowser(int exitCode) {
        const std::filesystem::path script = m_folder / "browser";
        std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << Notes().string() << "'\nexit " << exitCode
                              << "\n";
        chmod(script.c_str(), 0755);
        Set("BROWSER", script.string());
        // No display and no desktop: the opener asks no desktop's launcher and no file-type table.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "DESKTOP_SESSION",
                                 "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "XDG_SESSION_DESKTOP"})
            Set(name, std::nullopt);
    }
    ~ScriptedBrowser() {
        for (const auto& [name, value] : m_saved)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }
    ScriptedBrowser(const ScriptedBrowser&) = delete;
    ScriptedBrowser& operator=(const ScriptedBrowser&) = delete;

    // The files the browser was given, in order.
    std::vector<std::string> Opened() const {
        std::vector<std::string> files;
        std::ifstream in(Notes());
        for (std::string line; std::getline(in, line);) files.push_back(line);
        return files;
    }

private:
    std::filesystem::path Notes() const { return m_folder / "opened.txt"; }
    void Set(const char* name, const std::optional<std::string>& value) {
        const char* old = getenv(name);
        m_saved.emplace(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    TempFolder m_folder;
    std::map<std::string, std::optional<std::string>> m_saved;
};
