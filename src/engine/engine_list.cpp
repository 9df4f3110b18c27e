// The engine list: reading it from table "engines", saving it back, and its name rules.
#include "base/config_databases.h"
#include "base/db_text.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_names.h"
#include "engine/engine_table_rows.h"
#include "engine/offered_options.h"
#include "engine/option_command.h"
#include "platform/file_names.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

int CEngineCtrl::IsNewEngineName(const std::string& name) const {
    std::lock_guard lock(m_listLock);
    for (int i = 0; i < m_nPlayers; ++i)
        if (SameEngineName(m_players[i].m_strUniqueName, name)) return 0;
    return 1;
}

int CEngineCtrl::FindEngine(const std::string& name, int slotFlag) const {
    std::lock_guard lock(m_listLock);
    for (int i = 0; i < m_nPlayers; ++i)
        if (SameEngineName(m_players[i].m_strUniqueName, name)) return i;
    if (!slotFlag) return -1;
    for (int i = 0; i < kMaxPlayers; ++i)
        if (m_players[i].m_nType == PLAYER_FREE) return i;
    // No free slot: replace the engine with the lowest score, then the lowest rating, before
    // any human entry. The key wraps in 32 bits like the list's own arithmetic.
    int best = 0;
    std::uint32_t bestKey = UINT32_MAX;
    for (int i = 0; i < kMaxPlayers; ++i) {
        const CPlayer& p = m_players[i];
        std::uint32_t key =
            ((static_cast<std::uint32_t>(p.m_nType) + 1) * 4096u + static_cast<std::uint32_t>(p.m_nScore)) * 65536u +
            static_cast<std::uint32_t>(p.m_nElo);
        if (key < bestKey) {
            bestKey = key;
            best = i;
        }
    }
    return best;
}

// A name that is already taken gets "_NN"; the numbered name is checked again, since it may
// be taken as well (the number then grows until the name is free).
std::string CEngineCtrl::UniqueCandidate(std::string name, int number) const {
    std::lock_guard lock(m_listLock);
    if (IsNewEngineName(name)) return name;
    for (int n = number;; ++n) {
        std::string numbered = NumberedName(name, n);
        if (IsNewEngineName(numbered)) return numbered;
    }
}

std::string CEngineCtrl::NewEngineName(const std::string& full) const {
    std::lock_guard lock(m_listLock);
    return UniqueCandidate(EngineNameCandidate(full), m_nPlayers);
}

int CEngineCtrl::EngineIndexOfPath(const std::string& rel) const {
    std::lock_guard lock(m_listLock);
    for (int i = 0; i < m_nPlayers; ++i)
        if (m_players[i].m_strPath == rel) return i;
    return -1;
}

std::array<CPlayer, CEngineCtrl::kMaxPlayers> CEngineCtrl::EngineList() const {
    std::lock_guard lock(m_listLock);
    return m_players;
}

CPlayer CEngineCtrl::EngineEntry(int index) const {
    std::lock_guard lock(m_listLock);
    return index >= 0 && index < kMaxPlayers ? m_players[index] : CPlayer();
}

int CEngineCtrl::EngineCount() const {
    std::lock_guard lock(m_listLock);
    return m_nPlayers;
}

int CEngineCtrl::LeaguePlayerCount() const {
    std::lock_guard lock(m_listLock);
    return m_nLeaguePlayers;
}

void CEngineCtrl::ChangeEngineList(const std::function<void(EngineListWords list)>& change) {
    std::lock_guard lock(m_listLock);
    change({m_players, m_nPlayers, m_nLeaguePlayers});
}

namespace {

// The entry a row of table "engines" holds, its path as stored and its name as written.
CPlayer EntryOfRow(SqliteQuery& row) {
    CPlayer p;
    p.m_nType = PLAYER_ENGINE;
    p.m_strPath = DbTextToGbk(row.getStringField(2));
    p.m_nProtocol = row.getIntField(3);
    p.m_bLeague = row.getIntField(4) != 0 ? 1 : 0;
    p.m_strName = DbTextToGbk(row.getStringField(5));
    p.m_strCopyright = DbTextToGbk(row.getStringField(6));
    p.m_strAuthor = DbTextToGbk(row.getStringField(7));
    p.m_strUser = DbTextToGbk(row.getStringField(8));
    p.m_nElo = row.getIntField(9);
    p.m_nK = row.getIntField(10);
    p.m_nWins = row.getIntField(11);
    p.m_nDraws = row.getIntField(12);
    p.m_nLosses = row.getIntField(13);
    p.m_nScore = row.getIntField(14);
    p.m_strPositionCmd = DbTextToGbk(row.getStringField(15));
    return p;
}

}  // namespace

