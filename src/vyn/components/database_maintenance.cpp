// The database component's maintenance by copying: every table of the file, with its definitions,
// rows and BLOBs, goes into a new file made with the settings asked for. Compacting, repairing,
// changing the password and changing the settings are all this one copy; done in place, the new
// file then takes the old one's name.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/file_replacement.h"
#include "platform/random_source.h"
#include "vyn/components/database.h"
#include "vyn/components/dataset_definitions.h"
#include "vyn/components/session.h"
#include "vyn/components/vdb_table.h"
#include "vyn/components/wait_window.h"
#include "vyn/engine/exceptions.h"
#include "vyn/engine/tables/local_cursor.h"
#include "vyn/engine/tables/local_session.h"

namespace vyn {

namespace {

// A newly generated identifier in its usual braced text form.
std::string NewGuidText() {
    platform::RandomSource& random = platform::processRandomSource();
    uint16_t words[8];
    for (uint16_t& word : words) word = static_cast<uint16_t>(random.between(0, 0xFFFF));
    char text[40];
    std::snprintf(text, sizeof text, "{%04X%04X-%04X-%04X-%04X-%04X%04X%04X}", words[0], words[1], words[2], words[3],
                  words[4], words[5], words[6], words[7]);
    return text;
}

void AppendLine(std::string& log, const std::string& line) {
    if (!log.empty()) log += "\r\n";
    log += line;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) && !error;
}

void RemoveFile(const std::string& fileName) {
    std::error_code error;
    std::filesystem::remove(fileName, error);
}

// The name the original of a repaired file keeps: "<file>.bak", else "<file> (2).bak", ...
std::string BackupName(const std::string& fileName, int number) {
    return number == 1 ? fileName + ".bak" : fileName + " (" + std::to_string(number) + ").bak";
}

// Gives the file a second name beside it, the first free backup name, without touching its bytes.
// A hard link claims the name only when it is free; where the file system has none, a copy that
// refuses to overwrite stands in for it.
std::string KeepOriginal(const std::string& fileName) {
    constexpr int kMostBackups = 1000;
    for (int number = 1; number <= kMostBackups; ++number) {
        const std::string backup = BackupName(fileName, number);
        std::error_code error;
        std::filesystem::create_hard_link(fileName, backup, error);
        if (!error) return backup;
        if (std::filesystem::exists(backup, error)) continue;
        if (std::filesystem::copy_file(fileName, backup, std::filesystem::copy_options::none, error)) return backup;
        break;
    }
    throw EVDBException(30456, "Operation %s failed: %s",
                        {"RepairDatabase", "Cannot keep the original file '" + fileName + "'"});
}

// The new file takes the old one's name in one step, so that a failure leaves one of the two whole.
void ReplaceFile(const std::string& newFile, const std::string& oldFile) {
    std::string error;
    if (!platform::ReplaceByRename(newFile, oldFile, &error))
        throw EVDBException(30456, "Operation %s failed: %s",
                            {"ReplaceDatabaseFile", "Cannot rename '" + newFile + "' to '" + oldFile + "': " + error});
}

// The state of one database copy as each table's copy sees it.
struct CopyRun {
    TVDBDatabase& source;
    std::string& log;
    const TVDBDatabase::TVDBMaintenanceProgress& progress;
    bool repair;
    bool carryOn = true;
    int64_t recordsNotCopied = 0;

