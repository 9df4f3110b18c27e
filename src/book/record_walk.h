#pragma once
// The record files a builder run reads: ".pgn", ".mxq" and ".xqf" files of a folder tree.
#include <atomic>
#include <string>
#include <string_view>
#include <vector>

// True for a name whose extension (from its last ".") is one of the three, in any case.
bool IsBuilderRecordFile(std::string_view name);

// GBK paths of the record files: a folder's files in name order, then (with subFolders) each
// sub-folder the same way, in name order. The walk ends early once `stop` is set.
std::vector<std::string> CollectRecordFiles(const std::string& gbkFolder, bool subFolders,
                                            const std::atomic<bool>& stop);
