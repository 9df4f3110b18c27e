#include "vyn/app/book_conversion.h"

#include <climits>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "platform/file_names.h"
#include "vyn/app/bin_book_record.h"

namespace vyn {

const char* const kWriteError = "写入文件错误";

namespace {

constexpr int kProgressStep = 500;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using TargetFile = std::unique_ptr<std::FILE, FileCloser>;

// Emptying the target before the source is read would destroy a source that is the target.
bool SameFile(const std::filesystem::path& a, const std::optional<std::filesystem::path>& b) {
    std::error_code error;
    return b && std::filesystem::equivalent(a, *b, error) && !error;
}

int ProgressValue(int64_t value) { return static_cast<int>(std::min<int64_t>(value, INT_MAX)); }

[[noreturn]] void WriteFailed(const std::string& targetFile) {
    throw std::runtime_error(std::string(kWriteError) + " '" + targetFile + "'");
}

}  // namespace

BookConverter::BookConverter() : m_database(this), m_table(this) {
    m_database.SetName("VDBDatabase1");
    m_database.SetDatabaseName("vyn");
    m_database.SetSessionName("Default");
    m_database.SetReadOnly(true);
    m_database.Exclusive = false;
    m_database.MultiUser = false;
    m_database.MaxConnections = 1;

    m_table.SetName("VDBTable1");
    m_table.SetDatabaseName("vyn");
    m_table.SetTableName("vyn");
    m_table.ReadOnly = true;
    m_table.Exclusive = false;
    m_table.SetIndexFieldNames("pkey");
    m_table.FieldDefs.Add("pkey", ftString, 16, true);
    for (const char* name : {"move", "score", "win", "draw", "lost", "enable", "flag"})
        m_table.FieldDefs.Add(name, ftInteger);
    m_table.IndexDefs.Add(TIndexDef{"idx_open", "pkey", "", "", 0});

    m_pkey = &m_table.AddField("pkey", ftString, 16);
    m_pkey->Required = true;
    m_move = &m_table.AddField("move", ftInteger);
    m_score = &m_table.AddField("score", ftInteger);
    m_win = &m_table.AddField("win", ftInteger);
    m_draw = &m_table.AddField("draw", ftInteger);
    m_lost = &m_table.AddField("lost", ftInteger);
    m_enable = &m_table.AddField("enable", ftInteger);
    m_flag = &m_table.AddField("flag", ftInteger);
}

BookConverter::~BookConverter() {
    try {
        m_table.Close();
        m_database.Close();
    } catch (const std::exception&) {
        // Leaving the program; the engine lets the file go with its session.
    }
}

void BookConverter::Convert(const std::string& sourceFile, const std::string& targetFile, ConversionView& view) {
    const std::optional<std::filesystem::path> targetPath = platform::ToOsPath(targetFile);
    const std::optional<std::filesystem::path> sourcePath = platform::ToOsPath(sourceFile);
    // The target is tried without emptying it: a book already there is emptied only once the
    // source has opened, so a missing, foreign or damaged source leaves it as it was.
    TargetFile target;
    if (!targetFile.empty() && targetPath && !SameFile(*targetPath, sourcePath))
        target.reset(std::fopen(targetPath->c_str(), "ab"));
    if (!target) {
        view.SetCaption(captions::kOpenError);
        return;
    }
    target.reset();
    view.SetCaption(captions::kConverting);
    m_table.Close();
    m_database.Close();
    m_database.SetDatabaseFileName(sourceFile);
    m_table.Open();
    target.reset(std::fopen(targetPath->c_str(), "wb"));
    if (!target) WriteFailed(targetFile);
    const int64_t rows = m_table.RecordCount();
    view.SetProgressPosition(0);
    view.SetProgressMax(ProgressValue(rows));
    view.SetProgressMin(0);
    WriteRows(target.get(), targetFile, view);
    if (std::fclose(target.release()) != 0) WriteFailed(targetFile);
    view.SetProgressPosition(ProgressValue(rows));
    m_table.Close();
    m_database.Close();
    view.SetCaption(captions::kFinished);
}

void BookConverter::WriteRows(std::FILE* target, const std::string& targetFile, ConversionView& view) {
    int64_t written = 0;
    while (!m_table.Eof()) {
        const std::string key = m_pkey->AsString();
        BookRowValues row;
        row.PKey = key.c_str();
        row.Move = m_move->AsInteger();
        row.Score = m_score->AsInteger();
        row.Win = m_win->AsInteger();
        row.Lost = m_lost->AsInteger();
        row.Draw = m_draw->AsInteger();
        row.Enable = m_enable->AsInteger();
        row.Flag = m_flag->AsInteger();
        const auto bytes = PackBinBookRecord(MakeBinBookRecord(row));
        // A full disk must not end in "finished" over a cut book.
        if (std::fwrite(bytes.data(), 1, bytes.size(), target) != bytes.size()) WriteFailed(targetFile);
        m_table.Next();
        if (++written % kProgressStep == 0) {
            view.StepProgressBy(kProgressStep);
            view.ProcessMessages();
        }
    }
}

std::string TargetFileFor(const std::string& sourceFile, const std::string& currentTarget) {
    if (sourceFile.size() < 2) return currentTarget;
    const size_t dot = sourceFile.find_last_of('.', sourceFile.size() - 2);
    if (dot == std::string::npos) return currentTarget;
    return sourceFile.substr(0, dot + 1) + "bin";
}

std::string SourceFolderOf(const std::string& sourceFile) {
    if (sourceFile.size() < 2) return {};
    const size_t slash = sourceFile.find_last_of('/', sourceFile.size() - 2);
    if (slash == std::string::npos) return {};
    return sourceFile.substr(0, slash + 1);
}

std::string ErrorBoxText(const std::string& message) {
    if (message.empty() || static_cast<unsigned char>(message.back()) <= '.') return message;
    return message + ".";
}

}  // namespace vyn

namespace vyn::captions {

const char* const kTitle = "开局库转换";

const char* const kConverting = "正在转换...";

const char* const kFinished = "转换完成";

const char* const kOpenError = "打开文件错误";

}  // namespace vyn::captions
