// The converter's work behind its form: the book table read through the database components
// (database "vyn" on the chosen file, table "vyn" in the order of its index on "pkey") and
// written as the engines' binary book, with the form's caption and progress bar kept up to date.
// Texts are GBK.
#pragma once

#include <cstdint>
#include <string>

#include "vyn/components/component.h"
#include "vyn/components/database.h"
#include "vyn/components/vdb_table.h"

namespace vyn {

// The form's caption: the converter's only status display.
namespace captions {
extern const char* const kTitle;       // 开局库转换
extern const char* const kConverting;  // 正在转换...
extern const char* const kFinished;    // 转换完成
extern const char* const kOpenError;   // 打开文件错误
}  // namespace captions

// The error a target that cannot take the whole book raises, followed by the file's name.
extern const char* const kWriteError;  // 写入文件错误

// What the conversion shows while it runs.
class ConversionView {
public:
    virtual ~ConversionView() = default;
    virtual void SetCaption(const std::string& gbk) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void SetProgressMax(int maximum) = 0;
    virtual void SetProgressMin(int minimum) = 0;
    virtual void StepProgressBy(int delta) = 0;
    // Lets the window system handle what is pending (repaints, clicks).
    virtual void ProcessMessages() = 0;
};

class BookConverter : public TComponent {
public:
    BookConverter();
    ~BookConverter() override;

    // Converts the source book file into the target file. A target that cannot be created shows
    // "打开文件错误" and touches nothing else; errors of the table engine pass on with the caption
    // left at "正在转换...": a source that does not open leaves an existing target as it was, a
    // failure while the rows are read keeps the records written so far.
    void Convert(const std::string& sourceFile, const std::string& targetFile, ConversionView& view);

    TVDBDatabase& Database() { return m_database; }
    TVDBTable& Table() { return m_table; }

private:
    void WriteRows(std::FILE* target, const std::string& targetFile, ConversionView& view);

    TVDBDatabase m_database;
    TVDBTable m_table;
    TField* m_pkey = nullptr;
    TField* m_move = nullptr;
    TField* m_score = nullptr;
    TField* m_win = nullptr;
    TField* m_draw = nullptr;
    TField* m_lost = nullptr;
    TField* m_enable = nullptr;
    TField* m_flag = nullptr;
};

// The target the browse button proposes for a chosen source: the source's text up to its last
// '.' (the last character not examined) followed by "bin"; the current target when there is none.
std::string TargetFileFor(const std::string& sourceFile, const std::string& currentTarget);
// The folder the open-folder button opens: the text up to and with its last '/' (the last
// character not examined); empty when there is none.
std::string SourceFolderOf(const std::string& sourceFile);
// An error's text as the error box shows it: a full stop appended unless the text is empty or
// ends in a character whose code is at most that of '.'.
std::string ErrorBoxText(const std::string& message);

}  // namespace vyn
