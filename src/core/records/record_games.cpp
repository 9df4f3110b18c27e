#include "core/records/record_games.h"

#include <filesystem>

#include "core/records/record.h"
#include "platform/file_names.h"

namespace records {

namespace {

constexpr std::size_t kPieceBytes = 256 * 1024;

// A line of only blanks, end-of-file marks and its line end separates nothing.
bool IsBlankLine(std::string_view line) { return line.find_first_not_of(" \t\r\n\x1a") == std::string_view::npos; }

}  // namespace

RecordFileGames::RecordFileGames(std::string gbkPath)
    : m_path(std::move(gbkPath)), m_pgn(RecordFormatOfName(m_path) == RF_PGN) {}

RecordFileGames::~RecordFileGames() = default;

bool RecordFileGames::ReadLine(std::string& line) {
    for (;;) {
        const std::size_t end = m_buffer.find('\n', m_bufferPos);
        // A line without an end longer than a game may be is given in pieces: memory stays
        // bounded on any bytes.
        if (end != std::string::npos || m_buffer.size() - m_bufferPos > kMaxRecordFileBytes) {
            const std::size_t next = end == std::string::npos ? m_buffer.size() : end + 1;
            line.assign(m_buffer, m_bufferPos, next - m_bufferPos);
            m_bufferPos = next;
            return true;
        }
        m_buffer.erase(0, m_bufferPos);
        m_bufferPos = 0;
        if (!m_in || m_in->eof()) break;
        const std::size_t had = m_buffer.size();
        m_buffer.resize(had + kPieceBytes);
        m_in->read(m_buffer.data() + had, static_cast<std::streamsize>(kPieceBytes));
        m_buffer.resize(had + static_cast<std::size_t>(m_in->gcount()));
        if (m_in->bad()) {
            m_failed = true;
            return false;
        }
    }
    if (m_buffer.empty()) return false;
    line.swap(m_buffer);  // the last line, with no line end
    m_buffer.clear();
    m_bufferPos = 0;
    return true;
}

GameStep RecordFileGames::Next(std::string& bytes) {
    bytes.clear();
    if (m_ended) return GameStep::END;
    if (!m_pgn) {
        if (m_wholeFileGiven) return GameStep::END;
        m_wholeFileGiven = true;
        m_number = 1;
        switch (ReadWholeFileChecked(m_path, bytes)) {
            case FileRead::OK:
                return GameStep::GAME;
            case FileRead::TOO_LARGE:
                return GameStep::TOO_LARGE;
            case FileRead::UNREADABLE:
                return GameStep::UNREADABLE;
        }
    }
    if (!m_opened) {
        m_opened = true;
        // Only a file has an end: a device or a pipe behind a record's name could be read forever.
        const std::optional<std::filesystem::path> file = platform::ToOsPath(m_path);
        std::error_code error;
        if (file && std::filesystem::is_regular_file(*file, error))
            m_in = std::make_unique<std::ifstream>(*file, std::ios::binary);
        if (!m_in || !*m_in) return Unreadable();
    }
    bool tooLarge = false, movesSeen = false, anyLine = false;
    if (m_pendingLine) {
        bytes.swap(m_next);
        m_next.clear();
        m_pendingLine = false;
        anyLine = true;
    }
    // A game ends where a tag line follows a move line, the rule the PGN reader cuts a text by.
    std::string line;
    while (ReadLine(line)) {
        anyLine = true;
        if (!IsBlankLine(line)) {
            if (line[0] == '[' && movesSeen) {
                m_next.swap(line);
                m_pendingLine = true;
                break;
            }
            if (line[0] != '[') movesSeen = true;
        }
        if (tooLarge) continue;
        bytes += line;
        if (bytes.size() > kMaxRecordFileBytes) {
            tooLarge = true;
            std::string().swap(bytes);
        }
    }
    if (m_failed) return Unreadable();
    if (!anyLine) return GameStep::END;
    ++m_number;
    return tooLarge ? GameStep::TOO_LARGE : GameStep::GAME;
}

// The game that could not be read counts as the next one.
GameStep RecordFileGames::Unreadable() {
    m_ended = true;
    ++m_number;
    return GameStep::UNREADABLE;
}

FileGameCount ReadGameOfFile(const std::string& gbkPath, int number, std::string& bytes) {
    FileGameCount count;
    bytes.clear();
    RecordFileGames games(gbkPath);
    std::string game;
    for (;;) {
        const GameStep step = games.Next(game);
        if (step == GameStep::END) break;
        if (step == GameStep::UNREADABLE) return count;
        ++count.games;
        if (count.games != number) continue;
        if (step == GameStep::TOO_LARGE)
            count.tooLarge = true;
        else
            bytes.swap(game);
    }
    count.readable = true;
    return count;
}

}  // namespace records
