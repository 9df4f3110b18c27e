#include "book_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "base/program_folder.h"
#include "book/book_file.h"

BookMove BookRow(unsigned move, int score, int win, int draws, int lost, int valid, const std::string& memo) {
    BookMove row;
    row.wMove = static_cast<std::uint16_t>(move);
    row.nScore = score;
    row.nWin = win;
    row.nLost = lost;
    row.nTotal = win + draws + lost;
    row.sValid = static_cast<std::int16_t>(valid);
    SetMemo(row, memo);
    return row;
}

std::string RunSqlite3(const std::filesystem::path& database, const std::string& command) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return "pipe failed";
    pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], 1);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execlp("sqlite3", "sqlite3", database.c_str(), command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return out;
}

void BookFileTest::SetUp() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qorvel-book-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_folder = pattern;
    // The check's verdicts are kept in the program folder: this test's own, not the build's.
    SetProgramFolder(m_folder.string());
    m_bookPath = m_folder / "test.vyn";
    ASSERT_TRUE(CreateBookFile(m_bookPath.string()));
    slot.Open(m_bookPath.string());
    ASSERT_TRUE(slot.IsOpen());
}

void BookFileTest::TearDown() {
    slot.Close();
    SetProgramFolder("");
    std::filesystem::remove_all(m_folder);
}

std::string BookFileTest::StoredRows() const {
    return RunSqlite3(m_bookPath,
                      "select vkey,vmove,vscore,vwin,vdraw,vlost,vvalid from qvvyn order by cast(vkey as text),vmove;");
}
