// The desktop association under a temporary XDG data and config folder, checked with the
// desktop's own tools where they are installed.
#include "records/file_association.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>

#include "base/program_folder.h"
#include "base/setting_file.h"
#include "common/test_paths.h"
#include "platform/child_process.h"
#include "platform/file_names.h"
#include "records/desktop_files.h"
#include "records/tool_tree.h"

namespace {

namespace fs = std::filesystem;
using records::AssociationChoices;

constexpr AssociationChoices kAll = {true, true, true, true, true, true, true};
constexpr AssociationChoices kNone = {};

// Output lines and whether it ran, of a desktop tool; nothing when it is not installed.
struct ToolRun {
    bool found = false;
    std::vector<std::string> lines;
};

ToolRun RunTool(const std::vector<std::string>& argv) {
    ToolRun run;
    for (const char* folder : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (fs::exists(std::string(folder) + argv[0])) {
            std::vector<std::string> full = argv;
            full[0] = folder + argv[0];
            platform::ChildProcess child;
            if (!child.Start(full)) return run;
            run.found = true;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
            while (!child.OutputEnded() && std::chrono::steady_clock::now() < deadline) {
                child.WaitForOutput(std::chrono::milliseconds(100));
                child.ReadLines(run.lines);
            }
            std::erase(run.lines, std::string());
            return run;
        }
    return run;
}

class FileAssociation : public ::testing::Test {
protected:
    void SetUp() override {
        m_places = {m_folder / "data", m_folder / "config"};
        // xdg-mime and the caches read these; the system's folders are kept out of the answers.
        Set("XDG_DATA_HOME", m_places.dataHome.string());
        Set("XDG_CONFIG_HOME", m_places.configHome.string());
        Set("XDG_DATA_DIRS", (m_folder / "system").string());
        Set("XDG_CONFIG_DIRS", (m_folder / "system-config").string());
        Set("XDG_CURRENT_DESKTOP", "");
        m_program = platform::ExecutablePath();
    }
    void TearDown() override {
        for (const auto& [name, value] : m_saved) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void Set(const std::string& name, const std::string& value) {
        const char* old = getenv(name.c_str());
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    std::string DefaultOf(const std::string& mimeType) {
        const ToolRun run = RunTool({"xdg-mime", "query", "default", mimeType});
        return run.lines.empty() ? "" : run.lines.front();
    }
    // Another program with its own type and its own default for one of ours.
    void AddOtherProgram() {
        tool_test::WriteInto(m_places.dataHome / "applications" / "other.desktop",
                             "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %f\n"
                             "MimeType=application/vnd.chess-pgn;application/x-xiangqi-xqf;\n");
        tool_test::WriteInto(m_places.dataHome / "mime/packages/other.xml",
                             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                             "  <mime-type type=\"application/x-other-record\"><glob pattern=\"*.otr\"/></mime-type>\n"
                             "</mime-info>\n");
        tool_test::WriteInto(m_places.configHome / "mimeapps.list",
                             "[Default Applications]\napplication/vnd.chess-pgn=other.desktop\n"
                             "application/x-xiangqi-xqf=other.desktop;\ntext/plain=other.desktop;\n");
    }

    TempFolder m_folder;
    records::AssociationPlaces m_places;
    fs::path m_program;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

TEST(DesktopFiles, TheExecLineQuotesAndEscapesThePathOnlyWhereTheFormatNeedsIt) {
    struct Case {
        const char* path;
        const char* exec;
    };
    for (const Case& c : {Case{"/opt/qorvel/qorvel", "/opt/qorvel/qorvel %f"},
                          Case{"/opt/my games/qorvel", "\"/opt/my games/qorvel\" %f"},
                          Case{"/opt/a$b\\c%d/qorvel", "\"/opt/a\\\\$b\\\\\\\\c%%d/qorvel\" %f"},
                          Case{"/opt/\"x\"/qorvel", "\"/opt/\\\\\"x\\\\\"/qorvel\" %f"},
                          Case{"/opt/象棋/qorvel", "/opt/象棋/qorvel %f"}})
        EXPECT_EQ(records::DesktopExecValue(c.path).value_or("<none>"), c.exec) << c.path;
    EXPECT_FALSE(records::DesktopExecValue("/opt/\xff/qorvel"));  // a byte that is no GBK text
}

TEST(DesktopFiles, TheUserListKeepsEveryEntryThatIsNotTheProgramsOwn) {
    const std::string list =
        "[Default Applications]\n"
        "application/x-xiangqi-pgn=other.desktop;\n"
        "application/x-xiangqi-xqf=qorvel.desktop;\n"
        "application/x-xiangqi-mxq=qorvel.desktop;other.desktop;\n"
        "text/plain=editor.desktop\n"
        "\n"
        "[Removed Associations]\n"
        "image/png=qorvel.desktop;\n";
    AssociationChoices choices = kNone;
    choices[1] = true;  // pgn
    EXPECT_EQ(records::EditedMimeAppsList(list, choices),
              "[Default Applications]\n"
              "application/x-xiangqi-pgn=qorvel.desktop;other.desktop;\n"
              "application/x-xiangqi-mxq=other.desktop;\n"
              "text/plain=editor.desktop;\n"
              "\n"
              "[Removed Associations]\n"
              "image/png=qorvel.desktop;\n"
              "\n"
              "[Added Associations]\n"
              "application/x-xiangqi-pgn=qorvel.desktop;\n");
    EXPECT_EQ(records::EditedMimeAppsList("", kNone), "");
}

TEST_F(FileAssociation, RegisteringWritesValidFilesForTheCheckedTypes) {
    AssociationChoices choices = kAll;
    choices[5] = false;  // .chn
    const records::AssociationResult result = records::ApplyFileAssociations(choices, m_program, m_places);
    ASSERT_TRUE(result.ok) << result.error;
    const fs::path desktopFile = m_places.dataHome / "applications/qorvel.desktop";
    const std::string entry = ReadBytes(desktopFile);
    EXPECT_NE(entry.find("Exec=" + m_program.string() + " %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-xiangqi-fen;application/x-xiangqi-pgn;application/x-xiangqi-xqf;"
                         "application/x-xiangqi-mxq;application/x-xiangqi-che;application/x-xiangqi-ccm;\n"),
              std::string::npos)
        << entry;
    const std::string package = ReadBytes(m_places.dataHome / "mime/packages/qorvel.xml");
    EXPECT_NE(package.find("<comment>pgn 格式棋谱</comment>"), std::string::npos);
    EXPECT_EQ(package.find(".chn"), std::string::npos);

    const ToolRun validate = RunTool({"desktop-file-validate", desktopFile.string()});
    if (validate.found) {
        EXPECT_TRUE(validate.lines.empty()) << validate.lines.front();
    }
    if (RunTool({"update-mime-database", "-v"}).found) {
        // The desktop's MIME cache knows the globs now.
        const std::string globs = ReadBytes(m_places.dataHome / "mime/globs2");
        EXPECT_NE(globs.find("60:application/x-xiangqi-pgn:*.pgn"), std::string::npos) << globs;
        EXPECT_NE(globs.find("application/x-xiangqi-ccm:*.ccm"), std::string::npos);
        EXPECT_EQ(globs.find("*.chn"), std::string::npos);
    }
    if (RunTool({"xdg-mime", "--version"}).found) {
        EXPECT_EQ(DefaultOf("application/x-xiangqi-pgn"), "qorvel.desktop");
        EXPECT_EQ(DefaultOf("application/x-xiangqi-ccm"), "qorvel.desktop");
        EXPECT_EQ(DefaultOf("application/x-xiangqi-chn"), "");
    }
}

TEST_F(FileAssociation, AProgramPathWithBlanksIsOneQuotedArgument) {
    const fs::path spaced = m_folder / "my games" / "qorvel";
    tool_test::CopyInto(m_program, spaced);
    ASSERT_TRUE(records::ApplyFileAssociations(kAll, spaced, m_places).ok);
    const fs::path desktopFile = m_places.dataHome / "applications/qorvel.desktop";
    EXPECT_NE(ReadBytes(desktopFile).find("Exec=\"" + spaced.string() + "\" %f\n"), std::string::npos);
    const ToolRun validate = RunTool({"desktop-file-validate", desktopFile.string()});
    if (validate.found) {
        EXPECT_TRUE(validate.lines.empty()) << validate.lines.front();
    }
}

TEST_F(FileAssociation, UnregisteringRemovesOnlyTheProgramsEntries) {
    AddOtherProgram();
    ASSERT_TRUE(records::ApplyFileAssociations(kAll, m_program, m_places).ok);
    const bool xdgMime = RunTool({"xdg-mime", "--version"}).found;
    if (xdgMime) {
        EXPECT_EQ(DefaultOf("application/x-xiangqi-xqf"), "qorvel.desktop");
    }

    AssociationChoices onlyFen = kNone;
    onlyFen[0] = true;
    ASSERT_TRUE(records::ApplyFileAssociations(onlyFen, m_program, m_places).ok);
    EXPECT_EQ(ReadBytes(m_places.configHome / "mimeapps.list"),
              "[Default Applications]\n"
              "application/vnd.chess-pgn=other.desktop;\n"
              "application/x-xiangqi-xqf=other.desktop;\n"
              "text/plain=other.desktop;\n"
              "application/x-xiangqi-fen=qorvel.desktop;\n"
              "\n"
              "[Added Associations]\n"
              "application/x-xiangqi-fen=qorvel.desktop;\n");
    if (xdgMime) {
        EXPECT_EQ(DefaultOf("application/x-xiangqi-xqf"), "other.desktop");
        EXPECT_EQ(DefaultOf("application/vnd.chess-pgn"), "other.desktop");
        EXPECT_EQ(DefaultOf("application/x-xiangqi-fen"), "qorvel.desktop");
    }

    ASSERT_TRUE(records::ApplyFileAssociations(kNone, m_program, m_places).ok);
    EXPECT_FALSE(fs::exists(m_places.dataHome / "applications/qorvel.desktop"));
    EXPECT_FALSE(fs::exists(m_places.dataHome / "mime/packages/qorvel.xml"));
    EXPECT_TRUE(fs::exists(m_places.dataHome / "applications/other.desktop"));
    EXPECT_TRUE(fs::exists(m_places.dataHome / "mime/packages/other.xml"));
    EXPECT_EQ(ReadBytes(m_places.configHome / "mimeapps.list"),
              "[Default Applications]\n"
              "application/vnd.chess-pgn=other.desktop;\n"
              "application/x-xiangqi-xqf=other.desktop;\n"
              "text/plain=other.desktop;\n"
              "\n"
              "[Added Associations]\n");
    if (RunTool({"update-mime-database", "-v"}).found) {
        const std::string globs = ReadBytes(m_places.dataHome / "mime/globs2");
        EXPECT_EQ(globs.find("xiangqi"), std::string::npos) << globs;
        EXPECT_NE(globs.find("application/x-other-record:*.otr"), std::string::npos) << globs;
    }
}

TEST_F(FileAssociation, EachChosenTypeGetsItsOwnIconAndLosesItWhenDropped) {
    m_places.typeIcons = fs::path(SourceFolder()) / "res/filetypes";
    AssociationChoices choices = kAll;
    choices[2] = false;  // .xqf
    ASSERT_TRUE(records::ApplyFileAssociations(choices, m_program, m_places).ok);
    const fs::path pgnIcon = m_places.dataHome / "icons/hicolor/48x48/mimetypes/application-x-xiangqi-pgn.png";
    EXPECT_EQ(records::TypeIconFile(m_places.dataHome, records::kRecordFileTypes[1]), pgnIcon);
    EXPECT_EQ(ReadBytes(pgnIcon), ReadBytes(m_places.typeIcons / "pgn.png"));
    EXPECT_NE(ReadBytes(pgnIcon), ReadBytes(m_places.typeIcons / "ccm.png"));
    for (int i = 0; i < records::kRecordFileTypeCount; ++i)
        EXPECT_EQ(fs::exists(records::TypeIconFile(m_places.dataHome, records::kRecordFileTypes[i])), choices[i]) << i;

    ASSERT_TRUE(records::ApplyFileAssociations(kNone, m_program, m_places).ok);
    for (const records::RecordFileType& type : records::kRecordFileTypes)
        EXPECT_FALSE(fs::exists(records::TypeIconFile(m_places.dataHome, type))) << type.extension;
}

TEST_F(FileAssociation, AFileInTheWayIsReported) {
    tool_test::WriteInto(m_places.dataHome / "applications", "not a folder");
    const records::AssociationResult result = records::ApplyFileAssociations(kAll, m_program, m_places);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(Utf8(result.error), "无法写入文件关联：" + (m_places.dataHome / "applications/qorvel.desktop").string());
}

TEST(AssociationChoices, TheCheckBoxesAreKeptInTheSettingsFile) {
    TempFolder folder;
    SetProgramFolder(folder.path().string());
    const SettingFile settings;
    EXPECT_EQ(records::LoadAssociationChoices(settings), kAll);
    AssociationChoices choices = kAll;
    choices[2] = choices[6] = false;
    EXPECT_TRUE(records::SaveAssociationChoices(settings, choices));
    EXPECT_EQ(records::LoadAssociationChoices(settings), choices);
    const std::string ini = ReadBytes(folder / "setting.ini");
    EXPECT_NE(ini.find("[RegisterChessFile]"), std::string::npos);
    EXPECT_NE(ini.find("XqfQipu=0"), std::string::npos);
    EXPECT_NE(ini.find("FenQipu=1"), std::string::npos);
    SetProgramFolder("");
}

}  // namespace
