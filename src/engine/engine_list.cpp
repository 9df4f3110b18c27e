// The engine list: reading it from table "engines", saving it back, and its name rules.
#include "base/config_databases.h"
#include "base/db_text.h"
#include "engine/engine_ctrl.h"
#include "engine/engine_names.h"
#include "engine/option_command.h"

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

int CEngineCtrl::LoadEngineList() {
    std::lock_guard lock(m_listLock);
    CPlayer* players = m_players.data();
    m_nPlayers = 0;
    m_nLeaguePlayers = 0;
    OpenConfigDatabases(m_folder);

    SqliteQuery rows = g_dbEngines.query("select * from engines order by vidx");
    for (; !rows.eof() && m_nPlayers < kMaxPlayers; rows.nextRow()) {
        std::string path = DbTextToGbk(rows.getStringField(2));
        std::string full = EngineFullPath(m_folder, path);
        if (!IsRegularFile(full)) continue;  // the row stays in the table and does not count

        std::string rel = EngineListPath(m_folder, full);
        bool duplicate = false;
        for (int i = 0; i < m_nPlayers && !duplicate; ++i) duplicate = players[i].m_strPath == rel;
        if (duplicate) continue;

        CPlayer& p = players[m_nPlayers];
        p.m_nType = PLAYER_ENGINE;
        p.m_strPath = rel;
        p.m_nProtocol = rows.getIntField(3);
        p.m_bLeague = rows.getIntField(4) != 0 ? 1 : 0;
        if (p.m_bLeague) ++m_nLeaguePlayers;
        std::string name = UniqueCandidate(CleanEngineName(DbTextToGbk(rows.getStringField(5))), m_nPlayers);
        p.m_strUniqueName = name;
        p.m_strName = name;
        p.m_strCopyright = DbTextToGbk(rows.getStringField(6));
        p.m_strAuthor = DbTextToGbk(rows.getStringField(7));
        p.m_strUser = DbTextToGbk(rows.getStringField(8));
        p.m_nElo = rows.getIntField(9);
        p.m_nK = rows.getIntField(10);
        p.m_nWins = rows.getIntField(11);
        p.m_nDraws = rows.getIntField(12);
        p.m_nLosses = rows.getIntField(13);
        p.m_nScore = rows.getIntField(14);
        p.m_strPositionCmd = SpeaksUciFamily(p.m_nProtocol) ? DbTextToGbk(rows.getStringField(15)) : "";
        ++m_nPlayers;
    }
    return m_nPlayers;
}

void CEngineCtrl::SaveEngineList() {
    std::lock_guard lock(m_listLock);
    // Which entries are written, in list order: engines whose file exists, each unique name once.
    std::vector<CPlayer> kept;
    std::array<int, kMaxPlayers> newIndex;
    newIndex.fill(-1);
    for (int i = 0; i < kMaxPlayers; ++i) {
        CPlayer& p = m_players[i];
        bool repeated = false;
        for (const CPlayer& k : kept) repeated = repeated || SameEngineName(k.m_strUniqueName, p.m_strUniqueName);
        if (repeated || p.m_strPath.empty() || !IsRegularFile(EngineFullPath(m_folder, p.m_strPath))) continue;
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
        SqliteStatement insert =
            g_dbEngines.prepare("insert into engines values (NULL,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);");
        for (int i = 0; i < m_nPlayers; ++i) {
            const CPlayer& p = m_players[i];
            insert.reset();
            insert.bind(1, std::int64_t{i + 1});
            insert.bind(2, GbkToDbText(p.m_strPath));
            insert.bind(3, std::int64_t{p.m_nProtocol});
            insert.bind(4, std::int64_t{p.m_bLeague});
            insert.bind(5, GbkToDbText(p.m_strName));
            insert.bind(6, GbkToDbTextLossy(p.m_strCopyright));
            insert.bind(7, GbkToDbTextLossy(p.m_strAuthor));
            insert.bind(8, GbkToDbText(p.m_strUser));
            insert.bind(9, std::int64_t{p.m_nElo});
            insert.bind(10, std::int64_t{p.m_nK});
            insert.bind(11, std::int64_t{p.m_nWins});
            insert.bind(12, std::int64_t{p.m_nDraws});
            insert.bind(13, std::int64_t{p.m_nLosses});
            insert.bind(14, std::int64_t{p.m_nScore});
            insert.bind(15, GbkToDbText(p.m_strPositionCmd));
            insert.execDML();
        }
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