int CEngineCtrl::LoadEngineList() {
    std::lock_guard lock(m_listLock);
    CPlayer* players = m_players.data();
    m_nPlayers = 0;
    m_nLeaguePlayers = 0;
    m_absentEngines.clear();
    OpenConfigDatabases(m_folder);

    SqliteQuery rows = g_dbEngines.query("select * from engines order by vidx");
    for (; !rows.eof() && m_nPlayers < kMaxPlayers; rows.nextRow()) {
        CPlayer entry = EntryOfRow(rows);
        std::string full = EngineFullPath(m_folder, entry.m_strPath);
        if (!platform::IsRegularFile(full)) {
            // Not offered while its file is away; its row is written back with the list.
            m_absentEngines.push_back(std::move(entry));
            continue;
        }

        std::string rel = EngineListPath(m_folder, full);
        bool duplicate = false;
        for (int i = 0; i < m_nPlayers && !duplicate; ++i) duplicate = players[i].m_strPath == rel;
        if (duplicate) continue;

        CPlayer& p = players[m_nPlayers];
        p = std::move(entry);
        p.m_strPath = rel;
        if (p.m_bLeague) ++m_nLeaguePlayers;
        std::string name = UniqueCandidate(CleanEngineName(p.m_strName), m_nPlayers);
        p.m_strUniqueName = name;
        p.m_strName = name;
        if (!SpeaksUciFamily(p.m_nProtocol)) p.m_strPositionCmd.clear();
        p.m_strPositionCmd = PositionPrefixFor(p.m_nProtocol, p.m_strPositionCmd);
        ++m_nPlayers;
    }
    return m_nPlayers;
}

std::vector<CPlayer> CEngineCtrl::AbsentEngines() const {
    std::lock_guard lock(m_listLock);
    return m_absentEngines;
}

void CEngineCtrl::SaveEngineList() {
    std::lock_guard lock(m_listLock);
    // Which entries are written, in list order: each unique name once. An engine whose file is
    // away at this moment stays: the folder may only not be mounted yet.
    std::vector<CPlayer> kept;
    std::array<int, kMaxPlayers> newIndex;
    newIndex.fill(-1);
    for (int i = 0; i < kMaxPlayers; ++i) {
        CPlayer& p = m_players[i];
        bool repeated = false;
        for (const CPlayer& k : kept) repeated = repeated || SameEngineName(k.m_strUniqueName, p.m_strUniqueName);
        if (repeated || p.m_strPath.empty()) continue;
        p.m_nType = PLAYER_ENGINE;
        p.m_strName = CleanEngineName(p.m_strName);
        newIndex[i] = static_cast<int>(kept.size());
        kept.push_back(p);
    }

    // The list closes up: its first entries are the written ones, in row order, and the
    // current players and pipes follow their entries to the new places.
    m_nPlayers = static_cast<int>(kept.size());
    for (int n = 0; n < 2; ++n) {
        ChangePlayers([&](std::array<CPlayer, 2>& cur) {
            int& listIndex = cur[n].m_nListIndex;
            if (listIndex >= 0 && listIndex < kMaxPlayers) listIndex = newIndex[listIndex];
        });
        int& user = m_pipeUser[n];
        if (user >= 0 && user < kMaxPlayers) user = newIndex[user];
    }
    for (int i = 0; i < kMaxPlayers; ++i) {
        if (i < m_nPlayers) {
            m_players[i] = kept[i];
        } else {
            m_players[i] = CPlayer();
        }
    }

    // Rows are replaced in one transaction: a failure leaves the table as it was.
    if (!OpenConfigDatabase(g_dbEngines, m_folder, "engines.db")) return;
    try {
        SqliteTransaction transaction(g_dbEngines);
        g_dbEngines.exec("delete from engines;");
        SqliteStatement insert = PrepareEngineRowInsert(g_dbEngines);
        std::vector<std::string> written;
        for (int i = 0; i < m_nPlayers; ++i) {
            WriteEngineRow(insert, i + 1, m_players[i]);
            written.push_back(m_players[i].m_strPath);
        }
        WriteAbsentEngineRows(insert, m_nPlayers, m_absentEngines, written);
        transaction.commit();
    } catch (const SqliteError&) {
        // The table keeps its former rows; the list in memory is still the reference.
    }
}

void CEngineCtrl::InsertEngineRow(const CPlayer& player) {
    std::lock_guard lock(m_listLock);
    if (!OpenConfigDatabase(g_dbEngines, m_folder, "engines.db")) return;
    try {
        SqliteStatement insert =
            g_dbEngines.prepare("insert into engines values (NULL,?,?,?,0,?,?,?,?,2500,20,0,0,0,0,?);");
        insert.bind(1, std::int64_t{m_nPlayers});
        insert.bind(2, GbkToDbText(player.m_strPath));
        insert.bind(3, std::int64_t{player.m_nProtocol});
        insert.bind(4, GbkToDbText(player.m_strUniqueName));
        insert.bind(5, GbkToDbTextLossy(player.m_strCopyright));
        insert.bind(6, GbkToDbTextLossy(player.m_strAuthor));
        insert.bind(7, GbkToDbText(player.m_strUser));
        insert.bind(8, GbkToDbText(player.m_strPositionCmd));
        insert.execDML();
    } catch (const SqliteError&) {
        // The entry stays in memory and is written with the next save of the list.
    }
}
