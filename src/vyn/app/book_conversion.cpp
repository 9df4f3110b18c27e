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
    throw std::runtime_error("Error writing the target file '" + targetFile + "'");
}

}  // namespace

BookConverter::BookConverter() : database_(this), table_(this) {
    database_.SetName("VDBDatabase1");
    database_.SetDatabaseName("vyn");
    database_.SetSessionName("Default");
    database_.SetReadOnly(true);
    database_.Exclusive = false;
    database_.MultiUser = false;
    database_.MaxConnections = 1;

    table_.SetName("VDBTable1");
    table_.SetDatabaseName("vyn");
    table_.SetTableName("vyn");
    table_.ReadOnly = true;
    table_.Exclusive = false;
    table_.SetIndexFieldNames("pkey");
    table_.StoreDefs = true;
    table_.FieldDefs.Add("pkey", ftString, 16, true);
    for (const char* name : {"move", "score", "win", "draw", "lost", "enable", "flag"})
        table_.FieldDefs.Add(name, ftInteger);
    table_.IndexDefs.Add(TIndexDef{"idx_open", "pkey", "", "", 0});

    pkey_ = &table_.AddField("pkey", ftString, 16);
    pkey_->Required = true;
    move_ = &table_.AddField("move", ftInteger);
    score_ = &table_.AddField("score", ftInteger);
    win_ = &table_.AddField("win", ftInteger);
    draw_ = &table_.AddField("draw", ftInteger);
    lost_ = &table_.AddField("lost", ftInteger);
    enable_ = &table_.AddField("enable", ftInteger);
    flag_ = &table_.AddField("flag", ftInteger);
}

BookConverter::~BookConverter() {
    try {
        table_.Close();
        database_.Close();
    } catch (const std::exception&) {
        // Leaving the program; the engine lets the file go with its session.
    }
}

void BookConverter::Convert(const std::string& sourceFile, const std::string& targetFile, ConversionView& view) {
    const std::optional<std::filesystem::path> targetPath = platform::ToOsPath(targetFile);
    const std::optional<std::filesystem::path> sourcePath = platform::ToOsPath(sourceFile);
    TargetFile target;
    if (!targetFile.empty() && targetPath && !SameFile(*targetPath, sourcePath))
        target.reset(std::fopen(targetPath->c_str(), "wb"));
    if (!target) {
        view.SetCaption(captions::kOpenError);
        return;
    }
    view.SetCaption(captions::kConverting);
    table_.Close();
    database_.Close();
    database_.SetDatabaseFileName(sourceFile);
    table_.Open();
    const int64_t rows = table_.RecordCount();
    view.SetProgressPosition(0);
    view.SetProgressMax(ProgressValue(rows));
    view.SetProgressMin(0);
    WriteRows(target.get(), targetFile, view);
    if (std::fclose(target.release()) != 0) WriteFailed(targetFile);
    view.SetProgressPosition(ProgressValue(rows));
    table_.Close();
    database_.Close();
    view.SetCaption(captions::kFinished);
}

void BookConverter::WriteRows(std::FILE* target, const std::string& targetFile, ConversionView& view) {
    int64_t written = 0;
    while (!table_.Eof()) {
        const std::string key = pkey_->AsString();
        BookRowValues row;
        row.PKey = key.c_str();
        row.Move = move_->AsInteger();
        row.Score = score_->AsInteger();
        row.Win = win_->AsInteger();
        row.Lost = lost_->AsInteger();
        row.Draw = draw_->AsInteger();
        row.Enable = enable_->AsInteger();
        row.Flag = flag_->AsInteger();
        const auto bytes = PackBinBookRecord(MakeBinBookRecord(row));
        // A full disk must not end in "finished" over a cut book.
        if (std::fwrite(bytes.data(), 1, bytes.size(), target) != bytes.size()) WriteFailed(targetFile);
        table_.Next();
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