    void Report(int percent) {
        if (progress) progress(source, percent, carryOn);
    }
};

// A stored record the copy could not read or write: logged and passed over in repair mode.
void RecordProblem(CopyRun& run, const std::string& table, const std::string& message) {
    const std::string text = "Problem occured while copying a record of table '" + table + "': '" + message + "'";
    if (!run.repair) throw EVDBException(20199, text);
    AppendLine(run.log, text);
    ++run.recordsNotCopied;
}

// Every row of the open source cursor into the open destination cursor, fields matched by name.
void CopyRows(TVDBLocalCursor& from, TVDBLocalCursor& to, const std::string& table, CopyRun& run, int low, int high) {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    for (int32_t i = 0; i < to.CursorFieldDefs.GetCount(); ++i)
        for (int32_t j = 0; j < from.TableFieldDefs.GetCount(); ++j)
            if (SameName(to.CursorFieldDefs.GetDef(i).Name(), from.TableFieldDefs.GetDef(j).Name()))
                pairs.emplace_back(j, i);
    const int64_t total = std::max<int64_t>(from.GetRecordCount(), 1);
    int64_t done = 0;
    from.InternalFirst();
    while (run.carryOn) {
        try {
            if (from.GetRecordBuffer(grmNext) != grrOK) break;
        } catch (const std::exception& error) {
            // The walk cannot go past a record it cannot read: what was copied stays, and the
            // records the table counts beyond it are lost to the copy.
            RecordProblem(run, table, error.what());
            run.recordsNotCopied += std::max<int64_t>(0, from.GetRecordCount() - done - 1);
            break;
        }
        to.InternalInitRecord(to.CurrentRecord, false);
        std::string problem;
        try {
            for (const auto& [fromField, toField] : pairs) from.CopyFieldValue(fromField, true, toField, to);
            to.InternalPost(true);
            if (to.ResultCode != 0)
                problem = to.ResultMessage.empty() ? "result code " + std::to_string(to.ResultCode) : to.ResultMessage;
        } catch (const std::exception& error) {
            to.InternalCancel(true);
            problem = error.what();
        }
        if (!problem.empty()) RecordProblem(run, table, problem);
        ++done;
        // A damaged table may hold more rows than its count says.
        run.Report(low + static_cast<int>((high - low) * std::min(done, total) / total));
    }
}

// The source table's definitions and rows into a new table of the same name in the target.
void CopyTable(TVDBTable& source, TVDBDatabase& target, CopyRun& run, int low, int high) {
    TVDBTable destination;
    destination.SetSessionName(target.GetSessionName());
    destination.SetDatabaseName(target.GetDatabaseName());
    destination.SetTableName(source.GetTableName());
    source.Open();
    try {
        source.UpdateIndexDefs();
        destination.AdvFieldDefs.Assign(source.RestructureFieldDefs);
        destination.AdvIndexDefs.Assign(source.RestructureIndexDefs, true);
        destination.CreateTable();
        destination.Open();
        CopyRows(*source.Handle, *destination.Handle, source.GetTableName(), run, low, high);
    } catch (...) {
        source.Close();
        throw;
    }
    destination.Close();
    source.Close();
}

// One maintenance operation's events as they run: each one the application set, else the default
// that shows the progress window under the operation's caption, unless SilentMode is on.
struct MaintenanceEvents {
    TVDBDatabase::TVDBMaintenanceEvent before;
    TVDBDatabase::TVDBMaintenanceProgress progress;
    TVDBDatabase::TVDBMaintenanceEvent after;
};

MaintenanceEvents WithDefaults(const TVDBDatabase::TVDBMaintenanceEvent& before,
                               const TVDBDatabase::TVDBMaintenanceProgress& progress,
                               const TVDBDatabase::TVDBMaintenanceEvent& after, const char* caption) {
    auto window = std::make_shared<TVDBDefaultWaitEvents>();
    MaintenanceEvents events{before, progress, after};
    if (!events.before)
        events.before = [window, caption](TVDBDatabase& database) { window->Before(caption, database.SilentMode); };
    if (!events.progress)
        events.progress = [window](TVDBDatabase&, int percent, bool& carryOn) { window->Progress(percent, carryOn); };
    if (!events.after) events.after = [window](TVDBDatabase&) { window->After(); };
    return events;
}

// A component left open by a failed step closes; its own failure to close would hide the first.
void CloseQuietly(TVDBDatabase& database) {
    try {
        database.Close();
    } catch (const std::exception&) {
    }
}

}  // namespace

