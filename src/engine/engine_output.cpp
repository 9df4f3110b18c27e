// What the engine wait gathers of an engine's output: the status block, the best line and the
// analysis records.
#include "engine/engine_output.h"

ENGINE_STATUS g_engineStatus;
ENGINE_LINE g_engineBestLine;
EngineInfoTable g_engineInfo;
bool g_bEngineInfoDirty = false;

void EngineInfoTable::Add(ENGINE_INFO record) {
    if (Count() >= kMaxRecords) m_records.erase(m_records.begin());
    m_records.push_back(std::move(record));
}
