#pragma once
// The platform's answers to a game-library download: the pages of the tournament library's
// listing become page logs (one text line per row, for the download worker to read), and each
// game answer ("~qipu " or a game line with its moves) becomes an MXQ record file in the
// download's record folder. After each saved record the worker is signalled (the counter and
// the event of the session). Runs on the session thread.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace online {

// ~ 大赛对局库 (the listing's title)
extern const char* const kLibraryTitle;
// [ 号  日期           页    红方               结果  黑方               原因      ] (blanks exact)
extern const char* const kLibraryHeader;
inline constexpr const char* kLibraryEnd = "| Related: viewtop";

// One row of a listing page, read as "%d %s %d %s %s %s %s" with the fields' sizes: the scan
// stops at the first field that does not match or does not fit; later texts stay empty and
// the numbers keep the values they came with.
struct LibraryRow {
    int number = -1;
    std::string date;  // at most 10 bytes
    int page = -1;
    std::string red, result, black, reason;  // at most 99, 1, 99 and 99 bytes
};
void ScanLibraryRow(std::string_view line, LibraryRow& row);

// The listing step; the page log it writes stays hidden from the worker (a name of its own)
// until the page's end line, when it gets its "%d.log" name.
class LibraryListing {
public:
    LibraryListing();
    ~LibraryListing();
    LibraryListing(const LibraryListing&) = delete;
    LibraryListing& operator=(const LibraryListing&) = delete;

    void HandleLine(std::string_view line);

private:
    void OpenPageLog(int page);
    void ClosePageLog();

    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, FileCloser> m_log;
    std::string m_logPath;   // the name the worker looks for
    std::string m_partPath;  // the name it is written under
};

// The "~qipu " and game-line steps: true when the line's record is on disk (written now or
// found there), which ends the line's handling.
bool HandleRecordReply(std::string_view line);

// The record file texts, exposed for tests: the MXQ bytes of a "~qipu " answer or a game line,
// and the file name (inside the record folder) they go to; nothing when the answer is not
// complete enough to make a record of.
struct RecordReply {
    std::string fileName;  // GBK, no folder
    std::string bytes;
};
bool ReadQipuAnswer(std::string_view line, RecordReply& out);
bool ReadGameLine(std::string_view line, RecordReply& out);

}  // namespace online