bool TVDBDatabase::InternalCopyDatabase(const std::string& newFileName, std::string& log,
                                        const TVDBMaintenanceEvent& after, const TVDBMaintenanceProgress& progress,
                                        const TVDBMaintenanceEvent& before, int32_t maxConnections,
                                        int32_t pageCountInExtent, int32_t pageSize, TVDBCryptoAlgorithm cipher,
                                        const std::string& password, bool repair) {
    RequireNames();
    CheckConnected();
    // Creating the new file first removes a file of its name: never this database's own.
    if (SameFile(newFileName, m_databaseFileName))
        throw EVDBException(30456, "Operation %s failed: %s",
                            {"CopyDatabase", "the new file is the database file itself"});
    if (before) before(*this);
    log.clear();
    const bool exclusive = Exclusive;
    const bool silent = SilentMode;
    auto target = std::make_unique<TVDBDatabase>();
    bool succeeded = false;
    try {
        target->SetDatabaseName("TempDatabase" + NewGuidText());
        target->SetSessionName(m_sessionName);
        target->Password = password;
        target->CryptoAlgorithm = cipher;
        target->PageSize = pageSize;
        target->PageCountInExtent = pageCountInExtent;
        target->MaxConnections = maxConnections;
        target->SetDatabaseFileName(newFileName);
        target->CreateDatabase();
        target->Open();

        Exclusive = true;
        SilentMode = true;
        try {
            Open();
        } catch (...) {
            SilentMode = silent;
            throw;
        }
        SilentMode = silent;

        // Straight from the engine session: a directory that cannot be read must fail the copy,
        // not leave an empty file to take the database's place.
        std::vector<std::string> tables;
        m_handle->GetTablesList(tables);
        CopyRun run{*this, log, progress, repair};
        m_recordsNotCopied = 0;
        const int count = static_cast<int>(tables.size());
        for (int i = 0; i < count && run.carryOn; ++i) {
            TVDBTable table;
            table.SetSessionName(m_sessionName);
            table.SetDatabaseName(m_databaseName);
            table.SetTableName(tables[static_cast<size_t>(i)]);
            try {
                if (repair) table.ValidateAndRepairMostUpdatedAndRecordPageIndex();
                table.Open();
                table.Close();
                CopyTable(table, *target, run, i * 100 / count, (i + 1) * 100 / count);
            } catch (const std::exception& error) {
                const std::string text = "Problem occured while copying table '" + tables[static_cast<size_t>(i)] +
                                         "': '" + error.what() + "'";
                AppendLine(log, text);
                if (!repair) throw EVDBException(20199, text);
            }
        }
        m_recordsNotCopied = run.recordsNotCopied;
        Close();
        if (run.carryOn) {
            if (progress) progress(*this, 100, run.carryOn);
            target->Close();
            target->TruncateDatabase();
            succeeded = repair || log.empty();
        }
    } catch (...) {
        CloseQuietly(*this);
        target.reset();
        Exclusive = exclusive;
        SilentMode = silent;
        if (after) after(*this);
        throw;
    }
    target.reset();
    Exclusive = exclusive;
    SilentMode = silent;
    if (after) after(*this);
    return succeeded;
}

bool TVDBDatabase::CompactDatabase(const std::string& newFileName) {
    std::string log;
    bool copied = false;
    try {
        const MaintenanceEvents events =
            WithDefaults(BeforeCompact, OnCompactProgress, AfterCompact, "Compacting Database...");
        copied = InternalCopyDatabase(newFileName, log, events.after, events.progress, events.before, MaxConnections,
                                      PageCountInExtent, PageSize, CryptoAlgorithm, Password, false);
    } catch (...) {
        if (!SameFile(newFileName, m_databaseFileName)) RemoveFile(newFileName);
        throw;
    }
    if (!copied) {
        RemoveFile(newFileName);
        throw EVDBException(30456, "Operation %s failed: %s", {"CompactDatabase", log});
    }
    return true;
}

void TVDBDatabase::CompactDatabase() {
    const std::string temporary = m_databaseFileName + ".tmp";
    CompactDatabase(temporary);
    ReplaceFile(temporary, m_databaseFileName);
}

bool TVDBDatabase::RepairDatabase(const std::string& newFileName, std::string& log) {
    RequireNames();
    CheckConnected();
    const MaintenanceEvents events = WithDefaults(BeforeRepair, OnRepairProgress, AfterRepair, "Repairing Database...");
    return InternalCopyDatabase(newFileName, log, events.after, events.progress, events.before, MaxConnections,
                                PageCountInExtent, PageSize, CryptoAlgorithm, Password, true);
}

std::string TVDBDatabase::RepairDatabase() {
    const std::string temporary = m_databaseFileName + ".tmp";
    std::string log;
    bool repaired = false;
    try {
        repaired = RepairDatabase(temporary, log);
    } catch (...) {
        RemoveFile(temporary);
        throw;
    }
    if (!repaired) {
        if (log.empty()) log = "Unknown error";
        RemoveFile(temporary);
        return log;
    }
    std::string kept;
    try {
        kept = KeepOriginal(m_databaseFileName);
    } catch (...) {
        RemoveFile(temporary);
        throw;
    }
    ReplaceFile(temporary, m_databaseFileName);
    AppendLine(log, "Records that could not be copied: " + std::to_string(m_recordsNotCopied));
    AppendLine(log, "The original file is kept as '" + kept + "'");
    return log;
}

std::string TVDBDatabase::ChangePassword(const std::string& newPassword, TVDBCryptoAlgorithm cipher) {
    const std::string temporary = m_databaseFileName + ".tmp";
    std::string log;
    bool copied = false;
    try {
        const MaintenanceEvents events = WithDefaults(BeforeChangePassword, OnChangePasswordProgress,
                                                      AfterChangePassword, "Changing Database Password...");
        copied = InternalCopyDatabase(temporary, log, events.after, events.progress, events.before, MaxConnections,
                                      PageCountInExtent, PageSize, cipher, newPassword, false);
    } catch (...) {
        RemoveFile(temporary);
        throw;
    }
    if (!copied) {
        RemoveFile(temporary);
        return log;
    }
    ReplaceFile(temporary, m_databaseFileName);
    Password = newPassword;
    CryptoAlgorithm = cipher;
    return log;
}

std::string TVDBDatabase::ChangePassword(const std::string& newPassword) {
    return ChangePassword(newPassword, CryptoAlgorithm);
}

bool TVDBDatabase::ChangeDatabaseSettings(std::string& log, bool repair, const std::string& password,
                                          TVDBCryptoAlgorithm cipher, int32_t pageSize, int32_t pageCountInExtent,
                                          int32_t maxConnections) {
    if (maxConnections <= 0) throw EVDBException(20274, "MaxConnections value must be positive ( >= 0)");
    const std::string temporary = m_databaseFileName + ".tmp";
    bool copied = false;
    try {
        const MaintenanceEvents events = WithDefaults(BeforeChangeSettings, OnChangeSettingsProgress,
                                                      AfterChangeSettings, "Changing Database Settings...");
        copied = InternalCopyDatabase(temporary, log, events.after, events.progress, events.before, maxConnections,
                                      pageCountInExtent, pageSize, cipher, password, repair);
    } catch (const std::exception& error) {
        // This operation answers with its result and log only: an error the log does not hold
        // yet goes into it.
        if (log.empty()) AppendLine(log, error.what());
        RemoveFile(temporary);
        return false;
    }
    if (!copied) {
        RemoveFile(temporary);
        return false;
    }
    ReplaceFile(temporary, m_databaseFileName);
    Password = password;
    CryptoAlgorithm = cipher;
    return true;
}

}  // namespace vyn
